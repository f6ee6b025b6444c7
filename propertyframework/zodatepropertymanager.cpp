/*
 * Keeps one date per property with a lower and an upper bound, all in one record per property. The
 * value and bound setters go through the shared ZoRules helpers. valueText formats the date with a
 * short locale format that is fixed when the manager is made.
 */
#include "zodatepropertymanager.h"

#include <QLocale>

#include "zotypedmanagerprivate.h"

namespace {
struct DateRecord
{
    // Evaluated when initializeProperty builds the record, so each new property starts at the day
    // it was added.
    QDate value = QDate::currentDate();
    QDate minimum = QDate(1752, 9, 14);
    QDate maximum = QDate(7999, 12, 31);
};
} // namespace

class ZoDatePropertyManagerPrivate : public ZoTypedManagerPrivate<ZoDatePropertyManager, DateRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;

    // Taken from the default locale when the manager is made.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
};

ZoDatePropertyManager::ZoDatePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoDatePropertyManagerPrivate(this))
{
}

ZoDatePropertyManager::~ZoDatePropertyManager() = default;

QDate ZoDatePropertyManager::value(const ZoProperty *property) const
{
    // value, minimum and maximum all give a null QDate for a property the manager does not hold.
    return d_ptr->field(property, &DateRecord::value, QDate());
}

QDate ZoDatePropertyManager::minimum(const ZoProperty *property) const
{
    return d_ptr->field(property, &DateRecord::minimum, QDate());
}

QDate ZoDatePropertyManager::maximum(const ZoProperty *property) const
{
    return d_ptr->field(property, &DateRecord::maximum, QDate());
}

QString ZoDatePropertyManager::valueText(const ZoProperty *property) const
{
    const DateRecord *r = d_ptr->record(property);
    // Later changes to the default locale do not change this text, because the format is read only
    // once.
    return r ? r->value.toString(d_ptr->format) : QString();
}

void ZoDatePropertyManager::setValue(ZoProperty *property, const QDate &val)
{
    ZoRules::setBoundedValue(d_ptr.data(), property, val);
}

void ZoDatePropertyManager::setMinimum(ZoProperty *property, const QDate &minVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MinimumBorder, minVal);
}

void ZoDatePropertyManager::setMaximum(ZoProperty *property, const QDate &maxVal)
{
    ZoRules::setBorder(d_ptr.data(), property, ZoRules::MaximumBorder, maxVal);
}

void ZoDatePropertyManager::setRange(ZoProperty *property, const QDate &minVal, const QDate &maxVal)
{
    ZoRules::setRange(d_ptr.data(), property, minVal, maxVal);
}

void ZoDatePropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, DateRecord());
}

void ZoDatePropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
