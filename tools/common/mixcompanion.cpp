/*
 * Names and clears a mixed WAV's encoded companions: path() builds the name from the WAV's
 * absolute path, byte size, modification time in milliseconds and the encoder settings, and
 * removeAll() deletes each sibling named after the WAV that ends in .m4a or .part.
 */
#include "mixcompanion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MixCompanion {

Audio madeAhead(int channels, int rate)
{
    return {QStringLiteral("aac"), 256000, channels, rate};
}

QString path(const QString &wav, const Audio &audio)
{
    const QFileInfo fi(wav);
    return QStringLiteral("%1.%2-%3.%4-%5-%6-%7.m4a")
        .arg(fi.absoluteFilePath())
        .arg(fi.size())
        .arg(fi.lastModified().toMSecsSinceEpoch())
        .arg(audio.codec)
        .arg(audio.bitRate)
        .arg(audio.channels)
        .arg(audio.rate);
}

void removeAll(const QString &wav)
{
    const QFileInfo fi(wav);
    QDir dir = fi.absoluteDir();
    const QString prefix = fi.fileName() + QLatin1Char('.');
    // Hidden entries are listed too, so a WAV whose name starts with a dot loses its companions as
    // well.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(prefix) && (name.endsWith(QLatin1String(".m4a")) || name.endsWith(QLatin1String(".part"))))
            dir.remove(name);
    }
}

} // namespace MixCompanion
