/*
 * Passes each bus message's number to the handler, if one was given, drops its parameters and
 * always answers zero.
 */
#include "zoviewerwindow.h"

ZoViewerWindow::ZoViewerWindow(const QString &className, const QString &windowName, Handler handler)
    : ZoMsgReceiver(className, windowName), m_handler(std::move(handler))
{
}

qintptr ZoViewerWindow::message(uint msg, quintptr, const QVariant &)
{
    if (m_handler)
        m_handler(msg);
    return 0;
}
