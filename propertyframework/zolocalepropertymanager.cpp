/*
 * Keeps a QLocale for each property and edits it through two enum sub-properties, language and
 * country, whose item lists come from metaEnumProvider. The provider converts both ways. pushValue
 * maps the stored locale to indexes, and slotEnumChanged maps an edited index back to a language
 * and country, then calls setValue. A change of language also reloads the country list for that
 * language.
 */
#include "zolocalepropertymanager.h"

#include "zocompoundprivate.h"
#include "zometaenumprovider.h"

namespace {
struct LocaleRecord
{
    QLocale value;
};

// Two link slots, matching the 2 passed to ZoCompoundPrivate.
enum Kind { Language, Country };
} // namespace

class ZoLocalePropertyManagerPrivate
    : public ZoCompoundPrivate<ZoLocalePropertyManager, LocaleRecord, ZoEnumPropertyManager>
{
public:
    explicit ZoLocalePropertyManagerPrivate(ZoLocalePropertyManager *manager)
        : ZoCompoundPrivate(manager, 2)
    {
    }

    // The parts follow the stored locale; a language or country the tables do
    // not offer leaves its part alone. The parts' echoes are not held back:
    // a new country list passes through its first item on the way.
    void pushValue(ZoProperty *property, const LocaleRecord &old)
    {
        const QLocale locale = record(property)->value;
        int languageIndex = -1;
        int countryIndex = -1;
        metaEnumProvider()->localeToIndex(locale.language(), locale.country(), &languageIndex, &countryIndex);
        // The country list is reloaded only when the language differs from the old record, so a
        // country-only change keeps the list.
        if (locale.language() != old.value.language() && languageIndex >= 0) {
            setSubValue(Language, property, languageIndex);
            if (ZoProperty *country = links.sub(Country, property))
                subManager->setEnumNames(country, metaEnumProvider()->countryEnumNames(locale.language()));
        }
        // The country index is written even when the language is unchanged.
        if (countryIndex >= 0)
            setSubValue(Country, property, countryIndex);
    }
};

ZoLocalePropertyManager::ZoLocalePropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoLocalePropertyManagerPrivate(this))
{
    d_ptr->subManager = new ZoEnumPropertyManager(this);
    zoConnectIndexChange(d_ptr->subManager, this, &ZoLocalePropertyManager::slotEnumChanged);
    connect(d_ptr->subManager, SIGNAL(propertyDestroyed(ZoProperty*)), this,
            SLOT(slotPropertyDestroyed(ZoProperty*)));
}

ZoLocalePropertyManager::~ZoLocalePropertyManager() = default;

ZoEnumPropertyManager *ZoLocalePropertyManager::subEnumPropertyManager() const
{
    return d_ptr->subManager;
}

QLocale ZoLocalePropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &LocaleRecord::value, QLocale());
}

// Named straight from the locale, so one the tables do not offer still reads.
QString ZoLocalePropertyManager::valueText(const ZoProperty *property) const
{
    const LocaleRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    // Language name first, then country name. For example, a German locale for Germany reads
    // "German, Germany".
    return QStringLiteral("%1, %2").arg(QLocale::languageToString(r->value.language()),
                                        QLocale::countryToString(r->value.country()));
}

void ZoLocalePropertyManager::setValue(ZoProperty *property, const QLocale &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoLocalePropertyManager::initializeProperty(ZoProperty *property)
{
    // A default-constructed QLocale, so new properties start from the default locale.
    const QLocale locale;
    d_ptr->values.insert(property, LocaleRecord{locale});
    const ZoMetaEnumProvider *provider = metaEnumProvider();
    int languageIndex = -1;
    int countryIndex = -1;
    provider->localeToIndex(locale.language(), locale.country(), &languageIndex, &countryIndex);

    ZoEnumPropertyManager *enums = d_ptr->subManager;
    d_ptr->addSub(Language, property, QStringLiteral("Language"), [&](ZoProperty *sub) {
        // The names are set before the index, so the index points into the list just installed.
        enums->setEnumNames(sub, provider->languageEnumNames());
        enums->setValue(sub, languageIndex);
    });
    d_ptr->addSub(Country, property, QStringLiteral("Country"), [&](ZoProperty *sub) {
        // The country list depends on the starting language.
        enums->setEnumNames(sub, provider->countryEnumNames(locale.language()));
        enums->setValue(sub, countryIndex);
    });
}

void ZoLocalePropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoLocalePropertyManager::slotEnumChanged(ZoProperty *property, int value)
{
    int kind = Language;
    ZoProperty *owner = d_ptr->links.owner(property, &kind);
    if (!owner)
        return;
    // Starting from the stored locale keeps whichever part was not edited.
    const QLocale stored = this->value(owner);
    QLocale::Language language = stored.language();
    QLocale::Country country = stored.country();
    if (kind == Language) {
        // Only the language is asked for, so the stored country is kept.
        metaEnumProvider()->indexToLocale(value, 0, &language, nullptr);
    } else {
        ZoProperty *languageSub = d_ptr->links.sub(Language, owner);
        // If the language sub was destroyed, -1 is passed as its index.
        const int languageIndex = languageSub ? d_ptr->subManager->value(languageSub) : -1;
        metaEnumProvider()->indexToLocale(languageIndex, value, &language, &country);
    }
    setValue(owner, QLocale(language, country));
}

void ZoLocalePropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    // Drops the link so later lookups for this sub find no owner.
    d_ptr->links.forget(property);
}
