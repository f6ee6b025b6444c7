#pragma once

#include "zoabstractpropertymanager.h"
#include "zomprofiledata.h"

#include <QDomElement>
#include <QMetaType>
#include <QScopedPointer>
#include <QVariant>

class ZoProfileManager;
class ZoProfilePropertyManagerPrivate;

// Marks, in a value map merged from several tasks, an id whose values differ.
struct ZoMultiValue
{
};
Q_DECLARE_METATYPE(ZoMultiValue)

// Turns a profile document into a tree of typed properties, one per element
// with an id, and carries values between that tree and a task's value map.
// Its own properties are the roots; each is given a profile element.
class ZoProfilePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoProfilePropertyManager(QObject *parent = nullptr);
    ~ZoProfilePropertyManager() override;

    using ZoAbstractPropertyManager::addProperty;

    // Every change this manager reports is relayed by the repository.
    void setProfileManager(ZoProfileManager *manager);

    QString valueText(const ZoProperty *property) const override;

    static QVariant multiValue();
    static bool isMultiValue(const QVariant &value);
    // An id holding the "/"-joined values of several ids, such as "b/bt/r".
    static bool isCompositeId(const QString &id);

    // A property's value as the value map holds it; invalid: no value.
    static QVariant getPropertyValue(ZoProperty *property);
    static void setPropertyValue(ZoProperty *property, const QVariant &value);
    // Sets every property below the parent that holds the id, also as a
    // part of a composite id; with presetsOnly only the group lists.
    static bool setValueById(ZoProperty *parent, const QString &id, const QVariant &value, bool presetsOnly);
    // Group lists first, so their presets are chosen before the other values.
    static void setProfileData(ZoProperty *root, const ZomProfileData &data);
    // Multi-value properties leave the record's own entries alone.
    static void collectProfileData(ZoProperty *parent, ZomProfileData *out);
    static QVariant valueById(ZoProperty *parent, const QString &id);

signals:
    void valueChanged(ZoProperty *property, const QDomElement &element);

public slots:
    void setValue(ZoProperty *property, const QDomElement &element);

private slots:
    void slotSubPropertyChanged(ZoProperty *property);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    void addProperty(ZoProperty *parent, QDomElement element);

    QScopedPointer<ZoProfilePropertyManagerPrivate> d;
};
