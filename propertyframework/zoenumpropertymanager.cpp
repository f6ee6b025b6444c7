/*
 * Keeps for each property a selected index into a list of names, together with a free text. It
 * also keeps per-position maps of icons, data types and data, and a wildcard expression for
 * editors. change keeps index and text in step: picking an index sets the text to that name, and
 * picking a text sets the index to its position in the names, or -1. The lookups and setters by
 * name or by data build on these two setters.
 */
#include "zoenumpropertymanager.h"

#include "zotypedmanagerprivate.h"

namespace {
struct EnumRecord
{
    int index = -1;
    QString text;
    QRegExp regExp = QRegExp(QStringLiteral("*"), Qt::CaseSensitive, QRegExp::Wildcard);
    QStringList names;
    QMap<int, QIcon> icons;
    QMap<int, QString> dataTypes;
    QMap<int, QVariant> data;
};
} // namespace

class ZoEnumPropertyManagerPrivate : public ZoTypedManagerPrivate<ZoEnumPropertyManager, EnumRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;

    // Writes a working copy back, unless a listener deleted the property meanwhile.
    void store(const ZoProperty *property, const EnumRecord &r)
    {
        if (EnumRecord *stored = record(property))
            *stored = r;
    }

    // Index and text move together: the change asked for is announced first
    // and completed last; the one that follows from it happens in between.
    template <class T, class U, class Follow>
    void change(ZoProperty *property, T EnumRecord::*field, const T &value, U EnumRecord::*other, Follow follow)
    {
        // Announced before the record is read, so a listener that deletes the property ends the
        // change here with nothing written.
        emit q->valueAboutToBeChanged(property, value);
        const EnumRecord *current = record(property);
        if (!current)
            return;
        EnumRecord r = *current;
        const T old = r.*field;
        r.*field = value;
        // Example: with names a, b, index 0 and text a, asking for index 1 gives the follow-up
        // text b. Since b differs from a, b is announced, stored and reported as a to b, all
        // before propertyChanged and the report of index 0 to 1.
        const U next = follow(r);
        // When the follow-up already equals the other field, only the requested field changes and
        // no follow-up signals are sent.
        if (r.*other == next) {
            store(property, r);
        } else {
            emit q->valueAboutToBeChanged(property, next);
            const U previous = r.*other;
            r.*other = next;
            store(property, r);
            emit q->valueChanged(property, previous, next);
        }
        // propertyChanged comes once, after both fields are stored.
        emit q->propertyChanged(property);
        emit q->valueChanged(property, old, value);
    }

    // Item maps are replaced and announced on every call, also with an equal map.
    template <class Map, class Signal>
    void setItemMap(ZoProperty *property, Map EnumRecord::*member, const Map &map, Signal signal)
    {
        EnumRecord *r = record(property);
        if (!r)
            return;
        // The map is stored before the signals, so listeners read the new one.
        r->*member = map;
        emit(q->*signal)(property, map);
        emit q->propertyChanged(property);
    }
};

ZoEnumPropertyManager::ZoEnumPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoEnumPropertyManagerPrivate(this))
{
}

ZoEnumPropertyManager::~ZoEnumPropertyManager() = default;

int ZoEnumPropertyManager::value(const ZoProperty *property) const
{
    // Gives -1 for a property the manager does not hold, the same as no selection.
    return d_ptr->field(property, &EnumRecord::index, -1);
}

QStringList ZoEnumPropertyManager::enumNames(const ZoProperty *property) const
{
    return d_ptr->field(property, &EnumRecord::names, QStringList());
}

QMap<int, QIcon> ZoEnumPropertyManager::enumIcons(const ZoProperty *property) const
{
    return d_ptr->field(property, &EnumRecord::icons, QMap<int, QIcon>());
}

QMap<int, QString> ZoEnumPropertyManager::enumDataType(const ZoProperty *property) const
{
    return d_ptr->field(property, &EnumRecord::dataTypes, QMap<int, QString>());
}

QMap<int, QVariant> ZoEnumPropertyManager::enumData(const ZoProperty *property) const
{
    return d_ptr->field(property, &EnumRecord::data, QMap<int, QVariant>());
}

QRegExp ZoEnumPropertyManager::regExp(const ZoProperty *property) const
{
    return d_ptr->field(property, &EnumRecord::regExp, QRegExp());
}

int ZoEnumPropertyManager::indexOfName(const ZoProperty *property, const QString &name) const
{
    const EnumRecord *r = d_ptr->record(property);
    // With a repeated name, the first position wins.
    return r ? r->names.indexOf(name) : -1;
}

int ZoEnumPropertyManager::indexOfData(const ZoProperty *property, const QVariant &data) const
{
    const EnumRecord *r = d_ptr->record(property);
    if (!r)
        return -1;
    // The map is walked in key order, so when several positions hold equal data the lowest
    // position wins.
    for (auto it = r->data.cbegin(); it != r->data.cend(); ++it) {
        if (it.value() == data)
            return it.key();
    }
    return -1;
}

QVariant ZoEnumPropertyManager::enumDataAt(const ZoProperty *property, int index) const
{
    return enumData(property).value(index);
}

QIcon ZoEnumPropertyManager::enumIconAt(const ZoProperty *property, int index) const
{
    return enumIcons(property).value(index);
}

QString ZoEnumPropertyManager::enumNameAt(const ZoProperty *property, int index) const
{
    return enumNames(property).value(index);
}

QString ZoEnumPropertyManager::currentEnumDataType(const ZoProperty *property) const
{
    // With no selection the lookup is at -1, which gives an empty string unless the map has that
    // key.
    return enumDataType(property).value(value(property));
}

QVariant ZoEnumPropertyManager::currentEnumData(const ZoProperty *property) const
{
    return enumDataAt(property, value(property));
}

QString ZoEnumPropertyManager::valueText(const ZoProperty *property) const
{
    const EnumRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    // With no valid index, the free text is shown.
    if (r->index < 0 || r->index >= r->names.size())
        return r->text;
    // A text that is one of the names gives way to the name at the index: with names z, y, index 0
    // and text y, the text shown is z.
    if (r->text.isEmpty() || r->names.contains(r->text))
        return r->names.at(r->index);
    return r->text;
}

QIcon ZoEnumPropertyManager::valueIcon(const ZoProperty *property) const
{
    const EnumRecord *r = d_ptr->record(property);
    return r ? r->icons.value(r->index) : QIcon();
}

void ZoEnumPropertyManager::setValue(ZoProperty *property, int val)
{
    const EnumRecord *current = d_ptr->record(property);
    if (!current)
        return;
    // An index at or past the end is refused. A negative index is refused too, unless there are no
    // names, in which case it becomes -1.
    const int count = current->names.size();
    if (val >= count)
        return;
    if (val < 0) {
        if (count > 0)
            return;
        val = -1;
    }
    // The same index changes nothing, even when the text is not that name.
    if (val == current->index)
        return;
    // For -1 the follow-up text is empty, because the names' value lookup gives an empty string
    // when out of range.
    d_ptr->change(property, &EnumRecord::index, val, &EnumRecord::text,
                  [val](const EnumRecord &r) { return r.names.value(val); });
}

void ZoEnumPropertyManager::setValue(ZoProperty *property, const QString &val)
{
    const EnumRecord *current = d_ptr->record(property);
    // The same text changes nothing; otherwise the index follows: with names a, b, the text b
    // gives index 1 and the text q gives -1.
    if (!current || current->text == val)
        return;
    // Any text is taken; the expression only guides editors.
    d_ptr->change(property, &EnumRecord::text, val, &EnumRecord::index,
                  [&val](const EnumRecord &r) { return r.names.indexOf(val); });
}

int ZoEnumPropertyManager::setValueByName(ZoProperty *property, const QString &name)
{
    const int index = indexOfName(property, name);
    // Only the index is set here; the text follows it inside change.
    if (index >= 0)
        setValue(property, index);
    return index;
}

int ZoEnumPropertyManager::setValueByData(ZoProperty *property, const QVariant &data)
{
    const int index = indexOfData(property, data);
    // Data filed under a position without a name selects nothing.
    if (index < 0 || index >= enumNames(property).size())
        return -1;
    // The index is set first and the text second. When the index was already right but the text
    // was free, only the second call acts: with names a, b, index 1 and text x, the text becomes b
    // and the index stays 1.
    setValue(property, index);
    setValue(property, enumNameAt(property, index));
    return index;
}

void ZoEnumPropertyManager::setEnumNames(ZoProperty *property, const QStringList &names)
{
    EnumRecord *r = d_ptr->record(property);
    // An equal list changes nothing.
    if (!r || r->names == names)
        return;
    // The text stays as it was, also when it is none of the new names.
    r->names = names;
    const int oldIndex = r->index;
    // The index restarts at the first name, or at -1 for an empty list, with no
    // valueAboutToBeChanged. valueChanged is sent even when the old and new index are both 0.
    r->index = names.isEmpty() ? -1 : 0;
    const int newIndex = r->index;
    emit enumNamesChanged(property, names);
    emit propertyChanged(property);
    emit valueChanged(property, oldIndex, newIndex);
}

void ZoEnumPropertyManager::setEnumIcons(ZoProperty *property, const QMap<int, QIcon> &icons)
{
    d_ptr->setItemMap(property, &EnumRecord::icons, icons, &ZoEnumPropertyManager::enumIconsChanged);
}

void ZoEnumPropertyManager::setEnumDataType(ZoProperty *property, const QMap<int, QString> &dataTypes)
{
    d_ptr->setItemMap(property, &EnumRecord::dataTypes, dataTypes,
                      &ZoEnumPropertyManager::enumDataTypeChanged);
}

void ZoEnumPropertyManager::setEnumData(ZoProperty *property, const QMap<int, QVariant> &data)
{
    d_ptr->setItemMap(property, &EnumRecord::data, data, &ZoEnumPropertyManager::enumDataChanged);
}

void ZoEnumPropertyManager::setRegExp(ZoProperty *property, const QRegExp &regExp)
{
    // The current text is not tested against the new expression.
    ZoRules::setAttribute(d_ptr.data(), property, &EnumRecord::regExp, regExp,
                          &ZoEnumPropertyManager::regExpChanged);
}

void ZoEnumPropertyManager::initializeProperty(ZoProperty *property)
{
    // A new property has no names, index -1, empty text and the wildcard expression * that accepts
    // any text.
    d_ptr->values.insert(property, EnumRecord());
}

void ZoEnumPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
