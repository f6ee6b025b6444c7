// The group-box browser: blocks of grid rows per property, group boxes for
// properties with sub-properties, and blocks that move when properties come
// and go in the middle.

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include "zobrowsertestkit.h"
#include "zogroupboxpropertybrowser.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zospinboxfactory.h"
#include "zovarianteditorfactory.h"
#include "zovariantpropertymanager.h"
#include "zotestwait.h"

namespace {
// Int properties p, q and r with spin boxes, shown in this order.
struct BoxBench
{
    // The three integers go straight to the browser as rows per property, vertical spacing and
    // horizontal spacing. The factory is bound to the int manager before p, q and r are added, so
    // every block the tests check already holds a spin box.
    explicit BoxBench(int rows = 2, int vertical = 0, int horizontal = 0) : browser(nullptr, rows, vertical, horizontal)
    {
        browser.setFactoryForManager(&ints, &factory);
        p = ints.addProperty("p");
        q = ints.addProperty("q");
        r = ints.addProperty("r");
        for (ZoProperty *property : {p, q, r})
            browser.addProperty(property);
        // This is the browser's top-level grid. qobject_cast yields null if the layout is not a
        // QGridLayout, and every test here dereferences it without a check.
        layout = qobject_cast<QGridLayout *>(browser.layout());
    }
    // Returns the first QGroupBox under the browser, or null when there is none.
    // lastSubPropertyGoing relies on the null after the box is torn down.
    QGroupBox *box() const { return browser.findChild<QGroupBox *>(); }
    // Dereferences box() without a check, so it is only called while a group box exists.
    QGridLayout *boxLayout() const { return qobject_cast<QGridLayout *>(box()->layout()); }

    ZoIntPropertyManager ints;
    // Properties from this manager get no spin box, which gives the "no editor" cases: headers and
    // group boxes without an editor row.
    ZoGroupPropertyManager groups;
    ZoSpinBoxFactory factory;
    ZoGroupBoxPropertyBrowser browser;
    QGridLayout *layout = nullptr;
    ZoProperty *p, *q, *r;
};
} // namespace

class tst_GroupBoxBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocksOfRows();
    void insertAndRemoveInTheMiddle();
    void groupBoxWithAndWithoutHeader_data();
    void groupBoxWithAndWithoutHeader();
    void nestedBoxes();
    void lastSubPropertyGoing();
    void rowTexts();
    void rowsPerPropertyAtLeastOne_data();
    void rowsPerPropertyAtLeastOne();
    void spacing();
    void everyVariantKind();
};

void tst_GroupBoxBrowser::blocksOfRows()
{
    BoxBench t;
    // With the default two rows per property, the property at index i puts its label on row 2i and
    // its spin box on row 2i+1, so p, q and r fill rows 0 to 5 and the spacer sits on row 6.
    QCOMPARE(zoGridCells(t.layout), QStringList({"0,0,1,1 label p", "1,0,1,1 QSpinBox", "2,0,1,1 label q",
                                                 "3,0,1,1 QSpinBox", "4,0,1,1 label r", "5,0,1,1 QSpinBox",
                                                 "6,0,1,1 spacer"}));
}

void tst_GroupBoxBrowser::insertAndRemoveInTheMiddle()
{
    BoxBench t;
    ZoProperty *mid = t.ints.addProperty("mid");
    // The second argument is the property to insert after, so mid takes rows 2-3 directly below p,
    // and q and r each shift down by two rows.
    t.browser.insertProperty(mid, t.p);
    // mid(2, 6) skips p's two cells and checks the six cells from mid through r.
    QCOMPARE(zoGridCells(t.layout).mid(2, 6),
             QStringList({"2,0,1,1 label mid", "3,0,1,1 QSpinBox", "4,0,1,1 label q", "5,0,1,1 QSpinBox",
                          "6,0,1,1 label r", "7,0,1,1 QSpinBox"}));
    // The spacer moves from row 6 to row 8. Only its presence is checked, not its place in the
    // list.
    QVERIFY(zoGridCells(t.layout).contains("8,0,1,1 spacer"));
    // Removing q from the middle pulls r's block up two rows, so mid keeps rows 2-3 and the spacer
    // returns to row 6.
    t.browser.removeProperty(t.q);
    QCOMPARE(zoGridCells(t.layout), QStringList({"0,0,1,1 label p", "1,0,1,1 QSpinBox", "2,0,1,1 label mid",
                                                 "3,0,1,1 QSpinBox", "4,0,1,1 label r", "5,0,1,1 QSpinBox",
                                                 "6,0,1,1 spacer"}));
}

void tst_GroupBoxBrowser::groupBoxWithAndWithoutHeader_data()
{
    QTest::addColumn<bool>("withEditor");
    QTest::addColumn<QStringList>("inside");
    // With an editor, the box shows the parent's own spin box on row 0 and a separator line on row
    // 1, and the sub-property block starts on row 2.
    QTest::newRow("editor as header") << true
                                      << QStringList({"0,0,1,1 QSpinBox", "1,0,1,1 line", "2,0,1,1 label sub",
                                                      "3,0,1,1 QSpinBox"});
    QTest::newRow("no editor") << false << QStringList({"0,0,1,1 label sub", "1,0,1,1 QSpinBox"});
}

void tst_GroupBoxBrowser::groupBoxWithAndWithoutHeader()
{
    QFETCH(bool, withEditor);
    QFETCH(QStringList, inside);
    BoxBench t;
    // In the no-editor case a group property also named "q" replaces the int q. It is inserted
    // after p, so it lands on q's old rows 2-3.
    ZoProperty *parent = withEditor ? t.q : t.groups.addProperty("q");
    if (!withEditor) {
        t.browser.removeProperty(t.q);
        t.browser.insertProperty(parent, t.p);
    }
    parent->addSubProperty(t.ints.addProperty("sub"));
    QGroupBox *box = t.box();
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral("q"));
    QCOMPARE(zoGridCells(t.boxLayout()), inside);
    QVERIFY(zoGridCells(t.layout).contains("2,0,1,1 box q"));
    QVERIFY(!zoGridCells(t.layout).contains("2,0,1,1 label q"));
    if (withEditor) {
        auto *line = box->findChild<QFrame *>();
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
    }
}

void tst_GroupBoxBrowser::nestedBoxes()
{
    BoxBench t;
    ZoProperty *outer = t.groups.addProperty("outer");
    ZoProperty *inner = t.groups.addProperty("inner");
    ZoProperty *leaf = t.ints.addProperty("leaf");
    inner->addSubProperty(leaf);
    outer->addSubProperty(inner);
    t.browser.insertProperty(outer, t.q);
    QCOMPARE(t.browser.findChildren<QGroupBox *>().size(), 2);
    ZoProperty *before = t.ints.addProperty("before");
    // A null "after" argument inserts at the front, so before takes rows 0-1 inside outer and
    // pushes the inner box down to row 2.
    outer->insertSubProperty(before, nullptr);
    QGroupBox *innerBox = nullptr;
    for (QGroupBox *box : t.browser.findChildren<QGroupBox *>()) {
        if (box->title() == "inner")
            innerBox = box;
    }
    QVERIFY(innerBox);
    // The outer box's grid is reached through innerBox's parent widget, so the inner box is
    // expected to be a direct child of the outer box.
    auto *outerLayout = qobject_cast<QGridLayout *>(qobject_cast<QWidget *>(innerBox->parent())->layout());
    QCOMPARE(zoGridCells(outerLayout), QStringList({"0,0,1,1 label before", "1,0,1,1 QSpinBox", "2,0,1,1 box inner"}));
    QVERIFY(zoGridCells(t.layout).contains("6,0,1,1 label r"));
}

void tst_GroupBoxBrowser::lastSubPropertyGoing()
{
    BoxBench t;
    ZoProperty *sub = t.ints.addProperty("sub");
    t.q->addSubProperty(sub);
    t.q->removeSubProperty(sub);
    QVERIFY(!t.box());
    QVERIFY(!zoGridCells(t.layout).contains("2,0,1,1 label q"));
    QTRY_VERIFY(zoGridCells(t.layout).contains("2,0,1,1 label q"));
    QVERIFY(zoGridCells(t.layout).contains("3,0,1,1 QSpinBox"));
    // q gets its spin box back without any extra one appearing: p, q and r still give exactly
    // three.
    QCOMPARE(t.browser.findChildren<QSpinBox *>().size(), 3);

    // Without an editor a new value label takes the editor's place.
    ZoProperty *heading = t.groups.addProperty("heading");
    // heading goes after r, so its block takes rows 6-7.
    t.browser.addProperty(heading);
    heading->addSubProperty(sub);
    heading->removeSubProperty(sub);
    QTRY_VERIFY(zoGridCells(t.layout).contains("6,0,1,1 label heading"));
    // Its value cell is a label with empty text, which shows as "label " with a trailing space.
    QVERIFY(zoGridCells(t.layout).contains("7,0,1,1 label "));
}

void tst_GroupBoxBrowser::rowTexts()
{
    BoxBench t;
    ZoProperty *heading = t.groups.addProperty("heading");
    t.browser.addProperty(heading);
    // A group property at the end (rows 6-7) gets an empty value label on row 7 in place of a spin
    // box.
    QVERIFY(zoGridCells(t.layout).contains("7,0,1,1 label "));

    // Hiding q hides its label and any widget named "q", yet r's label stays on row 4, so hidden
    // blocks keep their grid rows.
    t.q->setVisible(false);
    for (QWidget *w : t.browser.findChildren<QWidget *>()) {
        if (w->accessibleName() == "q" || (qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->text() == "q"))
            QVERIFY(w->isHidden());
    }
    QVERIFY(zoGridCells(t.layout).contains("4,0,1,1 label r"));

    t.p->setModified(true);
    // In child order, the first QLabel is p's name label.
    auto *label = t.browser.findChildren<QLabel *>().first();
    QCOMPARE(label->text(), QStringLiteral("p"));
    QVERIFY(label->font().underline());
    // Once p has a sub-property it is shown as a box, and the underline marking the modified
    // property moves to the box's font.
    t.p->addSubProperty(t.ints.addProperty("sub"));
    QVERIFY(t.box()->font().underline());
}

void tst_GroupBoxBrowser::rowsPerPropertyAtLeastOne_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("cells");
    // With one row per property, label and spin box share one row and the same column and span, so
    // property i occupies row i and the spacer follows on row 3.
    QTest::newRow("one") << 1 << QStringList({"0,0,1,1 QSpinBox", "0,0,1,1 label p", "1,0,1,1 QSpinBox",
                                              "1,0,1,1 label q", "2,0,1,1 QSpinBox", "2,0,1,1 label r",
                                              "3,0,1,1 spacer"});
    // Zero is raised to one, giving the same grid as the row above.
    QTest::newRow("zero counts as one") << 0 << QStringList({"0,0,1,1 QSpinBox", "0,0,1,1 label p",
                                                             "1,0,1,1 QSpinBox", "1,0,1,1 label q",
                                                             "2,0,1,1 QSpinBox", "2,0,1,1 label r",
                                                             "3,0,1,1 spacer"});
}

void tst_GroupBoxBrowser::rowsPerPropertyAtLeastOne()
{
    QFETCH(int, rows);
    QFETCH(QStringList, cells);
    BoxBench t(rows);
    QCOMPARE(t.browser.rowsPerProperty(), 1);
    QCOMPARE(zoGridCells(t.layout), cells);
    // Negative counts are also clamped to one.
    t.browser.setRowsPerProperty(-3);
    QCOMPARE(t.browser.rowsPerProperty(), 1);
}

void tst_GroupBoxBrowser::spacing()
{
    // A vertical spacing of 0 leaves the layout's style default, which is compared against a fresh
    // QGridLayout on a host widget.
    BoxBench defaults(2, 0, -1);
    QWidget host;
    QGridLayout reference(&host);
    QCOMPARE(defaults.layout->verticalSpacing(), reference.verticalSpacing());
    BoxBench spaced(2, 7, 9);
    QCOMPARE(spaced.layout->verticalSpacing(), 7);
    QCOMPARE(spaced.layout->horizontalSpacing(), 9);
    spaced.browser.setSpacing(3, 4);
    QCOMPARE(spaced.layout->horizontalSpacing(), 3);
    QCOMPARE(spaced.layout->verticalSpacing(), 4);
    QCOMPARE(spaced.browser.verticalSpacing(), 4);
}

void tst_GroupBoxBrowser::everyVariantKind()
{
    ZoVariantPropertyManager manager;
    ZoVariantEditorFactory factory;
    // Two rows per property, vertical spacing 2 and horizontal spacing 6.
    ZoGroupBoxPropertyBrowser browser(nullptr, 2, 2, 6);
    browser.setFactoryForManager(&manager, &factory);
    zoShowEveryVariantKind(&manager, &browser);
    browser.resize(900, 900);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    // Across all the kinds shown, the test expects exactly twelve group boxes.
    QCOMPARE(browser.findChildren<QGroupBox *>().size(), 12);
    QCOMPARE(zoUnnamedControls(&browser), QStringList());
    // The screenshot file must exist on disk after saving.
    QVERIFY(QFile::exists(zoSaveScreenshot(&browser, QStringLiteral("groupbox-browser-every-kind"))));
}

QTEST_MAIN(tst_GroupBoxBrowser)
#include "tst_groupboxbrowser.moc"
