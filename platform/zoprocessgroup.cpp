#include "zoprocessgroup.h"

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
    if (::getppid() != parentPid)
        ::_exit(127);
}

bool suspend(pid_t groupLeader)
{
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

QList<pid_t> findByName(const QString &exeName)
{
    QList<pid_t> found;
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok || pid == self)
            continue;
        const QByteArray dir = "/proc/" + entry.toLatin1();
        struct stat st;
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

static QByteArray statLine(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

char processState(pid_t pid)
{
    const QByteArray line = statLine(pid);
    // "pid (comm) S ..." where comm may hold blanks and parentheses.
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return 0;
    return line.at(close + 2);
}

QList<pid_t> childrenOf(pid_t pid)
{
    QList<pid_t> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t candidate = entry.toInt(&ok);
        if (!ok)
            continue;
        const QByteArray line = statLine(candidate);
        const int close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == pid)
            result.append(candidate);
    }
    return result;
}

} // namespace ZoProcessGroup
