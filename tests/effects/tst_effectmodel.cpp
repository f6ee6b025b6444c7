/*
 * Unit tests for the effect model and its item tree. They cover ZoEffectItemData child order,
 * ownership and deep assignment, the static description tables and their lookup, and the defaults
 * a new model builds from the watermark table. They also check the signals and results of add,
 * move, delete, reset, set and apply. The signal tests feed a small command script through
 * runScript and compare every row an EffectSignalRecorder gathered, so one expected list fixes
 * both signal order and return values. initTestCase installs the watermark table. The slots that
 * swap in another table restore it right after building their model, because a model's type items
 * come from the table installed when it was built.
 */
#include "effectsignalrecorder.h"
#include "zoeffectmodel.h"
#include "zotestenv.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QPointer>

namespace {

// Every helper and script command targets this type. Its type item is addressed as position -1 and
// its children from 0 up.
const QString WM = QStringLiteral("Watermark");

// Lists each child's text content in child order. The reorder and stagger tests compare these
// lists.
QStringList childTexts(const ZoEffectModel &model)
{
    QStringList texts;
    for (int i = 0; i < model.childCount(WM); ++i)
        texts << model.value(QStringLiteral("wm_textcontent"), WM, i).toString();
    return texts;
}

// Adds a text child without a position argument, so it is appended after the existing children.
void addText(ZoEffectModel &model, const QString &text)
{
    model.addItem(WM, {{QStringLiteral("wm_istextwatermark"), true}, {QStringLiteral("wm_textcontent"), text}});
}

// Converts a script word into the QVariant that setValue receives. "true" and "false" become bool,
// whole numbers become int, and anything else stays a string. For example "40" becomes int 40 and
// "Regular" the string Regular, which is why the check-state row logs false for the bool and 1 for
// the int.
QVariant scriptValue(const QString &text)
{
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

QString ret(bool value)
{
    return value ? QStringLiteral("=true") : QStringLiteral("=false");
}

// Runs ";"-separated commands on the model and records each boolean result
// as "=true"/"=false" after the signals the command emitted.
void runScript(ZoEffectModel &model, EffectSignalRecorder &recorder, const QString &script)
{
    // Commands are split on ';' and their arguments on single spaces. apply, current and sub
    // return nothing, so they add no "=" row and only their signals appear in the list.
    for (const QString &command : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList a = command.split(QLatin1Char(' '));
        const QString op = a.at(0);
        auto arg = [&](int i) { return a.at(i).toInt(); };
        if (op == QLatin1String("add"))
            recorder.rows << ret(model.addItem(WM, {}, a.size() > 1 ? arg(1) : -1));
        else if (op == QLatin1String("move"))
            recorder.rows << ret(model.moveItem(WM, arg(1), arg(2)));
        else if (op == QLatin1String("delete"))
            recorder.rows << ret(model.deleteItem(WM, arg(1)));
        else if (op == QLatin1String("reset"))
            recorder.rows << ret(model.resetItem(WM, arg(1)));
        else if (op == QLatin1String("set"))
            recorder.rows << ret(model.setValue(a.at(1), scriptValue(a.at(2)), WM, arg(3)));
        else if (op == QLatin1String("apply"))
            model.applyToItems(WM, arg(1), arg(2));
        else if (op == QLatin1String("current"))
            model.setCurrentItem(WM);
        else if (op == QLatin1String("sub"))
            model.setCurrentSubItem(WM, arg(1));
        else if (op == QLatin1String("missing")) {
            // Fade has no description in the watermark table, so every call here takes the refusal
            // path. applyToItems adds no row of its own, and the expected list shows that it emits
            // nothing for this type either.
            const QString other = QStringLiteral("Fade");
            recorder.rows << ret(model.addItem(other, {})) << ret(model.moveItem(other, 0, 1))
                          << ret(model.deleteItem(other, 0)) << ret(model.resetItem(other, 0))
                          << ret(model.setValue(QStringLiteral("k"), 1, other, -1));
            model.applyToItems(other, -1, 1);
        } else
            QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
    }
}

// A table with a nested type and default children, as other effect types
// would describe themselves.
const EffectDescription *customTable()
{
    // Each parameter list ends with a record whose key is null. fade_len defaults to 5, as
    // defaultChildEntries checks.
    static const EffectParamDescription fadeParams[] = {
        {"fade_len", 5, nullptr, 0, 10}, {nullptr, QVariant(), nullptr, QVariant(), QVariant()}};
    // A _checkstate entry in a child's parameters sets that child's check state.
    // defaultChildEntries shows that it is not kept as a data entry.
    static const EffectParamDescription onParams[] = {
        {"_checkstate", true, nullptr, QVariant(), QVariant()}, {"level", 3, nullptr, QVariant(), QVariant()},
        {nullptr, QVariant(), nullptr, QVariant(), QVariant()}};
    static const EffectParamDescription offParams[] = {
        {"_checkstate", false, nullptr, QVariant(), QVariant()},
        {nullptr, QVariant(), nullptr, QVariant(), QVariant()}};
    // Each child record gives a type, an id that ends up under the key "id", and a parameter list.
    // A null record ends the list.
    static const EffectChildDescription children[] = {
        {"Light", 7, onParams}, {"Dark", 8, offParams}, {nullptr, 0, nullptr}};
    // A second Fade record that can only be reached through Blur's nested field. It has the same
    // name and children as the top-level Fade.
    static const EffectDescription nested[] = {
        {"Fade", {0, 0}, {"", ""}, nullptr, {"", "", "", "", ""}, children, fadeParams},
        {nullptr, {0, 0}, {nullptr, nullptr}, nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr}};
    // Blur comes first and carries the nested table, so a search that descends into nested tables
    // meets the nested Fade before the top-level Fade record.
    static const EffectDescription table[] = {
        {"Blur", {0, 0}, {"", ""}, nested, {"", "", "", "", ""}, nullptr, fadeParams},
        {"Fade", {0, 0}, {"", ""}, nullptr, {"", "", "", "", ""}, children, fadeParams},
        {nullptr, {0, 0}, {nullptr, nullptr}, nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr}};
    return table;
}

} // namespace

// QTest runs the slots in declaration order: item tests first, then the table and default tests,
// then the model operations.
class TestEffectModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void itemChildren();
    void itemAssignmentIsDeep();

    void watermarkTable_data();
    void watermarkTable();
    void findDescription_data();
    void findDescription();
    void newModelHoldsDefaults();
    void modelWithoutTable();
    void defaultChildEntries();

    void signalSequences_data();
    void signalSequences();
    void addStaggersPositions();
    void addTakesParams();
    void moveAndDeleteReorder();
    void resetRestoresDefaults();
    void isKeyDefault();
    void assignmentCopiesTree();
};

// The table is static and shared. It decides which type items every model built afterwards
// receives.
void TestEffectModel::initTestCase()
{
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
}

void TestEffectModel::itemChildren()
{
    // A new item uses its type as its object name and starts out checked.
    ZoEffectItemData parent(QStringLiteral("p"));
    QCOMPARE(parent.objectName(), QStringLiteral("p"));
    QCOMPARE(parent.checkState(), int(Qt::Checked));
    // An item built with a parent item joins that item's child list. The third argument is the
    // insert position, and a position out of range appends.
    auto *a = new ZoEffectItemData(QStringLiteral("a"), &parent);
    auto *b = new ZoEffectItemData(QStringLiteral("b"), &parent, 0);    // inserted in front
    auto *c = new ZoEffectItemData(QStringLiteral("c"), &parent, 9);    // out of range: appended
    QCOMPARE(parent.childCount(), 3);
    QCOMPARE(parent.child(0), b);
    QCOMPARE(parent.child(1), a);
    QCOMPARE(parent.child(2), c);
    QCOMPARE(c->parentItem(), &parent);
    // Ownership runs through the item's own child list rather than QObject parenting, so parent()
    // stays null. The end of this test still shows children dying with their item.
    QVERIFY(!c->parent());
    QVERIFY(!parent.child(-1) && !parent.child(3));

    // moveChild refuses equal positions and any index outside 0 to count-1, returning false and
    // leaving the order unchanged.
    QVERIFY(!parent.moveChild(1, 1));
    QVERIFY(!parent.moveChild(3, 0));
    QVERIFY(!parent.moveChild(0, -1));
    // The item at the second index moves to the first, so b,a,c becomes c,b,a. moveItem in
    // moveAndDeleteReorder behaves the same way.
    QVERIFY(parent.moveChild(0, 2));
    QCOMPARE(parent.child(0), c);
    QCOMPARE(parent.child(2), a);

    // An out-of-range index returns null. A taken child leaves the list and must be deleted by the
    // caller.
    QVERIFY(!parent.takeChild(3));
    QPointer<ZoEffectItemData> taken = parent.takeChild(1);
    QCOMPARE(taken.data(), b);
    QCOMPARE(parent.childCount(), 2);
    delete taken;

    // QPointer tracks the grandchild so its destruction can be observed once a is deleted.
    QPointer<ZoEffectItemData> grandChild = new ZoEffectItemData(QString(), a);
    // After b was taken the list is c,a, so index 1 takes a together with its grandchild.
    QPointer<ZoEffectItemData> left = parent.takeChild(1);
    delete left;
    QVERIFY(grandChild.isNull());   // children die with their item
}

void TestEffectModel::itemAssignmentIsDeep()
{
    // target sits inside owner so the test can check that assignment keeps the parent link.
    ZoEffectItemData owner(QStringLiteral("owner"));
    auto *target = new ZoEffectItemData(QStringLiteral("t"), &owner);
    // This old child must be gone after the assignment, leaving exactly the one child copied from
    // source.
    new ZoEffectItemData(QStringLiteral("old"), target);

    ZoEffectItemData source(QStringLiteral("s"));
    source.setData(QStringLiteral("k"), 1);
    source.setCheckState(Qt::Unchecked);
    auto *sc = new ZoEffectItemData(QString(), &source);
    sc->setData(QStringLiteral("wm_textcontent"), QStringLiteral("x"));
    new ZoEffectItemData(QStringLiteral("deep"), sc);

    *target = source;
    // The assignment copies type, object name, check state, data and the whole child subtree as
    // new items. parentItem stays the target's own owner.
    QCOMPARE(target->type(), QStringLiteral("s"));
    QCOMPARE(target->objectName(), QStringLiteral("s"));
    QCOMPARE(target->checkState(), int(Qt::Unchecked));
    QCOMPARE(target->data(QStringLiteral("k")), QVariant(1));
    QCOMPARE(target->parentItem(), &owner);
    QCOMPARE(target->childCount(), 1);
    // The copied child is a new object whose parentItem is the target, not the source child.
    QVERIFY(target->child(0) != sc);
    QCOMPARE(target->child(0)->parentItem(), target);
    QCOMPARE(target->child(0)->data(QStringLiteral("wm_textcontent")).toString(), QStringLiteral("x"));
    QCOMPARE(target->child(0)->child(0)->type(), QStringLiteral("deep"));

    // Changing the source child afterwards shows that the copy shares no data with it.
    sc->setData(QStringLiteral("wm_textcontent"), QStringLiteral("changed"));
    QCOMPARE(target->child(0)->data(QStringLiteral("wm_textcontent")).toString(), QStringLiteral("x"));
    *target = *target;
    // Self-assignment must keep the single child rather than clearing it before copying.
    QCOMPARE(target->childCount(), 1);
}

void TestEffectModel::watermarkTable_data()
{
    // row indexes the watermark parameter list. An empty options list and an invalid minimum or
    // maximum mean the table gives none.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("def");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("maximum");
    const QVariant none;
    // The maximum for both positions is the string source_val, not a number.
    const QVariant frame(QStringLiteral("source_val"));
    QTest::newRow("vposition") << 0 << "wm_vposition" << QVariant(30) << QStringList() << QVariant(-400) << frame;
    QTest::newRow("hposition") << 1 << "wm_hposition" << QVariant(30) << QStringList() << QVariant(-400) << frame;
    QTest::newRow("transparency") << 2 << "wm_transparency" << QVariant(0) << QStringList() << QVariant(0)
                                  << QVariant(100);
    QTest::newRow("fontstyle") << 3 << "wm_fontstyle" << QVariant(QStringLiteral("Regular"))
                               << QStringList{"Regular", "Italic", "Bold", "Bold Italic"} << none << none;
    QTest::newRow("keepratio") << 4 << "wm_imagekeepratio" << QVariant(true) << QStringList() << none << none;
    QTest::newRow("fontcolor") << 5 << "wm_fontcolor" << QVariant(QColor(Qt::white)) << QStringList() << none
                               << none;
    QTest::newRow("fontsize") << 6 << "wm_fontsize" << QVariant(20) << QStringList() << QVariant(1) << QVariant(38);
    QTest::newRow("fontname") << 7 << "wm_fontname" << QVariant(QFont(QStringLiteral("Tahoma"))) << QStringList()
                              << none << none;
}

void TestEffectModel::watermarkTable()
{
    QFETCH(int, row);
    QFETCH(QString, key);
    QFETCH(QVariant, def);
    QFETCH(QStringList, options);
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, maximum);

    const EffectDescription *table = watermarkEffectDescriptions();
    // The watermark table holds exactly one record followed by a null-named end record, and that
    // record has neither nested nor child descriptions.
    QCOMPARE(QString::fromUtf8(table[0].name), WM);
    QVERIFY(!table[1].name);
    QVERIFY(!table[0].nestedDescriptions && !table[0].childDescriptions);
    int rows = 0;
    // Counts parameters up to the null key that ends the list. Exactly eight are described.
    while (table[0].params[rows].key)
        ++rows;
    QCOMPARE(rows, 8);

    const EffectParamDescription &p = table[0].params[row];
    QCOMPARE(QString::fromUtf8(p.key), key);
    // The types are compared first, so a default stored with another type fails even where
    // QVariant comparison could convert between them.
    QCOMPARE(p.defaultValue.userType(), def.userType());
    QCOMPARE(p.defaultValue, def);
    QStringList actualOptions;
    // options is a null-terminated array of C strings, and the pointer itself may be null when a
    // key has no options.
    for (const char *const *o = p.options; o && *o; ++o)
        actualOptions << QString::fromUtf8(*o);
    QCOMPARE(actualOptions, options);
    QCOMPARE(p.minimum, minimum);
    QCOMPARE(p.maximum, maximum);
}

void TestEffectModel::findDescription_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("hasChildren");
    QTest::newRow("watermark") << "Watermark" << false << true << false;
    // Lookup is case-sensitive, and an empty name finds nothing.
    QTest::newRow("other case") << "watermark" << false << false << false;
    QTest::newRow("empty") << "" << false << false << false;
    // Blur's nested table is searched before the next record: its Fade wins.
    QTest::newRow("nested first") << "Fade" << true << true << true;
    QTest::newRow("top level") << "Blur" << true << true << false;
    // Child records such as Light are not descriptions, so lookup never returns them.
    QTest::newRow("child type is no description") << "Light" << true << false << false;
}

void TestEffectModel::findDescription()
{
    QFETCH(QString, type);
    QFETCH(bool, custom);
    QFETCH(bool, found);
    QFETCH(bool, hasChildren);
    const EffectDescription *table = custom ? customTable() : watermarkEffectDescriptions();
    const EffectDescription *d = ZoEffectModel::findDescription(type, table);
    QCOMPARE(d != nullptr, found);
    if (d) {
        QCOMPARE(QString::fromUtf8(d->name), type);
        QCOMPARE(d->childDescriptions != nullptr, hasChildren);
        // Both Fade records share a name and children, so only pointer identity proves that the
        // nested one was returned.
        if (type == QLatin1String("Fade"))
            QCOMPARE(d, &customTable()[0].nestedDescriptions[0]);
    }
    // A null table finds nothing for every row.
    QVERIFY(!ZoEffectModel::findDescription(type, nullptr));
}

void TestEffectModel::newModelHoldsDefaults()
{
    ZoEffectModel model;
    // The root holds one type item per top-level description, which is only Watermark here.
    QCOMPARE(model.root.type(), QStringLiteral("effect root"));
    QCOMPARE(model.root.childCount(), 1);
    QCOMPARE(model.childCount(WM), 0);
    // Position -1 reads the type item, which holds the described defaults. A child index past the
    // end, an unknown key or an undescribed type all read as invalid.
    QCOMPARE(model.value(QStringLiteral("wm_fontsize"), WM, -1), QVariant(20));
    // _checkstate reads as the Qt::CheckState number, 2 for Checked, even though the data map
    // listed below has no such key.
    QCOMPARE(model.value(QStringLiteral("_checkstate"), WM, -1), QVariant(2));
    QVERIFY(!model.value(QStringLiteral("wm_fontsize"), WM, 0).isValid());
    QVERIFY(!model.value(QStringLiteral("nothing"), WM, -1).isValid());
    QVERIFY(!model.value(QStringLiteral("wm_fontsize"), QStringLiteral("Fade"), -1).isValid());

    const ZoEffectItemData *typeItem = model.item(WM, -1);
    // QVariantMap keys come back sorted, so the eight described keys appear in alphabetical order.
    QCOMPARE(typeItem->itemData().keys(),
             (QStringList{"wm_fontcolor", "wm_fontname", "wm_fontsize", "wm_fontstyle", "wm_hposition",
                          "wm_imagekeepratio", "wm_transparency", "wm_vposition"}));
    const QFont font = qvariant_cast<QFont>(typeItem->data(QStringLiteral("wm_fontname")));
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    // fontconfig stands in a real face for the missing one.
    QVERIFY(!QFontInfo(font).family().isEmpty());
    QCOMPARE(qvariant_cast<QColor>(typeItem->data(QStringLiteral("wm_fontcolor"))), QColor(Qt::white));
    // Render and reference sizes start at -1, and the three flags start false.
    QCOMPARE(model.renderWidth, -1);
    QCOMPARE(model.referenceHeight, -1);
    QVERIFY(!model.needRescale && !model.hasWatermark && !model.quietRender);
    // findItem searches from the given item by type name. An undescribed type gives null.
    QCOMPARE(model.findItem(&model.root, WM), typeItem);
    QVERIFY(!model.findItem(&model.root, QStringLiteral("Fade")));
}

void TestEffectModel::modelWithoutTable()
{
    // The table is restored right after construction so later slots are unaffected. The model
    // built without a table has no type items and still refuses to add afterwards.
    ZoEffectModel::setDescriptions(nullptr);
    ZoEffectModel bare;
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
    QCOMPARE(bare.root.childCount(), 0);
    QVERIFY(!bare.addItem(WM, {}));
    QCOMPARE(ZoEffectModel::descriptions(), watermarkEffectDescriptions());
}

void TestEffectModel::defaultChildEntries()
{
    ZoEffectModel::setDescriptions(customTable());
    ZoEffectModel model;
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());

    QCOMPARE(model.root.childCount(), 2);   // top-level records only
    QCOMPARE(model.root.child(0)->type(), QStringLiteral("Blur"));
    QCOMPARE(model.root.child(1)->type(), QStringLiteral("Fade"));
    // Blur's nested table adds no children to Blur's item.
    QCOMPARE(model.root.child(0)->childCount(), 0);
    const ZoEffectItemData *fade = model.root.child(1);
    QCOMPARE(fade->data(QStringLiteral("fade_len")), QVariant(5));
    QCOMPARE(fade->childCount(), 2);
    const ZoEffectItemData *light = fade->child(0);
    const ZoEffectItemData *dark = fade->child(1);
    QCOMPARE(light->type(), QStringLiteral("Light"));
    // Each child's id comes from its record and is stored under "id". The child's other parameters
    // become data.
    QCOMPARE(light->data(QStringLiteral("id")), QVariant(7));
    QCOMPARE(light->data(QStringLiteral("level")), QVariant(3));
    QCOMPARE(light->checkState(), int(Qt::Checked));
    QCOMPARE(dark->data(QStringLiteral("id")), QVariant(8));
    QCOMPARE(dark->checkState(), int(Qt::Unchecked));
    // A false _checkstate parameter unchecks Dark and is not stored as data.
    QVERIFY(!dark->itemData().contains(QStringLiteral("_checkstate")));
    // findItem walks the tree depth first: the child types are found too.
    QCOMPARE(model.findItem(&model.root, QStringLiteral("Dark")), dark);
}

void TestEffectModel::signalSequences_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // Each item_add row has no value and carries the new child's position. Each add returns true.
    QTest::newRow("three adds") << "add;add;add"
                                << QStringList{"data|Watermark|item_add|-|0", "=true", "data|Watermark|item_add|-|1",
                                               "=true", "data|Watermark|item_add|-|2", "=true"};
    // "add 0" inserts in front, so its signal reports position 0 even though two children already
    // exist.
    QTest::newRow("add in front") << "add;add;add 0"
                                  << QStringList{"data|Watermark|item_add|-|0", "=true", "data|Watermark|item_add|-|1",
                                                 "=true", "data|Watermark|item_add|-|0", "=true"};
    QTest::newRow("add past the end appends") << "add;add 7"
                                              << QStringList{"data|Watermark|item_add|-|0", "=true",
                                                             "data|Watermark|item_add|-|1", "=true"};
    // An item_move row carries the move's first argument as its value and -1 as its position.
    QTest::newRow("move") << "add;add;add;move 0 2"
                          << QStringList{"data|Watermark|item_add|-|0", "=true", "data|Watermark|item_add|-|1", "=true",
                                         "data|Watermark|item_add|-|2", "=true", "data|Watermark|item_move|0|-1",
                                         "=true"};
    // A move that changes nothing still emits item_move but returns false. The same holds for an
    // index out of range.
    QTest::newRow("move onto itself still signals") << "add;move 0 0"
                                                    << QStringList{"data|Watermark|item_add|-|0", "=true",
                                                                   "data|Watermark|item_move|0|-1", "=false"};
    QTest::newRow("move out of range still signals") << "add;move 3 0"
                                                     << QStringList{"data|Watermark|item_add|-|0", "=true",
                                                                    "data|Watermark|item_move|3|-1", "=false"};
    QTest::newRow("delete") << "add;add;delete 1"
                            << QStringList{"data|Watermark|item_add|-|0", "=true", "data|Watermark|item_add|-|1",
                                           "=true", "data|Watermark|item_delete|-|1", "=true"};
    // Deleting the type item at -1 or a child that does not exist returns false and emits nothing.
    QTest::newRow("delete type item or past the end") << "add;delete -1;delete 1"
                                                      << QStringList{"data|Watermark|item_add|-|0", "=true", "=false",
                                                                     "=false"};
    // reset emits a single reset row for the child, with no value.
    QTest::newRow("reset") << "add;set wm_transparency 40 0;reset 0"
                           << QStringList{"data|Watermark|item_add|-|0", "=true", "data|Watermark|wm_transparency|40|0",
                                          "=true", "data|Watermark|reset|-|0", "=true"};
    QTest::newRow("reset type item or missing child") << "reset -1;reset 0" << QStringList{"=false", "=false"};
    // Setting a value equal to the stored one returns true without a signal. 0 is the default
    // transparency and Regular the default font style.
    QTest::newRow("set the stored value") << "add;set wm_transparency 0 0;set wm_fontstyle Regular 0"
                                          << QStringList{"data|Watermark|item_add|-|0", "=true", "=true", "=true"};
    // Setting a value on a child that does not exist returns false.
    QTest::newRow("set on missing child") << "set wm_transparency 5 0" << QStringList{"=false"};
    // A key the child does not have yet signals the first time and stays quiet when it is set to
    // the same value again.
    QTest::newRow("set a new key") << "add;set wm_textcontent hi 0;set wm_textcontent hi 0"
                                   << QStringList{"data|Watermark|item_add|-|0", "=true",
                                                  "data|Watermark|wm_textcontent|hi|0", "=true", "=true"};
    // The second false emits nothing because it matches the stored state. The int 1 differs from
    // it, so it signals and is logged as 1.
    QTest::newRow("check state") << "add;set _checkstate false 0;set _checkstate false 0;set _checkstate 1 0"
                                 << QStringList{"data|Watermark|item_add|-|0", "=true",
                                                "data|Watermark|_checkstate|false|0", "=true", "=true",
                                                "data|Watermark|_checkstate|1|0", "=true"};
    // Values set on the type item report position -1.
    QTest::newRow("type item value") << "set wm_fontsize 30 -1"
                                     << QStringList{"data|Watermark|wm_fontsize|30|-1", "=true"};
    // applyToItems emits the model itself together with the third argument. "apply 5 3" names a
    // child that does not exist and emits nothing.
    QTest::newRow("apply") << "add;apply 0 3;apply 5 3;apply -1 1"
                           << QStringList{"data|Watermark|item_add|-|0", "=true", "apply|self|3", "apply|self|1"};
    // setCurrentSubItem passes its index through unchanged, -1 included.
    QTest::newRow("current items") << "current;sub 2;sub -1"
                                   << QStringList{"current|Watermark", "sub|Watermark|2", "sub|Watermark|-1"};
    QTest::newRow("missing type") << "missing" << QStringList{"=false", "=false", "=false", "=false", "=false"};
}

void TestEffectModel::signalSequences()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    ZoEffectModel model;
    // The recorder is attached to a fresh model, so only the script's signals are recorded.
    EffectSignalRecorder recorder(&model);
    runScript(model, recorder, script);
    QCOMPARE(recorder.rows, expected);
}

void TestEffectModel::addStaggersPositions()
{
    ZoEffectModel model;
    addText(model, QStringLiteral("a"));
    addText(model, QStringLiteral("b"));
    // A new child's position is the type item's position plus 30 times the number of children
    // already present. The first child gets 30 + 0 and the second 30 + 30, and the origin keys get
    // the same numbers.
    for (int i = 0; i < 2; ++i) {
        const int at = 30 * (i + 1);
        QCOMPARE(model.value(QStringLiteral("wm_hposition"), WM, i), QVariant(at));
        QCOMPARE(model.value(QStringLiteral("wm_vposition"), WM, i), QVariant(at));
        QCOMPARE(model.value(QStringLiteral("wm_horiposition"), WM, i), QVariant(at));
        QCOMPARE(model.value(QStringLiteral("wm_voriposition"), WM, i), QVariant(at));
    }
    // Inserted in front, placed by the count.
    QVERIFY(model.addItem(WM, {{QStringLiteral("wm_textcontent"), QStringLiteral("c")}}, 0));
    QCOMPARE(childTexts(model), (QStringList{"c", "a", "b"}));
    // Two children existed before this insert, so it gets 30 + 2*30 = 90 even though it lands at
    // index 0.
    QCOMPARE(model.value(QStringLiteral("wm_hposition"), WM, 0), QVariant(90));
    QCOMPARE(model.value(QStringLiteral("wm_voriposition"), WM, 0), QVariant(90));

    // The stagger starts from the type item's own position.
    model.setValue(QStringLiteral("wm_hposition"), 5, WM, -1);
    // With the type item's horizontal position moved to 5 and three children present, h = 5 + 3*30
    // = 95 while v stays 30 + 90 = 120.
    model.addItem(WM, {});
    QCOMPARE(model.value(QStringLiteral("wm_hposition"), WM, 3), QVariant(95));
    QCOMPARE(model.value(QStringLiteral("wm_vposition"), WM, 3), QVariant(120));
    // The origin keys are written on children only, never on the type item.
    QVERIFY(!model.item(WM, -1)->itemData().contains(QStringLiteral("wm_horiposition")));
}

void TestEffectModel::addTakesParams()
{
    ZoEffectModel model;
    // The given params override both the described defaults and the staggered position.
    // _checkstate becomes the check state rather than data.
    const QVariantMap params{{QStringLiteral("_checkstate"), false},
                             {QStringLiteral("wm_fontsize"), 12},
                             {QStringLiteral("wm_hposition"), 200},
                             {QStringLiteral("wm_imageurl"), QStringLiteral("/p/a.png")}};
    QVERIFY(model.addItem(WM, params));
    const ZoEffectItemData *child = model.item(WM, 0);
    // A child's type is empty. Only type items carry the description name.
    QCOMPARE(child->type(), QString());
    QCOMPARE(child->checkState(), int(Qt::Unchecked));
    QCOMPARE(model.value(QStringLiteral("_checkstate"), WM, 0), QVariant(0));
    QVERIFY(!child->itemData().contains(QStringLiteral("_checkstate")));
    QCOMPARE(child->data(QStringLiteral("wm_fontsize")), QVariant(12));
    QCOMPARE(child->data(QStringLiteral("wm_hposition")), QVariant(200));
    QCOMPARE(child->data(QStringLiteral("wm_horiposition")), QVariant(30));   // where it was placed
    QCOMPARE(child->data(QStringLiteral("wm_transparency")), QVariant(0));
    QCOMPARE(child->itemData().size(), 11);   // 8 described, 2 origins, 1 picture path
}

void TestEffectModel::moveAndDeleteReorder()
{
    ZoEffectModel model;
    for (const char *t : {"a", "b", "c"})
        addText(model, QString::fromLatin1(t));
    // moveItem(0, 2) brings the last child to the front, turning a,b,c into c,a,b. moveItem(2, 0)
    // sends it back to the end.
    QVERIFY(model.moveItem(WM, 0, 2));
    QCOMPARE(childTexts(model), (QStringList{"c", "a", "b"}));
    QVERIFY(model.moveItem(WM, 2, 0));
    QCOMPARE(childTexts(model), (QStringList{"a", "b", "c"}));
    // Equal positions return false and leave the order as it was.
    QVERIFY(!model.moveItem(WM, 1, 1));
    QCOMPARE(childTexts(model), (QStringList{"a", "b", "c"}));

    // The type item at -1 and index 3 past the end cannot be deleted, and the order is unchanged.
    QVERIFY(!model.deleteItem(WM, -1));
    QVERIFY(!model.deleteItem(WM, 3));
    QCOMPARE(childTexts(model), (QStringList{"a", "b", "c"}));
    // The QPointer going null shows that deleteItem destroys the child rather than only detaching
    // it.
    QPointer<ZoEffectItemData> b = model.item(WM, 1);
    QVERIFY(model.deleteItem(WM, 1));
    QVERIFY(b.isNull());
    QCOMPARE(childTexts(model), (QStringList{"a", "c"}));
}

void TestEffectModel::resetRestoresDefaults()
{
    ZoEffectModel model;
    addText(model, QStringLiteral("first"));
    // The picture keys on this second child are not described, so the reset below keeps them.
    model.addItem(WM, {{QStringLiteral("wm_imageurl"), QStringLiteral("/p/logo.png")},
                       {QStringLiteral("wm_imagewidth"), 80}});
    // Every described key is changed so that the reset must restore each one of them.
    const QVariantMap dragged{{QStringLiteral("wm_hposition"), 300},
                              {QStringLiteral("wm_vposition"), -20},
                              {QStringLiteral("wm_transparency"), 70},
                              {QStringLiteral("wm_fontsize"), 33},
                              {QStringLiteral("wm_fontstyle"), QStringLiteral("Bold")},
                              {QStringLiteral("wm_fontcolor"), QColor(Qt::red)},
                              {QStringLiteral("wm_fontname"), QFont(QStringLiteral("DejaVu Serif"))},
                              {QStringLiteral("wm_imagekeepratio"), false}};
    for (auto it = dragged.cbegin(); it != dragged.cend(); ++it)
        model.setValue(it.key(), it.value(), WM, 1);
    model.setValue(QStringLiteral("_checkstate"), false, WM, 1);

    // The reset restores every described default, returns the positions to 60 (where the second
    // child was placed when added), and then lays the given params over them. Undescribed keys and
    // the unchecked state are kept.
    QVERIFY(model.resetItem(WM, 1, {{QStringLiteral("wm_transparency"), 10}}));
    const ZoEffectItemData *child = model.item(WM, 1);
    QCOMPARE(child->data(QStringLiteral("wm_hposition")), QVariant(60));
    QCOMPARE(child->data(QStringLiteral("wm_vposition")), QVariant(60));
    QCOMPARE(child->data(QStringLiteral("wm_transparency")), QVariant(10));   // params win
    QCOMPARE(child->data(QStringLiteral("wm_fontsize")), QVariant(20));
    QCOMPARE(child->data(QStringLiteral("wm_fontstyle")), QVariant(QStringLiteral("Regular")));
    QCOMPARE(child->data(QStringLiteral("wm_fontcolor")), QVariant(QColor(Qt::white)));
    QCOMPARE(qvariant_cast<QFont>(child->data(QStringLiteral("wm_fontname"))).family(), QStringLiteral("Tahoma"));
    QCOMPARE(child->data(QStringLiteral("wm_imagekeepratio")), QVariant(true));
    QCOMPARE(child->data(QStringLiteral("wm_imageurl")), QVariant(QStringLiteral("/p/logo.png")));
    QCOMPARE(child->data(QStringLiteral("wm_imagewidth")), QVariant(80));
    QCOMPARE(child->checkState(), int(Qt::Unchecked));
    // The first child is left untouched.
    QCOMPARE(model.value(QStringLiteral("wm_textcontent"), WM, 0), QVariant(QStringLiteral("first")));
}

void TestEffectModel::isKeyDefault()
{
    ZoEffectModel model;
    model.addItem(WM, {});
    QVERIFY(model.isKeyDefault(WM, QStringLiteral("wm_fontsize"), 0));
    QVERIFY(model.isKeyDefault(WM, QStringLiteral("wm_fontname"), -1));
    QVERIFY(model.isKeyDefault(WM, QStringLiteral("wm_textcontent"), 0));   // not described
    // A type without a description counts every key as default.
    QVERIFY(model.isKeyDefault(QStringLiteral("Fade"), QStringLiteral("wm_fontsize"), 0));
    // The first child's staggered position of 30 happens to equal the default, so it counts as
    // default.
    QVERIFY(model.isKeyDefault(WM, QStringLiteral("wm_hposition"), 0));
    model.addItem(WM, {});
    QVERIFY(!model.isKeyDefault(WM, QStringLiteral("wm_hposition"), 1));   // staggered to 60
    model.setValue(QStringLiteral("wm_fontsize"), 21, WM, 0);
    QVERIFY(!model.isKeyDefault(WM, QStringLiteral("wm_fontsize"), 0));
    model.setValue(QStringLiteral("wm_fontsize"), 20, WM, 0);
    // Setting the value back to 20 makes it default again, so the check compares values rather
    // than tracking whether a key was ever set.
    QVERIFY(model.isKeyDefault(WM, QStringLiteral("wm_fontsize"), 0));
    model.setValue(QStringLiteral("wm_fontcolor"), QColor(Qt::black), WM, 0);
    QVERIFY(!model.isKeyDefault(WM, QStringLiteral("wm_fontcolor"), 0));
}

void TestEffectModel::assignmentCopiesTree()
{
    ZoEffectModel source;
    addText(source, QStringLiteral("one"));
    addText(source, QStringLiteral("two"));
    source.setValue(QStringLiteral("_checkstate"), false, WM, 1);
    source.setValue(QStringLiteral("wm_transparency"), 35, WM, 0);
    source.renderWidth = 480;
    source.renderHeight = 270;
    source.referenceWidth = 640;
    source.referenceHeight = 360;
    source.needRescale = true;
    source.hasWatermark = true;

    QObject owner;
    // The target has a parent and five children so the test can see how the assignment handles
    // both.
    ZoEffectModel target(&owner);
    for (int i = 0; i < 5; ++i)
        addText(target, QStringLiteral("old%1").arg(i));
    // The recorder is attached after the target's setup, so any row recorded here could only come
    // from the assignment.
    EffectSignalRecorder recorder(&target);
    target = source;

    // Assignment replaces the children without emitting any signal.
    QCOMPARE(recorder.rows, QStringList());
    // The QObject parent is kept, not taken from the source.
    QCOMPARE(target.parent(), &owner);
    QCOMPARE(target.childCount(WM), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(target.item(WM, i)->itemData(), source.item(WM, i)->itemData());
        QCOMPARE(target.item(WM, i)->checkState(), source.item(WM, i)->checkState());
    }
    QCOMPARE(target.item(WM, 1)->checkState(), int(Qt::Unchecked));
    QCOMPARE(target.item(WM, -1)->itemData(), source.item(WM, -1)->itemData());
    // The children are new items rather than shared ones.
    QVERIFY(target.item(WM, 0) != source.item(WM, 0));
    QCOMPARE(target.renderWidth, 480);
    QCOMPARE(target.renderHeight, 270);
    QCOMPARE(target.referenceWidth, 640);
    QCOMPARE(target.referenceHeight, 360);
    // Render and reference sizes, needRescale and hasWatermark are copied. quietRender is false in
    // both models.
    QVERIFY(target.needRescale && target.hasWatermark && !target.quietRender);

    // Self-assignment must leave both children in place.
    target = target;
    QCOMPARE(target.childCount(WM), 2);
}

ZO_TEST_MAIN(TestEffectModel)
#include "tst_effectmodel.moc"
