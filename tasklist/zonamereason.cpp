#include "zonamereason.h"

#include <QApplication>
#include <QGuiApplication>

ZoNameReason::ZoNameReason(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("nameReason"));
    setWordWrap(true);
    setMargin(3);
    setAutoFillBackground(true);
    // Its own sheet: the skin's colours would make it read like a list entry.
    setStyleSheet(QStringLiteral("QLabel { color: #b00000; background: #fff6f6; border: 1px solid #b00000; }"));
    hide();
}

void ZoNameReason::showUnder(const QRect &area, const QString &reason)
{
    QWidget *room = parentWidget();
    setText(reason);
    setFixedWidth(qMin(qMax(area.width(), 420), room->width()));
    setFixedHeight(heightForWidth(width()));
    const int left = qBound(0, area.left(), qMax(0, room->width() - width()));
    int top = area.bottom() + 1;
    // Above the place when there is no room under it.
    if (top + height() > room->height() && area.top() - height() >= 0)
        top = area.top() - height();
    move(left, top);
    raise();
    show();
    // The click that ended the edit (and brought the refusal) is not the one
    // that takes the reason away.
    m_clickHides = QGuiApplication::mouseButtons() == Qt::NoButton;
    qApp->installEventFilter(this);
}

bool ZoNameReason::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_clickHides)
        hide();
    else if (event->type() == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton)
        m_clickHides = true;
    return QLabel::eventFilter(object, event);
}

void ZoNameReason::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QLabel::hideEvent(event);
}
