/*
 * Declares the manager for single-character properties: value reads the stored QChar, valueText
 * shows it, and the setValue slot writes it, with valueChanged carrying the new character.
 */
#pragma once

#include <QChar>

#include "zoabstractpropertymanager.h"

class ZoCharPropertyManagerPrivate;

class ZoCharPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoCharPropertyManager(QObject *parent = nullptr);
    ~ZoCharPropertyManager() override;

    /* Gives a null QChar for a property this manager does not hold. */
    QChar value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QChar &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QChar &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoCharPropertyManagerPrivate> d_ptr;
};
