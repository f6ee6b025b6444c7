#pragma once

#include <QString>

// Small and read-only file systems for tests of full disks and unusable
// folders: tmpfs mounts in a mount namespace of the test process's own, so
// neither the machine nor other tests see them and they go with the process.
// Needs root (CAP_SYS_ADMIN); without it every call says why not.
namespace ZoTestMounts {

// Moves this process into a mount namespace of its own. Call it first thing
// in main(), while the process has one thread: threads started before keep
// the machine's mounts. False (with *why) when it cannot.
bool enterOwnNamespace(QString *why = nullptr);
// True once enterOwnNamespace() succeeded.
bool ownNamespace();
// Mounts a tmpfs of the size in mebibytes at folder (made when missing),
// read-only when asked. False, with *why, when it cannot.
bool mountTmpfs(const QString &folder, int mebibytes, bool readOnly, QString *why = nullptr);
// Unmounts what mountTmpfs mounted there.
void unmount(const QString &folder);
// A folder that cannot be written, as on an unplugged or read-only drive:
// for root a read-only tmpfs (root writes anywhere else), for anyone else a
// folder without write permission. *word is what the system says when a
// write there fails. False, with *why, when it cannot be made.
bool makeReadOnlyFolder(const QString &folder, QString *word, QString *why = nullptr);
// Undoes makeReadOnlyFolder, so the folder can be removed.
void releaseReadOnlyFolder(const QString &folder);
// Makes a small regular file at path; path, or empty when it cannot.
QString regularFile(const QString &path);
// Fills the file system of folder to its last byte with one file (made in
// folder); its path, or empty when nothing could be written.
QString fillUp(const QString &folder);

} // namespace ZoTestMounts
