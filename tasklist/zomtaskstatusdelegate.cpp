/*
 * Paints the task list's status cell and gives its text. The status is read from the index's
 * StatusRole, the text colour from its ForegroundRole, and whether the cell is the row's last from
 * LastColumnRole. A working or paused task gets a progress bar, built from a background pixmap and
 * a filled pixmap, with its text centred over it. Any other state gets a centred status word, in
 * red for failed and aborted tasks. The grid inherited from ZomTaskItemDelegate is drawn last,
 * over the content.
 */
#include "zomtaskstatusdelegate.h"

#include "zolog.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskstatus.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

ZomTaskStatusDelegate::ZomTaskStatusDelegate(QObject *parent, const QColor &gridColor, int lineWidth, bool vertical,
                                             bool horizontal)
    : ZomTaskItemDelegate(parent, gridColor, lineWidth, vertical, horizontal)
{
}

QString ZomTaskStatusDelegate::cellText(const ZomTaskStatus &status)
{
    switch (status.state) {
    case Zom::TaskWorking:
    case Zom::TaskPaused:
        // Under 0.1 or over 100 there is no text, so a task that has barely started shows an empty
        // bar rather than "0.0%"; 42.5 gives "42.5%".
        if (status.progress < 0.1 || status.progress > 100.0)
            return QString();
        if (status.state == Zom::TaskPaused)
            return QObject::tr("Pause");
        return QStringLiteral("%1%").arg(status.progress, 0, 'f', 1, QLatin1Char(' '));
    case Zom::TaskInfo: return QObject::tr("Importing");
    case Zom::TaskIdle: return QStringLiteral("-");
    case Zom::TaskWaiting: return QObject::tr("Waiting");
    case Zom::TaskPending: return QObject::tr("Pending");
    case Zom::TaskDone: return QObject::tr("Done");
    case Zom::TaskFailed: return QObject::tr("Failed");
    case Zom::TaskAbort: return QObject::tr("Abort");
    default: return QString();
    }
}

void ZomTaskStatusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    ZomTaskStatus status;
    status.fromVariant(index.data(ZomTaskItem::StatusRole));
    const QVariant textColor = index.data(Qt::ForegroundRole);
    const bool lastColumn = index.data(ZomTaskItemModel::LastColumnRole).toBool();
    const bool selected = option.state & QStyle::State_Selected;

    // The highlight is drawn only for a selected or hovered cell; otherwise the view's own
    // background shows through.
    if (selected || (option.state & QStyle::State_MouseOver)) {
        if (auto *widget = qobject_cast<QWidget *>(parent()))
            widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
        else
            painter->fillRect(option.rect, option.palette.brush(option.palette.currentColorGroup(), QPalette::Highlight));
    }

    QRect textRect = option.rect;
    // The text area leaves out the grid line's width on the right and bottom, so neither bar nor
    // text covers the lines drawn at the end.
    if (grid().width > 0)
        textRect.adjust(0, 0, -grid().width, -grid().width);
    // A valid ForegroundRole colour wins; without one the palette's text colour is used.
    const QColor cellColor = textColor.canConvert<QColor>() && textColor.value<QColor>().isValid()
                                 ? textColor.value<QColor>()
                                 : option.palette.color(QPalette::Text);

    const QString text = cellText(status);
    const bool barState = status.state == Zom::TaskWorking || status.state == Zom::TaskPaused;
    // A working or paused task whose progress lies outside 0 to 100 falls to the else branch,
    // which has no text to draw and logs the position instead.
    if (barState && status.progress >= 0.0 && status.progress <= 100.0) {
        const int left = textRect.left();
        const int right = textRect.right();
        painter->drawPixmap(QRect(QPoint(left, textRect.top()), QPoint(right - 1, textRect.bottom())),
                            ZomTaskStatus::progressBackgroundPixmap());
        // Filled width is in proportion to progress: a cell from x 10 to 110 at 25 percent fills
        // 25 pixels, from 10 to 34.
        const int filled = int((right - left) * status.progress / 100.0);
        if (filled > 0)
            painter->drawPixmap(QRect(QPoint(left, textRect.top()), QPoint(left + filled - 1, textRect.bottom())),
                                ZomTaskStatus::progressPixmap());
        if (!text.isEmpty()) {
            // Only a working task's percentage is drawn with a transparent background over the
            // bar.
            if (status.state == Zom::TaskWorking)
                painter->setBackgroundMode(Qt::TransparentMode);
            painter->setPen(cellColor);
            painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, text);
        }
    } else {
        if (text.isEmpty()) {
            // A status with no text leaves a position line in the log (file, line, this function,
            // time, errno).
            ZO_LOG_POS("ZomTaskStatusDelegate::paint");
            writeLog("%s", "");
        }
        // Red for failed and aborted tasks applies even to a selected row; other words turn white
        // when selected.
        if (status.state == Zom::TaskFailed || status.state == Zom::TaskAbort)
            painter->setPen(QColor(QStringLiteral("#FF0000")));
        else
            painter->setPen(selected ? QColor(QStringLiteral("#FFFFFF")) : cellColor);
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, text);
    }

    // The grid is drawn after the content so its lines lie on top; save and restore keep the pen
    // and background mode from leaking to other cells.
    grid().draw(painter, option, lastColumn);
    painter->restore();
}

QSize ZomTaskStatusDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The cell is never narrower than 50 pixels, whatever the base hint gives.
    size.setWidth(qMax(size.width(), 50));
    return size;
}
