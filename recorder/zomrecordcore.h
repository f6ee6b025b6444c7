#pragma once

#include "capturesource.h"
#include "wavefilewriter.h"
#include "zonamedblock.h"

#include <QThread>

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
    // Writes the WAV's true sizes and closes it.
    void finishWaveFile();
    // The monotonic clock (ms) at the WAV's first sample; -1 before any.
    qint64 captureStart() const;

    void publishBuffer(const char *data, int length);

protected:
    void run() override;

private:
    int capture(const void *input, unsigned long frames);

    std::atomic<bool> m_stopRequested {false};
    WaveFileWriter m_writer;
    int m_sampleRate;
    int m_channels;
    int m_bitCount;
    int m_capturedChannels = 0;
    std::unique_ptr<CaptureSource> m_source;
    ZoNamedBlock m_dataBlock;
    std::atomic<qint64> m_captureStart {-1};
};
