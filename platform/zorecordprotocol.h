#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

class ZoNamedBlock;

// The commands vorpane and zomrecord exchange through the control block.
enum class RecorderCommand : qint32 {
    Idle = -1,     // written by vorpane right after creating the block
    Record = 0,    // open the WAV at the path and capture
    Complete = 1,  // stop capturing, keep running (also read when the block is gone)
    Stop = 2,      // stop capturing, finish the WAV, answer Stopped, exit
    Stopped = 3    // zomrecord's answer to Stop, with the capture start
};

// Why zomrecord recorded no narration, told with Stopped.
enum class RecorderFailure : qint32 {
    None = 0,             // captured, or never asked to record
    FileNotWritable = 1,  // the WAV could not be opened; the detail is the errno
    NoInputDevice = 2,    // the machine has no input device
    DeviceNotOpened = 3,  // the input device could not be opened; the detail is the PortAudio error
    NothingCaptured = 4   // the capture opened but delivered nothing
};

// The control block "ZOMRECORD_CTRL_SHAREDMEMORY", owned by vorpane and
// attached by zomrecord for every read and for its answer. Its contents are a
// QDataStream serialisation copied to the start of the segment under its
// lock; bytes after it keep their earlier contents.
struct RecordControlBlock
{
    static const char *const key;
    static constexpr int size = 268;
    static constexpr int commandOffset = 0;
    // After Record: the QString path (byte length, then UTF-16 big-endian).
    static constexpr int pathOffset = commandOffset + 4;
    static constexpr int pathTextOffset = pathOffset + 4;
    // After Stop: the qint64 stop moment.
    static constexpr int stopAtOffset = commandOffset + 4;
    static constexpr int stopBytes = stopAtOffset + 8;
    // After Stopped: the qint64 capture start, then the qint32 failure, the
    // qint32 failure detail and the qint32 signal that ended the recorder.
    static constexpr int captureStartOffset = commandOffset + 4;
    static constexpr int failureOffset = captureStartOffset + 8;
    static constexpr int failureDetailOffset = failureOffset + 4;
    static constexpr int endSignalOffset = failureDetailOffset + 4;
    static constexpr int stoppedBytes = endSignalOffset + 4;
    static constexpr int maxPathChars = (size - pathTextOffset) / 2;
    static_assert(pathTextOffset == 8, "a Record command takes 8 + 2c bytes");
    static_assert(maxPathChars == 130, "the block holds a path of at most 130 characters");
    static_assert(stopBytes == 12, "the Stop command takes 12 bytes");
    static_assert(stoppedBytes == 24, "the Stopped answer takes 24 bytes");
    // Past the commands' room vorpane keeps the recorder's recent holds: the
    // qint32 number of holds begun, then a ring of holdSlots holds, hold n
    // (from 1) in slot (n - 1) % holdSlots, each the qint64 moments it paused
    // the recorder, written before the pause, and resumed it, written after
    // the resume. Commands never reach it, so a hold and a command do not
    // overwrite each other; the ring keeps a hold for a recorder that reads
    // the block only after the next one began.
    static constexpr int holdOffset = size;
    static constexpr int holdSlots = 4;
    static constexpr int holdSlotBytes = 16;
    static constexpr int blockSize = holdOffset + 4 + holdSlots * holdSlotBytes;

    struct Hold
    {
        qint32 number = 0;       // from 1 in the order the holds began
        qint64 pausedAt = -1;    // monotonic ms, -1 for no hold yet
        qint64 resumedAt = -1;   // monotonic ms, -1 while held
        bool begun() const { return number > 0 && pausedAt > 0; }
        bool ended() const { return begun() && resumedAt >= pausedAt; }
    };

    RecorderCommand command = RecorderCommand::Complete;
    QString path;              // with Record
    // With Stop: the monotonic ms from which nothing captured is kept (the
    // moment the recording last stopped), -1 for none.
    qint64 stopAt = -1;
    qint64 captureStart = -1;  // with Stopped: monotonic ms of the WAV's first sample, -1 for none
    RecorderFailure failure = RecorderFailure::None;   // with Stopped
    qint32 failureDetail = 0;                          // with Stopped: errno or PortAudio error
    // With Stopped: the signal that ended the recorder instead of Stop, 0 for none.
    qint32 endSignal = 0;
    // The holds in the ring, oldest first; read with every command, from a
    // block that has room for them.
    QVector<Hold> holds;

    static bool pathFits(const QString &path);

    QByteArray serialize() const;
    static RecordControlBlock parse(const void *data, int length);

    // Copies the serialisation to the attached block under its lock; false
    // when the block is not attached or the record does not fit.
    bool writeTo(ZoNamedBlock &block) const;
    // Reads the attached block under its lock; Complete when not attached.
    static RecordControlBlock readFrom(ZoNamedBlock &block);
    // Writes the hold to its slot of the attached block, and its number as
    // the number of holds begun, under the block's lock; false when the block
    // is not attached or has no room for it.
    static bool writeHold(ZoNamedBlock &block, const Hold &hold);
};

// The data block "ZOMRECORD_DATA_SHAREDMEMORY": zomrecord creates it anew,
// exactly as large as its contents, for every captured buffer; the record
// panel reads it for its live spectrum.
struct RecordDataBlock
{
    static const char *const key;
    static constexpr int bitCountOffset = 0;
    static constexpr int channelsOffset = 4;
    static constexpr int sampleRateOffset = 8;
    static constexpr int byteCountOffset = 12;
    static constexpr int pcmLengthOffset = 16;   // QDataStream::writeBytes repeats the length
    static constexpr int pcmOffset = 20;
    static_assert(pcmOffset == pcmLengthOffset + 4 && pcmLengthOffset == byteCountOffset + 4
                      && byteCountOffset == sampleRateOffset + 4 && sampleRateOffset == channelsOffset + 4
                      && channelsOffset == bitCountOffset + 4,
                  "four qint32 fields, then the PCM bytes with their length");

    qint32 bitCount = 0;
    qint32 channels = 0;
    qint32 sampleRate = 0;
    QByteArray pcm;

    static QByteArray serialize(qint32 bitCount, qint32 channels, qint32 sampleRate,
                                const char *pcm, int length);
    // False when the bytes are not a whole data block.
    static bool parse(const void *data, int length, RecordDataBlock *out);
    // The panel's read: attach, read under the lock, detach. False when
    // there is no block or it cannot be read.
    static bool readShared(RecordDataBlock *out);
};
