/*
 * Holds one browser item's state: fixed pointers to its browser, property, parent and owning item,
 * plus a child list that can change.
 */
#pragma once

#include <QList>

class ZoAbstractPropertyBrowser;
class ZoBrowserItem;
class ZoProperty;

class ZoBrowserItemPrivate
{
public:
    ZoAbstractPropertyBrowser *const browser;
    ZoProperty *const property;
    ZoBrowserItem *const parent;
    ZoBrowserItem *const owner;
    QList<ZoBrowserItem *> children;
};
