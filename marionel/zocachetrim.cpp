#include "zocachetrim.h"

#include "zolockfile.h"
#include "zolog.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr qint64 DayMs = 24LL * 3600 * 1000;
constexpr qint64 DefaultLimit = 2LL << 30;

int openInfo(const QString &folder)
{
    return ::open(QFile::encodeName(folder + QStringLiteral("/info.json")).constData(), O_RDONLY | O_CLOEXEC);
}

struct Entry
{
    QString folder;
    QString source;   // empty when unknown
    qint64 usedMs = 0;
    qint64 bytes = 0;
};

Entry entryOf(const QFileInfo &folder)
{
    Entry e;
    e.folder = folder.absoluteFilePath();
    QFile info(e.folder + QStringLiteral("/info.json"));
    if (info.open(QIODevice::ReadOnly))
        e.source = QJsonDocument::fromJson(info.readAll()).object().value(QStringLiteral("source")).toString();
    // info.json's time is refreshed at every open.
    e.usedMs = (info.exists() ? QFileInfo(info) : folder).lastModified().toMSecsSinceEpoch();
    e.bytes = ZoCacheTrim::bytesUnder(e.folder);
    return e;
}

// The opener of an entry holds its key's lock, and a user its shared lock:
// either one keeps the folder.
bool removeUnused(const Entry &e)
{
    const QString lockPath = e.folder + QStringLiteral(".lock");
    QLockFile opener(lockPath);
    QString takenOver;
    if (!ZoLockFile::tryLock(&opener, lockPath, 0, &takenOver))
        return false;
    if (!takenOver.isEmpty()) {
        ZO_LOG_POS("ZoCacheTrim::trim");
        writeLog("%s", takenOver.toUtf8().constData());
    }
    const int fd = openInfo(e.folder);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const bool removed = QDir(e.folder).removeRecursively();
    if (fd >= 0)
        ::close(fd);
    return removed;
}

} // namespace

ZoCacheUse::ZoCacheUse(const QString &folder)
    : m_fd(openInfo(folder))
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_SH);
}

ZoCacheUse::~ZoCacheUse()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace ZoCacheTrim {

qint64 bytesUnder(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

qint64 limit()
{
    const QByteArray text = qgetenv("VORPANE_RENDER_CACHE_LIMIT").trimmed().toUpper();
    const int unit = QByteArray("KMG").indexOf(text.right(1));
    bool ok = false;
    const qint64 n = (unit < 0 ? text : text.chopped(1)).toLongLong(&ok);
    return ok && n > 0 ? n << (10 * (unit + 1)) : DefaultLimit;
}

void trim(const QString &entries)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVector<Entry> all;
    for (const QFileInfo &f : QDir(entries).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.fileName().contains(QLatin1String(".part-"))) {
            if (f.lastModified().toMSecsSinceEpoch() < now - DayMs)
                QDir(f.absoluteFilePath()).removeRecursively();
            continue;
        }
        all << entryOf(f);
    }
    std::sort(all.begin(), all.end(), [](const Entry &a, const Entry &b) { return a.usedMs > b.usedMs; });
    qint64 total = 0;
    QSet<QString> decks;
    QVector<Entry> kept;
    for (const Entry &e : all) {
        const bool older = !e.source.isEmpty() && decks.contains(e.source);
        decks.insert(e.source);
        if ((older || e.usedMs < now - 7 * DayMs) && removeUnused(e))
            continue;
        total += e.bytes;
        kept << e;
    }
    const qint64 cap = limit();
    for (auto e = kept.crbegin(); e != kept.crend() && total > cap; ++e) {
        if (removeUnused(*e))
            total -= e->bytes;
    }
}

} // namespace ZoCacheTrim
