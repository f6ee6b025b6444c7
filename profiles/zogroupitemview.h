#pragma once

#include "zoprofilebadges.h"

#include <QAbstractItemView>
#include <QItemDelegate>
#include <QPointer>

class QListWidgetItem;
class QStandardItem;
class ZoItemListBox;

// Paints a pane entry of the group popup over the pane's own delegate: an
// arrow at the right of a group entry, or a profile's bold name above its
// description with the graphics-card badge.
class ZoGroupItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    ZoGroupItemDelegate(bool arrowMode, QAbstractItemDelegate *base, QObject *parent = nullptr);
    ~ZoGroupItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_arrowMode;
    QPointer<QAbstractItemDelegate> m_base;
    ZoProfileBadges m_badges;
};

// The selector's two-pane popup: groups on the left, following the pointer,
// the profiles of the group under it on the right. It draws nothing itself;
// the panes show the model, and a click or Return on a profile picks it.
class ZoGroupItemView : public QAbstractItemView
{
    Q_OBJECT
public:
    enum PaneRoles { ItemRole = Qt::UserRole, NameRole = Qt::UserRole + 1 };

    explicit ZoGroupItemView(QWidget *parent = nullptr);
    ~ZoGroupItemView() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

    int popupHeight() const;
    int popupWidth() const;
    ZoItemListBox *groupPane() const { return m_groups; }
    ZoItemListBox *profilePane() const { return m_profiles; }

signals:
    void itemChanged(const QStandardItem *si);

public slots:
    void groupRowChanged(int currentRow);
    void slotItemClicked(QListWidgetItem *item);

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    void fillGroups();
    void rebuildPanes();

    ZoItemListBox *m_groups;
    ZoItemListBox *m_profiles;
};
