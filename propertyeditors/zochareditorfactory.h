/*
 * Declares the factory that makes ZoCharEdit editors for ZoCharPropertyManager properties; the
 * shared macro adds the common declarations, and the slots carry values each way.
 */
#pragma once

#include "zoabstracteditorfactory.h"
#include "zocharpropertymanager.h"

class ZoCharEdit;

// One-character editors for the properties of character managers.
class ZoCharEditorFactory : public ZoAbstractEditorFactory<ZoCharPropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoCharEditorFactory, ZoCharPropertyManager, ZoCharEdit)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QChar &value);
    void slotSetValue(const QChar &value);
    void slotEditorDestroyed(QObject *object);
};
