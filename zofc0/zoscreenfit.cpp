/*
 * Geometry arithmetic for placing a top-level window on its screen's free area.
 */
#include "zoscreenfit.h"

#include <QWidget>

namespace ZoScreenFit {

QMargins decorationOf(const QWidget *window)
{
    // geometry is the client area and frameGeometry includes the decoration, so on each side their
    // edges differ by exactly the decoration.
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QPoint keptInside(const QRect &outer, const QRect &area)
{
    // Each axis is clamped separately. For example, a 300-wide window at x 900 on an area from 0
    // to 1023 moves to 724. A window wider than the area lands on its left edge.
    return QPoint(qMax(area.left(), qMin(outer.left(), area.right() + 1 - outer.width())),
                  qMax(area.top(), qMin(outer.top(), area.bottom() + 1 - outer.height())));
}

} // namespace ZoScreenFit
