#pragma once

#include "zoabstracteditorfactory.h"
#include "zodatepropertymanager.h"

class QDateEdit;

// Date edits with a calendar pop-up for the properties of date managers.
class ZoDateEditFactory : public ZoAbstractEditorFactory<ZoDatePropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoDateEditFactory, ZoDatePropertyManager, QDateEdit)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QDate &value);
    void slotRangeChanged(ZoProperty *property, const QDate &min, const QDate &max);
    void slotSetValue(const QDate &value);
    void slotEditorDestroyed(QObject *object);
};
