/*
 * A frameless top-level widget that shows one slide of a shared recording at a time. Input calls
 * the recording's next, previous, end or togglePlay, and refresh() then reloads the frame.
 * refresh() also closes the window once the recording reports NoShow, and the window then deletes
 * itself. Each activation or stacking change raises the program's own stay-on-top windows above it
 * again.
 */
#include "zoshowwindow.h"

#include "zoshowrecording.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
// A QPointer, so current() returns null once the last window made has been deleted, for example
// after refresh() closes it with WA_DeleteOnClose set.
QPointer<ZoShowWindow> g_current;
}

ZoShowWindow::ZoShowWindow(std::shared_ptr<ZoShowRecording> show)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_show(std::move(show))
{
    setObjectName(QStringLiteral("ZoShowWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Every paint fills the whole rect with black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    g_current = this;
    refresh();
}

ZoShowWindow *ZoShowWindow::current()
{
    return g_current;
}

void ZoShowWindow::refresh()
{
    if (m_show->state() == ZoShowRecording::NoShow) {
        close();
        return;
    }
    const int slide = m_show->currentSlide();
    // The frame is fetched and repainted only when the slide number changes; repeated refreshes on
    // the same slide cost nothing.
    if (slide != m_shown) {
        m_picture = m_show->frame(slide);
        m_shown = slide;
        update();
    }
}

bool ZoShowWindow::event(QEvent *event)
{
    // The base class handles the event first, so the raise below happens after the show window has
    // itself come forward.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::ZOrderChange:
        raiseStayOnTopWindows();
        break;
    default:
        break;
    }
    return handled;
}

// Without a window manager nothing keeps "stays on top" windows above a
// window raised after them: the program's own (the record panel and its
// balloon) are raised again whenever the show comes to the front.
void ZoShowWindow::raiseStayOnTopWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            window->raise();
    }
}

void ZoShowWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    // Letterbox example: a 1600x900 picture in a 1920x1200 window scales to 1920x1080 and is drawn
    // at y = 60.
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

void ZoShowWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_show->next();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
        m_show->previous();
        break;
    case Qt::Key_Escape:
        m_show->end();
        break;
    case Qt::Key_P:
        m_show->togglePlay();
        break;
    default:
        // Keys the show does not use go to the base class and skip the refresh.
        QWidget::keyPressEvent(event);
        return;
    }
    refresh();
}

void ZoShowWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_show->next();
        refresh();
        return;
    }
    QWidget::mousePressEvent(event);
}
