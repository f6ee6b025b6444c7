#include "zowidgetframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

ZoWidgetFrame::ZoWidgetFrame(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ZoWidgetFrame::~ZoWidgetFrame()
{
    m_destroying = true;
}

void ZoWidgetFrame::setContent(QWidget *content)
{
    m_content = content;
    layout()->addWidget(content);
}

void ZoWidgetFrame::setCloseAction(QAction *action)
{
    m_closeAction = action;
}

void ZoWidgetFrame::closeEvent(QCloseEvent *event)
{
    // A frame merely hidden by its close button would leave a program with
    // no window that every later start hands its work to.
    if (event->spontaneous() && m_closeAction) {
        event->ignore();
        m_closeAction->trigger();
        return;
    }
    if (!m_content) {
        event->accept();
        return;
    }
    // The content decides; it stays visible inside the frame either way, so
    // showing the frame again shows it whole.
    QCloseEvent ask;
    QCoreApplication::sendEvent(m_content, &ask);
    event->setAccepted(ask.isAccepted());
}

// A hidden window is one the window manager has let go: shown again, it is
// placed anew by the window manager's own rule unless it asks for a place.
// Qt asks only for a place the program chose, not for one the user gave
// through the window manager, so the window asks for the geometry it had,
// its client area as the window manager last reported it, before it is
// mapped: the window manager puts the frame around it where it stood.
void ZoWidgetFrame::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (m_shownBefore && windowHandle()
            && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            windowHandle()->setGeometry(windowHandle()->geometry());
        m_shownBefore = true;
    }
    QWidget::showEvent(event);
}
