/*
 * Declares the date manager: value, minimum and maximum read one date and its two bounds per
 * property. The slots change them and report through valueChanged and rangeChanged.
 */
#pragma once

#include <QDate>

#include "zoabstractpropertymanager.h"

class ZoDatePropertyManagerPrivate;

class ZoDatePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoDatePropertyManager(QObject *parent = nullptr);
    ~ZoDatePropertyManager() override;

    QDate value(const ZoProperty *property) const;
    QDate minimum(const ZoProperty *property) const;
    QDate maximum(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QDate &val);
    void rangeChanged(ZoProperty *property, const QDate &minVal, const QDate &maxVal);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QDate &val);
    void setMinimum(ZoProperty *property, const QDate &minVal);
    void setMaximum(ZoProperty *property, const QDate &maxVal);
    /* Sets both bounds in one call, where setMinimum and setMaximum set one each. */
    void setRange(ZoProperty *property, const QDate &minVal, const QDate &maxVal);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoDatePropertyManagerPrivate> d_ptr;
};
