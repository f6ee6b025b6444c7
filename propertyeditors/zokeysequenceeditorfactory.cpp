/*
 * Gives each key-sequence property a ZoKeySequenceEdit and keeps the two sides in step. Manager
 * value changes reach the editors through slotPropertyChanged, and keys recorded in an editor
 * reach the manager through slotSetValue.
 */
#include "zokeysequenceeditorfactory.h"

#include "zokeysequenceedit.h"

#include "zoeditorfactoryprivate.h"

namespace {
// Names the manager signal and the factory slot that handles it.
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QKeySequence &)), SLOT(slotPropertyChanged(ZoProperty *, const QKeySequence &))},
};
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoKeySequenceEditorFactory, ZoKeySequencePropertyManager, ZoKeySequenceEdit, connections)

QWidget *ZoKeySequenceEditorFactory::createEditor(ZoKeySequencePropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    ZoKeySequenceEdit *editor = d_ptr->makeEditor(property, parent);
    // setKeySequence never emits, so setting the initial value writes nothing back.
    editor->setKeySequence(manager->value(property));
    connect(editor, SIGNAL(keySequenceChanged(const QKeySequence &)), this, SLOT(slotSetValue(const QKeySequence &)));
    return d_ptr->track(editor);
}

void ZoKeySequenceEditorFactory::slotPropertyChanged(ZoProperty *property, const QKeySequence &value)
{
    d_ptr->updateEditors(property, [&](ZoKeySequenceEdit *editor) {
        editor->setKeySequence(value);
        property->setValueSet(true);
    });
}

void ZoKeySequenceEditorFactory::slotSetValue(const QKeySequence &value)
{
    d_ptr->writeBack(sender(), &ZoKeySequencePropertyManager::setValue, value);
}
