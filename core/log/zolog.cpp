/*
 * Appends formatted entries to a per-program log file in the private folder. The folder lookup,
 * the append and the rotation run under one process-wide mutex that also guards the line ending.
 * Each writeLog formats into a fixed buffer and takes the file name from the executable's path. It
 * appends one UTF-8 line and, once the file has reached kRotateSize, moves it to the .2.log name
 * so the next entry starts a fresh .1.log.
 */
#include "zolog.h"
#include "zoprivatefolder.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QTextStream>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

// Function-local, so the mutex is constructed on first use even by callers that log during static
// initialisation.
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

const char *g_lineEnding = "\r\n";

constexpr int kEntryBuffer = 1024;
constexpr qint64 kRotateSize = 8192;

} // namespace

void setLogLineEnding(const char *ending)
{
    QMutexLocker lock(&logMutex());
    g_lineEnding = ending;
}

QByteArray logTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).toUtf8();
}

void getModuleFileName(QString &path)
{
    path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

void writeLogText(QIODevice *device, const QString &text)
{
    QTextStream stream(device);
    stream.setCodec("UTF-8");
    stream << text;
    stream.flush();
}

bool writeLog(const char *format, ...)
{
    char buffer[kEntryBuffer] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    QString module;
    getModuleFileName(module);
    const int slash = module.lastIndexOf(QLatin1Char('/'));
    // Without an executable path there is no file name, so the entry is dropped and true is still
    // returned.
    if (slash <= 0)
        return true;

    QMutexLocker lock(&logMutex());
    // A refused private folder leaves nothing written, as a file that cannot be opened does.
    const QString folder = ZoPrivateFolder::ensure();
    if (folder.isEmpty())
        return true;
    const QString path = folder + module.mid(slash) + QStringLiteral(".1.log");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    writeLogText(&file, QString::fromUtf8(buffer) + QLatin1String(g_lineEnding));
    const qint64 size = file.size();
    file.close();

    if (size >= kRotateSize) {
        QString previous = path;
        // The last '1' in the path is the one in ".1.log", so /x/vorpane.1.log becomes
        // /x/vorpane.2.log. The older .2.log is removed first because QFile::copy does not
        // overwrite.
        previous.replace(previous.lastIndexOf(QLatin1Char('1')), 1, QLatin1Char('2'));
        QFile::remove(previous);
        QFile::copy(path, previous);
        QFile::remove(path);
    }
    return true;
}
