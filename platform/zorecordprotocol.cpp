/*
 * Encodes the control and audio blocks exchanged through ZoNamedBlock, always as QDataStream with
 * a pinned version and big-endian order. The control block keeps a command at its start, within
 * size bytes, and a hold ring at holdOffset: a count and holdSlots pairs of pause and resume
 * times. writeHold writes the count and one slot, and parse rebuilds the latest holds from them.
 * Each read and write of a shared block copies under the block's lock.
 */
#include "zorecordprotocol.h"
#include "zonamedblock.h"

#include <QDataStream>

#include <cstring>
#include <functional>

const char *const RecordControlBlock::key = "ZOMRECORD_CTRL_SHAREDMEMORY";
const char *const RecordDataBlock::key = "ZOMRECORD_DATA_SHAREDMEMORY";

namespace {

// Both programs pin the stream version, so the bytes never depend on the Qt
// each was built with.
void pinVersion(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
}

QByteArray serialized(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    pinVersion(stream);
    write(stream);
    return bytes;
}

} // namespace

bool RecordControlBlock::pathFits(const QString &path)
{
    return path.size() <= maxPathChars;
}

QByteArray RecordControlBlock::serialize() const
{
    return serialized([this](QDataStream &stream) {
        stream << qint32(command);
        if (command == RecorderCommand::Record)
            stream << path;
        else if (command == RecorderCommand::Stop)
            stream << stopAt;
        else if (command == RecorderCommand::Stopped)
            stream << captureStart << qint32(failure) << failureDetail << endSignal;
    });
}

RecordControlBlock RecordControlBlock::parse(const void *data, int length)
{
    RecordControlBlock result;
    // fromRawData does not copy, so the bytes are valid only while data is; a negative length is
    // treated as 0.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(data), qMax(0, length));
    QDataStream stream(bytes);
    pinVersion(stream);
    qint32 command = qint32(RecorderCommand::Complete);
    stream >> command;
    // Input too short to hold a command gives a default-constructed result.
    if (stream.status() != QDataStream::Ok)
        return result;
    // The number is cast as it stands; no range check is made.
    result.command = RecorderCommand(command);
    if (result.command == RecorderCommand::Record) {
        stream >> result.path;
    } else if (result.command == RecorderCommand::Stop) {
        stream >> result.stopAt;
        if (stream.status() != QDataStream::Ok)
            result.stopAt = -1;
    } else if (result.command == RecorderCommand::Stopped) {
        qint32 failure = 0;
        stream >> result.captureStart >> failure >> result.failureDetail >> result.endSignal;
        // On a truncated Stopped record all four fields are reset: captureStart to -1, the others
        // to 0.
        if (stream.status() != QDataStream::Ok) {
            result.captureStart = -1;
            failure = 0;
            result.failureDetail = 0;
            result.endSignal = 0;
        }
        result.failure = RecorderFailure(failure);
    }
    // Holds are read only from a block of full size; shorter input, such as a serialize() result,
    // gives none.
    if (length >= blockSize) {
        QDataStream holdStream(bytes.mid(holdOffset, blockSize - holdOffset));
        pinVersion(holdStream);
        qint32 count = 0;
        holdStream >> count;
        qint64 ring[holdSlots][2] = {};
        for (auto &slot : ring)
            holdStream >> slot[0] >> slot[1];
        if (holdStream.status() == QDataStream::Ok) {
            // Hold n lives in slot (n - 1) % holdSlots, so only the last holdSlots numbers
            // survive. Example with four slots and count 6: numbers 3 to 6 are read from slots 2,
            // 3, 0 and 1. A count of 0 or less reads nothing.
            for (qint32 number = qMax(1, count - holdSlots + 1); number <= count; ++number) {
                const qint64 *slot = ring[(number - 1) % holdSlots];
                const Hold hold {number, slot[0], slot[1]};
                if (hold.begun())
                    result.holds.append(hold);
            }
        }
    }
    return result;
}

bool RecordControlBlock::writeTo(ZoNamedBlock &block) const
{
    const QByteArray bytes = serialize();
    // A command stays within its room, clear of the hold.
    if (!block.isAttached() || bytes.size() > qMin(block.size(), size))
        return false;
    block.lock();
    std::memcpy(block.data(), bytes.constData(), size_t(bytes.size()));
    block.unlock();
    return true;
}

bool RecordControlBlock::writeHold(ZoNamedBlock &block, const Hold &hold)
{
    if (hold.number < 1 || !block.isAttached() || block.size() < blockSize)
        return false;
    // The count is set to the number written, so writing an older number lowers it.
    const QByteArray count = serialized([&hold](QDataStream &stream) { stream << hold.number; });
    const QByteArray slot = serialized([&hold](QDataStream &stream) { stream << hold.pausedAt << hold.resumedAt; });
    char *const holds = static_cast<char *>(block.data()) + holdOffset;
    block.lock();
    std::memcpy(holds, count.constData(), size_t(count.size()));
    // The slot follows the count's bytes: hold 3 lands at holdOffset plus the count's size plus 2
    // times holdSlotBytes. Count and slot are written under one lock, so a reader sees both or
    // neither.
    std::memcpy(holds + count.size() + (hold.number - 1) % holdSlots * holdSlotBytes, slot.constData(),
                size_t(slot.size()));
    block.unlock();
    return true;
}

RecordControlBlock RecordControlBlock::readFrom(ZoNamedBlock &block)
{
    if (!block.isAttached())
        return {};
    block.lock();
    // parse copies what it reads into the result, so the result stays valid after unlock.
    const RecordControlBlock result = parse(block.constData(), block.size());
    block.unlock();
    return result;
}

QByteArray RecordDataBlock::serialize(qint32 bitCount, qint32 channels, qint32 sampleRate,
                                      const char *pcm, int length)
{
    return serialized([&](QDataStream &stream) {
        // The length goes in twice, once as a qint32 and once as the quint32 prefix writeBytes
        // adds; parse requires both to agree.
        stream << bitCount << channels << sampleRate << qint32(length);
        stream.writeBytes(pcm, uint(length));
    });
}

bool RecordDataBlock::parse(const void *data, int length, RecordDataBlock *out)
{
    if (length < pcmOffset)
        return false;
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(data), length);
    QDataStream stream(bytes);
    pinVersion(stream);
    qint32 byteCount = 0;
    quint32 pcmLength = 0;
    stream >> out->bitCount >> out->channels >> out->sampleRate >> byteCount >> pcmLength;
    // A block still all zeros has been created but not filled yet.
    if (stream.status() != QDataStream::Ok || out->bitCount <= 0 || byteCount < 0
        || pcmLength != quint32(byteCount) || byteCount > length - pcmOffset)
        return false;
    // The PCM is copied out, so out->pcm stays valid after the block is detached.
    out->pcm = QByteArray(static_cast<const char *>(data) + pcmOffset, byteCount);
    return true;
}

bool RecordDataBlock::readShared(RecordDataBlock *out)
{
    // A new block object is attached and detached on each call; when attaching fails, out is left
    // untouched.
    ZoNamedBlock block(QString::fromLatin1(key));
    if (!block.attach())
        return false;
    block.lock();
    const bool ok = parse(block.constData(), block.size(), out);
    block.unlock();
    block.detach();
    return ok;
}
