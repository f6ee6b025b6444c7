/*
 * Declares the manager of integer point properties; its parts are int properties of the manager
 * returned by subIntPropertyManager, and part changes come back through slotIntChanged.
 */
#pragma once

#include <QPoint>

#include "zoabstractpropertymanager.h"

class ZoIntPropertyManager;
class ZoPointPropertyManagerPrivate;

class ZoPointPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoPointPropertyManager(QObject *parent = nullptr);
    ~ZoPointPropertyManager() override;

    ZoIntPropertyManager *subIntPropertyManager() const;
    QPoint value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    /* Carries the whole point, not a single coordinate. */
    void valueChanged(ZoProperty *property, const QPoint &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QPoint &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private Q_SLOTS:
    /* Gets the sub property that changed and its new coordinate. */
    void slotIntChanged(ZoProperty *property, int value);
    void slotPropertyDestroyed(ZoProperty *property);

private:
    QScopedPointer<ZoPointPropertyManagerPrivate> d_ptr;
};
