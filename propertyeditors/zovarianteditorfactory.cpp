/*
 * Gives variant properties their editors by delegating to typed editor factories. The private part
 * creates one typed factory per editable property type and keys it by type id in typeToFactory.
 * Connecting a variant manager makes serve find its typed managers among its QObject children. It
 * adds each one, along with the sub-managers behind compound values, to the typed factory of the
 * matching kind, and disconnecting removes the same ones. createEditor picks the factory by the
 * variant property's type and asks it for an editor of the wrapped internal property, then names
 * that editor after the variant property.
 */
#include "zovarianteditorfactory.h"

#include <QMap>
#include <QWidget>

#include "zoabstractsliderfactory.h"
#include "zoboolpropertymanager.h"
#include "zochareditorfactory.h"
#include "zocharpropertymanager.h"
#include "zocheckboxfactory.h"
#include "zocoloreditorfactory.h"
#include "zocolorpropertymanager.h"
#include "zocursoreditorfactory.h"
#include "zocursorpropertymanager.h"
#include "zodateeditfactory.h"
#include "zodatepropertymanager.h"
#include "zodatetimeeditfactory.h"
#include "zodatetimepropertymanager.h"
#include "zodoublepropertymanager.h"
#include "zodoublespinboxfactory.h"
#include "zoenumeditorfactory.h"
#include "zoenumpropertymanager.h"
#include "zoflagpropertymanager.h"
#include "zofonteditorfactory.h"
#include "zofontpropertymanager.h"
#include "zointpropertymanager.h"
#include "zokeysequenceeditorfactory.h"
#include "zokeysequencepropertymanager.h"
#include "zolineeditfactory.h"
#include "zolocalepropertymanager.h"
#include "zopointfpropertymanager.h"
#include "zopointpropertymanager.h"
#include "zorectfpropertymanager.h"
#include "zorectpropertymanager.h"
#include "zosizefpropertymanager.h"
#include "zosizepolicypropertymanager.h"
#include "zosizepropertymanager.h"
#include "zospinboxfactory.h"
#include "zostringpropertymanager.h"
#include "zotimeeditfactory.h"
#include "zotimepropertymanager.h"

class ZoVariantEditorFactoryPrivate
{
public:
    // Initializers run in declaration order, and typeToFactory is declared before the factory
    // pointers, so the map already exists when each add call inserts into it. Moving it below them
    // would make add use an unbuilt map. Each factory gets the variant factory as its parent.
    explicit ZoVariantEditorFactoryPrivate(ZoVariantEditorFactory *q)
        : spinBoxFactory(add(QVariant::Int, new ZoSpinBoxFactory(q))),
          doubleSpinBoxFactory(add(QVariant::Double, new ZoDoubleSpinBoxFactory(q))),
          checkBoxFactory(add(QVariant::Bool, new ZoCheckBoxFactory(q))),
          lineEditFactory(add(QVariant::String, new ZoLineEditFactory(q))),
          dateEditFactory(add(QVariant::Date, new ZoDateEditFactory(q))),
          timeEditFactory(add(QVariant::Time, new ZoTimeEditFactory(q))),
          dateTimeEditFactory(add(QVariant::DateTime, new ZoDateTimeEditFactory(q))),
          keySequenceEditorFactory(add(QVariant::KeySequence, new ZoKeySequenceEditorFactory(q))),
          charEditorFactory(add(QVariant::Char, new ZoCharEditorFactory(q))),
          cursorEditorFactory(add(QVariant::Cursor, new ZoCursorEditorFactory(q))),
          colorEditorFactory(add(QVariant::Color, new ZoColorEditorFactory(q))),
          fontEditorFactory(add(QVariant::Font, new ZoFontEditorFactory(q))),
          enumEditorFactory(add(ZoVariantPropertyManager::enumTypeId(), new ZoEnumEditorFactory(q)))
    {
    }

    // Returns its argument, so one initializer can both register a factory and store it. A second
    // add for the same type would replace the first in the map.
    template <class Factory>
    Factory *add(int type, Factory *factory)
    {
        typeToFactory.insert(type, factory);
        return factory;
    }

    // Hands the typed managers under the variant manager to their factories,
    // or takes them back.
    void serve(ZoVariantPropertyManager *manager, bool on);

    // Maps type id to factory. Kinds without an entry, such as point, size, rect, locale, size
    // policy, flag and group, get no editor of their own; only their mirrored sub-properties of
    // int, double, bool or enum type do.
    QMap<int, ZoAbstractEditorFactoryBase *> typeToFactory;
    ZoSpinBoxFactory *spinBoxFactory;
    ZoDoubleSpinBoxFactory *doubleSpinBoxFactory;
    ZoCheckBoxFactory *checkBoxFactory;
    ZoLineEditFactory *lineEditFactory;
    ZoDateEditFactory *dateEditFactory;
    ZoTimeEditFactory *timeEditFactory;
    ZoDateTimeEditFactory *dateTimeEditFactory;
    ZoKeySequenceEditorFactory *keySequenceEditorFactory;
    ZoCharEditorFactory *charEditorFactory;
    ZoCursorEditorFactory *cursorEditorFactory;
    ZoColorEditorFactory *colorEditorFactory;
    ZoFontEditorFactory *fontEditorFactory;
    ZoEnumEditorFactory *enumEditorFactory;
};

namespace {
template <class Factory, class Manager>
void hand(Factory *factory, Manager *manager, bool on)
{
    if (on)
        factory->addPropertyManager(manager);
    else
        factory->removePropertyManager(manager);
}

// findChildren searches recursively by default, so managers nested below the variant manager's
// direct children are returned too.
template <class Manager>
QList<Manager *> managersOf(ZoVariantPropertyManager *variantManager)
{
    return variantManager->findChildren<Manager *>();
}
} // namespace

// For each kind, the typed manager and the sub-managers its sub-properties come from are handed to
// the factory of matching type. Locale and flag hand over only sub-managers because they have no
// factory themselves, while color and font hand over both the manager and its sub-managers.
void ZoVariantEditorFactoryPrivate::serve(ZoVariantPropertyManager *manager, bool on)
{
    for (auto *m : managersOf<ZoIntPropertyManager>(manager))
        hand(spinBoxFactory, m, on);
    for (auto *m : managersOf<ZoDoublePropertyManager>(manager))
        hand(doubleSpinBoxFactory, m, on);
    for (auto *m : managersOf<ZoBoolPropertyManager>(manager))
        hand(checkBoxFactory, m, on);
    for (auto *m : managersOf<ZoStringPropertyManager>(manager))
        hand(lineEditFactory, m, on);
    for (auto *m : managersOf<ZoDatePropertyManager>(manager))
        hand(dateEditFactory, m, on);
    for (auto *m : managersOf<ZoTimePropertyManager>(manager))
        hand(timeEditFactory, m, on);
    for (auto *m : managersOf<ZoDateTimePropertyManager>(manager))
        hand(dateTimeEditFactory, m, on);
    for (auto *m : managersOf<ZoKeySequencePropertyManager>(manager))
        hand(keySequenceEditorFactory, m, on);
    for (auto *m : managersOf<ZoCharPropertyManager>(manager))
        hand(charEditorFactory, m, on);
    for (auto *m : managersOf<ZoLocalePropertyManager>(manager))
        hand(enumEditorFactory, m->subEnumPropertyManager(), on);
    // Example: when a point's children come from its sub int manager, they are mirrored as Int
    // variant sub-properties. createEditor then hands their internal properties to spinBoxFactory,
    // which serves that sub-manager only after this call.
    for (auto *m : managersOf<ZoPointPropertyManager>(manager))
        hand(spinBoxFactory, m->subIntPropertyManager(), on);
    for (auto *m : managersOf<ZoPointFPropertyManager>(manager))
        hand(doubleSpinBoxFactory, m->subDoublePropertyManager(), on);
    for (auto *m : managersOf<ZoSizePropertyManager>(manager))
        hand(spinBoxFactory, m->subIntPropertyManager(), on);
    for (auto *m : managersOf<ZoSizeFPropertyManager>(manager))
        hand(doubleSpinBoxFactory, m->subDoublePropertyManager(), on);
    for (auto *m : managersOf<ZoRectPropertyManager>(manager))
        hand(spinBoxFactory, m->subIntPropertyManager(), on);
    for (auto *m : managersOf<ZoRectFPropertyManager>(manager))
        hand(doubleSpinBoxFactory, m->subDoublePropertyManager(), on);
    for (auto *m : managersOf<ZoColorPropertyManager>(manager)) {
        hand(colorEditorFactory, m, on);
        hand(spinBoxFactory, m->subIntPropertyManager(), on);
    }
    for (auto *m : managersOf<ZoEnumPropertyManager>(manager))
        hand(enumEditorFactory, m, on);
    for (auto *m : managersOf<ZoSizePolicyPropertyManager>(manager)) {
        hand(spinBoxFactory, m->subIntPropertyManager(), on);
        hand(enumEditorFactory, m->subEnumPropertyManager(), on);
    }
    for (auto *m : managersOf<ZoFontPropertyManager>(manager)) {
        hand(fontEditorFactory, m, on);
        hand(spinBoxFactory, m->subIntPropertyManager(), on);
        hand(enumEditorFactory, m->subEnumPropertyManager(), on);
        hand(checkBoxFactory, m->subBoolPropertyManager(), on);
    }
    for (auto *m : managersOf<ZoCursorPropertyManager>(manager))
        hand(cursorEditorFactory, m, on);
    for (auto *m : managersOf<ZoFlagPropertyManager>(manager))
        hand(checkBoxFactory, m->subBoolPropertyManager(), on);
}

ZoVariantEditorFactory::ZoVariantEditorFactory(QObject *parent)
    : ZoAbstractEditorFactory<ZoVariantPropertyManager>(parent), d_ptr(new ZoVariantEditorFactoryPrivate(this))
{
}

ZoVariantEditorFactory::~ZoVariantEditorFactory() = default;

QWidget *ZoVariantEditorFactory::createEditor(ZoVariantPropertyManager *manager, ZoProperty *property,
                                              QWidget *parent)
{
    // A type with no factory, or a property with no internal entry, yields null here and so gets
    // no editor.
    ZoAbstractEditorFactoryBase *factory = d_ptr->typeToFactory.value(manager->propertyType(property));
    ZoProperty *internal = ZoVariantPropertyManager::wrappedProperty(property);
    if (!factory || !internal)
        return nullptr;
    // The typed factory may still return null, which is passed through unchanged.
    QWidget *editor = factory->createEditor(internal, parent);
    // The internal property has no name; the editor is named after the variant property.
    if (editor)
        editor->setAccessibleName(property->displayName());
    return editor;
}

void ZoVariantEditorFactory::connectPropertyManager(ZoVariantPropertyManager *manager)
{
    // Reaches only the managers that are children of this manager at the time of the call;
    // managers created later are not handed over.
    d_ptr->serve(manager, true);
}

void ZoVariantEditorFactory::disconnectPropertyManager(ZoVariantPropertyManager *manager)
{
    // Walks the same children as connecting does and removes each from its factory, which undoes
    // the hand-over.
    d_ptr->serve(manager, false);
}
