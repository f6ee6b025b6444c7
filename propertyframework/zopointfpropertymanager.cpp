/*
 * Manages QPointF-valued properties, each shown with X and Y sub properties kept by a
 * ZoDoublePropertyManager, while the shared ZoPointPrivate helper holds one PointFRecord per
 * property. Edits of a part reach slotDoubleChanged and are folded back into the point; setValue
 * and setDecimals hand their values to ZoRules.
 */
#include "zopointfpropertymanager.h"

#include "zodoublepropertymanager.h"
#include "zopointprivate.h"

namespace {
struct PointFRecord
{
    QPointF value;
    // Two digits after the point until setDecimals changes it; valueText uses it for both
    // coordinates.
    int decimals = 2;
};
} // namespace

class ZoPointFPropertyManagerPrivate
    : public ZoPointPrivate<ZoPointFPropertyManager, PointFRecord, ZoDoublePropertyManager>
{
public:
    using ZoPointPrivate::ZoPointPrivate;
};

ZoPointFPropertyManager::ZoPointFPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoPointFPropertyManagerPrivate(this))
{
    // Connects the sub manager's double changes to slotDoubleChanged, which passes them on to
    // subChanged.
    d_ptr->createSubManager(SIGNAL(valueChanged(ZoProperty*,double)),
                            SLOT(slotDoubleChanged(ZoProperty*,double)));
}

ZoPointFPropertyManager::~ZoPointFPropertyManager() = default;

ZoDoublePropertyManager *ZoPointFPropertyManager::subDoublePropertyManager() const
{
    return d_ptr->subManager;
}

QPointF ZoPointFPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &PointFRecord::value, QPointF());
}

int ZoPointFPropertyManager::decimals(const ZoProperty *property) const
{
    // 0, not 2, for a property this manager does not hold.
    return d_ptr->field(property, &PointFRecord::decimals, 0);
}

QString ZoPointFPropertyManager::valueText(const ZoProperty *property) const
{
    const PointFRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    // With value (1.5, -2) and decimals 2 this gives "(1.50, -2.00)".
    return QStringLiteral("(%1, %2)")
        .arg(QString::number(r->value.x(), 'f', r->decimals))
        .arg(QString::number(r->value.y(), 'f', r->decimals));
}

// A NaN coordinate is refused by the rules: it would never compare equal.
void ZoPointFPropertyManager::setValue(ZoProperty *property, const QPointF &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoPointFPropertyManager::setDecimals(ZoProperty *property, int prec)
{
    ZoRules::setDecimals(d_ptr.data(), property, prec);
}

void ZoPointFPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->initialize(property);
}

void ZoPointFPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoPointFPropertyManager::slotDoubleChanged(ZoProperty *property, double value)
{
    d_ptr->subChanged(property, value);
}

void ZoPointFPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
