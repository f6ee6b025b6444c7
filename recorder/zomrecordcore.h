#pragma once

#include "capturesource.h"
#include "wavefilewriter.h"
#include "zonamedblock.h"

#include <QThread>

#include <array>
#include <atomic>
#include <memory>

// The capture thread: takes buffers from the capture source, appends them
// to the WAV file and publishes each in the data block for the record
// panel's spectrum. The header and the data block carry the format the
// capture really opened with, not the one asked for.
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
    // After the capture thread ended: drops the buffers that began at or
    // after stopAt (monotonic ms), those captured once the recording had
    // stopped, as between a resume and the Stop being read. -1 keeps all.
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
    int capture(const void *input, unsigned long frames);

    // Where each recent buffer began and where it lies in the file; enough
    // buffers to cover the time from a resume to the Stop being read.
    struct BufferMark
    {
        qint64 start;    // monotonic ms of its first sample
        qint64 offset;   // the file length before it
    };
    static constexpr int markCount = 256;

    std::atomic<bool> m_stopRequested {false};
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
};
