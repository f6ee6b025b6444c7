/*
 * Shows a two-level QStandardItemModel as two side-by-side lists: groups on the left, the current
 * group's profiles on the right. Each list entry is a copy that keeps a raw pointer to its model
 * item in ItemRole, so the panes are rebuilt whenever the model's rows change. Choosing a group
 * refills the profile pane, at once for keys and after the list's delay for the pointer; clicking,
 * activating or pressing Return on a profile emits itemChanged with its model item. The view's own
 * geometry and selection overrides are inert, since the child lists do all drawing and input.
 */
#include "zogroupitemview.h"

#include "zoitemlistbox.h"
#include "zoprofilemodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>

namespace {

// The pointer is valid only while the model keeps that item, which is why every row change
// rebuilds the panes.
QStandardItem *paneItem(const QListWidgetItem *entry)
{
    return entry ? static_cast<QStandardItem *>(entry->data(ZoGroupItemView::ItemRole).value<void *>()) : nullptr;
}

// The pane entry draws the badges its profile asks for.
void copyBadgeRoles(QListWidgetItem *entry, const QStandardItem *profile)
{
    // Copied again in dataChanged, since the entry keeps its own values instead of reading the
    // model.
    for (int role : {ZoProfileModel::CudaRole, ZoProfileModel::AtiRole})
        entry->setData(role, profile->data(role));
}

} // namespace

ZoGroupItemDelegate::ZoGroupItemDelegate(bool arrowMode, QAbstractItemDelegate *base, QObject *parent)
    : QItemDelegate(parent)
    , m_arrowMode(arrowMode)
    , m_base(base)
{
}

ZoGroupItemDelegate::~ZoGroupItemDelegate() = default;

QSize ZoGroupItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_base ? m_base->sizeHint(option, index) : QSize(-1, -1);
}

void ZoGroupItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base delegate draws the usual entry first; the arrow or the bold name is painted over
    // it.
    if (m_base)
        m_base->paint(painter, option, index);
    painter->save();
    // Light colours are used only for a selected row in an active window; an inactive selection
    // keeps the normal colour.
    const bool highlighted = (option.state & QStyle::State_Selected) && (option.state & QStyle::State_Active);
    painter->setBrush(option.palette.brush(highlighted ? QPalette::HighlightedText : QPalette::Text));
    const QRect &r = option.rect;
    if (m_arrowMode) {
        // For a 20 px row with top 0 the centre is 10, giving a triangle at (right-8, 4),
        // (right-8, 16) and (right-2, 10).
        const int right = r.right();
        const int centre = r.top() + r.height() / 2;
        QPainterPath arrow;
        arrow.setFillRule(Qt::WindingFill);
        arrow.moveTo(right - 8, centre - 6);
        arrow.lineTo(right - 8, centre + 6);
        arrow.lineTo(right - 2, centre);
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->drawPath(arrow);
    } else {
        painter->setPen(QColor(highlighted ? "#FFFFFF" : "#000000"));
        QFont bold = painter->font();
        bold.setWeight(75);
        painter->setFont(bold);
        // The name fills the row's upper half right of the icon: a 40 px row at top 0 with a 35 px
        // decoration gives x from 45 and y from 2 to 19, above the bottom-aligned description.
        const QRect textRect(QPoint(option.decorationSize.width() + 10, r.top() + 2),
                             QPoint(r.right(), r.bottom() - r.height() / 2));
        const QString name = painter->fontMetrics().elidedText(index.data(ZoGroupItemView::NameRole).toString(),
                                                               Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::TextSingleLine, name);
        m_badges.paint(painter, r, index, false);
    }
    painter->restore();
}

ZoGroupItemView::ZoGroupItemView(QWidget *parent)
    : QAbstractItemView(parent)
    , m_groups(new ZoItemListBox(true, this))
    , m_profiles(new ZoItemListBox(false, this))
{
    // popupWidth adds this fixed group width to what the profile column needs.
    m_groups->setFixedWidth(185);
    m_groups->setAccessibleName(tr("Profile Groups"));
    m_profiles->setObjectName(QStringLiteral("itemListBox"));
    m_profiles->setAccessibleName(tr("Profiles"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_groups, 1);
    layout->addWidget(m_profiles, 2);
    // Each delegate wraps the list's existing delegate, which keeps drawing the entry, and is
    // parented to the list so it goes with it.
    m_groups->setItemDelegate(new ZoGroupItemDelegate(true, m_groups->itemDelegate(), m_groups));
    m_profiles->setItemDelegate(new ZoGroupItemDelegate(false, m_profiles->itemDelegate(), m_profiles));
    connect(m_groups, &ZoItemListBox::currentRowChangedDelay, this, &ZoGroupItemView::groupRowChanged);
    connect(m_profiles, &QListWidget::itemClicked, this, &ZoGroupItemView::slotItemClicked);
    connect(m_profiles, &QListWidget::itemActivated, this, &ZoGroupItemView::slotItemClicked);
    // The popup gives the view its focus: the keys then move through the
    // profiles, Left and Right go between the panes.
    setFocusProxy(m_profiles);
    // The filter sees keys before either list does, so the pane-switching keys below never reach
    // the lists.
    m_groups->installEventFilter(this);
    m_profiles->installEventFilter(this);
}

ZoGroupItemView::~ZoGroupItemView() = default;

bool ZoGroupItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_profiles && key == Qt::Key_Left) {
            m_groups->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == m_groups
            && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                || key == Qt::Key_Home || key == Qt::Key_End)) {
            // Calling event() directly skips event filters, so this does not come back here;
            // returning true then stops the list handling the key twice.
            static_cast<QObject *>(m_groups)->event(event);
            // Only the pointer waits for the groups to settle; a key shows its group at once.
            groupRowChanged(m_groups->currentRow());
            return true;
        }
        if (watched == m_groups && key == Qt::Key_Right) {
            m_profiles->setFocus(Qt::TabFocusReason);
            // Entering the profiles with none current selects the first, so the arrow keys have a
            // row to move from.
            if (!m_profiles->currentItem() && m_profiles->count() > 0)
                m_profiles->setCurrentRow(0);
            return true;
        }
        // Applies in either pane: Return in the group pane picks the current profile too.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select) && m_profiles->currentItem()) {
            // Taken here, so the pane does not announce the same pick a second time.
            slotItemClicked(m_profiles->currentItem());
            return true;
        }
    }
    return QAbstractItemView::eventFilter(watched, event);
}

void ZoGroupItemView::setModel(QAbstractItemModel *newModel)
{
    // Only the old model's connections to this view are dropped.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QAbstractItemView::setModel(newModel);
    // The model rebuilds its rows on a language change: the panes must never
    // keep items that are gone.
    if (newModel) {
        connect(newModel, &QAbstractItemModel::modelReset, this, &ZoGroupItemView::rebuildPanes);
        connect(newModel, &QAbstractItemModel::layoutChanged, this, &ZoGroupItemView::rebuildPanes);
        connect(newModel, &QAbstractItemModel::rowsInserted, this, &ZoGroupItemView::rebuildPanes);
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, &ZoGroupItemView::rebuildPanes);
        connect(newModel, &QAbstractItemModel::rowsMoved, this, &ZoGroupItemView::rebuildPanes);
    }
    fillGroups();
}

void ZoGroupItemView::fillGroups()
{
    m_groups->clear();
    m_profiles->clear();
    // Any other model type leaves both panes empty.
    auto *standard = qobject_cast<QStandardItemModel *>(model());
    if (!standard)
        return;
    for (int row = 0; row < standard->rowCount(); ++row) {
        QStandardItem *group = standard->item(row);
        auto *entry = new QListWidgetItem(group->icon(), group->text(), m_groups);
        // popupHeight counts on this 20 px row height.
        entry->setSizeHint(QSize(0, 20));
        entry->setData(ItemRole, QVariant::fromValue<void *>(group));
    }
}

void ZoGroupItemView::rebuildPanes()
{
    // Rows are saved by position before fillGroups clears them; a group row past the new end
    // leaves nothing current, and a profile row of -1 clears the profile selection.
    const int groupRow = m_groups->currentRow();
    const int profileRow = m_profiles->currentRow();
    fillGroups();
    if (groupRow < 0 || groupRow >= m_groups->count())
        return;
    m_groups->setCurrentRow(groupRow);
    groupRowChanged(groupRow);
    if (profileRow < m_profiles->count())
        m_profiles->setCurrentRow(profileRow);
}

void ZoGroupItemView::groupRowChanged(int currentRow)
{
    // No current group leaves the profile pane as it is.
    if (currentRow == -1)
        return;
    m_profiles->clear();
    m_profiles->setIconSize(QSize(35, 35));
    auto *standard = qobject_cast<QStandardItemModel *>(model());
    QStandardItem *group = standard ? standard->item(currentRow) : nullptr;
    for (int row = 0; group && row < group->rowCount(); ++row) {
        QStandardItem *profile = group->child(row);
        // The description on the lower line; the delegate writes the bold name above it.
        auto *entry = new QListWidgetItem(profile->icon(), profile->toolTip(), m_profiles);
        entry->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        entry->setSizeHint(QSize(0, 40));
        entry->setToolTip(profile->toolTip());
        entry->setData(ItemRole, QVariant::fromValue<void *>(profile));
        entry->setData(NameRole, profile->text());
        entry->setData(Qt::AccessibleTextRole, profile->text());
        copyBadgeRoles(entry, profile);
    }
    m_profiles->updateHoverButtons();
}

void ZoGroupItemView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // The entries hold copies: a detection that answered after they were made changes the badges.
    for (int row = 0; row < m_profiles->count(); ++row) {
        QListWidgetItem *entry = m_profiles->item(row);
        if (const QStandardItem *profile = paneItem(entry))
            copyBadgeRoles(entry, profile);
    }
}

void ZoGroupItemView::slotItemClicked(QListWidgetItem *item)
{
    if (QStandardItem *profile = paneItem(item))
        emit itemChanged(profile);
}

void ZoGroupItemView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // For a profile index the parent row is its group; a top-level index has row -1 as parent,
    // which groupRowChanged ignores.
    const int groupRow = current.parent().row();
    m_groups->setCurrentRow(groupRow);
    groupRowChanged(groupRow);
    m_profiles->setCurrentRow(current.row());
    if (QListWidgetItem *entry = m_profiles->currentItem())
        m_profiles->scrollToItem(entry, EnsureVisible);
}

// Wide enough for the longest bold profile name beside its icon and badge.
int ZoGroupItemView::popupWidth() const
{
    QFont bold = m_profiles->font();
    bold.setWeight(75);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int row = 0; row < m_groups->count(); ++row) {
        const QStandardItem *group = paneItem(m_groups->item(row));
        for (int child = 0; group && child < group->rowCount(); ++child)
            widest = qMax(widest, metrics.horizontalAdvance(group->child(child)->text()));
    }
    // For a 185 px group pane, frames of 1 px each (2+2+3 = 7) and a widest name of 120 px: 185 +
    // 7 + 35 icon + 10 gap + 120 + 30 = 387.
    const int frames = 2 * m_profiles->frameWidth() + 2 * m_groups->frameWidth() + 3;
    return m_groups->width() + frames + 35 + 10 + widest + 30;
}

int ZoGroupItemView::popupHeight() const
{
    const int n = m_groups->count();
    int m = 0;
    for (int row = 0; row < n; ++row) {
        if (QStandardItem *group = paneItem(m_groups->item(row)))
            m = qMax(m, group->rowCount());
    }
    // Three groups and a largest group of five profiles with no spacing give max(3*20, 5*40) =
    // 200.
    const int h1 = n * 20 + (n - 1) * m_groups->spacing();
    const int h2 = m * 40 + (m - 1) * m_profiles->spacing();
    return qMax(h1, h2);
}

QRect ZoGroupItemView::visualRect(const QModelIndex &) const
{
    // These overrides are inert because the child lists draw and take the input: a fixed rect, no
    // index at any point, every index hidden, selection and scrolling ignored.
    return QRect(0, 0, 40, 60);
}

void ZoGroupItemView::scrollTo(const QModelIndex &, ScrollHint)
{
}

QModelIndex ZoGroupItemView::indexAt(const QPoint &) const
{
    return QModelIndex();
}

QModelIndex ZoGroupItemView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return QModelIndex();
}

int ZoGroupItemView::horizontalOffset() const
{
    return 0;
}

int ZoGroupItemView::verticalOffset() const
{
    return 0;
}

bool ZoGroupItemView::isIndexHidden(const QModelIndex &) const
{
    return true;
}

void ZoGroupItemView::setSelection(const QRect &, QItemSelectionModel::SelectionFlags)
{
}

QRegion ZoGroupItemView::visualRegionForSelection(const QItemSelection &) const
{
    return QRegion();
}
