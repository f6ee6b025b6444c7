#include "logwidget.h"

#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemdata.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTextEdit>

LogWidget::LogWidget(QAbstractItemModel *model, QWidget *parent) : ZoLogWindow(parent)
{
    auto *tasks = qobject_cast<ZomTaskItemModel *>(model);
    setModel(model);
    if (tasks)
        setModelColumn(tasks->columnOfKey(QStringLiteral("name")));
    setAllWindowTitle(tr("Process log"));
    chooser()->setAccessibleName(tr("Task"));
    textView()->setAccessibleName(tr("Process log"));
    if (tasks)
        connect(tasks, &ZomTaskItemModel::logTextReady, this, &LogWidget::on_logTextReady);
    connect(chooser()->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LogWidget::setCurrentItem);
    if (model && model->rowCount() > 0) {
        const QModelIndex first = model->index(0, 0);
        if (first.isValid())
            setCurrentItem(first);
    }
}

void LogWidget::setCurrentItem(const QModelIndex &index)
{
    auto *tasks = qobject_cast<ZomTaskItemModel *>(chooser()->model());
    if (!tasks)
        return;
    // An index of the task list's sorting view names the same task by another row.
    const QModelIndex source = tasks->sourceIndex(index);
    // A change that came from the chooser's own list is not set back into
    // it; a task that is not in the list clears the chooser.
    if (!source.isValid() || source != chooser()->view()->currentIndex())
        chooser()->setCurrentIndex(source.row());
    const ZomTaskItem *item = tasks->getItem(source);
    // The lines are our own markup around escaped program output.
    textView()->setHtml(item->itemData()->logLines.join(QLatin1Char('\n')));
}

void LogWidget::on_logTextReady(const QString &, ZomTaskItem *item)
{
    auto *tasks = qobject_cast<ZomTaskItemModel *>(chooser()->model());
    if (tasks)
        setCurrentItem(tasks->indexOfItem(item, QModelIndex()));
}

void LogWidget::retranslate()
{
    ZoLogWindow::retranslate();
    setAllWindowTitle(tr("Process log"));
}
