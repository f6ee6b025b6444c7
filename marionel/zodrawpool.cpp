#include "zodrawpool.h"

#include "zoplatform.h"
#include "zoprocessgroup.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Process = std::unique_ptr<ZoDrawProcess>;

// A process started ahead of a drawing waits for it a while.
constexpr std::chrono::seconds IdleLife{60};
// A process that has drawn keeps the heap its threads grew (tens of MB), so it
// waits only for a drawing that follows at once: a deck's frames after its
// pictures. The steps after a drawing (mixing, encoding) run without it.
constexpr std::chrono::milliseconds DrawnLife{1000};
bool within(const QString &folder, const QString &root)
{
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

ZoDrawProcess::ZoDrawProcess()
    : m_run([this](const QByteArray &line) {
          if (m_onLine)
              m_onLine(line);
      })
{
}

bool ZoDrawProcess::ask(const QByteArray &request, LineHandler onLine)
{
    m_onLine = std::move(onLine);
    return m_run.send(request + '\n');
}

struct ZoDrawPool::State
{
    struct Idle
    {
        Process process;
        Clock::time_point since;
        bool drawn = false;

        Clock::time_point end() const
        {
            return since + (drawn ? Clock::duration(DrawnLife) : Clock::duration(IdleLife));
        }
    };
    struct Order
    {
        std::promise<Process> taker;
        bool warmUp = false;   // nobody waits: the process goes idle
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable warmed;
    std::deque<Order> orders;
    int warming = 0;
    std::vector<Idle> idle;
    std::vector<std::pair<QString, pid_t>> busy;   // drawing folder, process group
    std::vector<QString> held;

    bool isHeld(const QString &folder) const
    {
        return std::any_of(held.begin(), held.end(), [&folder](const QString &root) { return within(folder, root); });
    }
    // With the mutex held.
    void forget(pid_t pid)
    {
        busy.erase(std::remove_if(busy.begin(), busy.end(),
                                  [pid](const std::pair<QString, pid_t> &b) { return b.second == pid; }),
                   busy.end());
    }
};

ZoDrawPool &ZoDrawPool::instance()
{
    // Never destroyed: its thread waits for orders until the process ends,
    // and the processes end with that thread.
    static ZoDrawPool *pool = new ZoDrawPool;
    return *pool;
}

ZoDrawPool::ZoDrawPool()
    : m_state(new State)
{
    std::thread([this] { serve(); }).detach();
}

QString ZoDrawPool::program()
{
    return ZoPlatform::programPath(QStringLiteral("marioneldraw"));
}

Process ZoDrawPool::start()
{
    auto process = std::make_unique<ZoDrawProcess>();
    if (!process->m_run.start({program()}, ZoChildRun::Input::Fed))
        return nullptr;
    return process;
}

void ZoDrawPool::serve()
{
    State &s = *m_state;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        if (!s.orders.empty()) {
            State::Order order = std::move(s.orders.front());
            s.orders.pop_front();
            lock.unlock();
            Process started = start();
            lock.lock();
            if (!order.warmUp) {
                order.taker.set_value(std::move(started));
                continue;
            }
            --s.warming;
            if (started)
                s.idle.push_back({std::move(started), Clock::now()});
            s.warmed.notify_all();
            continue;
        }
        // Unused for a while: their memory goes back to the system.
        const Clock::time_point now = Clock::now();
        std::vector<Process> ended;
        for (auto it = s.idle.begin(); it != s.idle.end();) {
            if (now >= it->end()) {
                ended.push_back(std::move(it->process));
                it = s.idle.erase(it);
            } else {
                ++it;
            }
        }
        if (!ended.empty()) {
            lock.unlock();
            ended.clear();
            lock.lock();
            continue;
        }
        if (s.idle.empty()) {
            s.wake.wait(lock);
        } else {
            const auto next = std::min_element(s.idle.begin(), s.idle.end(),
                                               [](const State::Idle &a, const State::Idle &b) { return a.end() < b.end(); });
            s.wake.wait_until(lock, next->end());
        }
    }
}

Process ZoDrawPool::take(const QString &folder)
{
    State &s = *m_state;
    Process taken;
    std::vector<Process> gone;
    std::future<Process> started;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        while (!taken) {
            // One started ahead is on its way: it comes sooner than a new one.
            s.warmed.wait(lock, [&s] { return !s.idle.empty() || s.warming == 0; });
            if (s.idle.empty())
                break;
            // The most recently used first: the others may end.
            Process process = std::move(s.idle.back().process);
            s.idle.pop_back();
            if (process->m_run.pump())
                gone.push_back(std::move(process));
            else
                taken = std::move(process);
        }
        if (!taken) {
            State::Order order;
            started = order.taker.get_future();
            s.orders.push_back(std::move(order));
            s.wake.notify_one();
        }
    }
    if (started.valid())
        taken = started.get();
    if (!taken)
        return nullptr;
    const QString root = cleanFolder(folder);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.busy.emplace_back(root, taken->pid());
    if (s.isHeld(root))
        ZoProcessGroup::suspend(taken->pid());
    return taken;
}

void ZoDrawPool::giveBack(Process process, bool answered)
{
    if (!process)
        return;
    State &s = *m_state;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.forget(process->pid());
        if (answered && !process->m_run.pump()) {
            // A hold may have stopped it just after its answer.
            ZoProcessGroup::resume(process->pid());
            process->m_onLine = {};
            s.idle.push_back({std::move(process), Clock::now(), true});
            s.wake.notify_one();
            return;
        }
    }
    process.reset();   // killed and reaped, out of the lock
}

bool ZoDrawPool::pump(ZoDrawProcess &process)
{
    State &s = *m_state;
    // Reaped and forgotten at once: a hold never reaches a group whose
    // number the system gave to another process.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!process.m_run.pump())
        return false;
    s.forget(process.pid());
    return true;
}

void ZoDrawPool::warmUp()
{
    State &s = *m_state;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.idle.empty() || s.warming > 0)
        return;
    State::Order order;
    order.warmUp = true;
    ++s.warming;
    s.orders.push_back(std::move(order));
    s.wake.notify_one();
}

void ZoDrawPool::hold(const QString &folder, bool held)
{
    if (folder.isEmpty())
        return;
    State &s = *m_state;
    const QString root = cleanFolder(folder);
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto at = std::find(s.held.begin(), s.held.end(), root);
    if (held == (at != s.held.end()))
        return;
    if (held)
        s.held.push_back(root);
    else
        s.held.erase(at);
    for (const std::pair<QString, pid_t> &b : s.busy) {
        if (!within(b.first, root))
            continue;
        if (held)
            ZoProcessGroup::suspend(b.second);
        else if (!s.isHeld(b.first))
            ZoProcessGroup::resume(b.second);
    }
}

void ZoDrawPool::endIdle()
{
    State &s = *m_state;
    std::vector<Process> ending;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.warmed.wait(lock, [&s] { return s.warming == 0; });
        for (State::Idle &idle : s.idle)
            ending.push_back(std::move(idle.process));
        s.idle.clear();
    }
}
