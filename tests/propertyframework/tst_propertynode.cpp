/*
 * Tests the property node and its abstract manager with Qt Test. NotingManager writes its
 * initialize and uninitialize hooks into the same ZoSignalLog that watches the manager's signals,
 * so each test compares one ordered list of signal and hook entries. init gives every test
 * function a fresh log and manager, and cleanup deletes them again. Most tests build a tree, clear
 * the log, and then run the single step under test, so that take or entries shows only what that
 * step caused. The tests cover attribute change signals, name and display-name coupling, and
 * sub-property insertion, refusal and removal, as well as deletion across managers and the
 * manager's own lifetime.
 */
#include <QtTest>

#include "zoabstractpropertymanager.h"
#include "zosignallog.h"
#include "zotestenv.h"

namespace {
// A manager that notes its initialisation calls in the log and can refuse
// to create properties.
class NotingManager : public ZoAbstractPropertyManager
{
public:
    // The log may be null, and the hooks then record nothing. Only the parent goes to the base
    // class.
    explicit NotingManager(ZoSignalLog *log = nullptr, QObject *parent = nullptr)
        : ZoAbstractPropertyManager(parent), m_log(log)
    {
    }

    // When set, createProperty yields null, and addPropertyRefused expects addProperty to return
    // null without a signal or hook entry.
    bool refuse = false;

protected:
    // The entry carries the property name at initialisation time, and addPropertyOrder uses it to
    // place the hook after the naming signal.
    void initializeProperty(ZoProperty *property) override
    {
        if (m_log)
            m_log->note(QStringLiteral("initialize(%1)").arg(property->propertyName()));
    }
    void uninitializeProperty(ZoProperty *property) override
    {
        if (m_log)
            m_log->note(QStringLiteral("uninitialize(%1)").arg(property->propertyName()));
    }
    ZoProperty *createProperty() override
    {
        return refuse ? nullptr : ZoAbstractPropertyManager::createProperty();
    }

private:
    // Not owned: whoever built the log deletes it after the manager.
    ZoSignalLog *m_log;
};
} // namespace

class TestPropertyNode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // The manager is deleted before the log, so any entries it notes while being destroyed still
    // reach a live log.
    void cleanup();

    void nameFillsEmptyDisplayName();
    void attributeSetters_data();
    void attributeSetters();
    void modifiedAndValueSet();
    void insertPlacesAfterPredecessor_data();
    void insertPlacesAfterPredecessor();
    void insertRefusals_data();
    void insertRefusals();
    void twoParents();
    void removeNonChildStillSignals();
    void deleteParentKeepsChildren();
    void deleteChildAcrossManagers();
    void findSubPropertyDirectOnly();

    void addPropertyOrder();
    void addPropertyRefused();
    void managerDestructorDeletesOnce();
    void clearUninitializes();
    void baseDefaults();
    void findProperty();

private:
    NotingManager *m_manager = nullptr;
    ZoSignalLog *m_log = nullptr;
};

void TestPropertyNode::init()
{
    m_log = new ZoSignalLog;
    m_manager = new NotingManager(m_log);
    m_log->watch(m_manager);
}

void TestPropertyNode::cleanup()
{
    delete m_manager;
    delete m_log;
}

// The display name copies the property name only while it is empty. "a" fills it, "b" leaves "a"
// in place, and after clearing it, "c" fills it again. Renaming to the same "c" emits nothing.
void TestPropertyNode::nameFillsEmptyDisplayName()
{
    ZoProperty *p = m_manager->addProperty();
    QCOMPARE(p->propertyName(), QString());
    QCOMPARE(p->displayName(), QString());
    m_log->clear();

    p->setPropertyName(QStringLiteral("a"));
    // Only one propertyChanged is logged, though both the name and the display name changed.
    QCOMPARE(m_log->take(), QStringList{"propertyChanged(a)"});
    QCOMPARE(p->displayName(), QStringLiteral("a"));

    p->setPropertyName(QStringLiteral("b"));
    QCOMPARE(p->displayName(), QStringLiteral("a"));

    p->setDisplayName(QString());
    p->setPropertyName(QStringLiteral("c"));
    QCOMPARE(p->displayName(), QStringLiteral("c"));

    m_log->clear();
    p->setPropertyName(QStringLiteral("c"));
    QVERIFY(m_log->entries().isEmpty());
}

// Q_DECLARE_METATYPE lets QTest::addColumn and QFETCH carry this enum in the data table.
enum Attribute { ToolTip, StatusTip, WhatsThis, DisplayName, Data, Enabled, Visible, Modified };
Q_DECLARE_METATYPE(Attribute)

namespace {
// Converts the variant to the type each setter takes, so one data row can drive any attribute.
void setAttribute(ZoProperty *p, Attribute attribute, const QVariant &v)
{
    switch (attribute) {
    case ToolTip: p->setToolTip(v.toString()); break;
    case StatusTip: p->setStatusTip(v.toString()); break;
    case WhatsThis: p->setWhatsThis(v.toString()); break;
    case DisplayName: p->setDisplayName(v.toString()); break;
    case Data: p->setData(v); break;
    case Enabled: p->setEnabled(v.toBool()); break;
    case Visible: p->setVisible(v.toBool()); break;
    case Modified: p->setModified(v.toBool()); break;
    }
}

// The final return covers any value outside the enum.
QVariant attribute(const ZoProperty *p, Attribute attribute)
{
    switch (attribute) {
    case ToolTip: return p->toolTip();
    case StatusTip: return p->statusTip();
    case WhatsThis: return p->whatsThis();
    case DisplayName: return p->displayName();
    case Data: return p->data();
    case Enabled: return p->isEnabled();
    case Visible: return p->isVisible();
    case Modified: return p->isModified();
    }
    return QVariant();
}
} // namespace

// The initial column holds the default for a property named "p". The displayName default is "p"
// because the name fills an empty display name.
void TestPropertyNode::attributeSetters_data()
{
    QTest::addColumn<Attribute>("attribute");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("changed");

    QTest::newRow("toolTip") << ToolTip << QVariant(QString()) << QVariant(QStringLiteral("tip"));
    QTest::newRow("statusTip") << StatusTip << QVariant(QString()) << QVariant(QStringLiteral("status"));
    QTest::newRow("whatsThis") << WhatsThis << QVariant(QString()) << QVariant(QStringLiteral("help"));
    // Only this row has a non-empty initial string.
    QTest::newRow("displayName") << DisplayName << QVariant(QStringLiteral("p")) << QVariant(QStringLiteral("Label"));
    QTest::newRow("data") << Data << QVariant() << QVariant(42);
    QTest::newRow("enabled") << Enabled << QVariant(true) << QVariant(false);
    QTest::newRow("visible") << Visible << QVariant(true) << QVariant(false);
    QTest::newRow("modified") << Modified << QVariant(false) << QVariant(true);
}

// Three phases: writing the default emits nothing, a different value emits one propertyChanged,
// and repeating that value emits nothing again.
void TestPropertyNode::attributeSetters()
{
    QFETCH(Attribute, attribute);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, changed);

    ZoProperty *p = m_manager->addProperty(QStringLiteral("p"));
    // Qualified because the fetched local named attribute hides the helper function.
    QCOMPARE(::attribute(p, attribute), initial);
    m_log->clear();

    setAttribute(p, attribute, initial);
    QCOMPARE(m_log->take(), QStringList());

    setAttribute(p, attribute, changed);
    QCOMPARE(m_log->take(), QStringList{"propertyChanged(p)"});
    QCOMPARE(::attribute(p, attribute), changed);

    setAttribute(p, attribute, changed);
    QCOMPARE(m_log->take(), QStringList());
}

// The value-set flag starts true and setValueSet never signals. setModified(true) sets the flag
// again only when modified goes from false to true, and setModified(false) does not touch it.
void TestPropertyNode::modifiedAndValueSet()
{
    ZoProperty *p = m_manager->addProperty(QStringLiteral("p"));
    QVERIFY(p->isValueSet());
    m_log->clear();

    p->setValueSet(false);
    QVERIFY(!p->isValueSet());
    QCOMPARE(m_log->take(), QStringList());

    p->setModified(true);
    QVERIFY(p->isValueSet());

    p->setValueSet(false);
    p->setModified(true);  // already modified: nothing changes
    QVERIFY(!p->isValueSet());

    p->setModified(false);
    QVERIFY(!p->isValueSet());
}

// The after column is looked up in byName. A missing key like "" gives null, and a property that
// is not a child of parent is placed like null: first, with null reported as the predecessor.
void TestPropertyNode::insertPlacesAfterPredecessor_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("signal");

    QTest::newRow("null goes first") << "" << "n,a,b" << "propertyInserted(n,parent,null)";
    QTest::newRow("after a") << "a" << "a,n,b" << "propertyInserted(n,parent,a)";
    QTest::newRow("after last") << "b" << "a,b,n" << "propertyInserted(n,parent,b)";
    QTest::newRow("stranger goes first") << "stranger" << "n,a,b" << "propertyInserted(n,parent,null)";
}

void TestPropertyNode::insertPlacesAfterPredecessor()
{
    QFETCH(QString, after);
    QFETCH(QString, order);
    QFETCH(QString, signal);

    // stranger is never added under parent, so it shows how a predecessor that is not a child is
    // handled.
    ZoProperty *parent = m_manager->addProperty(QStringLiteral("parent"));
    ZoProperty *stranger = m_manager->addProperty(QStringLiteral("stranger"));
    ZoProperty *a = m_manager->addProperty(QStringLiteral("a"));
    ZoProperty *b = m_manager->addProperty(QStringLiteral("b"));
    ZoProperty *n = m_manager->addProperty(QStringLiteral("n"));
    parent->addSubProperty(a);
    parent->addSubProperty(b);
    m_log->clear();

    const QHash<QString, ZoProperty *> byName = {{"a", a}, {"b", b}, {"stranger", stranger}};
    parent->insertSubProperty(n, byName.value(after));

    QStringList names;
    for (ZoProperty *sub : parent->subProperties())
        names.append(sub->propertyName());
    QCOMPARE(names.join(','), order);
    // Entry format is propertyInserted(child,parent,predecessor).
    QCOMPARE(m_log->take(), QStringList{signal});
    QCOMPARE(n->parentProperties(), QList<ZoProperty *>{parent});
}

// Four insertions that must be refused: a null child, a node under itself, a second add of an
// existing child, and an ancestor placed below its descendant.
void TestPropertyNode::insertRefusals_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("null") << "null";
    QTest::newRow("itself") << "itself";
    QTest::newRow("twice") << "twice";
    QTest::newRow("own ancestor") << "ancestor";
}

// Each case expects no entry and an unchanged top > middle > leaf tree. Adding top under leaf
// would close the cycle top > middle > leaf > top.
void TestPropertyNode::insertRefusals()
{
    QFETCH(QString, what);

    // top > middle > leaf
    ZoProperty *top = m_manager->addProperty(QStringLiteral("top"));
    ZoProperty *middle = m_manager->addProperty(QStringLiteral("middle"));
    ZoProperty *leaf = m_manager->addProperty(QStringLiteral("leaf"));
    top->addSubProperty(middle);
    middle->addSubProperty(leaf);
    m_log->clear();

    if (what == "null")
        leaf->addSubProperty(nullptr);
    else if (what == "itself")
        leaf->addSubProperty(leaf);
    else if (what == "twice")
        top->addSubProperty(middle);
    else
        leaf->addSubProperty(top);

    QCOMPARE(m_log->take(), QStringList());
    QCOMPARE(top->subProperties(), QList<ZoProperty *>{middle});
    QCOMPARE(middle->subProperties(), QList<ZoProperty *>{leaf});
    QVERIFY(leaf->subProperties().isEmpty());
    // top still having no parent shows the cyclic add was dropped.
    QVERIFY(top->parentProperties().isEmpty());
}

// A property may have several parents. The order of parentProperties is not fixed, so both lists
// are sorted by pointer value before comparing.
void TestPropertyNode::twoParents()
{
    ZoProperty *first = m_manager->addProperty(QStringLiteral("first"));
    ZoProperty *second = m_manager->addProperty(QStringLiteral("second"));
    ZoProperty *shared = m_manager->addProperty(QStringLiteral("shared"));
    first->addSubProperty(shared);
    second->addSubProperty(shared);

    QList<ZoProperty *> parents = shared->parentProperties();
    std::sort(parents.begin(), parents.end());
    QList<ZoProperty *> expected{first, second};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(parents, expected);

    // Removing one link leaves the other parent in place.
    first->removeSubProperty(shared);
    QCOMPARE(shared->parentProperties(), QList<ZoProperty *>{second});
    QVERIFY(first->subProperties().isEmpty());
}

// Removing a property that is not a child still emits propertyRemoved and leaves the children
// alone, while null emits nothing at all.
void TestPropertyNode::removeNonChildStillSignals()
{
    ZoProperty *parent = m_manager->addProperty(QStringLiteral("parent"));
    ZoProperty *child = m_manager->addProperty(QStringLiteral("child"));
    ZoProperty *other = m_manager->addProperty(QStringLiteral("other"));
    parent->addSubProperty(child);
    m_log->clear();

    parent->removeSubProperty(other);
    QCOMPARE(m_log->take(), QStringList{"propertyRemoved(other,parent)"});
    QCOMPARE(parent->subProperties(), QList<ZoProperty *>{child});

    parent->removeSubProperty(nullptr);
    QCOMPARE(m_log->take(), QStringList());
}

// Deleting a parent logs propertyDestroyed before its uninitialize hook. It detaches the child
// without deleting it, and the child stays in the manager's set.
void TestPropertyNode::deleteParentKeepsChildren()
{
    ZoProperty *parent = m_manager->addProperty(QStringLiteral("parent"));
    ZoProperty *child = m_manager->addProperty(QStringLiteral("child"));
    parent->addSubProperty(child);
    m_log->clear();

    delete parent;
    QCOMPARE(m_log->take(), (QStringList{"propertyDestroyed(parent)", "uninitialize(parent)"}));
    QVERIFY(child->parentProperties().isEmpty());
    QCOMPARE(m_manager->properties(), QSet<ZoProperty *>{child});
}

void TestPropertyNode::deleteChildAcrossManagers()
{
    // The parents belong to this manager, the child to another one.
    NotingManager childManager(m_log);
    // The prefix tells childManager's entries apart from m_manager's. childManager lives on the
    // stack and is gone before cleanup deletes the log.
    m_log->watch(&childManager, QStringLiteral("m."));
    ZoProperty *first = m_manager->addProperty(QStringLiteral("first"));
    ZoProperty *second = m_manager->addProperty(QStringLiteral("second"));
    ZoProperty *child = childManager.addProperty(QStringLiteral("child"));
    first->addSubProperty(child);
    second->addSubProperty(child);
    m_log->clear();

    // Expected: each parent's manager first logs an unprefixed propertyRemoved, then the child's
    // own manager logs destruction and its hook.
    delete child;
    QStringList entries = m_log->take();
    // Each parent's manager reports the removal first, in no fixed order.
    QCOMPARE(entries.size(), 4);
    QStringList removals = entries.mid(0, 2);
    removals.sort();
    QCOMPARE(removals, (QStringList{"propertyRemoved(child,first)", "propertyRemoved(child,second)"}));
    QCOMPARE(entries.mid(2), (QStringList{"m.propertyDestroyed(child)", "uninitialize(child)"}));
    QVERIFY(first->subProperties().isEmpty());
    QVERIFY(second->subProperties().isEmpty());
}

// Searches direct children only, matches the name with exact case, and returns the first of two
// equal names in insertion order.
void TestPropertyNode::findSubPropertyDirectOnly()
{
    ZoProperty *parent = m_manager->addProperty(QStringLiteral("parent"));
    ZoProperty *early = m_manager->addProperty(QStringLiteral("x"));
    ZoProperty *late = m_manager->addProperty(QStringLiteral("x"));
    ZoProperty *middle = m_manager->addProperty(QStringLiteral("middle"));
    ZoProperty *grandchild = m_manager->addProperty(QStringLiteral("deep"));
    parent->addSubProperty(early);
    parent->addSubProperty(late);
    parent->addSubProperty(middle);
    middle->addSubProperty(grandchild);

    QCOMPARE(parent->findSubProperty(QStringLiteral("x")), early);
    QCOMPARE(parent->findSubProperty(QStringLiteral("deep")), nullptr);
    QCOMPARE(parent->findSubProperty(QStringLiteral("X")), nullptr);
}

void TestPropertyNode::addPropertyOrder()
{
    // Starts true, so the later check passes only if the handler really ran and found the property
    // missing from properties().
    bool inSetAtSignal = true;
    connect(m_manager, &ZoAbstractPropertyManager::propertyChanged, this,
            [&](ZoProperty *p) { inSetAtSignal = m_manager->properties().contains(p); });

    // With a name, the naming propertyChanged comes before initialize and before the property
    // joins the set. Without one, only initialize is logged.
    m_manager->addProperty(QStringLiteral("named"));
    QCOMPARE(m_log->take(), (QStringList{"propertyChanged(named)", "initialize(named)"}));
    QVERIFY(!inSetAtSignal);

    m_manager->addProperty();
    QCOMPARE(m_log->take(), QStringList{"initialize()"});
}

void TestPropertyNode::addPropertyRefused()
{
    // No entries and an empty set show the refused creation left no trace.
    m_manager->refuse = true;
    QCOMPARE(m_manager->addProperty(QStringLiteral("p")), nullptr);
    QCOMPARE(m_log->take(), QStringList());
    QVERIFY(m_manager->properties().isEmpty());
}

// Uses its own log and manager, because deleting the manager here would clash with cleanup.
void TestPropertyNode::managerDestructorDeletesOnce()
{
    ZoSignalLog log;
    auto *manager = new NotingManager(&log);
    log.watch(manager);
    ZoProperty *root = manager->addProperty(QStringLiteral("root"));
    ZoProperty *child = manager->addProperty(QStringLiteral("child"));
    ZoProperty *leaf = manager->addProperty(QStringLiteral("leaf"));
    root->addSubProperty(child);
    child->addSubProperty(leaf);
    log.clear();

    delete manager;

    // filter keeps entries containing the text. Sorting removes the unfixed order, and each name
    // appearing once shows a property reachable through a parent is not destroyed twice.
    QStringList destroyed = log.entries().filter(QStringLiteral("propertyDestroyed"));
    destroyed.sort();
    QCOMPARE(destroyed, (QStringList{"propertyDestroyed(child)", "propertyDestroyed(leaf)",
                                     "propertyDestroyed(root)"}));
    // The concrete manager is gone by then: its own uninitialisation never runs.
    QCOMPARE(log.entries().filter(QStringLiteral("uninitialize")), QStringList());
}

// Unlike the manager destructor, clear runs the subclass hook for each of the two properties and
// destroys both.
void TestPropertyNode::clearUninitializes()
{
    m_manager->addProperty(QStringLiteral("a"));
    m_manager->addProperty(QStringLiteral("b"));
    m_log->clear();

    m_manager->clear();
    QVERIFY(m_manager->properties().isEmpty());
    QCOMPARE(m_log->entries().filter(QStringLiteral("uninitialize")).size(), 2);
    QCOMPARE(m_log->entries().filter(QStringLiteral("propertyDestroyed")).size(), 2);

    // An emptied manager creates properties again.
    QVERIFY(m_manager->addProperty(QStringLiteral("c")));
}

// A property from this manager has a value, empty value text and a null icon, is enabled and
// visible but not modified, and points back to its manager.
void TestPropertyNode::baseDefaults()
{
    ZoProperty *p = m_manager->addProperty(QStringLiteral("p"));
    QVERIFY(p->hasValue());
    QCOMPARE(p->valueText(), QString());
    QVERIFY(p->valueIcon().isNull());
    QVERIFY(p->isEnabled());
    QVERIFY(p->isVisible());
    QVERIFY(!p->isModified());
    QCOMPARE(p->propertyManager(), m_manager);
}

// Searches the manager's whole set by exact, case-sensitive name, and "A" finds nothing.
void TestPropertyNode::findProperty()
{
    ZoProperty *a = m_manager->addProperty(QStringLiteral("a"));
    m_manager->addProperty(QStringLiteral("b"));
    QCOMPARE(m_manager->findProperty(QStringLiteral("a")), a);
    QCOMPARE(m_manager->findProperty(QStringLiteral("A")), nullptr);
}

ZO_TEST_MAIN(TestPropertyNode)
#include "tst_propertynode.moc"
