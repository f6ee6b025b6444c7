/*
 * Gives each int property a QSpinBox that follows the manager's value, range and step. A value the
 * user commits is written back and marks the property's value as set.
 */
#include "zospinboxfactory.h"

#include <QSpinBox>

#include "zoeditorfactoryprivate.h"

ZO_EDITOR_FACTORY_COMMON(ZoSpinBoxFactory, ZoIntPropertyManager, QSpinBox, zoIntManagerConnections)

QWidget *ZoSpinBoxFactory::createEditor(ZoIntPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    QSpinBox *editor = d_ptr->makeEditor(property, parent);
    editor->setSingleStep(manager->singleStep(property));
    // The range is set before the value; otherwise a value of 150 would be clamped to the spin
    // box's default maximum of 99.
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setValue(manager->value(property));
    // A typed number reaches the manager when the edit is finished.
    editor->setKeyboardTracking(false);
    // Connected last, so the values set above are not written back.
    connect(editor, SIGNAL(valueChanged(int)), this, SLOT(slotSetValue(int)));
    return d_ptr->track(editor);
}

void ZoSpinBoxFactory::slotPropertyChanged(ZoProperty *property, int value)
{
    d_ptr->updateEditors(property, [&](QSpinBox *editor) {
        if (editor->value() == value)
            return;
        // Only an actual change marks the property's value as set.
        editor->setValue(value);
        property->setValueSet(true);
    });
}

void ZoSpinBoxFactory::slotRangeChanged(ZoProperty *property, int min, int max)
{
    if (!d_ptr->servedWithEditors(property))
        return;
    ZoIntPropertyManager *manager = propertyManager(property);
    d_ptr->updateEditors(property, [&](QSpinBox *editor) {
        editor->setRange(min, max);
        // The shown value is taken from the manager again rather than the one setRange clamped to.
        editor->setValue(manager->value(property));
    });
}

void ZoSpinBoxFactory::slotSingleStepChanged(ZoProperty *property, int step)
{
    d_ptr->updateEditors(property, [&](QSpinBox *editor) { editor->setSingleStep(step); });
}

void ZoSpinBoxFactory::slotSetValue(int value)
{
    if (ZoProperty *property = d_ptr->writeBack(sender(), &ZoIntPropertyManager::setValue, value))
        property->setValueSet(true);
}
