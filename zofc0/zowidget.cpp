#include "zowidget.h"
#include "zoscreenfit.h"

#include <QEvent>
#include <QScreen>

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
    QMargins decoration = ZoScreenFit::decorationOf(this);
    if (decoration.isNull() && owner)
        decoration = ZoScreenFit::decorationOf(owner);

    const QSize inner = size().boundedTo(area.size().shrunkBy(decoration)).expandedTo(minimumSize());
    if (inner != size())
        resize(inner);
    QRect outer(frameGeometry().topLeft(), inner.grownBy(decoration));
    if (!testAttribute(Qt::WA_Moved))
        outer.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    move(ZoScreenFit::keptInside(outer, area));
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
