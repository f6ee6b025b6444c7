#pragma once

#include <QIODevice>
#include <cerrno>
#include <QString>

// Appends one entry (printf-style, at most 1023 bytes) to the program's log
// file in the temporary folder, "<program>.1.log", which is rotated to
// "<program>.2.log" once it reaches 8192 bytes. Always returns true.
bool writeLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
void writeLogText(QIODevice *device, const QString &text);
void getModuleFileName(QString &path);

// vorpane ends entries with "\r\n" (the default), zomrecord with "\n".
void setLogLineEnding(const char *ending);

// The current local time as the position line shows it.
QByteArray logTimeText();

namespace ZoLogDetail {
constexpr const char *baseName(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/')
            name = p + 1;
    return name;
}
} // namespace ZoLogDetail

// The position line of a failure: source file, line, the function's name as
// written by hand, the local time and errno (read before the time).
#define ZO_LOG_POS(function)                                                          \
    do {                                                                              \
        const unsigned zoLogErr = unsigned(errno);                                    \
        writeLog("./%s(%d): in %s : %s %08x", ZoLogDetail::baseName(__FILE__), __LINE__, \
                 function, logTimeText().constData(), zoLogErr);                      \
    } while (0)
