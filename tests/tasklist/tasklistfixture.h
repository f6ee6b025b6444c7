#pragma once

#include "zomtaskitemmodel.h"

#include <QObject>

// The nine columns the main window gives the task list, in its order.
inline void addTaskListColumns(ZomTaskItemModel *model)
{
    const QList<QPair<QString, int>> columns{{"_checkbox", 132}, {"task_type", 132}, {"name", 1},
                                             {"target", 132},    {"slider_count", 2}, {"duration", 2},
                                             {"outsize", 2},     {"status", 132},    {"Summary", 132}};
    for (const auto &c : columns)
        model->addColumn(ZomColumnInfo(-1, c.first, QString(), true, c.first == QLatin1String("_checkbox"), c.second));
    model->resetColumnLayouts();
}
