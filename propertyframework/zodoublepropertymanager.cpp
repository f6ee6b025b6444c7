/*
 * Keeps one double per property together with its bounds, its step and its number of decimals, in
 * one record per property. Each setter hands the record to a shared ZoRules helper, and valueText
 * rounds the value to the stored decimals.
 */
#include "zodoublepropertymanager.h"

#include "zotypedmanagerprivate.h"

namespace {
struct DoubleRecord
{
    double value = 0.0;
    double minimum = -2147483647.0;
    double maximum = 2147483647.0;
    double singleStep = 1.0;
    // Two decimals by default, so a value of 3.14159 shows as 3.14.
    int decimals = 2;
};
} // namespace

class ZoDoublePropertyManagerPrivate
    : public ZoTypedManagerPrivate<ZoDoublePropertyManager, DoubleRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;
};

ZoDoublePropertyManager::ZoDoublePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoDoublePropertyManagerPrivate(this))
{
}

ZoDoublePropertyManager::~ZoDoublePropertyManager() = default;

double ZoDoublePropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &DoubleRecord::value, 0.0);
}

double ZoDoublePropertyManager::minimum(const ZoProperty *property) const
{
    // A property the manager does not hold reads 0.0 here and for maximum, not the default bounds
    // of a new record.
    return d_ptr->field(property, &DoubleRecord::minimum, 0.0);
}

double ZoDoublePropertyManager::maximum(const ZoProperty *property) const
{
    return d_ptr->field(property, &DoubleRecord::maximum, 0.0);
}

double ZoDoublePropertyManager::singleStep(const ZoProperty *property) const
{
    return d_ptr->field(property, &DoubleRecord::singleStep, 0.0);
}

int ZoDoublePropertyManager::decimals(const ZoProperty *property) const
{
    return d_ptr->field(property, &DoubleRecord::decimals, 0);
}

QString ZoDoublePropertyManager::valueText(const ZoProperty *property) const
{
    const DoubleRecord *r = d_ptr->record(property);
    // Uses fixed notation with exactly that many digits after the point: 2.718 gives 2.72 with 2
    // decimals and 3 with 0.
    return r ? QString::number(r->value, 'f', r->decimals) : QString();
}

// A NaN request is refused by the rules: it would pass every bound test.
void ZoDoublePropertyManager::setValue(ZoProperty *property, double val)
{
    ZoRules::setBoundedValue(d_ptr.data(), property, val);
}

void ZoDoublePropertyManager::setMinimum(ZoProperty *property, double minVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MinimumBorder, minVal);
}

void ZoDoublePropertyManager::setMaximum(ZoProperty *property, double maxVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MaximumBorder, maxVal);
}

void ZoDoublePropertyManager::setRange(ZoProperty *property, double minVal, double maxVal)
{
    ZoRules::setRange(d_ptr.data(), property, minVal, maxVal);
}

void ZoDoublePropertyManager::setSingleStep(ZoProperty *property, double step)
{
    ZoRules::setSingleStep(d_ptr.data(), property, step);
}

void ZoDoublePropertyManager::setDecimals(ZoProperty *property, int prec)
{
    ZoRules::setDecimals(d_ptr.data(), property, prec);
}

void ZoDoublePropertyManager::initializeProperty(ZoProperty *property)
{
    // A new property starts at 0.0 with step 1.0 and 2 decimals, between the record's default
    // bounds.
    d_ptr->values.insert(property, DoubleRecord());
}

void ZoDoublePropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
