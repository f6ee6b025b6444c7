#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The X tools a test drives a display with from outside (wmctrl, xdotool,
// xprop, xwininfo), and the window manager it runs the program under.
namespace ZoDisplayTools {

// The tool's standard output; exitCode, when given, is its exit code or -1
// when it did not end normally within the tests' wait.
QString outputOf(const QString &tool, const QStringList &args, int *exitCode = nullptr);
bool succeeds(const QString &tool, const QStringList &args);

// Starts openbox on the test's display and waits until it manages windows;
// empty then, else what was waited for and what was seen.
QString startWindowManager(QProcess &windowManager);

} // namespace ZoDisplayTools
