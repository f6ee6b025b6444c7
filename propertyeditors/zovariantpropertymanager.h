/*
 * Declares a manager that handles properties of many kinds through one QVariant-based interface,
 * with the kind picked by an integer type id when a property is added. Values and attributes are
 * read with value and attributeValue, written through the setValue and setAttribute slots, and
 * announced with the valueChanged and attributeChanged signals. The enum, flag and group kinds
 * have no Qt value type of their own, so empty marker structs stand for them, and the static id
 * functions return their meta-type ids. The private slots, overloaded by argument type, receive
 * value, range, step, decimals, constraint, name, icon and sub-property insertion and removal
 * changes. All state sits behind d_ptr, in a friend class.
 */
#pragma once

#include <QColor>
#include <QCursor>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QLocale>
#include <QMap>
#include <QRect>
#include <QRegExp>
#include <QScopedPointer>
#include <QSizePolicy>
#include <QStringList>
#include <QVariant>

#include "zoabstractpropertymanager.h"
#include "zovariantproperty.h"

class ZoVariantPropertyManagerPrivate;

// The item icons of an enum property, as one value.
typedef QMap<int, QIcon> QtIconMap;

// Marker types whose meta-type ids stand for the enum, flag and group kinds.
struct ZoEnumPropertyType
{
};
struct ZoFlagPropertyType
{
};
struct ZoGroupPropertyType
{
};
// Registers the empty marker structs with the meta-type system, so that each can be held in a
// QVariant and gets its own id through qMetaTypeId.
Q_DECLARE_METATYPE(ZoEnumPropertyType)
Q_DECLARE_METATYPE(ZoFlagPropertyType)
Q_DECLARE_METATYPE(ZoGroupPropertyType)

// Properties of 23 kinds behind one variant interface. Each property mirrors
// an internal property of the typed manager of its kind, which keeps the
// value and attributes; the typed managers' sub-properties are mirrored as
// sub-properties.
class ZoVariantPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoVariantPropertyManager(QObject *parent = nullptr);
    ~ZoVariantPropertyManager() override;

    using ZoAbstractPropertyManager::addProperty;
    // The using declaration keeps the base's name-only addProperty callable on this class, because
    // declaring this overload would otherwise hide it. This overload chooses the kind by type id
    // and returns the variant property type.
    virtual ZoVariantProperty *addProperty(int propertyType, const QString &name = QString());

    // Per-property counterparts of the queries by type id that are declared below.
    int propertyType(const ZoProperty *property) const;
    int valueType(const ZoProperty *property) const;
    ZoVariantProperty *variantProperty(const ZoProperty *property) const;

    // Queries by type id that need no property; they are virtual, so a subclass can override them.
    virtual bool isPropertyTypeSupported(int propertyType) const;
    virtual int valueType(int propertyType) const;
    virtual QStringList attributes(int propertyType) const;
    virtual int attributeType(int propertyType, const QString &attribute) const;

    virtual QVariant value(const ZoProperty *property) const;
    virtual QVariant attributeValue(const ZoProperty *property, const QString &attribute) const;

    // Static, so the ids can be compared with propertyType and attributeType results without a
    // manager instance.
    static int enumTypeId();
    static int flagTypeId();
    static int groupTypeId();
    static int iconMapTypeId();

    // The internal property of a variant property of any variant manager, or null.
    static ZoProperty *wrappedProperty(const ZoProperty *property);

public Q_SLOTS:
    // Declared as slots, so a signal can drive them directly; reads go through value and
    // attributeValue instead.
    virtual void setValue(ZoProperty *property, const QVariant &val);
    virtual void setAttribute(ZoProperty *property, const QString &attribute, const QVariant &value);

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QVariant &val);
    void attributeChanged(ZoProperty *property, const QString &attribute, const QVariant &val);

protected:
    // Overrides of the base manager's hooks; the base addProperty calls createProperty first and
    // initializeProperty second.
    bool hasValue(const ZoProperty *property) const override;
    QString valueText(const ZoProperty *property) const override;
    QIcon valueIcon(const ZoProperty *property) const override;
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;
    ZoProperty *createProperty() override;

private Q_SLOTS:
    // These slots are overloaded by argument type, so a connection to one of them has to name its
    // exact signature to select the right overload.
    void slotValueChanged(ZoProperty *property, int val);
    void slotRangeChanged(ZoProperty *property, int min, int max);
    void slotSingleStepChanged(ZoProperty *property, int step);
    void slotValueChanged(ZoProperty *property, double val);
    void slotRangeChanged(ZoProperty *property, double min, double max);
    void slotSingleStepChanged(ZoProperty *property, double step);
    void slotDecimalsChanged(ZoProperty *property, int prec);
    void slotValueChanged(ZoProperty *property, bool val);
    void slotValueChanged(ZoProperty *property, const QString &val);
    void slotRegExpChanged(ZoProperty *property, const QRegExp &regExp);
    void slotValueChanged(ZoProperty *property, const QDate &val);
    void slotRangeChanged(ZoProperty *property, const QDate &min, const QDate &max);
    void slotValueChanged(ZoProperty *property, const QTime &val);
    void slotValueChanged(ZoProperty *property, const QDateTime &val);
    void slotValueChanged(ZoProperty *property, const QKeySequence &val);
    void slotValueChanged(ZoProperty *property, const QChar &val);
    void slotValueChanged(ZoProperty *property, const QLocale &val);
    void slotValueChanged(ZoProperty *property, const QPoint &val);
    void slotValueChanged(ZoProperty *property, const QPointF &val);
    void slotValueChanged(ZoProperty *property, const QSize &val);
    void slotRangeChanged(ZoProperty *property, const QSize &min, const QSize &max);
    void slotValueChanged(ZoProperty *property, const QSizeF &val);
    void slotRangeChanged(ZoProperty *property, const QSizeF &min, const QSizeF &max);
    void slotValueChanged(ZoProperty *property, const QRect &val);
    void slotConstraintChanged(ZoProperty *property, const QRect &val);
    void slotValueChanged(ZoProperty *property, const QRectF &val);
    void slotConstraintChanged(ZoProperty *property, const QRectF &val);
    void slotValueChanged(ZoProperty *property, const QColor &val);
    void slotEnumNamesChanged(ZoProperty *property, const QStringList &enumNames);
    void slotEnumIconsChanged(ZoProperty *property, const QMap<int, QIcon> &enumIcons);
    void slotValueChanged(ZoProperty *property, const QSizePolicy &val);
    void slotValueChanged(ZoProperty *property, const QFont &val);
    void slotValueChanged(ZoProperty *property, const QCursor &val);
    void slotFlagNamesChanged(ZoProperty *property, const QStringList &flagNames);
    void slotPropertyInserted(ZoProperty *property, ZoProperty *parent, ZoProperty *after);
    void slotPropertyRemoved(ZoProperty *property, ZoProperty *parent);

private:
    friend class ZoVariantPropertyManagerPrivate;
    // Owned private state, deleted together with the manager.
    QScopedPointer<ZoVariantPropertyManagerPrivate> d_ptr;
};
