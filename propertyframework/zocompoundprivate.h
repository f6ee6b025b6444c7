#pragma once

#include <QObject>
#include <QStringList>

#include <type_traits>

#include "zodoublepropertymanager.h"
#include "zoenumpropertymanager.h"
#include "zosubpropertylinks.h"
#include "zotypedmanagerprivate.h"

// An enum sub-manager announces an index change with the old and the new
// index; a compound manager's slot takes the new one.
template <class Receiver>
void zoConnectIndexChange(ZoEnumPropertyManager *enumManager, Receiver *receiver,
                          void (Receiver::*slot)(ZoProperty *, int))
{
    QObject::connect(enumManager, QOverload<ZoProperty *, int, int>::of(&ZoEnumPropertyManager::valueChanged),
                     receiver, [receiver, slot](ZoProperty *property, int, int index) {
                         (receiver->*slot)(property, index);
                     });
}

// The private record of a compound manager whose parts are sub-properties of
// one sub-manager.
template <class Manager, class Rec, class SubManager>
class ZoCompoundPrivate : public ZoTypedManagerPrivate<Manager, Rec>
{
public:
    ZoCompoundPrivate(Manager *manager, int kinds)
        : ZoTypedManagerPrivate<Manager, Rec>(manager), links(kinds)
    {
    }

    // The sub-manager is a QObject child of the manager; its value changes
    // and destroyed sub-properties come back to the manager's two slots.
    void createSubManager(const char *valueSignal, const char *valueSlot)
    {
        subManager = new SubManager(this->q);
        QObject::connect(subManager, valueSignal, this->q, valueSlot);
        QObject::connect(subManager, SIGNAL(propertyDestroyed(ZoProperty*)),
                         this->q, SLOT(slotPropertyDestroyed(ZoProperty*)));
    }

    // Creates the part, lets configure give it its value and range, then
    // registers it and appends it to the property.
    template <class Configure>
    void addSub(int kind, ZoProperty *property, const QString &name, Configure configure)
    {
        ZoProperty *sub = ZoSubPropertyLinks::create(subManager, name);
        configure(sub);
        links.attach(kind, property, sub);
    }

    // Stores the default record, then parts that start at 0, one per name;
    // non-negative parts get the minimum 0 too. Real parts take the decimals.
    void initialize(ZoProperty *property, const QStringList &names, bool nonNegative)
    {
        const Rec defaults;
        this->values.insert(property, defaults);
        for (int kind = 0; kind < names.size(); ++kind) {
            addSub(kind, property, names.at(kind), [&](ZoProperty *sub) {
                if constexpr (std::is_same<SubManager, ZoDoublePropertyManager>::value)
                    subManager->setDecimals(sub, defaults.decimals);
                subManager->setValue(sub, 0);
                if (nonNegative)
                    subManager->setMinimum(sub, 0);
            });
        }
    }

    template <class V>
    void setSubValue(int kind, const ZoProperty *property, const V &value)
    {
        if (ZoProperty *sub = links.sub(kind, property))
            subManager->setValue(sub, value);
    }

    template <class V>
    void setSubRange(int kind, const ZoProperty *property, const V &minimum, const V &maximum)
    {
        if (ZoProperty *sub = links.sub(kind, property))
            subManager->setRange(sub, minimum, maximum);
    }

    void pushDecimals(ZoProperty *property, int decimals)
    {
        for (int kind = 0; kind < links.kinds(); ++kind) {
            if (ZoProperty *sub = links.sub(kind, property))
                subManager->setDecimals(sub, decimals);
        }
    }

    void release(const ZoProperty *property)
    {
        links.release(property);
        this->values.remove(property);
    }

    ZoSubPropertyLinks links;
    SubManager *subManager = nullptr;
};
