// Key-sequence, character, colour, font and locale managers.
#include <QtTest>

#include <QDataStream>
#include <QFontDatabase>
#include <QKeySequence>

#include "zoboolpropertymanager.h"
#include "zocharpropertymanager.h"
#include "zocolorpropertymanager.h"
#include "zoenumpropertymanager.h"
#include "zofontpropertymanager.h"
#include "zointpropertymanager.h"
#include "zokeysequencepropertymanager.h"
#include "zolocalepropertymanager.h"
#include "zometaenumprovider.h"
#include "zopropertybrowserutils.h"
#include "zosignallog.h"
#include "zotestenv.h"

namespace {

// The colour model (RGB, HSV, HSL, CMYK...) as QColor streams it first.
int colourModel(const QColor &c)
{
    // The colour is streamed into an in-memory buffer so its spec can be read back without
    // reaching into QColor; callers only compare two results of this function, so the meaning of
    // each number never matters.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << c;
    // The byte goes through qint8 so a negative spec keeps its sign; an empty buffer yields -1.
    return bytes.isEmpty() ? -1 : int(qint8(bytes.at(0)));
}
// Names are kept in sub-property order, so comparing with a literal list also checks the order.
QStringList names(const QList<ZoProperty *> &properties)
{
    QStringList result;
    for (const ZoProperty *p : properties)
        result.append(p->propertyName());
    return result;
}

// Finds a child by its Latin-1 name; tests use it only with names listed by the manager under
// test.
ZoProperty *sub(const ZoProperty *p, const char *name)
{
    return p->findSubProperty(QString::fromLatin1(name));
}

// The countries with locale data for a language, by name.
QStringList countryNames(QLocale::Language language)
{
    QStringList result;
    // With AnyScript and AnyCountry this yields every locale of the language, and several can
    // share a country through different scripts, which is why the name is only added once.
    for (const QLocale &locale : QLocale::matchingLocales(language, QLocale::AnyScript, QLocale::AnyCountry)) {
        const QString name = QLocale::countryToString(locale.country());
        if (!result.contains(name))
            result.append(name);
    }
    // Sorted by name so the result can be compared directly with the provider's country list.
    std::sort(result.begin(), result.end());
    return result;
}
} // namespace

// Each slot is a separate QtTest case; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestRichManagers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keySequenceTexts_data();
    void keySequenceTexts();
    void charTexts();

    void colorParts();
    void colorKeepsWhatWasSet_data();
    void colorKeepsWhatWasSet();

    void fontParts();
    void fontUnlistedFamily();
    void fontFlags_data();
    void fontFlags();
    void fontResolveMask();

    void localeTablesCoverQt();
    void localeProperty();
    void localeCountryOnly();
    void localeOtherLanguage();
    void localeLanguagePart();
    void localeLookups();
};

// The expected texts are built with NativeText at run time, so platform-specific modifier symbols
// cannot break the comparison; the empty sequence must read as an empty string.
void TestRichManagers::keySequenceTexts_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QKeySequence() << "";
    QTest::newRow("one key") << QKeySequence(Qt::Key_F5) << QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText);
    QTest::newRow("chord") << QKeySequence(QStringLiteral("Ctrl+K, Ctrl+C"))
                           << QKeySequence(QStringLiteral("Ctrl+K, Ctrl+C")).toString(QKeySequence::NativeText);
}

// Checks that the sequence is stored unchanged and that valueText uses the native text form.
void TestRichManagers::keySequenceTexts()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(QString, text);
    ZoKeySequencePropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, sequence);
    QCOMPARE(m.value(p), sequence);
    QCOMPARE(p->valueText(), text);
}

// A fresh property shows no text, and setting a null QChar must go back to an empty text rather
// than showing a one-character string.
void TestRichManagers::charTexts()
{
    ZoCharPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    QCOMPARE(p->valueText(), QString());
    m.setValue(p, QChar(0x00e9));
    QCOMPARE(p->valueText(), QString(QChar(0x00e9)));
    m.setValue(p, QChar());
    QCOMPARE(p->valueText(), QString());
    QVERIFY(m.value(p).isNull());
}

void TestRichManagers::colorParts()
{
    ZoColorPropertyManager m;
    ZoIntPropertyManager *ints = m.subIntPropertyManager();
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // The four integer parts appear in exactly this order.
    QCOMPARE(names(p->subProperties()), (QStringList{"Red", "Green", "Blue", "Alpha"}));
    // The initial value is an invalid QColor, yet its text reads as opaque black, the same text
    // colorValueText gives for QColor().
    QVERIFY(!m.value(p).isValid());
    QCOMPARE(p->valueText(), QStringLiteral("[0, 0, 0] (255)"));
    for (ZoProperty *part : p->subProperties()) {
        QCOMPARE(ints->minimum(part), 0);
        QCOMPARE(ints->maximum(part), 255);
    }

    ZoSignalLog log;
    log.watch(&m);
    m.setValue(p, QColor(5, 10, 200, 128));
    // propertyChanged comes before valueChanged, and the log prints the colour as #AARRGGBB: alpha
    // 128, red 5, green 10, blue 200 give 80, 05, 0a, c8.
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,#80050ac8)"}));
    QCOMPARE(ints->value(sub(p, "Blue")), 200);
    QCOMPARE(ints->value(sub(p, "Alpha")), 128);
    QCOMPARE(p->valueText(), QStringLiteral("[5, 10, 200] (128)"));
    QCOMPARE(p->valueIcon().pixmap(16).toImage(),
             ZoPropertyBrowserUtils::brushValuePixmap(QBrush(QColor(5, 10, 200, 128))).toImage());

    // Setting an equal colour is not a change, so no signal is logged.
    m.setValue(p, QColor(5, 10, 200, 128));
    QCOMPARE(log.take(), QStringList());

    // 300 lies above the part's maximum of 255, so the part holds 255 and the colour becomes (255,
    // 10, 200, 128), which the log shows as #80ff0ac8.
    ints->setValue(sub(p, "Red"), 300);
    QCOMPARE(m.value(p), QColor(255, 10, 200, 128));
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,#80ff0ac8)"}));
}

// The rows cover an invalid colour and colours whose spec is not RGB.
void TestRichManagers::colorKeepsWhatWasSet_data()
{
    QTest::addColumn<QColor>("color");
    QTest::newRow("invalid") << QColor();
    QTest::newRow("hsv") << QColor::fromHsv(120, 100, 50, 200);
    QTest::newRow("cmyk") << QColor::fromCmyk(10, 20, 30, 40);
    QTest::newRow("hsl") << QColor::fromHsl(300, 40, 60);
}

// The parts show the components; writing them must not turn the stored
// colour into an RGB copy or an invalid colour into black.
void TestRichManagers::colorKeepsWhatWasSet()
{
    QFETCH(QColor, color);
    ZoColorPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // Starting from a valid RGB colour makes every row a real change; the invalid row checks that
    // an invalid colour can replace a valid one.
    m.setValue(p, QColor(1, 2, 3));
    ZoSignalLog log;
    log.watch(&m);

    m.setValue(p, color);
    QCOMPARE(m.value(p), color);
    // Comparing the streamed spec checks that updating the parts did not turn the stored colour
    // into an RGB copy.
    QCOMPARE(colourModel(m.value(p)), colourModel(color));
    QCOMPARE(m.value(p).isValid(), color.isValid());
    // Exactly two entries, propertyChanged and valueChanged; refreshing the parts must not add a
    // second valueChanged.
    QCOMPARE(log.entries().size(), 2);
    QCOMPARE(log.entries().last(), QStringLiteral("valueChanged(p,%1)").arg(ZoSignalLog::format(color)));
    // The Green part shows whatever QColor reports for the colour's own spec.
    QCOMPARE(m.subIntPropertyManager()->value(sub(p, "Green")), color.green());
}

void TestRichManagers::fontParts()
{
    ZoFontPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    QCOMPARE(names(p->subProperties()),
             (QStringList{"Family", "Point Size", "Bold", "Italic", "Underline", "Strikeout", "Kerning"}));
    // The family choices are exactly the font database's families, in the same order.
    QCOMPARE(m.subEnumPropertyManager()->enumNames(sub(p, "Family")), QFontDatabase().families());
    QCOMPARE(m.subIntPropertyManager()->minimum(sub(p, "Point Size")), 1);

    // A pixel-sized font has a point size of -1, which the Point Size part, with its minimum of 1,
    // cannot hold.
    QFont pixels(QStringLiteral("DejaVu Sans"));
    pixels.setPixelSize(30);
    ZoSignalLog log;
    log.watch(&m);
    m.setValue(p, pixels);
    // One announcement: the parts' echoes do not set the font again.
    QCOMPARE(log.entries().filter(QStringLiteral("valueChanged")).size(), 1);
    // The part shows its minimum of 1, while the stored font keeps its pixel size of 30 and the
    // text shows -1 from pointSize.
    QCOMPARE(m.subIntPropertyManager()->value(sub(p, "Point Size")), 1);
    QCOMPARE(m.value(p).pixelSize(), 30);
    QCOMPARE(p->valueText(), QStringLiteral("[DejaVu Sans, -1]"));
    QVERIFY(!p->valueIcon().isNull());

    // Writing the Point Size part switches the font to a 17-point size, which the text then shows.
    m.subIntPropertyManager()->setValue(sub(p, "Point Size"), 17);
    QCOMPARE(m.value(p).pointSize(), 17);
    QCOMPARE(p->valueText(), QStringLiteral("[DejaVu Sans, 17]"));
}

// A family missing from the database maps to index 0 in the Family part, but the stored font keeps
// the literal name until the Family part itself is written.
void TestRichManagers::fontUnlistedFamily()
{
    ZoFontPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    QFont font(QStringLiteral("No Such Family Here"), 11);
    m.setValue(p, font);
    QCOMPARE(m.subEnumPropertyManager()->value(sub(p, "Family")), 0);
    QCOMPARE(m.value(p).family(), QStringLiteral("No Such Family Here"));

    // Changing an unrelated part must not replace the family with the family at index 0.
    m.subBoolPropertyManager()->setValue(sub(p, "Underline"), true);
    QVERIFY(m.value(p).underline());
    QCOMPARE(m.value(p).family(), QStringLiteral("No Such Family Here"));

    const QStringList families = m.subEnumPropertyManager()->enumNames(sub(p, "Family"));
    // At least two families are needed, so that index 1 differs from the index 0 the unlisted
    // family maps to.
    QVERIFY(families.size() > 1);
    m.subEnumPropertyManager()->setValue(sub(p, "Family"), 1);
    QCOMPARE(m.value(p).family(), families.at(1));
}

// The check column chooses which assertion fontFlags runs for the row.
void TestRichManagers::fontFlags_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("check");

    QTest::newRow("bold on") << "Bold" << true << "weight 75";
    QTest::newRow("bold off") << "Bold" << false << "weight 50";
    QTest::newRow("italic on") << "Italic" << true << "italic";
    QTest::newRow("strikeout on") << "Strikeout" << true << "strikeout";
    QTest::newRow("kerning off") << "Kerning" << false << "no kerning";
}

void TestRichManagers::fontFlags()
{
    QFETCH(QString, part);
    QFETCH(bool, on);
    QFETCH(QString, check);

    ZoFontPropertyManager m;
    ZoBoolPropertyManager *bools = m.subBoolPropertyManager();
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // A weight of 51 and oblique style are values the Bold and Italic parts can only show as on,
    // as the next assertions expect.
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    font.setWeight(51);
    font.setStyle(QFont::StyleOblique);
    m.setValue(p, font);
    QVERIFY(bools->value(sub(p, "Bold")));
    QVERIFY(bools->value(sub(p, "Italic")));
    QVERIFY(bools->value(sub(p, "Kerning")));

    // Writing the opposite first makes the final write a real change even when the part already
    // shows on; for example, the "bold on" row ends with weight 75 rather than the 51 it started
    // from, and "italic on" ends with StyleItalic rather than oblique.
    bools->setValue(p->findSubProperty(part), !on);
    bools->setValue(p->findSubProperty(part), on);
    const QFont stored = m.value(p);
    if (check == QLatin1String("weight 75"))
        QCOMPARE(stored.weight(), 75);
    else if (check == QLatin1String("weight 50"))
        QCOMPARE(stored.weight(), 50);
    else if (check == QLatin1String("italic"))
        QCOMPARE(stored.style(), QFont::StyleItalic);
    else if (check == QLatin1String("strikeout"))
        QVERIFY(stored.strikeOut());
    else
        QVERIFY(!stored.kerning());
}

// The two fonts compare equal, but only explicitFamily has the family bit in its resolve mask, so
// this checks that the manager also compares resolve masks.
void TestRichManagers::fontResolveMask()
{
    ZoFontPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    QFont plain;
    QFont explicitFamily;
    explicitFamily.setFamily(plain.family());
    QVERIFY(plain == explicitFamily);
    QVERIFY(plain.resolve() != explicitFamily.resolve());

    ZoSignalLog log;
    log.watch(&m);
    // The plain font matches the property's initial value, so nothing is logged.
    m.setValue(p, plain);
    QCOMPARE(log.take(), QStringList());
    m.setValue(p, explicitFamily);
    // Only the resolve mask differs, yet both propertyChanged and valueChanged are logged and the
    // stored font keeps that mask.
    QCOMPARE(log.take().size(), 2);
    QCOMPARE(m.value(p).resolve(), explicitFamily.resolve());
}

// Every language this Qt knows is offered with its countries, also those
// added after the first locale tables were drawn up.
void TestRichManagers::localeTablesCoverQt()
{
    const ZoMetaEnumProvider *provider = metaEnumProvider();
    const QStringList languages = provider->languageEnumNames();
    QStringList sorted = languages;
    std::sort(sorted.begin(), sorted.end());
    // The provider must list the languages sorted by name.
    QCOMPARE(languages, sorted);

    int offered = 0;
    int newer = 0;
    // Walks every language code from 1 to LastLanguage.
    for (int code = 1; code <= QLocale::LastLanguage; ++code) {
        const auto language = static_cast<QLocale::Language>(code);
        // Codes that QLocale maps to another language are skipped, so each counted language is its
        // own.
        if (QLocale(language).language() != language)
            continue;
        const QStringList countries = countryNames(language);
        // A language with no country is not offered.
        if (countries.isEmpty())
            continue;
        ++offered;
        // Counts offered languages whose code is above 214; the final check needs at least one of
        // them.
        newer += code > 214;
        QVERIFY2(languages.contains(QLocale::languageToString(language)), qPrintable(QLocale::languageToString(language)));
        // The provider's countries for the language must equal the sorted, de-duplicated list from
        // countryNames.
        QCOMPARE(provider->countryEnumNames(language), countries);
        int languageIndex = -1;
        int countryIndex = -1;
        const QLocale locale(language);
        // Looking up the language's default locale must give indexes that lead back to the same
        // names; QStringList::value gives an empty string for -1, so a failed lookup fails the
        // comparison.
        provider->localeToIndex(language, locale.country(), &languageIndex, &countryIndex);
        QCOMPARE(languages.value(languageIndex), QLocale::languageToString(language));
        QCOMPARE(countries.value(countryIndex), QLocale::countryToString(locale.country()));
    }
    // Together with the contains check, an equal count means the provider offers no language
    // beyond these.
    QCOMPARE(languages.size(), offered);
    QVERIFY(newer > 0);
}

void TestRichManagers::localeProperty()
{
    ZoLocalePropertyManager m;
    ZoEnumPropertyManager *enums = m.subEnumPropertyManager();
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    QCOMPARE(names(p->subProperties()), (QStringList{"Language", "Country"}));
    // The country choices follow the language of the default QLocale, which is also the initial
    // value.
    QCOMPARE(enums->enumNames(sub(p, "Language")), metaEnumProvider()->languageEnumNames());
    QCOMPARE(enums->enumNames(sub(p, "Country")), metaEnumProvider()->countryEnumNames(QLocale().language()));
    QCOMPARE(m.value(p), QLocale());

    m.setValue(p, QLocale(QLocale::French, QLocale::Canada));
    // The text joins language and country, separated by a comma and a space.
    QCOMPARE(p->valueText(), QStringLiteral("French, Canada"));
    QCOMPARE(enums->valueText(sub(p, "Language")), QStringLiteral("French"));
    QCOMPARE(enums->valueText(sub(p, "Country")), QStringLiteral("Canada"));

    ZoSignalLog log;
    log.watch(&m);
    m.setValue(p, QLocale(QLocale::French, QLocale::Canada));
    // Setting the same locale again logs nothing.
    QCOMPARE(log.entries(), QStringList());
}

void TestRichManagers::localeCountryOnly()
{
    ZoLocalePropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QLocale(QLocale::French, QLocale::France));
    const QStringList countries = m.subEnumPropertyManager()->enumNames(sub(p, "Country"));
    ZoSignalLog log;
    log.watch(&m);
    // The sub-manager's entries get the "enum." prefix so they can be told apart from the locale
    // manager's own entries.
    log.watch(m.subEnumPropertyManager(), QStringLiteral("enum."));

    m.setValue(p, QLocale(QLocale::French, QLocale::Belgium));
    // Changing only the country gives one propertyChanged and one valueChanged for the locale, and
    // the country list is not rebuilt.
    QCOMPARE(log.entries().filter(QRegularExpression(QStringLiteral("^valueChanged|^propertyChanged"))),
             (QStringList{"propertyChanged(p)", "valueChanged(p,fr_BE)"}));
    QVERIFY(log.entries().filter(QStringLiteral("enumNamesChanged")).isEmpty());
    // The Country part holds Belgium's position in the French country list.
    QCOMPARE(m.subEnumPropertyManager()->value(sub(p, "Country")), countries.indexOf(QStringLiteral("Belgium")));
}

// A new language replaces the country list; on the way the locale passes the
// new language's first listed country, announced like any other value.
void TestRichManagers::localeOtherLanguage()
{
    ZoLocalePropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QLocale(QLocale::French, QLocale::France));
    ZoSignalLog log;
    log.watch(&m);

    m.setValue(p, QLocale(QLocale::German, QLocale::Switzerland));
    const QStringList germanCountries = metaEnumProvider()->countryEnumNames(QLocale::German);
    QCOMPARE(m.subEnumPropertyManager()->enumNames(sub(p, "Country")), germanCountries);
    QCOMPARE(m.value(p), QLocale(QLocale::German, QLocale::Switzerland));
    // Switzerland must not be first in the German list, or the passing step through the first
    // country could not be told apart from the final value.
    QVERIFY(germanCountries.first() != QStringLiteral("Switzerland"));
    const QStringList changes = log.entries().filter(QStringLiteral("valueChanged"));
    // Three valueChanged entries are logged; only the prefix of the first is checked, since the
    // first German country depends on the locale data.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.mid(1), (QStringList{"valueChanged(p,de_CH)", "valueChanged(p,de_CH)"}));
    QVERIFY(changes.first().startsWith(QStringLiteral("valueChanged(p,de_")));
}

void TestRichManagers::localeLanguagePart()
{
    ZoLocalePropertyManager m;
    ZoEnumPropertyManager *enums = m.subEnumPropertyManager();
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    const QStringList languages = metaEnumProvider()->languageEnumNames();

    // The country stays where the new language has data for it ...
    m.setValue(p, QLocale(QLocale::French, QLocale::Switzerland));
    // German has locale data for Switzerland, so the country stays when the language part changes.
    enums->setValue(sub(p, "Language"), languages.indexOf(QStringLiteral("German")));
    QCOMPARE(m.value(p), QLocale(QLocale::German, QLocale::Switzerland));
    // ... and becomes the language's own default elsewhere.
    m.setValue(p, QLocale(QLocale::Japanese, QLocale::Japan));
    // Japan is not among Dutch's countries, so the country becomes the one QLocale picks by
    // default for Dutch.
    enums->setValue(sub(p, "Language"), languages.indexOf(QStringLiteral("Dutch")));
    QCOMPARE(m.value(p).language(), QLocale::Dutch);
    QCOMPARE(m.value(p).country(), QLocale(QLocale::Dutch).country());
    QCOMPARE(p->valueText(), QStringLiteral("Dutch, ") + QLocale::countryToString(QLocale(QLocale::Dutch).country()));
}

void TestRichManagers::localeLookups()
{
    const ZoMetaEnumProvider *provider = metaEnumProvider();
    QLocale::Language language = QLocale::German;
    QLocale::Country country = QLocale::Germany;
    // An out-of-range language index gives C and AnyCountry.
    provider->indexToLocale(100000, 0, &language, &country);
    QCOMPARE(language, QLocale::C);
    QCOMPARE(country, QLocale::AnyCountry);
    // A null language pointer is accepted, and an out-of-range country index gives AnyCountry.
    provider->indexToLocale(0, 100000, nullptr, &country);
    QCOMPARE(country, QLocale::AnyCountry);

    int languageIndex = 0;
    int countryIndex = 0;
    // AnyLanguage is not listed, so both indexes come back as -1.
    provider->localeToIndex(QLocale::AnyLanguage, QLocale::Germany, &languageIndex, &countryIndex);
    QCOMPARE(languageIndex, -1);
    QCOMPARE(countryIndex, -1);
    // German is listed but Japan is not among its countries, so only the country index is -1.
    provider->localeToIndex(QLocale::German, QLocale::Japan, &languageIndex, &countryIndex);
    QVERIFY(languageIndex >= 0);
    QCOMPARE(countryIndex, -1);
}

ZO_TEST_MAIN(TestRichManagers)
#include "tst_richmanagers.moc"
