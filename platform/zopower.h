#pragma once

#include <QStringList>

#include <functional>

class QObject;

// After-done power actions. Code 0 ends the program, the others hand the
// machine to systemd once the user has confirmed the countdown.
namespace ZoPower {

enum Code { Exit = 0, StandBy = 1, Hibernate = 2, ShutDown = 4 };
enum Result { Failed, Done, DryRun };

// The system command of a code; empty for Exit and for unknown codes.
QStringList command(int code);
// VORPANE_POWER_DRYRUN=1: system commands are reported, never started.
bool isDryRun();

// Replaces what run() does for every code (tests); an empty function
// restores the real behaviour. The result true means carried out.
using Runner = std::function<bool(int code, const QStringList &command)>;
void setRunner(Runner runner);
// What Exit does when no runner is set; by default the application quits.
void setExitAction(std::function<void()> action);

// Carries the action out and hands its result to `done`. A system command
// runs in the background, owned by `context`, and reports through the
// event loop when it has ended (nothing when the context is gone first);
// every other result is handed over before run() returns.
void run(int code, QObject *context, std::function<void(Result)> done);

} // namespace ZoPower
