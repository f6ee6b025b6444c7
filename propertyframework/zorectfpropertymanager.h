/*
 * Declares a manager for real rectangle properties. Each property carries a QRectF value, a
 * constraint rectangle and a decimals count, and each has a getter, a setter slot and a change
 * signal. The parts of a rectangle are reached through the double sub-manager that
 * subDoublePropertyManager returns.
 */
#pragma once

#include <QRectF>

#include "zoabstractpropertymanager.h"

class ZoDoublePropertyManager;
class ZoRectFPropertyManagerPrivate;

class ZoRectFPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoRectFPropertyManager(QObject *parent = nullptr);
    ~ZoRectFPropertyManager() override;

    ZoDoublePropertyManager *subDoublePropertyManager() const;
    QRectF value(const ZoProperty *property) const;
    QRectF constraint(const ZoProperty *property) const;
    int decimals(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QRectF &val);
    void constraintChanged(ZoProperty *property, const QRectF &constraint);
    void decimalsChanged(ZoProperty *property, int prec);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QRectF &val);
    void setConstraint(ZoProperty *property, const QRectF &constraint);
    void setDecimals(ZoProperty *property, int prec);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    /* Private slots take part edits from the double sub-manager and notices of destroyed
       properties, so callers never invoke them directly. */
    void slotDoubleChanged(ZoProperty *property, double value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    /* The destructor is declared here and defined out of line because QScopedPointer needs the
       complete private type to delete it. */
    QScopedPointer<ZoRectFPropertyManagerPrivate> d_ptr;
};
