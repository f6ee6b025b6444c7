#pragma once

#include "zoprofilebadges.h"

#include <QTreeView>

// The selector's tree popup: bold grey group rows, profiles below them with
// their graphics-card badges.
class ZoProfileListView : public QTreeView
{
    Q_OBJECT
public:
    explicit ZoProfileListView(QWidget *parent = nullptr);
    ~ZoProfileListView() override;

    int popupHeight() const;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ZoProfileBadges m_badges;
};
