/*
 * Declares a manager that keeps, for each property, a current item index and a text, alongside
 * per-index icons, data types and data and a regular expression. Each of these parts has a getter,
 * a setter slot and a change signal. There are also lookups from a name or a data value to an
 * index, and from an index to one item.
 */
#pragma once

#include <QMap>
#include <QRegExp>
#include <QStringList>
#include <QVariant>

#include "zoabstractpropertymanager.h"

// Per-property state lives in this private type, reached only through d_ptr.
class ZoEnumPropertyManagerPrivate;

// A choice among item names that also keeps a free text; index and text move
// together and each change is announced before and after it happens.
class ZoEnumPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoEnumPropertyManager(QObject *parent = nullptr);
    ~ZoEnumPropertyManager() override;

    int value(const ZoProperty *property) const;
    QStringList enumNames(const ZoProperty *property) const;
    QMap<int, QIcon> enumIcons(const ZoProperty *property) const;
    // The maps are keyed by item index, so each item can carry its own data type.
    QMap<int, QString> enumDataType(const ZoProperty *property) const;
    QMap<int, QVariant> enumData(const ZoProperty *property) const;
    QRegExp regExp(const ZoProperty *property) const;

    int indexOfName(const ZoProperty *property, const QString &name) const;
    int indexOfData(const ZoProperty *property, const QVariant &data) const;
    // These read one item by index from the names, icons or data.
    QVariant enumDataAt(const ZoProperty *property, int index) const;
    QIcon enumIconAt(const ZoProperty *property, int index) const;
    QString enumNameAt(const ZoProperty *property, int index) const;
    // The data type and the data of the current item.
    QString currentEnumDataType(const ZoProperty *property) const;
    QVariant currentEnumData(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;
    QIcon valueIcon(const ZoProperty *property) const override;

Q_SIGNALS:
    // The about-to-be signals carry only the incoming value, while valueChanged carries both the
    // old and the new one.
    void valueAboutToBeChanged(ZoProperty *property, int val);
    void valueAboutToBeChanged(ZoProperty *property, const QString &val);
    // Unlike the int and flag managers, which report only the new value, this signal reports both
    // the old and the new index.
    void valueChanged(ZoProperty *property, int srcval, int destval);
    void valueChanged(ZoProperty *property, const QString &srcval, const QString &destval);
    void enumNamesChanged(ZoProperty *property, const QStringList &names);
    void enumIconsChanged(ZoProperty *property, const QMap<int, QIcon> &icons);
    void enumDataTypeChanged(ZoProperty *property, const QMap<int, QString> &dataTypes);
    void enumDataChanged(ZoProperty *property, const QMap<int, QVariant> &data);
    void regExpChanged(ZoProperty *property, const QRegExp &regExp);

public Q_SLOTS:
    void setValue(ZoProperty *property, int val);
    void setValue(ZoProperty *property, const QString &val);
    int setValueByName(ZoProperty *property, const QString &name);
    int setValueByData(ZoProperty *property, const QVariant &data);
    void setEnumNames(ZoProperty *property, const QStringList &names);
    void setEnumIcons(ZoProperty *property, const QMap<int, QIcon> &icons);
    void setEnumDataType(ZoProperty *property, const QMap<int, QString> &dataTypes);
    void setEnumData(ZoProperty *property, const QMap<int, QVariant> &data);
    void setRegExp(ZoProperty *property, const QRegExp &regExp);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    // The destructor is declared out of line so it can be defined where the private type is
    // complete.
    QScopedPointer<ZoEnumPropertyManagerPrivate> d_ptr;
};
