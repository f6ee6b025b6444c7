#pragma once

#include "tasklistfixture.h"
#include "zomtaskitem.h"
#include "zomtaskitemview.h"
#include "zotestwait.h"

#include <QtTest>

// The task list on screen, importing as it imports every new presentation.
struct TaskListOnScreen
{
    TaskListOnScreen()
    {
        addTaskListColumns(&model);
        view.setModel(&model);
        view.initColumns();
        view.resize(700, 200);
        view.show();
    }

    // The presentation's task once its slides are read; null when they never
    // are, or at once when a failed import took the task off the list.
    ZomTaskItem *import(const QString &deck, int slides)
    {
        const int row = model.rowCount();
        model.addFileItems({deck});
        ZomTaskItem *task = model.getItem(model.index(row, 0));
        const auto removed = [this, row, task] {
            return model.rowCount() <= row || model.getItem(model.index(row, 0)) != task;
        };
        const auto imported = [task, slides] {
            return task->data(QStringLiteral("slider_count")).toInt() == slides
                && task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskIdle;
        };
        const bool settled = QTest::qWaitFor([&] { return removed() || imported(); }, kZoRenderWaitMs);
        return settled && !removed() ? task : nullptr;
    }

    ZomTaskItemModel model;
    ZomTaskItemView view{nullptr, false};
};
