/*
 * Manages properties that carry no value. hasValue is false for each one, and there is no
 * per-property state to set up or remove.
 */
#include "zogrouppropertymanager.h"

ZoGroupPropertyManager::ZoGroupPropertyManager(QObject *parent) : ZoAbstractPropertyManager(parent)
{
}

ZoGroupPropertyManager::~ZoGroupPropertyManager() = default;

bool ZoGroupPropertyManager::hasValue(const ZoProperty *) const
{
    return false;
}

void ZoGroupPropertyManager::initializeProperty(ZoProperty *)
{
}

void ZoGroupPropertyManager::uninitializeProperty(ZoProperty *)
{
}
