// Watches the stack of threads that convert large pictures through Qt's image
// code for writes that come after the conversion has returned. Qt 5.15 splits
// a large QImage::convertToFormat over QThreadPool::globalInstance(), each
// piece ending with release(1) on a QSemaphore on the caller's stack. release()
// adds its token and then, when the caller was waiting, clears the waiter bit
// with a second atomic write (bit 63 of the word). A caller that sees its last
// token between the two returns first, and the late write clears bit 63 of
// whatever the caller's stack holds there by then: a stack protector's canary
// (half of them have it set) ends the process with "stack smashing detected".
//
// Each thread fills the stack below its frame with all-ones words after every
// conversion and counts the words that turn into 0x7fffffffffffffff, the mark
// of that late write, and whether the word is where the semaphore of the
// conversion just made was: this program's own QSemaphore constructor, which
// the image code calls in place of Qt's, notes each thread's last one.
//
// Usage: imagepool_probe [threads 8] [seconds 60] [width 1280] [height 720]
// Not a test: bench/draw_stress.sh tells how to run it beside busy cores.

#include <QGuiApplication>
#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int ProbeWords = 4096;   // 32 KB below the caller: the conversion's frames
constexpr std::uint64_t AllOnes = ~std::uint64_t(0);
constexpr std::uint64_t LateWrite = AllOnes >> 1;

std::atomic<bool> g_stop{false};
std::atomic<long> g_conversions{0};
std::atomic<long> g_lateWrites{0};
std::atomic<long> g_otherWrites{0};
std::atomic<long> g_onSemaphore{0};
thread_local const void *t_lastSemaphore = nullptr;

// Holds the words a while, so a releaser that was preempted between its two
// writes has time to make the second one.
__attribute__((noinline)) void probeStack()
{
    volatile std::uint64_t words[ProbeWords];
    for (int i = 0; i < ProbeWords; ++i)
        words[i] = AllOnes;
    for (int k = 0; k < 20000; ++k)
        asm volatile("pause");
    for (int i = 0; i < ProbeWords; ++i) {
        const std::uint64_t w = words[i];
        if (w == AllOnes)
            continue;
        if (w == LateWrite) {
            const bool onSemaphore = const_cast<std::uint64_t *>(&words[i]) == t_lastSemaphore;
            ++g_lateWrites;
            g_onSemaphore += onSemaphore;
            std::fprintf(stderr, "late write: word %d below the caller's frame became %016llx (%s)\n",
                         ProbeWords - i, static_cast<unsigned long long>(w),
                         onSemaphore ? "the semaphore of the conversion just made" : "elsewhere");
            std::fprintf(stderr, "  word at %p, last semaphore at %p\n", const_cast<std::uint64_t *>(&words[i]), t_lastSemaphore);
        } else {
            ++g_otherWrites;
        }
    }
}

void convertLoop(int width, int height)
{
    QImage source(width, height, QImage::Format_RGB32);
    source.fill(Qt::white);
    while (!g_stop.load()) {
        const QImage converted = source.convertToFormat(QImage::Format_RGB888);
        probeStack();
        if (converted.isNull())
            break;
        ++g_conversions;
    }
}

} // namespace

// Qt's own constructor does the same store (futexes, 64 bits: the count in both halves).
QSemaphore::QSemaphore(int n)
{
    const quintptr count = unsigned(n);
    u.storeRelaxed(count | count << 32);
    t_lastSemaphore = this;
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int threads = args.value(1, QStringLiteral("8")).toInt();
    const int seconds = args.value(2, QStringLiteral("60")).toInt();
    const int width = args.value(3, QStringLiteral("1280")).toInt();
    const int height = args.value(4, QStringLiteral("720")).toInt();
    std::printf("%d threads converting %dx%d RGB32 -> RGB888 for %d s; pool of %d threads\n", threads, width,
                height, seconds, QThreadPool::globalInstance()->maxThreadCount());
    std::fflush(stdout);

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(convertLoop, width, height);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    g_stop = true;
    for (std::thread &w : workers)
        w.join();

    std::printf("conversions %ld\n", g_conversions.load());
    std::printf("late writes %ld\n", g_lateWrites.load());
    std::printf("of them on the conversion's semaphore %ld\n", g_onSemaphore.load());
    std::printf("other writes %ld\n", g_otherWrites.load());
    return 0;
}
