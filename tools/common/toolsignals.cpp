/*
 * Installs one handler for SIGTERM, SIGINT and SIGHUP that sets a flag and writes the signal
 * number as one byte to a non-blocking self-pipe. install() does its work once, and SIGPIPE is
 * ignored.
 */
#include "toolsignals.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_terminating = 0;

void onSignal(int sig)
{
    g_terminating = 1;
    const char c = char(sig);
    const int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
    // errno is restored so the interrupted code does not see the handler's write error.
    errno = saved;
}
} // namespace

void ToolSignals::install()
{
    if (g_pipe[0] >= 0)
        return;
    // If no pipe can be made, both ends stay -1: the handler's write fails and only the flag tells
    // of the signal.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
    // A reader that went away must not kill us before we clean up.
    std::signal(SIGPIPE, SIG_IGN);
}

int ToolSignals::wakeFd()
{
    return g_pipe[0];
}

bool ToolSignals::terminating()
{
    return g_terminating != 0;
}
