#pragma once

#include <QList>
#include <QScopedPointer>

class ZoAbstractPropertyBrowser;
class ZoBrowserItemPrivate;
class ZoProperty;

// One place at which a browser shows a property; a property shown under two
// shown parents has two items. Created and deleted by the browser only.
class ZoBrowserItem
{
public:
    ZoProperty *property() const;
    ZoBrowserItem *parent() const;
    QList<ZoBrowserItem *> children() const;
    ZoAbstractPropertyBrowser *browser() const;

private:
    friend class ZoAbstractPropertyBrowserPrivate;
    ZoBrowserItem(ZoAbstractPropertyBrowser *browser, ZoProperty *property, ZoBrowserItem *parent);
    ~ZoBrowserItem();
    Q_DISABLE_COPY(ZoBrowserItem)

    QScopedPointer<ZoBrowserItemPrivate> d_ptr;
};
