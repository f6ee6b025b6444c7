#include "zomrecordcore.h"

#include "zoclock.h"
#include "zolog.h"
#include "zorecordprotocol.h"

#include <portaudio.h>

#include <cstring>

namespace {

constexpr qint64 kNsPerMs = 1000000;
constexpr qint64 kNsPerSecond = 1000000000;
// How much capture is held back at most while a break waits for vorpane's
// side to be read; past it the buffers are written as they came.
constexpr qint64 kHeldLimitNs = 10 * kNsPerSecond;

} // namespace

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
    m_stopAskedNs = -1;
    m_captureStart = -1;
    m_recordAsked = true;
    m_markEnd = m_markTotal = 0;
    m_nextNs = m_fileEndNs = -1;
    m_held.clear();
    m_heldNs = 0;
    const bool opened = m_writer.open(path, m_sampleRate, m_channels, m_bitCount);
    m_openFailure = opened ? RecorderFailure::None : RecorderFailure::FileNotWritable;
    m_openFailureDetail = opened ? 0 : m_writer.openError();
    return opened;
}

void ZomRecordCore::notePoll(const QVector<RecordControlBlock::Hold> &holds)
{
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        for (const RecordControlBlock::Hold &hold : holds) {
            const qint32 known = m_holds.isEmpty() ? 0 : m_holds.last().number;
            if (hold.number > known) {
                if (hold.number > known + 1)
                    m_holdsLost = hold.number - 1;
                m_holds.append(hold);
                continue;
            }
            // Read again: its resume may have come since.
            for (int i = m_holds.size() - 1; i >= 0; --i) {
                if (m_holds.at(i).number == hold.number) {
                    m_holds[i] = hold;
                    break;
                }
            }
        }
    }
    ++m_polls;
}

QVector<RecordControlBlock::Hold> ZomRecordCore::holds(qint32 *holdsLost) const
{
    std::lock_guard<std::mutex> lock(m_holdMutex);
    if (holdsLost)
        *holdsLost = m_holdsLost;
    return m_holds;
}

qint64 ZomRecordCore::heldWithin(const QVector<RecordControlBlock::Hold> &holds, qint64 fromNs, qint64 untilNs)
{
    qint64 held = 0;
    for (const RecordControlBlock::Hold &hold : holds) {
        const qint64 from = qMax(hold.pausedAt * kNsPerMs, fromNs);
        const qint64 to = hold.ended() ? qMin(hold.resumedAt * kNsPerMs, untilNs) : untilNs;
        held += qMax<qint64>(0, to - from);
    }
    return held;
}

qint64 ZomRecordCore::bytesFor(qint64 ns) const
{
    const qint64 frameBytes = qint64(capturedBits / 8) * m_capturedChannels;
    return ns * m_sampleRate / kNsPerSecond * frameBytes;
}

qint64 ZomRecordCore::nsFor(qint64 bytes) const
{
    const qint64 frameBytes = qint64(capturedBits / 8) * m_capturedChannels;
    return frameBytes > 0 && m_sampleRate > 0 ? bytes / frameBytes * kNsPerSecond / m_sampleRate : 0;
}

void ZomRecordCore::keepUntil(qint64 stopAt)
{
    if (!m_writer.isOpen())
        return;
    settleBreaks(true);
    const QVector<RecordControlBlock::Hold> known = holds();
    const RecordControlBlock::Hold lastHold = known.isEmpty() ? RecordControlBlock::Hold() : known.last();
    ZO_LOG_POS("ZomRecordCore::keepUntil");
    writeLog("narration kept until %lld ms (hold %lld to %lld ms), %lld ms captured", stopAt, lastHold.pausedAt,
             lastHold.resumedAt, m_fileEndNs / kNsPerMs);
    if (stopAt < 0 || m_captureStart < 0)
        return;
    const qint64 stopNs = stopAt * kNsPerMs;
    const qint64 endNs = dropFrom(stopNs);
    if (m_writer.length() <= WaveFileWriter::headerSize) {
        m_captureStart = -1;
        return;
    }
    // The capture fell behind before the stop (the machine did not run it
    // as the recording was held): that time was recorded, a hold in it not.
    const qint64 until = m_stopAskedNs >= 0 ? qMin(stopNs, m_stopAskedNs.load()) : stopNs;
    if (endNs < 0 || endNs >= until)
        return;
    Missed missed;
    for (const RecordControlBlock::Hold &hold : known) {
        const qint64 held = heldWithin({hold}, endNs, until);
        missed.holds += held > 0 ? 1 : 0;
        missed.heldNs += held;
    }
    missed.beforeNs = until - endNs - missed.heldNs;
    logBreak(endNs, until, missed);
    appendSilence(endNs, missed.beforeNs);
}

qint64 ZomRecordCore::dropFrom(qint64 ns)
{
    qint64 end = m_writer.length();   // where the newest piece kept ends
    qint64 endNs = m_fileEndNs;
    while (m_markTotal > 0) {
        const int newest = (m_markEnd - 1 + markCount) % markCount;
        const BufferMark &mark = m_marks[size_t(newest)];
        if (mark.startNs < ns) {
            // The piece the moment falls in keeps its frames before it.
            end = qMin(end, mark.offset + bytesFor(ns - mark.startNs));
            endNs = mark.startNs + nsFor(end - mark.offset);
            break;
        }
        end = mark.offset;
        endNs = -1;
        m_markEnd = newest;
        --m_markTotal;
    }
    if (end < m_writer.length())
        m_writer.truncate(end);
    m_fileEndNs = endNs;
    return endNs;
}

void ZomRecordCore::logBreak(qint64 fromNs, qint64 toNs, const Missed &missed)
{
    ZO_LOG_POS("ZomRecordCore::logBreak");
    writeLog("capture broke off from %lld to %lld ms (holds in it: %d, %lld ms held): %lld ms of silence before, "
             "%lld after",
             fromNs / kNsPerMs, toNs / kNsPerMs, missed.holds, missed.heldNs / kNsPerMs, missed.beforeNs / kNsPerMs,
             missed.afterNs / kNsPerMs);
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
    if (!m_stopRequested.exchange(true))
        m_stopAskedNs = ZoClock::monotonicNs();
}

void ZomRecordCore::finishWaveFile()
{
    if (m_writer.isOpen())
        settleBreaks(true);
    m_writer.finish();
}

qint64 ZomRecordCore::captureStart() const
{
    return m_captureStart;
}

void ZomRecordCore::run()
{
    const auto callback = [this](const void *input, unsigned long frames, qint64 startNs) {
        return capture(input, frames, startNs);
    };
    const bool opened = m_source->open(m_sampleRate, m_channels, callback);
    if (!opened)
        return;
    m_capturedChannels = m_source->channels();
    m_writer.setFormat(m_sampleRate, m_capturedChannels, capturedBits);
    m_source->run(m_stopRequested);
}

int ZomRecordCore::capture(const void *input, unsigned long frames, qint64 startNs)
{
    if (m_stopRequested)
        return paComplete;
    const int length = int(frames) * (capturedBits / 8) * m_capturedChannels;
    const qint64 lengthNs = nsFor(length);
    const bool broke = m_captureStart >= 0 && startNs - m_nextNs > lengthNs / 2;
    if (m_captureStart < 0)
        m_captureStart = startNs / kNsPerMs;
    const qint64 breakFromNs = broke ? m_nextNs : -1;
    m_nextNs = startNs + lengthNs;
    const char *data = static_cast<const char *>(input);
    if (broke || !m_held.empty()) {
        m_held.push_back({startNs, data ? QByteArray(data, length) : QByteArray(length, '\0'), breakFromNs,
                          m_polls.load()});
        m_heldNs += lengthNs;
        settleBreaks(false);
    } else {
        append(startNs, data, length);
    }
    if (data)
        publishBuffer(data, length);
    return paContinue;
}

void ZomRecordCore::append(qint64 startNs, const char *data, qint64 bytes)
{
    if (bytes <= 0)
        return;
    m_marks[size_t(m_markEnd)] = {startNs, m_writer.length()};
    m_markEnd = (m_markEnd + 1) % markCount;
    m_markTotal = qMin(m_markTotal + 1, markCount);
    constexpr qint64 kPiece = 1 << 20;
    for (qint64 done = 0; done < bytes; done += kPiece)
        m_writer.write(data ? data + done : nullptr, int(qMin(kPiece, bytes - done)));
    m_fileEndNs = startNs + nsFor(bytes);
}

void ZomRecordCore::appendSilence(qint64 startNs, qint64 ns)
{
    append(startNs, nullptr, bytesFor(ns));
}

bool ZomRecordCore::missedIn(const HeldBuffer &first, bool final, Missed *missed) const
{
    // A poll under way as the break was seen may have read the block before
    // vorpane wrote the hold.
    if (!final && m_polls < first.breakPoll + 2)
        return false;
    const qint64 breakNs = first.breakFromNs;
    const qint64 toNs = first.startNs;
    qint32 lost = 0;
    const QVector<RecordControlBlock::Hold> known = holds(&lost);
    // The recorder stops at a pause, so a hold begins its break or lies in
    // it; a buffer under way at the pause may still come. When vorpane ran
    // late between telling of a hold and stopping the recorder, the capture
    // ran on into the hold: the break then begins where the hold did.
    const qint64 bufferNs = qint64(CaptureSource::framesPerBuffer) * kNsPerSecond / m_sampleRate;
    qint64 fromNs = breakNs;
    QVector<RecordControlBlock::Hold> inside;
    for (const RecordControlBlock::Hold &hold : known) {
        const qint64 pausedNs = hold.pausedAt * kNsPerMs;
        const bool ranInto = pausedNs < breakNs - bufferNs && (!hold.ended() || hold.resumedAt * kNsPerMs > breakNs);
        if ((pausedNs >= breakNs - bufferNs && pausedNs <= toNs) || ranInto)
            inside.append(hold);
        if (ranInto)
            fromNs = qMax(pausedNs, m_captureStart * kNsPerMs);
        // Holds that began between two polls past the ring's room were never
        // read: one may lie in this break, which then stays as it came.
        if (hold.number == lost + 1 && lost > 0 && pausedNs >= breakNs - bufferNs)
            return true;
    }
    if (!final && !inside.isEmpty() && !inside.last().ended())
        return false;
    missed->fromNs = fromNs;
    // All but the holds; one not ended by the end is the one Stop was read after.
    missed->holds = inside.size();
    missed->heldNs = heldWithin(inside, fromNs, toNs);
    const qint64 total = qMax<qint64>(0, toNs - fromNs - missed->heldNs);
    missed->beforeNs = inside.isEmpty() ? total
                                        : qBound<qint64>(0, inside.first().pausedAt * kNsPerMs - fromNs, total);
    missed->afterNs = total - missed->beforeNs;
    return true;
}

void ZomRecordCore::settleBreaks(bool final)
{
    while (!m_held.empty()) {
        const HeldBuffer &first = m_held.front();
        Missed missed;
        missed.fromNs = first.breakFromNs;
        // Past the limit vorpane's side has not been read for long: the
        // buffers are written as they came.
        if (m_heldNs < kHeldLimitNs && !missedIn(first, final, &missed))
            return;
        if (missed.fromNs < first.breakFromNs) {
            ZO_LOG_POS("ZomRecordCore::settleBreaks");
            writeLog("capture ran on into a hold from %lld to %lld ms, dropped", missed.fromNs / kNsPerMs,
                     first.breakFromNs / kNsPerMs);
            dropFrom(missed.fromNs);
        }
        logBreak(missed.fromNs, first.startNs, missed);
        appendSilence(missed.fromNs, missed.beforeNs);
        appendSilence(first.startNs - missed.afterNs, missed.afterNs);
        do {
            const HeldBuffer &buffer = m_held.front();
            append(buffer.startNs, buffer.frames.constData(), buffer.frames.size());
            m_heldNs -= nsFor(buffer.frames.size());
            m_held.pop_front();
        } while (!m_held.empty() && m_held.front().breakFromNs < 0);
    }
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
