#include "zolockfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 100;
constexpr qint64 kMaxOwnerBytes = 4096;

// The program a process runs, as QLockFile writes it; empty when unknown.
QString programOf(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(target).fileName();
}

QString ageText(qint64 ms)
{
    if (ms >= 3600 * 1000LL)
        return QStringLiteral("%1 h").arg(ms / (3600 * 1000LL));
    if (ms >= 60 * 1000LL)
        return QStringLiteral("%1 min").arg(ms / (60 * 1000LL));
    return QStringLiteral("%1 s").arg(ms / 1000);
}

// The start of the open lock file, where QLockFile writes its owner; false
// when it cannot be read.
bool readOwner(int fd, QByteArray *content)
{
    content->resize(int(kMaxOwnerBytes));
    qint64 got = 0;
    while (got < kMaxOwnerBytes) {
        const ssize_t n = ::pread(fd, content->data() + got, size_t(kMaxOwnerBytes - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    content->truncate(int(got));
    return true;
}

// The owner's process number; 0 when the lines name none.
qint64 ownerPid(const QList<QByteArray> &lines)
{
    bool ok = false;
    const qint64 pid = lines.size() > 1 ? lines.at(0).toLongLong(&ok) : 0;
    return ok && pid > 0 ? pid : 0;
}

// Since the file was last written; negative for a time in the future.
qint64 ageMs(const struct stat &info)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) - qint64(info.st_mtim.tv_sec)) * 1000
        + (qint64(now.tv_nsec) - qint64(info.st_mtim.tv_nsec)) / 1000000;
}

// Judges the open lock file. A file without a readable owner is judged
// stale only under a lock taken here, kept until fd is closed, so that
// nobody can hold it meanwhile; a young one is not even locked, so that a
// holder that is making it right now always gets its own lock.
QString judge(int fd, const struct stat &info, int graceMs)
{
    QByteArray content;
    if (!readOwner(fd, &content))
        return {};

    // "pid\nprogram\nhost name\nhost id\nboot id\n", the later lines
    // possibly missing (older Qt) or cut off.
    const QList<QByteArray> lines = content.split('\n');
    const qint64 pid = ownerPid(lines);
    if (pid > 0) {
        const QString program = QString::fromUtf8(lines.value(1));
        const QString host = QString::fromUtf8(lines.value(2));
        const QByteArray hostId = lines.size() > 4 ? lines.at(3) : QByteArray();
        const QByteArray bootId = lines.size() > 5 ? lines.at(4) : QByteArray();
        const bool sameHost = !hostId.isEmpty() ? hostId == QSysInfo::machineUniqueId()
                                                : host.isEmpty() || host == QSysInfo::machineHostName();
        if (!sameHost)
            return {};
        const QString owner = QStringLiteral("process %1 (%2)").arg(pid).arg(program);
        if (!bootId.isEmpty() && bootId != QSysInfo::bootUniqueId())
            return QStringLiteral("its owner, %1, ran before the computer was last started").arg(owner);
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return QStringLiteral("its owner, %1, is no longer running").arg(owner);
        const QString now = programOf(pid);
        if (lines.size() > 2 && !now.isEmpty() && !program.isEmpty() && now != QFileInfo(program).fileName())
            return QStringLiteral("its owner, %1, is no longer running (the number is now %2's)").arg(owner, now);
        return {};
    }

    // No owner to be read: made by a holder that never wrote it.
    const qint64 age = ageMs(info);
    if (qAbs(age) <= graceMs)
        return {};
    // A living QLockFile keeps this lock from the moment it made the file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return {};
    return QStringLiteral("its owner cannot be read (%1 bytes), nobody holds it and it is %2 %3")
        .arg(content.size())
        .arg(ageText(qAbs(age)))
        .arg(age < 0 ? QStringLiteral("in the future") : QStringLiteral("old"));
}

// What look gives for the regular file at path, opened for reading without
// following a link; none when there is no such file.
template<typename Result, typename Look>
Result onLockFile(const QString &path, Result none, Look look)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return none;
    struct stat info;
    const Result result = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? look(fd, info) : none;
    ::close(fd);
    return result;
}

// Removes the lock file at path when it is stale; the reason, or empty.
QString removeIfStale(const QString &path, int graceMs)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before;
    if (::lstat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode)
        || ZoLockFile::staleReason(path, graceMs).isEmpty())
        return {};
    // QLockFile's own take-over goes through the same lock: one remover at a time.
    QLockFile remover(path + QStringLiteral(".rmlock"));
    if (!remover.tryLock(0))
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info;
    QString why;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        why = judge(fd, info, graceMs);
    // Still the file that was judged, which only a remover could change.
    struct stat current;
    if (!why.isEmpty()
        && (::lstat(name.constData(), &current) != 0 || current.st_dev != info.st_dev
            || current.st_ino != info.st_ino || ::unlink(name.constData()) != 0))
        why.clear();
    ::close(fd);
    return why;
}

} // namespace

namespace ZoLockFile {

bool tryLock(QLockFile *lock, const QString &path, int timeoutMs, QString *takenOver, int graceMs)
{
    lock->setStaleLockTime(0);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QString why = removeIfStale(path, graceMs);
        if (lock->tryLock(0)) {
            if (!why.isEmpty() && takenOver)
                *takenOver = QStringLiteral("took over the lock file %1: %2").arg(path, why);
            return true;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return false;
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        QThread::msleep(ulong(qMin<qint64>(kRetryMs, left)));
    }
}

QString staleReason(const QString &path, int graceMs)
{
    return onLockFile(path, QString(), [graceMs](int fd, const struct stat &info) { return judge(fd, info, graceMs); });
}

qint64 graceLeftMs(const QString &path, int graceMs)
{
    return onLockFile(path, qint64(0), [graceMs](int fd, const struct stat &info) {
        QByteArray content;
        if (!readOwner(fd, &content) || ownerPid(content.split('\n')) > 0)
            return qint64(0);
        const qint64 age = ageMs(info);
        return qAbs(age) <= graceMs ? graceMs - age + 1 : qint64(0);
    });
}

} // namespace ZoLockFile
