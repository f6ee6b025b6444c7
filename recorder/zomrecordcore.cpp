#include "zomrecordcore.h"
#include "zoclock.h"
#include "zorecordprotocol.h"

#include <portaudio.h>

#include <cstring>

ZomRecordCore::ZomRecordCore(int sampleRate, int channels, int bitCount,
                             std::unique_ptr<CaptureSource> source)
    : m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_bitCount(bitCount)
    , m_source(std::move(source))
    , m_dataBlock(QString::fromLatin1(RecordDataBlock::key))
{
}

ZomRecordCore::~ZomRecordCore()
{
    stopRecording();
    wait();
}

bool ZomRecordCore::openWaveFile(const QByteArray &path)
{
    m_stopRequested = false;
    m_captureStart = -1;
    return m_writer.open(path, m_sampleRate, m_channels, m_bitCount);
}

void ZomRecordCore::stopRecording()
{
    m_stopRequested = true;
}

void ZomRecordCore::finishWaveFile()
{
    m_writer.finish();
}

qint64 ZomRecordCore::captureStart() const
{
    return m_captureStart;
}

void ZomRecordCore::run()
{
    const bool opened = m_source->open(m_sampleRate, m_channels, [this](const void *input, unsigned long frames) {
        return capture(input, frames);
    });
    if (!opened)
        return;
    m_capturedChannels = m_source->channels();
    m_writer.setFormat(m_sampleRate, m_capturedChannels, capturedBits);
    m_source->run(m_stopRequested);
}

int ZomRecordCore::capture(const void *input, unsigned long frames)
{
    if (m_stopRequested)
        return paComplete;
    if (m_captureStart < 0)
        m_captureStart = ZoClock::monotonicMs() - qint64(frames) * 1000 / m_sampleRate;
    const int length = int(frames) * (capturedBits / 8) * m_capturedChannels;
    m_writer.write(input, length);
    if (input)
        publishBuffer(static_cast<const char *>(input), length);
    return paContinue;
}

void ZomRecordCore::publishBuffer(const char *data, int length)
{
    if (m_dataBlock.isAttached())
        m_dataBlock.detach();
    const QByteArray bytes = RecordDataBlock::serialize(capturedBits, m_capturedChannels, m_sampleRate, data, length);
    // Fails while the panel still holds the previous block; that buffer is
    // then only in the WAV.
    if (!m_dataBlock.create(bytes.size()))
        return;
    m_dataBlock.lock();
    std::memcpy(m_dataBlock.data(), bytes.constData(), size_t(qMin(bytes.size(), m_dataBlock.size())));
    m_dataBlock.unlock();
}
