#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Which program the desktop opens a file, folder or link with, by the shared
// MIME associations of freedesktop desktops: the mimeapps.list files and the
// desktop entries under the XDG data folders. The environment is read on
// every call.
//
// The program found is the program started: open() runs the Exec line of
// that very desktop entry, so whether something opens never depends on a
// helper (xdg-open, a desktop's own opener) that may choose otherwise or be
// missing.
namespace ZoMimeApps {

// The desktop file id of that program ("org.example.Player.desktop"); empty
// when the desktop has none. A file counts by its type, the type's aliases
// and its parent types, but not by text/plain or application/octet-stream:
// a text editor reads a web page without showing it, and every file is a
// stream of bytes. A link of another scheme than file counts by its
// x-scheme-handler type.
QString programFor(const QString &path);

// The command line that program's desktop entry gives for the file or link,
// its field codes filled in; empty when there is no program.
QStringList commandFor(const QUrl &url);

// Starts that program detached with the file or link. False when there is
// no program for it or the program could not be started.
bool open(const QUrl &url);

} // namespace ZoMimeApps
