#include "zomtaskstatus.h"

#include <QVariantList>

QVariant ZomTaskStatus::toVariant() const
{
    return QVariantList{state, result, progress};
}

void ZomTaskStatus::fromVariant(const QVariant &value)
{
    if (value.type() != QVariant::List)
        return;
    const QVariantList list = value.toList();
    if (list.size() != 3)
        return;
    state = list.at(0).toInt();
    result = list.at(1).toInt();
    progress = list.at(2).toDouble();
}

bool ZomTaskStatus::isBusyState(int state)
{
    return state == Zom::TaskWorking || state == Zom::TaskPaused || state == Zom::TaskPending;
}

bool ZomTaskStatus::isSuspendedState(int state)
{
    return state == Zom::TaskPaused || state == Zom::TaskPending;
}
