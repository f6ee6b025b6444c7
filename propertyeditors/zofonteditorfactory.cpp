/*
 * Makes ZoFontEditWidget editors for font-manager properties, filing and tracking them through the
 * shared record. A manager's font change is shown in every editor of the property, and a font the
 * user picks in an editor goes back to the manager through slotSetValue and writeBack.
 */
#include "zofonteditorfactory.h"

#include "zofonteditwidget.h"

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QFont &)), SLOT(slotPropertyChanged(ZoProperty *, const QFont &))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoFontEditorFactory, ZoFontPropertyManager, ZoFontEditWidget, connections)

QWidget *ZoFontEditorFactory::createEditor(ZoFontPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    ZoFontEditWidget *editor = d_ptr->makeEditor(property, parent);
    editor->setValue(manager->value(property));
    connect(editor, SIGNAL(valueChanged(const QFont &)), this, SLOT(slotSetValue(const QFont &)));
    return d_ptr->track(editor);
}

void ZoFontEditorFactory::slotPropertyChanged(ZoProperty *property, const QFont &value)
{
    // Signals stay unblocked: the widget's setValue emits nothing, and only buttonClicked sends
    // valueChanged.
    d_ptr->updateEditors(
        property,
        [&](ZoFontEditWidget *editor) {
            editor->setValue(value);
            property->setValueSet(true);
        },
        false);
}

void ZoFontEditorFactory::slotSetValue(const QFont &value)
{
    d_ptr->writeBack(sender(), &ZoFontPropertyManager::setValue, value);
}
