#pragma once

#include <QScopedPointer>

#include "zoabstractpropertybrowser.h"

class ZoButtonPropertyBrowserPrivate;

// Properties as rows of a name and an editor; a property with
// sub-properties gets a button that folds out a panel with their rows.
class ZoButtonPropertyBrowser : public ZoAbstractPropertyBrowser
{
    Q_OBJECT
public:
    explicit ZoButtonPropertyBrowser(QWidget *parent = nullptr);
    ~ZoButtonPropertyBrowser() override;

    void setExpanded(ZoBrowserItem *item, bool expanded);
    bool isExpanded(ZoBrowserItem *item) const;

Q_SIGNALS:
    void collapsed(ZoBrowserItem *item);
    void expanded(ZoBrowserItem *item);

protected:
    void itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem) override;
    void itemRemoved(ZoBrowserItem *item) override;
    void itemChanged(ZoBrowserItem *item) override;

private Q_SLOTS:
    void slotUpdate();
    void slotEditorDestroyed();
    void slotToggled(bool checked);

private:
    friend class ZoButtonPropertyBrowserPrivate;
    QScopedPointer<ZoButtonPropertyBrowserPrivate> d_ptr;
};
