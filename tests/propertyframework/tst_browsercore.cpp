// The browser core: items that follow property trees, and the registry of
// editor factories, driven through a small browser and factory of the test.
#include <QtTest>

#include <QLabel>
#include <QPointer>

#include "zoabstracteditorfactorybase.h"
#include "zoabstractpropertybrowser.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zotestenv.h"

namespace {
// Makes a label showing the value text for the properties of the managers it serves.
class LabelFactory : public ZoAbstractEditorFactoryBase
{
    Q_OBJECT
public:
    using ZoAbstractEditorFactoryBase::ZoAbstractEditorFactoryBase;

    // Records the manager and counts each call in connections. editorsFollowProperties expects
    // exactly one call after setFactoryForManager. The destroyed connection lets managerDestroyed
    // drop a manager that is deleted while still recorded.
    void addPropertyManager(ZoAbstractPropertyManager *manager)
    {
        managers.insert(manager);
        ++connections;
        connect(manager, SIGNAL(destroyed(QObject*)), this, SLOT(managerDestroyed(QObject*)));
    }

    // Returns no editor for a property whose manager is not recorded, so a released or deleted
    // manager gets nothing. The label's object name is the property name, which
    // factoryBoundInTwoBrowsers checks.
    QWidget *createEditor(ZoProperty *property, QWidget *parent) override
    {
        if (!managers.contains(property->propertyManager()))
            return nullptr;
        auto *label = new QLabel(property->valueText(), parent);
        label->setObjectName(property->propertyName());
        return label;
    }

    // Appends each released manager to broken, in call order and keeping repeats, and forgets it,
    // so createEditor refuses its properties afterwards.
    void breakConnection(ZoAbstractPropertyManager *manager) override
    {
        broken.append(manager);
        managers.remove(manager);
    }

    // By their QObject: a manager that goes is only a QObject by then.
    QSet<const QObject *> managers;
    // Every release shows up here. factoryBoundInTwoBrowsers expects two entries after two
    // releases of the same manager.
    QList<ZoAbstractPropertyManager *> broken;
    int connections = 0;

protected:
    // A manager that is being destroyed is dropped from managers without an entry in broken;
    // destroyedManagerLeavesRegistry checks that broken stays empty.
    void managerDestroyed(QObject *manager) override
    {
        managers.remove(manager);
    }
};

// Walks the parent links and prepends each name, so a leaf under a and root gives "root/a/leaf"
// and a top-level item gives just its name.
QString path(const ZoBrowserItem *item)
{
    QStringList names;
    for (; item; item = item->parent())
        names.prepend(item->property()->propertyName());
    return names.join(QLatin1Char('/'));
}

// Keeps an editor per item, made when the item comes and deleted when it goes.
class EditorBrowser : public ZoAbstractPropertyBrowser
{
public:
    // One line per browser hook, in call order, written as "inserted(path,after)", "removed(path)"
    // or "changed(path)". Tests clear it between steps.
    QStringList log;
    // QPointer turns a deleted editor into null instead of a dangling pointer. Keys are items, so
    // a property shown in two places has two editors.
    QMap<ZoBrowserItem *, QPointer<QWidget>> editors;

    QString editorText(ZoBrowserItem *item) const
    {
        auto *label = qobject_cast<QLabel *>(editors.value(item).data());
        return label ? label->text() : QStringLiteral("<none>");
    }

protected:
    // An afterItem of null is logged as "null" and means the item has no sibling before it. An
    // item whose manager has no factory gets no entry in editors.
    void itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem) override
    {
        log << QStringLiteral("inserted(%1,%2)").arg(path(item), afterItem ? path(afterItem) : QStringLiteral("null"));
        if (QWidget *editor = createEditor(item->property(), this))
            editors.insert(item, editor);
    }
    void itemRemoved(ZoBrowserItem *item) override
    {
        log << QStringLiteral("removed(%1)").arg(path(item));
        // take also removes the map entry. Deleting the null pointer of an item without an editor
        // does nothing.
        delete editors.take(item).data();
    }
    void itemChanged(ZoBrowserItem *item) override
    {
        log << QStringLiteral("changed(%1)").arg(path(item));
        // Copies the property's current value text into the label, which is how editors follow
        // value changes.
        if (auto *label = qobject_cast<QLabel *>(editors.value(item).data()))
            label->setText(item->property()->valueText());
    }
};
} // namespace

class TestBrowserCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorsFollowProperties();
    void itemsFollowTheTree();
    void sharedPropertyHasTwoItems();
    void topLevelPlacement_data();
    void topLevelPlacement();
    void removalOrderChildrenFirst();
    void destroyedProperties();
    void untrackedManagerIsLetGo();
    void currentItem();
    void noFactoryNoEditor();
    void factoryBoundInTwoBrowsers();
    void destroyedFactoryLeavesRegistry();
    void destroyedBrowserLeavesRegistry();
    void destroyedManagerLeavesRegistry();
    void browserDestructorSkipsItemRemoved();
};

void TestBrowserCore::editorsFollowProperties()
{
    ZoIntPropertyManager ints;
    ZoGroupPropertyManager groups;
    LabelFactory factory;
    EditorBrowser browser;
    // Binding the factory to its first manager reaches addPropertyManager exactly once.
    browser.setFactoryForManager(&ints, &factory);
    QCOMPARE(factory.connections, 1);

    ZoProperty *group = groups.addProperty(QStringLiteral("group"));
    ZoProperty *width = ints.addProperty(QStringLiteral("width"));
    ZoProperty *height = ints.addProperty(QStringLiteral("height"));
    // width gets its value before it joins the group and before the group is shown, so its first
    // label already reads 12.
    ints.setValue(width, 12);
    group->addSubProperty(width);
    browser.addProperty(group);

    // The group has no factory; its int sub-property gets a label.
    ZoBrowserItem *groupItem = browser.topLevelItem(group);
    // value(0) yields null when width has no item, and the QVERIFY below catches that.
    ZoBrowserItem *widthItem = browser.items(width).value(0);
    QVERIFY(widthItem);
    QCOMPARE(browser.editorText(groupItem), QStringLiteral("<none>"));
    QCOMPARE(browser.editorText(widthItem), QStringLiteral("12"));

    ints.setValue(width, 40);
    QCOMPARE(browser.editorText(widthItem), QStringLiteral("40"));

    // A sub-property added to a group that is already shown gets its item and editor at once. A
    // fresh int property reads "0".
    group->addSubProperty(height);
    ZoBrowserItem *heightItem = browser.items(height).value(0);
    QCOMPARE(browser.editorText(heightItem), QStringLiteral("0"));
    QCOMPARE(groupItem->children(), (QList<ZoBrowserItem *>{widthItem, heightItem}));

    // Held in a QPointer so the test can see that itemRemoved deleted the editor.
    const QPointer<QWidget> widthEditor = browser.editors.value(widthItem);
    group->removeSubProperty(width);
    QVERIFY(widthEditor.isNull());
    QCOMPARE(groupItem->children(), QList<ZoBrowserItem *>{heightItem});

    const QPointer<QWidget> heightEditor = browser.editors.value(heightItem);
    // Removing the top-level property takes its whole subtree of items with it, including height's
    // editor.
    browser.removeProperty(group);
    QVERIFY(heightEditor.isNull());
    QVERIFY(browser.topLevelItems().isEmpty());
    QVERIFY(browser.items(height).isEmpty());
}

void TestBrowserCore::itemsFollowTheTree()
{
    ZoGroupPropertyManager groups;
    EditorBrowser browser;
    ZoProperty *root = groups.addProperty(QStringLiteral("root"));
    ZoProperty *a = groups.addProperty(QStringLiteral("a"));
    ZoProperty *b = groups.addProperty(QStringLiteral("b"));
    ZoProperty *leaf = groups.addProperty(QStringLiteral("leaf"));
    root->addSubProperty(a);
    a->addSubProperty(leaf);
    browser.addProperty(root);
    // A parent is inserted before its children, depth first. Each first child comes with a null
    // afterItem.
    QCOMPARE(browser.log, (QStringList{"inserted(root,null)", "inserted(root/a,null)", "inserted(root/a/leaf,null)"}));
    browser.log.clear();

    // A null after puts b first. Inserting c after a logs a's path as afterItem. The children end
    // up ordered b, a, c.
    root->insertSubProperty(b, nullptr);
    root->insertSubProperty(groups.addProperty(QStringLiteral("c")), a);
    QCOMPARE(browser.log, (QStringList{"inserted(root/b,null)", "inserted(root/c,root/a)"}));
    QStringList order;
    for (ZoBrowserItem *child : browser.topLevelItem(root)->children())
        order << child->property()->propertyName();
    QCOMPARE(order, (QStringList{"b", "a", "c"}));

    browser.log.clear();
    // A change to something other than the value, here the tool tip, also reaches the browser as
    // changed for the item.
    leaf->setToolTip(QStringLiteral("tip"));
    QCOMPARE(browser.log, QStringList{"changed(root/a/leaf)"});
}

void TestBrowserCore::sharedPropertyHasTwoItems()
{
    ZoGroupPropertyManager groups;
    ZoIntPropertyManager ints;
    EditorBrowser browser;
    ZoProperty *first = groups.addProperty(QStringLiteral("first"));
    ZoProperty *second = groups.addProperty(QStringLiteral("second"));
    ZoProperty *shared = ints.addProperty(QStringLiteral("shared"));
    first->addSubProperty(shared);
    second->addSubProperty(shared);
    browser.addProperty(first);
    browser.addProperty(second);
    // One property under two shown parents gets one item for each place it appears.
    QCOMPARE(browser.items(shared).size(), 2);

    browser.log.clear();
    ints.setValue(shared, 3);
    // A single value change notifies every item of the property, in the order the parents were
    // added.
    QCOMPARE(browser.log, (QStringList{"changed(first/shared)", "changed(second/shared)"}));

    browser.log.clear();
    // Detaching the property from one parent removes only that item, and later changes reach only
    // the other one.
    first->removeSubProperty(shared);
    QCOMPARE(browser.log, QStringList{"removed(first/shared)"});
    browser.log.clear();
    ints.setValue(shared, 4);
    QCOMPARE(browser.log, QStringList{"changed(second/shared)"});
}

void TestBrowserCore::topLevelPlacement_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("created");

    // Each row gives the property that n is inserted after, and the expected order. "stranger" is
    // never shown, so it is treated like null and n goes first. "again" reinserts a, which is
    // already at the top level.
    QTest::newRow("after last") << "b" << "a,b,n" << true;
    QTest::newRow("after first") << "a" << "a,n,b" << true;
    QTest::newRow("null goes first") << "null" << "n,a,b" << true;
    QTest::newRow("not shown goes first") << "stranger" << "n,a,b" << true;
    QTest::newRow("already shown") << "again" << "a,b" << false;
}

void TestBrowserCore::topLevelPlacement()
{
    QFETCH(QString, after);
    QFETCH(QString, order);
    QFETCH(bool, created);

    ZoGroupPropertyManager groups;
    EditorBrowser browser;
    ZoProperty *a = groups.addProperty(QStringLiteral("a"));
    ZoProperty *b = groups.addProperty(QStringLiteral("b"));
    ZoProperty *n = groups.addProperty(QStringLiteral("n"));
    ZoProperty *stranger = groups.addProperty(QStringLiteral("stranger"));
    ZoBrowserItem *first = browser.addProperty(a);
    QCOMPARE(first, browser.topLevelItem(a));
    browser.addProperty(b);

    ZoBrowserItem *item = nullptr;
    if (after == QLatin1String("again"))
        item = browser.insertProperty(a, b);
    else
        item = browser.insertProperty(n, after == QLatin1String("a") ? a : after == QLatin1String("b") ? b
                                         : after == QLatin1String("stranger") ? stranger : nullptr);
    // insertProperty returns null for a property already at the top level, and the order stays
    // a,b.
    QCOMPARE(item != nullptr, created);

    QStringList properties;
    for (ZoProperty *p : browser.properties())
        properties << p->propertyName();
    // properties() and topLevelItems() must agree on the same order.
    QCOMPARE(properties.join(','), order);
    QStringList items;
    for (ZoBrowserItem *i : browser.topLevelItems())
        items << i->property()->propertyName();
    QCOMPARE(items.join(','), order);
}

void TestBrowserCore::removalOrderChildrenFirst()
{
    ZoGroupPropertyManager groups;
    EditorBrowser browser;
    ZoProperty *root = groups.addProperty(QStringLiteral("root"));
    ZoProperty *a = groups.addProperty(QStringLiteral("a"));
    root->addSubProperty(a);
    root->addSubProperty(groups.addProperty(QStringLiteral("b")));
    a->addSubProperty(groups.addProperty(QStringLiteral("x")));
    a->addSubProperty(groups.addProperty(QStringLiteral("y")));
    browser.addProperty(root);
    browser.log.clear();

    browser.clear();
    // clear removes children before their parent and later siblings before earlier ones: b before
    // a, y before x, a after its children, and root last. Each hook therefore still sees the
    // item's full parent chain when it builds the path.
    QCOMPARE(browser.log, (QStringList{"removed(root/b)", "removed(root/a/y)", "removed(root/a/x)",
                                       "removed(root/a)", "removed(root)"}));
    QVERIFY(browser.properties().isEmpty());
}

void TestBrowserCore::destroyedProperties()
{
    ZoGroupPropertyManager groups;
    EditorBrowser browser;
    ZoProperty *root = groups.addProperty(QStringLiteral("root"));
    ZoProperty *child = groups.addProperty(QStringLiteral("child"));
    root->addSubProperty(child);
    browser.addProperty(root);
    browser.log.clear();

    // Deleting a property object removes its items. Deleting the top-level one also empties
    // properties().
    delete child;
    QCOMPARE(browser.log, QStringList{"removed(root/child)"});
    browser.log.clear();
    delete root;
    QCOMPARE(browser.log, QStringList{"removed(root)"});
    QVERIFY(browser.properties().isEmpty());
}

void TestBrowserCore::untrackedManagerIsLetGo()
{
    ZoGroupPropertyManager groups;
    ZoIntPropertyManager ints;
    EditorBrowser browser;
    ZoProperty *root = groups.addProperty(QStringLiteral("root"));
    ZoProperty *number = ints.addProperty(QStringLiteral("number"));
    root->addSubProperty(number);
    browser.addProperty(root);
    browser.removeProperty(root);
    browser.log.clear();

    // After removeProperty the browser no longer reacts to the tree: value, tool tip and
    // sub-property changes log nothing. Removing a property that is no longer shown is a no-op.
    ints.setValue(number, 9);
    root->setToolTip(QStringLiteral("tip"));
    root->addSubProperty(ints.addProperty(QStringLiteral("late")));
    QCOMPARE(browser.log, QStringList());
    browser.removeProperty(root);
    QCOMPARE(browser.log, QStringList());
}

void TestBrowserCore::currentItem()
{
    ZoGroupPropertyManager groups;
    EditorBrowser browser;
    ZoBrowserItem *item = browser.addProperty(groups.addProperty(QStringLiteral("p")));
    QStringList seen;
    connect(&browser, &ZoAbstractPropertyBrowser::currentItemChanged, this,
            [&](ZoBrowserItem *current) { seen << (current ? path(current) : QStringLiteral("null")); });
    browser.setCurrentItem(item);
    // currentItemChanged fires only on a real change, so the repeated call emits nothing. Null is
    // accepted and clears the current item.
    browser.setCurrentItem(item);
    browser.setCurrentItem(nullptr);
    QCOMPARE(seen, (QStringList{"p", "null"}));
    QCOMPARE(browser.currentItem(), nullptr);
}

void TestBrowserCore::noFactoryNoEditor()
{
    ZoIntPropertyManager ints;
    EditorBrowser browser;
    ZoProperty *p = ints.addProperty(QStringLiteral("p"));
    // With no factory bound, createEditor returns null, and it returns null for a null property as
    // well.
    QCOMPARE(browser.createEditor(p, &browser), nullptr);
    QCOMPARE(browser.createEditor(nullptr, &browser), nullptr);
}

void TestBrowserCore::factoryBoundInTwoBrowsers()
{
    ZoIntPropertyManager ints;
    LabelFactory factory;
    EditorBrowser first;
    EditorBrowser second;
    // bindFactory returns true only when the factory first becomes bound to the manager. Later
    // bindings, from the same browser or another one, return false but are still counted.
    QVERIFY(first.bindFactory(&ints, &factory));
    QVERIFY(!first.bindFactory(&ints, &factory));
    QVERIFY(!second.bindFactory(&ints, &factory));

    first.unbindFactory(&ints);
    // The factory is released for the manager only when the last browser using it unbinds, so
    // first's unbind leaves broken empty and second's unbind adds ints.
    QVERIFY(factory.broken.isEmpty());
    second.unbindFactory(&ints);
    QCOMPARE(factory.broken, QList<ZoAbstractPropertyManager *>{&ints});

    // Another factory for the same manager replaces the first one in a browser.
    LabelFactory other;
    first.setFactoryForManager(&ints, &factory);
    // Setting other replaces factory in this browser and releases factory, which is its second
    // release. The editor below comes from other.
    first.setFactoryForManager(&ints, &other);
    QCOMPARE(factory.broken.size(), 2);
    ZoProperty *p = ints.addProperty(QStringLiteral("p"));
    QWidget *editor = first.createEditor(p, &first);
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), QStringLiteral("p"));
}

// A factory that dies before the browser is never called again.
void TestBrowserCore::destroyedFactoryLeavesRegistry()
{
    ZoIntPropertyManager ints;
    EditorBrowser browser;
    auto *factory = new LabelFactory;
    browser.setFactoryForManager(&ints, factory);
    ZoProperty *p = ints.addProperty(QStringLiteral("p"));
    QVERIFY(browser.createEditor(p, &browser));

    delete factory;
    // Once the factory is deleted, the browser makes no editor for the manager. The unbind after
    // that must not reach the deleted factory.
    QCOMPARE(browser.createEditor(p, &browser), nullptr);
    browser.unbindFactory(&ints);

    LabelFactory fresh;
    // Binding a new factory returns true, so no entry for ints was left behind by the deleted one.
    QVERIFY(browser.bindFactory(&ints, &fresh));
}

// A browser takes its bindings with it; the factory is released when no
// browser uses it for the manager any more.
void TestBrowserCore::destroyedBrowserLeavesRegistry()
{
    ZoIntPropertyManager ints;
    LabelFactory factory;
    ZoProperty *p = ints.addProperty(QStringLiteral("p"));
    auto *browser = new EditorBrowser;
    browser->setFactoryForManager(&ints, &factory);
    // The browser's destructor unbinds its factories, so the factory is released for ints.
    delete browser;
    QCOMPARE(factory.broken, QList<ZoAbstractPropertyManager *>{&ints});

    // A browser made afterwards, even at the same address, starts unbound.
    for (int i = 0; i < 4; ++i) {
        EditorBrowser next;
        QCOMPARE(next.createEditor(p, &next), nullptr);
        QVERIFY(next.bindFactory(&ints, &factory));
    }
}

void TestBrowserCore::destroyedManagerLeavesRegistry()
{
    LabelFactory factory;
    EditorBrowser browser;
    auto *ints = new ZoIntPropertyManager;
    browser.setFactoryForManager(ints, &factory);
    ZoProperty *p = ints->addProperty(QStringLiteral("p"));
    browser.addProperty(p);
    QCOMPARE(browser.items(p).size(), 1);

    // Deleting the manager removes its properties from the browser. The factory forgets the
    // manager through managerDestroyed, not breakConnection.
    delete ints;
    QVERIFY(browser.properties().isEmpty());
    QVERIFY(factory.managers.isEmpty());
    QVERIFY(factory.broken.isEmpty());
    auto *fresh = new ZoIntPropertyManager;
    QVERIFY(browser.bindFactory(fresh, &factory));
    delete fresh;
}

void TestBrowserCore::browserDestructorSkipsItemRemoved()
{
    ZoGroupPropertyManager groups;
    ZoProperty *root = groups.addProperty(QStringLiteral("root"));
    root->addSubProperty(groups.addProperty(QStringLiteral("child")));
    EditorBrowser survivor;
    survivor.addProperty(root);
    {
        // gone shows the same root as survivor, and both keep items in the property's index.
        EditorBrowser gone;
        gone.addProperty(root);
        QCOMPARE(gone.items(root).size(), 1);
    }
    // The gone browser's items left the property's index: a change reaches
    // only the survivor, once per item it shows.
    survivor.log.clear();
    root->setToolTip(QStringLiteral("tip"));
    // A single changed line means the destroyed browser's items no longer receive notifications.
    QCOMPARE(survivor.log, QStringList{QStringLiteral("changed(root)")});
    QCOMPARE(survivor.items(root).size(), 1);

    survivor.log.clear();
    delete root;
    // Deleting the property removes survivor's child item before the parent item.
    QCOMPARE(survivor.log, (QStringList{QStringLiteral("removed(root/child)"), QStringLiteral("removed(root)")}));
    QVERIFY(survivor.properties().isEmpty());
}

ZO_TEST_MAIN(TestBrowserCore)
#include "tst_browsercore.moc"
