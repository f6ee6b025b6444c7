/*
 * Implements the property tree node: its attributes live in ZoPropertyPrivate, and most setters
 * store a value only when it differs and then report through the owning manager's
 * notifyPropertyChanged. Parent links are a set and child links an ordered list, kept in step by
 * insertSubProperty, removeSubProperty and the destructor, which tell the manager of each
 * insertion, removal and destruction.
 */
#include "zoproperty.h"

#include <QSet>

#include "zoabstractpropertymanager.h"

class ZoPropertyPrivate
{
public:
    explicit ZoPropertyPrivate(ZoProperty *property, ZoAbstractPropertyManager *propertyManager)
        : owner(property), manager(propertyManager)
    {
    }

    // Stores a changed attribute and lets the manager announce it.
    template <class T>
    bool change(T &field, const T &value)
    {
        // Returns false for an equal value, so callers skip the notification and repeated sets
        // stay silent.
        if (field == value)
            return false;
        field = value;
        return true;
    }

    ZoProperty *owner;
    QSet<ZoProperty *> parents;
    QList<ZoProperty *> subProperties;
    QString toolTip;
    QString statusTip;
    QString whatsThis;
    QString name;
    QString displayName;
    QVariant data;
    bool enabled = true;
    bool visible = true;
    bool modified = false;
    // Starts true; setModified(true) also forces it true, and setValueSet changes it without any
    // notification.
    bool valueSet = true;
    ZoAbstractPropertyManager *const manager;
};

ZoProperty::ZoProperty(ZoAbstractPropertyManager *manager)
    : d_ptr(new ZoPropertyPrivate(this, manager))
{
}

ZoProperty::~ZoProperty()
{
    // A copy is taken because the same parents are still needed after the notifications, when
    // their child lists are cleaned.
    const QSet<ZoProperty *> parents = d_ptr->parents;
    for (ZoProperty *parent : parents)
        parent->d_ptr->manager->notifyPropertyRemoved(this, parent);

    // Removal is announced to every parent before destruction is announced, while the links are
    // still intact.
    d_ptr->manager->notifyPropertyDestroyed(this);

    // Children survive; they only lose this property as a parent.
    for (ZoProperty *sub : qAsConst(d_ptr->subProperties))
        sub->d_ptr->parents.remove(this);

    for (ZoProperty *parent : parents)
        parent->d_ptr->subProperties.removeAll(this);
}

ZoAbstractPropertyManager *ZoProperty::propertyManager() const { return d_ptr->manager; }
QString ZoProperty::toolTip() const { return d_ptr->toolTip; }
QString ZoProperty::statusTip() const { return d_ptr->statusTip; }
QString ZoProperty::whatsThis() const { return d_ptr->whatsThis; }
QString ZoProperty::propertyName() const { return d_ptr->name; }
QString ZoProperty::displayName() const { return d_ptr->displayName; }
QVariant ZoProperty::data() const { return d_ptr->data; }
bool ZoProperty::isEnabled() const { return d_ptr->enabled; }
bool ZoProperty::isVisible() const { return d_ptr->visible; }
bool ZoProperty::isModified() const { return d_ptr->modified; }
bool ZoProperty::isValueSet() const { return d_ptr->valueSet; }

bool ZoProperty::hasValue() const { return d_ptr->manager->hasValue(this); }
QIcon ZoProperty::valueIcon() const { return d_ptr->manager->valueIcon(this); }
QString ZoProperty::valueText() const { return d_ptr->manager->valueText(this); }

void ZoProperty::setToolTip(const QString &text)
{
    if (d_ptr->change(d_ptr->toolTip, text))
        propertyChanged();
}

void ZoProperty::setStatusTip(const QString &text)
{
    if (d_ptr->change(d_ptr->statusTip, text))
        propertyChanged();
}

void ZoProperty::setWhatsThis(const QString &text)
{
    if (d_ptr->change(d_ptr->whatsThis, text))
        propertyChanged();
}

void ZoProperty::setPropertyName(const QString &text)
{
    if (!d_ptr->change(d_ptr->name, text))
        return;
    // The display name follows the first name given: setting "width" on a fresh property shows
    // "width", but a later "height" leaves the display at "width".
    if (d_ptr->displayName.isEmpty())
        d_ptr->displayName = text;
    propertyChanged();
}

void ZoProperty::setDisplayName(const QString &text)
{
    if (d_ptr->change(d_ptr->displayName, text))
        propertyChanged();
}

void ZoProperty::setData(const QVariant &data)
{
    if (d_ptr->change(d_ptr->data, data))
        propertyChanged();
}

void ZoProperty::setEnabled(bool enable)
{
    if (d_ptr->change(d_ptr->enabled, enable))
        propertyChanged();
}

void ZoProperty::setVisible(bool visible)
{
    if (d_ptr->change(d_ptr->visible, visible))
        propertyChanged();
}

void ZoProperty::setModified(bool modified)
{
    if (!d_ptr->change(d_ptr->modified, modified))
        return;
    // Marking modified also counts as a set value; clearing modified leaves valueSet as it is.
    if (modified)
        d_ptr->valueSet = true;
    propertyChanged();
}

void ZoProperty::setValueSet(bool valueSet)
{
    d_ptr->valueSet = valueSet;
}

QList<ZoProperty *> ZoProperty::subProperties() const
{
    return d_ptr->subProperties;
}

QList<ZoProperty *> ZoProperty::parentProperties() const
{
    return d_ptr->parents.values();
}

ZoProperty *ZoProperty::findSubProperty(const QString &name) const
{
    for (ZoProperty *sub : qAsConst(d_ptr->subProperties)) {
        if (sub->propertyName() == name)
            return sub;
    }
    return nullptr;
}

void ZoProperty::addSubProperty(ZoProperty *property)
{
    // Appends by inserting after the current last child, or at the front of an empty list.
    ZoProperty *after = d_ptr->subProperties.isEmpty() ? nullptr : d_ptr->subProperties.last();
    insertSubProperty(property, after);
}

void ZoProperty::insertSubProperty(ZoProperty *property, ZoProperty *afterProperty)
{
    if (!property || property == this)
        return;

    // Refuse a property whose subtree already holds this one: no cycles.
    QList<ZoProperty *> pending = property->subProperties();
    // visited keeps shared subtrees from being walked twice while the new child's descendants are
    // searched.
    QSet<ZoProperty *> visited;
    while (!pending.isEmpty()) {
        ZoProperty *next = pending.takeFirst();
        if (next == this)
            return;
        if (visited.contains(next))
            continue;
        visited.insert(next);
        pending += next->subProperties();
    }

    int position = 0;
    ZoProperty *actualAfter = nullptr;
    for (int i = 0; i < d_ptr->subProperties.size(); ++i) {
        ZoProperty *sub = d_ptr->subProperties.at(i);
        // A property already among the children stays where it is and nothing is announced.
        if (sub == property)
            return;
        if (sub == afterProperty) {
            // With children [A, B] and afterProperty B, the new child goes to position 2; a null
            // or unknown afterProperty gives position 0, and the manager is told of no
            // predecessor.
            position = i + 1;
            actualAfter = afterProperty;
        }
    }

    d_ptr->subProperties.insert(position, property);
    property->d_ptr->parents.insert(this);
    d_ptr->manager->notifyPropertyInserted(property, this, actualAfter);
}

void ZoProperty::removeSubProperty(ZoProperty *property)
{
    if (!property)
        return;

    // The manager hears of the removal before the lists change; a property that is not a child
    // then leaves both lists untouched.
    d_ptr->manager->notifyPropertyRemoved(property, this);

    const int index = d_ptr->subProperties.indexOf(property);
    if (index < 0)
        return;
    d_ptr->subProperties.removeAt(index);
    property->d_ptr->parents.remove(this);
}

void ZoProperty::propertyChanged()
{
    d_ptr->manager->notifyPropertyChanged(this);
}
