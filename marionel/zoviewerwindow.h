#pragma once

#include "zomsgbus.h"

#include <functional>

// One window of the viewer player on the message bus: its messages go to
// a handler on the player's thread; without one it accepts and ignores them.
class ZoViewerWindow : public ZoMsgReceiver
{
public:
    using Handler = std::function<void(uint msg)>;

    ZoViewerWindow(const QString &className, const QString &windowName, Handler handler = {});

    qintptr message(uint msg, quintptr wParam, const QVariant &lParam) override;

private:
    Handler m_handler;
};
