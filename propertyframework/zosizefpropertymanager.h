/*
 * Declares the real size property manager. Its properties carry a QSizeF value, a minimum and a
 * maximum size and a decimals count, with setter slots and change signals. Width and Height are
 * exposed through a double sub-manager.
 */
#pragma once

#include <QSizeF>

#include "zoabstractpropertymanager.h"

class ZoDoublePropertyManager;
class ZoSizeFPropertyManagerPrivate;

class ZoSizeFPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoSizeFPropertyManager(QObject *parent = nullptr);
    ~ZoSizeFPropertyManager() override;

    ZoDoublePropertyManager *subDoublePropertyManager() const;
    QSizeF value(const ZoProperty *property) const;
    QSizeF minimum(const ZoProperty *property) const;
    QSizeF maximum(const ZoProperty *property) const;
    int decimals(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QSizeF &val);
    /* No separate minimum or maximum signal is declared, so rangeChanged is the only signal that
       carries the borders. */
    void rangeChanged(ZoProperty *property, const QSizeF &minVal, const QSizeF &maxVal);
    void decimalsChanged(ZoProperty *property, int prec);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QSizeF &val);
    void setMinimum(ZoProperty *property, const QSizeF &minVal);
    void setMaximum(ZoProperty *property, const QSizeF &maxVal);
    void setRange(ZoProperty *property, const QSizeF &minVal, const QSizeF &maxVal);
    void setDecimals(ZoProperty *property, int prec);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    /* Receives edits of the double parts from the sub-manager. */
    void slotDoubleChanged(ZoProperty *property, double value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    /* The destructor is defined out of line so QScopedPointer can delete the complete private
       type. */
    QScopedPointer<ZoSizeFPropertyManagerPrivate> d_ptr;
};
