/*
 * Makes QDoubleSpinBox editors for double-manager properties and keeps them in step with the
 * manager in both directions. When a manager is connected, the connections table ties its value,
 * range, single-step and decimals signals to the matching slots. Each slot updates every spin box
 * of the property through updateEditors, which blocks the box's signals so the update is not sent
 * back. An edit flows the other way: the box's valueChanged reaches slotSetValue, and writeBack
 * finds the edited property and calls the manager's setValue. makeEditor files an editor and track
 * connects its destruction, so createEditor ends with track.
 */
#include "zodoublespinboxfactory.h"

#include <QDoubleSpinBox>

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, double)), SLOT(slotPropertyChanged(ZoProperty *, double))},
    {SIGNAL(rangeChanged(ZoProperty *, double, double)), SLOT(slotRangeChanged(ZoProperty *, double, double))},
    {SIGNAL(singleStepChanged(ZoProperty *, double)), SLOT(slotSingleStepChanged(ZoProperty *, double))},
    {SIGNAL(decimalsChanged(ZoProperty *, int)), SLOT(slotDecimalsChanged(ZoProperty *, int))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoDoubleSpinBoxFactory, ZoDoublePropertyManager, QDoubleSpinBox, connections)

QWidget *ZoDoubleSpinBoxFactory::createEditor(ZoDoublePropertyManager *manager, ZoProperty *property,
                                              QWidget *parent)
{
    QDoubleSpinBox *editor = d_ptr->makeEditor(property, parent);
    editor->setSingleStep(manager->singleStep(property));
    // Decimals come before the value because the box rounds its value to its decimals; with the
    // default two places, a value with a third place would be cut short if set first.
    editor->setDecimals(manager->decimals(property));
    // The range comes before the value so the box does not clamp the value to its previous range.
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setValue(manager->value(property));
    // A typed number reaches the manager when the edit is finished.
    editor->setKeyboardTracking(false);
    connect(editor, SIGNAL(valueChanged(double)), this, SLOT(slotSetValue(double)));
    return d_ptr->track(editor);
}

void ZoDoubleSpinBoxFactory::slotPropertyChanged(ZoProperty *property, double value)
{
    d_ptr->updateEditors(property, [&](QDoubleSpinBox *editor) {
        // An editor already showing the value is skipped, so the property is not marked as set on
        // its account.
        if (editor->value() == value)
            return;
        editor->setValue(value);
        property->setValueSet(true);
    });
}

void ZoDoubleSpinBoxFactory::slotRangeChanged(ZoProperty *property, double min, double max)
{
    if (!d_ptr->servedWithEditors(property))
        return;
    ZoDoublePropertyManager *manager = propertyManager(property);
    d_ptr->updateEditors(property, [&](QDoubleSpinBox *editor) {
        editor->setRange(min, max);
        // The new range may have clamped the shown value, so the manager's value is put back.
        editor->setValue(manager->value(property));
    });
}

void ZoDoubleSpinBoxFactory::slotSingleStepChanged(ZoProperty *property, double step)
{
    if (!d_ptr->servedWithEditors(property))
        return;
    d_ptr->updateEditors(property, [&](QDoubleSpinBox *editor) { editor->setSingleStep(step); });
}

void ZoDoubleSpinBoxFactory::slotDecimalsChanged(ZoProperty *property, int prec)
{
    if (!d_ptr->servedWithEditors(property))
        return;
    ZoDoublePropertyManager *manager = propertyManager(property);
    d_ptr->updateEditors(property, [&](QDoubleSpinBox *editor) {
        editor->setDecimals(prec);
        // setDecimals may round the shown value, so the manager's value is shown again at the new
        // precision.
        editor->setValue(manager->value(property));
        property->setValueSet(true);
    });
}

void ZoDoubleSpinBoxFactory::slotSetValue(double value)
{
    // writeBack gives null when no manager is found for the sender's property, and then nothing is
    // marked as set.
    if (ZoProperty *property = d_ptr->writeBack(sender(), &ZoDoublePropertyManager::setValue, value))
        property->setValueSet(true);
}
