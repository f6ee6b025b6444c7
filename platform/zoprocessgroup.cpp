/*
 * Wraps Linux process-group signalling and reads /proc. After fork, a child calls setupChild and
 * becomes leader of its own group, so suspend, resume and kill reach the whole group through a
 * negative pid. The remaining functions scan /proc: findByName matches this user's processes by
 * executable name, findByNameSharingBlocks narrows those to processes with the same private folder
 * and test variable, and statFields parses the stat line that processState, startTime and
 * childrenOf read.
 */
#include "zoprocessgroup.h"

#include "zoprivatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZoProcessGroup {

void setupChild(pid_t parentPid)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal only covers the parent alive at the prctl call; a parent that died after
    // the fork has left the child reparented, so getppid differs and the child exits with 127.
    if (::getppid() != parentPid)
        ::_exit(127);
}

bool suspend(pid_t groupLeader)
{
    // A negative pid signals the whole group; a leader of 0 or less is refused because kill(0,
    // ...) would signal the caller's own group.
    return groupLeader > 0 && ::kill(-groupLeader, SIGSTOP) == 0;
}

bool resume(pid_t groupLeader)
{
    return groupLeader > 0 && ::kill(-groupLeader, SIGCONT) == 0;
}

bool kill(pid_t groupLeader)
{
    return groupLeader > 0 && ::kill(-groupLeader, SIGKILL) == 0;
}

namespace {

QList<pid_t> allPids()
{
    QList<pid_t> pids;
    // Entries that are not numbers, such as "self", fail toInt and are skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (ok)
            pids.append(pid);
    }
    return pids;
}

// The fields of /proc/<pid>/stat after "pid (comm) ", where comm may hold
// blanks and parentheses; empty when unreadable.
QByteArray statFields(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = f.readAll();
    // The last ')' is used because comm may itself hold one: "42 (a) b) S 1" gives "S 1", as close
    // + 2 skips ") ".
    const int close = line.lastIndexOf(')');
    return close < 0 ? QByteArray() : line.mid(close + 2);
}

} // namespace

QList<pid_t> findByName(const QString &exeName)
{
    QList<pid_t> found;
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    for (const pid_t pid : allPids()) {
        if (pid == self)
            continue;
        const QByteArray dir = "/proc/" + QByteArray::number(pid);
        struct stat st;
        // The owner of a process's /proc folder must be this user; processes that have ended in
        // the meantime fail stat and are skipped.
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != me)
            continue;
        const QString exe = QFile::symLinkTarget(QString::fromLatin1(dir + "/exe"));
        if (exe.isEmpty())
            continue;
        QString name = QFileInfo(exe).fileName();
        // A replaced executable reads "<path> (deleted)".
        if (name.endsWith(QLatin1String(" (deleted)")))
            name.chop(10);
        if (name == exeName)
            found.append(pid);
    }
    return found;
}

namespace {

QByteArray environmentValue(const QList<QByteArray> &environment, const QByteArray &name)
{
    // The '=' in the prefix keeps "TMPDIR" from matching "TMPDIRX=..."; a missing variable and an
    // empty one both give an empty value.
    const QByteArray prefix = name + '=';
    for (const QByteArray &entry : environment) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return {};
}

// The private folder of a process with this TMPDIR text, running in cwd: Qt
// takes the text as it is (none: /tmp), so "/tmp", "/tmp/" and none, or a
// link to the folder, all name one folder.
QString privateFolderOf(const QByteArray &tmpDir, const QString &cwd)
{
    const QString given = tmpDir.isEmpty() ? QStringLiteral("/tmp") : QFile::decodeName(tmpDir);
    // A relative TMPDIR is resolved against the process's cwd; canonicalFilePath resolves links
    // but is empty for a folder that does not exist, so the cleaned path is used then.
    const QString folder = QDir(cwd).absoluteFilePath(given);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return ZoPrivateFolder::pathIn(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical);
}

} // namespace

QList<pid_t> findByNameSharingBlocks(const QString &exeName)
{
    QList<pid_t> found;
    // This process is run through the same function, so both sides are normalised alike before
    // they are compared.
    const QString own = privateFolderOf(qgetenv("TMPDIR"), QDir::currentPath());
    for (const pid_t pid : findByName(exeName)) {
        QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // environ holds NUL-separated NAME=value entries; a process whose environ cannot be opened
        // is skipped.
        const QList<QByteArray> environment = file.readAll().split('\0');
        const QString cwd = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
        // An unset variable on both sides compares equal, since both values are empty.
        if (privateFolderOf(environmentValue(environment, "TMPDIR"), cwd) == own
            && environmentValue(environment, "VORPANE_TEST_RUN") == qgetenv("VORPANE_TEST_RUN"))
            found.append(pid);
    }
    return found;
}

char processState(pid_t pid)
{
    const QByteArray fields = statFields(pid);
    // The first field after the command name is the state letter.
    return fields.isEmpty() ? 0 : fields.at(0);
}

quint64 startTime(pid_t pid)
{
    // Field 22 of the stat line; the fields kept start with field 3.
    return statFields(pid).split(' ').value(22 - 3).toULongLong();
}

QList<pid_t> childrenOf(pid_t pid)
{
    QList<pid_t> result;
    for (const pid_t candidate : allPids()) {
        const QList<QByteArray> fields = statFields(candidate).split(' ');
        // Index 1 is field 4, the parent's pid; every process is read, so the cost grows with the
        // number of processes.
        if (fields.size() > 1 && fields.at(1).toInt() == pid)
            result.append(candidate);
    }
    return result;
}

} // namespace ZoProcessGroup
