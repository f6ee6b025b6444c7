/*
 * Makes QComboBox editors for enum-manager properties, listing the manager's names and icons, and
 * keeps them in step with the manager. The constructor, destructor and manager hooks are written
 * out here rather than taken from ZO_EDITOR_FACTORY_COMMON, and the record is a subclass that adds
 * the editable flag. The manager's index, free-text and names signals arrive through the
 * connections table, and each one updates every combo box of the property with its signals
 * blocked. A picked item reaches slotSetValue. In the editable mode a finished typed text reaches
 * slotEditingFinished. Both write to the manager.
 */
#include "zoenumeditorfactory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRegExpValidator>

#include "zoeditorfactoryprivate.h"

// The shared editor record with the editable flag added, which createEditor reads for each new
// combo box.
class ZoEnumEditorFactoryPrivate : public ZoEditorFactoryPrivate<ZoEnumEditorFactory, QComboBox>
{
public:
    using ZoEditorFactoryPrivate::ZoEditorFactoryPrivate;

    // Item icons for the indices of the names; an index without one gets none.
    static void setIcons(QComboBox *editor, int count, const QMap<int, QIcon> &icons)
    {
        // Every index below count gets an icon, so a missing map entry clears the slot's icon;
        // with count 3 and an icon only at 1, items 0 and 2 get a null icon.
        for (int i = 0; i < count; ++i)
            editor->setItemIcon(i, icons.value(i));
    }

    // Decides for each new editor whether its line edit is read-only and whether a finished text
    // goes to the manager.
    bool editable = false;
};

namespace {
const ZoConnection connections[] = {
    {SIGNAL(valueChanged(ZoProperty *, int, int)), SLOT(slotPropertyChanged(ZoProperty *, int, int))},
    {SIGNAL(valueChanged(ZoProperty *, const QString &, const QString &)),
     SLOT(slotPropertyChanged(ZoProperty *, const QString &, const QString &))},
    {SIGNAL(enumNamesChanged(ZoProperty *, const QStringList &)),
     SLOT(slotEnumNamesChanged(ZoProperty *, const QStringList &))},
};
} // namespace

ZoEnumEditorFactory::ZoEnumEditorFactory(QObject *parent)
    : ZoAbstractEditorFactory<ZoEnumPropertyManager>(parent), d_ptr(new ZoEnumEditorFactoryPrivate(this))
{
}

ZoEnumEditorFactory::~ZoEnumEditorFactory()
{
    // Runs while the record still exists, since each deleted editor's destroyed signal reaches
    // slotEditorDestroyed, which edits the record.
    d_ptr->deleteEditors();
}

void ZoEnumEditorFactory::setEditable(bool editable)
{
    d_ptr->editable = editable;
}

void ZoEnumEditorFactory::connectPropertyManager(ZoEnumPropertyManager *manager)
{
    zoConnectAll(manager, this, connections, true);
}

void ZoEnumEditorFactory::disconnectPropertyManager(ZoEnumPropertyManager *manager)
{
    zoConnectAll(manager, this, connections, false);
}

void ZoEnumEditorFactory::forgetProperty(ZoProperty *property)
{
    d_ptr->forgetProperty(property);
}

QWidget *ZoEnumEditorFactory::createEditor(ZoEnumPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    QComboBox *editor = d_ptr->makeEditor(property, parent);
    // The box takes the width its layout gives it rather than the width of its longest name.
    editor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Always editable, so that a free text can be shown; only typed into in the editable mode.
    editor->setEditable(true);
    // A typed text is the manager's free text, never a new item.
    editor->setInsertPolicy(QComboBox::NoInsert);
    editor->lineEdit()->setReadOnly(!d_ptr->editable);
    editor->lineEdit()->setAccessibleName(property->displayName());
    editor->view()->setTextElideMode(Qt::ElideRight);
    const QRegExp regExp = manager->regExp(property);
    // Only a valid expression gets a validator; with an invalid one, any text can be typed.
    if (regExp.isValid())
        editor->setValidator(new QRegExpValidator(regExp, editor));
    const QStringList names = manager->enumNames(property);
    editor->addItems(names);
    ZoEnumEditorFactoryPrivate::setIcons(editor, names.size(), manager->enumIcons(property));
    // Set after the items are added, so the index refers to them.
    editor->setCurrentIndex(manager->value(property));
    if (d_ptr->editable) {
        // The property's value text is shown in the line edit in place of the chosen item's name.
        editor->setEditText(property->valueText());
        // Connected only in the editable mode, so a read-only box never sends its text to the
        // manager.
        connect(editor->lineEdit(), SIGNAL(editingFinished()), this, SLOT(slotEditingFinished()));
    }
    // Connected last, so the currentIndexChanged that addItems and setCurrentIndex emit during
    // setup reaches no slot.
    connect(editor, SIGNAL(currentIndexChanged(int)), this, SLOT(slotSetValue(int)));
    return d_ptr->track(editor);
}

void ZoEnumEditorFactory::slotPropertyChanged(ZoProperty *property, int, int newIndex)
{
    d_ptr->updateEditors(property, [&](QComboBox *editor) {
        editor->setCurrentIndex(newIndex);
        property->setValueSet(true);
    });
}

void ZoEnumEditorFactory::slotPropertyChanged(ZoProperty *property, const QString &, const QString &newText)
{
    d_ptr->updateEditors(property, [&](QComboBox *editor) {
        // Only the line edit's text changes; the selected item stays as it was.
        editor->setEditText(newText);
        property->setValueSet(true);
    });
}

void ZoEnumEditorFactory::slotEnumNamesChanged(ZoProperty *property, const QStringList &names)
{
    // Nothing is done when no editor shows the property or it has no manager, because the manager
    // is needed below.
    if (!d_ptr->servedWithEditors(property))
        return;
    ZoEnumPropertyManager *manager = propertyManager(property);
    // Read once and shared by every editor of the property.
    const QMap<int, QIcon> icons = manager->enumIcons(property);
    d_ptr->updateEditors(property, [&](QComboBox *editor) {
        // clear sets the index to -1 and addItems then selects item 0; neither reaches
        // slotSetValue because updateEditors blocks signals, and the manager's index is shown
        // afterwards.
        editor->clear();
        editor->addItems(names);
        ZoEnumEditorFactoryPrivate::setIcons(editor, names.size(), icons);
        editor->setCurrentIndex(manager->value(property));
    });
}

void ZoEnumEditorFactory::slotSetValue(int index)
{
    // The cast picks the int overload of setValue, since the manager also takes a text, as
    // slotEditingFinished shows.
    d_ptr->writeBack(sender(), static_cast<void (ZoEnumPropertyManager::*)(ZoProperty *, int)>(&ZoEnumPropertyManager::setValue),
                     index);
}

// The line edit sends; its combo box is the editor that is filed.
void ZoEnumEditorFactory::slotEditingFinished()
{
    // A sender that is not a line edit is ignored.
    auto *lineEdit = qobject_cast<QLineEdit *>(sender());
    if (!lineEdit)
        return;
    // The lookup goes through the parent, so a line edit of an unknown or inert box yields a null
    // property.
    ZoProperty *property = d_ptr->propertyOf(lineEdit->parent());
    if (ZoEnumPropertyManager *manager = propertyManager(property))
        manager->setValue(property, lineEdit->text());
}

void ZoEnumEditorFactory::slotEditorDestroyed(QObject *object)
{
    d_ptr->editorDestroyed(object);
}
