/*
 * Declares the public tree browser. The Q_PROPERTY block makes its display settings readable and
 * writable by name through Qt's meta-object system, and all state lives in the private object
 * behind d_ptr. The base class reports item changes through the three protected overrides. The
 * per-item calls and the collapsed and expanded signals work in ZoBrowserItem pointers. The
 * private slots have signatures that match QTreeView's collapsed and expanded, QTreeWidget's
 * currentItemChanged, and a browser current-item change.
 */
#pragma once

#include <QColor>
#include <QScopedPointer>

#include "zoabstractpropertybrowser.h"

// Only pointers and references to these types appear here, so forward declarations are enough and
// their headers stay out of this one.
class QModelIndex;
class QTreeWidgetItem;
class ZoTreePropertyBrowserPrivate;

// Properties as a two-column tree: names on the left, values on the right,
// edited in place by the editors of the factories. The user drags the line
// between the columns to share the width.
class ZoTreePropertyBrowser : public ZoAbstractPropertyBrowser
{
    Q_OBJECT
    Q_PROPERTY(int indentation READ indentation WRITE setIndentation)
    Q_PROPERTY(bool rootIsDecorated READ rootIsDecorated WRITE setRootIsDecorated)
    Q_PROPERTY(bool alternatingRowColors READ alternatingRowColors WRITE setAlternatingRowColors)
    Q_PROPERTY(bool headerVisible READ isHeaderVisible WRITE setHeaderVisible)
    Q_PROPERTY(ResizeMode resizeMode READ resizeMode WRITE setResizeMode)
    Q_PROPERTY(int splitterPosition READ splitterPosition WRITE setSplitterPosition)
    Q_PROPERTY(bool propertiesWithoutValueMarked READ propertiesWithoutValueMarked WRITE setPropertiesWithoutValueMarked)
public:
    // Any int is a mode: an unknown one is kept and shown as Stretch.
    enum ResizeMode : int { Interactive, Stretch, Fixed, ResizeToContents };
    // Registers ResizeMode with the meta-object system, which the resizeMode property needs in
    // order to be read and written by name.
    Q_ENUM(ResizeMode)

    explicit ZoTreePropertyBrowser(QWidget *parent = nullptr);
    // Must be defined where ZoTreePropertyBrowserPrivate is a complete type, because
    // QScopedPointer deletes its object in this destructor.
    ~ZoTreePropertyBrowser() override;

    int indentation() const;
    void setIndentation(int i);
    bool rootIsDecorated() const;
    void setRootIsDecorated(bool show);
    bool alternatingRowColors() const;
    void setAlternatingRowColors(bool enable);
    bool isHeaderVisible() const;
    void setHeaderVisible(bool visible);
    ResizeMode resizeMode() const;
    void setResizeMode(ResizeMode mode);
    int splitterPosition() const;
    void setSplitterPosition(int position);
    bool propertiesWithoutValueMarked() const;
    void setPropertiesWithoutValueMarked(bool mark);

    void setExpanded(ZoBrowserItem *item, bool expanded);
    bool isExpanded(ZoBrowserItem *item) const;
    void setBackgroundColor(ZoBrowserItem *item, const QColor &color);
    QColor backgroundColor(ZoBrowserItem *item) const;
    QColor calculatedBackgroundColor(ZoBrowserItem *item) const;
    void editItem(ZoBrowserItem *item);

Q_SIGNALS:
    void collapsed(ZoBrowserItem *item);
    void expanded(ZoBrowserItem *item);

protected:
    void itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem) override;
    void itemRemoved(ZoBrowserItem *item) override;
    void itemChanged(ZoBrowserItem *item) override;

private Q_SLOTS:
    void slotCollapsed(const QModelIndex &index);
    void slotExpanded(const QModelIndex &index);
    void slotCurrentBrowserItemChanged(ZoBrowserItem *item);
    void slotCurrentTreeItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

private:
    // Gives the private class access to the private slots and to d_ptr.
    friend class ZoTreePropertyBrowserPrivate;
    QScopedPointer<ZoTreePropertyBrowserPrivate> d_ptr;
};
