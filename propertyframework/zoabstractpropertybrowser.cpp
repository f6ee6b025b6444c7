/*
 * Shows top-level properties and their sub-property trees as browser items. A property that
 * appears in several places gets one item per place, so propertyToItems holds a list. trackSubtree
 * records under which parents each property is shown and connects to a manager's four signals when
 * its first property is tracked. It disconnects them when the manager's last tracked property
 * goes, and those signals drive the slot methods. A process-wide registry maps browser to manager
 * to factory, and the reverse. bindFactory reports whether the factory newly serves a manager, and
 * unbindFactory calls breakConnection once no browser uses that pair any more.
 */
#include "zoabstractpropertybrowser.h"

#include <QMap>
#include <QSet>

#include "zoabstracteditorfactorybase.h"
#include "zoabstractpropertymanager.h"
#include "zobrowseritemprivate.h"

namespace {
// Which factory edits which manager in which browser, for all browsers of the
// process. A destroyed factory or manager leaves it at once.
class FactoryRegistry
{
public:
    // A browser has at most one factory per manager, because the inner map holds one value per
    // key.
    QMap<ZoAbstractPropertyBrowser *, QMap<ZoAbstractPropertyManager *, ZoAbstractEditorFactoryBase *>>
        browserToManagerToFactory;
    // The reverse map: for each manager, each factory and the browsers that use it; a pair stays
    // listed only while at least one browser uses it.
    QMap<ZoAbstractPropertyManager *, QMap<ZoAbstractEditorFactoryBase *, QList<ZoAbstractPropertyBrowser *>>>
        managerToFactoryToBrowsers;

    // The forget function gets the pointer as it was registered: by the
    // time destroyed() comes the object is only a QObject, and casting it
    // back to its own class is undefined.
    template <typename T>
    void watch(T *object, void (*forget)(T *))
    {
        // Each object is hooked at most once, so repeated binds never stack duplicate destroyed
        // handlers.
        if (watched.contains(object))
            return;
        watched.insert(object);
        // The connection has no context object; the lambda runs on destroyed and passes the
        // pointer it captured.
        QObject::connect(object, &QObject::destroyed, [object, forget] { forget(object); });
    }

    // Addresses of the objects whose destroyed signal is already hooked.
    QSet<const void *> watched;
};

// Built on first use; after it has been destroyed at program exit, registry() returns null, which
// is why every user checks for it.
Q_GLOBAL_STATIC(FactoryRegistry, registry)

void forgetFactory(ZoAbstractEditorFactoryBase *factory)
{
    // Every browser entry that points at the factory is erased, and a browser left with no entries
    // is dropped; then the factory is taken out of every manager's map. breakConnection is not
    // called, because the factory is being destroyed.
    FactoryRegistry *r = registry();
    if (!r)
        return;
    r->watched.remove(factory);
    // Erasing through the returned iterator keeps the iteration valid while entries are removed.
    for (auto b = r->browserToManagerToFactory.begin(); b != r->browserToManagerToFactory.end();) {
        for (auto m = b->begin(); m != b->end();)
            m = m.value() == factory ? b->erase(m) : std::next(m);
        b = b->isEmpty() ? r->browserToManagerToFactory.erase(b) : std::next(b);
    }
    for (auto m = r->managerToFactoryToBrowsers.begin(); m != r->managerToFactoryToBrowsers.end();) {
        m->remove(factory);
        m = m->isEmpty() ? r->managerToFactoryToBrowsers.erase(m) : std::next(m);
    }
}

// Drops the manager's reverse entry and every browser's binding for it, removing browsers left
// empty; no factory is told.
void forgetManager(ZoAbstractPropertyManager *manager)
{
    FactoryRegistry *r = registry();
    if (!r)
        return;
    // Removing the address lets a later object that reuses the same address be hooked again.
    r->watched.remove(manager);
    r->managerToFactoryToBrowsers.remove(manager);
    for (auto b = r->browserToManagerToFactory.begin(); b != r->browserToManagerToFactory.end();) {
        b->remove(manager);
        b = b->isEmpty() ? r->browserToManagerToFactory.erase(b) : std::next(b);
    }
}
} // namespace

class ZoAbstractPropertyBrowserPrivate
{
public:
    explicit ZoAbstractPropertyBrowserPrivate(ZoAbstractPropertyBrowser *browser) : q(browser) {}

    void connectManager(ZoAbstractPropertyManager *manager, bool on);
    void trackSubtree(ZoProperty *property, ZoProperty *parent);
    void untrackSubtree(ZoProperty *property, ZoProperty *parent);
    void createItems(ZoProperty *property, ZoProperty *parentProperty, ZoProperty *afterProperty);
    ZoBrowserItem *createItem(ZoProperty *property, ZoBrowserItem *parentItem, ZoBrowserItem *afterItem);
    void removeItems(ZoProperty *property, ZoProperty *parentProperty);
    void removeItem(ZoBrowserItem *item);
    void deleteTree(ZoBrowserItem *item);

    ZoAbstractPropertyBrowser *q;
    // Top-level properties in the order they are shown.
    QList<ZoProperty *> topProperties;
    // Tracked properties per manager; the manager's signals are connected exactly while its list
    // is non-empty.
    QMap<ZoAbstractPropertyManager *, QList<ZoProperty *>> managerToProperties;
    // Being a key marks a property as tracked; the list holds one parent per place the property is
    // shown, with null for top level. For example, P shown at top level and under Q gives [null,
    // Q].
    QMap<ZoProperty *, QList<ZoProperty *>> propertyToParents;
    QMap<ZoProperty *, ZoBrowserItem *> topLevelPropertyToItem;
    QList<ZoBrowserItem *> topLevelItems;
    // Every item of a property, one per placement, in creation order.
    QMap<ZoProperty *, QList<ZoBrowserItem *>> propertyToItems;
    ZoBrowserItem *currentItem = nullptr;
};

void ZoAbstractPropertyBrowserPrivate::connectManager(ZoAbstractPropertyManager *manager, bool on)
{
    // One table serves both connecting and disconnecting, so the two always cover the same four
    // signal and slot pairs.
    static const char *const connections[][2] = {
        {SIGNAL(propertyInserted(ZoProperty*,ZoProperty*,ZoProperty*)),
         SLOT(slotPropertyInserted(ZoProperty*,ZoProperty*,ZoProperty*))},
        {SIGNAL(propertyRemoved(ZoProperty*,ZoProperty*)), SLOT(slotPropertyRemoved(ZoProperty*,ZoProperty*))},
        {SIGNAL(propertyDestroyed(ZoProperty*)), SLOT(slotPropertyDestroyed(ZoProperty*))},
        {SIGNAL(propertyChanged(ZoProperty*)), SLOT(slotPropertyDataChanged(ZoProperty*))},
    };
    for (const auto &connection : connections) {
        if (on)
            QObject::connect(manager, connection[0], q, connection[1]);
        else
            QObject::disconnect(manager, connection[0], q, connection[1]);
    }
}

void ZoAbstractPropertyBrowserPrivate::trackSubtree(ZoProperty *property, ZoProperty *parent)
{
    // An already tracked property only gains another parent, because its subtree is tracked
    // already.
    auto known = propertyToParents.find(property);
    if (known != propertyToParents.end()) {
        known->append(parent);
        return;
    }
    ZoAbstractPropertyManager *manager = property->propertyManager();
    // value() yields an empty list for an unknown manager, so the signals are connected only for a
    // manager's first tracked property.
    if (managerToProperties.value(manager).isEmpty())
        connectManager(manager, true);
    managerToProperties[manager].append(property);
    propertyToParents[property].append(parent);
    for (ZoProperty *sub : property->subProperties())
        trackSubtree(sub, property);
}

void ZoAbstractPropertyBrowserPrivate::untrackSubtree(ZoProperty *property, ZoProperty *parent)
{
    auto known = propertyToParents.find(property);
    if (known == propertyToParents.end())
        return;
    // Removes every entry for this parent; the property stays tracked while it is still shown
    // under some other parent.
    known->removeAll(parent);
    if (!known->isEmpty())
        return;
    propertyToParents.erase(known);
    ZoAbstractPropertyManager *manager = property->propertyManager();
    // operator[] creates an empty list for an unknown manager; the list is removed again right
    // below once it is empty.
    QList<ZoProperty *> &tracked = managerToProperties[manager];
    tracked.removeAll(property);
    if (tracked.isEmpty()) {
        connectManager(manager, false);
        managerToProperties.remove(manager);
    }
    for (ZoProperty *sub : property->subProperties())
        untrackSubtree(sub, property);
}

void ZoAbstractPropertyBrowserPrivate::createItems(ZoProperty *property, ZoProperty *parentProperty,
                                                   ZoProperty *afterProperty)
{
    // Under which parent items the property appears, and after which sibling.
    QMap<ZoBrowserItem *, ZoBrowserItem *> placements;
    // For a given predecessor, the new item goes right after each of its items that sits under an
    // item of parentProperty, or at top level when parentProperty is null. If no such item exists,
    // nothing is created.
    if (afterProperty) {
        const QList<ZoBrowserItem *> afterItems = propertyToItems.value(afterProperty);
        for (ZoBrowserItem *afterItem : afterItems) {
            ZoBrowserItem *parentItem = afterItem->parent();
            if (parentItem ? parentItem->property() == parentProperty : !parentProperty)
                placements.insert(parentItem, afterItem);
        }
    } else if (parentProperty) {
        // With no predecessor, the new item becomes the first child under every item of the
        // parent.
        const QList<ZoBrowserItem *> parentItems = propertyToItems.value(parentProperty);
        for (ZoBrowserItem *parentItem : parentItems)
            placements.insert(parentItem, nullptr);
    } else {
        // With neither a predecessor nor a parent, a single top-level item goes first.
        placements.insert(nullptr, nullptr);
    }
    // The map is keyed by parent item, so each parent item gets at most one new item. Example: Q
    // shown twice and P inserted under Q gives two items of P.
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        createItem(property, it.key(), it.value());
}

ZoBrowserItem *ZoAbstractPropertyBrowserPrivate::createItem(ZoProperty *property, ZoBrowserItem *parentItem,
                                                            ZoBrowserItem *afterItem)
{
    auto *item = new ZoBrowserItem(q, property, parentItem);
    if (parentItem) {
        QList<ZoBrowserItem *> &siblings = parentItem->d_ptr->children;
        // The check keeps the item from being listed twice among the children; indexOf gives -1
        // for a null or absent predecessor, so the item goes to index 0.
        if (!siblings.contains(item))
            siblings.insert(siblings.indexOf(afterItem) + 1, item);
    } else {
        topLevelPropertyToItem[property] = item;
        topLevelItems.insert(topLevelItems.indexOf(afterItem) + 1, item);
    }
    propertyToItems[property].append(item);
    // The subclass sees the item before its children, which are then created in order, each after
    // the previous one.
    q->itemInserted(item, afterItem);

    ZoBrowserItem *previous = nullptr;
    for (ZoProperty *sub : property->subProperties())
        previous = createItem(sub, item, previous);
    return item;
}

void ZoAbstractPropertyBrowserPrivate::removeItems(ZoProperty *property, ZoProperty *parentProperty)
{
    QList<ZoBrowserItem *> doomed;
    // Only the placement under parentProperty is removed; the same property's items under other
    // parents stay.
    for (ZoBrowserItem *item : propertyToItems.value(property)) {
        ZoBrowserItem *parentItem = item->parent();
        if (parentItem ? parentItem->property() == parentProperty : !parentProperty)
            doomed.append(item);
    }
    for (ZoBrowserItem *item : qAsConst(doomed))
        removeItem(item);
}

void ZoAbstractPropertyBrowserPrivate::removeItem(ZoBrowserItem *item)
{
    // The children are copied, because each recursive call edits the parent's list; they are
    // removed last to first, depth first.
    const QList<ZoBrowserItem *> children = item->children();
    for (int i = children.size() - 1; i >= 0; --i)
        removeItem(children.at(i));

    // Called while the item is still linked to its parent and to the maps, so the subclass can
    // still inspect it.
    q->itemRemoved(item);

    ZoProperty *property = item->property();
    if (ZoBrowserItem *parentItem = item->parent()) {
        parentItem->d_ptr->children.removeAll(item);
    } else {
        topLevelPropertyToItem.remove(property);
        topLevelItems.removeAll(item);
    }
    auto items = propertyToItems.find(property);
    if (items != propertyToItems.end()) {
        items->removeAll(item);
        if (items->isEmpty())
            propertyToItems.erase(items);
    }
    delete item;
}

// Deletes an item tree with no hooks and no bookkeeping; only the destructor uses it.
void ZoAbstractPropertyBrowserPrivate::deleteTree(ZoBrowserItem *item)
{
    for (ZoBrowserItem *child : item->children())
        deleteTree(child);
    delete item;
}

ZoAbstractPropertyBrowser::ZoAbstractPropertyBrowser(QWidget *parent)
    : QFrame(parent), d_ptr(new ZoAbstractPropertyBrowserPrivate(this))
{
}

// Items go without itemRemoved (the subclass is gone); the factories this
// browser bound are released, so no entry outlives it.
ZoAbstractPropertyBrowser::~ZoAbstractPropertyBrowser()
{
    for (ZoBrowserItem *item : qAsConst(d_ptr->topLevelItems))
        d_ptr->deleteTree(item);
    if (FactoryRegistry *r = registry()) {
        // The keys are copied first, because unbindFactory erases the very entries being walked.
        const QList<ZoAbstractPropertyManager *> managers = r->browserToManagerToFactory.value(this).keys();
        for (ZoAbstractPropertyManager *manager : managers)
            unbindFactory(manager);
    }
}

QList<ZoProperty *> ZoAbstractPropertyBrowser::properties() const
{
    return d_ptr->topProperties;
}

QList<ZoBrowserItem *> ZoAbstractPropertyBrowser::items(ZoProperty *property) const
{
    // Returns an empty list for a property that is not shown.
    return d_ptr->propertyToItems.value(property);
}

ZoBrowserItem *ZoAbstractPropertyBrowser::topLevelItem(ZoProperty *property) const
{
    return d_ptr->topLevelPropertyToItem.value(property);
}

QList<ZoBrowserItem *> ZoAbstractPropertyBrowser::topLevelItems() const
{
    return d_ptr->topLevelItems;
}

void ZoAbstractPropertyBrowser::clear()
{
    // Iterates a copy, because removeProperty edits topProperties.
    const QList<ZoProperty *> top = d_ptr->topProperties;
    for (int i = top.size() - 1; i >= 0; --i)
        removeProperty(top.at(i));
}

ZoBrowserItem *ZoAbstractPropertyBrowser::currentItem() const
{
    return d_ptr->currentItem;
}

void ZoAbstractPropertyBrowser::setCurrentItem(ZoBrowserItem *item)
{
    // The signal fires only on a real change; null clears the current item.
    if (d_ptr->currentItem == item)
        return;
    d_ptr->currentItem = item;
    emit currentItemChanged(item);
}

QWidget *ZoAbstractPropertyBrowser::createEditor(ZoProperty *property, QWidget *parent)
{
    FactoryRegistry *r = registry();
    // Returns null when the property is null, the registry is gone, or this browser has no factory
    // for the property's manager.
    if (!r || !property)
        return nullptr;
    ZoAbstractEditorFactoryBase *factory =
        r->browserToManagerToFactory.value(this).value(property->propertyManager(), nullptr);
    return factory ? factory->createEditor(property, parent) : nullptr;
}

bool ZoAbstractPropertyBrowser::bindFactory(ZoAbstractPropertyManager *manager, ZoAbstractEditorFactoryBase *factory)
{
    FactoryRegistry *r = registry();
    if (!r || !manager || !factory)
        return false;
    bool connectNeeded = true;
    auto managerEntry = r->managerToFactoryToBrowsers.constFind(manager);
    // Example: binding factory F for manager M in browser A returns true; then binding it in
    // browser B returns false, because F already serves M; repeating the bind in A returns false
    // and changes nothing.
    if (managerEntry != r->managerToFactoryToBrowsers.constEnd() && managerEntry->contains(factory)) {
        if (managerEntry->value(factory).contains(this))
            return false;
        connectNeeded = false;
    }
    // A different factory already bound here for this manager is released first, which may break
    // that factory's connection.
    if (r->browserToManagerToFactory.value(this).contains(manager))
        unbindFactory(manager);

    // Both maps are filled before the watches, so a later destruction finds every entry it has to
    // erase.
    r->managerToFactoryToBrowsers[manager][factory].append(this);
    r->browserToManagerToFactory[this][manager] = factory;
    r->watch(factory, &forgetFactory);
    r->watch(manager, &forgetManager);
    return connectNeeded;
}

void ZoAbstractPropertyBrowser::unbindFactory(ZoAbstractPropertyManager *manager)
{
    FactoryRegistry *r = registry();
    if (!r)
        return;
    auto browserEntry = r->browserToManagerToFactory.find(this);
    if (browserEntry == r->browserToManagerToFactory.end() || !browserEntry->contains(manager))
        return;
    // take() both reads and removes the binding.
    ZoAbstractEditorFactoryBase *factory = browserEntry->take(manager);
    if (browserEntry->isEmpty())
        r->browserToManagerToFactory.erase(browserEntry);

    QMap<ZoAbstractEditorFactoryBase *, QList<ZoAbstractPropertyBrowser *>> &factories =
        r->managerToFactoryToBrowsers[manager];
    QList<ZoAbstractPropertyBrowser *> &browsers = factories[factory];
    browsers.removeAll(this);
    // Only the last browser that drops the pair makes the factory disconnect from the manager,
    // after the registry is already consistent.
    if (browsers.isEmpty()) {
        factories.remove(factory);
        if (factories.isEmpty())
            r->managerToFactoryToBrowsers.remove(manager);
        factory->breakConnection(manager);
    }
}

ZoBrowserItem *ZoAbstractPropertyBrowser::addProperty(ZoProperty *property)
{
    // Appends after the current last top-level property, or first when there is none.
    ZoProperty *after = d_ptr->topProperties.isEmpty() ? nullptr : d_ptr->topProperties.last();
    return insertProperty(property, after);
}

ZoBrowserItem *ZoAbstractPropertyBrowser::insertProperty(ZoProperty *property, ZoProperty *afterProperty)
{
    // Null and already shown properties are refused with null.
    if (!property || d_ptr->topProperties.contains(property))
        return nullptr;
    // A predecessor that is not shown at top level counts as none: first place.
    const int afterIndex = d_ptr->topProperties.indexOf(afterProperty);
    if (afterIndex < 0)
        afterProperty = nullptr;
    // Items are built before the property enters topProperties; the new top-level item is then
    // looked up and returned.
    d_ptr->createItems(property, nullptr, afterProperty);
    d_ptr->trackSubtree(property, nullptr);
    d_ptr->topProperties.insert(afterIndex + 1, property);
    return d_ptr->topLevelPropertyToItem.value(property);
}

void ZoAbstractPropertyBrowser::removeProperty(ZoProperty *property)
{
    // Does nothing for a property that is not shown at top level.
    if (!property || !d_ptr->topProperties.removeOne(property))
        return;
    d_ptr->untrackSubtree(property, nullptr);
    d_ptr->removeItems(property, nullptr);
}

void ZoAbstractPropertyBrowser::slotPropertyInserted(ZoProperty *property, ZoProperty *parent, ZoProperty *after)
{
    // Insertions under parents this browser does not show, including a null parent, are ignored.
    if (!d_ptr->propertyToParents.contains(parent))
        return;
    d_ptr->createItems(property, parent, after);
    d_ptr->trackSubtree(property, parent);
}

void ZoAbstractPropertyBrowser::slotPropertyRemoved(ZoProperty *property, ZoProperty *parent)
{
    if (!d_ptr->propertyToParents.contains(parent))
        return;
    d_ptr->untrackSubtree(property, parent);
    d_ptr->removeItems(property, parent);
}

void ZoAbstractPropertyBrowser::slotPropertyDestroyed(ZoProperty *property)
{
    // Only top-level properties are removed here.
    if (d_ptr->topProperties.contains(property))
        removeProperty(property);
}

void ZoAbstractPropertyBrowser::slotPropertyDataChanged(ZoProperty *property)
{
    // Every item of the property is refreshed through the subclass.
    if (!d_ptr->propertyToParents.contains(property))
        return;
    const QList<ZoBrowserItem *> items = d_ptr->propertyToItems.value(property);
    for (ZoBrowserItem *item : items)
        itemChanged(item);
}
