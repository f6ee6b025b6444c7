#pragma once

#include <QUrl>

#include <functional>

// Opens folders, files and web pages with the desktop's programs, as the
// shared MIME associations name them (ZoMimeApps): the program that was
// looked up is the program started, so "nothing opens it" is said exactly
// when nothing opens.
namespace ZoDesktop {

// False when the desktop has no program for the link or file, or it could
// not be started.
bool openUrl(const QUrl &url);
// Opens a local file or folder with the desktop's program for its type;
// false when the desktop has none or it could not be started. A handler set
// with setOpener stands for the desktop's programs.
bool openPath(const QString &path);

// Replaces the desktop's handler (tests record what would open); an empty
// function restores it.
using Opener = std::function<bool(const QUrl &url)>;
void setOpener(Opener opener);

} // namespace ZoDesktop
