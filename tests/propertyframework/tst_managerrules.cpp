// The storing and signalling rules every typed manager shares, driven as
// tables through one signal recorder.
#include <QCursor>
#include <QKeySequence>
#include <QSizePolicy>
#include <QStyle>
#include <QtTest>

#include <cmath>
#include <limits>

#include "zoboolpropertymanager.h"
#include "zodatepropertymanager.h"
#include "zodatetimepropertymanager.h"
#include "zodoublepropertymanager.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zopropertytestkit.h"
#include "zosignallog.h"
#include "zosizefpropertymanager.h"
#include "zosizepropertymanager.h"
#include "zostringpropertymanager.h"
#include "zotestenv.h"
#include "zotimepropertymanager.h"

namespace {

double parseNumber(const QString &text)
{
    return text == QLatin1String("nan") ? std::numeric_limits<double>::quiet_NaN() : text.toDouble();
}

// Reads one argument of the table's little command language for a manager.
QVariant parseArgument(const QByteArray &manager, const QString &text)
{
    // The argument's type is chosen from the manager's class name, so "5" is an int for the int
    // manager and a double for the double manager.
    if (manager == "ZoIntPropertyManager")
        return text.toInt();
    if (manager == "ZoDoublePropertyManager")
        return parseNumber(text);
    // "null" gives a null QDate; other text is read as an ISO date such as "2000-01-01".
    if (manager == "ZoDatePropertyManager")
        return text == QLatin1String("null") ? QDate() : QDate::fromString(text, Qt::ISODate);
    // Size text splits at 'x': "100x50" gives ["100","50"] and "nanx1" gives ["nan","1"]. A
    // missing part comes back from value() as an empty string, which converts to 0.
    const QStringList parts = text.split(QLatin1Char('x'));
    if (manager == "ZoSizePropertyManager")
        return QSize(parts.value(0).toInt(), parts.value(1).toInt());
    // Every manager not matched above gets a QSizeF, with NaN allowed in either component.
    return QSizeF(parseNumber(parts.value(0)), parseNumber(parts.value(1)));
}

// Runs commands such as "range 0 10; value 5" on the property.
void run(ZoAbstractPropertyManager *manager, ZoProperty *p, const QString &commands)
{
    // Maps each verb to a setter name for zoInvoke; an unknown verb yields a null name.
    static const QHash<QString, const char *> slotNames = {
        {"value", "setValue"}, {"min", "setMinimum"}, {"max", "setMaximum"},
        {"range", "setRange"}, {"step", "setSingleStep"}, {"decimals", "setDecimals"}};
    // The class name drives the argument types in parseArgument and in the step case below.
    const QByteArray className = manager->metaObject()->className();
    // Commands split on ';' alone and words on spaces with empty parts skipped, so "range 0 10;
    // value 5" works despite the space after the semicolon.
    for (const QString &command : commands.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString verb = words.takeFirst();
        QVariantList arguments;
        for (const QString &word : qAsConst(words)) {
            // decimals is always an int and step is an int only for the int manager, otherwise a
            // double. Every other verb converts each word per manager, so "range 10x1 2x5" on the
            // sizef manager passes two QSizeF values.
            if (verb == QLatin1String("decimals"))
                arguments.append(word.toInt());
            else if (verb == QLatin1String("step") && className == "ZoIntPropertyManager")
                arguments.append(word.toInt());
            else if (verb == QLatin1String("step"))
                arguments.append(word.toDouble());
            else
                arguments.append(parseArgument(className, word));
        }
        // A failed invocation fails the test with the command as message and returns from run.
        QVERIFY2(zoInvoke(manager, slotNames.value(verb), p, arguments), qPrintable(command));
    }
}

// A template, because value, minimum and maximum return a different type in each manager.
// Formatting through ZoSignalLog::format makes the text match the log's notation, e.g. "3 [0,3]".
template <class M>
QString rangeState(const M *m, const ZoProperty *p)
{
    return QStringLiteral("%1 [%2,%3]")
        .arg(ZoSignalLog::format(QVariant::fromValue(m->value(p))),
             ZoSignalLog::format(QVariant::fromValue(m->minimum(p))),
             ZoSignalLog::format(QVariant::fromValue(m->maximum(p))));
}

// "value [minimum,maximum]" of a property of any ranged manager.
QString state(const ZoAbstractPropertyManager *manager, const ZoProperty *p)
{
    // Each qobject_cast tries one ranged manager in turn.
    if (auto m = qobject_cast<const ZoIntPropertyManager *>(manager))
        return rangeState(m, p);
    if (auto m = qobject_cast<const ZoDoublePropertyManager *>(manager))
        return rangeState(m, p);
    if (auto m = qobject_cast<const ZoDatePropertyManager *>(manager))
        return rangeState(m, p);
    if (auto m = qobject_cast<const ZoSizePropertyManager *>(manager))
        return rangeState(m, p);
    // Any manager not matched above is treated as the sizef manager.
    return rangeState(qobject_cast<const ZoSizeFPropertyManager *>(manager), p);
}

} // namespace

class TestManagerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundedRules_data();
    void boundedRules();
    void plainValues_data();
    void plainValues();
    void foreignProperty_data();
    void foreignProperty();
    void attributesLeaveValue_data();
    void attributesLeaveValue();

    void stringExpression_data();
    void stringExpression();
    void stringNewExpressionKeepsText();
    void boolTextsAndIcons();
    void groupHasNoValue();
    void dateAndTimeTexts();
};

// Each row builds the named manager, runs setup unrecorded, records the action, and compares the
// signals plus the final "value [min,max]".
void TestManagerRules::boundedRules_data()
{
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("signalList");
    QTest::addColumn<QString>("state");

    const QByteArray intM = "ZoIntPropertyManager";
    const QByteArray doubleM = "ZoDoublePropertyManager";
    const QByteArray dateM = "ZoDatePropertyManager";
    const QByteArray sizeM = "ZoSizePropertyManager";
    const QByteArray sizeFM = "ZoSizeFPropertyManager";
    const QStringList none;
    const QString changed = QStringLiteral("propertyChanged(p)");

    // The integer manager, the reference of the family.
    QTest::newRow("int fresh") << intM << "" << "" << none << "0 [-2147483647,2147483647]";
    // Value 5 clamps to the maximum 3. Only propertyChanged and valueChanged appear, property
    // change first.
    QTest::newRow("int clamps high") << intM << "range 0 3" << "value 5"
                                     << QStringList{changed, "valueChanged(p,3)"} << "3 [0,3]";
    // The clamped 5 becomes 3, equal to the current value, so nothing is emitted. The comparison
    // is made after clamping.
    QTest::newRow("int clamps onto current") << intM << "range 0 3; value 5" << "value 5" << none << "3 [0,3]";
    QTest::newRow("int equal value") << intM << "value 4" << "value 4" << none << "4 [-2147483647,2147483647]";
    // Bounds given as 10, 1 are stored ordered as [1,10], and the old value 0 is pulled up to 1.
    QTest::newRow("int reversed range")
        << intM << "" << "range 10 1"
        << QStringList{"rangeChanged(p,1,10)", changed, "valueChanged(p,1)"} << "1 [1,10]";
    // Once ordered, the same bounds given in either order count as unchanged.
    QTest::newRow("int same range reversed") << intM << "range 10 1" << "range 10 1" << none << "1 [1,10]";
    QTest::newRow("int same range ordered") << intM << "range 10 1" << "range 1 10" << none << "1 [1,10]";
    // A minimum of 20 above the maximum 10 lifts the maximum and the value to 20 as well.
    QTest::newRow("int minimum drags all")
        << intM << "range 0 10; value 5" << "min 20"
        << QStringList{"rangeChanged(p,20,20)", changed, "valueChanged(p,20)"} << "20 [20,20]";
    // A new maximum that still holds the value changes only the range, with no propertyChanged.
    QTest::newRow("int maximum above value") << intM << "range 0 10; value 5" << "max 8"
                                             << QStringList{"rangeChanged(p,0,8)"} << "5 [0,8]";
    // Maximum 3 is below the value 5, so the value is clamped to 3 and announced after the range.
    QTest::newRow("int maximum below value")
        << intM << "range 0 10; value 5" << "max 3"
        << QStringList{"rangeChanged(p,0,3)", changed, "valueChanged(p,3)"} << "3 [0,3]";
    // A minimum equal to the current one emits nothing.
    QTest::newRow("int same minimum") << intM << "range 0 10; value 5" << "min 0" << none << "5 [0,10]";
    // The lowest int lies below the default minimum -2147483647, so it clamps to that.
    QTest::newRow("int lowest int") << intM << "" << "value -2147483648"
                                    << QStringList{changed, "valueChanged(p,-2147483647)"}
                                    << "-2147483647 [-2147483647,2147483647]";
    // A negative step is stored as 0.
    QTest::newRow("int negative step") << intM << "" << "step -4" << QStringList{"singleStepChanged(p,0)"}
                                       << "0 [-2147483647,2147483647]";
    // Setup stored step -4 as 0, so setting 0 is no change.
    QTest::newRow("int same step") << intM << "step -4" << "step 0" << none << "0 [-2147483647,2147483647]";

    // Doubles: exact comparisons, NaN refused everywhere.
    QTest::newRow("double fresh") << doubleM << "" << "" << none << "0 [-2147483647,2147483647]";
    // The double manager shares the int manager's defaults and clamping order.
    QTest::newRow("double clamps high") << doubleM << "range 0 3" << "value 5"
                                        << QStringList{changed, "valueChanged(p,3)"} << "3 [0,3]";
    QTest::newRow("double clamps onto current") << doubleM << "range 0 3; value 5" << "value 5" << none
                                                << "3 [0,3]";
    QTest::newRow("double minimum drags all")
        << doubleM << "range 0 10; value 5" << "min 20"
        << QStringList{"rangeChanged(p,20,20)", changed, "valueChanged(p,20)"} << "20 [20,20]";
    QTest::newRow("double maximum above value") << doubleM << "range 0 10; value 5" << "max 8"
                                                << QStringList{"rangeChanged(p,0,8)"} << "5 [0,8]";
    QTest::newRow("double same range") << doubleM << "range 10 1" << "range 1 10" << none << "1 [1,10]";
    // Equality is exact: the two values differ only in the last bit, so the change is announced.
    // The log formats the stored value as 0.1.
    QTest::newRow("double last bit counts")
        << doubleM << "value 0.1" << "value 0.10000000000000002"
        << QStringList{changed, "valueChanged(p,0.1)"} << "0.1 [-2147483647,2147483647]";
    // NaN is refused in every setter: value, either bound and a range with only one NaN bound.
    // Each refusal leaves the state as it was and emits nothing.
    QTest::newRow("double nan value") << doubleM << "range 0 10; value 5" << "value nan" << none << "5 [0,10]";
    QTest::newRow("double nan minimum") << doubleM << "range 0 10; value 5" << "min nan" << none << "5 [0,10]";
    QTest::newRow("double nan maximum") << doubleM << "range 0 10; value 5" << "max nan" << none << "5 [0,10]";
    QTest::newRow("double nan range") << doubleM << "range 0 10; value 5" << "range nan 3" << none << "5 [0,10]";
    // A negative double step is stored as 0.
    QTest::newRow("double negative step") << doubleM << "" << "step -0.5"
                                          << QStringList{"singleStepChanged(p,0)"} << "0 [-2147483647,2147483647]";
    // Decimals are clamped to 0..13: 20 becomes 13 and -1 becomes 0.
    QTest::newRow("double decimals high") << doubleM << "" << "decimals 20"
                                          << QStringList{"decimalsChanged(p,13)"} << "0 [-2147483647,2147483647]";
    QTest::newRow("double decimals negative") << doubleM << "" << "decimals -1"
                                              << QStringList{"decimalsChanged(p,0)"} << "0 [-2147483647,2147483647]";
    // Setup already stored 20 as 13, so setting 13 is no change.
    QTest::newRow("double same decimals") << doubleM << "decimals 20" << "decimals 13" << none
                                          << "0 [-2147483647,2147483647]";

    // Dates are ordered by day; a null date orders before all of them.
    QTest::newRow("date below minimum")
        << dateM << "value 2000-01-01" << "value 1700-01-01"
        << QStringList{changed, "valueChanged(p,1752-09-14)"} << "1752-09-14 [1752-09-14,7999-12-31]";
    // A null date falls below every valid date and is clamped to the default minimum 1752-09-14.
    QTest::newRow("date null is minimum")
        << dateM << "value 2000-01-01" << "value null"
        << QStringList{changed, "valueChanged(p,1752-09-14)"} << "1752-09-14 [1752-09-14,7999-12-31]";
    // The bounds are ordered as [2020-01-01, 2020-12-31], and the value 2021-06-01 is clamped down
    // to the maximum.
    QTest::newRow("date reversed range")
        << dateM << "value 2021-06-01" << "range 2020-12-31 2020-01-01"
        << QStringList{"rangeChanged(p,2020-01-01,2020-12-31)", changed, "valueChanged(p,2020-12-31)"}
        << "2020-12-31 [2020-01-01,2020-12-31]";
    // A minimum equal to the default one emits nothing.
    QTest::newRow("date same minimum") << dateM << "value 2000-01-01" << "min 1752-09-14" << none
                                       << "2000-01-01 [1752-09-14,7999-12-31]";

    // Sizes are bounded and ordered per component.
    QTest::newRow("size fresh") << sizeM << "" << "" << none << "0x0 [0x0,2147483647x2147483647]";
    // Each component is clamped on its own: width 200 drops to 100 and height 5 rises to 10.
    QTest::newRow("size bounded per component")
        << sizeM << "range 10x10 100x50" << "value 200x5"
        << QStringList{changed, "valueChanged(p,100x10)"} << "100x10 [10x10,100x50]";
    // Bounds are ordered per component: 100x10 and 10x50 give a minimum of 10x10 and a maximum of
    // 100x50. The old value 0x0 then rises to 10x10.
    QTest::newRow("size range ordered per component")
        << sizeM << "" << "range 100x10 10x50"
        << QStringList{"rangeChanged(p,10x10,100x50)", changed, "valueChanged(p,10x10)"}
        << "10x10 [10x10,100x50]";
    // Only the width gains a minimum, so only the width of 5x5 moves, giving 20x5.
    QTest::newRow("size minimum of one component")
        << sizeM << "value 5x5" << "min 20x0"
        << QStringList{"rangeChanged(p,20x0,2147483647x2147483647)", changed, "valueChanged(p,20x5)"}
        << "20x5 [20x0,2147483647x2147483647]";
    // A maximum of 8x8 still holds 5x5, so only the range changes.
    QTest::newRow("size maximum above value") << sizeM << "value 5x5" << "max 8x8"
                                              << QStringList{"rangeChanged(p,0x0,8x8)"} << "5x5 [0x0,8x8]";

    // Per component: widths 10 and 2 give 2..10 and heights 1 and 5 give 1..5.
    QTest::newRow("sizef range ordered per component")
        << sizeFM << "" << "range 10x1 2x5"
        << QStringList{"rangeChanged(p,2x1,10x5)", changed, "valueChanged(p,2x1)"} << "2x1 [2x1,10x5]";
    QTest::newRow("sizef bounded") << sizeFM << "range 0x0 100x50" << "value 150x20"
                                   << QStringList{changed, "valueChanged(p,100x20)"} << "100x20 [0x0,100x50]";
    // 150x20 clamps to 100x20, already stored, so nothing is emitted.
    QTest::newRow("sizef bounded onto current") << sizeFM << "range 0x0 100x50; value 150x20" << "value 150x20"
                                                << none << "100x20 [0x0,100x50]";
    // 1e-13 is stored and announced instead of being treated as equal to 0, so no tolerance is
    // applied.
    QTest::newRow("sizef zero differs from tiny")
        << sizeFM << "" << "value 1e-13x0" << QStringList{changed, "valueChanged(p,1e-13x0)"}
        << "1e-13x0 [0x0,2147483647x2147483647]";
    // A NaN in any one component refuses the whole value or range.
    QTest::newRow("sizef nan value") << sizeFM << "value 3x3" << "value nanx1" << none
                                     << "3x3 [0x0,2147483647x2147483647]";
    QTest::newRow("sizef nan range") << sizeFM << "value 3x3" << "range 0x0 nanx5" << none
                                     << "3x3 [0x0,2147483647x2147483647]";
    // The sizef manager clamps decimals to 13, like the double manager.
    QTest::newRow("sizef decimals") << sizeFM << "" << "decimals 20" << QStringList{"decimalsChanged(p,13)"}
                                    << "0x0 [0x0,2147483647x2147483647]";
}

void TestManagerRules::boundedRules()
{
    QFETCH(QByteArray, manager);
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(QStringList, signalList);
    QFETCH(QString, state);

    // The manager is created from its class name; QScopedPointer deletes it at the end of the row.
    QScopedPointer<ZoAbstractPropertyManager> m(zoCreateManager(manager, nullptr));
    ZoProperty *p = m->addProperty(QStringLiteral("p"));
    run(m.data(), p, setup);
    ZoSignalLog log;
    log.watch(m.data());

    run(m.data(), p, action);
    QCOMPARE(log.entries(), signalList);
    // The leading :: is needed because the fetched local QString named state hides the helper
    // function.
    QCOMPARE(::state(m.data(), p), state);
}

// An invalid initial means the fresh default is not set first. announced is the log's text for the
// new value.
void TestManagerRules::plainValues_data()
{
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("announced");

    QTest::newRow("bool") << QByteArray("ZoBoolPropertyManager") << QVariant(false) << QVariant(true)
                          << "true";
    QTest::newRow("string") << QByteArray("ZoStringPropertyManager") << QVariant(QString())
                            << QVariant(QStringLiteral("text")) << "text";
    QTest::newRow("int") << QByteArray("ZoIntPropertyManager") << QVariant(0) << QVariant(7) << "7";
    QTest::newRow("double") << QByteArray("ZoDoublePropertyManager") << QVariant(0.0) << QVariant(2.5) << "2.5";
    QTest::newRow("date") << QByteArray("ZoDatePropertyManager") << QVariant() << QVariant(QDate(2001, 2, 3))
                          << "2001-02-03";
    QTest::newRow("time") << QByteArray("ZoTimePropertyManager") << QVariant() << QVariant(QTime(1, 2, 3))
                          << "01:02:03.000";
    // A null time is announced as an empty string, and the announcement shows a fresh time
    // property holds a different value.
    QTest::newRow("null time") << QByteArray("ZoTimePropertyManager") << QVariant() << QVariant(QTime())
                               << "";
    QTest::newRow("datetime") << QByteArray("ZoDateTimePropertyManager") << QVariant()
                              << QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)))
                              << "2001-02-03T04:05:06.000";
    QTest::newRow("size") << QByteArray("ZoSizePropertyManager") << QVariant(QSize(0, 0))
                          << QVariant(QSize(20, 30)) << "20x30";
    QTest::newRow("key sequence") << QByteArray("ZoKeySequencePropertyManager") << QVariant(QKeySequence())
                                  << QVariant(QKeySequence(QStringLiteral("Ctrl+K"))) << "Ctrl+K";
    QTest::newRow("char") << QByteArray("ZoCharPropertyManager") << QVariant(QChar()) << QVariant(QChar('x'))
                          << "x";
    // Qt::WaitCursor has shape value 3.
    QTest::newRow("cursor") << QByteArray("ZoCursorPropertyManager") << QVariant(QCursor())
                            << QVariant(QCursor(Qt::WaitCursor)) << "shape3";
    // The colour is logged as #AARRGGBB, so alpha 4 comes first, then red 1, green 2 and blue 3.
    QTest::newRow("colour") << QByteArray("ZoColorPropertyManager") << QVariant(QColor())
                            << QVariant(QColor(1, 2, 3, 4)) << "#04010203";
    QTest::newRow("locale") << QByteArray("ZoLocalePropertyManager") << QVariant(QLocale())
                            << QVariant(QLocale(QLocale::German, QLocale::Austria)) << "de_AT";
    const QFont font(QStringLiteral("DejaVu Sans"), 20);
    // The expected text comes from QFont::toString of the same font, so it matches whatever fonts
    // the platform resolves.
    QTest::newRow("font") << QByteArray("ZoFontPropertyManager") << QVariant(QFont()) << QVariant(font)
                          << font.toString();
    QTest::newRow("point") << QByteArray("ZoPointPropertyManager") << QVariant(QPoint(0, 0))
                           << QVariant(QPoint(3, -4)) << "(3,-4)";
    QTest::newRow("pointf") << QByteArray("ZoPointFPropertyManager") << QVariant(QPointF(0, 0))
                            << QVariant(QPointF(0.5, 1)) << "(0.5,1)";
    QTest::newRow("rect") << QByteArray("ZoRectPropertyManager") << QVariant(QRect())
                          << QVariant(QRect(1, 2, 3, 4)) << "(1,2 3x4)";
    QTest::newRow("rectf") << QByteArray("ZoRectFPropertyManager") << QVariant(QRectF(0, 0, 0, 0))
                           << QVariant(QRectF(1, 2, 3, 4)) << "(1,2 3x4)";
    // Horizontal Expanding is policy value 7 and Fixed is 0.
    QTest::newRow("size policy") << QByteArray("ZoSizePolicyPropertyManager")
                                 << QVariant(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed))
                                 << QVariant(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)) << "(7,0,0,0)";
    QTest::newRow("sizef") << QByteArray("ZoSizeFPropertyManager") << QVariant(QSizeF(0, 0))
                           << QVariant(QSizeF(1.5, 2)) << "1.5x2";
}

// Every manager: an equal value emits nothing, a different one is stored
// and announced once, property change first.
void TestManagerRules::plainValues()
{
    QFETCH(QByteArray, manager);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, value);
    QFETCH(QString, announced);

    QScopedPointer<ZoAbstractPropertyManager> m(zoCreateManager(manager, nullptr));
    ZoProperty *p = m->addProperty(QStringLiteral("p"));
    ZoSignalLog log;
    log.watch(m.data());

    if (initial.isValid()) {
        // Setting the fresh default again must emit nothing, which proves the initial value equals
        // the manager's default.
        QVERIFY(zoInvoke(m.data(), "setValue", p, {initial}));
        QCOMPARE(log.take(), QStringList());
    }
    // The first real change yields exactly propertyChanged followed by valueChanged.
    QVERIFY(zoInvoke(m.data(), "setValue", p, {value}));
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", QStringLiteral("valueChanged(p,%1)").arg(announced)}));
    // The same value again is no change and emits nothing.
    QVERIFY(zoInvoke(m.data(), "setValue", p, {value}));
    QCOMPARE(log.take(), QStringList());
}

void TestManagerRules::foreignProperty_data()
{
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("bool") << QByteArray("ZoBoolPropertyManager") << QVariant(true);
    QTest::newRow("string") << QByteArray("ZoStringPropertyManager") << QVariant(QStringLiteral("x"));
    QTest::newRow("int") << QByteArray("ZoIntPropertyManager") << QVariant(3);
    QTest::newRow("double") << QByteArray("ZoDoublePropertyManager") << QVariant(3.0);
    QTest::newRow("date") << QByteArray("ZoDatePropertyManager") << QVariant(QDate(2001, 1, 1));
    QTest::newRow("time") << QByteArray("ZoTimePropertyManager") << QVariant(QTime(1, 1));
    QTest::newRow("size") << QByteArray("ZoSizePropertyManager") << QVariant(QSize(3, 3));
    QTest::newRow("sizef") << QByteArray("ZoSizeFPropertyManager") << QVariant(QSizeF(3, 3));
    QTest::newRow("key sequence") << QByteArray("ZoKeySequencePropertyManager")
                                  << QVariant(QKeySequence(QStringLiteral("F5")));
    QTest::newRow("char") << QByteArray("ZoCharPropertyManager") << QVariant(QChar('x'));
    QTest::newRow("cursor") << QByteArray("ZoCursorPropertyManager") << QVariant(QCursor(Qt::WaitCursor));
    QTest::newRow("colour") << QByteArray("ZoColorPropertyManager") << QVariant(QColor(Qt::red));
    QTest::newRow("locale") << QByteArray("ZoLocalePropertyManager") << QVariant(QLocale(QLocale::German));
    QTest::newRow("font") << QByteArray("ZoFontPropertyManager") << QVariant(QFont(QStringLiteral("x"), 30));
    QTest::newRow("point") << QByteArray("ZoPointPropertyManager") << QVariant(QPoint(3, 3));
    QTest::newRow("rect") << QByteArray("ZoRectPropertyManager") << QVariant(QRect(3, 3, 3, 3));
}

// A property of another manager is ignored by every setter and has no text.
void TestManagerRules::foreignProperty()
{
    QFETCH(QByteArray, manager);
    QFETCH(QVariant, value);

    // The stranger belongs to a group manager, so the manager under test does not own it.
    QScopedPointer<ZoAbstractPropertyManager> m(zoCreateManager(manager, nullptr));
    ZoGroupPropertyManager other;
    ZoProperty *stranger = other.addProperty(QStringLiteral("stranger"));
    ZoSignalLog log;
    log.watch(m.data());

    // zoInvoke only has to succeed in calling the setter; the manager itself must ignore the
    // property.
    QVERIFY(zoInvoke(m.data(), "setValue", stranger, {value}));
    QCOMPARE(log.entries(), QStringList());
    QCOMPARE(m->valueText(stranger), QString());
}

void TestManagerRules::attributesLeaveValue_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("int step") << "int";
    QTest::newRow("double step and decimals") << "double";
}

// Attribute setters leave the value alone: no property change for them.
void TestManagerRules::attributesLeaveValue()
{
    // which picks one of two blocks; the int block returns early so its manager is never mixed
    // with the double one.
    QFETCH(QString, which);
    ZoSignalLog log;
    if (which == QLatin1String("int")) {
        ZoIntPropertyManager m;
        ZoProperty *p = m.addProperty(QStringLiteral("p"));
        // A new int property starts with single step 1.
        QCOMPARE(m.singleStep(p), 1);
        log.watch(&m);
        m.setSingleStep(p, 5);
        QCOMPARE(log.take(), QStringList{"singleStepChanged(p,5)"});
        QCOMPARE(m.singleStep(p), 5);
        return;
    }
    ZoDoublePropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, 3.14159);
    // Without a decimals call, 3.14159 is shown with two decimals.
    QCOMPARE(p->valueText(), QStringLiteral("3.14"));
    log.watch(&m);
    // Decimals change only the shown text ("3.14" to "3"), and the log holds decimalsChanged with
    // no propertyChanged.
    m.setDecimals(p, 0);
    QCOMPARE(log.take(), QStringList{"decimalsChanged(p,0)"});
    QCOMPARE(p->valueText(), QStringLiteral("3"));
    m.setSingleStep(p, 0.25);
    QCOMPARE(log.take(), QStringList{"singleStepChanged(p,0.25)"});
}

void TestManagerRules::stringExpression_data()
{
    QTest::addColumn<QRegExp>("expression");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    // The whole text must match: "12a" is refused even though "12" matches, and "" is refused
    // because + needs at least one digit.
    const QRegExp digits(QStringLiteral("[0-9]+"));
    QTest::newRow("digits match") << digits << "123" << true;
    QTest::newRow("partial match refused") << digits << "12a" << false;
    QTest::newRow("empty refused") << digits << "" << false;
    // The pattern "[0-9" is invalid, and an invalid expression accepts any text.
    QTest::newRow("invalid accepts all") << QRegExp(QStringLiteral("[0-9")) << "anything" << true;
    // A wildcard "*" accepts even the empty string.
    QTest::newRow("default accepts all") << QRegExp(QStringLiteral("*"), Qt::CaseSensitive, QRegExp::Wildcard)
                                         << "" << true;
}

void TestManagerRules::stringExpression()
{
    QFETCH(QRegExp, expression);
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    ZoStringPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // "start" is set before the expression, and setting an expression keeps existing text, so a
    // refused value leaves "start" in place.
    m.setValue(p, QStringLiteral("start"));
    m.setRegExp(p, expression);
    ZoSignalLog log;
    log.watch(&m);

    m.setValue(p, text);
    if (accepted) {
        // An accepted text is announced once, property change first.
        QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p," + text + ")"}));
        QCOMPARE(m.value(p), text);
    } else {
        QCOMPARE(log.take(), QStringList());
        QCOMPARE(m.value(p), QStringLiteral("start"));
    }
}

void TestManagerRules::stringNewExpressionKeepsText()
{
    ZoStringPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // A new string property starts with the wildcard "*" expression, which accepts any text.
    QCOMPARE(m.regExp(p), QRegExp(QStringLiteral("*"), Qt::CaseSensitive, QRegExp::Wildcard));
    m.setValue(p, QStringLiteral("abc"));
    ZoSignalLog log;
    log.watch(&m);

    const QRegExp digits(QStringLiteral("[0-9]+"));
    // Setting an expression emits only regExpChanged and does not recheck "abc" against it.
    m.setRegExp(p, digits);
    QCOMPARE(log.take(), QStringList{"regExpChanged(p,[0-9]+)"});
    QCOMPARE(m.value(p), QStringLiteral("abc"));
    // An equal expression emits nothing.
    m.setRegExp(p, digits);
    QCOMPARE(log.take(), QStringList());
}

void TestManagerRules::boolTextsAndIcons()
{
    ZoBoolPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // A fresh bool property holds false and shows "False".
    QCOMPARE(p->valueText(), QStringLiteral("False"));
    const QImage off = p->valueIcon().pixmap(64).toImage();
    QVERIFY(!off.isNull());
    // The icon is rendered at 64 pixels; its width must reach at least the style's list-view icon
    // size.
    QVERIFY(off.width() >= QApplication::style()->pixelMetric(QStyle::PM_ListViewIconSize));

    m.setValue(p, true);
    QCOMPARE(p->valueText(), QStringLiteral("True"));
    // The icon for true must differ from the one for false.
    QVERIFY(p->valueIcon().pixmap(64).toImage() != off);

    ZoGroupPropertyManager other;
    ZoProperty *stranger = other.addProperty();
    // For a property it does not own, the bool manager returns a null icon and false.
    QVERIFY(m.valueIcon(stranger).isNull());
    QCOMPARE(m.value(stranger), false);
}

void TestManagerRules::groupHasNoValue()
{
    ZoGroupPropertyManager groups;
    ZoIntPropertyManager ints;
    ZoProperty *group = groups.addProperty(QStringLiteral("group"));
    ZoProperty *number = ints.addProperty(QStringLiteral("number"));
    // The int property becomes a child of the group, but its text still comes from its own
    // manager.
    group->addSubProperty(number);

    QVERIFY(!group->hasValue());
    QCOMPARE(group->valueText(), QString());
    ints.setValue(number, 4);
    QCOMPARE(number->valueText(), QStringLiteral("4"));
    // Equal method counts show the group manager adds no signals, slots or invokables to the
    // abstract base.
    QCOMPARE(groups.metaObject()->methodCount(), ZoAbstractPropertyManager::staticMetaObject.methodCount());
}

void TestManagerRules::dateAndTimeTexts()
{
    ZoDatePropertyManager dates;
    ZoTimePropertyManager times;
    ZoDateTimePropertyManager dateTimes;
    ZoProperty *date = dates.addProperty(QStringLiteral("d"));
    ZoProperty *time = times.addProperty(QStringLiteral("t"));
    ZoProperty *dateTime = dateTimes.addProperty(QStringLiteral("dt"));

    // A new date property holds today's date within the range 1752-09-14 to 7999-12-31.
    QCOMPARE(dates.value(date), QDate::currentDate());
    QCOMPARE(dates.minimum(date), QDate(1752, 9, 14));
    QCOMPARE(dates.maximum(date), QDate(7999, 12, 31));

    // Texts use the current locale's short formats, so the expected strings are built with the
    // same formats.
    const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    const QString timeFormat = QLocale().timeFormat(QLocale::ShortFormat);
    dates.setValue(date, QDate(2003, 4, 5));
    times.setValue(time, QTime(6, 7, 8));
    const QDateTime when(QDate(2003, 4, 5), QTime(6, 7, 8));
    dateTimes.setValue(dateTime, when);
    QCOMPARE(date->valueText(), QDate(2003, 4, 5).toString(dateFormat));
    QCOMPARE(time->valueText(), QTime(6, 7, 8).toString(timeFormat));
    // The date-time text is the short date format and the short time format joined by one space.
    QCOMPARE(dateTime->valueText(), when.toString(dateFormat + QLatin1Char(' ') + timeFormat));
}

// Q_OBJECT is declared in this .cpp, so the moc output included below is needed for the class to
// link.
ZO_TEST_MAIN(TestManagerRules)
#include "tst_managerrules.moc"
