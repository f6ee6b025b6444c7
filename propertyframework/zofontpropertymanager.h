/*
 * Declares the font manager along with accessors for the three inner managers that own its family,
 * point-size and attribute sub-properties.
 */
#pragma once

#include <QFont>

#include "zoabstractpropertymanager.h"

class ZoBoolPropertyManager;
class ZoEnumPropertyManager;
class ZoFontPropertyManagerPrivate;
class ZoIntPropertyManager;

/* Holds a QFont for each property, edited as a family enum, a point-size int and five booleans. */
class ZoFontPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoFontPropertyManager(QObject *parent = nullptr);
    ~ZoFontPropertyManager() override;

    ZoIntPropertyManager *subIntPropertyManager() const;
    ZoEnumPropertyManager *subEnumPropertyManager() const;
    ZoBoolPropertyManager *subBoolPropertyManager() const;
    QFont value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;
    QIcon valueIcon(const ZoProperty *property) const override;

Q_SIGNALS:
    /* Carries only the new font. */
    void valueChanged(ZoProperty *property, const QFont &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QFont &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    /* Each slot is connected to one inner manager and writes its part back into the owner's font. */
    void slotIntChanged(ZoProperty *property, int value);
    void slotEnumChanged(ZoProperty *property, int value);
    void slotBoolChanged(ZoProperty *property, bool value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    QScopedPointer<ZoFontPropertyManagerPrivate> d_ptr;
};
