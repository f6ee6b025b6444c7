// The variant manager: every kind keeps its value and attributes through the
// typed manager behind it, compound kinds mirror their sub-properties, and
// the variant factory gives each kind the editor of its typed factory.

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include "zofonteditwidget.h"
#include "zointpropertymanager.h"
#include "zospinboxfactory.h"
#include "zovarianteditorfactory.h"
#include "zovariantpropertymanager.h"

// Exercises the variant property manager and the variant editor factory through QtTest slots, each
// of which builds its own manager, properties and, where editors are needed, a factory and a
// parent widget. The slots then check values, attributes, sub-property lists and created editors,
// and they check the signals they record with QSignalSpy. Those signals carry ZoProperty pointers,
// which the spies store as QVariants, so the pointer type is declared as a metatype here and
// registered again by name in initTestCase. The helpers in the anonymous namespace turn property
// lists into name lists, compare values that plain QVariant equality cannot, and build an icon map
// for the enum attributes. Each data-driven test pairs a _data slot that fills columns with the
// test slot that fetches them one row at a time.
Q_DECLARE_METATYPE(ZoProperty *)

namespace {
// Keeps the list order, because QCOMPARE on a QStringList is positional and sub-property order is
// part of what the tests expect.
QStringList names(const QList<ZoProperty *> &properties)
{
    QStringList result;
    for (ZoProperty *p : properties)
        result << p->propertyName();
    return result;
}

// Values that QVariant cannot compare compare by what they show.
bool same(const QVariant &a, const QVariant &b)
{
    // Checking the type first means the casts below read both sides as the same type.
    if (a.userType() != b.userType())
        return false;
    // Only the shape is compared, so two QCursor(Qt::WaitCursor) values match whatever their
    // pixmaps or hot spots.
    if (a.userType() == QVariant::Cursor)
        return a.value<QCursor>().shape() == b.value<QCursor>().shape();
    // Only the keys are compared, so the map from someIcons, with keys 0 and 2, matches any map
    // with those two keys whatever its icons.
    if (a.userType() == ZoVariantPropertyManager::iconMapTypeId())
        return a.value<QtIconMap>().keys() == b.value<QtIconMap>().keys();
    return a == b;
}

// Uses keys 0 and 2 with one red 8x8 pixmap, so key 1 has no icon; the enum row pairs this map
// with three names.
QtIconMap someIcons()
{
    QPixmap red(8, 8);
    red.fill(Qt::red);
    return {{0, QIcon(red)}, {2, QIcon(red)}};
}
} // namespace

// Each private slot is one test, run by QTest in declaration order, and a slot ending in _data
// supplies the rows for the slot of the same name without that suffix.
class tst_Variant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ZoProperty *>("ZoProperty*"); }
    void kindRoundTrip_data();
    void kindRoundTrip();
    void unsupportedKindsMakeNothing();
    void extraTypeIdsAreStable();
    void attributeTables();
    void groupHasNoValue();
    void valueConversion_data();
    void valueConversion();
    void attributeConversion_data();
    void attributeConversion();
    void subPropertiesFollowTheirParent();
    void rangeChangeNamesMinimumThenMaximum();
    void enumIndexChanges();
    void newFlagNamesReplaceSubProperties();
    void deletingACompoundTakesItsSubProperties();
    void factoryEditorsByKind();
    void factoryEditReachesVariantManager();
    void factoryServesManagerOnce();
    void factoryEndings_data();
    void factoryEndings();
};

void tst_Variant::kindRoundTrip_data()
{
    // Each row gives the kind id, the value type that kind reports, the attributes to set, a value
    // to set, and the expected sub-property names in order.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QVariantMap>("attributes");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("subProperties");

    const int enumType = ZoVariantPropertyManager::enumTypeId();
    const int flagType = ZoVariantPropertyManager::flagTypeId();
    // The subs parameter defaults to an empty list, so rows for kinds without sub-properties
    // simply leave it off.
    auto row = [](const char *name, int type, int valueType, QVariantMap attributes, QVariant value,
                  QStringList subs = {}) {
        QTest::newRow(name) << type << valueType << attributes << value << subs;
    };
    // QVariantMap keeps its keys sorted, so each attributes map also fixes the alphabetical name
    // list that the manager must report.
    row("int", QVariant::Int, QVariant::Int, {{"minimum", -5}, {"maximum", 50}, {"singleStep", 5}}, 45);
    row("double", QVariant::Double, QVariant::Double,
        {{"minimum", -1.5}, {"maximum", 9.5}, {"singleStep", 0.5}, {"decimals", 3}}, 2.125);
    row("bool", QVariant::Bool, QVariant::Bool, {}, true);
    row("string", QVariant::String, QVariant::String, {{"regExp", QRegExp("[a-z]+")}}, QString("word"));
    row("date", QVariant::Date, QVariant::Date, {{"minimum", QDate(2000, 1, 1)}, {"maximum", QDate(2030, 1, 1)}},
        QDate(2024, 2, 29));
    row("time", QVariant::Time, QVariant::Time, {}, QTime(13, 14, 15));
    row("date-time", QVariant::DateTime, QVariant::DateTime, {}, QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9)));
    row("key sequence", QVariant::KeySequence, QVariant::KeySequence, {},
        QVariant::fromValue(QKeySequence("Ctrl+Shift+K")));
    row("char", QVariant::Char, QVariant::Char, {}, QChar('z'));
    row("locale", QVariant::Locale, QVariant::Locale, {}, QLocale(QLocale::German, QLocale::Austria),
        {"Language", "Country"});
    row("point", QVariant::Point, QVariant::Point, {}, QPoint(3, -4), {"X", "Y"});
    row("point real", QVariant::PointF, QVariant::PointF, {{"decimals", 1}}, QPointF(1.5, 2.5), {"X", "Y"});
    row("size", QVariant::Size, QVariant::Size, {{"minimum", QSize(1, 2)}, {"maximum", QSize(100, 200)}},
        QSize(30, 40), {"Width", "Height"});
    row("size real", QVariant::SizeF, QVariant::SizeF,
        {{"minimum", QSizeF(1, 1)}, {"maximum", QSizeF(50, 50)}, {"decimals", 1}}, QSizeF(2.5, 3.5),
        {"Width", "Height"});
    row("rect", QVariant::Rect, QVariant::Rect, {{"constraint", QRect(0, 0, 100, 100)}}, QRect(10, 20, 30, 40),
        {"X", "Y", "Width", "Height"});
    row("rect real", QVariant::RectF, QVariant::RectF, {{"constraint", QRectF(0, 0, 10, 10)}, {"decimals", 3}},
        QRectF(1.5, 2.5, 3.5, 4.5), {"X", "Y", "Width", "Height"});
    row("colour", QVariant::Color, QVariant::Color, {}, QColor(1, 2, 3, 4), {"Red", "Green", "Blue", "Alpha"});
    // Enum and flag kinds store their value as an Int; here 2 is the index of "c" among the three
    // names.
    row("enum", enumType, QVariant::Int,
        {{"enumNames", QStringList{"a", "b", "c"}},
         {"enumIcons", QVariant::fromValue(someIcons())}},
        2);
    row("size policy", QVariant::SizePolicy, QVariant::SizePolicy, {},
        QVariant::fromValue(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)),
        {"Horizontal Policy", "Vertical Policy", "Horizontal Stretch", "Vertical Stretch"});
    row("font", QVariant::Font, QVariant::Font, {}, QVariant::fromValue(QFont("DejaVu Serif", 13)),
        {"Family", "Point Size", "Bold", "Italic", "Underline", "Strikeout", "Kerning"});
    row("cursor", QVariant::Cursor, QVariant::Cursor, {}, QVariant::fromValue(QCursor(Qt::WaitCursor)));
    // 5 is binary 101, bits 0 and 2, which sets x and z and leaves y clear.
    row("flag", flagType, QVariant::Int, {{"flagNames", QStringList{"x", "y", "z"}}}, 5, {"x", "y", "z"});
    // A group reports an Invalid value type and takes an invalid value, so kindRoundTrip skips its
    // value checks for this row.
    row("group", ZoVariantPropertyManager::groupTypeId(), QVariant::Invalid, {}, QVariant());
}

void tst_Variant::kindRoundTrip()
{
    QFETCH(int, type);
    QFETCH(int, valueType);
    QFETCH(QVariantMap, attributes);
    QFETCH(QVariant, value);
    QFETCH(QStringList, subProperties);
    ZoVariantPropertyManager manager;
    ZoVariantProperty *property = manager.addProperty(type, "subject");
    QVERIFY(property);
    QCOMPARE(property->propertyType(), type);
    QCOMPARE(property->valueType(), valueType);
    // Because attributes.keys() is sorted, this requires the manager to list each kind's attribute
    // names alphabetically, e.g. maximum, minimum, singleStep for int.
    QCOMPARE(manager.attributes(type), attributes.keys());

    QSignalSpy attributeChanges(&manager, &ZoVariantPropertyManager::attributeChanged);
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        property->setAttribute(it.key(), it.value());
        QVERIFY2(same(property->attributeValue(it.key()), it.value()), qPrintable(it.key()));
        // The attribute's declared type must equal the type of the value given, e.g. QRegExp for
        // "regExp" and the icon-map id for "enumIcons".
        QCOMPARE(manager.attributeType(type, it.key()), it.value().userType());
    }
    QSet<QString> announced;
    // Only announcements about this property are counted; a set of names is used because one
    // setAttribute may announce other attributes as well, as the size range test shows.
    for (const QList<QVariant> &change : qAsConst(attributeChanges)) {
        if (change.at(0).value<ZoProperty *>() == property)
            announced << change.at(1).toString();
    }
    // An equal count means every attribute set here was announced under its own name and no other
    // name was announced for the property.
    QCOMPARE(announced.size(), attributes.size());

    QSignalSpy valueChanges(&manager, &ZoVariantPropertyManager::valueChanged);
    property->setValue(value);
    QVERIFY2(same(property->value(), value), qPrintable(property->value().toString()));
    // Skipped for the group row, whose value is invalid.
    if (value.isValid()) {
        // Sub-properties that moved are announced too; the property's own
        // announcement carries the stored value.
        QVariant announced;
        // The last announcement about the property itself is the one kept and compared.
        for (const QList<QVariant> &change : qAsConst(valueChanges)) {
            if (change.at(0).value<ZoProperty *>() == property)
                announced = change.at(1).value<QVariant>();
        }
        QVERIFY(same(announced, value));
        // The shown text must be the one the wrapped typed property produces.
        QCOMPARE(property->valueText(), ZoVariantPropertyManager::wrappedProperty(property)->valueText());
    }
    QCOMPARE(names(property->subProperties()), subProperties);
}

void tst_Variant::unsupportedKindsMakeNothing()
{
    ZoVariantPropertyManager manager;
    // Kinds the manager does not support yield a null property rather than a stub.
    QVERIFY(!manager.addProperty(QVariant::UInt, "u"));
    QVERIFY(!manager.addProperty(QVariant::ByteArray, "b"));
    // Casting reaches the base overload, which takes only a name and no kind, and it must also
    // give no property.
    QVERIFY(!static_cast<ZoAbstractPropertyManager &>(manager).addProperty("plain"));
    QVERIFY(manager.properties().isEmpty());
    QVERIFY(!manager.isPropertyTypeSupported(QVariant::UInt));
    // An unsupported kind reports 0 as its value type.
    QCOMPARE(manager.valueType(int(QVariant::UInt)), 0);
}

void tst_Variant::extraTypeIdsAreStable()
{
    // The ids are read once before any manager exists and once after two managers are built, so
    // constructing managers must not change them.
    const QList<int> first = {ZoVariantPropertyManager::enumTypeId(), ZoVariantPropertyManager::flagTypeId(),
                              ZoVariantPropertyManager::groupTypeId(), ZoVariantPropertyManager::iconMapTypeId()};
    ZoVariantPropertyManager a, b;
    const QList<int> again = {ZoVariantPropertyManager::enumTypeId(), ZoVariantPropertyManager::flagTypeId(),
                              ZoVariantPropertyManager::groupTypeId(), ZoVariantPropertyManager::iconMapTypeId()};
    QCOMPARE(again, first);
    // Each id must be at least 256, and the set size of 4 proves the four ids are distinct.
    for (int id : first)
        QVERIFY(id >= 256);
    QCOMPARE(QSet<int>(first.begin(), first.end()).size(), 4);
    QCOMPARE(QMetaType::typeName(first.at(0)), "ZoEnumPropertyType");
    // Support for the extra kinds does not depend on which manager instance is asked.
    QVERIFY(a.isPropertyTypeSupported(first.at(2)) && b.isPropertyTypeSupported(first.at(1)));
}

void tst_Variant::attributeTables()
{
    ZoVariantPropertyManager manager;
    // Double's names come back sorted alphabetically.
    QCOMPARE(manager.attributes(QVariant::Double), QStringList({"decimals", "maximum", "minimum", "singleStep"}));
    QVERIFY(manager.attributes(QVariant::Bool).isEmpty());
    QVERIFY(manager.attributes(ZoVariantPropertyManager::groupTypeId()).isEmpty());
    // An unsupported kind has an empty attribute list rather than an error.
    QVERIFY(manager.attributes(QVariant::UInt).isEmpty());
    QCOMPARE(manager.attributeType(QVariant::Double, "decimals"), int(QVariant::Int));
    QCOMPARE(manager.attributeType(ZoVariantPropertyManager::enumTypeId(), "enumIcons"),
             ZoVariantPropertyManager::iconMapTypeId());
    // Attribute names are case-sensitive, and a name that belongs to another kind gives type 0
    // here.
    QCOMPARE(manager.attributeType(QVariant::Double, "Decimals"), 0);
    QCOMPARE(manager.attributeType(QVariant::Int, "decimals"), 0);
}

void tst_Variant::groupHasNoValue()
{
    ZoVariantPropertyManager manager;
    ZoVariantProperty *group = manager.addProperty(ZoVariantPropertyManager::groupTypeId(), "g");
    QSignalSpy changes(&manager, &ZoVariantPropertyManager::valueChanged);
    // Setting a value on a group is ignored, with no stored value, no value type and no
    // valueChanged signal.
    group->setValue(5);
    QVERIFY(!group->hasValue());
    QVERIFY(!group->value().isValid());
    QCOMPARE(group->valueType(), 0);
    QCOMPARE(changes.count(), 0);
    // A plain int property, by contrast, reports that it holds a value.
    QVERIFY(manager.addProperty(QVariant::Int, "n")->hasValue());
}

void tst_Variant::valueConversion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("before");     // set first, so that a refusal shows
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QVariant>("expected");
    const int enumType = ZoVariantPropertyManager::enumTypeId();
    // An invalid value leaves the stored 5 in place.
    QTest::newRow("invalid does nothing") << int(QVariant::Int) << QVariant(5) << QVariant() << QVariant(5);
    // Text that reads as a number is converted, so "12" becomes 12.
    QTest::newRow("text to int") << int(QVariant::Int) << QVariant(5) << QVariant("12") << QVariant(12);
    // A QSize cannot become an int, so the earlier 5 stays.
    QTest::newRow("size to int is refused") << int(QVariant::Int) << QVariant(5) << QVariant(QSize(1, 2))
                                            << QVariant(5);
    QTest::newRow("int to double") << int(QVariant::Double) << QVariant(0.5) << QVariant(3) << QVariant(3.0);
    QTest::newRow("enum index in range") << enumType << QVariant(1) << QVariant(0) << QVariant(0);
    // With two names the valid indexes are 0 and 1, so 7 is refused and 1 stays.
    QTest::newRow("enum index out of range") << enumType << QVariant(1) << QVariant(7) << QVariant(1);
}

void tst_Variant::valueConversion()
{
    QFETCH(int, type);
    QFETCH(QVariant, before);
    QFETCH(QVariant, given);
    QFETCH(QVariant, expected);
    ZoVariantPropertyManager manager;
    ZoVariantProperty *property = manager.addProperty(type, "p");
    // Set for every row; only enum kinds know "enumNames", so on the others the attribute is
    // dropped, and on the enum rows it limits the indexes to 0 and 1.
    property->setAttribute("enumNames", QStringList{"a", "b"});
    property->setValue(before);
    // Confirms that before was accepted, so a later equal value shows a refusal rather than a
    // value that was never set.
    QCOMPARE(property->value(), before);
    property->setValue(given);
    QCOMPARE(property->value(), expected);
}

void tst_Variant::attributeConversion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QVariant>("expected");
    // Int has no "decimals" attribute, so reading it back gives an invalid QVariant.
    QTest::newRow("decimals on an int") << int(QVariant::Int) << "decimals" << QVariant(3) << QVariant();
    QTest::newRow("decimals as text") << int(QVariant::Double) << "decimals" << QVariant("3") << QVariant(3);
    // A QSize cannot become an int, so decimals keeps the value 2 it had before the call.
    QTest::newRow("decimals as a size") << int(QVariant::Double) << "decimals" << QVariant(QSize(3, 3))
                                        << QVariant(2);
    // An invalid value leaves maximum at 2147483647, the largest int, which it held before the
    // call.
    QTest::newRow("invalid value") << int(QVariant::Int) << "maximum" << QVariant() << QVariant(2147483647);
    QTest::newRow("names as a list") << ZoVariantPropertyManager::flagTypeId() << "flagNames"
                                     << QVariant(QStringList{"p", "q"}) << QVariant(QStringList{"p", "q"});
}

void tst_Variant::attributeConversion()
{
    QFETCH(int, type);
    QFETCH(QString, attribute);
    QFETCH(QVariant, given);
    QFETCH(QVariant, expected);
    ZoVariantPropertyManager manager;
    ZoVariantProperty *property = manager.addProperty(type, "p");
    QSignalSpy changes(&manager, &ZoVariantPropertyManager::attributeChanged);
    property->setAttribute(attribute, given);
    QCOMPARE(property->attributeValue(attribute), expected);
    // When nothing is stored, the manager must not announce an attribute change either.
    if (!expected.isValid())
        QCOMPARE(changes.count(), 0);
}

void tst_Variant::subPropertiesFollowTheirParent()
{
    ZoVariantPropertyManager manager;
    ZoVariantProperty *size = manager.addProperty(QVariant::Size, "size");
    const QList<ZoProperty *> subs = size->subProperties();
    QCOMPARE(subs.size(), 2);
    // Each sub-property is itself wrapped as a variant property, and the size's parts have the Int
    // kind.
    auto *width = manager.variantProperty(subs.at(0));
    auto *height = manager.variantProperty(subs.at(1));
    QCOMPARE(width->propertyType(), int(QVariant::Int));
    // Named like the size manager's own sub-properties.
    ZoProperty *internal = ZoVariantPropertyManager::wrappedProperty(size);
    // The variant sub-properties carry the same names, in the same order, as the typed size
    // property's own sub-properties.
    QCOMPARE(names(internal->subProperties()), names(subs));

    // Set before the spy starts, so only the change from (5, 6) to (5, 9) is recorded.
    size->setValue(QSize(5, 6));
    QSignalSpy changes(&manager, &ZoVariantPropertyManager::valueChanged);
    size->setValue(QSize(5, 9));
    QCOMPARE(height->value(), QVariant(9));
    QCOMPARE(width->value(), QVariant(5));
    QList<ZoProperty *> changed;
    for (const QList<QVariant> &change : qAsConst(changes))
        changed << change.at(0).value<ZoProperty *>();
    QVERIFY(changed.contains(size));
    QVERIFY(changed.contains(height));
    // Only the height moved, so the width, whose value stayed 5, must not be announced.
    QVERIFY(!changed.contains(width));

    // A sub-property edited alone moves its parent.
    width->setValue(11);
    // Setting the width to 11 while the height stays 9 gives the size (11, 9).
    QCOMPARE(size->value(), QVariant(QSize(11, 9)));
}

void tst_Variant::rangeChangeNamesMinimumThenMaximum()
{
    ZoVariantPropertyManager manager;
    ZoVariantProperty *size = manager.addProperty(QVariant::Size, "size");
    // Only attributeChanged signals about the size itself are kept below; those about its
    // sub-properties are filtered out.
    QSignalSpy changes(&manager, &ZoVariantPropertyManager::attributeChanged);
    size->setAttribute("maximum", QSize(20, 20));
    QStringList own;
    for (const QList<QVariant> &change : qAsConst(changes)) {
        if (change.at(0).value<ZoProperty *>() == size)
            own << change.at(1).toString();
    }
    // Setting only the maximum must announce the minimum first and then the maximum, in that
    // order.
    QCOMPARE(own, QStringList({"minimum", "maximum"}));
}

void tst_Variant::enumIndexChanges()
{
    ZoVariantPropertyManager manager;
    ZoVariantProperty *choice = manager.addProperty(ZoVariantPropertyManager::enumTypeId(), "choice");
    choice->setAttribute("enumNames", QStringList{"a", "b", "c"});
    QSignalSpy values(&manager, &ZoVariantPropertyManager::valueChanged);
    QSignalSpy changes(&manager, &ZoAbstractPropertyManager::propertyChanged);
    choice->setValue(2);
    // The shown text is the name at the index, so index 2 with names a, b, c shows "c".
    QCOMPARE(choice->valueText(), QStringLiteral("c"));
    // Exactly one valueChanged signal is expected, and it carries the index 2 rather than the
    // name.
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.first().at(1).value<QVariant>(), QVariant(2));
    // propertyChanged may fire more than once, but the last one must be about the enum property.
    QVERIFY(changes.count() >= 1);
    QCOMPARE(changes.last().at(0).value<ZoProperty *>(), choice);

    ZoVariantProperty *font = manager.addProperty(QVariant::Font, "font");
    // The font's first sub-property is an enum, and its index changes must be announced like any
    // other enum's.
    auto *family = manager.variantProperty(font->subProperties().first());
    QCOMPARE(family->propertyType(), ZoVariantPropertyManager::enumTypeId());
    values.clear();
    // Picks 1 when the index is 0 and 0 otherwise, so the new index differs from the current one
    // and a change is due.
    family->setValue(family->value().toInt() == 0 ? 1 : 0);
    bool familyAnnounced = false;
    for (const QList<QVariant> &change : qAsConst(values))
        familyAnnounced |= change.at(0).value<ZoProperty *>() == family;
    QVERIFY(familyAnnounced);
}

void tst_Variant::newFlagNamesReplaceSubProperties()
{
    ZoVariantPropertyManager manager;
    ZoVariantProperty *flags = manager.addProperty(ZoVariantPropertyManager::flagTypeId(), "flags");
    flags->setAttribute("flagNames", QStringList{"a", "b"});
    const QList<ZoProperty *> old = flags->subProperties();
    flags->setAttribute("flagNames", QStringList{"x", "y", "z"});
    QCOMPARE(names(flags->subProperties()), QStringList({"x", "y", "z"}));
    for (ZoProperty *sub : flags->subProperties()) {
        // A sub-property kept from the old names must still belong to the manager.
        QVERIFY(!old.contains(sub) || manager.properties().contains(sub));
        // Each flag bit is a Bool sub-property.
        QCOMPARE(manager.propertyType(sub), int(QVariant::Bool));
    }
    // The flags property and its three current sub-properties make 4, so the sub-properties for
    // the old names are not still held alongside the new ones.
    QCOMPARE(manager.properties().size(), 4);
    auto *y = manager.variantProperty(flags->subProperties().at(1));
    y->setValue(true);
    // Bit indexes follow the name order, so setting y, the second name, alone gives the value 1 <<
    // 1 = 2.
    QCOMPARE(flags->value(), QVariant(2));
}

void tst_Variant::deletingACompoundTakesItsSubProperties()
{
    ZoVariantPropertyManager manager;
    ZoVariantProperty *font = manager.addProperty(QVariant::Font, "font");
    ZoProperty *internal = ZoVariantPropertyManager::wrappedProperty(font);
    // The typed font manager is looked up through the wrapped property so that it can be checked
    // after the deletion.
    ZoAbstractPropertyManager *fontManager = internal->propertyManager();
    const QList<ZoProperty *> subs = font->subProperties();
    // The manager holds the font plus one variant property for each of its sub-properties.
    QCOMPARE(manager.properties().size(), 1 + subs.size());
    // Deleting the compound must remove it and every sub-property from both the variant manager
    // and the typed font manager.
    delete font;
    QVERIFY(manager.properties().isEmpty());
    QVERIFY(fontManager->properties().isEmpty());
    for (ZoProperty *sub : subs) {
        // The old sub-property pointers are then unknown: kind 0 and no wrapped property.
        QCOMPARE(manager.propertyType(sub), 0);
        QVERIFY(!ZoVariantPropertyManager::wrappedProperty(sub));
    }
}

void tst_Variant::factoryEditorsByKind()
{
    ZoVariantPropertyManager manager;
    ZoVariantEditorFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    // Editors are parented to the local widget and are destroyed with it at the end of the test.
    auto editorOf = [&](ZoProperty *p) { return factory.createEditor(p, &parent); };

    ZoVariantProperty *size = manager.addProperty(QVariant::Size, "size");
    // A size gets no editor of its own; only its int sub-properties get spin boxes.
    QVERIFY(!editorOf(size));
    for (ZoProperty *sub : size->subProperties())
        QVERIFY(qobject_cast<QSpinBox *>(editorOf(sub)));

    ZoVariantProperty *font = manager.addProperty(QVariant::Font, "font");
    // A font gets the font edit widget, while its family sub-property, an enum, gets a combo box.
    QVERIFY(qobject_cast<ZoFontEditWidget *>(editorOf(font)));
    QVERIFY(qobject_cast<QComboBox *>(editorOf(font->subProperties().first())));

    ZoVariantProperty *flags = manager.addProperty(ZoVariantPropertyManager::flagTypeId(), "flags");
    flags->setAttribute("flagNames", QStringList{"a", "b"});
    QVERIFY(!editorOf(flags));
    for (ZoProperty *sub : flags->subProperties())
        QVERIFY(editorOf(sub)->findChild<QCheckBox *>());

    QVERIFY(qobject_cast<QComboBox *>(editorOf(manager.addProperty(QVariant::Cursor, "cursor"))));
    QVERIFY(!editorOf(manager.addProperty(ZoVariantPropertyManager::groupTypeId(), "group")));
    ZoVariantPropertyManager other;
    // This manager was never added to the factory, so its properties get no editor.
    QVERIFY(!editorOf(other.addProperty(QVariant::Int, "elsewhere")));
    ZoIntPropertyManager plain;
    // A plain typed int manager is not served by the variant factory either.
    QVERIFY(!editorOf(plain.addProperty("plain")));
}

void tst_Variant::factoryEditReachesVariantManager()
{
    ZoVariantPropertyManager manager;
    ZoVariantEditorFactory factory;
    factory.addPropertyManager(&manager);
    ZoVariantProperty *number = manager.addProperty(QVariant::Int, "number");
    QWidget parent;
    auto *spin = qobject_cast<QSpinBox *>(factory.createEditor(number, &parent));
    QVERIFY(spin);
    // The editor takes the property's name as its accessible name.
    QCOMPARE(spin->accessibleName(), QStringLiteral("number"));
    QSignalSpy changes(&manager, &ZoVariantPropertyManager::valueChanged);
    // The edit travels through the typed manager back to the variant manager, which announces it
    // once, naming the variant property.
    spin->setValue(17);
    QCOMPARE(number->value(), QVariant(17));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).value<ZoProperty *>(), number);
    // The reverse path also works: a value set on the property reaches the open spin box.
    number->setValue(4);
    QCOMPARE(spin->value(), 4);
}

void tst_Variant::factoryServesManagerOnce()
{
    ZoVariantPropertyManager manager;
    ZoVariantEditorFactory factory;
    factory.addPropertyManager(&manager);
    // Added twice, yet the single removal below withdraws it, so the second add has no lasting
    // effect.
    factory.addPropertyManager(&manager);
    ZoVariantProperty *number = manager.addProperty(QVariant::Int, "number");
    ZoVariantProperty *rect = manager.addProperty(QVariant::Rect, "rect");
    QWidget parent;
    QVERIFY(factory.createEditor(number, &parent));
    factory.removePropertyManager(&manager);
    QVERIFY(!factory.createEditor(number, &parent));
    // Every typed manager went back: even asked directly, the typed factories refuse.
    auto *spinFactory = factory.findChild<ZoSpinBoxFactory *>();
    QVERIFY(spinFactory->propertyManagers().isEmpty());
    // Even the wrapped int part of the rect is refused, showing that the typed managers were
    // withdrawn from the typed factories as well.
    QVERIFY(!spinFactory->createEditor(ZoVariantPropertyManager::wrappedProperty(rect->subProperties().first()),
                                       &parent));
    factory.addPropertyManager(&manager);
    // The int manager and the int sub-managers of point, size, rect, colour,
    // size policy and font.
    QCOMPARE(spinFactory->propertyManagers().size(), 1 + 6);
}

void tst_Variant::factoryEndings_data()
{
    // Tests both deletion orders of the manager and the factory.
    QTest::addColumn<bool>("managerFirst");
    QTest::newRow("manager first") << true;
    QTest::newRow("factory first") << false;
}

// Editors of plain and compound kinds outlive or die with what made them,
// and an edit afterwards touches nothing that is gone.
void tst_Variant::factoryEndings()
{
    QFETCH(bool, managerFirst);
    // QPointer turns null when its object is deleted, which lets the end of the test see which
    // objects are gone.
    QPointer<ZoVariantPropertyManager> manager = new ZoVariantPropertyManager;
    QPointer<ZoVariantEditorFactory> factory = new ZoVariantEditorFactory;
    factory->addPropertyManager(manager);
    QWidget parent;
    ZoVariantProperty *number = manager->addProperty(QVariant::Int, "number");
    ZoVariantProperty *size = manager->addProperty(QVariant::Size, "size");
    ZoVariantProperty *cursor = manager->addProperty(QVariant::Cursor, "cursor");
    // One editor of each shape is made: a plain int, a sub-property of a compound, and a cursor
    // combo box.
    QPointer<QSpinBox> spin = qobject_cast<QSpinBox *>(factory->createEditor(number, &parent));
    QPointer<QSpinBox> width = qobject_cast<QSpinBox *>(factory->createEditor(size->subProperties().first(), &parent));
    QPointer<QComboBox> combo = qobject_cast<QComboBox *>(factory->createEditor(cursor, &parent));
    if (managerFirst) {
        // With the manager gone, the editors still exist and are edited; these edits must not
        // reach the deleted manager.
        delete manager;
        spin->setValue(3);
        width->setValue(4);
        combo->setCurrentIndex(2);
        // Deleting the factory then has to destroy the remaining editors.
        delete factory;
    } else {
        // With the factory gone first, values are changed on the manager's properties, and these
        // must not reach any editor.
        delete factory;
        number->setValue(5);
        size->setValue(QSize(6, 7));
        delete manager;
    }
    // In both orders all three editors are gone, although their parent widget still lives, so they
    // end with the factory or the manager rather than with the parent.
    QVERIFY(!spin && !width && !combo);
}

// Supplies main, which builds the application object that the widgets need and runs every slot of
// tst_Variant.
QTEST_MAIN(tst_Variant)
#include "tst_variant.moc"
