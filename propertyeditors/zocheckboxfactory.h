#pragma once

#include "zoabstracteditorfactory.h"
#include "zoboolpropertymanager.h"

class ZoBoolEdit;

// Check boxes reading "True" or "False" for the properties of bool managers.
class ZoCheckBoxFactory : public ZoAbstractEditorFactory<ZoBoolPropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoCheckBoxFactory, ZoBoolPropertyManager, ZoBoolEdit)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, bool value);
    void slotSetValue(bool value);
    void slotEditorDestroyed(QObject *object);
};
