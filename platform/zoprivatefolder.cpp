/*
 * Names a per-user folder under the temporary folder, creates it with mode 0700 and accepts it
 * only after lstat shows a real folder owned by this user with no group or other permission bits.
 * runtimeFolder applies a looser test to XDG_RUNTIME_DIR and falls back to ensure() when that test
 * fails.
 */
#include "zoprivatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat: a link planted by someone else is not followed.
QString unsafeReason(const QString &folder)
{
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return QCoreApplication::translate("ZoPrivateFolder", "it is not a folder");
    if (info.st_uid != ::getuid())
        return QCoreApplication::translate("ZoPrivateFolder", "it belongs to another user");
    // Any group or other bit refuses the folder, whether read, write or execute: 0700 passes, 0750
    // does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QCoreApplication::translate("ZoPrivateFolder", "it is open to other users");
    return {};
}

} // namespace

QString ZoPrivateFolder::path()
{
    return pathIn(QDir::tempPath());
}

QString ZoPrivateFolder::pathIn(const QString &tempFolder)
{
    // Example: uid 1000 in "/tmp" gives "/tmp/vorpane-1000"; the text is not cleaned, so "/tmp/"
    // gives "/tmp//vorpane-1000".
    return tempFolder + QStringLiteral("/vorpane-") + QString::number(::getuid());
}

QString ZoPrivateFolder::ensure(QString *why)
{
    const QString folder = path();
    // EEXIST is not an error: whatever already stands there goes on to the checks below. The mode
    // given to mkdir is still narrowed by the umask.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        if (why)
            *why = QCoreApplication::translate("ZoPrivateFolder", "The folder %1 cannot be made: %2")
                       .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    const QString reason = unsafeReason(folder);
    if (reason.isEmpty())
        return folder;
    if (why)
        *why = QCoreApplication::translate("ZoPrivateFolder", "The folder %1 is not used: %2.").arg(folder, reason);
    return {};
}

QString ZoPrivateFolder::runtimeFolder(QString *why)
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info;
    // stat follows links here and only group or other write bits refuse, so a folder of the user
    // with mode 0755 passes here though ensure() would refuse it; an unset variable or any failed
    // check falls back to ensure().
    if (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return folder;
    return ensure(why);
}
