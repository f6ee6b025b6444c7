/*
 * Links date-time managers with QDateTimeEdit editors. An editor starts at the manager's value and
 * writes user changes back through slotSetValue. slotPropertyChanged pushes manager changes into
 * the editors and marks the property as set.
 */
#include "zodatetimeeditfactory.h"

#include <QDateTimeEdit>

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QDateTime &)), SLOT(slotPropertyChanged(ZoProperty *, const QDateTime &))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoDateTimeEditFactory, ZoDateTimePropertyManager, QDateTimeEdit, connections)

QWidget *ZoDateTimeEditFactory::createEditor(ZoDateTimePropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    QDateTimeEdit *editor = d_ptr->makeEditor(property, parent);
    // No range is applied: only value changes are in the connections table, and the editor keeps
    // QDateTimeEdit's own limits.
    editor->setDateTime(manager->value(property));
    connect(editor, SIGNAL(dateTimeChanged(const QDateTime &)), this, SLOT(slotSetValue(const QDateTime &)));
    return d_ptr->track(editor);
}

void ZoDateTimeEditFactory::slotPropertyChanged(ZoProperty *property, const QDateTime &value)
{
    d_ptr->updateEditors(property, [&](QDateTimeEdit *editor) {
        editor->setDateTime(value);
        property->setValueSet(true);
    });
}

void ZoDateTimeEditFactory::slotSetValue(const QDateTime &value)
{
    d_ptr->writeBack(sender(), &ZoDateTimePropertyManager::setValue, value);
}
