#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace ZoPlatform {

// The folder of the running program, without a trailing separator;
// VORPANE_APP_DIR replaces it (tests).
QString appDir();
// Absolute path of one of our programs beside this one.
QString programPath(const QString &name);

// A path inside double quotes, an embedded quote written as three quotes,
// so QProcess::splitCommand gives the path back as one argument.
QString quoted(const QString &path);

// Bytes available to this user on the file system holding the path (or
// its nearest existing ancestor); -1 when the query fails.
qint64 bytesAvailable(const QString &path);

// The longest file name, in bytes, the file system holding the folder (or
// its nearest existing ancestor) takes; NAME_MAX when it cannot be asked.
int fileNameMaxBytes(const QString &folder);

// Tells one version of a file from another: "inode|size|modified|changed",
// both times to the nanosecond. A rewrite that keeps the size and puts the
// modification time back still moves the change time. Empty when the file
// cannot be looked at.
QString fileStamp(const QString &path);

struct CaptureResult
{
    bool started = false;       // the program could be executed
    bool timedOut = false;      // the time limit ended the run
    bool cancelled = false;     // the cancel flag ended the run
    int exitCode = -1;          // when it exited normally
    int signal = 0;             // when a signal ended it
    QByteArray standardOutput;  // only when no line callback was given
    QByteArray standardErrorTail; // the last 4 KiB of standard error
    bool succeeded() const { return started && !timedOut && !cancelled && signal == 0 && exitCode == 0; }
};

// Runs a program in its own process group (killed with its parent) and
// collects its output without an event loop. The group is killed when the
// time limit passes or the cancel flag is set (checked every 100 ms).
// onLine receives each complete standard-output line on the calling thread.
CaptureResult runCapture(const QStringList &argv, int timeoutMs,
                         const std::function<void(const QByteArray &)> &onLine = {},
                         const std::atomic<bool> *cancel = nullptr);

} // namespace ZoPlatform
