#pragma once

#include "zoclock.h"

#include <QtGlobal>

// A change the program made at a moment the test cannot read, kept as the
// monotonic milliseconds (ZoClock::monotonicMs()) read before and after it:
// a test that runs late widens the two, and never puts the change outside.
struct ZoBracket
{
    qint64 from = -1;
    qint64 to = -1;

    // The clock read around the call that makes the change.
    template<typename Call>
    static ZoBracket around(Call call)
    {
        ZoBracket bracket;
        bracket.from = ZoClock::monotonicMs();
        call();
        bracket.to = ZoClock::monotonicMs();
        return bracket;
    }
    // A moment the program took for the change lies within.
    bool contains(qint64 at) const { return from <= at && at <= to; }
};

// The seconds between two such changes, at the least and at the most.
struct ZoSpan
{
    double least = 0;
    double most = 0;

    ZoSpan operator+(const ZoSpan &other) const { return {least + other.least, most + other.most}; }
    // slack: what the clocks' own steps may add on either side.
    bool holds(double seconds, double slack) const { return seconds >= least - slack && seconds <= most + slack; }
};

inline ZoSpan between(const ZoBracket &earlier, const ZoBracket &later)
{
    return {(later.from - earlier.to) / 1000.0, (later.to - earlier.from) / 1000.0};
}
