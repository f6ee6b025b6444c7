/*
 * Builds, once per process, the tables that turn size policies and locales into list positions and
 * back again. The constructor reads the enumerator of QSizePolicy::Policy from the wrapper's
 * meta-object, and buildLocaleTables then fills paired maps in both directions, ordered by display
 * name. The conversion methods only read those maps, which are complete once construction ends.
 */
#include "zometaenumprovider.h"

#include <QMetaProperty>
#include <QMultiMap>

#include "zometaenumwrapper.h"

Q_GLOBAL_STATIC(ZoMetaEnumProvider, theMetaEnumProvider)

ZoMetaEnumProvider *metaEnumProvider()
{
    return theMetaEnumProvider();
}

ZoMetaEnumProvider::ZoMetaEnumProvider()
{
    const QMetaObject *wrapper = &ZoMetaEnumWrapper::staticMetaObject;
    // propertyOffset is the index of the first property the wrapper declares itself, its policy
    // property, so this picks the Policy enumerator; key order here defines every policy index.
    m_policyEnum = wrapper->property(wrapper->propertyOffset()).enumerator();
    for (int i = 0; i < m_policyEnum.keyCount(); ++i)
        m_policyEnumNames.append(QLatin1String(m_policyEnum.key(i)));
    buildLocaleTables();
}

QSizePolicy::Policy ZoMetaEnumProvider::indexToSizePolicy(int index) const
{
    return static_cast<QSizePolicy::Policy>(m_policyEnum.value(index));
}

int ZoMetaEnumProvider::sizePolicyToIndex(QSizePolicy::Policy policy) const
{
    for (int i = 0; i < m_policyEnum.keyCount(); ++i) {
        if (m_policyEnum.value(i) == policy)
            return i;
    }
    return -1;
}

void ZoMetaEnumProvider::indexToLocale(int languageIndex, int countryIndex, QLocale::Language *language,
                                       QLocale::Country *country) const
{
    if (language)
        *language = m_indexToLanguage.value(languageIndex, QLocale::C);
    if (country)
        *country = m_indexToCountry.value(languageIndex).value(countryIndex, QLocale::AnyCountry);
}

void ZoMetaEnumProvider::localeToIndex(QLocale::Language language, QLocale::Country country,
                                       int *languageIndex, int *countryIndex) const
{
    if (languageIndex)
        *languageIndex = m_languageToIndex.value(language, -1);
    if (countryIndex)
        *countryIndex = m_countryToIndex.value(language).value(country, -1);
}

namespace {
// The countries that have locale data for a language, each once.
QList<QLocale::Country> countriesOf(QLocale::Language language)
{
    QList<QLocale::Country> countries;
    const QList<QLocale> locales = QLocale::matchingLocales(language, QLocale::AnyScript, QLocale::AnyCountry);
    for (const QLocale &locale : locales) {
        // One language and country can appear in several locales, one per script, hence the
        // contains check.
        if (!countries.contains(locale.country()))
            countries.append(locale.country());
    }
    return countries;
}
} // namespace

void ZoMetaEnumProvider::buildLocaleTables()
{
    // Every language this Qt knows, by name.
    QMultiMap<QString, QLocale::Language> languages;
    // Starts at 1 to skip AnyLanguage, and keeps a language only when a locale built from it
    // reports that same language back.
    for (int code = 1; code <= QLocale::LastLanguage; ++code) {
        const auto language = static_cast<QLocale::Language>(code);
        if (QLocale(language, QLocale::AnyCountry).language() == language)
            languages.insert(QLocale::languageToString(language), language);
    }
    const QLocale system = QLocale::system();
    if (!languages.contains(QLocale::languageToString(system.language())))
        languages.insert(QLocale::languageToString(system.language()), system.language());

    for (auto it = languages.cbegin(); it != languages.cend(); ++it) {
        const QLocale::Language language = it.value();
        QList<QLocale::Country> countries = countriesOf(language);
        if (countries.isEmpty() && language == system.language())
            countries.append(system.country());
        // Skips a language with no country, and a language met a second time, so each language
        // gets one index.
        if (countries.isEmpty() || m_languageToIndex.contains(language))
            continue;

        QMultiMap<QString, QLocale::Country> byName;
        for (QLocale::Country country : qAsConst(countries))
            byName.insert(QLocale::countryToString(country), country);

        // Indices come from the list size, so they stay dense and match positions in
        // languageEnumNames even when languages are skipped; index 0 is the first kept language in
        // name order.
        const int languageIndex = m_languageEnumNames.size();
        m_indexToLanguage.insert(languageIndex, language);
        m_languageToIndex.insert(language, languageIndex);
        QStringList countryNames;
        int countryIndex = 0;
        for (auto c = byName.cbegin(); c != byName.cend(); ++c, ++countryIndex) {
            countryNames.append(c.key());
            m_indexToCountry[languageIndex].insert(countryIndex, c.value());
            m_countryToIndex[language].insert(c.value(), countryIndex);
        }
        m_languageEnumNames.append(it.key());
        m_countryEnumNames.insert(language, countryNames);
    }
}
