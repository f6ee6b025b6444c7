#pragma once

#include <QDeadlineTimer>
#include <QtTest>

#include <optional>
#include <utility>

// How long a test waits for a condition that the work under test brings
// about: generous, as a loaded machine may be many times slower than an idle
// one, and free for a passing test, whose wait ends when the condition holds.
// VORPANE_TEST_SLOWDOWN: the build's programs run that many times slower
// (the sanitizer build).
#ifndef VORPANE_TEST_SLOWDOWN
#define VORPANE_TEST_SLOWDOWN 1
#endif
constexpr int kZoWaitMs = 60000 * VORPANE_TEST_SLOWDOWN;
// For slide renders, and the conversions that need them: they queue behind
// those of the tests running beside this one, at the build's one
// LibreOffice profile.
constexpr int kZoRenderWaitMs = 6 * kZoWaitMs;

namespace ZoTestWait {

// Polls until holds() returns true or timeoutMs have passed, handling events
// between polls; the answer is that of the last poll, the only one taken
// after the condition held.
template <typename Holds>
bool until(Holds holds, int timeoutMs)
{
    const int step = timeoutMs < 350 ? timeoutMs / 7 + 1 : 50;
    const QDeadlineTimer deadline(timeoutMs);
    while (!holds()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(step);
    }
    return true;
}

// Reads both sides until they are equal or timeoutMs have passed: the pair
// last read, to be compared.
template <typename Actual, typename Expected>
auto untilEqual(Actual actual, Expected expected, int timeoutMs)
{
    std::optional<std::pair<decltype(actual()), decltype(expected())>> seen;
    until(
        [&] {
            seen.emplace(actual(), expected());
            return seen->first == seen->second;
        },
        timeoutMs);
    return std::move(*seen);
}

} // namespace ZoTestWait

// The QTRY_* of the suite decide once. Qt's own evaluate the expression
// again after their loop has seen it hold, so one whose value is that of the
// moment (the processes running now, a file being written) or that changes
// something (an assignment, a read) can pass in the loop and fail a moment
// later. These assert on the poll that ended the wait. Without a limit they
// wait kZoWaitMs, not Qt's 5 s.
#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                       \
    do {                                                                                                              \
        const bool zoHeld = ZoTestWait::until([&]() -> bool { return static_cast<bool>(expr); }, (timeout));         \
        if (!QTest::qVerify(zoHeld, #expr, "", __FILE__, __LINE__))                                                   \
            return;                                                                                                   \
    } while (false)

#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout)                                                   \
    do {                                                                                                              \
        const bool zoHeld = ZoTestWait::until([&]() -> bool { return static_cast<bool>(expr); }, (timeout));         \
        if (!QTest::qVerify(zoHeld, #expr, static_cast<const char *>(messageExpression), __FILE__, __LINE__))         \
            return;                                                                                                   \
    } while (false)

#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                                            \
    do {                                                                                                              \
        const auto zoSeen = ZoTestWait::untilEqual([&] { return (expr); }, [&] { return (expected); }, (timeout));   \
        if (!QTest::qCompare(zoSeen.first, zoSeen.second, #expr, #expected, __FILE__, __LINE__))                      \
            return;                                                                                                   \
    } while (false)

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kZoWaitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kZoWaitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kZoWaitMs)
