/*
 * Implements the browser item as read-only accessors over its private record. The constructor
 * fills that record with the given browser, property and parent, the item itself as owner, and an
 * empty child list.
 */
#include "zobrowseritem.h"

#include "zobrowseritemprivate.h"

ZoBrowserItem::ZoBrowserItem(ZoAbstractPropertyBrowser *browser, ZoProperty *property, ZoBrowserItem *parent)
    : d_ptr(new ZoBrowserItemPrivate{browser, property, parent, this, {}})
{
}

ZoBrowserItem::~ZoBrowserItem() = default;

ZoProperty *ZoBrowserItem::property() const
{
    return d_ptr->property;
}

ZoBrowserItem *ZoBrowserItem::parent() const
{
    return d_ptr->parent;
}

QList<ZoBrowserItem *> ZoBrowserItem::children() const
{
    return d_ptr->children;
}

ZoAbstractPropertyBrowser *ZoBrowserItem::browser() const
{
    return d_ptr->browser;
}
