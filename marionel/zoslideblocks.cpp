/*
 * A process-wide counter of show ends and wake-ups, guarded by one mutex, with a condition
 * variable that wakes sleeping pollers early.
 */
#include "zoslideblocks.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
std::mutex g_mutex;
std::condition_variable g_ended;
quint64 g_ends = 0;
} // namespace

namespace ZoSlideBlocks {

quint64 showEnds()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_ends;
}

void noteShowEnded()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_ends;
    }
    g_ended.notify_all();
}

void wakeShowPoller()
{
    noteShowEnded();
}

void napUntilShowEnds(int ms, quint64 *seen)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    // The predicate compares against *seen, so a note made before the wait starts still returns at
    // once, and spurious wake-ups sleep on.
    g_ended.wait_for(lock, std::chrono::milliseconds(ms), [seen] { return g_ends != *seen; });
    *seen = g_ends;
}

} // namespace ZoSlideBlocks
