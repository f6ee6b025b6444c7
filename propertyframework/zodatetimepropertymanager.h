/*
 * Declares the date-time manager: value reads one QDateTime per property, valueText shows it, and
 * the setValue slot writes it and reports through valueChanged. Unlike the date manager, it has no
 * bounds.
 */
#pragma once

#include <QDateTime>

#include "zoabstractpropertymanager.h"

class ZoDateTimePropertyManagerPrivate;

class ZoDateTimePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoDateTimePropertyManager(QObject *parent = nullptr);
    ~ZoDateTimePropertyManager() override;

    QDateTime value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QDateTime &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QDateTime &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoDateTimePropertyManagerPrivate> d_ptr;
};
