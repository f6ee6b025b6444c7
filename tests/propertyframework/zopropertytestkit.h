#pragma once

#include <QByteArray>
#include <QGenericArgument>
#include <QObject>
#include <QVariant>
#include <QVector>

#include "zoabstractpropertymanager.h"

// Creates a typed manager by its class name.
ZoAbstractPropertyManager *zoCreateManager(const QByteArray &className, QObject *parent);

// Calls a slot of a manager by name with the property first and the values
// after it, each passed as the type it holds.
bool zoInvoke(QObject *manager, const char *slot, ZoProperty *property, const QVariantList &values);
