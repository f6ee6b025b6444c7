/*
 * Keeps one QDateTime per property, with no bounds. It shows the value with the short locale date
 * format and short time format joined by a space. The format is read once when the manager is
 * made, and writes go through the shared ZoRules helper.
 */
#include "zodatetimepropertymanager.h"

#include <QLocale>

#include "zotypedmanagerprivate.h"

namespace {
struct DateTimeRecord
{
    // Evaluated when initializeProperty builds the record, so a new property starts at the moment
    // it was added.
    QDateTime value = QDateTime::currentDateTime();
};
} // namespace

class ZoDateTimePropertyManagerPrivate
    : public ZoTypedManagerPrivate<ZoDateTimePropertyManager, DateTimeRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;

    const QString format = QLocale().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ')
                           + QLocale().timeFormat(QLocale::ShortFormat);
};

ZoDateTimePropertyManager::ZoDateTimePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoDateTimePropertyManagerPrivate(this))
{
}

ZoDateTimePropertyManager::~ZoDateTimePropertyManager() = default;

QDateTime ZoDateTimePropertyManager::value(const ZoProperty *property) const
{
    // A property the manager does not hold reads as a null QDateTime and shows as empty text.
    return d_ptr->field(property, &DateTimeRecord::value, QDateTime());
}

QString ZoDateTimePropertyManager::valueText(const ZoProperty *property) const
{
    const DateTimeRecord *r = d_ptr->record(property);
    return r ? r->value.toString(d_ptr->format) : QString();
}

void ZoDateTimePropertyManager::setValue(ZoProperty *property, const QDateTime &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoDateTimePropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, DateTimeRecord());
}

void ZoDateTimePropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
