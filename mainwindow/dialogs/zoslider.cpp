#include "zoslider.h"

#include <QMouseEvent>

ZoSlider::ZoSlider(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent) {}

ZoSlider::~ZoSlider() = default;

void ZoSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled() || width() <= 0)
        return;
    // The horizontal rule whatever the orientation; the right edge maps to
    // one past the maximum, so it is clamped by setValue.
    const int value = minimum() + int(double(event->pos().x()) / width() * (maximum() - minimum() + 1));
    if (value != sliderPosition())
        setValue(value);
}
