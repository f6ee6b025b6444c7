/*
 * Links date managers with QDateEdit editors that have a calendar pop-up. Each editor gets the
 * manager's range and date, and writes the dates a user picks back through slotSetValue. Value
 * changes and range changes from the manager arrive through the two entries of the connections
 * table.
 */
#include "zodateeditfactory.h"

#include <QDateEdit>

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QDate &)), SLOT(slotPropertyChanged(ZoProperty *, const QDate &))},
    {SIGNAL(rangeChanged(ZoProperty *, const QDate &, const QDate &)),
     SLOT(slotRangeChanged(ZoProperty *, const QDate &, const QDate &))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoDateEditFactory, ZoDatePropertyManager, QDateEdit, connections)

QWidget *ZoDateEditFactory::createEditor(ZoDatePropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    QDateEdit *editor = d_ptr->makeEditor(property, parent);
    editor->setCalendarPopup(true);
    // The range is set before the date, so setDate is held to the property's bounds and not to the
    // widget's defaults.
    editor->setDateRange(manager->minimum(property), manager->maximum(property));
    editor->setDate(manager->value(property));
    connect(editor, SIGNAL(dateChanged(const QDate &)), this, SLOT(slotSetValue(const QDate &)));
    return d_ptr->track(editor);
}

void ZoDateEditFactory::slotPropertyChanged(ZoProperty *property, const QDate &value)
{
    d_ptr->updateEditors(property, [&](QDateEdit *editor) {
        editor->setDate(value);
        property->setValueSet(true);
    });
}

void ZoDateEditFactory::slotRangeChanged(ZoProperty *property, const QDate &min, const QDate &max)
{
    // Properties with no editors return here, before any manager lookup.
    if (!d_ptr->servedWithEditors(property))
        return;
    ZoDatePropertyManager *manager = propertyManager(property);
    d_ptr->updateEditors(property, [&](QDateEdit *editor) {
        editor->setDateRange(min, max);
        // After the range moves, the editor reloads the manager's date, so it shows the stored
        // value and not only what the widget clamped.
        editor->setDate(manager->value(property));
    });
}

void ZoDateEditFactory::slotSetValue(const QDate &value)
{
    d_ptr->writeBack(sender(), &ZoDatePropertyManager::setValue, value);
}
