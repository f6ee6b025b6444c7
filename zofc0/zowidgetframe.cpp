#include "zowidgetframe.h"
#include "zoscreenfit.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QScreen>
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

void ZoWidgetFrame::setFirstOuterSize(const QSize &size)
{
    m_firstOuterSize = size;
    resize(size.shrunkBy(ZoScreenFit::decorationOf(this)));
}

void ZoWidgetFrame::setContentMinimumSize(const QSize &size)
{
    m_contentMinimum = size;
    if (m_content)
        m_content->setMinimumSize(size);
}

// The decoration is known only once the window manager has framed the
// shown window, so the frame is fitted when it is shown and again then.
bool ZoWidgetFrame::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (m_shownBefore)
            m_firstOuterSize = QSize();
        m_shownBefore = true;
        m_awaitingDecoration = ZoScreenFit::decorationOf(this).isNull();
        fitToScreen();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_awaitingDecoration && !ZoScreenFit::decorationOf(this).isNull()) {
            m_awaitingDecoration = false;
            fitToScreen();
            m_firstOuterSize = QSize();
        }
        break;
    default:
        break;
    }
    return done;
}

void ZoWidgetFrame::fitToScreen()
{
    QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins decoration = ZoScreenFit::decorationOf(this);
    const QSize room = area.size().shrunkBy(decoration);
    if (m_content && m_contentMinimum.isValid()) {
        m_content->setMinimumSize(m_contentMinimum.boundedTo(room));
        layout()->activate();   // the frame's own smallest size follows now, not later
    }
    QSize inner = m_firstOuterSize.isValid() ? m_firstOuterSize.shrunkBy(decoration) : size();
    inner = inner.boundedTo(room).expandedTo(minimumSize());
    if (inner != size())
        resize(inner);
    const QRect outer(frameGeometry().topLeft(), inner.grownBy(decoration));
    // Where it fits, the window manager's placement stands.
    if (!area.contains(outer))
        move(ZoScreenFit::keptInside(outer, area));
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
        if (m_placedBefore && windowHandle()
            && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            windowHandle()->setGeometry(windowHandle()->geometry());
        m_placedBefore = true;
    }
    QWidget::showEvent(event);
}
