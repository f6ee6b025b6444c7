/*
 * Makes ZoBoolEdit check boxes for bool managers. A new box starts at the manager's value, and its
 * toggled signal writes back through slotSetValue. A manager change reaches the boxes in
 * slotPropertyChanged, which marks the property as set and silences each box while it changes.
 */
#include "zocheckboxfactory.h"

#include "zobooledit.h"
#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, bool)), SLOT(slotPropertyChanged(ZoProperty *, bool))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoCheckBoxFactory, ZoBoolPropertyManager, ZoBoolEdit, connections)

QWidget *ZoCheckBoxFactory::createEditor(ZoBoolPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    ZoBoolEdit *editor = d_ptr->makeEditor(property, parent);
    editor->setChecked(manager->value(property));
    connect(editor, SIGNAL(toggled(bool)), this, SLOT(slotSetValue(bool)));
    return d_ptr->track(editor);
}

// Only the inner check box is silenced: the widget's own signals stay.
void ZoCheckBoxFactory::slotPropertyChanged(ZoProperty *property, bool value)
{
    d_ptr->updateEditors(
        property,
        [&](ZoBoolEdit *editor) {
            // The earlier blocked state is kept and restored afterwards, not simply reset to
            // false, so a block set elsewhere stays in place.
            const bool wasBlocked = editor->blockCheckBoxSignals(true);
            editor->setChecked(value);
            property->setValueSet(true);
            editor->blockCheckBoxSignals(wasBlocked);
        },
        false);
}

void ZoCheckBoxFactory::slotSetValue(bool value)
{
    d_ptr->writeBack(sender(), &ZoBoolPropertyManager::setValue, value);
}
