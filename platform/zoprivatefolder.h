#pragma once

#include <QString>

// The user's own folder below the temporary folder ($TMPDIR, else /tmp):
// default work folder, logs, key files of the shared blocks and, without a
// runtime folder, the single-instance lock. /tmp is writable by every user,
// so the folder is used only while it is ours and closed to everyone else.
class ZoPrivateFolder
{
public:
    // Where the folder lives, whether or not it exists or is usable.
    static QString path();
    // Where it lives for a process whose temporary folder is tempFolder.
    static QString pathIn(const QString &tempFolder);
    // Makes the folder (0700) when it is missing. Its path when it is usable,
    // else empty with the reason, naming the folder, in *why.
    static QString ensure(QString *why = nullptr);
    // $XDG_RUNTIME_DIR when it is ours and nobody else may write in it, else
    // ensure().
    static QString runtimeFolder(QString *why = nullptr);
};
