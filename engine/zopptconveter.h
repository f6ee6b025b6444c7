#pragma once

#include "pendingoutput.h"
#include "zomprofiledata.h"
#include "zomtaskstatus.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QStringList>

#include <functional>

class FileCopyThread;
class ZoConsoleProcess;
class ZoEffectModel;
class ZoSampleThread;

// Turns one task into one video: plays the show (or takes a recording),
// mixes the audio with sonmerge, encodes the pictures with tranzo (pixweave
// when videos are embedded) and merges video and audio. Reports progress,
// log text and the result through its signals.
class ZoPPTConveter : public QObject
{
    Q_OBJECT
public:
    ZoPPTConveter();
    ZoPPTConveter(ZomProfileData *profile, const QString &workFolder, double recordingOffset, double showDuration);
    ~ZoPPTConveter() override;
    // The task list drives a job only through the virtual operations, so
    // that its tests can put a scripted job in place of the real one.

    static ZoPPTConveter *instance();
    static bool isGpuEncoding();

    virtual void setSampleTask(const QString &presentationPath, const QString &targetName, const SampleSettings &settings);
    virtual void setSampleSize(int width, int height);
    virtual void setRecordResult(const QStringList &segments, const QString &resultFile, const QString &recordedAudio,
                         const QSize &pictureSize, const BackgroundSoundSettings &background,
                         const QString &targetName);
    virtual void setWatermarkModel(ZoEffectModel *model);
    virtual void setSlideImages(const QStringList &slides, int width, int height, const QString &targetName);
    virtual void convertSlideImages();
    QString writeSlideList();
    bool getWaterMarkImage(QString &out);
    // Why the watermark cannot be drawn as placed; empty when it can.
    QString unreadableWatermark() const;
    void stampWatermark();

    virtual void start();
    virtual void stop();
    virtual void pause();
    virtual void resume();

    virtual QString outputFile() const { return m_outputPath; }
    QString workDir() const { return m_workFolder; }
    QString makeOutputFile() const;

    // Command-line builders of the runs.
    void profileOptions(QStringList &out, const ZomProfileData *profile, int mode);
    QStringList audioMixArguments();
    QStringList pictureVideoArguments();
    QStringList mergeArguments(const QString &video, const QString &audio, const QString &output);
    virtual void makeThumbnail(bool fromSlideList);
    QString extName() const;
    QString makeWorkFile(const QString &extension) const;
    QString cmdFile() const;

    // Output parsers.
    double GetPtoVTime(const QByteArray &chunk);
    double parseEncodeTime(const QByteArray &chunk) const;

    int phase() const { return m_phase; }
    int state() const { return m_state; }

signals:
    void convertFinished(int errCode, QProcess::ExitStatus exitStatus);
    void convertStarted();
    void convertError(int errcode, int phase);
    void convertPhaseChaned(int phase);
    void progessChanged(double);
    void logAdvise(QByteArray log, bool bError);
    void SummaryThreadFinished();
    void ConvertsampleThreadStart();
    void TRANZOStarted(int nStatus);
    void convertProgress(double);
    void convertSlidesIndex(int, int);
    void SampleError(int);
    void durationTime(double, bool);
    void ExportPicturePause();
    void GetItemInfoFinished(int, bool);
    void sglVideoConvertState();

public slots:
    void on_StdoutReady();
    void on_StderrReady();
    void on_Started();
    void on_Paused();
    void on_Resumed();
    void on_Error(QProcess::ProcessError error);
    void on_Finished(int exitCode, QProcess::ExitStatus exitStatus);
    void on_SummaryThreadFinished();
    void on_sampleStart();
    void on_sampleFinished(int code);
    void on_sampleError(int code);
    void on_sampleProgress(int curIndex, int total);
    void on_sampleThreadStart();
    void on_GetPPTInfoFinished(int count, bool hasTimings);

private slots:
    void enterNewphase(int oldphase);

private:
    enum State { Idle = 0, Running = 1, Paused = 2, Stopped = 3, ChildFinished = 4 };

    bool startProcess(ZoConsoleProcess *process, const QStringList &arguments, const QString &programName);
    ZoConsoleProcess *newChild(ZoConsoleProcess *&slot);
    void connectChild(ZoConsoleProcess *process);
    void killProcesses();
    // Ends the job with the code; a reason goes to the task's log and the
    // program's log first.
    void fail(int code, int phase, const QString &reason = QString());
    void tellReason(const QString &reason);
    bool takeOutput();
    int closeOneStep(int exitCode, QProcess::ExitStatus exitStatus);
    void finishStep(ZoConsoleProcess *step, int exitCode, QProcess::ExitStatus exitStatus);
    void removeMixOutput();
    int phaseOf(const QObject *process) const;
    ZoConsoleProcess *activeProcess() const;
    void setGpuEncoding(bool on);
    void addAudioWeightOnce();
    QVariant profileValue(const QString &key) const;

    void startSampling();
    void startAudioMix();
    void startPictureVideo();
    void startMerge();
    void moveSilentVideo();
    void onSilentVideoCopied();
    void nameSilentVideo();
    void restoreSlidePictures();
    static QList<QByteArray> pictureReports(const QByteArray &chunk);
    void onPictureReport(int n);

    int m_sampleWidth = -1;
    int m_sampleHeight = -1;
    // What came to an end under Pause: the job goes on from it at Resume.
    std::function<void()> m_heldEnd;
    const ZoConsoleProcess *m_heldStep = nullptr;   // the step whose end is held, cleaned up by Stop
    bool m_failed = false;         // the end of a failed job is reported once
    bool m_audioMixStarted = false;
    double m_showStartWeight = 0.005;
    double m_showWeight = 0.545;
    double m_audioMixWeight = 0.1;
    double m_pictureVideoWeight = 0.32;
    double m_mergeWeight = 0.03;
    double m_progress = 0;
    bool m_audioWeightAdded = false;
    bool m_mergeWeightAdded = false;
    double m_encodeDuration = 0;
    int m_phase = 0;
    int m_state = Idle;
    int m_pausedFrom = Idle;   // what the job was doing when Pause came
    QString m_presentationPath;
    QStringList m_segments;
    QString m_resultFile;
    QString m_recordedAudio;
    QString m_audioPath;
    QString m_videoPath;
    QString m_targetName;
    QString m_outputPath;
    PendingOutput m_partialOutput;   // the video of the merge, the one-step run or the copy while it is written
    BackgroundSoundSettings m_background;
    SampleSettings m_sampleSettings;
    ZomProfileData *m_profile = nullptr;
    ZoSampleThread *m_sampleThread = nullptr;
    ZoConsoleProcess *m_audioMixProcess = nullptr;
    ZoConsoleProcess *m_pictureVideoProcess = nullptr;
    ZoConsoleProcess *m_mergeProcess = nullptr;
    ZoConsoleProcess *m_oneStepProcess = nullptr;
    FileCopyThread *m_videoCopy = nullptr;   // the silent video on its way to another file system
    QSize m_pictureSize;
    QString m_workFolder;
    double m_recordingOffset = 0;
    double m_showDuration = 0;
    QStringList m_slideImages;
    int m_slideCount = 0;
    ZoEffectModel *m_watermark = nullptr;
};
