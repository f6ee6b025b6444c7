/*
 * Gives each string property a QLineEdit checked by the property's regular expression. Manager
 * changes to the value or the expression update the open editors. Text the user types is written
 * back and marks the property's value as set.
 */
#include "zolineeditfactory.h"

#include <QLineEdit>
#include <QRegExpValidator>

#include "zoeditorfactoryprivate.h"

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, const QString &)), SLOT(slotPropertyChanged(ZoProperty *, const QString &))},
    {SIGNAL(regExpChanged(ZoProperty *, const QRegExp &)), SLOT(slotRegExpChanged(ZoProperty *, const QRegExp &))},
};

// An invalid expression leaves the editor without a validator. The old validator is deleted only
// after the new one is in place, so the editor never holds a deleted one.
void setRegExp(QLineEdit *editor, const QRegExp &regExp)
{
    const QValidator *old = editor->validator();
    editor->setValidator(regExp.isValid() ? new QRegExpValidator(regExp, editor) : nullptr);
    delete old;
}
} // namespace

ZO_EDITOR_FACTORY_COMMON(ZoLineEditFactory, ZoStringPropertyManager, QLineEdit, connections)

QWidget *ZoLineEditFactory::createEditor(ZoStringPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    QLineEdit *editor = d_ptr->makeEditor(property, parent);
    setRegExp(editor, manager->regExp(property));
    editor->setText(manager->value(property));
    // textEdited fires only for the user's own edits, so setting the text here or in
    // slotPropertyChanged writes nothing back.
    connect(editor, SIGNAL(textEdited(const QString &)), this, SLOT(slotSetValue(const QString &)));
    return d_ptr->track(editor);
}

// Setting the text does not send textEdited, so nothing is silenced.
void ZoLineEditFactory::slotPropertyChanged(ZoProperty *property, const QString &value)
{
    d_ptr->updateEditors(
        property,
        [&](QLineEdit *editor) {
            if (editor->text() == value)
                return;
            editor->setText(value);
            property->setValueSet(true);
        },
        false);
}

void ZoLineEditFactory::slotRegExpChanged(ZoProperty *property, const QRegExp &regExp)
{
    if (!d_ptr->servedWithEditors(property))
        return;
    // Each open editor gets a fresh validator built from the new expression.
    d_ptr->updateEditors(property, [&](QLineEdit *editor) { setRegExp(editor, regExp); });
}

void ZoLineEditFactory::slotSetValue(const QString &value)
{
    if (ZoProperty *property = d_ptr->writeBack(sender(), &ZoStringPropertyManager::setValue, value))
        property->setValueSet(true);
}
