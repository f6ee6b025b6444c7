#pragma once

#include <atomic>

// Written once during start-up on the GUI thread, read afterwards.
// LibreOffice usable for slide rendering (else the viewer player is used).
extern std::atomic<bool> g_pptUsable;
// The detected renderer counts as version 14.0 or later.
extern std::atomic<bool> g_office2010OrLater;
