/*
 * Draws the task list's cells with the standard styled delegate and then adds thin grid lines
 * along each cell's bottom and right edges. ZomGridLines holds the colour, width and which lines
 * to draw. The delegate shrinks the area it hands to the base painter by the line width, so the
 * lines fall outside the content, and widens the size hint to match. It also closes an open editor
 * on Tab or Backtab.
 */
#include "zomtaskitemdelegate.h"

#include "zomtaskitemmodel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

// Each mode sets both flags, and mode() maps the flags back, so setMode(mode()) leaves the flags
// unchanged.
void ZomGridLines::setMode(int mode)
{
    switch (mode) {
    case 0: vertical = true; horizontal = false; break;
    case 1: vertical = false; horizontal = true; break;
    case 2: vertical = true; horizontal = true; break;
    case 3: vertical = false; horizontal = false; break;
    default: break;
    }
}

int ZomGridLines::mode() const
{
    if (vertical)
        return horizontal ? 2 : 0;
    return horizontal ? 1 : 3;
}

void ZomGridLines::draw(QPainter *painter, const QStyleOptionViewItem &option, bool lastColumn) const
{
    if (width <= 0)
        return;
    const QColor c = color.isValid() ? color : option.palette.color(QPalette::Mid);
    painter->setPen(QPen(QBrush(c, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRect r = option.rect;
    if (horizontal)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (vertical && !lastColumn)
        painter->drawLine(r.topRight(), r.bottomRight());
}

ZomTaskItemDelegate::ZomTaskItemDelegate(QObject *parent, const QColor &gridColor, int lineWidth, bool vertical,
                                         bool horizontal)
    : QStyledItemDelegate(parent)
{
    m_grid.color = gridColor;
    m_grid.width = lineWidth;
    m_grid.vertical = vertical;
    m_grid.horizontal = horizontal;
}

void ZomTaskItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    const bool lastColumn = index.data(ZomTaskItemModel::LastColumnRole).toBool();
    QStyleOptionViewItem cell(option);
    // With width 1, a 100 by 20 cell is painted as 99 by 19, which leaves the bottom row and right
    // column of pixels for the lines.
    if (m_grid.width > 0)
        cell.rect.adjust(0, 0, -m_grid.width, -m_grid.width);
    QStyledItemDelegate::paint(painter, cell, index);
    m_grid.draw(painter, option, lastColumn);
    painter->restore();
}

QSize ZomTaskItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // An empty hint stays empty and does not turn into a sliver as wide as the line.
    if (size.width() >= 1 && size.height() >= 1)
        size.rwidth() += m_grid.width;
    return size;
}

bool ZomTaskItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Returning true keeps the key from reaching the editor or the view.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
