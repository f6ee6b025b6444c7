/*
 * Keeps one process-wide registry of message receivers and delivers messages to them by id. A
 * receiver joins the registry when it is constructed and leaves it when it is destroyed, both
 * under a single mutex. Lookups walk the registration order, so the earliest matching receiver
 * wins. sendMessage either calls message() directly or queues the call to the receiver's thread
 * and waits for it, while postMessage queues a ZoMsgEvent that event() turns into a message()
 * call.
 */
#include "zomsgbus.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>

namespace {

constexpr int SendLimitMs = 5000;

struct Registry
{
    QMutex mutex;
    QVector<ZoMsgReceiver *> order;          // registration order
    // Maps a child id to its parent id; a receiver absent here reads as parent 0, a top-level
    // window.
    QHash<ZoWinId, ZoWinId> parents;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Starts at 1 so no receiver ever gets 0, the "no window" id; atomic so receivers built on
// different threads get distinct ids.
std::atomic<ZoWinId> g_nextId{1};

// Under the registry lock.
ZoMsgReceiver *lookup(ZoWinId id)
{
    for (ZoMsgReceiver *r : registry().order)
        if (r->id() == id)
            return r;
    return nullptr;
}

} // namespace

ZoMsgReceiver::ZoMsgReceiver(const QString &className, const QString &windowName, QObject *parent)
    : QObject(parent), m_id(g_nextId++), m_className(className), m_windowName(windowName)
{
    QMutexLocker lock(&registry().mutex);
    registry().order.append(this);
}

ZoMsgReceiver::~ZoMsgReceiver()
{
    QMutexLocker lock(&registry().mutex);
    registry().order.removeAll(this);
    registry().parents.remove(m_id);
}

void ZoMsgReceiver::setParentWindow(ZoWinId parent)
{
    QMutexLocker lock(&registry().mutex);
    registry().parents.insert(m_id, parent);
}

ZoWinId ZoMsgReceiver::parentWindow() const
{
    QMutexLocker lock(&registry().mutex);
    return registry().parents.value(m_id, 0);
}

qintptr ZoMsgReceiver::message(uint, quintptr, const QVariant &)
{
    return 0;
}

bool ZoMsgReceiver::event(QEvent *e)
{
    if (e->type() >= QEvent::User) {
        // The event type is User plus the message number, so other user events share this range;
        // dynamic_cast tells them apart, and a posted message's answer is dropped.
        if (auto *m = dynamic_cast<ZoMsgEvent *>(e)) {
            message(m->msg(), m->wParam(), m->lParam());
            return true;
        }
    }
    return QObject::event(e);
}

namespace ZoMsgBus {

ZoWinId findWindow(const QString &className, const QString &windowName)
{
    QMutexLocker lock(&registry().mutex);
    for (ZoMsgReceiver *r : registry().order)
        if (registry().parents.value(r->id(), 0) == 0 && r->className() == className
            && (windowName.isEmpty() || r->windowName() == windowName))
            return r->id();
    return 0;
}

ZoWinId findChild(ZoWinId parent, const QString &className)
{
    if (parent == 0)
        return 0;
    QMutexLocker lock(&registry().mutex);
    for (ZoMsgReceiver *r : registry().order)
        if (registry().parents.value(r->id(), 0) == parent && r->className() == className)
            return r->id();
    return 0;
}

bool isWindow(ZoWinId id)
{
    QMutexLocker lock(&registry().mutex);
    return id != 0 && lookup(id) != nullptr;
}

qintptr sendMessage(ZoWinId id, uint msg, quintptr wParam, const QVariant &lParam)
{
    struct Call
    {
        QSemaphore done;
        qintptr result = 0;
    };
    // Shared so that when the wait below times out, the still-queued lambda writes and releases
    // into memory that remains alive.
    auto call = std::make_shared<Call>();
    QPointer<ZoMsgReceiver> target;
    {
        QMutexLocker lock(&registry().mutex);
        ZoMsgReceiver *r = lookup(id);
        if (!r)
            return 0;
        if (r->thread() != QThread::currentThread()) {
            QMetaObject::invokeMethod(
                r,
                [r, call, msg, wParam, lParam] {
                    call->result = r->message(msg, wParam, lParam);
                    call->done.release();
                },
                Qt::QueuedConnection);
        } else {
            // On the same thread, the call is made after the lock is released, so message() can
            // use the bus again without blocking on the mutex.
            target = r;
        }
    }
    if (target)
        return target->message(msg, wParam, lParam);
    // The registry lock is already released here, so the receiver's thread can register or look up
    // while this thread waits.
    if (!call->done.tryAcquire(1, SendLimitMs)) {
        qWarning("ZoMsgBus::sendMessage: message %u to window %llu not answered within %d ms", msg,
                 static_cast<unsigned long long>(id), SendLimitMs);
        return 0;
    }
    return call->result;
}

bool postMessage(ZoWinId id, uint msg, quintptr wParam, const QVariant &lParam)
{
    QMutexLocker lock(&registry().mutex);
    ZoMsgReceiver *r = lookup(id);
    if (!r)
        return false;
    // Lookup and post happen in one hold of the lock, and the destructor must take that same lock
    // to unregister, so r stays registered while it is posted to.
    QCoreApplication::postEvent(r, new ZoMsgEvent(msg, wParam, lParam));
    return true;
}

} // namespace ZoMsgBus
