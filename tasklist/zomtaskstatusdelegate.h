#pragma once

#include "zomtaskitemdelegate.h"

#include <QStringList>

// Paints the task list's "status" column: a progress bar with its
// percentage while a task works or is paused, a status word otherwise.
class ZomTaskStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ZomTaskStatusDelegate(QObject *parent, const QColor &gridColor, int lineWidth, bool vertical, bool horizontal);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setGridMode(int mode) { m_grid.setMode(mode); }
    int gridMode() const { return m_grid.mode(); }
    void setGridColor(const QColor &color) { m_grid.color = color; }
    void setLineWidth(int width) { m_grid.width = width; }
    QColor gridColor() const { return m_grid.color; }
    int lineWidth() const { return m_grid.width; }

    // The status words in the current language.
    void retranslate();

private:
    enum Word { Importing, Waiting, Pending, Done, Failed, Abort, Pause, WordCount };

    ZomGridLines m_grid;
    QStringList m_words;
};
