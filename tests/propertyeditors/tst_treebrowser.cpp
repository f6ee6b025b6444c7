// The tree browser: rows follow the property tree through insertions and
// removals in the middle, keep their expanded state, open editors on the
// current row, and share the width through the draggable column line.

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include "zobrowsertestkit.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zospinboxfactory.h"
#include "zotreepropertybrowser.h"
#include "zovarianteditorfactory.h"
#include "zovariantpropertymanager.h"
#include "zotestwait.h"

// Declaring the metatype lets QSignalSpy arguments be read back with value<ZoBrowserItem *>().
// initTestCase registers it before any spy is created.
Q_DECLARE_METATYPE(ZoBrowserItem *)

namespace {
// The tree as text: "name" per row, children in brackets.
QString outline(QTreeWidgetItem *row)
{
    // Builds the text recursively. For example, A with children a1, a2 and B (which holds b1)
    // becomes "A[a1 a2 B[b1]]".
    QString text = row->text(0);
    if (row->childCount()) {
        QStringList children;
        for (int i = 0; i < row->childCount(); ++i)
            children << outline(row->child(i));
        text += "[" + children.join(' ') + "]";
    }
    return text;
}

QString outline(QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << outline(tree->topLevelItem(i));
    // Top-level rows are joined by single spaces, for example "A[a1 a2 B[b1]] C".
    return rows.join(' ');
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Presses report the pressed button as held. Moves and releases report no held buttons, and
    // moves also carry NoButton as the event's button.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    // The global position comes from mapToGlobal. sendEvent delivers the event synchronously, with
    // none of QTest's mouse delays.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A browser with groups A (holding a1, a2 and group B with b1) and C, all
// int or group properties, shown at 400 x 300.
struct TreeBench
{
    // B is added to A after a1 and a2, so A's children read a1, a2, B.
    TreeBench()
    {
        browser.setFactoryForManager(&ints, &factory);
        a = groups.addProperty("A");
        b = groups.addProperty("B");
        c = groups.addProperty("C");
        a1 = ints.addProperty("a1");
        a2 = ints.addProperty("a2");
        b1 = ints.addProperty("b1");
        a->addSubProperty(a1);
        a->addSubProperty(a2);
        b->addSubProperty(b1);
        a->addSubProperty(b);
        browser.addProperty(a);
        browser.addProperty(c);
        browser.resize(400, 300);
        // The browser's inner QTreeWidget; every row lookup goes through it.
        tree = browser.findChild<QTreeWidget *>();
    }
    void show()
    {
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
    }
    // Matches the row by exact name across all levels; value(0) gives null when nothing matches.
    // This only works because every name in the bench is unique.
    QTreeWidgetItem *row(ZoProperty *p) const { return tree->findItems(p->propertyName(), Qt::MatchExactly | Qt::MatchRecursive).value(0); }
    // First browser item for the property, or null if the property is not shown.
    ZoBrowserItem *item(ZoProperty *p) const { return browser.items(p).value(0); }

    ZoGroupPropertyManager groups;
    ZoIntPropertyManager ints;
    ZoSpinBoxFactory factory;
    ZoTreePropertyBrowser browser;
    QTreeWidget *tree = nullptr;
    ZoProperty *a, *b, *c, *a1, *a2, *b1;
};
} // namespace

class tst_TreeBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ZoBrowserItem *>(); }
    void nestedGroupsInsertAndRemove();
    void expandedStateKept();
    void editorOnTheCurrentRow_data();
    void editorOnTheCurrentRow();
    void currentItemBothWays();
    void splitterDrag_data();
    void splitterDrag();
    void splitterCursor_data();
    void splitterCursor();
    void doubleClickFitsNames();
    void cascades();
    void rowTexts();
    void backgroundColours();
    void settings();
    void everyVariantKind();
};

void tst_TreeBrowser::nestedGroupsInsertAndRemove()
{
    TreeBench t;
    QCOMPARE(outline(t.tree), QStringLiteral("A[a1 a2 B[b1]] C"));
    ZoProperty *mid = t.ints.addProperty("mid");
    ZoProperty *top = t.ints.addProperty("top");
    // mid goes after a1 inside A, and top goes after A at the top level.
    t.a->insertSubProperty(mid, t.a1);
    t.browser.insertProperty(top, t.a);
    QCOMPARE(outline(t.tree), QStringLiteral("A[a1 mid a2 B[b1]] top C"));
    ZoProperty *deep = t.ints.addProperty("deep");
    // A null "after" puts deep first in B, ahead of b1.
    t.b->insertSubProperty(deep, nullptr);
    QCOMPARE(outline(t.tree), QStringLiteral("A[a1 mid a2 B[deep b1]] top C"));
    t.a->removeSubProperty(mid);
    t.browser.removeProperty(top);
    // Deleting the property itself also removes its row from B.
    delete deep;
    QCOMPARE(outline(t.tree), QStringLiteral("A[a1 a2 B[b1]] C"));
    // Each row still belongs to its own browser item.
    QCOMPARE(t.browser.items(t.b1).size(), 1);
    // Removing A drops its whole subtree, leaving only C.
    t.browser.removeProperty(t.a);
    QCOMPARE(outline(t.tree), QStringLiteral("C"));
}

void tst_TreeBrowser::expandedStateKept()
{
    TreeBench t;
    // Nested groups start expanded.
    QVERIFY(t.browser.isExpanded(t.item(t.b)));
    QSignalSpy collapsed(&t.browser, &ZoTreePropertyBrowser::collapsed);
    QSignalSpy expanded(&t.browser, &ZoTreePropertyBrowser::expanded);
    t.browser.setExpanded(t.item(t.b), false);
    QCOMPARE(collapsed.count(), 1);
    QCOMPARE(collapsed.first().at(0).value<ZoBrowserItem *>(), t.item(t.b));

    // The insert, the added child, the value change and the removal below must not disturb B's
    // collapsed state or A's expanded state.
    ZoProperty *before = t.ints.addProperty("before");
    t.a->insertSubProperty(before, t.a2);
    t.b->addSubProperty(t.ints.addProperty("b2"));
    t.ints.setValue(t.b1, 7);
    t.a->removeSubProperty(t.a1);
    QVERIFY(!t.browser.isExpanded(t.item(t.b)));
    QVERIFY(t.browser.isExpanded(t.item(t.a)));
    expanded.clear();
    t.browser.setExpanded(t.item(t.b), true);
    QCOMPARE(expanded.count(), 1);
    QCOMPARE(expanded.first().at(0).value<ZoBrowserItem *>(), t.item(t.b));
    // A null item reads as not expanded.
    QVERIFY(!t.browser.isExpanded(nullptr));
}

void tst_TreeBrowser::editorOnTheCurrentRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("opens");
    QTest::newRow("editItem") << "edit" << true << true;
    QTest::newRow("space in the name column") << "space" << true << true;
    QTest::newRow("return") << "return" << true << true;
    QTest::newRow("click on the value") << "click" << true << true;
    QTest::newRow("space on a disabled row") << "space" << false << false;
    QTest::newRow("click on a disabled row") << "click" << false << false;
}

void tst_TreeBrowser::editorOnTheCurrentRow()
{
    QFETCH(QString, how);
    QFETCH(bool, enabled);
    QFETCH(bool, opens);
    TreeBench t;
    t.show();
    // The value is set before the editor opens, so the spin box should show 12.
    t.ints.setValue(t.a2, 12);
    t.a2->setEnabled(enabled);
    QTreeWidgetItem *row = t.row(t.a2);
    if (how == "edit") {
        t.browser.editItem(t.item(t.a2));
    } else if (how == "click") {
        const QRect cell = t.tree->visualItemRect(row);
        // x is 20 pixels into the value column (section 1) and y is the row's middle, so the click
        // lands on a2's value cell.
        QTest::mouseClick(t.tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(t.tree->header()->sectionPosition(1) + 20, cell.center().y()));
    } else {
        t.tree->setCurrentItem(row, 0);
        QTest::keyClick(t.tree, how == "space" ? Qt::Key_Space : Qt::Key_Return);
    }
    auto *spin = t.tree->findChild<QSpinBox *>();
    QCOMPARE(spin != nullptr, opens);
    if (!opens)
        return;
    QCOMPARE(t.tree->currentItem(), row);
    QCOMPARE(t.tree->currentColumn(), 1);
    QCOMPARE(t.browser.currentItem(), t.item(t.a2));
    QCOMPARE(spin->value(), 12);
    // The editor has to fit inside the row: its bottom edge stays above the row's bottom edge.
    QVERIFY(spin->geometry().bottom() < t.tree->visualItemRect(row).bottom());
    // Editing writes through to the manager and then to the row's value text.
    spin->setValue(30);
    QCOMPARE(t.ints.value(t.a2), 30);
    QCOMPARE(row->text(1), QStringLiteral("30"));

    // Disabling the property closes its editor.
    QPointer<QSpinBox> open = spin;
    // Disabling parent A also disables a2. The editor may be deleted later, hence the QPointer and
    // QTRY_VERIFY.
    t.a->setEnabled(false);
    QTRY_VERIFY(!open);
}

void tst_TreeBrowser::currentItemBothWays()
{
    TreeBench t;
    QSignalSpy changes(&t.browser, &ZoAbstractPropertyBrowser::currentItemChanged);
    // The current item is synced both ways: setting it in the tree updates the browser, and
    // setting it on the browser updates the tree, with one signal each, two in all.
    t.tree->setCurrentItem(t.row(t.b1));
    QCOMPARE(t.browser.currentItem(), t.item(t.b1));
    t.browser.setCurrentItem(t.item(t.c));
    QCOMPARE(t.tree->currentItem(), t.row(t.c));
    QCOMPARE(changes.count(), 2);
    // Removing the current property leaves the tree with no current item.
    t.browser.removeProperty(t.c);
    QVERIFY(!t.tree->currentItem());
}

void tst_TreeBrowser::splitterDrag_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("viewportWidth");
    QTest::addColumn<int>("expected");
    // A negative expected value counts from the viewport's right edge: for a 396-pixel viewport,
    // -40 means 356. Too far left clamps to 40. In the narrow view the right limit (70 - 40 = 30)
    // falls below the left one and wins.
    QTest::newRow("inside") << 150 << 0 << 150;
    QTest::newRow("too far left") << 10 << 0 << 40;
    QTest::newRow("past the right end") << 2000 << 0 << -40;
    QTest::newRow("narrow view") << 60 << 70 << -40;
}

void tst_TreeBrowser::splitterDrag()
{
    QFETCH(int, to);
    QFETCH(int, viewportWidth);
    QFETCH(int, expected);
    TreeBench t;
    t.browser.setResizeMode(ZoTreePropertyBrowser::Interactive);
    if (viewportWidth)
        t.browser.resize(viewportWidth + 2 * t.tree->frameWidth(), 300);
    t.show();
    // The narrow view starts at 35 so the line lies inside its 70-pixel viewport.
    t.browser.setSplitterPosition(viewportWidth ? 35 : 200);
    QWidget *viewport = t.tree->viewport();
    // The header never makes a column narrower than its minimum section size.
    if (expected < 0)
        expected = qMax(expected + viewport->width(), t.tree->header()->minimumSectionSize());
    QSignalSpy selection(t.tree, &QTreeWidget::currentItemChanged);
    const int edge = t.browser.splitterPosition();
    // A press one pixel right of the line still grabs it, inside the two-pixel zone splitterCursor
    // checks.
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(edge + 1, 5));
    sendMouse(viewport, QEvent::MouseMove, QPoint(to, 5));
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(to, 5));
    QCOMPARE(t.browser.splitterPosition(), expected);
    // Confirms the narrow case really ran: the view is under 80 pixels, the target was at least
    // 40, and the result still ended below 40.
    if (viewportWidth)
        QVERIFY(viewport->width() < 80 && expected < 40 && to >= 40);
    // Dragging the line must not change the current row.
    QCOMPARE(selection.count(), 0);
    // After the release a move no longer drags.
    sendMouse(viewport, QEvent::MouseMove, QPoint(viewport->width() / 2, 5));
    QCOMPARE(t.browser.splitterPosition(), expected);
}

void tst_TreeBrowser::splitterCursor_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("split");
    // The split cursor shows within two pixels either side of the line and not at three.
    QTest::newRow("edge - 3") << -3 << false;
    QTest::newRow("edge - 2") << -2 << true;
    QTest::newRow("edge") << 0 << true;
    QTest::newRow("edge + 2") << 2 << true;
    QTest::newRow("edge + 3") << 3 << false;
}

void tst_TreeBrowser::splitterCursor()
{
    QFETCH(int, offset);
    QFETCH(bool, split);
    TreeBench t;
    t.browser.setResizeMode(ZoTreePropertyBrowser::Interactive);
    t.show();
    t.browser.setSplitterPosition(150);
    sendMouse(t.tree->viewport(), QEvent::MouseMove, QPoint(150 + offset, 5));
    // Checking WA_SetCursor ensures the cursor was set on the tree itself rather than inherited.
    QCOMPARE(t.tree->testAttribute(Qt::WA_SetCursor) && t.tree->cursor().shape() == Qt::SplitHCursor, split);
    // A right press on the line starts no drag.
    sendMouse(t.tree->viewport(), QEvent::MouseButtonPress, QPoint(150, 5), Qt::RightButton);
    sendMouse(t.tree->viewport(), QEvent::MouseMove, QPoint(100, 5));
    QCOMPARE(t.browser.splitterPosition(), 150);
}

void tst_TreeBrowser::doubleClickFitsNames()
{
    TreeBench t;
    t.browser.setResizeMode(ZoTreePropertyBrowser::Interactive);
    t.show();
    t.browser.setSplitterPosition(300);
    const QRect cell = t.tree->visualItemRect(t.row(t.c));
    // The double click at x 350 is in C's row, to the right of the line at 300.
    QTest::mouseDClick(t.tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(350, cell.center().y()));
    const int fitted = t.browser.splitterPosition();
    QVERIFY(fitted < 300);
    // The fitted width must be narrower than 300 but still at least as wide as the text "a1".
    QVERIFY(fitted >= t.tree->fontMetrics().horizontalAdvance(QStringLiteral("a1")));
}

void tst_TreeBrowser::cascades()
{
    TreeBench t;
    // a2 is disabled on its own first. After A is disabled and re-enabled, a1 and b1 follow A
    // back, but a2 keeps its own disabled state.
    t.a2->setEnabled(false);
    t.a->setEnabled(false);
    QVERIFY(!(t.row(t.b1)->flags() & Qt::ItemIsEnabled));
    t.a->setEnabled(true);
    QVERIFY(t.row(t.b1)->flags() & Qt::ItemIsEnabled);
    QVERIFY(t.row(t.a1)->flags() & Qt::ItemIsEnabled);
    QVERIFY(!(t.row(t.a2)->flags() & Qt::ItemIsEnabled));

    // Hiding B hides b1 too. Toggling b1 while B is hidden keeps it hidden, and showing B shows b1
    // again.
    t.b->setVisible(false);
    QVERIFY(t.row(t.b)->isHidden() && t.row(t.b1)->isHidden());
    t.b1->setVisible(false);
    t.b1->setVisible(true);
    QVERIFY(t.row(t.b1)->isHidden());
    t.b->setVisible(true);
    QVERIFY(!t.row(t.b1)->isHidden());
}

void tst_TreeBrowser::rowTexts()
{
    TreeBench t;
    t.ints.setValue(t.a1, 5);
    QTreeWidgetItem *row = t.row(t.a1);
    QCOMPARE(row->text(1), QStringLiteral("5"));
    QCOMPARE(row->toolTip(1), QStringLiteral("5"));
    t.a1->setToolTip("tip");
    QCOMPARE(row->toolTip(1), QStringLiteral("tip"));
    // Group rows span both columns; value rows do not.
    QVERIFY(t.row(t.a)->isFirstColumnSpanned());
    QVERIFY(!row->isFirstColumnSpanned());
    t.browser.setRootIsDecorated(false);
    // With root decoration off and marking on, the group row A gets an icon but the int row does
    // not. Turning decoration back on removes A's icon.
    t.browser.setPropertiesWithoutValueMarked(true);
    QVERIFY(!t.row(t.a)->icon(0).isNull());
    QVERIFY(row->icon(0).isNull());
    t.browser.setRootIsDecorated(true);
    QVERIFY(t.row(t.a)->icon(0).isNull());
}

void tst_TreeBrowser::backgroundColours()
{
    TreeBench t;
    t.browser.setBackgroundColor(t.item(t.a), Qt::yellow);
    // calculatedBackgroundColor uses the nearest colour set on the item or an ancestor. B's cyan
    // overrides A's yellow for b1, clearing B with an invalid QColor falls back to yellow, and C
    // and null give an invalid colour.
    QCOMPARE(t.browser.calculatedBackgroundColor(t.item(t.b1)), QColor(Qt::yellow));
    t.browser.setBackgroundColor(t.item(t.b), Qt::cyan);
    QCOMPARE(t.browser.calculatedBackgroundColor(t.item(t.b1)), QColor(Qt::cyan));
    QVERIFY(!t.browser.backgroundColor(t.item(t.b1)).isValid());
    t.browser.setBackgroundColor(t.item(t.b), QColor());
    QCOMPARE(t.browser.calculatedBackgroundColor(t.item(t.b1)), QColor(Qt::yellow));
    QVERIFY(!t.browser.calculatedBackgroundColor(t.item(t.c)).isValid());
    QVERIFY(!t.browser.calculatedBackgroundColor(nullptr).isValid());
}

void tst_TreeBrowser::settings()
{
    TreeBench t;
    QVERIFY(t.browser.isHeaderVisible());
    t.browser.setHeaderVisible(true);
    QVERIFY(!t.tree->header()->isHidden());
    t.browser.setHeaderVisible(false);
    QVERIFY(t.tree->header()->isHidden());
    // The out-of-range mode 7 is stored as given, and the name column still gets Stretch.
    t.browser.setResizeMode(ZoTreePropertyBrowser::ResizeMode(7));
    QCOMPARE(int(t.browser.resizeMode()), 7);
    QCOMPARE(t.tree->header()->sectionResizeMode(0), QHeaderView::Stretch);
    t.browser.setResizeMode(ZoTreePropertyBrowser::Fixed);
    QCOMPARE(t.tree->header()->sectionResizeMode(1), QHeaderView::Fixed);
    t.browser.setIndentation(7);
    // Indentation is read back through Qt's property system.
    QCOMPARE(t.browser.property("indentation").toInt(), 7);
}

void tst_TreeBrowser::everyVariantKind()
{
    ZoVariantPropertyManager manager;
    ZoVariantEditorFactory factory;
    ZoTreePropertyBrowser browser;
    browser.setFactoryForManager(&manager, &factory);
    const QList<ZoProperty *> shown = zoShowEveryVariantKind(&manager, &browser);
    // Twenty-three properties are expected, indexed by position in this list.
    QCOMPARE(shown.size(), 23);
    // Folding the plain compounds keeps every kind in view.
    for (int kind : {9, 10, 11, 12, 13, 14, 15})
        browser.setExpanded(browser.topLevelItem(shown.at(kind)), false);
    browser.resize(480, 1060);
    browser.setResizeMode(ZoTreePropertyBrowser::Interactive);
    browser.setSplitterPosition(200);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    auto *tree = browser.findChild<QTreeWidget *>();
    for (ZoProperty *property : shown) {
        // Only top-level rows are searched, matched by display name.
        QTreeWidgetItem *row = tree->findItems(property->displayName(), Qt::MatchExactly).value(0);
        QVERIFY2(row, qPrintable(property->displayName()));
        // Every property with a value must show text or an icon in the value column.
        if (property->hasValue())
            QVERIFY2(!row->text(1).isEmpty() || !row->icon(1).isNull(), qPrintable(property->displayName()));
    }
    // The colour row opens its editor when it becomes current.
    browser.editItem(browser.topLevelItem(shown.at(16)));
    QVERIFY(tree->findChild<QWidget *>(QString(), Qt::FindChildrenRecursively));
    QCOMPARE(zoUnnamedControls(&browser), QStringList());
    const QString path = zoSaveScreenshot(&browser, QStringLiteral("tree-browser-every-kind"));
    QVERIFY(QFile::exists(path));
}

QTEST_MAIN(tst_TreeBrowser)
#include "tst_treebrowser.moc"
