/*
 * Declares the manager for real-number properties. Each property has a value, a minimum, a
 * maximum, a single step and a decimals count. Each is read by its own getter, set by its own slot
 * and reported by its own signal, except that both bounds share rangeChanged.
 */
#pragma once

#include "zoabstractpropertymanager.h"

class ZoDoublePropertyManagerPrivate;

class ZoDoublePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoDoublePropertyManager(QObject *parent = nullptr);
    ~ZoDoublePropertyManager() override;

    /* Reads 0.0 for a property the manager does not hold. */
    double value(const ZoProperty *property) const;
    double minimum(const ZoProperty *property) const;
    double maximum(const ZoProperty *property) const;
    double singleStep(const ZoProperty *property) const;
    /* The number of digits after the point that valueText shows. */
    int decimals(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, double val);
    void rangeChanged(ZoProperty *property, double minVal, double maxVal);
    void singleStepChanged(ZoProperty *property, double step);
    void decimalsChanged(ZoProperty *property, int prec);

public Q_SLOTS:
    void setValue(ZoProperty *property, double val);
    void setMinimum(ZoProperty *property, double minVal);
    void setMaximum(ZoProperty *property, double maxVal);
    void setRange(ZoProperty *property, double minVal, double maxVal);
    void setSingleStep(ZoProperty *property, double step);
    void setDecimals(ZoProperty *property, int prec);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoDoublePropertyManagerPrivate> d_ptr;
};
