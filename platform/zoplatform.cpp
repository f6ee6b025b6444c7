/*
 * Finds the running program's folder and the programs beside it, quotes paths for a command line,
 * asks the file system for free space and the longest file name, fingerprints a file's version,
 * and runs a child program to its end by polling. Both file-system queries resolve paths that may
 * not exist yet through nearestExisting. runCapture drives a ZoChildRun in a fixed cycle: start
 * it, then wait on the descriptors it adds and pump it until it reports the end, killing it when
 * the cancel flag or the time limit calls for it. The cancel and timeout flags are set on its
 * result afterwards.
 */
#include "zoplatform.h"
#include "zochildrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <climits>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace ZoPlatform {

QString appDir()
{
    // The environment variable wins even when an application object exists; with neither, the
    // /proc/self/exe link is followed.
    const QByteArray env = qgetenv("VORPANE_APP_DIR");
    QString dir;
    if (!env.isEmpty())
        dir = QFile::decodeName(env);
    else if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
    // Trailing slashes are stripped but a lone "/" is kept, so "/opt/app//" becomes "/opt/app"
    // while the root stays "/".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString programPath(const QString &name)
{
    return appDir() + QLatin1Char('/') + name;
}

QString quoted(const QString &path)
{
    QString inner = path;
    // Example: a"b becomes "a"""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

namespace {

// The path itself or its nearest existing ancestor; empty when none exists.
QString nearestExisting(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // A relative path is made absolute against the current folder and cleaned, so climbing with
    // path() ends at "/".
    QFileInfo probe(QDir::cleanPath(QDir(path).absolutePath()));
    while (!probe.exists()) {
        const QString parent = probe.path();
        // At the root path() returns the path itself, so a root that does not exist ends the climb
        // instead of looping forever.
        if (parent == probe.filePath())
            return QString();
        probe.setFile(parent);
    }
    return probe.absoluteFilePath();
}

} // namespace

qint64 bytesAvailable(const QString &path)
{
    const QString existing = nearestExisting(path);
    if (existing.isEmpty())
        return -1;
    QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

int fileNameMaxBytes(const QString &folder)
{
    const QString existing = nearestExisting(folder);
    const long limit =
        existing.isEmpty() ? -1 : ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
    // pathconf gives -1 on failure or when there is no limit; any non-positive answer falls back
    // to NAME_MAX, and a positive one is capped at 4096.
    return limit > 0 ? int(qMin(limit, 4096L)) : NAME_MAX;
}

QString fileStamp(const QString &path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    // Example: inode 12, size 300, modified at 5 s 7 ns and changed at 9 s 1 ns gives
    // "12|300|5.7|9.1".
    return QStringLiteral("%1|%2|%3.%4|%5.%6")
        .arg(st.st_ino).arg(st.st_size)
        .arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec).arg(st.st_ctim.tv_nsec);
}

CaptureResult runCapture(const QStringList &argv, int timeoutMs,
                         const std::function<void(const QByteArray &)> &onLine,
                         const std::atomic<bool> *cancel)
{
    ZoChildRun run(onLine);
    if (!run.start(argv))
        return run.result();
    QElapsedTimer clock;
    clock.start();
    bool cancelled = false, expired = false;
    for (;;) {
        // The list is rebuilt every round from what the run adds; with nothing to watch, a 20 ms
        // sleep keeps the loop ticking. A poll waits at most 100 ms, which bounds how late a
        // cancel is noticed.
        std::vector<pollfd> fds;
        run.addPollFds(&fds);
        if (!fds.empty())
            ::poll(fds.data(), nfds_t(fds.size()), 100);
        else
            ::usleep(20000);
        // A run that pump reports as finished leaves the loop before the cancel and time checks,
        // so it is never reported cancelled or timed out.
        if (run.pump())
            break;
        cancelled = cancel && cancel->load();
        // A negative timeoutMs means no limit.
        expired = timeoutMs >= 0 && clock.elapsed() > timeoutMs;
        if (cancelled || expired) {
            run.kill();
            break;
        }
    }
    CaptureResult result = run.result();
    result.cancelled = cancelled;
    // When both hold, the cancel is the cause reported and timedOut stays false.
    result.timedOut = !cancelled && expired;
    return result;
}

} // namespace ZoPlatform
