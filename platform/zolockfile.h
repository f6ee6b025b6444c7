#pragma once

#include <QString>
#include <QtGlobal>

class QLockFile;

// Lock files whose owner is gone. QLockFile with a stale time of 0 (only a
// dead owner, never age, makes a lock stale) takes over a lock whose owner
// it can read, but never a file whose owner cannot be read: what a power
// loss or a full disk leaves between making the file and writing its owner
// into it. Such a file would block every later start for good.
//
// Here a lock file is taken over when its owner is a process of this
// computer that is no longer running (or ran before the computer was last
// started, or whose number now belongs to another program), and when its
// owner cannot be read, the file is older than a grace time and no process
// holds it (a living QLockFile keeps a lock on its file from the moment it
// made it). A lock of a living process, of another computer, or one that
// cannot be read at all is never taken. Removals go through the same
// "<file>.rmlock" as QLockFile's own, so two processes never remove each
// other's new lock.
//
// Depends on QtCore only: marionelhost builds this file too.
namespace ZoLockFile {

// A starting holder writes its owner right after it made the file.
constexpr int GraceMs = 5000;

// Tries to take the lock, made on path, until timeoutMs have passed (0: one
// try), taking over a stale lock file on the way; sets the lock's stale time
// to 0.
// When the lock was got by taking one over, takenOver (when given) says
// which and why, for the log; it is left alone otherwise. On false, the
// lock's error() tells why.
bool tryLock(QLockFile *lock, const QString &path, int timeoutMs, QString *takenOver = nullptr,
             int graceMs = GraceMs);

// Why the lock file at path would be taken over; empty when it is held,
// missing, or cannot be judged.
QString staleReason(const QString &path, int graceMs = GraceMs);

// How long the lock file at path, while its owner cannot be read, stays in
// its grace time: a holder may still be writing its owner; 0 when it has an
// owner, is past its grace time or is missing.
qint64 graceLeftMs(const QString &path, int graceMs = GraceMs);

} // namespace ZoLockFile
