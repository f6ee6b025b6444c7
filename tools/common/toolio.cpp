/*
 * Writes byte strings to stdout or stderr straight through write(), looping until every byte is
 * out. warn() puts the application name in front and sends the line to the channel that
 * setWarningsToStdout last chose, stderr by default.
 */
#include "toolio.h"

#include <QCoreApplication>

#include <cerrno>
#include <unistd.h>

namespace {
bool g_warningsToStdout = false;
}

void ToolIo::writeAll(int fd, const QByteArray &text)
{
    const char *p = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            // A signal that breaks into write() only means the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return; // reader gone: nothing sensible left to do with the text
        }
        // A short write moves past the bytes that went out, and the loop sends the rest.
        p += n;
        left -= n;
    }
}

void ToolIo::writeOut(const QByteArray &text)
{
    writeAll(STDOUT_FILENO, text);
}

void ToolIo::writeErr(const QByteArray &text)
{
    writeAll(STDERR_FILENO, text);
}

QByteArray ToolIo::prefix()
{
    return QCoreApplication::applicationName().toUtf8() + ": ";
}

void ToolIo::warn(const QString &text)
{
    const QByteArray line = prefix() + text.toUtf8() + '\n';
    if (g_warningsToStdout)
        writeOut(line);
    else
        writeErr(line);
}

void ToolIo::setWarningsToStdout(bool toStdout)
{
    g_warningsToStdout = toStdout;
}
