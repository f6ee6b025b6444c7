/*
 * Declares the int manager. Each part of the record has a getter and a setter slot, and changes
 * are reported through value, range and step signals.
 */
#pragma once

#include "zoabstractpropertymanager.h"

class ZoIntPropertyManagerPrivate;

class ZoIntPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoIntPropertyManager(QObject *parent = nullptr);
    ~ZoIntPropertyManager() override;

    int value(const ZoProperty *property) const;
    int minimum(const ZoProperty *property) const;
    int maximum(const ZoProperty *property) const;
    int singleStep(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, int val);
    /* Carries both borders, so a listener sees the whole range at once. */
    void rangeChanged(ZoProperty *property, int minVal, int maxVal);
    void singleStepChanged(ZoProperty *property, int step);

public Q_SLOTS:
    void setValue(ZoProperty *property, int val);
    void setMinimum(ZoProperty *property, int minVal);
    void setMaximum(ZoProperty *property, int maxVal);
    /* Sets both borders in one call, next to the separate minimum and maximum setters. */
    void setRange(ZoProperty *property, int minVal, int maxVal);
    void setSingleStep(ZoProperty *property, int step);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoIntPropertyManagerPrivate> d_ptr;
};
