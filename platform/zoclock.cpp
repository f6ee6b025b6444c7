/*
 * Reads CLOCK_MONOTONIC. ms() is the number of milliseconds since the first use in this process,
 * cut to 32 bits, so it wraps after about 49.7 days.
 */
#include "zoclock.h"

#include <ctime>

namespace ZoClock {

namespace {

qint64 monotonicNow()
{
    return monotonicNs() / 1000000;
}

// The process's clock starts at its first use.
qint64 origin()
{
    static const qint64 start = monotonicNow();
    return start;
}

} // namespace

quint32 ms()
{
    return quint32(monotonicNow() - origin());
}

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 monotonicMs()
{
    return monotonicNow();
}

quint32 msAt(qint64 monotonic)
{
    return quint32(monotonic - origin());
}

} // namespace ZoClock
