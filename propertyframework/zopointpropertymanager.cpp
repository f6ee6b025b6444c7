/*
 * Manages integer QPoint properties through the shared ZoPointPrivate helper, with X and Y parts
 * held by a ZoIntPropertyManager. Part edits reach slotIntChanged and are merged into the point,
 * and setValue hands the new point to ZoRules.
 */
#include "zopointpropertymanager.h"

#include "zointpropertymanager.h"
#include "zopointprivate.h"

namespace {
struct PointRecord
{
    // The only field: integer points carry no decimals.
    QPoint value;
};
} // namespace

class ZoPointPropertyManagerPrivate
    : public ZoPointPrivate<ZoPointPropertyManager, PointRecord, ZoIntPropertyManager>
{
public:
    using ZoPointPrivate::ZoPointPrivate;
};

ZoPointPropertyManager::ZoPointPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoPointPropertyManagerPrivate(this))
{
    d_ptr->createSubManager(SIGNAL(valueChanged(ZoProperty*,int)), SLOT(slotIntChanged(ZoProperty*,int)));
}

ZoPointPropertyManager::~ZoPointPropertyManager() = default;

ZoIntPropertyManager *ZoPointPropertyManager::subIntPropertyManager() const
{
    return d_ptr->subManager;
}

QPoint ZoPointPropertyManager::value(const ZoProperty *property) const
{
    // A null point for a property this manager does not hold.
    return d_ptr->field(property, &PointRecord::value, QPoint());
}

QString ZoPointPropertyManager::valueText(const ZoProperty *property) const
{
    const PointRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    // A point (3, -4) is shown as "(3, -4)"; an unknown property gives an empty string.
    return QStringLiteral("(%1, %2)").arg(r->value.x()).arg(r->value.y());
}

void ZoPointPropertyManager::setValue(ZoProperty *property, const QPoint &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoPointPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->initialize(property);
}

void ZoPointPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoPointPropertyManager::slotIntChanged(ZoProperty *property, int value)
{
    d_ptr->subChanged(property, value);
}

void ZoPointPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
