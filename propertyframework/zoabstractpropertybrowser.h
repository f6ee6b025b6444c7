#pragma once

#include <QFrame>
#include <QList>
#include <QScopedPointer>

#include "zobrowseritem.h"

class ZoAbstractEditorFactoryBase;
class ZoAbstractPropertyBrowserPrivate;
class ZoAbstractPropertyManager;
class ZoProperty;

// Shows top-level properties with all their sub-properties as a tree of
// browser items, follows the trees through their managers' signals, and
// keeps which editor factory edits which manager's properties.
class ZoAbstractPropertyBrowser : public QFrame
{
    Q_OBJECT
public:
    explicit ZoAbstractPropertyBrowser(QWidget *parent = nullptr);
    ~ZoAbstractPropertyBrowser() override;

    QList<ZoProperty *> properties() const;
    QList<ZoBrowserItem *> items(ZoProperty *property) const;
    ZoBrowserItem *topLevelItem(ZoProperty *property) const;
    QList<ZoBrowserItem *> topLevelItems() const;
    void clear();

    ZoBrowserItem *currentItem() const;
    void setCurrentItem(ZoBrowserItem *item);

    // The editor of the factory bound to the property's manager, or null.
    virtual QWidget *createEditor(ZoProperty *property, QWidget *parent);

    // True when the factory serves the manager in no browser yet: the caller
    // then lets the factory connect itself to the manager.
    bool bindFactory(ZoAbstractPropertyManager *manager, ZoAbstractEditorFactoryBase *factory);
    void unbindFactory(ZoAbstractPropertyManager *manager);

    template <class Manager, class Factory>
    void setFactoryForManager(Manager *manager, Factory *factory)
    {
        if (bindFactory(manager, factory))
            factory->addPropertyManager(manager);
    }
    void unsetFactoryForManager(ZoAbstractPropertyManager *manager) { unbindFactory(manager); }

Q_SIGNALS:
    void currentItemChanged(ZoBrowserItem *current);

public Q_SLOTS:
    ZoBrowserItem *addProperty(ZoProperty *property);
    ZoBrowserItem *insertProperty(ZoProperty *property, ZoProperty *afterProperty);
    void removeProperty(ZoProperty *property);

protected:
    virtual void itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem) = 0;
    virtual void itemRemoved(ZoBrowserItem *item) = 0;
    virtual void itemChanged(ZoBrowserItem *item) = 0;

private Q_SLOTS:
    void slotPropertyInserted(ZoProperty *property, ZoProperty *parent, ZoProperty *after);
    void slotPropertyRemoved(ZoProperty *property, ZoProperty *parent);
    void slotPropertyDestroyed(ZoProperty *property);
    void slotPropertyDataChanged(ZoProperty *property);

private:
    friend class ZoAbstractPropertyBrowserPrivate;
    QScopedPointer<ZoAbstractPropertyBrowserPrivate> d_ptr;
};
