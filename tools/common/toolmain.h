#pragma once

#include <QStringList>

#include <functional>

// The frame of every adapter's main: application object, signal handling,
// ToolError to exit code.
int runTool(int argc, char **argv, const char *name, const std::function<int(const QStringList &)> &body);
