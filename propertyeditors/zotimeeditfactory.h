/*
 * Declares the time-edit factory, whose slots carry time values between the manager and its open
 * editors.
 */
#pragma once

#include "zoabstracteditorfactory.h"
#include "zotimepropertymanager.h"

class QTimeEdit;

// Time edits for the properties of time managers.
class ZoTimeEditFactory : public ZoAbstractEditorFactory<ZoTimePropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoTimeEditFactory, ZoTimePropertyManager, QTimeEdit)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QTime &value);
    void slotSetValue(const QTime &value);
    void slotEditorDestroyed(QObject *object);
};
