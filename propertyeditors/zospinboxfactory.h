/*
 * Declares the spin-box factory. Besides value changes, it takes range and step changes, so open
 * spin boxes keep the manager's limits.
 */
#pragma once

#include "zoabstracteditorfactory.h"
#include "zointpropertymanager.h"

class QSpinBox;

// Spin boxes for the properties of int managers.
class ZoSpinBoxFactory : public ZoAbstractEditorFactory<ZoIntPropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoSpinBoxFactory, ZoIntPropertyManager, QSpinBox)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, int value);
    void slotRangeChanged(ZoProperty *property, int min, int max);
    void slotSingleStepChanged(ZoProperty *property, int step);
    void slotSetValue(int value);
    void slotEditorDestroyed(QObject *object);
};
