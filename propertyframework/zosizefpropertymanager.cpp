/*
 * Real size property manager. SizeFRecord holds each property's value, minimum, maximum and
 * decimals, and the private class reuses the shared size logic over a double sub-manager for Width
 * and Height. The value, border, range and decimals setters pass the private object to ZoRules
 * helpers. Edits of the double parts come back through slotDoubleChanged into subChanged.
 */
#include "zosizefpropertymanager.h"

#include "zodoublepropertymanager.h"
#include "zosizeprivate.h"

namespace {
struct SizeFRecord
{
    QSizeF value = QSizeF(0.0, 0.0);
    QSizeF minimum = QSizeF(0.0, 0.0);
    // The default top is the int maximum held as a double, the same top the integer size manager
    // uses.
    QSizeF maximum = QSizeF(2147483647.0, 2147483647.0);
    // Two decimals are used in valueText until setDecimals changes them.
    int decimals = 2;
};
} // namespace

class ZoSizeFPropertyManagerPrivate
    : public ZoSizePrivate<ZoSizeFPropertyManager, SizeFRecord, ZoDoublePropertyManager>
{
public:
    using ZoSizePrivate::ZoSizePrivate;
};

ZoSizeFPropertyManager::ZoSizeFPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoSizeFPropertyManagerPrivate(this))
{
    d_ptr->createSubManager(SIGNAL(valueChanged(ZoProperty*,double)),
                            SLOT(slotDoubleChanged(ZoProperty*,double)));
}

ZoSizeFPropertyManager::~ZoSizeFPropertyManager() = default;

ZoDoublePropertyManager *ZoSizeFPropertyManager::subDoublePropertyManager() const
{
    return d_ptr->subManager;
}

QSizeF ZoSizeFPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &SizeFRecord::value, QSizeF());
}

QSizeF ZoSizeFPropertyManager::minimum(const ZoProperty *property) const
{
    return d_ptr->field(property, &SizeFRecord::minimum, QSizeF());
}

QSizeF ZoSizeFPropertyManager::maximum(const ZoProperty *property) const
{
    return d_ptr->field(property, &SizeFRecord::maximum, QSizeF());
}

int ZoSizeFPropertyManager::decimals(const ZoProperty *property) const
{
    // An unknown property returns 0 decimals, not the default of 2.
    return d_ptr->field(property, &SizeFRecord::decimals, 0);
}

QString ZoSizeFPropertyManager::valueText(const ZoProperty *property) const
{
    const SizeFRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    // Both sides are printed with the property's decimals. A size of 1.5 by 3 with 2 decimals
    // shows as 1.50 x 3.00.
    return QStringLiteral("%1 x %2")
        .arg(QString::number(r->value.width(), 'f', r->decimals))
        .arg(QString::number(r->value.height(), 'f', r->decimals));
}

void ZoSizeFPropertyManager::setValue(ZoProperty *property, const QSizeF &val)
{
    // Sizes go to the shared bounded setter with the private object. The rectangle manager instead
    // cuts to a constraint.
    ZoRules::setBoundedValue(d_ptr.data(), property, val);
}

void ZoSizeFPropertyManager::setMinimum(ZoProperty *property, const QSizeF &minVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MinimumBorder, minVal);
}

void ZoSizeFPropertyManager::setMaximum(ZoProperty *property, const QSizeF &maxVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MaximumBorder, maxVal);
}

void ZoSizeFPropertyManager::setRange(ZoProperty *property, const QSizeF &minVal, const QSizeF &maxVal)
{
    // Both borders are set in one call instead of two separate border calls.
    ZoRules::setRange(d_ptr.data(), property, minVal, maxVal);
}

void ZoSizeFPropertyManager::setDecimals(ZoProperty *property, int prec)
{
    ZoRules::setDecimals(d_ptr.data(), property, prec);
}

void ZoSizeFPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->initialize(property);
}

void ZoSizeFPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoSizeFPropertyManager::slotDoubleChanged(ZoProperty *property, double value)
{
    // The double edit is passed on unchanged as the new length of the width or height part.
    d_ptr->subChanged(property, value);
}

void ZoSizeFPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
