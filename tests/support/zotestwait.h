#pragma once

#include <QtTest>

// How long a test waits for a condition that the work under test brings
// about: generous, as a loaded machine may be many times slower than an idle
// one, and free for a passing test, whose wait ends when the condition holds.
// A failing QTRY_* waits twice as long again before it reports, so three
// times this stays within the CTest limit of 300 s.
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

// Qt's QTRY_* without a limit give up after 5 s.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), kZoWaitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), kZoWaitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, kZoWaitMs)
