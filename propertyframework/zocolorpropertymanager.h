/*
 * Declares the colour manager: value, valueText and valueIcon read one QColor per property, and
 * setValue writes it and reports through valueChanged. Two private slots keep the colour and its
 * int parts in step.
 */
#pragma once

#include <QColor>

#include "zoabstractpropertymanager.h"

class ZoColorPropertyManagerPrivate;
class ZoIntPropertyManager;

class ZoColorPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoColorPropertyManager(QObject *parent = nullptr);
    ~ZoColorPropertyManager() override;

    /* The int manager that holds the Red, Green, Blue and Alpha parts of every colour property. */
    ZoIntPropertyManager *subIntPropertyManager() const;
    QColor value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;
    QIcon valueIcon(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QColor &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QColor &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    void slotIntChanged(ZoProperty *property, int value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    QScopedPointer<ZoColorPropertyManagerPrivate> d_ptr;
};
