/*
 * Declares a manager of QLocale-valued properties whose parts are enum properties kept by the sub
 * manager that subEnumPropertyManager returns. Changes of those parts come back through
 * slotEnumChanged, and slotPropertyDestroyed is told when a property goes away. All per-property
 * state sits behind d_ptr.
 */
#pragma once

#include <QLocale>

#include "zoabstractpropertymanager.h"

class ZoEnumPropertyManager;
class ZoLocalePropertyManagerPrivate;

class ZoLocalePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoLocalePropertyManager(QObject *parent = nullptr);
    ~ZoLocalePropertyManager() override;

    ZoEnumPropertyManager *subEnumPropertyManager() const;
    QLocale value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QLocale &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QLocale &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    void slotEnumChanged(ZoProperty *property, int value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    QScopedPointer<ZoLocalePropertyManagerPrivate> d_ptr;
};
