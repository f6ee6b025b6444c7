#pragma once

#include "zoconvertlogparser.h"
#include "zomtaskitemdata.h"
#include "zomtaskstatus.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <QVector>

class PPTSummaryThread;
class ZoEffectModel;
class ZoPPTConveter;
class ZoRecordWidget;
class ZoSampleThread;
class ZomTaskItemModel;

// One presentation task: a row of the task list under the model's invisible
// root (itself a task with an empty url). Owns its data record, its
// watermark model, its working folder and, while a job runs, the job.
class ZomTaskItem : public QObject
{
    Q_OBJECT
public:
    enum Roles {
        StatusRole = 33,
        ResultRole = 34,
        ProgressRole = 35,
        StatusTextRole = 36,
        StatusIconRole = 37,
        StateRole = 41
    };

    ZomTaskItem(const QString &url, ZomTaskItemModel *model, ZomTaskItem *parent);
    ~ZomTaskItem() override;

    // Identity and simple values
    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QString key() const { return uniqueId; }
    void setOutputDir(const QString &dir) { outputDir = dir; }
    void setTaskType(const QString &type);
    void setTaskData(const QVariant &data);
    void setMediaType(const QString &type);
    bool isAvailable() const { return true; }
    bool canQuickConvert() const;
    QStringList slideImages() const { return m_slideImages; }
    QSize videoSize() const;
    ZomTaskItemData *itemData() const { return taskData; }
    ZoEffectModel *effectModel() const { return m_effectModel; }
    QString outputFilePath() const { return outputFile; }
    QString statusText() const { return statusLine; }
    QString targetName() const { return m_targetName; }
    void setTargetName(const QString &name) { m_targetName = name; }
    double progressFraction() const { return m_progressFraction; }
    int slideWidth() const { return m_slideWidth; }
    int slideHeight() const { return m_slideHeight; }
    bool isSlidesExported() const { return slidesExported; }
    bool lastJobSucceeded() const { return m_lastJobSucceeded; }
    void clearLastJobSucceeded() { m_lastJobSucceeded = false; }
    void setLastJobSucceeded(bool succeeded) { m_lastJobSucceeded = succeeded; }
    // The watermark dialog the main window opened for this task, or null.
    QWidget *watermarkDialog() const { return m_watermarkDialog; }
    void setWatermarkDialog(QWidget *dialog) { m_watermarkDialog = dialog; }
    bool isRecordedTask() const { return recordedTask; }
    void setRecordedTask(bool recorded) { recordedTask = recorded; }
    bool isImportQueued() const { return importQueued; }
    void setImportQueued() { importQueued = true; }
    int checkState() const { return m_checkState; }
    void setCheckState(int state) { m_checkState = state; }
    bool isJobStoppable() const { return jobStoppable; }
    int videoBitrate() const { return m_videoBitrate; }
    SampleSettings sampleSettings() const { return m_sampleSettings; }

    // The working folder: its own folder under the temporary folder, marked
    // as the program's, made on first use and again when it was deleted.
    QString workFolder();
    QString imageFolder();
    // Deletes the working folder only when it carries the mark; with
    // withImages false the exported slide pictures stay (with the mark).
    bool removeWorkFolder(bool withImages);
    static QString workFolderMark();

    void setSlideInfo(int width, int height, int count);
    // deckStamp: the ZoPlatform::fileStamp of the deck the pictures were drawn from.
    void setSlidesExported(const QString &deckStamp);
    QStringList collectSlideImages();
    // A finished recording as the input of the next conversion.
    void setRecordedInput(const QStringList &segments, const QString &resultFile, const QString &audioFile,
                          double showSeconds, double recordedSeconds);

    void emitNameEdited() { emit nameEdited(); }
    void emitTaskItemInfoChanged() { emit taskItemInfoChanged(); }
    void emitTranslateLang() { emit translateLang(); }
    void emitTextColors(bool on) { emit textColors(on); }

    // Why the name cannot be this task's (its video's file name), in words
    // for the user; empty for a name it can take.
    QString nameProblem(const QString &name) const;
    // Column data
    QVariant data(const QString &key) const;
    QVariant data(int column) const;
    bool setData(int column, const QVariant &value);
    QVariant statusData(int role) const;
    void setStatusData(const QVariant &value, int role);

    // Tree
    ZomTaskItem *child(int row) const;
    int childCount() const { return childItems.size(); }
    ZomTaskItem *parent() const { return parentItem; }
    int row() const;
    int columnCount() const;
    QModelIndex modelIndex(int column, const QModelIndex &parent) const;
    bool insertChildren(int position, int count, const QList<ZomTaskItem *> &items);
    bool removeChildren(int position, int count, bool deleteItems);
    bool insertColumns(int position, int columns);
    bool removeColumns(int position, int columns);
    bool hasChild(const ZomTaskItem *item) const { return childItems.contains(const_cast<ZomTaskItem *>(item)); }

    void uncheck();
    // The edited watermark for this task alone: its reference size, state
    // and converted flag stay.
    void copyWatermark(const ZoEffectModel *edited);

    // Jobs
    // When the profile gives nothing to make (no file type or frame size),
    // the reason goes into the task's log and is returned; empty otherwise.
    // A template the profile could not draw on is named as the cause.
    QString refuseUnusableProfile(const QString &unreadableTemplate);
    void startPPTConvert();
    void startQuickConvert();
    void pause();
    void resume();
    void stop();
    void finishWith(int code);
    void ModifyPPTSetting();
    void RestorePPTSetting();
    void makeThumbnailIfNeeded();
    void parseConvertLog(const QByteArray &chunk);

    // Presentation recording: the user presents the show live while the
    // microphone is recorded; false when a recording already runs.
    bool startRecord();
    static bool isRecordingRunning();
    // Where the narration of the last recording goes.
    QString recordAudioPath() const { return recordAudioFile; }
    // The presenter was told before the show that no microphone was found
    // and chose to record without narration: the end of this recording does
    // not say it again. Cleared when the recording ends.
    void setNarrationWaived(bool waived) { narrationWaived = waived; }

signals:
    void beforePPTConvertStart(ZomTaskItem *);
    void PPTConvertStarted(ZomTaskItem *);
    void PPTConvertFinished(int, QProcess::ExitStatus);
    void PPTConvertErrorProcess(int);
    void PPTConvertPaused(ZomTaskItem *);
    void PPTConvertResumed(ZomTaskItem *);
    void PPTConvertInfoChanged(ZomTaskItem *);
    void statusTextReady(QString, ZomTaskItem *);
    void logTextReady(QString, ZomTaskItem *);
    void statusChanged(ZomTaskItem *, Zom::TaskFile, Zom::TaskFile);
    void nameChanged(const QString &, const QVariant &);
    void nameRefused(ZomTaskItem *task, const QString &reason);
    void nameEdited();
    void textColors(bool);
    void taskItemInfoChanged();
    void Rehearsefinished(int);
    void RehearseResultError(int);
    void beforeTpStart(ZomTaskItem *);
    void tpStarted(ZomTaskItem *);
    void tpFinished(ZomTaskItem *);
    void tpPaused();
    void tpResumed();
    void tpStop();
    void tpInfoChanged(ZomTaskItem *);
    void changeCurrentIndex(ZomTaskItem *);
    void currentSilde(int);
    void ImportingProgress(double);
    void ConvertingProgress(double);
    void ciaStaticticCovert(bool);
    void translateLang();
    void CiaItemConvertProfile(int);

public slots:
    void on_ExportPicturePause();
    void on_PPTConvertLog(const QByteArray &chunk, bool error);
    void on_PPTConvertStarted();
    void on_PPTConvertPaused();
    void on_PPTConvertResumed();
    void on_PPTConvertError(QProcess::ProcessError error);
    void updateRunningStatus();
    void on_PPTConvertFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void on_SummaryThreadFinished();
    void slotQuickConvert();
    void on_ItemConvertProgress(double x);
    void on_ItemConvertSlidesIndex(int current, int total);
    void on_SampleError(int code);
    void on_ItemSimpleThreadStart();
    void on_GetItemInfoFinished(int count, bool ownTimings);
    void on_DurationTime(double seconds, bool audio);
    void on_checked(bool checked);
    void on_TRANZOConvertStatus(int status);
    void callback_ExportPicture(double value);
    void changeItemStatus();
    void setModelWaterMark(ZoEffectModel *edited);
    void on_SampleStarted();
    void on_StopRecord();
    void on_RehearseResult(bool keep);
    void on_RehearseThreadFinish(int code);
    void on_RehearseThreadEnd();
    void on_DelRehearseResult();

private:
    ZomTaskItem(const ZomTaskItem &) = delete;
    ZomTaskItem &operator=(const ZomTaskItem &) = delete;

    void setState(int state) { setStatusData(state, StateRole); }
    void setResult(int result) { setStatusData(result, ResultRole); }
    int profileBitrate() const;
    QVariant outputSize() const;
    void prepareTarget();
    void connectJob(bool sampled);
    void convertExportedSlides();
    void releaseConverter();
    void flushLog();
    void appendLogLine(const QString &line);
    void takeJobWatermark();
    void emitLogEvents(const QList<ZoConvertLogParser::Event> &events);
    void connectRecordPanel();
    void endRecording();
    void endUnstartedRecording();
    QString endFailedShow(int code);
    QString narrationFailure() const;

    QString uniqueId;
    bool recordedTask = false;
    bool m_lastJobSucceeded = false;
    SampleSettings m_sampleSettings;
    RecordAudioFormat recordAudioFormat;
    BackgroundSoundSettings recordBackgroundSound;
    ZoEffectModel *m_effectModel = nullptr;
    QPointer<ZoEffectModel> m_jobWatermark;     // the running job's copy, owned by its converter
    QPointer<QWidget> m_watermarkDialog;
    bool watermarkApplied = false;
    bool jobStoppable = false;
    int m_videoBitrate = 0;
    double m_measuredSeconds = -1;   // the video's length as the last job measured it
    bool m_measuredAudio = false;
    ZomTaskItemModel *model = nullptr;
    QList<ZomTaskItem *> childItems;
    QVector<QVariant> itemDataColumns;
    ZomTaskItem *parentItem = nullptr;
    int m_checkState = Qt::Checked;
    ZomTaskItemData *taskData = nullptr;
    ZoPPTConveter *converter = nullptr;
    ZoSampleThread *sampleThread = nullptr;
    ZoRecordWidget *recordPanel = nullptr;
    bool convertRecording = true;
    bool recordChoiceMade = false;
    bool narrationWaived = false;
    double m_progressFraction = 0;
    int currentSlide = 0;
    int slideTotal = 0;
    QString m_targetName;
    QString m_url;
    QString outputFile;
    QString statusLine;
    QString outputDir;
    QString workFolderPath;
    QString recordAudioFile;
    QString recordResultFile;
    QStringList recordSegments;
    double showDuration = 0;
    double recordedSeconds = 0;
    int m_slideWidth = -1;
    int m_slideHeight = -1;
    QString imageFolderPath;
    bool slidesExported = false;
    QString m_deckOfSlideImages;   // ZoPlatform::fileStamp of the deck they were drawn from
    QStringList m_slideImages;
    bool importQueued = false;
    QString jobTarget;          // the output file name of the running job
    QSize jobSize;              // the target size of the running job
    ZoConvertLogParser logParser;
};

Q_DECLARE_METATYPE(ZomTaskItem *)
