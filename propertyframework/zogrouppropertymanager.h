#pragma once

#include "zoabstractpropertymanager.h"

// Properties without a value of their own: headings that collect sub-properties.
class ZoGroupPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoGroupPropertyManager(QObject *parent = nullptr);
    ~ZoGroupPropertyManager() override;

    bool hasValue(const ZoProperty *property) const override;

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;
};
