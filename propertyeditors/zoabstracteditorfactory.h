/*
 * Template base for editor factories that serve managers of one type. Adding a manager connects
 * the subclass's handlers and watches the manager's destruction. It also stores a connection that
 * passes each destroyed property to forgetProperty. Removing a manager undoes all three steps and
 * forgets every property it still has. Subclasses supply editor creation, connecting,
 * disconnecting and forgetting, and the macro declares these together with their private data.
 */
#pragma once

#include <QHash>
#include <QScopedPointer>
#include <QSet>

#include "zoabstracteditorfactorybase.h"
#include "zoabstractpropertymanager.h"

template <class Factory, class Editor>
class ZoEditorFactoryPrivate;

// An editor factory bound to one manager type. It serves any number of
// managers of that type and forgets a manager, and every property of it, as
// soon as it is destroyed, so that no editor keeps a dead property.
template <class Manager>
class ZoAbstractEditorFactory : public ZoAbstractEditorFactoryBase
{
public:
    explicit ZoAbstractEditorFactory(QObject *parent = nullptr) : ZoAbstractEditorFactoryBase(parent) {}

    // Returns null when the property's manager is not one this factory serves.
    QWidget *createEditor(ZoProperty *property, QWidget *parent) override
    {
        Manager *manager = propertyManager(property);
        return manager ? createEditor(manager, property, parent) : nullptr;
    }

    // A null manager or one already served is ignored. The propertyDestroyed connection is kept
    // per manager so that removePropertyManager can cut exactly that connection.
    void addPropertyManager(Manager *manager)
    {
        if (!manager || m_managers.contains(manager))
            return;
        m_managers.insert(manager);
        connectPropertyManager(manager);
        // The string-based connection needs managerDestroyed to be a slot in the base class.
        connect(manager, SIGNAL(destroyed(QObject *)), this, SLOT(managerDestroyed(QObject *)));
        m_propertyWatches.insert(manager,
                                 connect(manager, &ZoAbstractPropertyManager::propertyDestroyed, this,
                                         [this](ZoProperty *property) { forgetProperty(property); }));
    }

    void removePropertyManager(Manager *manager)
    {
        if (!m_managers.contains(manager))
            return;
        disconnect(manager, SIGNAL(destroyed(QObject *)), this, SLOT(managerDestroyed(QObject *)));
        // take both removes the stored connection and hands it to disconnect, so the map and the
        // signal are cleared together.
        disconnect(m_propertyWatches.take(manager));
        disconnectPropertyManager(manager);
        m_managers.remove(manager);
        // Unwatched, the properties could go unnoticed: their editors edit nothing from now on.
        const QSet<ZoProperty *> properties = manager->properties();
        for (ZoProperty *property : properties)
            forgetProperty(property);
    }

    QSet<Manager *> propertyManagers() const { return m_managers; }

    // The served manager that owns the property, or null.
    Manager *propertyManager(ZoProperty *property) const
    {
        if (!property)
            return nullptr;
        // A linear search, because the property names its manager as a base pointer, which cannot
        // be looked up directly in a set of Manager pointers.
        for (Manager *manager : m_managers) {
            if (manager == property->propertyManager())
                return manager;
        }
        return nullptr;
    }

    // Takes any manager type. A manager that this factory does not serve is left alone.
    void breakConnection(ZoAbstractPropertyManager *manager) override
    {
        for (Manager *served : qAsConst(m_managers)) {
            if (served == manager) {
                removePropertyManager(served);
                return;
            }
        }
    }

protected:
    virtual QWidget *createEditor(Manager *manager, ZoProperty *property, QWidget *parent) = 0;
    virtual void connectPropertyManager(Manager *manager) = 0;
    virtual void disconnectPropertyManager(Manager *manager) = 0;
    // The property is being deleted: its editors stay on screen but edit nothing.
    virtual void forgetProperty(ZoProperty *property) = 0;

    // Only the bookkeeping is dropped here, because Qt removes a destroyed sender's connections
    // itself. Comparison is done as QObject pointers, because during destroyed the object is no
    // longer a Manager.
    void managerDestroyed(QObject *object) override
    {
        for (Manager *served : qAsConst(m_managers)) {
            if (static_cast<QObject *>(served) == object) {
                m_managers.remove(served);
                m_propertyWatches.remove(served);
                return;
            }
        }
    }

private:
    QSet<Manager *> m_managers;
    // Holds one propertyDestroyed connection for each served manager.
    QHash<Manager *, QMetaObject::Connection> m_propertyWatches;
};

// The declarations that go with ZO_EDITOR_FACTORY_COMMON.
#define ZO_EDITOR_FACTORY_DECLARATIONS(Factory, Manager, Editor)                                   \
public:                                                                                            \
    explicit Factory(QObject *parent = nullptr);                                                   \
    ~Factory() override;                                                                           \
    using ZoAbstractEditorFactory<Manager>::createEditor;                                          \
                                                                                                   \
protected:                                                                                         \
    void connectPropertyManager(Manager *manager) override;                                        \
    QWidget *createEditor(Manager *manager, ZoProperty *property, QWidget *parent) override;       \
    void disconnectPropertyManager(Manager *manager) override;                                     \
    void forgetProperty(ZoProperty *property) override;                                            \
                                                                                                   \
private:                                                                                           \
    QScopedPointer<ZoEditorFactoryPrivate<Factory, Editor>> d_ptr;
