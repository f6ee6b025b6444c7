/*
 * String property manager. Each property stores a text and a QRegExp, and setValue takes a new
 * text only when the expression is invalid or matches the whole text. A record is created on
 * initialization and removed on uninitialization. There are no sub-properties.
 */
#include "zostringpropertymanager.h"

#include "zotypedmanagerprivate.h"

namespace {
struct StringRecord
{
    QString value;
    // Matches every text, so a fresh property accepts anything.
    QRegExp regExp = QRegExp(QStringLiteral("*"), Qt::CaseSensitive, QRegExp::Wildcard);
};
} // namespace

class ZoStringPropertyManagerPrivate
    : public ZoTypedManagerPrivate<ZoStringPropertyManager, StringRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;
};

ZoStringPropertyManager::ZoStringPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoStringPropertyManagerPrivate(this))
{
}

ZoStringPropertyManager::~ZoStringPropertyManager() = default;

QString ZoStringPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &StringRecord::value, QString());
}

QRegExp ZoStringPropertyManager::regExp(const ZoProperty *property) const
{
    // An unknown property returns a default-constructed QRegExp.
    return d_ptr->field(property, &StringRecord::regExp, QRegExp());
}

QString ZoStringPropertyManager::valueText(const ZoProperty *property) const
{
    // The stored text is shown as it is.
    return value(property);
}

void ZoStringPropertyManager::setValue(ZoProperty *property, const QString &val)
{
    const StringRecord *r = d_ptr->record(property);
    // An unknown property or an unchanged text returns here, so no signal fires.
    if (!r || r->value == val)
        return;
    // An invalid expression accepts every text; a valid one must match it whole.
    if (r->regExp.isValid() && !r->regExp.exactMatch(val))
        return;
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoStringPropertyManager::setRegExp(ZoProperty *property, const QRegExp &regExp)
{
    // The stored text is not tested against the new expression.
    ZoRules::setAttribute(d_ptr.data(), property, &StringRecord::regExp, regExp,
                          &ZoStringPropertyManager::regExpChanged);
}

void ZoStringPropertyManager::initializeProperty(ZoProperty *property)
{
    // A fresh record starts with an empty text and the match-all pattern.
    d_ptr->values.insert(property, StringRecord());
}

void ZoStringPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
