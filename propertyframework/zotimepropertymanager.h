/*
 * Declares a manager of time-valued properties. Each property's time lives in the private part.
 * value gives a null QTime for properties it does not manage. setValue emits valueChanged only
 * when the stored time actually changes.
 */
#pragma once

#include <QTime>

#include "zoabstractpropertymanager.h"

class ZoTimePropertyManagerPrivate;

class ZoTimePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoTimePropertyManager(QObject *parent = nullptr);
    ~ZoTimePropertyManager() override;

    QTime value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QTime &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QTime &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoTimePropertyManagerPrivate> d_ptr;
};
