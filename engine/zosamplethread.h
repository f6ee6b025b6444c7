#pragma once

#include "zomtaskstatus.h"
#include "zonamedblock.h"
#include "zorecordfolderwatch.h"
#include "zorecordprotocol.h"

#include <QSize>
#include <QStringList>
#include <QThread>

#include <atomic>

class ZoKarvexInterface;
class ZoRecordControl;
struct SlideChangeNote;

// Plays one presentation as a slide show through the slide renderer, so that
// its player writes the show's segments into the record folder: sampled for
// a conversion, or presented live while zomrecord records the narration.
class ZoSampleThread : public QThread
{
    Q_OBJECT
public:
    explicit ZoSampleThread(bool record);
    ~ZoSampleThread() override;

    void setPaths(const QString &presentationPath, const QString &recordFolder);
    void setSampleSettings(const SampleSettings &settings);
    void setAudioFile(const QString &wavPath);
    void setSlideSize(int width, int height);
    void setSampleRate(int sampleRate);
    void startRecorder(const RecordAudioFormat &format);

    QString resultFile() const;
    QString cmdFile() const;
    QStringList recordSegments() const;
    double duration() const;
    QSize sampleSize() const;
    double recordedSeconds() const;
    // False: run has not passed its start gate (it then leaves on its own).
    bool requestStop();
    // Why the recording has no narration, as the presenter reads it; empty
    // when the recorder captured one (or was never asked to).
    QString narrationFailure() const;
    RecorderFailure recorderFailure() const;

    ZoRecordControl *recordControl() const { return m_recordControl; }
    QString recordFolder() const { return m_recordFolder; }
    SampleSettings sampleSettings() const { return m_settings; }
    QSize pictureSize() const { return m_pictureSize; }
    QSize showSize() const { return m_showSize; }

    void adjustSampleSize(int slideWidth, int slideHeight);
    static void slideChangedCallback(SlideChangeNote *note);
    // Why a show of the presentation could not start, as the user reads it;
    // blockFailure, when given, is the shared block that stood in the way.
    static QString startFailure(const QString &presentationPath, const QString &blockFailure = QString());
    // After SampleError(101): the shared block that kept the show from
    // starting, as the user reads it; empty when something else did.
    QString blockFailure() const { return m_blockFailure; }
    // After SampleFinished with an error: why the show's pictures could not
    // be made, as the user reads it; empty when that is not known.
    QString endReason() const { return m_endReason; }
    // Why a recording's show ended with the player's error code, as the user
    // reads it; filesCause, when known, is why its files could not be written.
    static QString endFailure(const QString &presentationPath, const QString &recordFolder, int code,
                              const QString &filesCause = QString());
    // After the show: why the recording's files could not be written, as seen
    // while it ran ("the folder is gone"); empty when nothing was seen.
    QString recordFilesCause() const { return m_folderWatch.cause(); }

public slots:
    void slotPPTPlay();
    void slotPPTPause();
    void slotActivePPTPlay();
    void slotSummaryThreadFinished();
    void on_RehearseResultError(int code);
    void slotRecordStart();
    void slotRecordPause();

signals:
    void PPTPause();
    void PPTPlay();
    void SampleInit();
    void SampleStarted();
    void SampleFinished(int errcode);
    void SampleError(int errcode);
    void SampleProgress(int curIndex, int total);
    void StopTimer();
    void SlideEnd();
    void GetPPTInfoFinished(int, bool);
    // zomrecord ended during the recording: when and why, in words.
    void RecorderEnded(const QString &reason);
    // The recording's files cannot be written any more: why, in words.
    void RecordFilesFailed(const QString &reason);

protected:
    void run() override;

private:
    bool startSample();
    bool createSlideShowBlock();
    void onSlideChanged(const SlideChangeNote &note);
    void endShow();
    void nudgePane();
    void findViewerWindows();
    void viewerPass();
    bool recorderFollowsShow(int request);
    void followShowWithRecorder();

    QSize m_viewerSlideSize{-1, -1};
    bool m_endSent = false;
    quint32 m_slideTimerStart = 0;
    bool m_slideTimerReset = true;
    quint64 m_paneWindow = 0;
    quint64 m_msgWindow = 0;
    std::atomic<bool> m_notStarted{true};
    // The show's state the panel asked for last (ShowPlay, ShowPause), or
    // none; a later request replaces one not yet acted on.
    enum ShowRequest { NoShowRequest = 0, ShowPlay = 1, ShowPause = 2 };
    std::atomic<int> m_showRequest{NoShowRequest};
    // The recorder's change asked together with a show request not yet made
    // (ShowPlay, ShowPause), made by the loop right after the show's.
    std::atomic<int> m_recordFollows{NoShowRequest};
    std::atomic<bool> m_activateRequested{false};
    std::atomic<bool> m_gateOpen{false};
    QString m_presentationPath;
    QString m_recordFolder;
    std::atomic<bool> m_stopRequested{false};
    const bool m_recordMode;
    QSize m_pictureSize{-1, -1};
    QSize m_showSize{-1, -1};
    std::atomic<int> m_slideCount{0};
    std::atomic<int> m_currentSlide{0};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_resultCode{0};
    SampleSettings m_settings;
    int m_sampleRate = 22050;
    ZoRecordControl *m_recordControl = nullptr;
    ZoKarvexInterface *m_karvex = nullptr;
    ZoNamedBlock m_showBlock;
    bool m_hasBlock = false;
    QString m_blockFailure;
    ZoRecordFolderWatch m_folderWatch;  // record mode; written by run only
    QString m_endReason;
};
