#include "zowidget.h"

#include <QEvent>
#include <QScreen>

namespace {

// The room the window manager's decoration takes around a window.
QMargins decorationOf(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

} // namespace

ZoWidget::ZoWidget(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), ZoWidgetHelper(this)
{
}

void ZoWidget::setVisible(bool visible)
{
    if (visible && isWindow() && !isVisible()) {
        restoreFrameGeometryOnce();
        placeOnScreen();
    }
    QFrame::setVisible(visible);
}

// Left to the window manager, a separate window may come up partly off the
// screen. Like a dialog it comes up over the window it belongs to, and
// wherever it was put, it lies on the free area of that window's screen.
void ZoWidget::placeOnScreen()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Not yet shown, the window knows no decoration of its own; its owner's
    // is the best guess.
    QMargins decoration = decorationOf(this);
    if (decoration.isNull() && owner)
        decoration = decorationOf(owner);

    const QSize inner = size().boundedTo(area.size().shrunkBy(decoration)).expandedTo(minimumSize());
    if (inner != size())
        resize(inner);
    QRect outer(frameGeometry().topLeft(), inner.grownBy(decoration));
    if (!testAttribute(Qt::WA_Moved))
        outer.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    outer.moveLeft(qMax(area.left(), qMin(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(qMax(area.top(), qMin(outer.top(), area.bottom() + 1 - outer.height())));
    move(outer.topLeft());
}

void ZoWidget::retranslate()
{
}

void ZoWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}
