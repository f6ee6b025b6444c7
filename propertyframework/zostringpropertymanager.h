/*
 * Declares the string property manager. Its properties carry a text and a regular expression that
 * setValue checks new texts against, each with a setter slot and a change signal.
 */
#pragma once

#include <QRegExp>

#include "zoabstractpropertymanager.h"

class ZoStringPropertyManagerPrivate;

class ZoStringPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoStringPropertyManager(QObject *parent = nullptr);
    ~ZoStringPropertyManager() override;

    QString value(const ZoProperty *property) const;
    QRegExp regExp(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QString &val);
    void regExpChanged(ZoProperty *property, const QRegExp &regExp);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QString &val);
    void setRegExp(ZoProperty *property, const QRegExp &regExp);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    /* The destructor is defined out of line so QScopedPointer can delete the complete private
       type. */
    QScopedPointer<ZoStringPropertyManagerPrivate> d_ptr;
};
