// The button browser: a property with sub-properties gets a fold-out
// button; rows shift when properties come and go in the middle or panels
// unfold, and the editors sit beside their names.

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include "zobrowsertestkit.h"
#include "zobuttonpropertybrowser.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zospinboxfactory.h"
#include "zovarianteditorfactory.h"
#include "zovariantpropertymanager.h"
#include "zotestwait.h"

// Lets a ZoBrowserItem pointer travel inside a QVariant, so the arguments that the spy records for
// expanded can be read back with value<ZoBrowserItem *>(); the qRegisterMetaType call in
// initTestCase registers the same type at run time.
Q_DECLARE_METATYPE(ZoBrowserItem *)

namespace {
// Int properties p, q and r with spin boxes, and group g, shown in this order.
struct ButtonBench
{
    // The factory is attached first, and then the four properties go in as rows 0 to 3 in the
    // order p, q, g, r. g comes from the group manager, which no factory serves, so its row has a
    // name and no editor.
    ButtonBench()
    {
        browser.setFactoryForManager(&ints, &factory);
        p = ints.addProperty("p");
        q = ints.addProperty("q");
        g = groups.addProperty("g");
        r = ints.addProperty("r");
        for (ZoProperty *property : {p, q, g, r})
            browser.addProperty(property);
        // Stays null if the browser's layout is not a QGridLayout, and every grid check in the
        // tests reads through it.
        layout = qobject_cast<QGridLayout *>(browser.layout());
    }
    // Returns the first tool button the browser owns. In this bench only g can get one, once it
    // has a sub-property, so this is null until then.
    QToolButton *button() const { return browser.findChild<QToolButton *>(); }
    // findChildren<QFrame *> also returns QLabel and other QFrame subclasses. Comparing the exact
    // meta-object keeps only plain QFrame objects, which is what a group's fold-out panel is in
    // these tests.
    QFrame *panel() const
    {
        for (QFrame *frame : browser.findChildren<QFrame *>()) {
            if (frame->metaObject() == &QFrame::staticMetaObject)
                return frame;
        }
        // No plain frame means no group has a panel yet.
        return nullptr;
    }
    // value(0) turns an empty item list into nullptr instead of failing on first().
    ZoBrowserItem *item(ZoProperty *property) const { return browser.items(property).value(0); }

    ZoIntPropertyManager ints;
    ZoGroupPropertyManager groups;
    ZoSpinBoxFactory factory;
    ZoButtonPropertyBrowser browser;
    QGridLayout *layout = nullptr;
    ZoProperty *p, *q, *g, *r;
};
} // namespace

class tst_ButtonBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ZoBrowserItem *>(); }
    void rowsInOrder();
    void firstSubPropertyMakesAFoldingGroup();
    void insertAndRemoveInTheMiddle();
    void lastSubPropertyGoing();
    void nestedGroupsKeepTheirState();
    void rowTexts();
    void editorDestroyedFromOutside();
    void newFlagNamesGetEditors();
    void everyVariantKind();
};

void tst_ButtonBrowser::rowsInOrder()
{
    ButtonBench t;
    // Each expected entry lists row, column, row span, column span and then what sits in the cell.
    // g has no editor, so its label spans both columns, and a spacer closes the grid in the row
    // after r.
    QCOMPARE(zoGridCells(t.layout), QStringList({"0,0,1,1 label p", "0,1,1,1 QSpinBox", "1,0,1,1 label q",
                                                 "1,1,1,1 QSpinBox", "2,0,1,2 label g", "3,0,1,1 label r",
                                                 "3,1,1,1 QSpinBox", "4,0,1,1 spacer"}));
    // The spin boxes carry an accessible name; nestedGroupsKeepTheirState relies on this to find a
    // spin box by its property's name.
    for (QSpinBox *spin : t.browser.findChildren<QSpinBox *>())
        QVERIFY(!spin->accessibleName().isEmpty());
}

void tst_ButtonBrowser::firstSubPropertyMakesAFoldingGroup()
{
    ButtonBench t;
    t.browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.browser));
    QSignalSpy expanded(&t.browser, &ZoButtonPropertyBrowser::expanded);
    QSignalSpy collapsed(&t.browser, &ZoButtonPropertyBrowser::collapsed);
    // p has no sub-properties, so asking to expand it must change nothing, as the next line
    // checks.
    t.browser.setExpanded(t.item(t.p), true);
    QVERIFY(!t.browser.isExpanded(t.item(t.p)));

    // The first sub-property turns g's label into a button in the same cell, starting folded: down
    // arrow, panel hidden.
    t.g->addSubProperty(t.ints.addProperty("inner"));
    QToolButton *button = t.button();
    QVERIFY(button);
    QCOMPARE(button->arrowType(), Qt::DownArrow);
    QVERIFY(zoGridCells(t.layout).contains("2,0,1,2 button g"));
    QVERIFY(!t.panel()->isVisible());

    // Unfolding puts the panel in its own row 3 under the button, spanning both columns. That
    // pushes r to row 4 and the spacer to row 5; mid(4) skips the four cells of p and q.
    button->click();
    QVERIFY(t.browser.isExpanded(t.item(t.g)));
    QCOMPARE(button->arrowType(), Qt::UpArrow);
    QVERIFY(t.panel()->isVisible());
    QCOMPARE(zoGridCells(t.layout).mid(4), QStringList({"2,0,1,2 button g", "3,0,1,2 panel", "4,0,1,1 label r",
                                                        "4,1,1,1 QSpinBox", "5,0,1,1 spacer"}));
    // The panel has its own grid, so the sub-property's rows count from 0 there.
    QCOMPARE(zoGridCells(qobject_cast<QGridLayout *>(t.panel()->layout())),
             QStringList({"0,0,1,1 label inner", "0,1,1,1 QSpinBox"}));
    QCOMPARE(expanded.count(), 1);
    QCOMPARE(expanded.first().at(0).value<ZoBrowserItem *>(), t.item(t.g));

    // Folding through the browser, not the button, still unchecks the button and flips its arrow.
    // r moves back up to row 3 because the hidden panel gives up its row.
    t.browser.setExpanded(t.item(t.g), false);
    QVERIFY(!button->isChecked());
    QCOMPARE(button->arrowType(), Qt::DownArrow);
    QVERIFY(!t.panel()->isVisible());
    QVERIFY(zoGridCells(t.layout).contains("3,0,1,1 label r"));
    QCOMPARE(collapsed.count(), 1);
}

void tst_ButtonBrowser::insertAndRemoveInTheMiddle()
{
    ButtonBench t;
    t.g->addSubProperty(t.ints.addProperty("inner"));
    // g is unfolded first so that it holds two rows, button and panel, when the insertions happen.
    t.browser.setExpanded(t.item(t.g), true);
    ZoProperty *mid = t.ints.addProperty("mid");
    ZoProperty *below = t.ints.addProperty("below");
    // Each new property goes right after the one named. mid lands in row 1 behind p. below goes
    // after g's two rows: p 0, mid 1, q 2, g 3, panel 4, below 5, r 6, spacer 7.
    t.browser.insertProperty(mid, t.p);
    t.browser.insertProperty(below, t.g);
    QCOMPARE(zoGridCells(t.layout),
             QStringList({"0,0,1,1 label p", "0,1,1,1 QSpinBox", "1,0,1,1 label mid", "1,1,1,1 QSpinBox",
                          "2,0,1,1 label q", "2,1,1,1 QSpinBox", "3,0,1,2 button g", "4,0,1,2 panel",
                          "5,0,1,1 label below", "5,1,1,1 QSpinBox", "6,0,1,1 label r", "6,1,1,1 QSpinBox",
                          "7,0,1,1 spacer"}));
    // Removing the unfolded group frees both of its grid rows.
    t.browser.removeProperty(t.g);
    // Taking out g's two rows and mid's one moves below from row 5 to 2 and r from 6 to 3.
    t.browser.removeProperty(mid);
    QCOMPARE(zoGridCells(t.layout),
             QStringList({"0,0,1,1 label p", "0,1,1,1 QSpinBox", "1,0,1,1 label q", "1,1,1,1 QSpinBox",
                          "2,0,1,1 label below", "2,1,1,1 QSpinBox", "3,0,1,1 label r", "3,1,1,1 QSpinBox",
                          "4,0,1,1 spacer"}));
}

void tst_ButtonBrowser::lastSubPropertyGoing()
{
    ButtonBench t;
    ZoProperty *inner = t.ints.addProperty("inner");
    t.q->addSubProperty(inner);
    // q gains a sub-property and is unfolded, so it becomes a button in row 1 with its panel in
    // row 2.
    t.browser.setExpanded(t.item(t.q), true);
    // Removing the only sub-property drops the button and the panel at once. g's label is back in
    // row 2 straight away, but q's plain label is not yet in row 1.
    t.q->removeSubProperty(inner);
    QVERIFY(!t.button());
    QStringList cells = zoGridCells(t.layout);
    QVERIFY(!cells.contains("1,0,1,1 label q"));
    QVERIFY(cells.contains("2,0,1,2 label g"));
    // QTRY_VERIFY runs the event loop until q's label appears, so the rebuilt row arrives later,
    // not inside removeSubProperty.
    QTRY_VERIFY(zoGridCells(t.layout).contains("1,0,1,1 label q"));
    QVERIFY(!t.browser.isExpanded(t.item(t.q)));
    // A new sub-property makes a folded group again.
    t.q->addSubProperty(inner);
    QVERIFY(!t.browser.isExpanded(t.item(t.q)));
    QVERIFY(zoGridCells(t.layout).contains("2,0,1,2 label g"));
}

void tst_ButtonBrowser::nestedGroupsKeepTheirState()
{
    ButtonBench t;
    ZoProperty *inner = t.groups.addProperty("inner");
    ZoProperty *leaf = t.ints.addProperty("leaf");
    inner->addSubProperty(leaf);
    t.g->addSubProperty(inner);
    t.browser.setExpanded(t.item(t.g), true);
    ZoBrowserItem *innerItem = t.browser.items(inner).value(0);
    t.browser.setExpanded(innerItem, true);
    // The sub-property change to g, the removal of p above the groups and the new value for leaf
    // all happen while both groups are unfolded.
    t.g->insertSubProperty(t.ints.addProperty("first"), nullptr);
    t.browser.removeProperty(t.p);
    t.ints.setValue(leaf, 3);
    QVERIFY(t.browser.isExpanded(innerItem));
    QVERIFY(t.browser.isExpanded(t.item(t.g)));
    QSpinBox *leafSpin = nullptr;
    for (QSpinBox *spin : t.browser.findChildren<QSpinBox *>()) {
        // Finds leaf's editor by the accessible name that rowsInOrder requires.
        if (spin->accessibleName() == "leaf")
            leafSpin = spin;
    }
    QVERIFY(leafSpin);
    QCOMPARE(leafSpin->value(), 3);
}

void tst_ButtonBrowser::rowTexts()
{
    ButtonBench t;
    // Neither manager has a factory in this browser. heading has no value text, so its label spans
    // both columns in row 4 after r. valued shows its value, 9, in a second label at column 1.
    ZoGroupPropertyManager plain;
    ZoIntPropertyManager unserved;
    ZoProperty *heading = plain.addProperty("heading");
    ZoProperty *valued = unserved.addProperty("valued");
    unserved.setValue(valued, 9);
    t.browser.addProperty(heading);
    t.browser.addProperty(valued);
    const QStringList cells = zoGridCells(t.layout);
    QVERIFY(cells.contains("4,0,1,2 label heading"));
    QVERIFY(cells.contains("5,0,1,1 label valued"));
    QVERIFY(cells.contains("5,1,1,1 label 9"));
    auto labels = t.browser.findChildren<QLabel *>();
    auto value = std::find_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "9"; });
    // The value label also shows its text as a tooltip.
    QCOMPARE((*value)->toolTip(), QStringLiteral("9"));
    // Marking the property modified underlines its name label but not its value label. The label
    // list was taken before the change and still holds the same widgets.
    valued->setModified(true);
    auto name = std::find_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "valued"; });
    QVERIFY((*name)->font().underline());
    QVERIFY(!(*value)->font().underline());
}

void tst_ButtonBrowser::editorDestroyedFromOutside()
{
    ButtonBench t;
    // The first spin box found is p's, as the missing cell 0,1 shows. The browser drops that cell
    // when the editor is deleted by someone else.
    delete t.browser.findChildren<QSpinBox *>().first();
    const QStringList cells = zoGridCells(t.layout);
    QVERIFY(cells.contains("0,0,1,1 label p"));
    QVERIFY(!cells.contains("0,1,1,1 QSpinBox"));
    // Setting p's value and removing p both run after its editor is gone; q then moves up to row
    // 0.
    t.ints.setValue(t.p, 4);
    t.browser.removeProperty(t.p);
    QVERIFY(zoGridCells(t.layout).first() == "0,0,1,1 label q");
}

// The flag rows made while the browser shows the flag property get their
// check boxes at once.
void tst_ButtonBrowser::newFlagNamesGetEditors()
{
    ZoVariantPropertyManager manager;
    ZoVariantEditorFactory factory;
    ZoButtonPropertyBrowser browser;
    browser.setFactoryForManager(&manager, &factory);
    ZoVariantProperty *flags = manager.addProperty(ZoVariantPropertyManager::flagTypeId(), "flags");
    browser.addProperty(flags);
    // The flag names arrive only after the property is already shown, so the sub-rows a, b and c
    // are made while the browser is displaying it.
    flags->setAttribute("flagNames", QStringList{"a", "b", "c"});
    browser.setExpanded(browser.topLevelItem(flags), true);
    // The last grid layout found is taken to be the unfolded panel's grid.
    auto *panel = qobject_cast<QGridLayout *>(browser.findChildren<QGridLayout *>().last());
    QCOMPARE(zoGridCells(panel), QStringList({"0,0,1,1 label a", "0,1,1,1 ZoBoolEdit", "1,0,1,1 label b",
                                              "1,1,1,1 ZoBoolEdit", "2,0,1,1 label c", "2,1,1,1 ZoBoolEdit"}));
}

void tst_ButtonBrowser::everyVariantKind()
{
    ZoVariantPropertyManager manager;
    ZoVariantEditorFactory factory;
    ZoButtonPropertyBrowser browser;
    browser.setFactoryForManager(&manager, &factory);
    const QList<ZoProperty *> shown = zoShowEveryVariantKind(&manager, &browser);
    // Four of the properties, picked by their index in the list zoShowEveryVariantKind returns,
    // are unfolded before the browser is shown.
    for (int kind : {16, 19, 21, 22})
        browser.setExpanded(browser.topLevelItem(shown.at(kind)), true);
    browser.resize(460, 1180);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    // A group button for each of the 12 kinds with sub-properties, besides
    // the "..." buttons of the colour and font editors.
    QCOMPARE(browser.findChildren<QToolButton *>().size() - 2, 12);
    // An empty list means every control in the browser has a name for assistive tools.
    QCOMPARE(zoUnnamedControls(&browser), QStringList());
    // Only checks that the screenshot file was written; its content is not compared.
    QVERIFY(QFile::exists(zoSaveScreenshot(&browser, QStringLiteral("button-browser-every-kind"))));
}

QTEST_MAIN(tst_ButtonBrowser)
#include "tst_buttonbrowser.moc"
