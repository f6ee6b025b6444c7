/*
 * Manages QRectF-valued properties through the shared ZoRectPrivate helper, which keeps one
 * RectFRecord per property and a ZoDoublePropertyManager for the parts. Value and constraint
 * changes go through that helper, decimals through ZoRules, and edits of the parts come back
 * through slotDoubleChanged.
 */
#include "zorectfpropertymanager.h"

#include "zodoublepropertymanager.h"
#include "zorectprivate.h"

namespace {
struct RectFRecord
{
    QRectF value = QRectF(0.0, 0.0, 0.0, 0.0);
    // The default constraint starts at the origin and spans 2147483647 in each direction.
    QRectF constraint = QRectF(0.0, 0.0, 2147483647.0, 2147483647.0);
    int decimals = 2;
};
} // namespace

// Edits of the parts do not mark a real rectangle value-set.
class ZoRectFPropertyManagerPrivate
    : public ZoRectPrivate<ZoRectFPropertyManager, RectFRecord, ZoDoublePropertyManager, false>
{
public:
    using ZoRectPrivate::ZoRectPrivate;
};

ZoRectFPropertyManager::ZoRectFPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoRectFPropertyManagerPrivate(this))
{
    d_ptr->createSubManager(SIGNAL(valueChanged(ZoProperty*,double)),
                            SLOT(slotDoubleChanged(ZoProperty*,double)));
}

ZoRectFPropertyManager::~ZoRectFPropertyManager() = default;

ZoDoublePropertyManager *ZoRectFPropertyManager::subDoublePropertyManager() const
{
    return d_ptr->subManager;
}

QRectF ZoRectFPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &RectFRecord::value, QRectF(0.0, 0.0, 0.0, 0.0));
}

QRectF ZoRectFPropertyManager::constraint(const ZoProperty *property) const
{
    // An unknown property gets an empty rectangle here, not the wide default that a registered
    // property starts with.
    return d_ptr->field(property, &RectFRecord::constraint, QRectF(0.0, 0.0, 0.0, 0.0));
}

int ZoRectFPropertyManager::decimals(const ZoProperty *property) const
{
    // 0 for an unknown property, 2 for a new one.
    return d_ptr->field(property, &RectFRecord::decimals, 0);
}

QString ZoRectFPropertyManager::valueText(const ZoProperty *property) const
{
    const RectFRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    const QRectF &v = r->value;
    const int prec = r->decimals;
    // QRectF(1, 2, 3, 4) with decimals 1 shows "[(1.0, 2.0), 3.0 x 4.0]"; the four-argument arg
    // fills all markers in one pass.
    return QStringLiteral("[(%1, %2), %3 x %4]")
        .arg(QString::number(v.x(), 'f', prec), QString::number(v.y(), 'f', prec),
             QString::number(v.width(), 'f', prec), QString::number(v.height(), 'f', prec));
}

void ZoRectFPropertyManager::setValue(ZoProperty *property, const QRectF &val)
{
    // Uses the rectangle helper's own setValue, unlike setDecimals, which goes through ZoRules.
    d_ptr->setValue(property, val);
}

void ZoRectFPropertyManager::setConstraint(ZoProperty *property, const QRectF &constraint)
{
    d_ptr->setConstraint(property, constraint);
}

void ZoRectFPropertyManager::setDecimals(ZoProperty *property, int prec)
{
    ZoRules::setDecimals(d_ptr.data(), property, prec);
}

void ZoRectFPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->initialize(property);
}

void ZoRectFPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoRectFPropertyManager::slotDoubleChanged(ZoProperty *property, double value)
{
    d_ptr->subChanged(property, value);
}

void ZoRectFPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
