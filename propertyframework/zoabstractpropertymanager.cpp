/*
 * The base keeps the set of properties each manager owns. addProperty creates one through
 * createProperty, names it, records it and only then calls initializeProperty.
 * notifyPropertyDestroyed announces a property's end before uninitializeProperty runs and before
 * it leaves the set. The default hooks report a value with no text and no icon.
 */
#include "zoabstractpropertymanager.h"

class ZoAbstractPropertyManagerPrivate
{
public:
    explicit ZoAbstractPropertyManagerPrivate(ZoAbstractPropertyManager *manager) : q(manager) {}

    ZoAbstractPropertyManager *q;
    QSet<ZoProperty *> properties;
};

ZoAbstractPropertyManager::ZoAbstractPropertyManager(QObject *parent)
    : QObject(parent), d_ptr(new ZoAbstractPropertyManagerPrivate(this))
{
}

ZoAbstractPropertyManager::~ZoAbstractPropertyManager()
{
    // Runs after the derived parts are destroyed, so virtual calls made during this clear reach
    // the base versions.
    clear();
}

QSet<ZoProperty *> ZoAbstractPropertyManager::properties() const
{
    return d_ptr->properties;
}

void ZoAbstractPropertyManager::clear() const
{
    // Each deletion takes the property out of the set through the destruction hook.
    while (!d_ptr->properties.isEmpty()) {
        // A fresh copy is made each round, because every deletion changes the set and would
        // invalidate an iterator into it.
        const QSet<ZoProperty *> copy = d_ptr->properties;
        delete *copy.cbegin();
    }
}

ZoProperty *ZoAbstractPropertyManager::addProperty(const QString &name)
{
    ZoProperty *property = createProperty();
    // A null from createProperty is passed on, and nothing gets recorded.
    if (!property)
        return nullptr;
    property->setPropertyName(name);
    // The property is recorded before initializeProperty, so the hook already finds it among
    // properties().
    d_ptr->properties.insert(property);
    initializeProperty(property);
    return property;
}

ZoProperty *ZoAbstractPropertyManager::findProperty(const QString &name) const
{
    // QSet order is unspecified, so among properties with the same name, any one of them may be
    // returned.
    for (ZoProperty *property : qAsConst(d_ptr->properties)) {
        if (property->propertyName() == name)
            return property;
    }
    return nullptr;
}

bool ZoAbstractPropertyManager::hasValue(const ZoProperty *) const
{
    return true;
}

QIcon ZoAbstractPropertyManager::valueIcon(const ZoProperty *) const
{
    return QIcon();
}

QString ZoAbstractPropertyManager::valueText(const ZoProperty *) const
{
    return QString();
}

void ZoAbstractPropertyManager::uninitializeProperty(ZoProperty *)
{
}

ZoProperty *ZoAbstractPropertyManager::createProperty()
{
    return new ZoProperty(this);
}

void ZoAbstractPropertyManager::notifyPropertyChanged(ZoProperty *property)
{
    emit propertyChanged(property);
}

void ZoAbstractPropertyManager::notifyPropertyInserted(ZoProperty *property, ZoProperty *parent,
                                                       ZoProperty *after)
{
    emit propertyInserted(property, parent, after);
}

void ZoAbstractPropertyManager::notifyPropertyRemoved(ZoProperty *property, ZoProperty *parent)
{
    emit propertyRemoved(property, parent);
}

void ZoAbstractPropertyManager::notifyPropertyDestroyed(ZoProperty *property)
{
    // Ignores properties the manager does not hold, so each property is announced and
    // uninitialized at most once.
    if (!d_ptr->properties.contains(property))
        return;
    // Listeners hear of the end while the subclass still holds the property's data.
    emit propertyDestroyed(property);
    uninitializeProperty(property);
    d_ptr->properties.remove(property);
}
