/*
 * Declares the manager of real-valued point properties, with a decimals setting per property and X
 * and Y parts edited through the double manager that subDoublePropertyManager returns.
 */
#pragma once

#include <QPointF>

#include "zoabstractpropertymanager.h"

class ZoDoublePropertyManager;
class ZoPointFPropertyManagerPrivate;

class ZoPointFPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoPointFPropertyManager(QObject *parent = nullptr);
    ~ZoPointFPropertyManager() override;

    ZoDoublePropertyManager *subDoublePropertyManager() const;
    QPointF value(const ZoProperty *property) const;
    int decimals(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QPointF &val);
    /* Reports a new decimals value for a property. */
    void decimalsChanged(ZoProperty *property, int prec);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QPointF &val);
    void setDecimals(ZoProperty *property, int prec);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    /* Receives the changed X or Y part and its new value, and turns them into a change of the
       owning point. */
    void slotDoubleChanged(ZoProperty *property, double value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    QScopedPointer<ZoPointFPropertyManagerPrivate> d_ptr;
};
