#pragma once

#include <QSize>

// The primary screen's size, readable from any thread: a QScreen may only be
// touched on the GUI thread, so the size is cached there and kept current.
class ZoScreen
{
public:
    static QSize primarySize();
    // Starts tracking on the GUI thread (done on the first GUI-thread read).
    static void track();
};
