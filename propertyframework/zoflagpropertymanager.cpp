/*
 * Keeps an int for each property whose bits mirror one boolean sub-property per flag name.
 * setFlagNames rebuilds the sub-properties and resets the value to zero. pushValue writes each bit
 * out to its boolean, and slotBoolChanged folds a toggled boolean back into the int through
 * setValue. Two maps link each owner to its ordered flags and each flag back to its owner.
 * slotBoolChanged leaves the bits alone while pushing is set.
 */
#include "zoflagpropertymanager.h"

#include "zoboolpropertymanager.h"
#include "zosubpropertylinks.h"
#include "zotypedmanagerprivate.h"

namespace {
// value stays -1 until setFlagNames gives names and resets it to 0.
struct FlagRecord
{
    int value = -1;
    QStringList flagNames;
};

// A 32-bit signed value holds 31 flags; later names have no bit.
const int usableFlags = 31;
} // namespace

class ZoFlagPropertyManagerPrivate : public ZoTypedManagerPrivate<ZoFlagPropertyManager, FlagRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;

    // Flag i gets bit i of the stored value. For example, 5 (binary 101) with three flags makes
    // the first and third true and the second false. Positions at or past usableFlags always get
    // false, null slots are skipped, and the second argument is unused.
    void pushValue(ZoProperty *property, const FlagRecord &)
    {
        const int value = record(property)->value;
        const QList<ZoProperty *> flags = propertyToFlags.value(property);
        for (int i = 0; i < flags.size(); ++i) {
            if (flags.at(i))
                subManager->setValue(flags.at(i), i < usableFlags && (value & (1 << i)));
        }
    }

    // The owner's list is taken out of the map. Each reverse link is removed before the delete, so
    // if a destruction notice for that flag reaches slotPropertyDestroyed, it finds no owner and
    // returns.
    void deleteFlags(const ZoProperty *property)
    {
        const QList<ZoProperty *> flags = propertyToFlags.take(property);
        for (ZoProperty *flag : flags) {
            if (flag) {
                flagToProperty.remove(flag);
                delete flag;
            }
        }
    }

    // Created with this manager as its QObject parent, so Qt deletes it along with the manager.
    ZoBoolPropertyManager *subManager = nullptr;
    // Position i stays bit i: a flag destroyed elsewhere leaves a null entry.
    QMap<const ZoProperty *, QList<ZoProperty *>> propertyToFlags;
    // Reverse link used by both slots to find which owner a flag belongs to.
    QMap<const ZoProperty *, ZoProperty *> flagToProperty;
};

ZoFlagPropertyManager::ZoFlagPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoFlagPropertyManagerPrivate(this))
{
    d_ptr->subManager = new ZoBoolPropertyManager(this);
    connect(d_ptr->subManager, SIGNAL(valueChanged(ZoProperty*,bool)), this,
            SLOT(slotBoolChanged(ZoProperty*,bool)));
    // Lets a flag destroyed outside this manager be nulled in its owner's list.
    connect(d_ptr->subManager, SIGNAL(propertyDestroyed(ZoProperty*)), this,
            SLOT(slotPropertyDestroyed(ZoProperty*)));
}

ZoFlagPropertyManager::~ZoFlagPropertyManager() = default;

ZoBoolPropertyManager *ZoFlagPropertyManager::subBoolPropertyManager() const
{
    return d_ptr->subManager;
}

int ZoFlagPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &FlagRecord::value, 0);
}

QStringList ZoFlagPropertyManager::flagNames(const ZoProperty *property) const
{
    return d_ptr->field(property, &FlagRecord::flagNames, QStringList());
}

QString ZoFlagPropertyManager::valueText(const ZoProperty *property) const
{
    const FlagRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    QStringList set;
    // Set bits are named in bit order and joined with '|'. For example, names A, B, C with value 6
    // (binary 110) give "B|C". An empty name list gives an empty string.
    for (int i = 0; i < r->flagNames.size() && i < usableFlags; ++i) {
        if (r->value & (1 << i))
            set.append(r->flagNames.at(i));
    }
    return set.join(QLatin1Char('|'));
}

void ZoFlagPropertyManager::setValue(ZoProperty *property, int val)
{
    const FlagRecord *r = d_ptr->record(property);
    if (!r)
        return;
    // Values outside the named bits are refused, not bounded.
    const qint64 largest = (qint64(1) << qMin(int(r->flagNames.size()), usableFlags)) - 1;
    if (val < 0 || val > largest)
        return;
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoFlagPropertyManager::setFlagNames(ZoProperty *property, const QStringList &names)
{
    FlagRecord *r = d_ptr->record(property);
    // Setting the same names again does nothing and keeps the current value.
    if (!r || r->flagNames == names)
        return;
    r->flagNames = names;
    // The reset bypasses setValue, so the signals below are emitted here by hand.
    r->value = 0;

    // The old flag sub-properties are deleted before the new ones are built. Duplicate names each
    // get their own sub-property.
    d_ptr->deleteFlags(property);
    QList<ZoProperty *> flags;
    for (const QString &name : names) {
        ZoProperty *flag = ZoSubPropertyLinks::create(d_ptr->subManager, name);
        property->addSubProperty(flag);
        flags.append(flag);
        d_ptr->flagToProperty.insert(flag, property);
    }
    d_ptr->propertyToFlags.insert(property, flags);

    emit flagNamesChanged(property, names);
    emit propertyChanged(property);
    // Reports 0 even when the value was already 0.
    emit valueChanged(property, 0);
}

void ZoFlagPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, FlagRecord());
    // Every held property has a list entry, empty until names are set.
    d_ptr->propertyToFlags.insert(property, QList<ZoProperty *>());
}

void ZoFlagPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->deleteFlags(property);
    d_ptr->values.remove(property);
}

void ZoFlagPropertyManager::slotBoolChanged(ZoProperty *property, bool value)
{
    ZoProperty *owner = d_ptr->flagToProperty.value(property, nullptr);
    if (!owner)
        return;
    // The index in the list equals the bit number, because destroyed flags leave null entries
    // instead of shifting later ones.
    const int position = d_ptr->propertyToFlags.value(owner).indexOf(property);
    if (position < 0)
        return;
    if (!d_ptr->pushing) {
        if (position < usableFlags) {
            const int bit = 1 << position;
            const int flags = this->value(owner);
            // For example, flags 5 with position 1 turned on gives 7, and position 0 turned off
            // gives 4.
            setValue(owner, value ? flags | bit : flags & ~bit);
        } else if (value) {
            // A flag without a bit cannot be set.
            ZoRules::PushGuard guard(d_ptr->pushing);
            // If the boolean manager reports this reset back, the guard keeps the slot from acting
            // on it again.
            d_ptr->subManager->setValue(property, false);
        }
    }
    // The owner is marked as set for every flag change, including those made while pushing.
    owner->setValueSet(true);
}

void ZoFlagPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    ZoProperty *owner = d_ptr->flagToProperty.take(property);
    if (!owner)
        return;
    QList<ZoProperty *> &flags = d_ptr->propertyToFlags[owner];
    const int position = flags.indexOf(property);
    if (position >= 0)
        flags[position] = nullptr;
}
