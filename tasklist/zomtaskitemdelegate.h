#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QPainter;

// The thin lines between the task list's cells, shared by its delegates.
struct ZomGridLines
{
    QColor color;            // invalid: the palette's mid colour
    int width = 0;           // 0: no lines at all
    bool vertical = false;
    bool horizontal = false;

    // 0 vertical only, 1 horizontal only, 2 both, 3 none; other modes change nothing.
    void setMode(int mode);
    int mode() const;
    // Drawn after the cell; no vertical line at the right-most visible column.
    void draw(QPainter *painter, const QStyleOptionViewItem &option, bool lastColumn) const;
};

// Paints the ordinary cells of the task list in the standard way, with grid lines.
class ZomTaskItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ZomTaskItemDelegate(QObject *parent, const QColor &gridColor, int lineWidth, bool vertical, bool horizontal);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setGridMode(int mode) { m_grid.setMode(mode); }
    int gridMode() const { return m_grid.mode(); }
    void setGridColor(const QColor &color) { m_grid.color = color; }
    void setLineWidth(int width) { m_grid.width = width; }
    QColor gridColor() const { return m_grid.color; }
    int lineWidth() const { return m_grid.width; }

protected:
    const ZomGridLines &grid() const { return m_grid; }
    // Tab ends a rename as Enter does: the next row's name is not opened
    // over the reason a refused name shows under its cell.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    ZomGridLines m_grid;
};
