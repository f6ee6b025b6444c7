/*
 * Declares the size policy property manager. Its properties carry a QSizePolicy value, shown as
 * two enum parts from the enum sub-manager and two int stretch parts from the int sub-manager.
 */
#pragma once

#include <QSizePolicy>

#include "zoabstractpropertymanager.h"

class ZoEnumPropertyManager;
class ZoIntPropertyManager;
class ZoSizePolicyPropertyManagerPrivate;

class ZoSizePolicyPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoSizePolicyPropertyManager(QObject *parent = nullptr);
    ~ZoSizePolicyPropertyManager() override;

    ZoIntPropertyManager *subIntPropertyManager() const;
    ZoEnumPropertyManager *subEnumPropertyManager() const;
    QSizePolicy value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QSizePolicy &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QSizePolicy &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    void slotIntChanged(ZoProperty *property, int value);
    /* Receives index changes of the two policy parts from the enum sub-manager. */
    void slotEnumChanged(ZoProperty *property, int value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    /* The destructor is defined out of line so QScopedPointer can delete the complete private
       type. */
    QScopedPointer<ZoSizePolicyPropertyManagerPrivate> d_ptr;
};
