/*
 * Keeps one TimeRecord per property in the private map, made by initializeProperty and removed by
 * uninitializeProperty. value and valueText read that record. setValue goes through
 * ZoRules::setValue, which ignores unknown properties and unchanged times; otherwise it stores the
 * time and emits propertyChanged, then valueChanged.
 */
#include "zotimepropertymanager.h"

#include <QLocale>

#include "zotypedmanagerprivate.h"

namespace {
struct TimeRecord
{
    // A property starts at the clock time when its record is made.
    QTime value = QTime::currentTime();
};
} // namespace

class ZoTimePropertyManagerPrivate : public ZoTypedManagerPrivate<ZoTimePropertyManager, TimeRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;

    // Taken from the default locale once, when the private part is built; later locale changes do
    // not affect it.
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
};

ZoTimePropertyManager::ZoTimePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoTimePropertyManagerPrivate(this))
{
}

ZoTimePropertyManager::~ZoTimePropertyManager() = default;

QTime ZoTimePropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &TimeRecord::value, QTime());
}

QString ZoTimePropertyManager::valueText(const ZoProperty *property) const
{
    const TimeRecord *r = d_ptr->record(property);
    // Unknown properties give an empty text rather than a formatted null time.
    return r ? r->value.toString(d_ptr->format) : QString();
}

void ZoTimePropertyManager::setValue(ZoProperty *property, const QTime &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoTimePropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, TimeRecord());
}

void ZoTimePropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
