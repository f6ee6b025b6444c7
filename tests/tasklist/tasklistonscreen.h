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

    // The presentation's task once its slides are read; null when they never are.
    ZomTaskItem *import(const QString &deck, int slides)
    {
        const int row = model.rowCount();
        model.addFileItems({deck});
        ZomTaskItem *task = model.getItem(model.index(row, 0));
        const auto imported = [task, slides] {
            return task->data(QStringLiteral("slider_count")).toInt() == slides
                && task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskIdle;
        };
        return QTest::qWaitFor(imported, kZoRenderWaitMs) ? task : nullptr;
    }

    ZomTaskItemModel model;
    ZomTaskItemView view{nullptr, false};
};
