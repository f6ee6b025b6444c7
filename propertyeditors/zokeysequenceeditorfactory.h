/*
 * Declares the key-sequence editor factory, whose slotPropertyChanged and slotSetValue carry
 * values between the manager and the open editors.
 */
#pragma once

#include "zoabstracteditorfactory.h"
#include "zokeysequencepropertymanager.h"

class ZoKeySequenceEdit;

// Key recorders for the properties of key-sequence managers.
class ZoKeySequenceEditorFactory : public ZoAbstractEditorFactory<ZoKeySequencePropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoKeySequenceEditorFactory, ZoKeySequencePropertyManager, ZoKeySequenceEdit)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QKeySequence &value);
    void slotSetValue(const QKeySequence &value);
    void slotEditorDestroyed(QObject *object);
};
