/*
 * Keeps one QChar per property in the typed-manager table, which initializeProperty fills with a
 * null character and uninitializeProperty clears. Reads fall back to a null QChar for a property
 * not in the table, and writes go through the shared ZoRules helper.
 */
#include "zocharpropertymanager.h"

#include "zotypedmanagerprivate.h"

namespace {
struct CharRecord
{
    QChar value;
};
} // namespace

class ZoCharPropertyManagerPrivate : public ZoTypedManagerPrivate<ZoCharPropertyManager, CharRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;
};

ZoCharPropertyManager::ZoCharPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoCharPropertyManagerPrivate(this))
{
}

ZoCharPropertyManager::~ZoCharPropertyManager() = default;

QChar ZoCharPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &CharRecord::value, QChar());
}

QString ZoCharPropertyManager::valueText(const ZoProperty *property) const
{
    const CharRecord *r = d_ptr->record(property);
    // A null character shows as empty text, the same as a property the manager does not hold.
    return r && !r->value.isNull() ? QString(r->value) : QString();
}

void ZoCharPropertyManager::setValue(ZoProperty *property, const QChar &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoCharPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, CharRecord());
}

void ZoCharPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
