#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QVariant>

// Named receivers inside the process stand in for message windows: a
// receiver has a class name and a window name, may sit below a parent
// window, and answers messages on its own thread.

using ZoWinId = quint64;   // 0 = no window

class ZoMsgReceiver : public QObject
{
    Q_OBJECT
public:
    ZoMsgReceiver(const QString &className, const QString &windowName, QObject *parent = nullptr);
    ~ZoMsgReceiver() override;   // unregisters; the id stops being a window

    ZoWinId id() const { return m_id; }
    QString className() const { return m_className; }
    QString windowName() const { return m_windowName; }
    void setParentWindow(ZoWinId parent);
    ZoWinId parentWindow() const;

    // The window procedure; the default answers 0.
    virtual qintptr message(uint msg, quintptr wParam, const QVariant &lParam);

protected:
    bool event(QEvent *e) override;

private:
    const ZoWinId m_id;
    const QString m_className;
    const QString m_windowName;
};

// A posted message as it travels through the receiver's event queue.
class ZoMsgEvent : public QEvent
{
public:
    ZoMsgEvent(uint msg, quintptr wParam, const QVariant &lParam)
        : QEvent(QEvent::Type(QEvent::User + int(msg))), m_msg(msg), m_wParam(wParam), m_lParam(lParam)
    {
    }
    uint msg() const { return m_msg; }
    quintptr wParam() const { return m_wParam; }
    QVariant lParam() const { return m_lParam; }

private:
    uint m_msg;
    quintptr m_wParam;
    QVariant m_lParam;
};

namespace ZoMsgBus {

// Windows without a parent window; an empty name matches any.
ZoWinId findWindow(const QString &className, const QString &windowName = {});
ZoWinId findChild(ZoWinId parent, const QString &className);
bool isWindow(ZoWinId id);
// Calls the receiver directly on its own thread; from another thread the
// call is queued into the receiver's thread and waited for at most 5 s
// (then 0). Never send from the GUI thread to a thread that may wait on it.
qintptr sendMessage(ZoWinId id, uint msg, quintptr wParam = 0, const QVariant &lParam = {});
// Queues the message; false when there is no such window.
bool postMessage(ZoWinId id, uint msg, quintptr wParam = 0, const QVariant &lParam = {});

} // namespace ZoMsgBus
