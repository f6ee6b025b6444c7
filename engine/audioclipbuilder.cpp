/*
 * Builds the encoder arguments that lay a task's sound onto one silent input as long as the show.
 * buildArguments calls loadResultFile itself, so m_entries is refreshed on each build. The
 * background goes first: looped pieces, or one piece at the start offset. The slide clips follow,
 * each lasting until the next entry starts. backgroundLengthMs asks the media probe first and
 * falls back to wavLengthMs, which reads the length from a PCM WAV header.
 */
#include "audioclipbuilder.h"
#include "encoderoptions.h"
#include "vorpaneunits.h"
#include "zolog.h"
#include "zoplatform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtEndian>

AudioClipBuilder::AudioClipBuilder(const QString &resultFile, double total, const QString &backgroundFile, bool loop,
                                   bool soundEffect)
    : m_resultFile(resultFile)
    , m_total(total)
    , m_backgroundFile(backgroundFile)
    , m_loop(loop)
    , m_soundEffect(soundEffect)
{
}

void AudioClipBuilder::setStartOffset(double seconds)
{
    m_startOffset = seconds;
}

bool AudioClipBuilder::loadResultFile()
{
    QFile file(m_resultFile);
    if (!file.exists())
        return false;
    // The result file is a plain run of fixed-size records, so any size that is not a whole
    // multiple of the record size is refused before anything is read.
    if (file.size() % RecordResultEntry::kSize != 0) {
        qWarning() << "invalid file";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 n = file.size() / RecordResultEntry::kSize;
    QList<RecordResultEntry> entries;
    char record[RecordResultEntry::kSize];
    for (qint64 i = 0; i < n; ++i) {
        if (file.read(record, sizeof record) != qint64(sizeof record))
            break;
        entries.append(RecordResultEntry::fromBytes(record));
    }
    // A short read, or bytes left over after the last record, fails the whole load and leaves
    // m_entries as it was.
    if (entries.size() < n || !file.atEnd())
        return false;
    // Only the first pair is checked: a first start later than the second is taken as unusable and
    // becomes 0. Later entries are kept in the order they were read.
    if (entries.size() >= 2 && entries.at(0).startTime > entries.at(1).startTime)
        entries[0].startTime = 0;
    m_entries = entries;
    return true;
}

// For a loop, one piece starts every lengthMs until totalMs. Example: length 60000 and total
// 150000 give offsets 0.000, 60.000 and 120.000, so three pieces. A length of 0 or less gives an
// empty string. Without a loop there is one piece at m_startOffset. All pieces come back as one
// string, each piece led by a space.
QString AudioClipBuilder::backgroundClipArgument(const QString &file, qint64 lengthMs, qint64 totalMs, bool loop) const
{
    QString pieces;
    if (loop) {
        if (lengthMs <= 0)
            return pieces;
        for (qint64 offset = 0; offset < totalMs; offset += lengthMs)
            pieces += QStringLiteral(" -ms %1 -i %2").arg(QString::number(offset / 1000.0, 'f', 3), ZoPlatform::quoted(file));
    } else {
        pieces = QStringLiteral(" -ms %1 -i %2").arg(shortNumber(m_startOffset), ZoPlatform::quoted(file));
    }
    return pieces;
}

qint64 AudioClipBuilder::backgroundLengthMs() const
{
    const qint64 probed = Vorpaneunits::GetMediaDuration(m_backgroundFile);
    return probed > 0 ? probed : wavLengthMs(m_backgroundFile);
}

QStringList AudioClipBuilder::buildArguments()
{
    const bool ok = loadResultFile();
    // Nothing is built when there is no background and either the result file failed to load or
    // sound effects are off.
    if (!(ok && m_soundEffect) && m_backgroundFile.isEmpty())
        return {};
    // The base is the "mute" input from 0 for m_total seconds, given with two decimals.
    QStringList list{QStringLiteral("-ms"), QStringLiteral("0"), QStringLiteral("-t"), QString::number(m_total, 'f', 2),
                     QStringLiteral("-i"), QStringLiteral("\"mute\"")};
    bool backgroundAdded = false;
    if (!m_backgroundFile.isEmpty()) {
        const qint64 length = backgroundLengthMs();
        // A looped background needs a known length to be repeated, so one of unknown length is
        // left out. A background that is not looped goes in either way.
        if (length > 0 || !m_loop) {
            // A narration of unknown length still goes in, in one piece at its offset.
            if (length <= 0)
                writeLog("background length unknown: %s", qPrintable(m_backgroundFile));
            list << backgroundClipArgument(m_backgroundFile, length, qint64(m_total * 1000), m_loop);
            backgroundAdded = true;
        }
    }
    QStringList clips;
    if (m_soundEffect) {
        const int n = m_entries.size();
        for (int i = 0; i < n; ++i) {
            const RecordResultEntry &e = m_entries.at(i);
            // The loop stops at the first entry that starts at or after the total, so entries
            // after it are never looked at.
            if (!(e.startTime < m_total))
                break;
            if (!QFile::exists(e.filePath()))
                continue;
            // Each clip runs until the next entry's start, even when that entry's file is missing,
            // and the last clip runs to the total. Example: starts 2.0 and 5.5 with a total of 10
            // give lengths 3.50 and 4.50.
            const double end = i + 1 < n ? m_entries.at(i + 1).startTime : m_total;
            clips << QStringLiteral("-ms") << QString::number(e.startTime, 'f', 2) << QStringLiteral("-t")
                  << QStringLiteral("\"%1\"").arg(QString::number(end - e.startTime, 'f', 2)) << QStringLiteral("-i")
                  << ZoPlatform::quoted(QDir::toNativeSeparators(e.filePath()));
        }
    }
    // With no clip and no background, only the silent input would be left, so the result is empty.
    if (clips.isEmpty() && !backgroundAdded)
        return {};
    return list + clips;
}

qint64 wavLengthMs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(12);
    // The file must begin with "RIFF" and carry "WAVE" at offset 8; anything else counts as no WAV
    // and gives 0.
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    for (;;) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return 0;
        // Each chunk header is a 4-byte id followed by a little-endian 32-bit size.
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = file.read(size);
            if (fmt.size() < 16)
                return 0;
            // The byte rate sits at offset 8 of the fmt chunk.
            byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            // Chunks are padded to an even size, so an odd chunk is followed by one extra byte
            // that is skipped.
            if (size % 2)
                file.read(1);
        } else if (chunk.startsWith("data")) {
            if (byteRate == 0)
                return 0;
            // A header left unfinished reads as the bytes actually there.
            const qint64 available = file.size() - file.pos();
            const qint64 bytes = (size == 0 || size > available) ? available : size;
            // Example: 1764000 data bytes at a byte rate of 176400 give 10000 ms.
            return bytes * 1000 / byteRate;
        } else if (!file.seek(file.pos() + size + (size % 2))) {
            return 0;
        }
    }
}
