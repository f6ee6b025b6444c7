/*
 * Declares the factory of QDateTimeEdit editors for date-time manager properties, with slots for a
 * manager's value change, an editor's new value and an editor's destruction.
 */
#pragma once

#include "zoabstracteditorfactory.h"
#include "zodatetimepropertymanager.h"

class QDateTimeEdit;

// Date-time edits for the properties of date-time managers.
class ZoDateTimeEditFactory : public ZoAbstractEditorFactory<ZoDateTimePropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoDateTimeEditFactory, ZoDateTimePropertyManager, QDateTimeEdit)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QDateTime &value);
    void slotSetValue(const QDateTime &value);
    void slotEditorDestroyed(QObject *object);
};
