#pragma once

#include <QString>
#include <QStringList>

// The embedded videos listed in "cmd.txt": "-ms", start, "-i", quoted path
// for every "-ifo" line.
QStringList ParseVideoCmdFile(const QString &path);
