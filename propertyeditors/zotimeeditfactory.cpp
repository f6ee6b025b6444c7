/*
 * Gives each time property a QTimeEdit. Manager changes set the time of every open editor and mark
 * the value as set, and a time changed in an editor goes back to the manager.
 */
#include "zotimeeditfactory.h"

#include <QTimeEdit>

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QTime &)), SLOT(slotPropertyChanged(ZoProperty *, const QTime &))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoTimeEditFactory, ZoTimePropertyManager, QTimeEdit, connections)

QWidget *ZoTimeEditFactory::createEditor(ZoTimePropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    QTimeEdit *editor = d_ptr->makeEditor(property, parent);
    editor->setTime(manager->value(property));
    // Connected after setTime, so the initial value is not sent back.
    connect(editor, SIGNAL(timeChanged(const QTime &)), this, SLOT(slotSetValue(const QTime &)));
    return d_ptr->track(editor);
}

void ZoTimeEditFactory::slotPropertyChanged(ZoProperty *property, const QTime &value)
{
    d_ptr->updateEditors(property, [&](QTimeEdit *editor) {
        editor->setTime(value);
        property->setValueSet(true);
    });
}

void ZoTimeEditFactory::slotSetValue(const QTime &value)
{
    d_ptr->writeBack(sender(), &ZoTimePropertyManager::setValue, value);
}
