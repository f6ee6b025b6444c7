/*
 * Creates property managers from their class names and calls their slots through Qt's meta-object
 * system, so a test can pick both the manager and the slot at run time. zoCreateManager looks the
 * name up in a fixed table of factory functions and returns a new manager owned by the given
 * parent, or null for a name not in the table. zoInvoke passes the property first and then up to
 * eight values, each typed by its QVariant type name.
 */
#include "zopropertytestkit.h"

#include <QHash>
#include <functional>

#include "zoboolpropertymanager.h"
#include "zocharpropertymanager.h"
#include "zocolorpropertymanager.h"
#include "zocursorpropertymanager.h"
#include "zodatepropertymanager.h"
#include "zodatetimepropertymanager.h"
#include "zodoublepropertymanager.h"
#include "zoenumpropertymanager.h"
#include "zoflagpropertymanager.h"
#include "zofontpropertymanager.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zokeysequencepropertymanager.h"
#include "zolocalepropertymanager.h"
#include "zopointfpropertymanager.h"
#include "zopointpropertymanager.h"
#include "zorectfpropertymanager.h"
#include "zorectpropertymanager.h"
#include "zosizefpropertymanager.h"
#include "zosizepolicypropertymanager.h"
#include "zosizepropertymanager.h"
#include "zostringpropertymanager.h"
#include "zotimepropertymanager.h"

namespace {
// Each instantiation is a plain function, so its address can go into the factory table; the new
// manager belongs to the parent passed in.
template <class M>
ZoAbstractPropertyManager *make(QObject *parent)
{
    return new M(parent);
}
} // namespace

ZoAbstractPropertyManager *zoCreateManager(const QByteArray &className, QObject *parent)
{
    using Factory = ZoAbstractPropertyManager *(*)(QObject *);
    // A function-local static, so the table is built once on the first call.
    static const QHash<QByteArray, Factory> factories = {
        {"ZoBoolPropertyManager", &make<ZoBoolPropertyManager>},
        {"ZoCharPropertyManager", &make<ZoCharPropertyManager>},
        {"ZoColorPropertyManager", &make<ZoColorPropertyManager>},
        {"ZoCursorPropertyManager", &make<ZoCursorPropertyManager>},
        {"ZoDatePropertyManager", &make<ZoDatePropertyManager>},
        {"ZoDateTimePropertyManager", &make<ZoDateTimePropertyManager>},
        {"ZoDoublePropertyManager", &make<ZoDoublePropertyManager>},
        {"ZoEnumPropertyManager", &make<ZoEnumPropertyManager>},
        {"ZoFlagPropertyManager", &make<ZoFlagPropertyManager>},
        {"ZoFontPropertyManager", &make<ZoFontPropertyManager>},
        {"ZoGroupPropertyManager", &make<ZoGroupPropertyManager>},
        {"ZoIntPropertyManager", &make<ZoIntPropertyManager>},
        {"ZoKeySequencePropertyManager", &make<ZoKeySequencePropertyManager>},
        {"ZoLocalePropertyManager", &make<ZoLocalePropertyManager>},
        {"ZoPointFPropertyManager", &make<ZoPointFPropertyManager>},
        {"ZoPointPropertyManager", &make<ZoPointPropertyManager>},
        {"ZoRectFPropertyManager", &make<ZoRectFPropertyManager>},
        {"ZoRectPropertyManager", &make<ZoRectPropertyManager>},
        {"ZoSizeFPropertyManager", &make<ZoSizeFPropertyManager>},
        {"ZoSizePolicyPropertyManager", &make<ZoSizePolicyPropertyManager>},
        {"ZoSizePropertyManager", &make<ZoSizePropertyManager>},
        {"ZoStringPropertyManager", &make<ZoStringPropertyManager>},
        {"ZoTimePropertyManager", &make<ZoTimePropertyManager>},
    };
    // QHash::value returns a null pointer for a missing name, which makes the function return
    // nullptr.
    const Factory factory = factories.value(className);
    return factory ? factory(parent) : nullptr;
}

bool zoInvoke(QObject *manager, const char *slot, ZoProperty *property, const QVariantList &values)
{
    // Default-constructed arguments have no type name, which invokeMethod takes as "no argument",
    // so unused entries end the list; the property goes in by the address of the local pointer.
    QVector<QGenericArgument> arguments(9);
    arguments[0] = QGenericArgument("ZoProperty*", &property);
    // Values past the eighth are dropped; each value's type name must match the slot's parameter
    // type, or invokeMethod returns false.
    for (int i = 0; i < values.size() && i < 8; ++i)
        arguments[i + 1] = QGenericArgument(values.at(i).typeName(), values.at(i).constData());
    return QMetaObject::invokeMethod(manager, slot, Qt::DirectConnection, arguments[0], arguments[1],
                                     arguments[2], arguments[3], arguments[4], arguments[5], arguments[6],
                                     arguments[7], arguments[8]);
}
