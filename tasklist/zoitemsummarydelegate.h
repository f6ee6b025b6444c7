#pragma once

#include <QItemDelegate>

class ZomTaskItemView;

// The thumbnail view's last column: one card per row as its persistent
// editor; the cell itself only shows the selection colour.
class ZoItemSummaryDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ZoItemSummaryDelegate(ZomTaskItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    // A card is shown as an editor but edits nothing: Tab on it moves on
    // from the list, never to the next row's card.
    bool eventFilter(QObject *object, QEvent *event) override;
};
