/*
 * These starting values hold only until start-up detection writes them.
 */
#include "vorpaneflags.h"

std::atomic<bool> g_pptUsable{true};
std::atomic<bool> g_office2010OrLater{false};
