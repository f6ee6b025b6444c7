/*
 * Declares the manager that keeps one bool per property it holds. Callers read it through value,
 * valueText and valueIcon, and change it through the setValue slot, which reports with
 * valueChanged; the per-property state lives behind d_ptr.
 */
#pragma once

#include "zoabstractpropertymanager.h"

class ZoBoolPropertyManagerPrivate;

class ZoBoolPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoBoolPropertyManager(QObject *parent = nullptr);
    ~ZoBoolPropertyManager() override;

    bool value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;
    QIcon valueIcon(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, bool val);

public Q_SLOTS:
    void setValue(ZoProperty *property, bool val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoBoolPropertyManagerPrivate> d_ptr;
};
