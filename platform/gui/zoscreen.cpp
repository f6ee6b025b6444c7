/*
 * Caches the primary screen's size in one atomic 64-bit word, with the width in the high half and
 * the height in the low half, so a reader on any thread gets both from the same moment. track runs
 * once on the GUI thread and updates the cache on geometry and primary-screen changes.
 */
#include "zoscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <atomic>

namespace {

std::atomic<quint64> g_packedSize{0};
std::atomic<bool> g_tracking{false};

void store(const QScreen *screen)
{
    const QSize s = screen ? screen->size() : QSize();
    // For example, 1920x1080 packs as (1920 << 32) | 1080.
    g_packedSize.store((quint64(quint32(s.width())) << 32) | quint32(s.height()));
}

void follow(QScreen *screen)
{
    if (!screen)
        return;
    QObject::connect(screen, &QScreen::geometryChanged, screen, [screen] {
        if (screen == QGuiApplication::primaryScreen())
            store(screen);
    });
}

} // namespace

void ZoScreen::track()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Off the GUI thread, or once tracking has begun, this does nothing. exchange makes the first
    // caller the only one that connects.
    if (!app || QThread::currentThread() != app->thread() || g_tracking.exchange(true))
        return;
    store(QGuiApplication::primaryScreen());
    for (QScreen *screen : QGuiApplication::screens())
        follow(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, app, follow);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, store);
}

QSize ZoScreen::primarySize()
{
    // A read off the GUI thread before tracking has begun returns 0x0.
    if (!g_tracking.load())
        track();
    const quint64 packed = g_packedSize.load();
    return QSize(int(packed >> 32), int(quint32(packed)));
}
