/*
 * Declares the integer size property manager. Its properties carry a QSize value with a minimum
 * and a maximum, with setter slots and change signals. Width and Height are exposed through an int
 * sub-manager.
 */
#pragma once

#include <QSize>

#include "zoabstractpropertymanager.h"

class ZoIntPropertyManager;
class ZoSizePropertyManagerPrivate;

class ZoSizePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoSizePropertyManager(QObject *parent = nullptr);
    ~ZoSizePropertyManager() override;

    ZoIntPropertyManager *subIntPropertyManager() const;
    QSize value(const ZoProperty *property) const;
    QSize minimum(const ZoProperty *property) const;
    QSize maximum(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QSize &val);
    /* No separate minimum or maximum signal is declared, so all border changes share this signal. */
    void rangeChanged(ZoProperty *property, const QSize &minVal, const QSize &maxVal);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QSize &val);
    void setMinimum(ZoProperty *property, const QSize &minVal);
    void setMaximum(ZoProperty *property, const QSize &maxVal);
    void setRange(ZoProperty *property, const QSize &minVal, const QSize &maxVal);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    void slotIntChanged(ZoProperty *property, int value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    /* The destructor is defined out of line so QScopedPointer can delete the complete private
       type. */
    QScopedPointer<ZoSizePropertyManagerPrivate> d_ptr;
};
