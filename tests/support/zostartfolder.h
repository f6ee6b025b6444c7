#pragma once

#include <QString>
#include <QStringList>

// The cases of a file chooser's start folder, shared by the choosers that
// have a folder of their own kind (pictures, music): a remembered folder
// while it exists, else the kind's XDG folder while it exists, else home.
namespace ZoStartFolder {

// Columns "remembered" ("" none, "gone" removed since, "kept" still there),
// "own" ("none", "standard" the usual name, "xdg" another name that
// user-dirs.dirs gives, "xdg gone" that name without its folder), "start"
// ("home", "own" or "kept") and "realDialog", with their rows.
void addRows();

struct Case
{
    QString remembered;   // the folder to store as remembered; empty: none
    QString expected;     // where the chooser must open
};

// Makes the home folder and user-dirs.dirs as the running row says: kind
// is the XDG name ("PICTURES"), standardName the usual folder ("Pictures");
// scratch holds the remembered folders.
Case prepare(const QString &kind, const QString &standardName, const QString &scratch);

// The folders in home, to show that opening a chooser made none.
QStringList homeFolders();

} // namespace ZoStartFolder
