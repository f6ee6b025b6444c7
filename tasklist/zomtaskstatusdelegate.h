#pragma once

#include "zomtaskitemdelegate.h"

#include <QStringList>

// Paints the task list's "status" column: a progress bar with its
// percentage while a task works or is paused, a status word otherwise.
class ZomTaskStatusDelegate : public ZomTaskItemDelegate
{
    Q_OBJECT
public:
    ZomTaskStatusDelegate(QObject *parent, const QColor &gridColor, int lineWidth, bool vertical, bool horizontal);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The status words in the current language.
    void retranslate();

private:
    enum Word { Importing, Waiting, Pending, Done, Failed, Abort, Pause, WordCount };

    QStringList m_words;
};
