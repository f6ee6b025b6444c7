/*
 * Tests the enum property manager by running short command scripts against one property and
 * checking the signals emitted, the stored index, the shown text and any returned index. The `run`
 * helper turns each "; "-joined command into one setter call on the manager. `changes` runs a
 * row's setup before a ZoSignalLog starts watching, so only the action's signals are compared. The
 * other tests cover a fresh property's defaults, the icon, data and type maps, what the first
 * about-to-change signal can observe, the lookup helpers, and a property owned by another manager.
 */
#include <QtTest>

#include "zoenumpropertymanager.h"
#include "zogrouppropertymanager.h"
#include "zosignallog.h"
#include "zotestenv.h"

namespace {
// Commands: "names A,B", "index 1", "text free", "byname B", "bydata 20",
// "data 0:10,1:20", "regexp [0-9]+"; several joined with "; ".
void run(ZoEnumPropertyManager *m, ZoProperty *p, const QString &commands, int *returned = nullptr)
{
    // The separator is the two characters "; ", so "a;b" with no space stays one command;
    // SkipEmptyParts makes an empty script run nothing.
    for (const QString &command : commands.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        // section() splits at the first space only: "data 0:10,1:20" gives verb "data" and
        // argument "0:10,1:20", and "names " gives an empty argument.
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString argument = command.section(QLatin1Char(' '), 1);
        int result = 0;
        if (verb == QLatin1String("names")) {
            // Splitting an empty string yields one empty string, so without this check "names "
            // would set a single unnamed item instead of clearing the list.
            m->setEnumNames(p, argument.isEmpty() ? QStringList() : argument.split(QLatin1Char(',')));
        } else if (verb == QLatin1String("index")) {
            // The argument is converted to int so the index overload is called; "text" below
            // passes the QString itself and reaches the free-text overload.
            m->setValue(p, argument.toInt());
        } else if (verb == QLatin1String("text")) {
            m->setValue(p, argument);
        } else if (verb == QLatin1String("byname")) {
            // Only "byname" and "bydata" produce a result; every other verb leaves result at 0.
            result = m->setValueByName(p, argument);
        } else if (verb == QLatin1String("bydata")) {
            result = m->setValueByData(p, argument.toInt());
        } else if (verb == QLatin1String("data")) {
            // Each "key:value" pair becomes an int key with an int QVariant value, so "0:10,1:20"
            // gives {0: 10, 1: 20}; a repeated key keeps the later value.
            QMap<int, QVariant> data;
            for (const QString &pair : argument.split(QLatin1Char(',')))
                data.insert(pair.section(QLatin1Char(':'), 0, 0).toInt(), pair.section(QLatin1Char(':'), 1).toInt());
            m->setEnumData(p, data);
        } else if (verb == QLatin1String("regexp")) {
            // The QRegExp is built with its default syntax and case sensitivity, so "[0-9]+" is a
            // regular expression, not a wildcard.
            m->setRegExp(p, QRegExp(argument));
        } else {
            // An unknown verb fails the test and returns from run, so the remaining commands are
            // not executed.
            QFAIL(qPrintable(command));
        }
        // The out value is overwritten after every command, so it holds the result of the last
        // command in the script.
        if (returned)
            *returned = result;
    }
}
} // namespace

class TestEnumManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changes_data();
    void changes();
    void freshProperty();
    void itemMapsAlwaysAnnounced();
    void aboutToChangeSeesOldValues();
    void itemLookups();
    void foreignProperty();
};

// Columns: setup runs before recording, action is recorded, signalList is the expected log, index
// is value(p) afterwards, text is the stored free text (checked through setValue(QString)),
// valueText is the shown text and returned is the last command's result.
void TestEnumManager::changes_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("signalList");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<int>("returned");

    const QStringList none;
    // A fresh property has index -1, so the first names move it to 0. The names signal comes
    // first, followed by one propertyChanged and the int valueChanged(old, new).
    QTest::newRow("first names select item 0")
        << "" << "names Low,High"
        << QStringList{"enumNamesChanged(p,[Low,High])", "propertyChanged(p)", "valueChanged(p,-1,0)"}
        << 0 << "" << "Low" << 0;
    // A list equal to the current one emits nothing.
    QTest::newRow("same names again") << "names A,B" << "names A,B" << none << 0 << "" << "A" << 0;
    // The index stays at 0, but changed names are still announced, including a valueChanged whose
    // old and new values are both 0.
    QTest::newRow("new names at same index still announced")
        << "names A,B" << "names X,Y"
        << QStringList{"enumNamesChanged(p,[X,Y])", "propertyChanged(p)", "valueChanged(p,0,0)"}
        << 0 << "" << "X" << 0;
    // An empty list leaves no valid index, so the index goes from 0 to -1 and the shown text
    // becomes empty.
    QTest::newRow("empty names give no index")
        << "names A,B" << "names "
        << QStringList{"enumNamesChanged(p,[])", "propertyChanged(p)", "valueChanged(p,0,-1)"}
        << -1 << "" << "" << 0;
    // Moving the index also moves the free text to the item's name. Both about-to-change signals
    // (int first, then text) precede the text change, then propertyChanged, then the int change.
    QTest::newRow("index moves text")
        << "names A,B; text A" << "index 1"
        << QStringList{"valueAboutToBeChanged(p,1)", "valueAboutToBeChanged(p,B)", "valueChanged(p,A,B)",
                       "propertyChanged(p)", "valueChanged(p,0,1)"}
        << 1 << "B" << "B" << 0;
    // Indices outside 0..count-1 are dropped without any signal.
    QTest::newRow("index past end ignored") << "names A,B" << "index 2" << none << 0 << "" << "A" << 0;
    QTest::newRow("negative index ignored") << "names A,B" << "index -1" << none << 0 << "" << "A" << 0;
    // Free text beside an index: new names select item 0 and keep the text.
    QTest::newRow("same index ignored") << "names A,B; text x; names A,B,C" << "index 0" << none << 0 << "x"
                                        << "x" << 0;
    // Text that is not tied to the current index resets the index to -1. Here the text
    // about-to-change signal comes before the int one, the reverse of an index move.
    QTest::newRow("free text drops index")
        << "names A,B; index 1" << "text free"
        << QStringList{"valueAboutToBeChanged(p,free)", "valueAboutToBeChanged(p,-1)", "valueChanged(p,1,-1)",
                       "propertyChanged(p)", "valueChanged(p,B,free)"}
        << -1 << "free" << "free" << 0;
    // Text equal to the current item's name keeps index 0, so only the text signals and one
    // propertyChanged appear.
    QTest::newRow("text of current item keeps index")
        << "names A,B; text x; names A,B,C" << "text A"
        << QStringList{"valueAboutToBeChanged(p,A)", "propertyChanged(p)", "valueChanged(p,x,A)"}
        << 0 << "A" << "A" << 0;
    // New names keep the stored text "A" even though it is no longer one of them. A text outside
    // the names is what valueText shows.
    QTest::newRow("stale text kept by new names")
        << "names A,B; text A" << "names X,Y"
        << QStringList{"enumNamesChanged(p,[X,Y])", "propertyChanged(p)", "valueChanged(p,0,0)"}
        << 0 << "A" << "A" << 0;
    // When the stored text "B" is one of the new names, valueText shows the name at the index
    // ("A"), not the text.
    QTest::newRow("text among names shows index name")
        << "names A,B; text B" << "names A,B,C"
        << QStringList{"enumNamesChanged(p,[A,B,C])", "propertyChanged(p)", "valueChanged(p,1,0)"}
        << 0 << "B" << "A" << 0;
    // An unknown name returns -1 and emits nothing.
    QTest::newRow("by missing name") << "names A,B" << "byname Z" << none << 0 << "" << "A" << -1;
    // A found name returns its index and signals exactly like "index 1".
    QTest::newRow("by name")
        << "names A,B; text A" << "byname B"
        << QStringList{"valueAboutToBeChanged(p,1)", "valueAboutToBeChanged(p,B)", "valueChanged(p,A,B)",
                       "propertyChanged(p)", "valueChanged(p,0,1)"}
        << 1 << "B" << "B" << 1;
    // Items 1 and 2 both hold 20; the lowest index, 1, wins and is returned.
    QTest::newRow("by data first match")
        << "names A,B,C; text A; data 0:10,1:20,2:20" << "bydata 20"
        << QStringList{"valueAboutToBeChanged(p,1)", "valueAboutToBeChanged(p,B)", "valueChanged(p,A,B)",
                       "propertyChanged(p)", "valueChanged(p,0,1)"}
        << 1 << "B" << "B" << 1;
    // Data 10 maps to index 0, which is already current, so only the free text changes from "free"
    // to "A". The returned value is that index, 0.
    QTest::newRow("by data replaces free text")
        << "names A,B; text free; names A,B,C; data 0:10,1:20" << "bydata 10"
        << QStringList{"valueAboutToBeChanged(p,A)", "propertyChanged(p)", "valueChanged(p,free,A)"}
        << 0 << "A" << "A" << 0;
    // Data held by no item returns -1 and emits nothing.
    QTest::newRow("by missing data") << "names A,B; data 0:10" << "bydata 30" << none << 0 << "" << "A" << -1;
    // Data stored under key 5 has no name at that index (only index 0 exists), so the lookup
    // reports -1.
    QTest::newRow("by data without a name") << "names A; data 5:10" << "bydata 10" << none << 0 << "" << "A" << -1;
    // Setting an expression does not recheck the stored text: "abc" stays, and only regExpChanged
    // is emitted.
    QTest::newRow("expression keeps rejected text")
        << "names A,B; text abc" << "regexp [0-9]+" << QStringList{"regExpChanged(p,[0-9]+)"} << -1 << "abc"
        << "abc" << 0;
    // An equal expression is not announced again. On a fresh property the index is -1 and the text
    // empty.
    QTest::newRow("same expression") << "regexp [0-9]+" << "regexp [0-9]+" << none << -1 << "" << "" << 0;
}

void TestEnumManager::changes()
{
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(QStringList, signalList);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, valueText);
    QFETCH(int, returned);

    // A new manager per row keeps each row's state and signals independent.
    ZoEnumPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    run(&m, p, setup);
    // The log starts watching only after setup, so setup signals never reach the comparison.
    ZoSignalLog log;
    log.watch(&m);

    int result = 0;
    // result receives the return value of the action's last command.
    run(&m, p, action, &result);
    QCOMPARE(log.entries(), signalList);
    QCOMPARE(m.value(p), index);
    QCOMPARE(p->valueText(), valueText);
    QCOMPARE(result, returned);
    // The free text is what setValue(QString) compares against.
    ZoSignalLog textLog;
    // A separate log keeps this check apart from the action's entries. An empty log here proves
    // the stored free text equals the row's text, since setValue(QString) only reacts to a
    // different text.
    textLog.watch(&m);
    m.setValue(p, text);
    QCOMPARE(textLog.entries(), QStringList());
}

// Checks the defaults of a new property: index -1, no text, no icon, a wildcard "*" expression and
// no names.
void TestEnumManager::freshProperty()
{
    ZoEnumPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    QCOMPARE(m.value(p), -1);
    QCOMPARE(p->valueText(), QString());
    QVERIFY(p->valueIcon().isNull());
    QCOMPARE(m.regExp(p), QRegExp(QStringLiteral("*"), Qt::CaseSensitive, QRegExp::Wildcard));
    QVERIFY(m.enumNames(p).isEmpty());

    // On an empty list a negative index means none: nothing changes.
    ZoSignalLog log;
    log.watch(&m);
    // -5 is outside the empty list and maps to "none", equal to the current -1, so nothing is
    // emitted.
    m.setValue(p, -5);
    QCOMPARE(log.entries(), QStringList());
}

// Map setters announce every call, even when the map passed equals the stored one.
void TestEnumManager::itemMapsAlwaysAnnounced()
{
    ZoEnumPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setEnumNames(p, {QStringLiteral("A"), QStringLiteral("B")});
    ZoSignalLog log;
    log.watch(&m);

    QPixmap red(8, 8);
    red.fill(Qt::red);
    const QMap<int, QIcon> icons{{1, QIcon(red)}};
    m.setEnumIcons(p, icons);
    // The identical icon map is passed again and still produces both signals, as the expected log
    // shows.
    m.setEnumIcons(p, icons);
    const QMap<int, QString> types{{0, QStringLiteral("int")}};
    m.setEnumDataType(p, types);
    m.setEnumData(p, {{0, 7}});
    QCOMPARE(log.take(), (QStringList{"enumIconsChanged(p,QMap<int,QIcon>)", "propertyChanged(p)",
                                      "enumIconsChanged(p,QMap<int,QIcon>)", "propertyChanged(p)",
                                      "enumDataTypeChanged(p,QMap<int,QString>)", "propertyChanged(p)",
                                      "enumDataChanged(p,QMap<int,QVariant>)", "propertyChanged(p)"}));
    // Setting names earlier selected item 0.
    QCOMPARE(m.value(p), 0);
    // Item 0 has no icon, so the shown icon follows the current index and is null here.
    QVERIFY(p->valueIcon().isNull());
    m.setValue(p, 1);
    QVERIFY(!p->valueIcon().isNull());
    // Index 1 has no data entry, so the current data is an invalid QVariant.
    QCOMPARE(m.currentEnumData(p), QVariant());
    m.setValue(p, 0);
    QCOMPARE(m.currentEnumData(p), QVariant(7));
    // The data type is looked up by the current index, 0, in the type map.
    QCOMPARE(m.currentEnumDataType(p), QStringLiteral("int"));
}

// The int about-to-change signal must fire before anything is stored. The lambda reads the value
// and text at emission time and expects the old index 0 and text "A".
void TestEnumManager::aboutToChangeSeesOldValues()
{
    ZoEnumPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setEnumNames(p, {QStringLiteral("A"), QStringLiteral("B")});
    m.setValue(p, QStringLiteral("A"));

    QStringList seen;
    // QOverload picks the int overload of valueAboutToBeChanged; the text overload is not
    // connected.
    connect(&m, QOverload<ZoProperty *, int>::of(&ZoEnumPropertyManager::valueAboutToBeChanged), this,
            [&](ZoProperty *, int next) { seen << QStringLiteral("%1->%2 %3").arg(m.value(p)).arg(next).arg(p->valueText()); });
    m.setValue(p, 1);
    QCOMPARE(seen, QStringList{"0->1 A"});
}

// Lookups return the first match: "A" sits at 0 and 2 and 20 at 1 and 2. Name matching is case
// sensitive, and any index past the end yields an empty result.
void TestEnumManager::itemLookups()
{
    ZoEnumPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setEnumNames(p, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
    m.setEnumData(p, {{0, 10}, {1, 20}, {2, 20}});
    QCOMPARE(m.indexOfName(p, QStringLiteral("A")), 0);
    QCOMPARE(m.indexOfName(p, QStringLiteral("a")), -1);
    QCOMPARE(m.indexOfData(p, 20), 1);
    QCOMPARE(m.indexOfData(p, 30), -1);
    QCOMPARE(m.enumDataAt(p, 2), QVariant(20));
    QCOMPARE(m.enumDataAt(p, 3), QVariant());
    QCOMPARE(m.enumNameAt(p, 1), QStringLiteral("B"));
    QCOMPARE(m.enumNameAt(p, 5), QString());
}

// A property created by a group manager is unknown to the enum manager, so every setter does
// nothing and emits nothing.
void TestEnumManager::foreignProperty()
{
    ZoEnumPropertyManager m;
    ZoGroupPropertyManager other;
    ZoProperty *stranger = other.addProperty(QStringLiteral("stranger"));
    ZoSignalLog log;
    log.watch(&m);

    m.setEnumNames(stranger, {QStringLiteral("A")});
    m.setValue(stranger, 0);
    m.setValue(stranger, QStringLiteral("A"));
    // Both lookup setters report -1 for a property they do not own.
    QCOMPARE(m.setValueByName(stranger, QStringLiteral("A")), -1);
    QCOMPARE(m.setValueByData(stranger, 1), -1);
    m.setEnumIcons(stranger, {});
    m.setRegExp(stranger, QRegExp(QStringLiteral("x")));
    QCOMPARE(log.entries(), QStringList());
    QCOMPARE(m.value(stranger), -1);
    // A foreign property reports a default-constructed QRegExp, not the wildcard "*" that an owned
    // property starts with.
    QCOMPARE(m.regExp(stranger), QRegExp());
    QCOMPARE(m.valueText(stranger), QString());
}

// Q_OBJECT is declared in this .cpp, so the moc output included below is needed for the class to
// link.
ZO_TEST_MAIN(TestEnumManager)
#include "tst_enummanager.moc"
