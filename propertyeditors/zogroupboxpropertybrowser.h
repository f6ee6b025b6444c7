#pragma once

#include <QScopedPointer>

#include "zoabstractpropertybrowser.h"

class ZoGroupBoxPropertyBrowserPrivate;

// Properties in one column, each a block of grid rows with its name above
// its editor; a property with sub-properties becomes a group box holding
// its editor as a header and the blocks of its sub-properties.
class ZoGroupBoxPropertyBrowser : public ZoAbstractPropertyBrowser
{
    Q_OBJECT
public:
    explicit ZoGroupBoxPropertyBrowser(QWidget *parent = nullptr, int rowsPerProperty = 2, int verticalSpacing = 0,
                                       int horizontalSpacing = 0);
    ~ZoGroupBoxPropertyBrowser() override;

    void setSpacing(int horizontal, int vertical);
    void setRowsPerProperty(int rows);
    int rowsPerProperty() const;
    int verticalSpacing() const;
    int horizontalSpacing() const;

protected:
    void itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem) override;
    void itemRemoved(ZoBrowserItem *item) override;
    void itemChanged(ZoBrowserItem *item) override;

private Q_SLOTS:
    void slotUpdate();
    void slotEditorDestroyed();

private:
    friend class ZoGroupBoxPropertyBrowserPrivate;
    QScopedPointer<ZoGroupBoxPropertyBrowserPrivate> d_ptr;
};
