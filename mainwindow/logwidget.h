#pragma once

#include "zologwindow.h"

#include <QModelIndex>

class QAbstractItemModel;
class ZomTaskItem;

// The "Process log" window: the whole log of one task, the one the user
// picked here or in the task list, or the one that wrote last.
class LogWidget : public ZoLogWindow
{
    Q_OBJECT
public:
    LogWidget(QAbstractItemModel *model, QWidget *parent);

public slots:
    void setCurrentItem(const QModelIndex &index);

protected slots:
    void on_logTextReady(const QString &text, ZomTaskItem *item);
    void retranslate() override;
};
