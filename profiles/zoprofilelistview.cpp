/*
 * Draws the selector's tree popup: group rows get a bold font on a grey fill, and profile rows get
 * their badges with both allowed. popupHeight adds up the height the fully expanded tree needs.
 */
#include "zoprofilelistview.h"

#include <QPainter>

ZoProfileListView::ZoProfileListView(QWidget *parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setAccessibleName(tr("Profiles"));
}

ZoProfileListView::~ZoProfileListView() = default;

void ZoProfileListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const bool group = !index.parent().isValid();
    if (group) {
        // Drawing a copy of the option keeps the bold font from affecting other rows.
        copy.font.setWeight(75);
        painter->fillRect(option.rect, QColor(204, 204, 204));
    }
    QTreeView::drawRow(painter, copy, index);
    if (!group)
        m_badges.paint(painter, option.rect, index, true);
}

int ZoProfileListView::popupHeight() const
{
    const QAbstractItemModel *m = model();
    if (!m)
        return 0;
    int groupHeight = 0;
    int profileHeight = 0;
    int profiles = 0;
    const int groups = m->rowCount();
    for (int row = 0; row < groups; ++row) {
        const QModelIndex group = m->index(row, 0);
        // One group row and one profile row are measured and taken as the height of every row of
        // their kind.
        if (groupHeight == 0)
            groupHeight = rowHeight(group);
        const int children = m->rowCount(group);
        profiles += children;
        if (profileHeight == 0 && children > 0)
            profileHeight = rowHeight(m->index(0, 0, group));
    }
    // Example: 3 groups of 20 px and 12 profiles of 24 px give 60 + 288 = 348.
    return groups * groupHeight + profiles * profileHeight;
}
