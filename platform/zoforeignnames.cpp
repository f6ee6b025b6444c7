/*
 * Finds entries whose byte names do not survive Qt's decode-then-encode round trip, by listing
 * folders with readdir. standsForForeignName walks a path as Qt produced it, one part at a time,
 * building the real bytes. A part that stat cannot find is matched against the decoded forms of
 * that folder's foreign names.
 */
#include "zoforeignnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool carried(const QByteArray &name)
{
    // A name is carried when decoding and re-encoding it gives back the same bytes; a name that
    // does not decode cleanly fails to come back.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

// The names in a folder (bytes) that Qt cannot carry, each with what Qt shows.
QList<QPair<QByteArray, QString>> foreignNamesIn(const QByteArray &folder)
{
    QList<QPair<QByteArray, QString>> names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!carried(name))
            names.append({name, QFile::decodeName(name)});
    }
    ::closedir(dir);
    return names;
}

} // namespace

namespace ZoForeignNames {

bool standsForForeignName(const QString &path, bool *isFolder)
{
    // Only a path containing U+FFFD can stand for a foreign name.
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    const QStringList parts = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QByteArray real;
    bool foreign = false;
    struct stat st;
    for (const QString &part : parts) {
        // folder holds the real bytes resolved so far, and the root for the first part.
        const QByteArray folder = real.isEmpty() ? QByteArray("/") : real;
        const QByteArray next = real + '/' + QFile::encodeName(part);
        if (::stat(next.constData(), &st) == 0) {
            real = next;
            continue;
        }
        QByteArray found;
        for (const auto &name : foreignNamesIn(folder)) {
            // When two foreign names decode alike, the first one readdir lists wins.
            if (name.second == part) {
                found = name.first;
                break;
            }
        }
        // A part that is neither on disk nor among the foreign names means the path names nothing.
        if (found.isEmpty())
            return false;
        real += '/' + found;
        foreign = true;
    }
    // *isFolder is written only when a foreign name was found on the way.
    if (foreign && isFolder)
        *isFolder = ::stat(real.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return foreign;
}

QStringList foreignEntries(const QString &folder, const QStringList &patterns)
{
    QStringList paths;
    for (const auto &name : foreignNamesIn(QFile::encodeName(folder))) {
        // Matches against the decoded name, the same form as the path that is returned.
        if (QDir::match(patterns, name.second))
            paths << QDir(folder).filePath(name.second);
    }
    paths.sort();
    return paths;
}

} // namespace ZoForeignNames
