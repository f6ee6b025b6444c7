#include "zowidgetframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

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
