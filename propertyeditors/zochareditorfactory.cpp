/*
 * Links character managers with ZoCharEdit editors. The connections table, passed to the common
 * factory macro, pairs the manager's valueChanged with slotPropertyChanged, which pushes the
 * character into the property's editors. Edits made in an editor travel back through slotSetValue
 * to the manager's setValue.
 */
#include "zochareditorfactory.h"

#include "zocharedit.h"

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QChar &)), SLOT(slotPropertyChanged(ZoProperty *, const QChar &))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoCharEditorFactory, ZoCharPropertyManager, ZoCharEdit, connections)

QWidget *ZoCharEditorFactory::createEditor(ZoCharPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    ZoCharEdit *editor = d_ptr->makeEditor(property, parent);
    // ZoCharEdit::setValue emits nothing, so loading the first value here does not write back to
    // the manager.
    editor->setValue(manager->value(property));
    connect(editor, SIGNAL(valueChanged(const QChar &)), this, SLOT(slotSetValue(const QChar &)));
    return d_ptr->track(editor);
}

void ZoCharEditorFactory::slotPropertyChanged(ZoProperty *property, const QChar &value)
{
    d_ptr->updateEditors(property, [&](ZoCharEdit *editor) {
        editor->setValue(value);
        property->setValueSet(true);
    });
}

void ZoCharEditorFactory::slotSetValue(const QChar &value)
{
    // sender() names the editor that changed, so this slot only works when invoked through that
    // editor's signal.
    d_ptr->writeBack(sender(), &ZoCharPropertyManager::setValue, value);
}
