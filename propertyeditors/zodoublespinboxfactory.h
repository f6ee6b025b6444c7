/*
 * Declares the double-manager spin box factory, whose slots take the manager's value, range,
 * single-step and decimals changes, the spin box's edited value and each editor's destruction.
 */
#pragma once

#include "zoabstracteditorfactory.h"
#include "zodoublepropertymanager.h"

class QDoubleSpinBox;

// Spin boxes for the properties of double managers.
class ZoDoubleSpinBoxFactory : public ZoAbstractEditorFactory<ZoDoublePropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoDoubleSpinBoxFactory, ZoDoublePropertyManager, QDoubleSpinBox)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, double value);
    void slotRangeChanged(ZoProperty *property, double min, double max);
    void slotSingleStepChanged(ZoProperty *property, double step);
    void slotDecimalsChanged(ZoProperty *property, int prec);
    void slotSetValue(double value);
    void slotEditorDestroyed(QObject *object);
};
