#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// A top-level window and the free area of its screen.
namespace ZoScreenFit {

// The room the window manager's decoration takes around a window; none
// before the window manager has framed it.
QMargins decorationOf(const QWidget *window);
// Where an outer rectangle goes to lie on the area, moved as little as can be.
QPoint keptInside(const QRect &outer, const QRect &area);

} // namespace ZoScreenFit
