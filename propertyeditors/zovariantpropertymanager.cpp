/*
 * Presents many typed property managers as one manager whose values and attributes travel as
 * QVariant. The constructor creates one typed manager per supported kind and connects its change
 * signals to the slots at the end. addProperty creates a ZoVariantProperty wrapper, and
 * initializeProperty gives it an internal property in the typed manager of its kind. The pair is
 * recorded in a process-wide map from wrapper to internal and in a per-manager map from internal
 * to wrapper, and the internal property's children are mirrored as variant sub-properties. Reads
 * and writes pick the internal property's manager with qobject_cast, and the typed managers'
 * signals come back through the per-manager map as the wrappers' valueChanged, propertyChanged and
 * attributeChanged.
 */
#include "zovariantpropertymanager.h"

#include <QPair>

#include "zoboolpropertymanager.h"
#include "zocharpropertymanager.h"
#include "zocolorpropertymanager.h"
#include "zocursorpropertymanager.h"
#include "zodatepropertymanager.h"
#include "zodatetimepropertymanager.h"
#include "zodoublepropertymanager.h"
#include "zoeditorfactoryprivate.h"
#include "zoenumpropertymanager.h"
#include "zoflagpropertymanager.h"
#include "zofontpropertymanager.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zokeysequencepropertymanager.h"
#include "zolocalepropertymanager.h"
#include "zopointfpropertymanager.h"
#include "zopointpropertymanager.h"
#include "zorectfpropertymanager.h"
#include "zorectpropertymanager.h"
#include "zosizefpropertymanager.h"
#include "zosizepolicypropertymanager.h"
#include "zosizepropertymanager.h"
#include "zostringpropertymanager.h"
#include "zotimepropertymanager.h"

namespace {
// Every variant property of the process to its internal property.
typedef QMap<const ZoProperty *, ZoProperty *> WrappedMap;
// Built on first use and shared by all variant managers, so each manager removes only its own keys
// on destruction.
Q_GLOBAL_STATIC(WrappedMap, propertyToWrappedProperty)

const QString constraintAttribute = QStringLiteral("constraint");
// These names key the attribute tables built in the constructor and are compared in attributeValue
// and setAttribute. A kind's attributes are exactly the names given to its addKind call.
const QString singleStepAttribute = QStringLiteral("singleStep");
const QString decimalsAttribute = QStringLiteral("decimals");
const QString enumIconsAttribute = QStringLiteral("enumIcons");
const QString enumNamesAttribute = QStringLiteral("enumNames");
const QString flagNamesAttribute = QStringLiteral("flagNames");
const QString maximumAttribute = QStringLiteral("maximum");
const QString minimumAttribute = QStringLiteral("minimum");
const QString regExpAttribute = QStringLiteral("regExp");

// SIGNAL and SLOT produce strings, so a signature that matches no signal or slot shows up only at
// run time, when QObject::connect refuses that pair.
void connectAll(const QObject *sender, const QObject *receiver, std::initializer_list<ZoConnection> pairs)
{
    for (const ZoConnection &pair : pairs)
        QObject::connect(sender, pair.signal, receiver, pair.slot);
}

// Expands to a braced ZoConnection of the signal and slot strings, for the initializer lists
// passed to connectAll.
#define ZO_PAIR(signal, slot) {SIGNAL(signal), SLOT(slot)}
} // namespace

class ZoVariantPropertyPrivate
{
public:
    ZoVariantPropertyManager *manager;
};

// The base also receives the manager. The private part keeps it typed as the variant manager, so
// the accessors below need no cast.
ZoVariantProperty::ZoVariantProperty(ZoVariantPropertyManager *manager)
    : ZoProperty(manager), d_ptr(new ZoVariantPropertyPrivate{manager})
{
}

ZoVariantProperty::~ZoVariantProperty() = default;

// A property the manager no longer knows reads as an invalid QVariant here and as type 0 from the
// type getters.
QVariant ZoVariantProperty::value() const
{
    return d_ptr->manager->value(this);
}

QVariant ZoVariantProperty::attributeValue(const QString &attribute) const
{
    return d_ptr->manager->attributeValue(this, attribute);
}

int ZoVariantProperty::valueType() const
{
    return d_ptr->manager->valueType(this);
}

int ZoVariantProperty::propertyType() const
{
    return d_ptr->manager->propertyType(this);
}

void ZoVariantProperty::setValue(const QVariant &value)
{
    d_ptr->manager->setValue(this, value);
}

void ZoVariantProperty::setAttribute(const QString &attribute, const QVariant &value)
{
    d_ptr->manager->setAttribute(this, attribute, value);
}

class ZoVariantPropertyManagerPrivate
{
public:
    explicit ZoVariantPropertyManagerPrivate(ZoVariantPropertyManager *manager) : q(manager) {}

    // Enters one kind: its typed manager, value type and attributes.
    template <class Manager>
    Manager *addKind(int type, int valueType, const QMap<QString, int> &attributes = {})
    {
        // q goes to the typed manager's constructor. ZoVariantEditorFactory later looks for these
        // managers among the variant manager's children with findChildren.
        auto *manager = new Manager(q);
        typeToPropertyManager.insert(type, manager);
        typeToValueType.insert(type, valueType);
        // A kind without attributes gets no entry, so attributes returns an empty list and
        // attributeType returns 0 for it through QMap's default values.
        if (!attributes.isEmpty())
            typeToAttributeToAttributeType.insert(type, attributes);
        return manager;
    }

    // Null for any internal property this manager does not mirror, which makes every forward below
    // do nothing for it.
    ZoVariantProperty *wrapperOf(const ZoProperty *internal) const { return internalToProperty.value(internal); }

    // Emits valueChanged before propertyChanged. For example, an int internal property changing to
    // 5 gives valueChanged(wrapper, 5) and then propertyChanged(wrapper).
    void forwardValue(ZoProperty *internal, const QVariant &value)
    {
        if (ZoVariantProperty *wrapper = wrapperOf(internal)) {
            emit q->valueChanged(wrapper, value);
            emit q->propertyChanged(wrapper);
        }
    }

    void forwardAttribute(ZoProperty *internal, const QString &attribute, const QVariant &value)
    {
        if (ZoVariantProperty *wrapper = wrapperOf(internal))
            emit q->attributeChanged(wrapper, attribute, value);
    }

    void forwardRange(ZoProperty *internal, const QVariant &min, const QVariant &max)
    {
        forwardAttribute(internal, minimumAttribute, min);
        forwardAttribute(internal, maximumAttribute, max);
    }

    // An enum manager announces an index change with the old and the new index.
    void forwardIndexChanges(ZoEnumPropertyManager *manager)
    {
        // The static_cast selects the valueChanged overload taking (ZoProperty *, int, int). The
        // lambda drops the middle argument and forwards the last one as the index. It is tied to
        // q, so the connection goes away with the manager.
        QObject::connect(manager,
                         static_cast<void (ZoEnumPropertyManager::*)(ZoProperty *, int, int)>(
                             &ZoEnumPropertyManager::valueChanged),
                         q, [this](ZoProperty *property, int, int index) { forwardValue(property, index); });
    }

    // Lets sub-properties that a typed manager adds or removes after creation be mirrored or
    // unmirrored through the two slots.
    void followSubProperties(QObject *manager)
    {
        connectAll(manager, q,
                   {ZO_PAIR(propertyInserted(ZoProperty *, ZoProperty *, ZoProperty *),
                            slotPropertyInserted(ZoProperty *, ZoProperty *, ZoProperty *)),
                    ZO_PAIR(propertyRemoved(ZoProperty *, ZoProperty *), slotPropertyRemoved(ZoProperty *, ZoProperty *))});
    }

    // The point and color kinds pass false, so range changes of their int children are not
    // forwarded as attributes.
    void followInts(ZoIntPropertyManager *manager, bool withRange)
    {
        connectAll(manager, q, {ZO_PAIR(valueChanged(ZoProperty *, int), slotValueChanged(ZoProperty *, int))});
        if (withRange)
            connectAll(manager, q,
                       {ZO_PAIR(rangeChanged(ZoProperty *, int, int), slotRangeChanged(ZoProperty *, int, int))});
    }

    // Unlike followInts, this always follows ranges.
    void followDoubles(ZoDoublePropertyManager *manager)
    {
        connectAll(manager, q,
                   {ZO_PAIR(valueChanged(ZoProperty *, double), slotValueChanged(ZoProperty *, double)),
                    ZO_PAIR(rangeChanged(ZoProperty *, double, double), slotRangeChanged(ZoProperty *, double, double))});
    }

    // Used for the top-level enum kind and for the enum children of size policy and font; the
    // locale's enum children get only the index part.
    void followEnums(ZoEnumPropertyManager *manager)
    {
        forwardIndexChanges(manager);
        connectAll(manager, q,
                   {ZO_PAIR(enumNamesChanged(ZoProperty *, const QStringList &),
                            slotEnumNamesChanged(ZoProperty *, const QStringList &))});
    }

    // Only children of int, enum, bool and double managers can be mirrored. Any other manager
    // gives 0, and createSubProperty then skips the child.
    int internalPropertyToType(const ZoProperty *internal) const
    {
        ZoAbstractPropertyManager *manager = internal->propertyManager();
        if (qobject_cast<ZoIntPropertyManager *>(manager))
            return QVariant::Int;
        if (qobject_cast<ZoEnumPropertyManager *>(manager))
            return ZoVariantPropertyManager::enumTypeId();
        if (qobject_cast<ZoBoolPropertyManager *>(manager))
            return QVariant::Bool;
        if (qobject_cast<ZoDoublePropertyManager *>(manager))
            return QVariant::Double;
        return 0;
    }

    // Returns null and creates nothing for a child whose kind cannot be mirrored. Otherwise the
    // new wrapper takes the child's name and tips and is placed under parent after the given
    // sibling.
    ZoVariantProperty *createSubProperty(ZoVariantProperty *parent, ZoVariantProperty *after, ZoProperty *internal)
    {
        const int type = internalPropertyToType(internal);
        if (!type)
            return nullptr;
        // The flag is saved and restored rather than cleared, so a nested call leaves an outer
        // call's setting intact. While it is set, initializeProperty gives the new wrapper no
        // internal property of its own.
        const bool wasCreating = creatingSubProperties;
        creatingSubProperties = true;
        ZoVariantProperty *sub = q->addProperty(type, internal->propertyName());
        creatingSubProperties = wasCreating;
        sub->setPropertyName(internal->propertyName());
        sub->setToolTip(internal->toolTip());
        sub->setStatusTip(internal->statusTip());
        sub->setWhatsThis(internal->whatsThis());
        // Mirrored before it is announced, so that a browser that makes
        // editors on insertion finds the internal property.
        internalToProperty.insert(internal, sub);
        // Overwrites the null entry that initializeProperty stored for the new wrapper.
        propertyToWrappedProperty()->insert(sub, internal);
        parent->insertSubProperty(sub, after);
        return sub;
    }

    void removeSubProperty(ZoVariantProperty *wrapper)
    {
        ZoProperty *internal = propertyToWrappedProperty()->value(wrapper);
        const bool wasDestroying = destroyingSubProperties;
        // While this is set, uninitializeProperty does not delete the internal property.
        destroyingSubProperties = true;
        delete wrapper;
        destroyingSubProperties = wasDestroying;
        // QMap::remove does nothing for keys that are already gone, so these calls have no effect
        // when uninitializeProperty has already erased the entries.
        internalToProperty.remove(internal);
        propertyToWrappedProperty()->remove(wrapper);
    }

    // Back pointer to the public manager: it is passed to the typed managers' constructors and is
    // the sender of the forwarded signals.
    ZoVariantPropertyManager *q;
    // True only inside addProperty. createProperty refuses to create anything otherwise, and
    // slotPropertyInserted ignores insertions while it is set.
    bool creatingProperty = false;
    // Save-and-restore flags that createSubProperty and removeSubProperty set for the length of
    // their nested calls.
    bool creatingSubProperties = false;
    bool destroyingSubProperties = false;
    // The kind being created, read by createProperty and initializeProperty; it is 0 outside
    // addProperty.
    int currentPropertyType = 0;
    // Maps a kind id to the typed manager that holds internal properties of that kind;
    // initializeProperty reads it.
    QMap<int, ZoAbstractPropertyManager *> typeToPropertyManager;
    QMap<int, QMap<QString, int>> typeToAttributeToAttributeType;
    // Each wrapper maps to itself as a ZoVariantProperty plus its kind, so lookups from a const
    // ZoProperty pointer get the typed pointer without a cast. The keys are exactly this manager's
    // wrappers.
    QMap<const ZoProperty *, QPair<ZoVariantProperty *, int>> propertyToType;
    // Maps a kind id to its value type: enum and flag kinds store int, and the group kind stores
    // QVariant::Invalid.
    QMap<int, int> typeToValueType;
    // Per-manager reverse of the process-wide map, used to turn a typed manager's signal into a
    // wrapper.
    QMap<const ZoProperty *, ZoVariantProperty *> internalToProperty;
};

ZoVariantPropertyManager::ZoVariantPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoVariantPropertyManagerPrivate(this))
{
    // Each kind follows the same pattern: addKind, then string connections from the typed
    // manager's signals to the matching slots, then the same for any sub-managers, then
    // followSubProperties for kinds with children.
    ZoVariantPropertyManagerPrivate *d = d_ptr.data();

    // Example: for an int property, setAttribute(p, "maximum", 10) finds type QVariant::Int in
    // this table and calls setMaximum on the internal property. When the int manager then reports
    // rangeChanged, slotRangeChanged makes the wrapper report minimum and then maximum through
    // attributeChanged.
    auto *intManager = d->addKind<ZoIntPropertyManager>(
        QVariant::Int, QVariant::Int,
        {{maximumAttribute, QVariant::Int}, {minimumAttribute, QVariant::Int}, {singleStepAttribute, QVariant::Int}});
    d->followInts(intManager, true);
    // Single-step changes are followed only for this top-level int kind, not for the int children
    // of compound kinds.
    connectAll(intManager, this,
               {ZO_PAIR(singleStepChanged(ZoProperty *, int), slotSingleStepChanged(ZoProperty *, int))});

    auto *doubleManager = d->addKind<ZoDoublePropertyManager>(QVariant::Double, QVariant::Double,
                                                              {{decimalsAttribute, QVariant::Int},
                                                               {maximumAttribute, QVariant::Double},
                                                               {minimumAttribute, QVariant::Double},
                                                               {singleStepAttribute, QVariant::Double}});
    d->followDoubles(doubleManager);
    connectAll(doubleManager, this,
               {ZO_PAIR(singleStepChanged(ZoProperty *, double), slotSingleStepChanged(ZoProperty *, double)),
                ZO_PAIR(decimalsChanged(ZoProperty *, int), slotDecimalsChanged(ZoProperty *, int))});

    auto *boolManager = d->addKind<ZoBoolPropertyManager>(QVariant::Bool, QVariant::Bool);
    connectAll(boolManager, this, {ZO_PAIR(valueChanged(ZoProperty *, bool), slotValueChanged(ZoProperty *, bool))});

    auto *stringManager = d->addKind<ZoStringPropertyManager>(QVariant::String, QVariant::String,
                                                              {{regExpAttribute, QVariant::RegExp}});
    connectAll(stringManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QString &), slotValueChanged(ZoProperty *, const QString &)),
                ZO_PAIR(regExpChanged(ZoProperty *, const QRegExp &), slotRegExpChanged(ZoProperty *, const QRegExp &))});

    auto *dateManager = d->addKind<ZoDatePropertyManager>(
        QVariant::Date, QVariant::Date, {{maximumAttribute, QVariant::Date}, {minimumAttribute, QVariant::Date}});
    connectAll(dateManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QDate &), slotValueChanged(ZoProperty *, const QDate &)),
                ZO_PAIR(rangeChanged(ZoProperty *, const QDate &, const QDate &),
                        slotRangeChanged(ZoProperty *, const QDate &, const QDate &))});

    auto *timeManager = d->addKind<ZoTimePropertyManager>(QVariant::Time, QVariant::Time);
    connectAll(timeManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QTime &), slotValueChanged(ZoProperty *, const QTime &))});

    auto *dateTimeManager = d->addKind<ZoDateTimePropertyManager>(QVariant::DateTime, QVariant::DateTime);
    connectAll(dateTimeManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QDateTime &),
                        slotValueChanged(ZoProperty *, const QDateTime &))});

    auto *keySequenceManager = d->addKind<ZoKeySequencePropertyManager>(QVariant::KeySequence, QVariant::KeySequence);
    connectAll(keySequenceManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QKeySequence &),
                        slotValueChanged(ZoProperty *, const QKeySequence &))});

    auto *charManager = d->addKind<ZoCharPropertyManager>(QVariant::Char, QVariant::Char);
    connectAll(charManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QChar &), slotValueChanged(ZoProperty *, const QChar &))});

    auto *localeManager = d->addKind<ZoLocalePropertyManager>(QVariant::Locale, QVariant::Locale);
    connectAll(localeManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QLocale &), slotValueChanged(ZoProperty *, const QLocale &))});
    // Only index changes of the locale's enum children are forwarded; their name changes are not,
    // because followEnums is not used here.
    d->forwardIndexChanges(localeManager->subEnumPropertyManager());
    d->followSubProperties(localeManager);

    auto *pointManager = d->addKind<ZoPointPropertyManager>(QVariant::Point, QVariant::Point);
    connectAll(pointManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QPoint &), slotValueChanged(ZoProperty *, const QPoint &))});
    d->followInts(pointManager->subIntPropertyManager(), false);
    d->followSubProperties(pointManager);

    auto *pointFManager = d->addKind<ZoPointFPropertyManager>(QVariant::PointF, QVariant::PointF,
                                                              {{decimalsAttribute, QVariant::Int}});
    connectAll(pointFManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QPointF &), slotValueChanged(ZoProperty *, const QPointF &)),
                ZO_PAIR(decimalsChanged(ZoProperty *, int), slotDecimalsChanged(ZoProperty *, int))});
    // The pointF children forward value changes only. Unlike the sizeF and rectF children, which
    // go through followDoubles, their range changes are not forwarded.
    connectAll(pointFManager->subDoublePropertyManager(), this,
               {ZO_PAIR(valueChanged(ZoProperty *, double), slotValueChanged(ZoProperty *, double))});
    d->followSubProperties(pointFManager);

    auto *sizeManager = d->addKind<ZoSizePropertyManager>(
        QVariant::Size, QVariant::Size, {{maximumAttribute, QVariant::Size}, {minimumAttribute, QVariant::Size}});
    connectAll(sizeManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QSize &), slotValueChanged(ZoProperty *, const QSize &)),
                ZO_PAIR(rangeChanged(ZoProperty *, const QSize &, const QSize &),
                        slotRangeChanged(ZoProperty *, const QSize &, const QSize &))});
    // The int children of size, rect, size policy and font forward ranges, unlike those of point
    // and color.
    d->followInts(sizeManager->subIntPropertyManager(), true);
    d->followSubProperties(sizeManager);

    auto *sizeFManager = d->addKind<ZoSizeFPropertyManager>(QVariant::SizeF, QVariant::SizeF,
                                                            {{decimalsAttribute, QVariant::Int},
                                                             {maximumAttribute, QVariant::SizeF},
                                                             {minimumAttribute, QVariant::SizeF}});
    connectAll(sizeFManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QSizeF &), slotValueChanged(ZoProperty *, const QSizeF &)),
                ZO_PAIR(rangeChanged(ZoProperty *, const QSizeF &, const QSizeF &),
                        slotRangeChanged(ZoProperty *, const QSizeF &, const QSizeF &)),
                ZO_PAIR(decimalsChanged(ZoProperty *, int), slotDecimalsChanged(ZoProperty *, int))});
    d->followDoubles(sizeFManager->subDoublePropertyManager());
    d->followSubProperties(sizeFManager);

    auto *rectManager =
        d->addKind<ZoRectPropertyManager>(QVariant::Rect, QVariant::Rect, {{constraintAttribute, QVariant::Rect}});
    connectAll(rectManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QRect &), slotValueChanged(ZoProperty *, const QRect &)),
                ZO_PAIR(constraintChanged(ZoProperty *, const QRect &),
                        slotConstraintChanged(ZoProperty *, const QRect &))});
    d->followInts(rectManager->subIntPropertyManager(), true);
    d->followSubProperties(rectManager);

    auto *rectFManager = d->addKind<ZoRectFPropertyManager>(
        QVariant::RectF, QVariant::RectF, {{constraintAttribute, QVariant::RectF}, {decimalsAttribute, QVariant::Int}});
    connectAll(rectFManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QRectF &), slotValueChanged(ZoProperty *, const QRectF &)),
                ZO_PAIR(constraintChanged(ZoProperty *, const QRectF &),
                        slotConstraintChanged(ZoProperty *, const QRectF &)),
                ZO_PAIR(decimalsChanged(ZoProperty *, int), slotDecimalsChanged(ZoProperty *, int))});
    d->followDoubles(rectFManager->subDoublePropertyManager());
    d->followSubProperties(rectFManager);

    auto *colorManager = d->addKind<ZoColorPropertyManager>(QVariant::Color, QVariant::Color);
    connectAll(colorManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QColor &), slotValueChanged(ZoProperty *, const QColor &))});
    d->followInts(colorManager->subIntPropertyManager(), false);
    d->followSubProperties(colorManager);

    // Registered before the table needs it as the type of the enumIcons attribute.
    const int iconMapType = iconMapTypeId();
    auto *enumManager = d->addKind<ZoEnumPropertyManager>(
        enumTypeId(), QVariant::Int, {{enumIconsAttribute, iconMapType}, {enumNamesAttribute, QVariant::StringList}});
    d->followEnums(enumManager);
    connectAll(enumManager, this,
               {ZO_PAIR(enumIconsChanged(ZoProperty *, const QMap<int, QIcon> &),
                        slotEnumIconsChanged(ZoProperty *, const QMap<int, QIcon> &))});

    auto *sizePolicyManager = d->addKind<ZoSizePolicyPropertyManager>(QVariant::SizePolicy, QVariant::SizePolicy);
    connectAll(sizePolicyManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QSizePolicy &),
                        slotValueChanged(ZoProperty *, const QSizePolicy &))});
    d->followInts(sizePolicyManager->subIntPropertyManager(), true);
    d->followEnums(sizePolicyManager->subEnumPropertyManager());
    d->followSubProperties(sizePolicyManager);

    auto *fontManager = d->addKind<ZoFontPropertyManager>(QVariant::Font, QVariant::Font);
    connectAll(fontManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QFont &), slotValueChanged(ZoProperty *, const QFont &))});
    d->followInts(fontManager->subIntPropertyManager(), true);
    d->followEnums(fontManager->subEnumPropertyManager());
    connectAll(fontManager->subBoolPropertyManager(), this,
               {ZO_PAIR(valueChanged(ZoProperty *, bool), slotValueChanged(ZoProperty *, bool))});
    d->followSubProperties(fontManager);

    auto *cursorManager = d->addKind<ZoCursorPropertyManager>(QVariant::Cursor, QVariant::Cursor);
    connectAll(cursorManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, const QCursor &), slotValueChanged(ZoProperty *, const QCursor &))});

    // Flags are keyed by flagTypeId but store int; their bool children forward value changes only.
    auto *flagManager =
        d->addKind<ZoFlagPropertyManager>(flagTypeId(), QVariant::Int, {{flagNamesAttribute, QVariant::StringList}});
    connectAll(flagManager, this,
               {ZO_PAIR(valueChanged(ZoProperty *, int), slotValueChanged(ZoProperty *, int)),
                ZO_PAIR(flagNamesChanged(ZoProperty *, const QStringList &),
                        slotFlagNamesChanged(ZoProperty *, const QStringList &))});
    connectAll(flagManager->subBoolPropertyManager(), this,
               {ZO_PAIR(valueChanged(ZoProperty *, bool), slotValueChanged(ZoProperty *, bool))});
    d->followSubProperties(flagManager);

    // Groups have no typed signals to follow and their value type is QVariant::Invalid. hasValue
    // reports false only for this kind.
    d->addKind<ZoGroupPropertyManager>(groupTypeId(), QVariant::Invalid);
}

// The base deletes the remaining properties after this; their entries in the
// process-wide map go now, so that no later property at the same address
// finds them.
ZoVariantPropertyManager::~ZoVariantPropertyManager()
{
    // propertyToType's keys are this manager's wrappers, the same keys it inserted into the shared
    // map.
    for (auto it = d_ptr->propertyToType.cbegin(); it != d_ptr->propertyToType.cend(); ++it)
        propertyToWrappedProperty()->remove(it.key());
}

int ZoVariantPropertyManager::enumTypeId()
{
    // A function-local static registers the type on the first call only, with initialization that
    // C++11 makes thread-safe; later calls return the stored id. The same holds for the three
    // functions below.
    static const int id = qRegisterMetaType<ZoEnumPropertyType>("ZoEnumPropertyType");
    return id;
}

int ZoVariantPropertyManager::flagTypeId()
{
    static const int id = qRegisterMetaType<ZoFlagPropertyType>("ZoFlagPropertyType");
    return id;
}

int ZoVariantPropertyManager::groupTypeId()
{
    static const int id = qRegisterMetaType<ZoGroupPropertyType>("ZoGroupPropertyType");
    return id;
}

int ZoVariantPropertyManager::iconMapTypeId()
{
    static const int id = qRegisterMetaType<QtIconMap>("QtIconMap");
    return id;
}

ZoProperty *ZoVariantPropertyManager::wrappedProperty(const ZoProperty *property)
{
    // Null for a property no manager has mapped, and for a sub-property whose null entry has not
    // yet been overwritten.
    return propertyToWrappedProperty()->value(property, nullptr);
}

ZoVariantProperty *ZoVariantPropertyManager::addProperty(int propertyType, const QString &name)
{
    // An unsupported kind gives null before anything is created.
    if (!isPropertyTypeSupported(propertyType))
        return nullptr;
    // createProperty and initializeProperty read these two fields, so both are set around the base
    // call and reset after it. The flag is restored rather than cleared because createSubProperty
    // calls this again from inside initializeProperty.
    const bool wasCreating = d_ptr->creatingProperty;
    d_ptr->creatingProperty = true;
    d_ptr->currentPropertyType = propertyType;
    ZoProperty *property = ZoAbstractPropertyManager::addProperty(name);
    d_ptr->creatingProperty = wasCreating;
    d_ptr->currentPropertyType = 0;
    // Turns the base's plain pointer into the wrapper recorded by createProperty; a null or
    // unrecorded result gives null.
    return property ? d_ptr->propertyToType.value(property).first : nullptr;
}

int ZoVariantPropertyManager::propertyType(const ZoProperty *property) const
{
    // Returns 0 for properties this manager did not create.
    return d_ptr->propertyToType.value(property, qMakePair(nullptr, 0)).second;
}

int ZoVariantPropertyManager::valueType(const ZoProperty *property) const
{
    // Example: an enum property has kind enumTypeId, which maps to QVariant::Int.
    return valueType(propertyType(property));
}

ZoVariantProperty *ZoVariantPropertyManager::variantProperty(const ZoProperty *property) const
{
    // Null for properties this manager did not create.
    return d_ptr->propertyToType.value(property, qMakePair(nullptr, 0)).first;
}

bool ZoVariantPropertyManager::isPropertyTypeSupported(int propertyType) const
{
    // Tests the key, not the value, because the group kind's value type is QVariant::Invalid,
    // which is 0.
    return d_ptr->typeToValueType.contains(propertyType);
}

int ZoVariantPropertyManager::valueType(int propertyType) const
{
    return d_ptr->typeToValueType.value(propertyType, 0);
}

QStringList ZoVariantPropertyManager::attributes(int propertyType) const
{
    // QMap keys come sorted, so the int kind lists maximum, minimum and singleStep in that order.
    return d_ptr->typeToAttributeToAttributeType.value(propertyType).keys();
}

int ZoVariantPropertyManager::attributeType(int propertyType, const QString &attribute) const
{
    // 0 means the attribute does not belong to the kind; attributeValue and setAttribute rely on
    // that.
    return d_ptr->typeToAttributeToAttributeType.value(propertyType).value(attribute, 0);
}

QVariant ZoVariantPropertyManager::value(const ZoProperty *property) const
{
    const ZoProperty *internal = wrappedProperty(property);
    if (!internal)
        return QVariant();
    // The internal property's manager, not the kind, picks the branch; enum properties return
    // their index as an int.
    ZoAbstractPropertyManager *manager = internal->propertyManager();
    if (auto *m = qobject_cast<ZoIntPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoDoublePropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoBoolPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoStringPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoDatePropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoTimePropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoDateTimePropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoKeySequencePropertyManager *>(manager))
        return QVariant::fromValue(m->value(internal));
    if (auto *m = qobject_cast<ZoCharPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoLocalePropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoPointPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoPointFPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoSizePropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoSizeFPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoRectPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoRectFPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoColorPropertyManager *>(manager))
        return QVariant::fromValue(m->value(internal));
    if (auto *m = qobject_cast<ZoEnumPropertyManager *>(manager))
        return m->value(internal);
    if (auto *m = qobject_cast<ZoSizePolicyPropertyManager *>(manager))
        return QVariant::fromValue(m->value(internal));
    if (auto *m = qobject_cast<ZoFontPropertyManager *>(manager))
        return QVariant::fromValue(m->value(internal));
    if (auto *m = qobject_cast<ZoCursorPropertyManager *>(manager))
        return QVariant::fromValue(m->value(internal));
    if (auto *m = qobject_cast<ZoFlagPropertyManager *>(manager))
        return m->value(internal);
    return QVariant();
}

QVariant ZoVariantPropertyManager::attributeValue(const ZoProperty *property, const QString &attribute) const
{
    const int type = propertyType(property);
    // Checking the kind first lets each branch below treat its last remaining attribute as a
    // fallback. For example, an int property asked for "decimals" gets an invalid value here
    // instead of reaching the singleStep return.
    if (!attributeType(type, attribute))
        return QVariant();
    const ZoProperty *internal = wrappedProperty(property);
    if (!internal)
        return QVariant();
    ZoAbstractPropertyManager *manager = internal->propertyManager();
    if (auto *m = qobject_cast<ZoIntPropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            return m->maximum(internal);
        if (attribute == minimumAttribute)
            return m->minimum(internal);
        return m->singleStep(internal);
    }
    if (auto *m = qobject_cast<ZoDoublePropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            return m->maximum(internal);
        if (attribute == minimumAttribute)
            return m->minimum(internal);
        if (attribute == singleStepAttribute)
            return m->singleStep(internal);
        return m->decimals(internal);
    }
    // Strings have only the regExp attribute, so no name test is needed; the same holds for the
    // rect constraint and for flag names.
    if (auto *m = qobject_cast<ZoStringPropertyManager *>(manager))
        return m->regExp(internal);
    if (auto *m = qobject_cast<ZoDatePropertyManager *>(manager))
        return attribute == maximumAttribute ? m->maximum(internal) : m->minimum(internal);
    if (auto *m = qobject_cast<ZoPointFPropertyManager *>(manager))
        return m->decimals(internal);
    if (auto *m = qobject_cast<ZoSizePropertyManager *>(manager))
        return attribute == maximumAttribute ? m->maximum(internal) : m->minimum(internal);
    if (auto *m = qobject_cast<ZoSizeFPropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            return m->maximum(internal);
        if (attribute == minimumAttribute)
            return m->minimum(internal);
        return m->decimals(internal);
    }
    if (auto *m = qobject_cast<ZoRectPropertyManager *>(manager))
        return m->constraint(internal);
    if (auto *m = qobject_cast<ZoRectFPropertyManager *>(manager))
        return attribute == constraintAttribute ? QVariant(m->constraint(internal)) : QVariant(m->decimals(internal));
    if (auto *m = qobject_cast<ZoEnumPropertyManager *>(manager)) {
        if (attribute == enumNamesAttribute)
            return m->enumNames(internal);
        return QVariant::fromValue<QtIconMap>(m->enumIcons(internal));
    }
    if (auto *m = qobject_cast<ZoFlagPropertyManager *>(manager))
        return m->flagNames(internal);
    return QVariant();
}

void ZoVariantPropertyManager::setValue(ZoProperty *property, const QVariant &val)
{
    const int type = valueType(property);
    // An invalid QVariant, whose userType is 0, is refused; otherwise the value must have the
    // property's value type or convert to it. canConvert looks only at the pair of types, so for
    // an int property a QString "42" and a QString "abc" both pass and are cast to 42 and 0.
    if (val.userType() == 0 || (val.userType() != type && !val.canConvert(type)))
        return;
    ZoProperty *internal = wrappedProperty(property);
    if (!internal)
        return;
    ZoAbstractPropertyManager *manager = internal->propertyManager();
    // Each branch casts to the type its manager stores; enum and flag properties take an int.
    if (auto *m = qobject_cast<ZoIntPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<int>(val));
    else if (auto *m = qobject_cast<ZoDoublePropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<double>(val));
    else if (auto *m = qobject_cast<ZoBoolPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<bool>(val));
    else if (auto *m = qobject_cast<ZoStringPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QString>(val));
    else if (auto *m = qobject_cast<ZoDatePropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QDate>(val));
    else if (auto *m = qobject_cast<ZoTimePropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QTime>(val));
    else if (auto *m = qobject_cast<ZoDateTimePropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QDateTime>(val));
    else if (auto *m = qobject_cast<ZoKeySequencePropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QKeySequence>(val));
    else if (auto *m = qobject_cast<ZoCharPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QChar>(val));
    else if (auto *m = qobject_cast<ZoLocalePropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QLocale>(val));
    else if (auto *m = qobject_cast<ZoPointPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QPoint>(val));
    else if (auto *m = qobject_cast<ZoPointFPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QPointF>(val));
    else if (auto *m = qobject_cast<ZoSizePropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QSize>(val));
    else if (auto *m = qobject_cast<ZoSizeFPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QSizeF>(val));
    else if (auto *m = qobject_cast<ZoRectPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QRect>(val));
    else if (auto *m = qobject_cast<ZoRectFPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QRectF>(val));
    else if (auto *m = qobject_cast<ZoColorPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QColor>(val));
    else if (auto *m = qobject_cast<ZoEnumPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<int>(val));
    else if (auto *m = qobject_cast<ZoSizePolicyPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QSizePolicy>(val));
    else if (auto *m = qobject_cast<ZoFontPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QFont>(val));
    else if (auto *m = qobject_cast<ZoCursorPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<QCursor>(val));
    else if (auto *m = qobject_cast<ZoFlagPropertyManager *>(manager))
        m->setValue(internal, qvariant_cast<int>(val));
}

void ZoVariantPropertyManager::setAttribute(ZoProperty *property, const QString &attribute, const QVariant &value)
{
    // attributeValue is invalid when the attribute is not of the property's kind or the property
    // has no internal property, so both cases are refused here.
    if (!attributeValue(property, attribute).isValid() || value.userType() == 0)
        return;
    // The result is nonzero here, since attributeValue has already found the attribute on the
    // kind.
    const int type = attributeType(propertyType(property), attribute);
    if (value.userType() != type && !value.canConvert(type))
        return;
    ZoProperty *internal = wrappedProperty(property);
    if (!internal)
        return;
    QVariant v = value;
    // Converted to the attribute type so that the toInt, toDate and similar calls below read the
    // registered type. For example, a QString "3" for decimals on a double property becomes 3 and
    // goes to setDecimals.
    v.convert(type);
    ZoAbstractPropertyManager *manager = internal->propertyManager();
    if (auto *m = qobject_cast<ZoIntPropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            m->setMaximum(internal, v.toInt());
        else if (attribute == minimumAttribute)
            m->setMinimum(internal, v.toInt());
        else
            m->setSingleStep(internal, v.toInt());
    } else if (auto *m = qobject_cast<ZoDoublePropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            m->setMaximum(internal, v.toDouble());
        else if (attribute == minimumAttribute)
            m->setMinimum(internal, v.toDouble());
        else if (attribute == singleStepAttribute)
            m->setSingleStep(internal, v.toDouble());
        else
            m->setDecimals(internal, v.toInt());
    } else if (auto *m = qobject_cast<ZoStringPropertyManager *>(manager)) {
        m->setRegExp(internal, v.toRegExp());
    } else if (auto *m = qobject_cast<ZoDatePropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            m->setMaximum(internal, v.toDate());
        else
            m->setMinimum(internal, v.toDate());
    } else if (auto *m = qobject_cast<ZoPointFPropertyManager *>(manager)) {
        m->setDecimals(internal, v.toInt());
    } else if (auto *m = qobject_cast<ZoSizePropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            m->setMaximum(internal, v.toSize());
        else
            m->setMinimum(internal, v.toSize());
    } else if (auto *m = qobject_cast<ZoSizeFPropertyManager *>(manager)) {
        if (attribute == maximumAttribute)
            m->setMaximum(internal, v.toSizeF());
        else if (attribute == minimumAttribute)
            m->setMinimum(internal, v.toSizeF());
        else
            m->setDecimals(internal, v.toInt());
    } else if (auto *m = qobject_cast<ZoRectPropertyManager *>(manager)) {
        m->setConstraint(internal, v.toRect());
    } else if (auto *m = qobject_cast<ZoRectFPropertyManager *>(manager)) {
        if (attribute == constraintAttribute)
            m->setConstraint(internal, v.toRectF());
        else
            m->setDecimals(internal, v.toInt());
    } else if (auto *m = qobject_cast<ZoEnumPropertyManager *>(manager)) {
        if (attribute == enumNamesAttribute)
            m->setEnumNames(internal, v.toStringList());
        else
            m->setEnumIcons(internal, qvariant_cast<QtIconMap>(v));
    } else if (auto *m = qobject_cast<ZoFlagPropertyManager *>(manager)) {
        m->setFlagNames(internal, v.toStringList());
    }
}

bool ZoVariantPropertyManager::hasValue(const ZoProperty *property) const
{
    // A property this manager does not know reports type 0, which is not the group id, so it
    // counts as having a value.
    return propertyType(property) != groupTypeId();
}

QString ZoVariantPropertyManager::valueText(const ZoProperty *property) const
{
    // Text and icon are those of the internal property; a property without one gives empty text
    // and a null icon.
    const ZoProperty *internal = wrappedProperty(property);
    return internal ? internal->valueText() : QString();
}

QIcon ZoVariantPropertyManager::valueIcon(const ZoProperty *property) const
{
    const ZoProperty *internal = wrappedProperty(property);
    return internal ? internal->valueIcon() : QIcon();
}

ZoProperty *ZoVariantPropertyManager::createProperty()
{
    // Refuses unless addProperty has set the flag. The new entry pairs the wrapper with itself and
    // with the kind being created.
    if (!d_ptr->creatingProperty)
        return nullptr;
    auto *property = new ZoVariantProperty(this);
    d_ptr->propertyToType.insert(property, qMakePair(property, d_ptr->currentPropertyType));
    return property;
}

void ZoVariantPropertyManager::initializeProperty(ZoProperty *property)
{
    ZoVariantProperty *wrapper = variantProperty(property);
    // currentPropertyType is still set here, because addProperty resets it only after the base
    // call returns.
    ZoAbstractPropertyManager *manager = d_ptr->typeToPropertyManager.value(d_ptr->currentPropertyType);
    // Without a wrapper entry or a typed manager for the kind, the property gets no internal
    // property and no entry in the shared map.
    if (!wrapper || !manager)
        return;
    ZoProperty *internal = nullptr;
    // A mirrored sub-property gets no internal property of its own; createSubProperty maps it to
    // the typed manager's child once this returns.
    if (!d_ptr->creatingSubProperties) {
        internal = manager->addProperty();
        d_ptr->internalToProperty.insert(internal, wrapper);
    }
    propertyToWrappedProperty()->insert(wrapper, internal);
    // A mirrored sub-property has no internal property yet, so its own children are not walked
    // here.
    if (!internal)
        return;
    ZoVariantProperty *previous = nullptr;
    // Children are mirrored in order, each placed after the last one mirrored. A child of an
    // unmirrored kind is skipped and does not move the anchor: for children a, b and c with b
    // skipped, a goes after null and c after a.
    for (ZoProperty *child : internal->subProperties()) {
        if (ZoVariantProperty *sub = d_ptr->createSubProperty(wrapper, previous, child))
            previous = sub;
    }
}

void ZoVariantPropertyManager::uninitializeProperty(ZoProperty *property)
{
    // Ignores properties not created by this manager.
    if (!d_ptr->propertyToType.contains(property))
        return;
    WrappedMap *wrapped = propertyToWrappedProperty();
    // The entry is found and erased through one iterator; a property that was never initialized
    // has none, and only its type entry is removed.
    auto it = wrapped->find(property);
    if (it != wrapped->end()) {
        ZoProperty *internal = it.value();
        wrapped->erase(it);
        // The reverse entry goes before the delete, so signals raised while the internal property
        // is destroyed find no wrapper. The internal property is kept when destroyingSubProperties
        // is set, because removeSubProperty, the only place that sets it, runs in answer to the
        // typed manager's propertyRemoved for that child.
        if (internal) {
            d_ptr->internalToProperty.remove(internal);
            if (!d_ptr->destroyingSubProperties)
                delete internal;
        }
    }
    // Removed last, so propertyType still reports the kind until this point.
    d_ptr->propertyToType.remove(property);
}

void ZoVariantPropertyManager::slotPropertyInserted(ZoProperty *property, ZoProperty *parent, ZoProperty *after)
{
    // Children announced while a property is being created are mirrored by the loop in
    // initializeProperty; mirroring them here too would make each appear twice.
    if (d_ptr->creatingProperty)
        return;
    ZoVariantProperty *parentWrapper = d_ptr->wrapperOf(parent);
    // Insertions under a parent this manager does not mirror are ignored.
    if (!parentWrapper)
        return;
    ZoVariantProperty *afterWrapper = nullptr;
    if (after) {
        afterWrapper = d_ptr->wrapperOf(after);
        // An insert after a sibling that is not mirrored is dropped rather than placed somewhere
        // else.
        if (!afterWrapper)
            return;
    }
    // A child of an unmirrorable kind makes createSubProperty return null, so nothing is added.
    d_ptr->createSubProperty(parentWrapper, afterWrapper, property);
}

void ZoVariantPropertyManager::slotPropertyRemoved(ZoProperty *property, ZoProperty *)
{
    // Only mirrored children have anything to remove.
    if (ZoVariantProperty *wrapper = d_ptr->wrapperOf(property))
        d_ptr->removeSubProperty(wrapper);
}

// The typed managers' changes, forwarded for the variant properties.
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, int val) { d_ptr->forwardValue(property, val); }
// Double values from top-level doubles and from the double children of pointF, sizeF and rectF all
// arrive here.
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, double val) { d_ptr->forwardValue(property, val); }
// Bool values come from the bool kind and from the bool children of font and flag.
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, bool val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QString &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QDate &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QTime &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QDateTime &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QKeySequence &val) { d_ptr->forwardValue(property, QVariant::fromValue(val)); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QChar &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QLocale &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QPoint &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QPointF &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QSize &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QSizeF &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QRect &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QRectF &val) { d_ptr->forwardValue(property, val); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QColor &val) { d_ptr->forwardValue(property, QVariant::fromValue(val)); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QSizePolicy &val) { d_ptr->forwardValue(property, QVariant::fromValue(val)); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QFont &val) { d_ptr->forwardValue(property, QVariant::fromValue(val)); }
void ZoVariantPropertyManager::slotValueChanged(ZoProperty *property, const QCursor &val) { d_ptr->forwardValue(property, QVariant::fromValue(val)); }

// Each range change becomes two attributeChanged signals through forwardRange, minimum first; for
// example, an int range of 0 to 99 gives minimum 0 and then maximum 99.
void ZoVariantPropertyManager::slotRangeChanged(ZoProperty *property, int min, int max) { d_ptr->forwardRange(property, min, max); }
void ZoVariantPropertyManager::slotRangeChanged(ZoProperty *property, double min, double max) { d_ptr->forwardRange(property, min, max); }
void ZoVariantPropertyManager::slotRangeChanged(ZoProperty *property, const QDate &min, const QDate &max) { d_ptr->forwardRange(property, min, max); }
void ZoVariantPropertyManager::slotRangeChanged(ZoProperty *property, const QSize &min, const QSize &max) { d_ptr->forwardRange(property, min, max); }
void ZoVariantPropertyManager::slotRangeChanged(ZoProperty *property, const QSizeF &min, const QSizeF &max) { d_ptr->forwardRange(property, min, max); }

// Single-step, decimals, regExp, constraint, name and icon changes each become one
// attributeChanged under the matching attribute name.
void ZoVariantPropertyManager::slotSingleStepChanged(ZoProperty *property, int step) { d_ptr->forwardAttribute(property, singleStepAttribute, step); }
void ZoVariantPropertyManager::slotSingleStepChanged(ZoProperty *property, double step) { d_ptr->forwardAttribute(property, singleStepAttribute, step); }
void ZoVariantPropertyManager::slotDecimalsChanged(ZoProperty *property, int prec) { d_ptr->forwardAttribute(property, decimalsAttribute, prec); }
void ZoVariantPropertyManager::slotRegExpChanged(ZoProperty *property, const QRegExp &regExp) { d_ptr->forwardAttribute(property, regExpAttribute, regExp); }
void ZoVariantPropertyManager::slotConstraintChanged(ZoProperty *property, const QRect &val) { d_ptr->forwardAttribute(property, constraintAttribute, val); }
void ZoVariantPropertyManager::slotConstraintChanged(ZoProperty *property, const QRectF &val) { d_ptr->forwardAttribute(property, constraintAttribute, val); }
void ZoVariantPropertyManager::slotEnumNamesChanged(ZoProperty *property, const QStringList &enumNames) { d_ptr->forwardAttribute(property, enumNamesAttribute, enumNames); }
// The map is wrapped as QtIconMap, the type registered by iconMapTypeId and listed for enumIcons,
// so receivers see the same type that attributeValue returns.
void ZoVariantPropertyManager::slotEnumIconsChanged(ZoProperty *property, const QMap<int, QIcon> &enumIcons) { d_ptr->forwardAttribute(property, enumIconsAttribute, QVariant::fromValue<QtIconMap>(enumIcons)); }
void ZoVariantPropertyManager::slotFlagNamesChanged(ZoProperty *property, const QStringList &flagNames) { d_ptr->forwardAttribute(property, flagNamesAttribute, flagNames); }
