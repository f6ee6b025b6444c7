#pragma once

#include <QtGlobal>

// The program's millisecond clock: unsigned and wrapping like a tick counter.
namespace ZoClock {

quint32 ms();
// The monotonic clock in milliseconds, the same reading in every process.
qint64 monotonicMs();
// The same clock in nanoseconds.
qint64 monotonicNs();
// The ms() reading at a moment given as monotonicMs().
quint32 msAt(qint64 monotonicMs);

} // namespace ZoClock
