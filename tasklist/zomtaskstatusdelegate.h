#pragma once

#include "zomtaskitemdelegate.h"

#include <QString>

struct ZomTaskStatus;

// Paints the task list's "status" column: a progress bar with its
// percentage while a task works or is paused, a status word otherwise.
class ZomTaskStatusDelegate : public ZomTaskItemDelegate
{
    Q_OBJECT
public:
    ZomTaskStatusDelegate(QObject *parent, const QColor &gridColor, int lineWidth, bool vertical, bool horizontal);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What the status cell shows for the status, in the current language:
    // the percentage or "Pause" over a bar, a status word otherwise; empty
    // where it shows no text. A screen reader is told the same.
    static QString cellText(const ZomTaskStatus &status);
};
