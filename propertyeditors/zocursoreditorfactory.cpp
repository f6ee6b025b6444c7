/*
 * Edits cursor properties through a hidden enum mirror for each one. On first use, createEditor
 * builds the mirror, fills its names, icons and value from the shared cursor database, and then
 * asks the internal enum factory for a combo box. Cursor changes flow into the mirror in
 * slotPropertyChanged, and combo choices flow back in slotEnumChanged; updatingEnum stops the loop
 * between them. Four maps link properties, mirrors and editors, and a mirror is deleted when its
 * last editor is destroyed.
 */
#include "zocursoreditorfactory.h"

#include <QMap>
#include <QWidget>

#include "zocursordatabase.h"
#include "zoenumeditorfactory.h"
#include "zoenumpropertymanager.h"

// One cursor database is built on first use and shared by every instance of this factory.
Q_GLOBAL_STATIC(ZoCursorDatabase, cursorDatabase)

class ZoCursorEditorFactoryPrivate
{
public:
    // Both internal objects take the public factory as their QObject parent, so they are deleted
    // with it.
    explicit ZoCursorEditorFactoryPrivate(ZoCursorEditorFactory *factory)
        : q(factory), enumEditorFactory(new ZoEnumEditorFactory(factory)),
          enumPropertyManager(new ZoEnumPropertyManager(factory))
    {
    }

    ZoCursorEditorFactory *q;
    ZoEnumEditorFactory *enumEditorFactory;
    ZoEnumPropertyManager *enumPropertyManager;
    // Each cursor property to its mirror and back; forgetProperty and slotEditorDestroyed remove
    // entries from both maps together.
    QMap<ZoProperty *, ZoProperty *> propertyToEnum;
    QMap<ZoProperty *, ZoProperty *> enumToProperty;
    // Live combo boxes for each mirror, and the reverse; when a mirror's list empties, the mirror
    // goes.
    QMap<ZoProperty *, QList<QWidget *>> enumToEditors;
    QMap<QWidget *, ZoProperty *> editorToEnum;
    // Set while this factory writes a cursor into a mirror, so the enum change that results is not
    // sent back to the cursor manager.
    bool updatingEnum = false;
};

ZoCursorEditorFactory::ZoCursorEditorFactory(QObject *parent)
    : ZoAbstractEditorFactory<ZoCursorPropertyManager>(parent), d_ptr(new ZoCursorEditorFactoryPrivate(this))
{
    // The cast picks the three-argument valueChanged overload; only its third argument is passed
    // on as the index.
    connect(d_ptr->enumPropertyManager,
            static_cast<void (ZoEnumPropertyManager::*)(ZoProperty *, int, int)>(&ZoEnumPropertyManager::valueChanged),
            this, [this](ZoProperty *enumProperty, int, int index) { slotEnumChanged(enumProperty, index); });
    d_ptr->enumEditorFactory->addPropertyManager(d_ptr->enumPropertyManager);
}

// The internal factory and manager go with the children, after this
// factory's connections: the combo boxes still alive end without reaching it.
ZoCursorEditorFactory::~ZoCursorEditorFactory() = default;

void ZoCursorEditorFactory::connectPropertyManager(ZoCursorPropertyManager *manager)
{
    connect(manager, SIGNAL(valueChanged(ZoProperty *, const QCursor &)), this,
            SLOT(slotPropertyChanged(ZoProperty *, const QCursor &)));
}

void ZoCursorEditorFactory::disconnectPropertyManager(ZoCursorPropertyManager *manager)
{
    disconnect(manager, SIGNAL(valueChanged(ZoProperty *, const QCursor &)), this,
               SLOT(slotPropertyChanged(ZoProperty *, const QCursor &)));
}

// The mirror stays while its combo boxes live; it just edits nothing any more.
void ZoCursorEditorFactory::forgetProperty(ZoProperty *property)
{
    // take removes the forward link and returns the mirror, or null if the property never had an
    // editor.
    ZoProperty *enumProperty = d_ptr->propertyToEnum.take(property);
    if (enumProperty)
        d_ptr->enumToProperty.remove(enumProperty);
}

QWidget *ZoCursorEditorFactory::createEditor(ZoCursorPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    ZoProperty *enumProperty = d_ptr->propertyToEnum.value(property);
    if (!enumProperty) {
        enumProperty = d_ptr->enumPropertyManager->addProperty(property->propertyName());
        enumProperty->setDisplayName(property->displayName());
        d_ptr->enumPropertyManager->setEnumNames(enumProperty, cursorDatabase()->cursorShapeNames());
        d_ptr->enumPropertyManager->setEnumIcons(enumProperty, cursorDatabase()->cursorShapeIcons());
        // The current cursor becomes a table index once, here; later changes come in through
        // slotPropertyChanged.
        d_ptr->enumPropertyManager->setValue(enumProperty, cursorDatabase()->cursorToValue(manager->value(property)));
        d_ptr->propertyToEnum.insert(property, enumProperty);
        d_ptr->enumToProperty.insert(enumProperty, property);
    }
    QWidget *editor = d_ptr->enumEditorFactory->createEditor(enumProperty, parent);
    // A second call for the same property reuses the mirror and adds another editor to its list.
    d_ptr->enumToEditors[enumProperty].append(editor);
    d_ptr->editorToEnum.insert(editor, enumProperty);
    connect(editor, SIGNAL(destroyed(QObject *)), this, SLOT(slotEditorDestroyed(QObject *)));
    return editor;
}

void ZoCursorEditorFactory::slotPropertyChanged(ZoProperty *property, const QCursor &cursor)
{
    ZoProperty *enumProperty = d_ptr->propertyToEnum.value(property);
    if (!enumProperty)
        return;
    d_ptr->updatingEnum = true;
    d_ptr->enumPropertyManager->setValue(enumProperty, cursorDatabase()->cursorToValue(cursor));
    property->setValueSet(true);
    d_ptr->updatingEnum = false;
}

void ZoCursorEditorFactory::slotEnumChanged(ZoProperty *enumProperty, int index)
{
    // Ignore the change that this factory's own setValue just caused.
    if (d_ptr->updatingEnum)
        return;
    ZoProperty *property = d_ptr->enumToProperty.value(enumProperty);
    // A forgotten mirror maps to null, so the edit is written back only when propertyManager finds
    // a manager for the property.
    if (ZoCursorPropertyManager *manager = propertyManager(property))
        manager->setValue(property, cursorDatabase()->valueToCursor(index));
}

void ZoCursorEditorFactory::slotEditorDestroyed(QObject *object)
{
    // Keys are compared as QObject pointers with the destroyed object, and the loop ends at the
    // first match.
    for (auto it = d_ptr->editorToEnum.begin(); it != d_ptr->editorToEnum.end(); ++it) {
        if (static_cast<QObject *>(it.key()) != object)
            continue;
        ZoProperty *enumProperty = it.value();
        QWidget *editor = it.key();
        // Key and value are copied out before erase invalidates the iterator; the return right
        // after keeps it from being used again.
        d_ptr->editorToEnum.erase(it);
        QList<QWidget *> &editors = d_ptr->enumToEditors[enumProperty];
        editors.removeAll(editor);
        if (editors.isEmpty()) {
            d_ptr->enumToEditors.remove(enumProperty);
            if (ZoProperty *property = d_ptr->enumToProperty.take(enumProperty))
                d_ptr->propertyToEnum.remove(property);
            // With the last editor gone, the mirror is deleted together with any link left to its
            // cursor property.
            delete enumProperty;
        }
        return;
    }
}
