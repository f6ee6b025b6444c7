#include "zoplatform.h"
#include "zoprocessgroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace ZoPlatform {

QString appDir()
{
    const QByteArray env = qgetenv("VORPANE_APP_DIR");
    QString dir;
    if (!env.isEmpty())
        dir = QFile::decodeName(env);
    else if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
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
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

namespace {

// The path itself or its nearest existing ancestor; empty when none exists.
QString nearestExisting(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QFileInfo probe(QDir::cleanPath(QDir(path).absolutePath()));
    while (!probe.exists()) {
        const QString parent = probe.path();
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
    return limit > 0 ? int(qMin(limit, 4096L)) : NAME_MAX;
}

QString fileStamp(const QString &path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1|%2|%3.%4|%5.%6")
        .arg(st.st_ino).arg(st.st_size)
        .arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec).arg(st.st_ctim.tv_nsec);
}

namespace {

constexpr int kStderrTail = 4096;

void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Reads what is there; false at end of file or on error.
bool drain(int fd, QByteArray &into)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, int(n));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

} // namespace

CaptureResult runCapture(const QStringList &argv, int timeoutMs,
                         const std::function<void(const QByteArray &)> &onLine,
                         const std::atomic<bool> *cancel)
{
    CaptureResult result;
    if (argv.isEmpty())
        return result;

    std::vector<QByteArray> args;
    for (const QString &a : argv)
        args.push_back(QFile::encodeName(a));
    std::vector<char *> cargs;
    for (QByteArray &a : args)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    const bool searchPath = !argv.first().contains(QLatin1Char('/'));

    int outPipe[2], errPipe[2], execPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        return result;
    }

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ZoProcessGroup::setupChild(parent);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            ::dup2(devNull, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        if (searchPath)
            ::execvp(cargs[0], cargs.data());
        else
            ::execv(cargs[0], cargs.data());
        const int err = errno;
        (void)!::write(execPipe[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(execPipe[1]);
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(execPipe[0]);
        return result;
    }
    // Both ends know the group before anybody signals it.
    ::setpgid(pid, pid);

    int execErr = 0;
    const bool execFailed = ::read(execPipe[0], &execErr, sizeof execErr) == ssize_t(sizeof execErr);
    ::close(execPipe[0]);
    result.started = !execFailed;

    int outFd = outPipe[0], errFd = errPipe[0];
    ::fcntl(outFd, F_SETFL, O_NONBLOCK);
    ::fcntl(errFd, F_SETFL, O_NONBLOCK);

    QElapsedTimer clock;
    clock.start();
    QByteArray outBuffer, errBuffer;
    int status = 0;
    bool reaped = false;

    auto deliverLines = [&](bool flushAll) {
        if (!onLine)
            return;
        int start = 0;
        for (;;) {
            const int nl = outBuffer.indexOf('\n', start);
            if (nl < 0)
                break;
            QByteArray line = outBuffer.mid(start, nl - start);
            if (line.endsWith('\r'))
                line.chop(1);
            onLine(line);
            start = nl + 1;
        }
        outBuffer.remove(0, start);
        if (flushAll && !outBuffer.isEmpty()) {
            onLine(outBuffer);
            outBuffer.clear();
        }
    };

    while (!reaped) {
        pollfd fds[2];
        int n = 0;
        if (outFd >= 0)
            fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0)
            fds[n++] = {errFd, POLLIN, 0};
        if (n > 0)
            ::poll(fds, nfds_t(n), 100);
        else
            ::usleep(20000);

        if (outFd >= 0 && !drain(outFd, outBuffer))
            closeFd(outFd);
        if (errFd >= 0 && !drain(errFd, errBuffer))
            closeFd(errFd);
        if (errBuffer.size() > kStderrTail)
            errBuffer.remove(0, errBuffer.size() - kStderrTail);
        deliverLines(false);

        if (::waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
            break;
        }
        const bool cancelled = cancel && cancel->load();
        const bool expired = timeoutMs >= 0 && clock.elapsed() > timeoutMs;
        if (cancelled || expired) {
            result.cancelled = cancelled;
            result.timedOut = !cancelled && expired;
            ZoProcessGroup::kill(pid);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
        }
    }
    // What the program wrote just before it ended.
    if (outFd >= 0)
        drain(outFd, outBuffer);
    if (errFd >= 0)
        drain(errFd, errBuffer);
    closeFd(outFd);
    closeFd(errFd);
    deliverLines(true);
    // Helpers the program left behind go with it.
    ::kill(-pid, SIGKILL);

    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    if (!onLine)
        result.standardOutput = outBuffer;
    result.standardErrorTail = errBuffer.right(kStderrTail);
    return result;
}

} // namespace ZoPlatform
