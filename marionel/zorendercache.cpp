#include "zorendercache.h"

#include "zocachetrim.h"
#include "zodeckprotection.h"
#include "zofontset.h"
#include "zolibreoffice.h"
#include "zolockfile.h"
#include "zolog.h"
#include "zoooxmltimings.h"
#include "zorenderfailure.h"
#include "zoplatform.h"
#include "zoslidepainter.h"

#include <QCryptographicHash>

#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int DefaultTimeoutSeconds = 120;
constexpr int BackstopSeconds = 5;

std::atomic<int> g_hostRuns{0};
std::atomic<int> g_partCounter{0};

void fail(const char *why, const QString &detail = QString())
{
    ZO_LOG_POS("ZoRenderCache::open");
    writeLog("%s%s%s", why, detail.isEmpty() ? "" : ": ", detail.toUtf8().constData());
}

int timeoutSeconds()
{
    bool ok = false;
    const int t = qEnvironmentVariableIntValue("VORPANE_RENDER_TIMEOUT", &ok);
    return ok && t > 0 ? t : DefaultTimeoutSeconds;
}

QSize sizeOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return QSize(a.at(0).toInt(), a.at(1).toInt());
}

const QString SourceSlidesKey = QStringLiteral("sourceSlides");

// LibreOffice keeps whole seconds of an OOXML advance, or drops it; the
// source's milliseconds replace them.
void refineTimings(ZoRenderEntry *entry, const QVector<ZoOoxmlSlide> &slides)
{
    if (ZoOoxmlTimings::refine(&entry->package, slides) < 0) {
        ZO_LOG_POS("ZoRenderCache::open");
        writeLog("slide timings of %s not matched to the saved package", entry->source.toUtf8().constData());
    }
}

bool positiveWhole(const QJsonValue &v)
{
    const double d = v.toDouble();
    return v.isDouble() && d >= 1 && d <= INT_MAX && d == std::floor(d);
}

// The first field of info.json that cannot be used, empty when all can.
// Entries made before the source's own slide timings were kept lack them.
QString unusableField(const QJsonObject &info)
{
    if (!positiveWhole(info.value(QStringLiteral("pages"))))
        return QStringLiteral("pages");
    const QJsonValue twips = info.value(QStringLiteral("twips"));
    const QJsonArray size = twips.toArray();
    if (!twips.isArray() || size.size() != 2 || !positiveWhole(size.at(0)) || !positiveWhole(size.at(1)))
        return QStringLiteral("twips");
    if (!info.value(QStringLiteral("lo")).isString())
        return QStringLiteral("lo");
    const QJsonValue slides = info.value(SourceSlidesKey);
    const QJsonArray list = slides.toArray();
    if (!slides.isArray() || !std::all_of(list.begin(), list.end(), [](const QJsonValue &s) { return s.isObject(); }))
        return SourceSlidesKey;
    return {};
}

// The cache is the program's own: what lies where one of its folders belongs
// and is no folder goes (a link to a folder stays, as a user may move the
// cache that way). True when something went.
bool clearFolderPlace(const QString &path)
{
    const QFileInfo found(path);
    return !found.isDir() && (found.exists() || found.isSymLink()) && QFile::remove(path);
}

bool makeFolder(const QString &path)
{
    clearFolderPlace(path);
    return QDir().mkpath(path);
}

// A folder where a lock file belongs would never be taken.
void clearLockPlace(const QString &path)
{
    const QFileInfo found(path);
    if (found.isSymLink())
        QFile::remove(path);
    else if (found.isDir())
        QDir(path).removeRecursively();
}

// Reads an entry folder made by this LibreOffice: info.json, the package, and
// the PDF's page count against the shown slides.
bool loadEntry(const QString &folder, const QString &loVersion, ZoRenderEntry *entry, QString *why)
{
    QFile infoFile(folder + QStringLiteral("/info.json"));
    if (!infoFile.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no info.json in %1").arg(folder);
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(infoFile.readAll());
    if (!document.isObject()) {
        *why = QStringLiteral("info.json of %1 unreadable").arg(folder);
        return false;
    }
    const QJsonObject info = document.object();
    const QString field = unusableField(info);
    if (!field.isEmpty()) {
        *why = QStringLiteral("%1 in info.json of %2 missing or unusable").arg(field, folder);
        return false;
    }
    entry->folder = folder;
    entry->pages = info.value(QStringLiteral("pages")).toInt();
    entry->twips = sizeOf(info.value(QStringLiteral("twips")));
    entry->lo = info.value(QStringLiteral("lo")).toString();
    // Another build lays slides out its own way.
    if (entry->lo != loVersion) {
        *why = QStringLiteral("made by LibreOffice %1, now %2").arg(entry->lo, loVersion);
        return false;
    }
    if (!ZoRenderCache::checkEntry(entry, why))
        return false;
    refineTimings(entry, ZoOoxmlTimings::fromJson(info.value(SourceSlidesKey).toArray()));
    return true;
}

thread_local QString t_lastHostError;
thread_local QString t_lastReadStamp;
// The last open on this thread failed on what the presentation holds.
thread_local bool t_fileJudged = false;
// The word marionelhost answers for an open password; the reason in the log.
const QString PasswordError = QStringLiteral("password");
const char *const ProtectedText = "presentation protected by a password";

// A write into the cache that failed where the disk has no room for a copy
// of the deck failed for want of space; a verdict on the deck itself stands.
void noteSpace(const QString &folder, qint64 deckBytes)
{
    if (t_fileJudged || ZoRenderFailure::last().cause != ZoRenderFailure::Unreadable
        || !ZoRenderFailure::lacksSpace(folder, deckBytes))
        return;
    ZoRenderFailure full;
    full.cause = ZoRenderFailure::NoSpace;
    full.folder = ZoRenderCache::cacheDir();
    ZoRenderFailure::report(full);
}

// What a failed run says of the deck, or of the run.
void judgeRun(const ZoPlatform::CaptureResult &r, int timeout)
{
    ZoRenderFailure failure;
    if (r.timedOut || t_lastHostError == QLatin1String("timeout")) {
        failure.cause = ZoRenderFailure::TimeLimit;
        failure.limitSeconds = timeout;
    } else if (r.signal != 0 && !r.cancelled) {
        failure.cause = ZoRenderFailure::HostStopped;
    }
    ZoRenderFailure::report(failure);
    t_fileJudged = t_lastHostError == QLatin1String("load") || t_lastHostError == PasswordError
        || t_lastHostError == QLatin1String("type");
}

bool runHost(const QString &document, const QString &part, const QString &loFolder,
             const std::atomic<bool> *cancel, QJsonObject *answer)
{
    const QString host = ZoPlatform::programPath(QStringLiteral("marionelhost"));
    if (!QFileInfo(host).isExecutable()) {
        fail("marionelhost not found", host);
        return false;
    }
    const int timeout = timeoutSeconds();
    const QString profile = ZoRenderCache::cacheDir() + QStringLiteral("/lok-profile");
    makeFolder(profile);
    clearLockPlace(profile + QStringLiteral(".lock"));
    const QStringList argv = {host, QStringLiteral("--lo"), loFolder,
                              QStringLiteral("--profile"), profile,
                              QStringLiteral("--timeout"), QString::number(timeout),
                              QStringLiteral("info"), document, part};
    QStringList shown;
    for (const QString &a : argv)
        shown << (a.startsWith(QLatin1String("--")) || a == QLatin1String("info") ? a : ZoPlatform::quoted(a));
    writeLog("marionelhost: %s", shown.join(QLatin1Char(' ')).toUtf8().constData());

    ++g_hostRuns;
    QByteArray errorLine;
    t_lastHostError.clear();
    bool answered = false;
    const ZoPlatform::CaptureResult r = ZoPlatform::runCapture(
        argv, (timeout + BackstopSeconds) * 1000,
        [&](const QByteArray &line) {
            if (line.startsWith('{')) {
                const QJsonDocument doc = QJsonDocument::fromJson(line);
                if (doc.isObject()) {
                    *answer = doc.object();
                    answered = true;
                }
            } else if (line.startsWith("error ")) {
                errorLine = line;
            } else if (line.startsWith("note ")) {
                writeLog("marionelhost: %s", line.mid(5).constData());
            }
        },
        cancel);
    if (r.succeeded() && answered) {
        writeLog("marionelhost ms: %s",
                 QJsonDocument(answer->value(QStringLiteral("ms")).toObject()).toJson(QJsonDocument::Compact).constData());
        return true;
    }
    t_lastHostError = QString::fromUtf8(errorLine.mid(6)).section(QLatin1Char(' '), 0, 0);
    if (t_lastHostError == PasswordError)
        fail(ProtectedText, document);
    judgeRun(r, timeout);
    ZO_LOG_POS("ZoRenderCache::runHost");
    writeLog("marionelhost failed: exit %d, signal %d%s%s; %s", r.exitCode, r.signal,
             r.timedOut ? ", time limit" : "", r.cancelled ? ", cancelled" : "", errorLine.constData());
    if (!r.standardErrorTail.isEmpty())
        writeLog("%s", r.standardErrorTail.right(1000).constData());
    return false;
}

bool writeInfo(const QString &folder, const QJsonObject &answer, const QFileInfo &source,
               const QVector<ZoOoxmlSlide> &sourceSlides, const QString &fonts)
{
    QJsonObject info;
    for (const char *key : {"pages", "twips", "points", "lo", "ms"})
        info.insert(QLatin1String(key), answer.value(QLatin1String(key)));
    info.insert(SourceSlidesKey, ZoOoxmlTimings::toJson(sourceSlides));
    info.insert(QStringLiteral("source"), source.absoluteFilePath());
    info.insert(QStringLiteral("size"), double(source.size()));
    info.insert(QStringLiteral("mtime"), double(source.lastModified().toMSecsSinceEpoch()));
    info.insert(QStringLiteral("fonts"), fonts);
    QSaveFile f(folder + QStringLiteral("/info.json"));
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(info).toJson()) > 0 && f.commit();
}

// Builds a new entry in a folder of its own and puts it in place.
bool build(const QFileInfo &source, const QString &entries, const QString &key, const QString &fonts,
           const ZoLibreOffice::Probe &lo, const std::atomic<bool> *cancel, ZoRenderEntry *entry)
{
    t_lastHostError.clear();
    if (ZoDeckProtection::needsPassword(source.absoluteFilePath())) {
        t_lastHostError = PasswordError;
        t_fileJudged = true;
        fail(ProtectedText, source.absoluteFilePath());
        return false;
    }
    const QString part = QStringLiteral("%1/%2.part-%3-%4").arg(entries, key).arg(::getpid()).arg(++g_partCounter);
    const QString finalFolder = entries + QLatin1Char('/') + key;
    if (!QDir().mkpath(part)) {
        fail("cannot create", part);
        noteSpace(entries, source.size());
        return false;
    }
    const QString suffix = source.suffix().toLower();
    // The copy must not share a name with the run's own outputs.
    const bool clash = suffix == QLatin1String("odp") || suffix == QLatin1String("pdf");
    const QString copy = part + (clash ? QStringLiteral("/deck-source") : QStringLiteral("/deck"))
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    QJsonObject answer;
    QString why;
    QVector<ZoOoxmlSlide> sourceSlides;
    bool ok = QFile::copy(source.absoluteFilePath(), copy);
    if (!ok)
        why = QStringLiteral("cannot copy %1").arg(source.absoluteFilePath());
    ok = ok && runHost(copy, part, lo.programFolder, cancel, &answer);
    if (!ok && !t_lastHostError.isEmpty()) {
        // LibreOffice has nothing to save from a deck whose slides are all hidden.
        QString unread;
        QVector<ZoOoxmlSlide> slides;
        if (ZoOoxmlTimings::read(copy, &slides, &unread) && !slides.isEmpty()
            && std::all_of(slides.cbegin(), slides.cend(), [](const ZoOoxmlSlide &s) { return s.hidden; })) {
            t_lastHostError = QStringLiteral("hidden");
            t_fileJudged = true;
            ZoRenderFailure hidden;
            hidden.cause = ZoRenderFailure::Hidden;
            ZoRenderFailure::report(hidden);
        }
    }
    if (ok) {
        entry->pages = answer.value(QStringLiteral("pages")).toInt();
        entry->twips = sizeOf(answer.value(QStringLiteral("twips")));
        entry->lo = answer.value(QStringLiteral("lo")).toString();
        entry->folder = part;
        ok = ZoRenderCache::checkEntry(entry, &why);
    }
    if (ok) {
        // Read from the copy: the same bytes LibreOffice saw.
        QString unread;
        if (!ZoOoxmlTimings::read(copy, &sourceSlides, &unread))
            fail("source slide timings not read", unread);
        refineTimings(entry, sourceSlides);
    }
    // Judged while the copy still takes its room.
    if (!ok)
        noteSpace(entries, source.size());
    QFile::remove(copy);
    ok = ok && writeInfo(part, answer, source, sourceSlides, fonts);
    if (!ok) {
        if (!why.isEmpty())
            fail(why.toUtf8().constData());
        noteSpace(entries, source.size());
        QDir(part).removeRecursively();
        return false;
    }
    if (QDir().rename(part, finalFolder)) {
        entry->folder = finalFolder;
        return true;
    }
    // Another thread or process was faster: its entry is used.
    QDir(part).removeRecursively();
    if (!loadEntry(finalFolder, lo.version, entry, &why)) {
        fail(why.toUtf8().constData());
        return false;
    }
    return true;
}

QString keyOf(const QString &source, const QString &stamp, const QString &fonts)
{
    // Size and modification time alone miss a rewrite that keeps both, as
    // copies with -p, rsync -t, unzip and FAT's 2-second clock make. Another
    // font set lays the same deck out anew.
    const QString text = QDir::cleanPath(QFileInfo(source).absoluteFilePath()) + QLatin1Char('\n') + stamp
        + QLatin1Char('\n') + fonts;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

QSize ZoRenderEntry::points() const
{
    return QSize(qRound(twips.width() / 20.0), qRound(twips.height() / 20.0));
}

QSize ZoRenderEntry::pixels96() const
{
    return QSize(qRound(twips.width() / 15.0), qRound(twips.height() / 15.0));
}

ZoPaintJob ZoRenderEntry::paintJob(const QString &folder, const QSize &size, const QString &format) const
{
    ZoPaintJob job;
    job.pdf = pdf();
    job.count = package.shownSlides().size();
    job.size = size;
    job.defaultSize = pixels96();
    job.folder = folder;
    job.format = format;
    return job;
}

namespace ZoRenderCache {

QString cacheDir()
{
    const QByteArray env = qgetenv("VORPANE_RENDER_CACHE");
    if (!env.isEmpty())
        return QDir::cleanPath(QFile::decodeName(env));
    const QByteArray xdg = qgetenv("XDG_CACHE_HOME");
    const QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : QFile::decodeName(xdg);
    return QDir::cleanPath(base + QStringLiteral("/vorpane/render"));
}

QString entryKey(const QString &source)
{
    return keyOf(source, ZoPlatform::fileStamp(source), ZoFontSet::fingerprint(ZoLibreOffice::probe().programFolder));
}

bool checkEntry(ZoRenderEntry *entry, QString *why)
{
    if (!entry->package.read(entry->packagePath(), why))
        return false;
    if (entry->package.pageCount() != entry->pages) {
        *why = QStringLiteral("package pages %1, run pages %2").arg(entry->package.pageCount()).arg(entry->pages);
        return false;
    }
    const int pdfPages = ZoSlidePainter::pageCount(entry->pdf());
    const int shown = entry->package.shownSlides().size();
    if (pdfPages != shown) {
        *why = QString::asprintf("pdf pages %d, shown slides %d", pdfPages, shown);
        return false;
    }
    return true;
}

bool open(const QString &source, const std::atomic<bool> *cancel, ZoRenderEntry *entry)
{
    t_lastReadStamp.clear();
    t_lastHostError.clear();
    t_fileJudged = false;
    ZoRenderFailure::clear();
    const QFileInfo fi(source);
    if (!fi.isFile() || !fi.isReadable()) {
        fail("presentation not found", source);
        return false;
    }
    if (fi.size() == 0) {
        fail("empty presentation", source);
        return false;
    }
    const ZoLibreOffice::Probe lo = ZoLibreOffice::probe();
    if (!lo.usable) {
        fail("LibreOffice not usable");
        return false;
    }
    const QString entries = cacheDir() + QStringLiteral("/entries");
    static std::once_flag cleaned;
    std::call_once(cleaned, [&] { ZoCacheTrim::trim(entries); });
    if (!makeFolder(cacheDir()) || !makeFolder(entries)) {
        fail("cannot create", entries);
        noteSpace(cacheDir(), fi.size());
        return false;
    }
    *entry = ZoRenderEntry();
    entry->source = QDir::cleanPath(fi.absoluteFilePath());
    // Taken before the deck is copied: a save after it makes the stamp differ.
    const QString stamp = ZoPlatform::fileStamp(source);
    const QString fonts = ZoFontSet::fingerprint(lo.programFolder);
    const QString key = keyOf(source, stamp, fonts);
    const QString folder = entries + QLatin1Char('/') + key;
    // One opener per entry at a time, across threads and processes: a stale
    // entry is removed and built again by one of them, never under another.
    const QString lockPath = entries + QLatin1Char('/') + key + QStringLiteral(".lock");
    clearLockPlace(lockPath);
    QLockFile entryLock(lockPath);
    QElapsedTimer waited;
    waited.start();
    QString takenOver;
    // Its owner gone (a crash, a power loss): taken over.
    while (!ZoLockFile::tryLock(&entryLock, lockPath, 100, &takenOver)) {
        if (entryLock.error() != QLockFile::LockFailedError) {
            fail("cannot lock the cache entry", lockPath);
            noteSpace(entries, fi.size());
            return false;
        }
        if ((cancel && cancel->load()) || waited.elapsed() > (timeoutSeconds() + 30) * 1000LL) {
            fail("cache entry busy", source);
            return false;
        }
    }
    if (!takenOver.isEmpty())
        fail("cache entry lock", takenOver);
    bool ok = false;
    if (clearFolderPlace(folder)) {
        fail("cache entry rebuilt", QStringLiteral("%1 was no folder").arg(folder));
    } else if (QFileInfo(folder).isDir()) {
        QString why;
        ok = loadEntry(folder, lo.version, entry, &why);
        if (ok) {
            ::utimes(QFile::encodeName(folder + QStringLiteral("/info.json")).constData(), nullptr);
        } else {
            fail("cache entry rebuilt", why);
            QDir(folder).removeRecursively();
        }
    }
    bool built = false;
    if (!ok)
        ok = built = build(fi, entries, key, fonts, lo, cancel, entry);
    if (ok && entry->package.shownSlides().isEmpty()) {
        fail("no shown slide", source);
        ok = false;
    }
    if (ok) {
        entry->use = std::make_shared<ZoCacheUse>(entry->folder);
        t_lastReadStamp = stamp;
    }
    // A running program keeps the cache small too, after each entry it adds.
    if (built)
        ZoCacheTrim::trim(entries);
    return ok;
}

int hostRuns()
{
    return g_hostRuns.load();
}

QString lastReadStamp()
{
    return t_lastReadStamp;
}

} // namespace ZoRenderCache
