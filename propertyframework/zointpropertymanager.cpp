/*
 * Stores an int with a range and a single step for each property. Getters read fields of the
 * record, and setters hand the private object to ZoRules helpers for the value, each border, the
 * range and the step.
 */
#include "zointpropertymanager.h"

#include "zotypedmanagerprivate.h"

namespace {
struct IntRecord
{
    // A new record starts with value 0 inside the full range and a step of 1.
    int value = 0;
    // The default range is symmetric: it leaves out the lowest int.
    int minimum = -2147483647;
    int maximum = 2147483647;
    int singleStep = 1;
};
} // namespace

class ZoIntPropertyManagerPrivate : public ZoTypedManagerPrivate<ZoIntPropertyManager, IntRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;
};

ZoIntPropertyManager::ZoIntPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoIntPropertyManagerPrivate(this))
{
}

ZoIntPropertyManager::~ZoIntPropertyManager() = default;

int ZoIntPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &IntRecord::value, 0);
}

int ZoIntPropertyManager::minimum(const ZoProperty *property) const
{
    // A property that is not held reads 0 here, not the record's default minimum.
    return d_ptr->field(property, &IntRecord::minimum, 0);
}

int ZoIntPropertyManager::maximum(const ZoProperty *property) const
{
    return d_ptr->field(property, &IntRecord::maximum, 0);
}

int ZoIntPropertyManager::singleStep(const ZoProperty *property) const
{
    // A real record has a step of at least 1 by default, so 0 here means the property is not held.
    return d_ptr->field(property, &IntRecord::singleStep, 0);
}

QString ZoIntPropertyManager::valueText(const ZoProperty *property) const
{
    const IntRecord *r = d_ptr->record(property);
    // Plain digits with no grouping, for example 1000 gives "1000".
    return r ? QString::number(r->value) : QString();
}

void ZoIntPropertyManager::setValue(ZoProperty *property, int val)
{
    ZoRules::setBoundedValue(d_ptr.data(), property, val);
}

void ZoIntPropertyManager::setMinimum(ZoProperty *property, int minVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MinimumBorder, minVal);
}

void ZoIntPropertyManager::setMaximum(ZoProperty *property, int maxVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MaximumBorder, maxVal);
}

void ZoIntPropertyManager::setRange(ZoProperty *property, int minVal, int maxVal)
{
    ZoRules::setRange(d_ptr.data(), property, minVal, maxVal);
}

void ZoIntPropertyManager::setSingleStep(ZoProperty *property, int step)
{
    ZoRules::setSingleStep(d_ptr.data(), property, step);
}

void ZoIntPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, IntRecord());
}

void ZoIntPropertyManager::uninitializeProperty(ZoProperty *property)
{
    // Removes the record, so every getter falls back to 0 for this property.
    d_ptr->values.remove(property);
}
