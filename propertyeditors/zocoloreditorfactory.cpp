/*
 * Links colour managers with ZoColorEditWidget choosers. A new chooser starts at the manager's
 * colour and writes colours picked in its dialog back through slotSetValue. Manager changes arrive
 * in slotPropertyChanged, which updates the choosers and marks the property as set.
 */
#include "zocoloreditorfactory.h"

#include "zocoloreditwidget.h"

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QColor &)), SLOT(slotPropertyChanged(ZoProperty *, const QColor &))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoColorEditorFactory, ZoColorPropertyManager, ZoColorEditWidget, connections)

QWidget *ZoColorEditorFactory::createEditor(ZoColorPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    ZoColorEditWidget *editor = d_ptr->makeEditor(property, parent);
    // The widget's setValue emits nothing, so this first load is not written back to the manager.
    editor->setValue(manager->value(property));
    connect(editor, SIGNAL(valueChanged(const QColor &)), this, SLOT(slotSetValue(const QColor &)));
    return d_ptr->track(editor);
}

void ZoColorEditorFactory::slotPropertyChanged(ZoProperty *property, const QColor &value)
{
    d_ptr->updateEditors(
        property,
        [&](ZoColorEditWidget *editor) {
            editor->setValue(value);
            property->setValueSet(true);
        },
        false);
}

void ZoColorEditorFactory::slotSetValue(const QColor &value)
{
    d_ptr->writeBack(sender(), &ZoColorPropertyManager::setValue, value);
}
