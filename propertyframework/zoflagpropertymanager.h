/*
 * Declares the flag manager, whose boolean sub-properties belong to an inner manager exposed
 * through subBoolPropertyManager. Change signals carry only the new int.
 */
#pragma once

#include <QStringList>

#include "zoabstractpropertymanager.h"

class ZoBoolPropertyManager;
class ZoFlagPropertyManagerPrivate;

// An int whose bit i stands for the i-th flag name; each flag is a boolean
// sub-property.
class ZoFlagPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoFlagPropertyManager(QObject *parent = nullptr);
    ~ZoFlagPropertyManager() override;

    // The returned manager is a child of this one and lives as long as it does.
    ZoBoolPropertyManager *subBoolPropertyManager() const;
    int value(const ZoProperty *property) const;
    QStringList flagNames(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, int val);
    // Emitted when setFlagNames installs a new, different list.
    void flagNamesChanged(ZoProperty *property, const QStringList &names);

public Q_SLOTS:
    void setValue(ZoProperty *property, int val);
    void setFlagNames(ZoProperty *property, const QStringList &names);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    // Connected in the constructor to the inner boolean manager's change and destruction signals.
    void slotBoolChanged(ZoProperty *property, bool value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    QScopedPointer<ZoFlagPropertyManagerPrivate> d_ptr;
};
