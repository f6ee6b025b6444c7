/*
 * Creates tmpfs mounts for tests inside a mount namespace of the process's own, and folders where
 * writes fail. enterOwnNamespace sets a file-wide flag that mountTmpfs checks, so it has to
 * succeed before any mount is made. makeReadOnlyFolder picks a read-only tmpfs for root and a
 * permission change for anyone else, and releaseReadOnlyFolder undoes whichever one the same uid
 * test picks. fillUp writes zeros into one file until the file system takes no more.
 */
#include "zotestmounts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Set only by enterOwnNamespace. Without it, mountTmpfs refuses, so nothing can be mounted in the
// machine's namespace.
bool g_ownNamespace = false;

// Must be called right after the failing call, before anything else can change errno. Always
// returns false, so callers can return its result directly.
bool failWith(QString *why, const QString &what)
{
    if (why)
        *why = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

namespace ZoTestMounts {

bool enterOwnNamespace(QString *why)
{
    // A repeated call returns true without unsharing again.
    if (g_ownNamespace)
        return true;
    if (::unshare(CLONE_NEWNS) != 0)
        return failWith(why, QStringLiteral("no mount namespace of its own (root is needed)"));
    // Nothing mounted here reaches the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failWith(why, QStringLiteral("the mounts cannot be made private"));
    // Set only after both steps succeed. A failed remount leaves it false even though unshare has
    // already moved the process.
    g_ownNamespace = true;
    return true;
}

bool ownNamespace()
{
    return g_ownNamespace;
}

bool mountTmpfs(const QString &folder, int mebibytes, bool readOnly, QString *why)
{
    if (!g_ownNamespace) {
        if (why)
            *why = QStringLiteral("the test has no mount namespace of its own (root is needed)");
        return false;
    }
    // The result of mkpath is ignored; a folder that cannot be made shows up as a mount failure.
    QDir().mkpath(folder);
    // For example, mebibytes 2 gives "size=2m,mode=0755".
    const QByteArray options = QByteArray("size=") + QByteArray::number(mebibytes) + "m,mode=0755";
    unsigned long flags = MS_NOSUID | MS_NODEV;
    if (readOnly)
        flags |= MS_RDONLY;
    if (::mount("vorpane-test", QFile::encodeName(folder).constData(), "tmpfs", flags, options.constData()) != 0)
        return failWith(why, QStringLiteral("tmpfs cannot be mounted at ") + folder);
    return true;
}

void unmount(const QString &folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

bool makeReadOnlyFolder(const QString &folder, QString *word, QString *why)
{
    // word must not be null. Root passes permission checks, so only a read-only mount makes its
    // writes fail, with EROFS.
    if (::getuid() == 0) {
        *word = QString::fromLocal8Bit(std::strerror(EROFS));
        return mountTmpfs(folder, 1, true, why);
    }
    *word = QString::fromLocal8Bit(std::strerror(EACCES));
    // Owner read and execute only: the folder can be listed, but nothing can be created in it, so
    // writes fail with EACCES.
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner)) {
        if (why)
            *why = QStringLiteral("%1 cannot be made read-only").arg(folder);
        return false;
    }
    return true;
}

void releaseReadOnlyFolder(const QString &folder)
{
    // Decides by the same uid test as makeReadOnlyFolder, so it must run under the same uid.
    if (::getuid() == 0)
        unmount(folder);
    else
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString regularFile(const QString &path)
{
    QFile file(path);
    // Truncates an existing file. Returns path only when the open succeeds and exactly one byte is
    // written.
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 ? path : QString();
}

QString fillUp(const QString &folder)
{
    // The name is fixed, so a second call on the same folder truncates the earlier filler.
    const QString path = folder + QStringLiteral("/filler.bin");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return QString();
    qint64 written = 0;
    // Large pieces first, then ever smaller ones for the last bytes.
    for (int piece = 1 << 20; piece >= 1; piece /= 16) {
        const QByteArray zeros(piece, '\0');
        for (;;) {
            const ssize_t n = ::write(fd, zeros.constData(), size_t(piece));
            if (n <= 0)
                break;
            written += n;
        }
    }
    ::fsync(fd);
    ::close(fd);
    return written > 0 ? path : QString();
}

} // namespace ZoTestMounts
