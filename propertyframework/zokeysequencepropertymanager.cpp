/*
 * Stores one QKeySequence for each property, with no bounds or sub-properties, and shows it as
 * platform-native text.
 */
#include "zokeysequencepropertymanager.h"

#include "zotypedmanagerprivate.h"

namespace {
struct KeySequenceRecord
{
    QKeySequence value;
};
} // namespace

class ZoKeySequencePropertyManagerPrivate
    : public ZoTypedManagerPrivate<ZoKeySequencePropertyManager, KeySequenceRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;
};

ZoKeySequencePropertyManager::ZoKeySequencePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoKeySequencePropertyManagerPrivate(this))
{
}

ZoKeySequencePropertyManager::~ZoKeySequencePropertyManager() = default;

QKeySequence ZoKeySequencePropertyManager::value(const ZoProperty *property) const
{
    // A property that is not held reads as an empty sequence.
    return d_ptr->field(property, &KeySequenceRecord::value, QKeySequence());
}

QString ZoKeySequencePropertyManager::valueText(const ZoProperty *property) const
{
    const KeySequenceRecord *r = d_ptr->record(property);
    // NativeText shows the sequence as the platform writes shortcuts, so the same value can read
    // differently on different systems.
    return r ? r->value.toString(QKeySequence::NativeText) : QString();
}

void ZoKeySequencePropertyManager::setValue(ZoProperty *property, const QKeySequence &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoKeySequencePropertyManager::initializeProperty(ZoProperty *property)
{
    // New properties start with an empty sequence.
    d_ptr->values.insert(property, KeySequenceRecord());
}

void ZoKeySequencePropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
