/*
 * Finds soffice (VORPANE_SOFFICE first, else PATH) and decides whether it is usable by running it
 * with --version and requiring LibreOffice major version 6 or later. A usable answer is kept in
 * two places: a process-wide hash keyed by an installation stamp, and soffice-version.txt in the
 * render cache, so later starts skip the run while the installation's files keep their stamps.
 * Failed answers are never kept.
 */
#include "zolibreoffice.h"

#include "zolog.h"
#include "zoplatform.h"
#include "zorendercache.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace ZoLibreOffice {

namespace {
// Limit, in milliseconds, for the --version run.
constexpr int ProbeTimeoutMs = 20000;

// Starting soffice only to read its version costs a fifth of a second at every program start.
// The answer is kept beside the render cache, for exactly these files of the installation:
// an update of LibreOffice changes them and asks again.
QString installationStamp(const QString &soffice)
{
    // The canonical path resolves links, so the stamp names the real script and its folder is
    // where soffice.bin is looked for.
    const QFileInfo script(QFileInfo(soffice).canonicalFilePath());
    QString stamp = script.filePath();
    for (const QString &file : {script.filePath(), script.dir().filePath(QStringLiteral("soffice.bin"))}) {
        const QString version = ZoPlatform::fileStamp(file);
        // A file without a stamp adds nothing; with neither stamped the stamp is just the path.
        if (!version.isEmpty())
            stamp += QLatin1Char('|') + version;
    }
    return stamp;
}

QString storedAnswerPath()
{
    return ZoRenderCache::cacheDir() + QStringLiteral("/soffice-version.txt");
}

QString storedVersion(const QString &stamp)
{
    QFile f(storedAnswerPath());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Line one holds the stamp, line two the version; any other stamp yields empty, which makes
    // probe run soffice again.
    return lines.value(0) == stamp ? lines.value(1) : QString();
}

void storeVersion(const QString &stamp, const QString &version)
{
    QDir().mkpath(ZoRenderCache::cacheDir());
    // QSaveFile replaces the file only on commit, so a reader never sees half an answer; if
    // opening fails nothing is stored.
    QSaveFile f(storedAnswerPath());
    if (f.open(QIODevice::WriteOnly)) {
        f.write((stamp + QLatin1Char('\n') + version + QLatin1Char('\n')).toUtf8());
        f.commit();
    }
}

} // namespace

QString sofficePath()
{
    const QByteArray env = qgetenv("VORPANE_SOFFICE");
    // The variable wins even when it names no executable; probe then reports soffice as not found.
    if (!env.isEmpty())
        return QFile::decodeName(env);
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

Probe probe()
{
    static QMutex mutex;
    static QHash<QString, Probe> answers;

    const QString soffice = sofficePath();
    // An empty path gives an empty stamp, which can never hold a usable answer because a missing
    // soffice is never usable.
    const QString stamp = soffice.isEmpty() ? QString() : installationStamp(soffice);
    // The lock also covers the soffice run, so concurrent callers wait for one run instead of
    // starting several.
    QMutexLocker lock(&mutex);
    if (answers.contains(stamp))
        return answers.value(stamp);

    Probe p;
    const QString known = stamp.isEmpty() ? QString() : storedVersion(stamp);
    // A stored version counts only while soffice is still executable; otherwise the next branch
    // fails the same check and logs not found.
    if (!known.isEmpty() && QFileInfo(soffice).isExecutable()) {
        p.usable = true;
        p.version = known;
        p.programFolder = QFileInfo(QFileInfo(soffice).canonicalFilePath()).absolutePath();
    } else if (!soffice.isEmpty() && QFileInfo(soffice).isExecutable()) {
        const ZoPlatform::CaptureResult r =
            ZoPlatform::runCapture({soffice, QStringLiteral("--version")}, ProbeTimeoutMs);
        static const QRegularExpression re(QStringLiteral("LibreOffice\\s+((\\d+)\\.\\d+\\S*)"));
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(r.standardOutput));
        if (r.succeeded() && m.hasMatch() && m.captured(2).toInt() >= 6) {
            p.usable = true;
            p.version = m.captured(1);
            p.programFolder = QFileInfo(QFileInfo(soffice).canonicalFilePath()).absolutePath();
            storeVersion(stamp, p.version);
        } else {
            ZO_LOG_POS("ZoLibreOffice::probe");
            writeLog("soffice not usable: %s", ZoPlatform::quoted(soffice).toUtf8().constData());
        }
    } else {
        ZO_LOG_POS("ZoLibreOffice::probe");
        writeLog("soffice not found");
    }
    // A failed answer is asked again next time: soffice may work by then.
    if (p.usable)
        answers.insert(stamp, p);
    return p;
}

} // namespace ZoLibreOffice
