#include "pendingoutput.h"

#include "vorpaneunits.h"
#include "zoprocessgroup.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum class Move { Done, Taken, Failed };

bool writerAlive(qint64 pid, quint64 startTime)
{
    if (pid <= 0 || pid != pid_t(pid))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // Killed and not yet reaped: it writes nothing any more.
    if (ZoProcessGroup::processState(pid_t(pid)) == 'Z')
        return false;
    const quint64 now = ZoProcessGroup::startTime(pid_t(pid));
    // Unreadable: it may be ours, so it stays.
    return now == 0 || now == startTime;
}

// ".<name>.part-<machine>-<pid>-<start>-<n>[.<ext>]"; names written before
// the machine was named lack "<machine>-" and are this machine's.
const QRegularExpression &leftoverName()
{
    static const QRegularExpression name(
        QStringLiteral("^\\..*\\.part-(?:([0-9a-f]{8})-)?(\\d+)-(\\d+)-\\d+(\\.[^.]*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    return name;
}

// A short hash of the machine's id (of its host name where it has none): a
// process id says something only on the machine that wrote it.
QString machineTag()
{
    static const QString tag = [] {
        QFile id(QStringLiteral("/etc/machine-id"));
        QByteArray seed = id.open(QIODevice::ReadOnly) ? id.readAll().trimmed() : QByteArray();
        if (seed.isEmpty())
            seed = QSysInfo::machineHostName().toUtf8();
        return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(8));
    }();
    return tag;
}

QString ownTag()
{
    static std::atomic<int> count{0};
    static const qint64 pid = ::getpid();
    static const quint64 started = ZoProcessGroup::startTime(pid_t(pid));
    return QStringLiteral(".part-%1-%2-%3-%4").arg(machineTag()).arg(pid).arg(started).arg(count++);
}

// Another machine's writer cannot be asked; a day without a change is
// longer than any conversion writes without one.
bool leftBehind(const QString &path)
{
    const QDateTime changed = QFileInfo(path).lastModified();
    return changed.isValid() && changed.secsTo(QDateTime::currentDateTime()) > 24 * 3600;
}

int nameLimit(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? int(qMin(limit, 4096L)) : 255;
}

// base shortened, by whole characters, until "." + base + rest fits.
QString fitted(QString base, const QString &rest, int limit)
{
    const int fixed = 1 + rest.toUtf8().size();
    while (!base.isEmpty() && fixed + base.toUtf8().size() > limit) {
        base.chop(1);
        if (!base.isEmpty() && QChar(base.back()).isHighSurrogate())
            base.chop(1);
    }
    return QLatin1Char('.') + base + rest;
}

// A rename that never replaces a file, whatever the file system offers.
Move moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Move::Done;
    if (errno == EEXIST)
        return Move::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Move::Failed;
    // Without the no-replace rename: a hard link cannot replace a file either.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Move::Done;
    }
    if (errno == EEXIST)
        return Move::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return Move::Failed;
    // Without links either (a shared network folder): the name is first made
    // ours by an empty file, which the plain rename then replaces.
    const int claim = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (claim < 0)
        return errno == EEXIST ? Move::Taken : Move::Failed;
    ::close(claim);
    if (::rename(source.constData(), target.constData()) == 0)
        return Move::Done;
    const int error = errno;
    ::unlink(target.constData());
    errno = error;
    return Move::Failed;
}

} // namespace

QString PendingOutput::begin(const QString &finalPath)
{
    discard();
    m_final = QDir::fromNativeSeparators(finalPath);
    const QFileInfo target(m_final);
    const QString folder = target.absolutePath();
    removeLeftovers(folder);
    const QString suffix = target.suffix();
    QString rest = ownTag();
    if (!suffix.isEmpty())
        rest += QLatin1Char('.') + suffix;
    m_partial = QDir(folder).filePath(fitted(target.completeBaseName(), rest, nameLimit(folder)));
    return QDir::toNativeSeparators(m_partial);
}

QString PendingOutput::commit()
{
    m_error.clear();
    if (m_partial.isEmpty())
        return QString();
    // A name found taken at the move is never tried again, even where the
    // look said it was free (a network folder's stale view).
    for (qint64 number = -1;; ++number) {
        const QString target = Vorpaneunits::MakeUniqueFileName(m_final, number);
        switch (moveWithoutReplacing(m_partial, target)) {
        case Move::Done:
            m_partial.clear();
            return QDir::toNativeSeparators(target);
        case Move::Taken:
            continue;
        case Move::Failed:
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            discard();
            return QString();
        }
    }
}

void PendingOutput::discard()
{
    if (m_partial.isEmpty())
        return;
    QFile::remove(m_partial);
    // A tool killed while it wrote leaves its own hidden file beside ours.
    removeLeftovers(QFileInfo(m_partial).absolutePath());
    m_partial.clear();
}

void PendingOutput::removeLeftovers(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = leftoverName().match(name);
        if (!match.hasMatch())
            continue;
        const QString machine = match.captured(1);
        const bool ours = machine.isEmpty() || machine == machineTag();
        if (ours ? !writerAlive(match.captured(2).toLongLong(), match.captured(3).toULongLong())
                 : leftBehind(dir.filePath(name)))
            dir.remove(name);
    }
}
