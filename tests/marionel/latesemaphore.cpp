// A preload for the drawing stress (LD_PRELOAD=.../liblatesemaphore.so): Qt 5.15's
// QSemaphore::release as it is built on 64-bit Linux (futexes with a waiter count),
// with a pause of LATE_SEMAPHORE_US microseconds (default 200) between its two
// writes, as a pool thread preempted there on a busy machine has. The waiter may
// take its tokens and return in that pause; the second write then lands on
// whatever its stack holds by then. It makes the rare late write of image
// conversions (see imagepool_probe.cpp) common enough to be caught in a core dump.

#include <QSemaphore>

#include <climits>
#include <cstdlib>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

useconds_t latePause()
{
    static const useconds_t us = [] {
        const char *text = std::getenv("LATE_SEMAPHORE_US");
        return text ? useconds_t(std::atoi(text)) : useconds_t(200);
    }();
    return us;
}

} // namespace

void QSemaphore::release(int n)
{
    const quintptr tokens = quintptr(unsigned(n)) | quintptr(unsigned(n)) << 32;
    const quintptr before = u.fetchAndAddRelease(tokens);
    if (!(before >> 31))   // nobody waits
        return;
    usleep(latePause());
    u.fetchAndAndRelease(~(quintptr(1) << 63));
    auto *low = reinterpret_cast<quint32 *>(&u);
    syscall(SYS_futex, low, FUTEX_WAKE_OP | FUTEX_PRIVATE_FLAG, n, INT_MAX, low + 1,
            FUTEX_OP(FUTEX_OP_OR, 0, FUTEX_OP_CMP_NE, 0));
}
