#pragma once

#include <QList>
#include <QtGlobal>
#include <QString>

#include <sys/types.h>

// Every child program runs in a process group of its own, so pausing,
// resuming and killing reach its helpers (an encoder's ffmpeg) too.
namespace ZoProcessGroup {

// In the forked child before exec: own group, killed when the parent dies.
// parentPid is the parent's pid taken before the fork; when the parent is
// already gone the child ends at once.
void setupChild(pid_t parentPid);

bool suspend(pid_t groupLeader);   // SIGSTOP to the group
bool resume(pid_t groupLeader);    // SIGCONT to the group
bool kill(pid_t groupLeader);      // SIGKILL to the group

// Processes of this user whose executable's file name equals the name
// exactly (case-sensitive), this process left out.
QList<pid_t> findByName(const QString &exeName);
// Of those, the ones that reach the same shared blocks as this process: the
// same private folder after their TMPDIR, and the same VORPANE_TEST_RUN.
QList<pid_t> findByNameSharingBlocks(const QString &exeName);
// The single-letter state of a process ('R', 'S', 'T', 'Z'...), 0 when gone.
char processState(pid_t pid);
// When a process started, in clock ticks after boot; with its pid it names
// one process for good. 0 when gone or unreadable.
quint64 startTime(pid_t pid);
// Direct children of a process.
QList<pid_t> childrenOf(pid_t pid);

} // namespace ZoProcessGroup
