#pragma once

#include "capturesource.h"
#include "wavefilewriter.h"
#include "zonamedblock.h"

#include <QThread>

#include <QByteArray>

#include <array>
#include <atomic>
#include <memory>
#include <deque>
#include <mutex>

// The capture thread: takes buffers from the capture source, appends them
// to the WAV file and publishes each in the data block for the record
// panel's spectrum. The header and the data block carry the format the
// capture really opened with, not the one asked for. The WAV keeps the
// recording's time: where the machine kept the capture from running,
// silence stands for what it missed; the holds vorpane tells of are left out.
class ZomRecordCore : public QThread
{
    Q_OBJECT
public:
    static constexpr int capturedBits = 16;

    ZomRecordCore(int sampleRate, int channels, int bitCount, std::unique_ptr<CaptureSource> source);
    ~ZomRecordCore() override;

    // Opens (or reopens) the WAV file for the next capture.
    bool openWaveFile(const QByteArray &path);
    void stopRecording();
    // What a poll of the control block read of the recorder's recent holds;
    // any thread.
    void notePoll(const QVector<RecordControlBlock::Hold> &holds);
    // After the capture thread ended: drops what was captured from stopAt
    // (monotonic ms) on, as between a resume and the Stop being read, and
    // fills with silence the recorded time before stopAt that the capture
    // missed. -1 keeps all as it is.
    void keepUntil(qint64 stopAt);
    // Writes the WAV's true sizes and closes it.
    void finishWaveFile();
    // The monotonic clock (ms) at the WAV's first sample; -1 before any.
    qint64 captureStart() const;
    // After the capture thread ended: why no narration was recorded (the
    // WAV not writable, no device, nothing delivered), with its detail.
    RecorderFailure failure() const;
    int failureDetail() const;

    void publishBuffer(const char *data, int length);

protected:
    void run() override;

private:
    int capture(const void *input, unsigned long frames, qint64 startNs);
    // Appends frames (silence for null) that begin at startNs.
    void append(qint64 startNs, const char *data, qint64 bytes);
    void appendSilence(qint64 startNs, qint64 ns);
    // A buffer held back since a break; the first of a break carries it.
    struct HeldBuffer
    {
        qint64 startNs;
        QByteArray frames;
        qint64 breakFromNs;   // where the capture broke off before it, -1 for none
        quint64 breakPoll;    // the polls counted when the break was seen
    };

    // Writes the buffers held back since the capture broke off, each break
    // first filled with silence for the recorded time it missed: all of it
    // but the holds in it. Until final, a break waits for a poll that began
    // after it was seen, and for the end of the holds that poll found in it.
    void settleBreaks(bool final);
    // The recorded time a break missed, before its first hold and after;
    // false while the break must wait.
    struct Missed
    {
        qint64 fromNs = -1;   // where it begins: the break's start, or a hold's the capture ran on into
        qint64 beforeNs = 0;
        qint64 afterNs = 0;
        int holds = 0;        // the holds in the break
        qint64 heldNs = 0;    // their time in it
    };
    bool missedIn(const HeldBuffer &first, bool final, Missed *missed) const;
    // Drops what the file holds from ns on, with the marks of what it drops;
    // the moment the file then ends at, -1 when no mark tells.
    qint64 dropFrom(qint64 ns);
    // One line of the log for each break, the capture behind at the stop too.
    static void logBreak(qint64 fromNs, qint64 toNs, const Missed &missed);
    // The holds read so far, in the order they began; holdsLost: the number
    // of the last hold the polls never saw (when more began between two
    // polls than the ring keeps), 0 for none.
    QVector<RecordControlBlock::Hold> holds(qint32 *holdsLost = nullptr) const;
    // The time of the holds within [fromNs, untilNs); a hold not ended lasts
    // to untilNs.
    static qint64 heldWithin(const QVector<RecordControlBlock::Hold> &holds, qint64 fromNs, qint64 untilNs);
    qint64 bytesFor(qint64 ns) const;
    qint64 nsFor(qint64 bytes) const;

    // Where each recent piece of the file began and where it lies; enough
    // to cover the time from a resume to the Stop being read.
    struct BufferMark
    {
        qint64 startNs;   // monotonic ns of its first frame
        qint64 offset;    // the file length before it
    };
    static constexpr int markCount = 256;

    std::atomic<bool> m_stopRequested {false};
    std::atomic<qint64> m_stopAskedNs {-1};   // when the capture was asked to stop
    WaveFileWriter m_writer;
    int m_sampleRate;
    int m_channels;
    int m_bitCount;
    int m_capturedChannels = 0;
    std::unique_ptr<CaptureSource> m_source;
    ZoNamedBlock m_dataBlock;
    std::atomic<qint64> m_captureStart {-1};
    bool m_recordAsked = false;
    RecorderFailure m_openFailure = RecorderFailure::None;
    int m_openFailureDetail = 0;
    std::array<BufferMark, markCount> m_marks {};
    int m_markEnd = 0;     // one past the newest, modulo markCount
    int m_markTotal = 0;   // marks noted, at most markCount
    qint64 m_nextNs = -1;      // where the last captured buffer ended
    qint64 m_fileEndNs = -1;   // the moment the file's end stands for
    std::deque<HeldBuffer> m_held;   // from the oldest break not settled
    qint64 m_heldNs = 0;
    mutable std::mutex m_holdMutex;
    QVector<RecordControlBlock::Hold> m_holds;
    qint32 m_holdsLost = 0;
    std::atomic<quint64> m_polls {0};
};
