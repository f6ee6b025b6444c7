/*
 * Integer size property manager. SizeRecord holds each property's value, minimum and maximum, and
 * the private class reuses the shared size logic over an int sub-manager. The value and border
 * setters go through ZoRules helpers, and the int parts' edits return through slotIntChanged into
 * subChanged.
 */
#include "zosizepropertymanager.h"

#include "zointpropertymanager.h"
#include "zosizeprivate.h"

namespace {
struct SizeRecord
{
    QSize value = QSize(0, 0);
    QSize minimum = QSize(0, 0);
    // The default top is the largest int in both directions.
    QSize maximum = QSize(2147483647, 2147483647);
};
} // namespace

class ZoSizePropertyManagerPrivate
    : public ZoSizePrivate<ZoSizePropertyManager, SizeRecord, ZoIntPropertyManager>
{
public:
    using ZoSizePrivate::ZoSizePrivate;
};

ZoSizePropertyManager::ZoSizePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoSizePropertyManagerPrivate(this))
{
    d_ptr->createSubManager(SIGNAL(valueChanged(ZoProperty*,int)), SLOT(slotIntChanged(ZoProperty*,int)));
}

ZoSizePropertyManager::~ZoSizePropertyManager() = default;

ZoIntPropertyManager *ZoSizePropertyManager::subIntPropertyManager() const
{
    return d_ptr->subManager;
}

QSize ZoSizePropertyManager::value(const ZoProperty *property) const
{
    // An unknown property reads as an invalid QSize of -1 x -1. minimum and maximum do the same.
    return d_ptr->field(property, &SizeRecord::value, QSize());
}

QSize ZoSizePropertyManager::minimum(const ZoProperty *property) const
{
    return d_ptr->field(property, &SizeRecord::minimum, QSize());
}

QSize ZoSizePropertyManager::maximum(const ZoProperty *property) const
{
    return d_ptr->field(property, &SizeRecord::maximum, QSize());
}

QString ZoSizePropertyManager::valueText(const ZoProperty *property) const
{
    const SizeRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    // Example: a value of 640 by 480 shows as 640 x 480.
    return QStringLiteral("%1 x %2").arg(r->value.width()).arg(r->value.height());
}

void ZoSizePropertyManager::setValue(ZoProperty *property, const QSize &val)
{
    // Sizes go to the shared bounded setter together with the private object that holds the range.
    ZoRules::setBoundedValue(d_ptr.data(), property, val);
}

void ZoSizePropertyManager::setMinimum(ZoProperty *property, const QSize &minVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MinimumBorder, minVal);
}

void ZoSizePropertyManager::setMaximum(ZoProperty *property, const QSize &maxVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MaximumBorder, maxVal);
}

void ZoSizePropertyManager::setRange(ZoProperty *property, const QSize &minVal, const QSize &maxVal)
{
    // Both borders are set in one call.
    ZoRules::setRange(d_ptr.data(), property, minVal, maxVal);
}

void ZoSizePropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->initialize(property);
}

void ZoSizePropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoSizePropertyManager::slotIntChanged(ZoProperty *property, int value)
{
    // The int edit is passed on as the new length of the width or height part.
    d_ptr->subChanged(property, value);
}

void ZoSizePropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
