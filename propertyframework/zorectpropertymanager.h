/*
 * Declares the integer rectangle property manager. Its properties carry a QRect value and a
 * constraint rectangle, with setter slots, change signals and an int sub-manager for the four
 * parts.
 */
#pragma once

#include <QRect>

#include "zoabstractpropertymanager.h"

class ZoIntPropertyManager;
class ZoRectPropertyManagerPrivate;

class ZoRectPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoRectPropertyManager(QObject *parent = nullptr);
    ~ZoRectPropertyManager() override;

    ZoIntPropertyManager *subIntPropertyManager() const;
    QRect value(const ZoProperty *property) const;
    QRect constraint(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QRect &val);
    void constraintChanged(ZoProperty *property, const QRect &constraint);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QRect &val);
    void setConstraint(ZoProperty *property, const QRect &constraint);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    /* Receives edits of the int parts from the sub-manager. */
    void slotIntChanged(ZoProperty *property, int value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    /* The destructor is defined out of line in the source file, which QScopedPointer needs for the
       incomplete private type. */
    QScopedPointer<ZoRectPropertyManagerPrivate> d_ptr;
};
