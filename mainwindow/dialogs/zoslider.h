#pragma once

#include <QSlider>

// A slider whose left click jumps straight to the clicked position; it is
// never dragged by the mouse.
class ZoSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ZoSlider(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~ZoSlider() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
