/*
 * Gathers ffmpeg's "-progress" key=value lines into one pending Block that addLine fills across
 * calls, in whatever order the keys come. The "progress" key closes the block: it is handed to the
 * handler and a fresh one is started. The static writers turn a finished block and a time in
 * seconds into the one-line video or audio text.
 */
#include "ffprogress.h"

#include <QString>

void FfProgress::addLine(const QByteArray &raw)
{
    const QByteArray line = raw.trimmed();
    const int eq = line.indexOf('=');
    // A line with no '=', or one that starts with it, has no key and is dropped.
    if (eq <= 0)
        return;
    const QByteArray key = line.left(eq);
    const QByteArray value = line.mid(eq + 1).trimmed();
    bool ok = false;
    if (key == "frame") {
        m_block.frame = value.toLongLong(&ok);
    } else if (key == "fps") {
        m_block.fps = value.toDouble(&ok);
    } else if (key.startsWith("stream_") && key.endsWith("_q")) {
        // Only the first non-zero q of a block is kept, so later "stream_N_q" keys leave it alone.
        if (m_block.q == 0)
            m_block.q = value.toDouble(&ok);
    } else if (key == "total_size") {
        // An unreadable or negative size counts as 0.
        m_block.totalSize = qMax<qint64>(0, value.toLongLong(&ok));
    } else if (key == "out_time_us") {
        const qint64 us = value.toLongLong(&ok);
        // An unreadable time keeps the earlier value, which is -1 in a fresh block.
        if (ok)
            m_block.outTimeUs = us;
    } else if (key == "bitrate") {
        QByteArray v = value;
        v.replace("kbits/s", "");
        const double b = v.trimmed().toDouble(&ok);
        // "N/A" fails to parse and gives -1, so kbps() works the rate out from size and time.
        m_block.bitrateKbps = ok ? b : -1;
    } else if (key == "progress") {
        m_block.end = value == "end";
        // The copy is taken because the block is reset before the handler runs.
        const Block done = m_block;
        m_block = Block();
        if (m_handler)
            m_handler(done);
    }
}

double FfProgress::kbps(const Block &block, double seconds)
{
    if (block.bitrateKbps >= 0)
        return block.bitrateKbps;
    // For example, 1,000,000 bytes over 8 seconds gives 8,000,000 bits / 8 / 1000 = 1000 kbit/s;
    // with no time yet the rate is 0.
    return seconds > 0 ? double(block.totalSize) * 8.0 / seconds / 1000.0 : 0.0;
}

QByteArray FfProgress::videoLine(const Block &block, double seconds)
{
    // The size is given in whole KiB, rounded down: 1536 bytes shows as 1kB.
    return QString::asprintf("frame=%lld fps=%.0f q=%.1f size=%lldkB time=%.2f bitrate=%.1fkbits/s\n",
                             block.frame, block.fps, block.q, block.totalSize / 1024, seconds,
                             kbps(block, seconds))
        .toLatin1();
}

QByteArray FfProgress::audioLine(const Block &block, double seconds)
{
    return QString::asprintf("size=%lldkB time=%.2f bitrate=%.1fkbits/s\n", block.totalSize / 1024,
                             seconds, kbps(block, seconds))
        .toLatin1();
}

QByteArray FfProgress::zeroVideoLine()
{
    return QByteArrayLiteral("frame=0 fps=0 q=0.0 size=0kB time=0.00 bitrate=0.0kbits/s\n");
}

QByteArray FfProgress::zeroAudioLine()
{
    return QByteArrayLiteral("size=0kB time=0.00 bitrate=0.0kbits/s\n");
}
