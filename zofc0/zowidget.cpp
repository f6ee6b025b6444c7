#include "zowidget.h"

#include <QEvent>

ZoWidget::ZoWidget(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), ZoWidgetHelper(this)
{
}

void ZoWidget::setVisible(bool visible)
{
    if (visible && isWindow() && !isVisible())
        restoreFrameGeometryOnce();
    QFrame::setVisible(visible);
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
