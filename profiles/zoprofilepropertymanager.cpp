/*
 * Turns a profile's XML element tree into a tree of typed properties and moves values between that
 * tree and a ZomProfileData map keyed by id. Each element's "dtype" attribute picks one of eight
 * sub-managers. setValue rebuilds a property's sub-properties through addProperty. setProfileData
 * writes a map in two passes, preset choices first; collectProfileData reads it back and also
 * files a group list's values under its chosen preset's name. Ids joined with '/' are composites
 * whose parts are kept in step with the single-id properties. A change in any sub-manager is
 * written back through the tree from its root and then re-emitted; setProfileManager relays that
 * signal to the repository.
 */
#include "zoprofilepropertymanager.h"

#include "zoboolpropertymanager.h"
#include "zoenumpropertymanager.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zolog.h"
#include "zoprofilemanager.h"
#include "zorectpropertymanager.h"
#include "zosizepropertymanager.h"
#include "zostringpropertymanager.h"

#include <QDebug>
#include <QMap>

namespace {

const QString kDtype = QStringLiteral("dtype");
const QString kTempIdValue = QStringLiteral("temp_id_val");
// Shown in string and list properties when the tasks being edited hold different values.
const QString kMultiText = QStringLiteral("[Multi-values]");

enum class Kind { Enum, String, Int, Bool, Size, Rect, Group, Other };

Kind kindOf(const ZoProperty *property)
{
    // Matched by the sub-manager's class name, so both enum managers map to Enum and any other
    // class falls to Other.
    static const QMap<QString, Kind> kinds{
        {QStringLiteral("ZoEnumPropertyManager"), Kind::Enum},
        {QStringLiteral("ZoStringPropertyManager"), Kind::String},
        {QStringLiteral("ZoIntPropertyManager"), Kind::Int},
        {QStringLiteral("ZoBoolPropertyManager"), Kind::Bool},
        {QStringLiteral("ZoSizePropertyManager"), Kind::Size},
        {QStringLiteral("ZoRectPropertyManager"), Kind::Rect},
        {QStringLiteral("ZoGroupPropertyManager"), Kind::Group},
    };
    return kinds.value(QString::fromLatin1(property->propertyManager()->metaObject()->className()), Kind::Other);
}

QString dtypeOf(const ZoProperty *property)
{
    // The dtype saved in the property's data map when addProperty created it.
    return property->data().toMap().value(kDtype).toString();
}

QStringList splitList(const QDomElement &element, const QString &attribute)
{
    // The separator comes from the element's own "list_sep" attribute.
    return ZoProfileXml::splitList(element.attribute(attribute), element.attribute(QStringLiteral("list_sep")));
}

// Item names and data of a list; the current choice survives the refill.
void fillItems(ZoEnumPropertyManager *manager, ZoProperty *property, const QDomElement &element, bool typed)
{
    // Item names and data are paired by position in "items" and "item_data".
    manager->setEnumNames(property, splitList(element, QStringLiteral("items")));
    QMap<int, QVariant> data;
    QMap<int, QString> types;
    const QStringList parts = splitList(element, QStringLiteral("item_data"));
    for (int i = 0; i < parts.size(); ++i) {
        data.insert(i, parts.at(i));
        // Group lists mark every data entry with the "url" type.
        if (typed)
            types.insert(i, QStringLiteral("url"));
    }
    // The current index and text are read before the data is replaced so that the choice can be
    // put back afterwards.
    const int index = manager->value(property);
    const QString text = property->valueText();
    manager->setEnumData(property, data);
    if (typed)
        manager->setEnumDataType(property, types);
    manager->setValue(property, index);
    // With no item chosen, the previous text is restored instead, which keeps a typed value in an
    // editable list.
    if (index == -1)
        manager->setValue(property, text);
}

// A sub-tree's values; a group list's also under the name of its chosen preset.
void copyValues(const ZomProfileData &from, ZomProfileData *out, const QString *presetName)
{
    for (auto it = from.values.cbegin(); it != from.values.cend(); ++it) {
        // Unset values and differing multi-task values are not copied.
        if (!it.value().isValid() || ZoProfilePropertyManager::isMultiValue(it.value()))
            continue;
        out->values.insert(it.key(), it.value());
        // Each value is also stored in the inner map under the preset's name.
        if (presetName)
            out->presets[*presetName].insert(it.key(), it.value());
    }
}

} // namespace

class ZoProfilePropertyManagerPrivate
{
public:
    ZoBoolPropertyManager *boolManager = nullptr;
    ZoIntPropertyManager *intManager = nullptr;
    ZoStringPropertyManager *stringManager = nullptr;
    ZoSizePropertyManager *sizeManager = nullptr;
    ZoRectPropertyManager *rectManager = nullptr;
    ZoEnumPropertyManager *enumManager = nullptr;
    ZoEnumPropertyManager *editableEnumManager = nullptr;
    ZoGroupPropertyManager *groupManager = nullptr;
    // Each top-level property and the element it was last built from; an entry with a null element
    // is a property with no content yet.
    QMap<const ZoProperty *, QDomElement> elements;

    QList<ZoAbstractPropertyManager *> subManagers() const
    {
        // The order used to connect, clear and delete the sub-managers.
        return {boolManager, intManager,  stringManager,       sizeManager,
                rectManager, enumManager, editableEnumManager, groupManager};
    }
};

ZoProfilePropertyManager::ZoProfilePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent)
    , d(new ZoProfilePropertyManagerPrivate)
{
    d->boolManager = new ZoBoolPropertyManager(this);
    d->intManager = new ZoIntPropertyManager(this);
    d->stringManager = new ZoStringPropertyManager(this);
    d->sizeManager = new ZoSizePropertyManager(this);
    d->rectManager = new ZoRectPropertyManager(this);
    d->enumManager = new ZoEnumPropertyManager(this);
    d->editableEnumManager = new ZoEnumPropertyManager(this);
    d->groupManager = new ZoGroupPropertyManager(this);
    for (ZoAbstractPropertyManager *manager : d->subManagers())
        connect(manager, &ZoAbstractPropertyManager::propertyChanged, this,
                &ZoProfilePropertyManager::slotSubPropertyChanged);
}

ZoProfilePropertyManager::~ZoProfilePropertyManager()
{
    qDeleteAll(d->subManagers());
}

void ZoProfilePropertyManager::setProfileManager(ZoProfileManager *manager)
{
    if (!manager)
        return;
    // UniqueConnection keeps repeated calls from relaying the signal more than once.
    connect(this, &ZoAbstractPropertyManager::propertyChanged, manager, &ZoProfileManager::propertyChanged,
            Qt::UniqueConnection);
}

QString ZoProfilePropertyManager::valueText(const ZoProperty *property) const
{
    // Text comes from the element's "name" child if it has one, otherwise from its "name"
    // attribute; it is empty for a property with no element.
    const QDomElement element = d->elements.value(property);
    if (element.isNull())
        return QString();
    const QDomElement name = element.firstChildElement(QStringLiteral("name"));
    if (!name.isNull())
        return name.text();
    return element.attribute(QStringLiteral("name"));
}

void ZoProfilePropertyManager::initializeProperty(ZoProperty *property)
{
    // A null element is stored so that setValue can later find the property.
    d->elements.insert(property, QDomElement());
}

void ZoProfilePropertyManager::uninitializeProperty(ZoProperty *property)
{
    // clear is called on every sub-manager, not only on those serving this property.
    for (ZoAbstractPropertyManager *manager : d->subManagers())
        manager->clear();
    d->elements.remove(property);
}

void ZoProfilePropertyManager::setValue(ZoProperty *property, const QDomElement &element)
{
    auto it = d->elements.find(property);
    // An unknown property or the same element returns with no rebuild and no signals.
    if (it == d->elements.end() || it.value() == element)
        return;
    it.value() = element;
    // Detached properties stay with their sub-managers until the next clear.
    for (ZoProperty *sub : property->subProperties())
        property->removeSubProperty(sub);
    // Builds from the element and each of its following siblings.
    addProperty(property, element);
    emit propertyChanged(property);
    emit valueChanged(property, element);
}

void ZoProfilePropertyManager::addProperty(ZoProperty *parent, QDomElement element)
{
    // Siblings are walked as well; an element marked visible="false" is skipped along with its
    // whole sub-tree.
    for (; !element.isNull(); element = element.nextSiblingElement()) {
        if (element.attribute(QStringLiteral("visible")) == QLatin1String("false"))
            continue;
        const QString tag = element.tagName();
        const QString id = element.attribute(QStringLiteral("id"));
        const QString label = element.attribute(QStringLiteral("label"));
        // An element with "items" and no dtype becomes a list; the attribute is written into the
        // shared document itself.
        if (element.hasAttribute(QStringLiteral("items")) && !element.hasAttribute(kDtype))
            element.setAttribute(kDtype, QStringLiteral("list"));
        const QString dtype = element.attribute(kDtype);

        ZoProperty *target = parent;
        // The document element is no property of its own; its children go straight under the
        // parent, and target stays the parent, so the root's desc, enable and adv_opt attributes
        // apply to the parent.
        if (element == element.ownerDocument().documentElement()) {
            addProperty(parent, element.firstChildElement());
        } else {
            // Any dtype not named below falls to the string manager and is stored as "string".
            ZoAbstractPropertyManager *manager = d->stringManager;
            QString stored = QStringLiteral("string");
            if (dtype == QLatin1String("group")) {
                manager = d->groupManager;
            } else if (dtype == QLatin1String("group_list")) {
                manager = d->enumManager;
            } else if (dtype == QLatin1String("list")) {
                // Only readonly="false" gives an editable list; a missing or other value gives a
                // fixed one.
                manager = element.attribute(QStringLiteral("readonly")) == QLatin1String("false")
                              ? d->editableEnumManager
                              : d->enumManager;
            } else if (dtype == QLatin1String("int")) {
                manager = d->intManager;
            } else if (dtype == QLatin1String("size")) {
                manager = d->sizeManager;
            } else if (dtype == QLatin1String("rect")) {
                manager = d->rectManager;
            } else if (dtype == QLatin1String("bool")) {
                manager = d->boolManager;
            }
            if (manager != d->stringManager)
                stored = dtype;
            // An id that already names a sub-property of this parent reuses that property instead
            // of adding a second one.
            target = parent->findSubProperty(id);
            if (!target) {
                target = manager->addProperty(id);
                target->setData(QVariantMap{{kDtype, stored}});
            }
            target->setDisplayName(label.isEmpty() ? tag : label);
            // Null unless the property's manager is an enum manager, so the list branches below
            // fill only real list properties.
            auto *enumManager = qobject_cast<ZoEnumPropertyManager *>(target->propertyManager());
            if (dtype == QLatin1String("group")) {
                addProperty(target, element.firstChildElement());
            } else if (dtype == QLatin1String("group_list") && enumManager) {
                // A group list's items are presets with url-typed data, and its child elements
                // become its sub-properties.
                fillItems(enumManager, target, element, true);
                addProperty(target, element.firstChildElement());
            } else if (dtype == QLatin1String("list") && enumManager) {
                fillItems(enumManager, target, element, false);
            }
        }
        if (element.attribute(QStringLiteral("adv_opt")) == QLatin1String("true")) {
            QVariantMap payload = target->data().toMap();
            payload.insert(QStringLiteral("adv_opt"), true);
            target->setData(payload);
        }
        target->setToolTip(element.attribute(QStringLiteral("desc")));
        // Enabled unless the element says enable="false".
        target->setEnabled(element.attribute(QStringLiteral("enable")) != QLatin1String("false"));
        // Added once only, and never to itself when the element was the document element.
        if (parent != target && !parent->subProperties().contains(target))
            parent->addSubProperty(target);
    }
}

QVariant ZoProfilePropertyManager::multiValue()
{
    return QVariant::fromValue(ZoMultiValue());
}

bool ZoProfilePropertyManager::isMultiValue(const QVariant &value)
{
    return value.userType() == qMetaTypeId<ZoMultiValue>();
}

bool ZoProfilePropertyManager::isCompositeId(const QString &id)
{
    // A '/' at position 0 does not count: "a/b" is composite, while "/a" and "a" are not.
    return id.indexOf(QLatin1Char('/')) > 0;
}

QVariant ZoProfilePropertyManager::getPropertyValue(ZoProperty *property)
{
    const bool set = property->isValueSet();
    switch (kindOf(property)) {
    case Kind::Enum: {
        auto *manager = static_cast<ZoEnumPropertyManager *>(property->propertyManager());
        const QString text = property->valueText();
        // An unset property or null text gives an invalid value.
        if (!set || text.isNull())
            return QVariant();
        const int index = manager->value(property);
        // Text that is not the name of the chosen item, such as a value typed into an editable
        // list, is returned as it is.
        if (index == -1 || manager->indexOfName(property, text) != index)
            return text;
        const QVariant data = manager->enumDataAt(property, index);
        // The "/" item of a composite list stands for the full value kept under "temp_id_val".
        if (data.toString() == QLatin1String("/") && isCompositeId(property->propertyName()))
            return property->data().toMap().value(kTempIdValue);
        return data;
    }
    case Kind::String: {
        const QString text = static_cast<ZoStringPropertyManager *>(property->propertyManager())->value(property);
        return set && !text.isNull() ? QVariant(text) : QVariant();
    }
    case Kind::Int:
        return set ? QVariant(static_cast<ZoIntPropertyManager *>(property->propertyManager())->value(property))
                   : QVariant();
    case Kind::Bool:
        return set ? QVariant(static_cast<ZoBoolPropertyManager *>(property->propertyManager())->value(property))
                   : QVariant();
    case Kind::Size:
        return set ? QVariant(static_cast<ZoSizePropertyManager *>(property->propertyManager())->value(property))
                   : QVariant();
    case Kind::Rect:
        return set ? QVariant(static_cast<ZoRectPropertyManager *>(property->propertyManager())->value(property))
                   : QVariant();
    case Kind::Group:
        // Groups hold no value of their own.
        return QVariant();
    case Kind::Other:
        break;
    }
    qDebug().noquote() << QStringLiteral("Can't get value to ")
                              + QString::fromLatin1(property->propertyManager()->metaObject()->className());
    // Unknown kinds are logged and fall back to their display text.
    return set ? QVariant(property->valueText()) : QVariant();
}

void ZoProfilePropertyManager::setPropertyValue(ZoProperty *property, const QVariant &value)
{
    const bool multi = isMultiValue(value);
    // A multi-value counts as not set.
    const bool valid = value.isValid() && !multi;
    // The flag is written before the sub-manager call and again after it, so it ends equal to
    // valid whatever the call did.
    property->setValueSet(valid);
    ZoAbstractPropertyManager *manager = property->propertyManager();
    switch (kindOf(property)) {
    case Kind::String:
        // An invalid value becomes an empty string.
        static_cast<ZoStringPropertyManager *>(manager)->setValue(property, multi ? kMultiText : value.toString());
        break;
    case Kind::Int:
        static_cast<ZoIntPropertyManager *>(manager)->setValue(property, valid ? value.toInt() : 0);
        break;
    case Kind::Bool:
        static_cast<ZoBoolPropertyManager *>(manager)->setValue(property, valid && value.toBool());
        break;
    case Kind::Size:
        static_cast<ZoSizePropertyManager *>(manager)->setValue(property, value.toSize());
        break;
    case Kind::Rect:
        static_cast<ZoRectPropertyManager *>(manager)->setValue(property, value.toRect());
        break;
    case Kind::Enum: {
        auto *enumManager = static_cast<ZoEnumPropertyManager *>(manager);
        if (multi) {
            enumManager->setValue(property, kMultiText);
            break;
        }
        const QString text = value.toString();
        // A value matching an item's data selects that item. Otherwise a composite list keeps the
        // raw text under "temp_id_val" and selects its "/" item if there is one; for example,
        // "a/b" given "1/2" stores "1/2", picks "/", and getPropertyValue then returns "1/2".
        if (enumManager->indexOfData(property, text) >= 0) {
            enumManager->setValueByData(property, value);
        } else if (isCompositeId(property->propertyName())) {
            QVariantMap payload = property->data().toMap();
            payload.insert(kTempIdValue, text);
            property->setData(payload);
            if (enumManager->indexOfData(property, QStringLiteral("/")) >= 0)
                enumManager->setValueByData(property, QStringLiteral("/"));
            else
                enumManager->setValue(property, text);
        } else {
            enumManager->setValue(property, text);
        }
        break;
    }
    case Kind::Group:
        break;
    case Kind::Other:
        qDebug().noquote() << QStringLiteral("Can't set value to ")
                                  + QString::fromLatin1(manager->metaObject()->className());
        break;
    }
    property->setValueSet(valid);
}

bool ZoProfilePropertyManager::setValueById(ZoProperty *parent, const QString &id, const QVariant &value,
                                            bool presetsOnly)
{
    const bool multi = isMultiValue(value);
    const QString text = value.toString();
    for (ZoProperty *sub : parent->subProperties()) {
        const QString name = sub->propertyName();
        const QString dtype = dtypeOf(sub);
        // In the presets pass only group-list properties are set, and the recursion goes only into
        // groups.
        if (presetsOnly && dtype != QLatin1String("group_list"))
            continue;
        if (name == id)
            setPropertyValue(sub, value);
        // A differing value has no text to put into the parts of a composite.
        if (isCompositeId(name) && !multi) {
            // Puts one part into a composite. For example, property "w/h" with current value
            // "640/480" and id "h" gives part 1 and the value "640/720". A part beyond the current
            // value's parts is skipped, and the value is written only when it changes.
            const int part = name.split(QLatin1Char('/')).indexOf(id);
            if (part >= 0) {
                const QString current = getPropertyValue(sub).toString();
                QStringList parts = current.split(QLatin1Char('/'));
                if (part < parts.size()) {
                    parts[part] = text;
                    const QString joined = parts.join(QLatin1Char('/'));
                    if (joined != current)
                        setPropertyValue(sub, joined);
                }
            }
        }
        // A composite id spreads its value over the part ids in the sub-property's children. For
        // example, id "w/h" with "720" gives the parts "720" and "".
        if (isCompositeId(id) && !multi && !text.isEmpty()) {
            const QStringList ids = id.split(QLatin1Char('/'));
            QStringList parts = text.split(QLatin1Char('/'));
            while (parts.size() < ids.size())
                parts.append(QString());
            for (int k = 0; k < ids.size(); ++k)
                setValueById(sub, ids.at(k), parts.at(k), false);
        }
        // Leaves end the descent.
        if (sub->subProperties().isEmpty())
            continue;
        // Groups keep the pass's mode; group lists are entered only in the full pass.
        if (dtype == QLatin1String("group"))
            setValueById(sub, id, value, presetsOnly);
        else if (dtype == QLatin1String("group_list") && !presetsOnly)
            setValueById(sub, id, value, false);
    }
    // The result is true on every path.
    return true;
}

void ZoProfilePropertyManager::setProfileData(ZoProperty *root, const ZomProfileData &data)
{
    // A null root is logged with an empty message and nothing is set.
    if (!root) {
        ZO_LOG_POS("ZoProfilePropertyManager::setProfileData");
        writeLog("%s", "");
        return;
    }
    // The first pass sets only the group-list properties, which are the preset choices, reached
    // through groups. The second pass then sets every match, so each id's value comes after the
    // preset choices.
    for (auto it = data.values.cbegin(); it != data.values.cend(); ++it)
        setValueById(root, it.key(), it.value(), true);
    for (auto it = data.values.cbegin(); it != data.values.cend(); ++it)
        setValueById(root, it.key(), it.value(), false);
}

void ZoProfilePropertyManager::collectProfileData(ZoProperty *parent, ZomProfileData *out)
{
    for (ZoProperty *sub : parent->subProperties()) {
        const QString id = sub->propertyName();
        // Properties without an id or without a value add nothing of their own, but their children
        // are still collected.
        if (!id.isEmpty() && sub->hasValue()) {
            const QVariant value = getPropertyValue(sub);
            if (value.isValid() && !isMultiValue(value))
                out->values.insert(id, value);
        }
        const QString dtype = dtypeOf(sub);
        // A group list's own value goes into the map through the code above. Its children's values
        // go there too and also under the chosen preset's name; for example, preset "High" with
        // "bitrate" 800 gives values["bitrate"] and presets["High"]["bitrate"].
        if (dtype == QLatin1String("group_list")) {
            ZomProfileData inner;
            collectProfileData(sub, &inner);
            const QString presetName = sub->valueText();
            copyValues(inner, out, &presetName);
        } else if (dtype == QLatin1String("group")) {
            ZomProfileData inner;
            collectProfileData(sub, &inner);
            copyValues(inner, out, nullptr);
        }
    }
}

QVariant ZoProfilePropertyManager::valueById(ZoProperty *parent, const QString &id)
{
    ZomProfileData scratch;
    // The whole sub-tree is gathered first; a missing id gives an invalid value, and when an id
    // appears more than once the last one collected wins.
    collectProfileData(parent, &scratch);
    return scratch.values.value(id);
}

void ZoProfilePropertyManager::slotSubPropertyChanged(ZoProperty *property)
{
    // The dynamic property "ignoreSubPropertyChanged" turns off the whole handler, including the
    // re-emit.
    if (this->property("ignoreSubPropertyChanged").toBool())
        return;
    const QVariant value = getPropertyValue(property);
    ZoProperty *root = property;
    // Climbs through each property's first parent to the root.
    while (!root->parentProperties().isEmpty())
        root = root->parentProperties().first();
    // The value is written to every property with the same id and to the matching composite parts.
    // Only this manager's signals are blocked during the write; the sub-managers' signals are not.
    if (root != property) {
        blockSignals(true);
        setValueById(root, property->propertyName(), value, false);
        blockSignals(false);
    }
    // Emitted once, for the property that changed.
    emit propertyChanged(property);
}
