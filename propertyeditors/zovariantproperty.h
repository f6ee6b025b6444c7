/*
 * Declares the variant property type. Only the manager, through the friend declaration, or a
 * subclass can call the protected constructor. The private part holds just the manager pointer,
 * and every accessor passes this property to it.
 */
#pragma once

#include <QScopedPointer>
#include <QVariant>

#include "zoproperty.h"

class ZoVariantPropertyManager;
class ZoVariantPropertyPrivate;

// A property of the variant manager; each operation asks the manager.
class ZoVariantProperty : public ZoProperty
{
public:
    ~ZoVariantProperty() override;

    QVariant value() const;
    QVariant attributeValue(const QString &attribute) const;
    int valueType() const;
    int propertyType() const;

    void setValue(const QVariant &value);
    void setAttribute(const QString &attribute, const QVariant &value);

protected:
    explicit ZoVariantProperty(ZoVariantPropertyManager *manager);

private:
    friend class ZoVariantPropertyManager;
    QScopedPointer<ZoVariantPropertyPrivate> d_ptr;
};
