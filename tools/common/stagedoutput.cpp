#include "stagedoutput.h"

#include "toolerror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A link at the output's name is written through, as ffmpeg did.
QString resolved(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isSymLink() ? fi.symLinkTarget() : path;
}

// A short hash of the machine's id (of its host name where it has none).
QString machineTag()
{
    QFile id(QStringLiteral("/etc/machine-id"));
    QByteArray seed = id.open(QIODevice::ReadOnly) ? id.readAll().trimmed() : QByteArray();
    if (seed.isEmpty())
        seed = QSysInfo::machineHostName().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(8));
}

// Field 22 of /proc/self/stat, counted after the command's closing bracket.
QByteArray ownStartTime()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("0");
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(22 - 3, QByteArrayLiteral("0"));
}

} // namespace

// The work's name has the form of the converter's own hidden videos
// (".<name>.part-<machine>-<pid>-<start>-<n>.<ext>"), so the converter's
// sweep of its output folder removes what a killed tool left there. It is
// short and holds no part of the output's name, which may be near the limit.
StagedOutput::StagedOutput(const QString &path) : m_path(resolved(path))
{
    const QFileInfo fi(m_path);
    QString name = QStringLiteral(".%1.part-%2-%3-%4-0")
                       .arg(QCoreApplication::applicationName(), machineTag())
                       .arg(QCoreApplication::applicationPid())
                       .arg(QString::fromLatin1(ownStartTime()));
    if (!fi.suffix().isEmpty())
        name += QLatin1Char('.') + fi.suffix();
    m_work = fi.path() + QLatin1Char('/') + name;
}

StagedOutput::~StagedOutput()
{
    if (!m_committed)
        QFile::remove(m_work);
}

qint64 StagedOutput::workSize() const
{
    return QFileInfo(m_work).size();
}

void StagedOutput::commit()
{
    if (std::rename(QFile::encodeName(m_work).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw ToolError(ToolExit::NoOutput, QStringLiteral("cannot write %1: %2").arg(m_path, reason));
    }
    m_committed = true;
}
