#pragma once

#include "zomtaskstatus.h"
#include "zonamedblock.h"
#include "zorecordprotocol.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>

class ZoConsoleProcess;

// The clock readings that place the narration on the show's timeline, all
// from the unsigned millisecond clock (ZoClock::ms()).
class ZoRecordTimeline
{
public:
    // The show reports playing; the first time starts the show's timeline.
    void noteShowPlaying(quint32 now);
    void noteShowPaused(quint32 now);
    // Record was written to the recorder.
    void noteRecordStart(quint32 now);
    // Where the WAV's first sample was captured, when the recorder said.
    void noteCaptureStart(quint32 at);

    bool showStarted() const { return m_showStarted; }
    quint32 showStartTime() const { return m_showStartTime; }
    bool hasRecordStart() const { return m_hasRecordStart; }
    quint32 recordStartTime() const { return m_recordStartTime; }
    bool hasCaptureStart() const { return m_hasCaptureStart; }
    quint32 captureStartTime() const { return m_captureStartTime; }

    // The narration's place on the show's timeline in seconds: from the
    // show's start to the capture start (the Record time when the recorder
    // reported none, logged), less the time the show was paused in between.
    // 0 when the show never played; never negative.
    double recordedSeconds() const;
    // The show's recorded time at that clock reading: from the show's start,
    // less the time it was paused; 0 when the show never played.
    double showSecondsAt(quint32 at) const;

private:
    struct Pause
    {
        quint32 from;
        quint32 to;
        bool open;
    };

    bool m_showStarted = false;
    quint32 m_showStartTime = 0;
    bool m_hasRecordStart = false;
    quint32 m_recordStartTime = 0;
    bool m_hasCaptureStart = false;
    quint32 m_captureStartTime = 0;
    QVector<Pause> m_pauses;
};

// vorpane's side of recording: the control block "ZOMRECORD_CTRL_SHAREDMEMORY",
// the zomrecord process and the clock readings of a recording. The
// record-mode sampling thread owns one; its slots come from the record panel
// (GUI thread), stopRecord() from the sampling loop.
class ZoRecordControl : public QObject
{
    Q_OBJECT
public:
    static constexpr int stopAnswerTimeoutMs = 10000;
    static constexpr int stopAnswerPollMs = 300;
    static constexpr int recorderExitTimeoutMs = 10000;

    // Creates the control block afresh (a segment left by a crashed run is
    // replaced) and writes Idle.
    explicit ZoRecordControl(QObject *parent = nullptr);
    ~ZoRecordControl() override;

    bool isAttached() const;
    // True when the block under the control key is someone else's.
    bool refused() const;

    void setAudioFile(const QString &path);
    QString audioFile() const;
    // False, with the log entry "record path too long", when the WAV path
    // does not fit the control block; the recording must not start.
    bool checkAudioFile() const;

    // Starts zomrecord in the given format (after killing any left over);
    // not without the control block, through which alone it can be told.
    void startRecorder(const RecordAudioFormat &format);
    void startRecorderProcess();
    ZoConsoleProcess *recorderProcess() const;
    // "-samplerate=…", "-bitcount=…", "-channels=…".
    QStringList recorderArguments() const;

    bool writeCommand(RecorderCommand command, const QString &path = QString());
    RecorderCommand readAnswer();
    RecorderCommand lastAnswer() const;

    // Resumes the recorder, writes Stop and waits (bounded) for Stopped.
    // The Stop carries the moment the recording stopped (its last pause, or
    // now): what the recorder captures after it is not kept. 3 at Stopped,
    // 0 when no answer came.
    int stopRecord();
    // After the recording: waits for zomrecord to exit; a recorder that
    // does not is killed (logged). True when it exited by itself.
    bool waitForRecorderExit(int timeoutMs = recorderExitTimeoutMs);

    // Why no narration was recorded, as zomrecord said with Stopped.
    RecorderFailure failure() const;
    int failureDetail() const;
    // The same as the presenter reads it; empty when nothing failed.
    QString narrationFailure() const;
    // When and why zomrecord ended before it was told to stop, as the
    // presenter reads it; empty while it runs or when it ended on Stop.
    QString recorderEnd() const;

    bool recorderStarted() const;
    void noteShowPlaying();
    void noteShowPaused();
    ZoRecordTimeline timeline() const;
    double recordedSeconds() const;

public slots:
    // The panel's play: the first sends Record, later ones resume.
    void slotRecordStart();
    // The panel's pause: suspends the recorder's process group.
    void slotRecordPause();

signals:
    // Record has been written; the narration starts.
    void recordStarted();
    // The recording ended; answer is stopRecord()'s result.
    void recordStopped(int answer);
    // zomrecord ended before it was told to stop: the narration stops here.
    void recorderEnded(const QString &reason);

private:
    bool sendRecordCommand();
    void noteRecorderEnd(int exitCode, bool crashed);

    mutable QMutex m_mutex;  // the block object and the timeline
    ZoNamedBlock m_block;
    RecorderCommand m_lastAnswer = RecorderCommand::Idle;
    QString m_audioFile;
    RecordAudioFormat m_format;
    ZoConsoleProcess *m_process = nullptr;
    std::atomic<int> m_suspendCount {0};
    std::atomic<qint64> m_pausedAt {-1};   // monotonic ms the last hold began
    std::atomic<qint32> m_holdNumber {0};  // the holds begun
    RecorderFailure m_failure = RecorderFailure::None;
    int m_failureDetail = 0;
    int m_endSignal = 0;                        // told with Stopped
    QString m_recorderEnd;
    std::atomic<bool> m_stopWritten {false};
    std::atomic<bool> m_recorderGone {false};   // its process has ended
    std::atomic<bool> m_recorderStarted {false};
    ZoRecordTimeline m_timeline;
};
