#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The X tools a test drives a display with from outside (wmctrl, xdotool,
// xprop, xwininfo), and the window manager it runs the program under.
namespace ZoDisplayTools {

// The tool's standard output; exitCode, when given, is its exit code or -1
// when it did not end normally within 20 s.
QString outputOf(const QString &tool, const QStringList &args, int *exitCode = nullptr);
bool succeeds(const QString &tool, const QStringList &args);

// Starts openbox on the test's display and waits until it manages windows;
// false when it cannot be started or does not answer within 20 s.
bool startWindowManager(QProcess &windowManager);

} // namespace ZoDisplayTools
