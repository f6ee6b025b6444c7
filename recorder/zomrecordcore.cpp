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
    m_recordAsked = true;
    m_markEnd = m_markTotal = 0;
    const bool opened = m_writer.open(path, m_sampleRate, m_channels, m_bitCount);
    m_openFailure = opened ? RecorderFailure::None : RecorderFailure::FileNotWritable;
    m_openFailureDetail = opened ? 0 : m_writer.openError();
    return opened;
}

void ZomRecordCore::keepUntil(qint64 stopAt)
{
    if (stopAt < 0 || !m_writer.isOpen())
        return;
    qint64 cut = -1;
    qint64 end = m_writer.length();   // where the buffer looked at ends
    const qint64 frameBytes = qint64(capturedBits / 8) * m_capturedChannels;
    for (int i = 0; i < m_markTotal; ++i) {
        const BufferMark &mark = m_marks[size_t((m_markEnd - 1 - i + markCount) % markCount)];
        if (mark.start >= stopAt) {
            cut = mark.offset;
            end = mark.offset;
            continue;
        }
        // The buffer the stop fell in keeps its frames before the stop.
        const qint64 within = (stopAt - mark.start) * m_sampleRate / 1000 * frameBytes;
        if (mark.offset + within < end)
            cut = mark.offset + within;
        break;
    }
    if (cut < 0)
        return;
    m_writer.truncate(cut);
    if (cut <= WaveFileWriter::headerSize)
        m_captureStart = -1;
}

RecorderFailure ZomRecordCore::failure() const
{
    if (m_openFailure != RecorderFailure::None)
        return m_openFailure;
    if (!m_recordAsked || m_captureStart >= 0)
        return RecorderFailure::None;
    if (m_source->failure() != RecorderFailure::None)
        return m_source->failure();
    return RecorderFailure::NothingCaptured;
}

int ZomRecordCore::failureDetail() const
{
    if (m_openFailure != RecorderFailure::None)
        return m_openFailureDetail;
    return failure() == m_source->failure() ? m_source->failureDetail() : 0;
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
    const qint64 start = ZoClock::monotonicMs() - qint64(frames) * 1000 / m_sampleRate;
    if (m_captureStart < 0)
        m_captureStart = start;
    const int length = int(frames) * (capturedBits / 8) * m_capturedChannels;
    m_marks[size_t(m_markEnd)] = {start, m_writer.length()};
    m_markEnd = (m_markEnd + 1) % markCount;
    m_markTotal = qMin(m_markTotal + 1, markCount);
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
