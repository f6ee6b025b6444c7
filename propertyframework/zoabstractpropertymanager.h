/*
 * Declares the base that owns properties, with abstract initialization and overridable value
 * hooks. Properties reach the private notify functions through the friend declaration, and each of
 * them emits the matching signal.
 */
#pragma once

#include <QIcon>
#include <QObject>
#include <QScopedPointer>
#include <QSet>
#include <QString>

#include "zoproperty.h"

class ZoAbstractPropertyManagerPrivate;

// Base of every property manager: creates and owns properties and announces
// every change of them, so that views listen to managers, never to properties.
class ZoAbstractPropertyManager : public QObject
{
    Q_OBJECT
public:
    explicit ZoAbstractPropertyManager(QObject *parent = nullptr);
    ~ZoAbstractPropertyManager() override;

    QSet<ZoProperty *> properties() const;
    // Deletes every property the manager holds; each one leaves the set through the destruction
    // hook.
    void clear() const;
    ZoProperty *addProperty(const QString &name = QString());
    ZoProperty *findProperty(const QString &name) const;

    virtual bool hasValue(const ZoProperty *property) const;
    virtual QIcon valueIcon(const ZoProperty *property) const;
    virtual QString valueText(const ZoProperty *property) const;

Q_SIGNALS:
    void propertyInserted(ZoProperty *property, ZoProperty *parent, ZoProperty *after);
    void propertyChanged(ZoProperty *property);
    void propertyRemoved(ZoProperty *property, ZoProperty *parent);
    void propertyDestroyed(ZoProperty *property);

protected:
    // Pure virtual: each manager has to set up its own data for a newly added property.
    virtual void initializeProperty(ZoProperty *property) = 0;
    virtual void uninitializeProperty(ZoProperty *property);
    // The default creates a plain property owned by this manager; a subclass may return its own
    // type, or null to refuse.
    virtual ZoProperty *createProperty();

private:
    // Properties report their changes through the private notify functions, which only the friend
    // can call.
    friend class ZoProperty;
    void notifyPropertyChanged(ZoProperty *property);
    void notifyPropertyInserted(ZoProperty *property, ZoProperty *parent, ZoProperty *after);
    void notifyPropertyRemoved(ZoProperty *property, ZoProperty *parent);
    void notifyPropertyDestroyed(ZoProperty *property);

    QScopedPointer<ZoAbstractPropertyManagerPrivate> d_ptr;
};
