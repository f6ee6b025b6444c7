#pragma once

#include "zochildrun.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A resident drawing process (the program marioneldraw): it answers one
// request at a time, drawing on threads of its own, and waits in the pool
// between drawings.
class ZoDrawProcess
{
public:
    using LineHandler = std::function<void(const QByteArray &)>;

    ZoDrawProcess();
    pid_t pid() const { return m_run.pid(); }
    const ZoChildRun &run() const { return m_run; }
    void addPollFds(std::vector<pollfd> *fds) const { m_run.addPollFds(fds); }
    // Sends a request line; its answers go to onLine.
    bool ask(const QByteArray &request, LineHandler onLine);

private:
    friend class ZoDrawPool;
    LineHandler m_onLine;
    ZoChildRun m_run;
};

// The drawing processes of this process, one for each drawing under way. One
// is started ahead of a drawing (warmUp) and waits up to a minute; one that
// has drawn waits a second for a drawing that follows at once, then ends with
// the heap it grew. One thread of the pool's own starts them: a child is
// killed when the thread that started it ends, and the threads that draw come
// and go.
class ZoDrawPool
{
public:
    static ZoDrawPool &instance();
    // The drawing program's path.
    static QString program();

    // A process that draws into folder: an idle one, else one being warmed
    // up, else a new one; none when none could be started.
    std::unique_ptr<ZoDrawProcess> take(const QString &folder);
    // Back to the pool when it has answered its last request and still runs;
    // otherwise ended.
    void giveBack(std::unique_ptr<ZoDrawProcess> process, bool answered);
    // Reads what the process answered; true once it has ended. An ended
    // process is reaped and no hold reaches it.
    bool pump(ZoDrawProcess &process);

    // Starts a process in the background unless one is idle: a drawing
    // will follow.
    void warmUp();
    // Held, the processes drawing into folder or below it stand still, also
    // those taken meanwhile, until released.
    void hold(const QString &folder, bool held);
    // Ends the idle processes, those warming up too, so the next ones start
    // anew (tests: in a changed environment).
    void endIdle();

private:
    struct State;
    ZoDrawPool();
    void serve();
    static std::unique_ptr<ZoDrawProcess> start();

    State *m_state;
};
