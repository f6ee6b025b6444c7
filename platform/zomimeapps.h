#pragma once

#include <QString>

// Which program the desktop opens a file or folder with, by the shared MIME
// associations of freedesktop desktops: the mimeapps.list files and the
// desktop entries under the XDG data folders. The environment is read on
// every call.
namespace ZoMimeApps {

// The desktop file id of that program ("org.example.Player.desktop"); empty
// when the desktop has none for the path's type or its parents.
QString programFor(const QString &path);

} // namespace ZoMimeApps
