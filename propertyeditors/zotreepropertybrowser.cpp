/*
 * Shows the browser's items as a two-column tree: each item gets a row with its name in column 0
 * and its value in column 1, and a property without a value gets one spanned row.
 * ZoTreePropertyBrowserPrivate keeps the item-to-row maps in both directions, filled by
 * itemInserted and emptied by itemRemoved, and updateItem copies a property's texts and its
 * enabled and visible state into its row. ZoPropertyEditorView paints backgrounds and grid lines,
 * lets the column edge be dragged, and opens editors on a click or key. ZoPropertyEditorDelegate
 * has the browser create value editors and tracks one editor per property. The current row and the
 * browser's current item are kept in step both ways.
 */
#include "zotreepropertybrowser.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "zoproperty.h"
#include "zotreepropertybrowser_p.h"

namespace {
// Half the width, in pixels, of the band around the column edge that counts as the splitter.
const int splitterMargin = 3;
// While the splitter is dragged, each column keeps at least this many pixels.
const int minimumColumnWidth = 40;

QColor gridLineColor(const QStyle *style, const QStyleOptionViewItem &option)
{
    // The style hint returns the colour as an int, which is read here as an RGB value.
    return QColor::fromRgb(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option)));
}

// A branch indicator of the style: closed in the Off state, open in the On state.
QIcon branchIndicatorIcon(const QPalette &palette, const QStyle *style)
{
    // The indicator is drawn in a 9x9 square, inset by 2 pixels, in a 14x14 transparent pixmap.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QStyleOption option;
    option.rect = QRect(2, 2, 9, 9);
    option.palette = palette;
    option.state = QStyle::State_Children;
    {
        QPainter painter(&pixmap);
        style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter);
    }
    // The closed indicator becomes the Normal, Off image and is added again as Selected, Off. The
    // open one below serves both modes in the On state.
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    option.state |= QStyle::State_Open;
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter);
    }
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::On);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::On);
    return icon;
}
} // namespace

class ZoTreePropertyBrowserPrivate
{
public:
    explicit ZoTreePropertyBrowserPrivate(ZoTreePropertyBrowser *browser) : q(browser) {}

    void init();

    // A null row, or a row not in the map, gives a null item.
    ZoBrowserItem *browserItem(QTreeWidgetItem *row) const { return m_indexToItem.value(row); }
    ZoProperty *indexToProperty(const QModelIndex &index) const
    {
        ZoBrowserItem *item = browserItem(m_treeWidget->indexToItem(index));
        return item ? item->property() : nullptr;
    }
    QTreeWidgetItem *indexToItem(const QModelIndex &index) const { return m_treeWidget->indexToItem(index); }
    // A row with no browser item counts as having a value, so it is never marked as empty.
    bool hasValue(QTreeWidgetItem *row) const
    {
        ZoBrowserItem *item = browserItem(row);
        return !item || item->property()->hasValue();
    }
    // Compares the visual index, which equals the logical one here because init makes the sections
    // immovable.
    bool lastColumn(int column) const { return m_treeWidget->header()->visualIndex(column) == m_treeWidget->columnCount() - 1; }
    bool markPropertiesWithoutValue() const { return m_markPropertiesWithoutValue; }
    QColor calculatedBackgroundColor(ZoBrowserItem *item) const;
    ZoPropertyEditorView *treeWidget() const { return m_treeWidget; }
    ZoAbstractPropertyBrowser *browser() const { return q; }

    void itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem);
    void itemRemoved(ZoBrowserItem *item);
    void updateItem(QTreeWidgetItem *row);
    void updateRowsWithoutValue();
    void disableItem(QTreeWidgetItem *row) const;
    void disableTree(QTreeWidgetItem *row) const;
    void enableItem(QTreeWidgetItem *row) const;
    void hideItem(QTreeWidgetItem *row) const;
    void showItem(QTreeWidgetItem *row) const;

    ZoTreePropertyBrowser *q;
    // Inverse of m_indexToItem; the two maps are updated together in itemInserted and itemRemoved.
    QMap<ZoBrowserItem *, QTreeWidgetItem *> m_itemToIndex;
    QMap<QTreeWidgetItem *, ZoBrowserItem *> m_indexToItem;
    // Holds only each item's own valid colour; inherited colours are found by
    // calculatedBackgroundColor.
    QMap<ZoBrowserItem *, QColor> m_indexToBackgroundColor;
    ZoPropertyEditorView *m_treeWidget = nullptr;
    // Mirrors the header's visibility so that setHeaderVisible can skip repeated calls.
    bool m_headerVisible = true;
    ZoTreePropertyBrowser::ResizeMode m_resizeMode = ZoTreePropertyBrowser::Stretch;
    ZoPropertyEditorDelegate *m_delegate = nullptr;
    bool m_markPropertiesWithoutValue = false;
    // Set while a tree change is being passed to the browser, so the browser's echo is not sent
    // back to the tree.
    bool m_browserChangedBlocked = false;
    // Built once in init from the browser's palette and style.
    QIcon m_expandIcon;
};

// The view and its delegate -------------------------------------------------

ZoPropertyEditorView::ZoPropertyEditorView(QWidget *parent) : QTreeWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
}

void ZoPropertyEditorView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    QTreeWidgetItem *row = indexToItem(index);
    // The background is filled before the base drawing so the cells paint on top. With marking on,
    // a property without a value gets the palette's dark colour on both normal and alternate rows.
    if (m_editorPrivate && !m_editorPrivate->hasValue(row) && m_editorPrivate->markPropertiesWithoutValue()) {
        const QColor dark = opt.palette.color(QPalette::Dark);
        painter->fillRect(option.rect, dark);
        opt.palette.setColor(QPalette::AlternateBase, dark);
    } else if (m_editorPrivate) {
        const QColor color = m_editorPrivate->calculatedBackgroundColor(m_editorPrivate->browserItem(row));
        if (color.isValid()) {
            painter->fillRect(option.rect, color);
            // lighter(112) makes alternate rows 12 per cent brighter; the delegate uses the same
            // factor for its cells.
            opt.palette.setColor(QPalette::AlternateBase, color.lighter(112));
        }
    }
    QTreeWidget::drawRow(painter, opt, index);
    painter->save();
    painter->setPen(QPen(gridLineColor(style(), opt)));
    // The grid line is drawn last, along the row's bottom edge, so nothing covers it.
    painter->drawLine(opt.rect.x(), opt.rect.bottom(), opt.rect.right(), opt.rect.bottom());
    painter->restore();
}

int ZoPropertyEditorView::splitterHitTest(const QPoint &pos) const
{
    // edge is the x of the column border in viewport coordinates. The result is 0 for the name
    // column, 1 for the value column and -1 on the splitter. Example: an unscrolled 120-pixel name
    // column gives 0 for x up to 117, 1 from 123, and -1 for 118 to 122.
    const int edge = header()->sectionSize(0) - horizontalScrollBar()->value();
    if (pos.x() <= edge - splitterMargin)
        return 0;
    if (pos.x() >= edge + splitterMargin)
        return 1;
    return -1;
}

void ZoPropertyEditorView::updateSplitterCursor(const QPoint &pos)
{
    if (splitterHitTest(pos) == -1) {
        // The cursor is set or unset only when it changes, which is checked through WA_SetCursor.
        if (!testAttribute(Qt::WA_SetCursor))
            setCursor(Qt::SplitHCursor);
    } else if (testAttribute(Qt::WA_SetCursor)) {
        unsetCursor();
    }
}

void ZoPropertyEditorView::mousePressEvent(QMouseEvent *event)
{
    // A left press on the splitter starts a drag and is not passed on; other buttons pressed there
    // behave as usual.
    if (splitterHitTest(event->pos()) == -1) {
        if (event->button() == Qt::LeftButton) {
            m_dragging = true;
            return;
        }
        QTreeWidget::mousePressEvent(event);
        return;
    }
    QTreeWidgetItem *row = itemAt(event->pos());
    // Decided before the base class handles the press: a left click in the value column of an
    // enabled, editable row that is not already being edited opens its editor, so one click is
    // enough.
    const bool opensEditor = row && m_editorPrivate && row != m_editorPrivate->m_delegate->editedItem()
                             && event->button() == Qt::LeftButton && header()->logicalIndexAt(event->pos().x()) == 1
                             && (row->flags() & (Qt::ItemIsEditable | Qt::ItemIsEnabled))
                                    == (Qt::ItemIsEditable | Qt::ItemIsEnabled);
    QTreeWidget::mousePressEvent(event);
    if (opensEditor)
        editItem(row, 1);
}

void ZoPropertyEditorView::mouseReleaseEvent(QMouseEvent *event)
{
    updateSplitterCursor(event->pos());
    // Any release ends a drag.
    m_dragging = false;
    QTreeWidget::mouseReleaseEvent(event);
}

// Fits the names wherever the double click was.
void ZoPropertyEditorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    resizeColumnToContents(0);
}

void ZoPropertyEditorView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    // Positions left of or above the viewport are ignored.
    if (pos.x() < 0 || pos.y() < 0)
        return;
    if (m_dragging) {
        // Example: with a 300-pixel viewport, the name column stays between 40 and 260 pixels
        // wide.
        int x = pos.x();
        if (x < minimumColumnWidth)
            x = minimumColumnWidth;
        else if (x > viewport()->width() - minimumColumnWidth)
            x = viewport()->width() - minimumColumnWidth;
        header()->resizeSection(0, x);
    }
    updateSplitterCursor(pos);
}

void ZoPropertyEditorView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        QTreeWidgetItem *row = currentItem();
        const Qt::ItemFlags editable = Qt::ItemIsEditable | Qt::ItemIsEnabled;
        // Space, Return or Enter opens the editor of the current row when no editor is open and
        // the row is enabled and editable. From the name column, the current index first moves to
        // the value column.
        if (m_editorPrivate && !m_editorPrivate->m_delegate->editedItem() && row && row->columnCount() >= 2
            && (row->flags() & editable) == editable) {
            event->accept();
            QModelIndex index = currentIndex();
            if (index.column() == 0) {
                index = index.sibling(index.row(), 1);
                setCurrentIndex(index);
            }
            edit(index);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

QWidget *ZoPropertyEditorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                const QModelIndex &index) const
{
    // Only the value column is edited, and only while the delegate is attached to a browser.
    if (index.column() != 1 || !m_editorPrivate)
        return nullptr;
    ZoProperty *property = m_editorPrivate->indexToProperty(index);
    QTreeWidgetItem *row = m_editorPrivate->indexToItem(index);
    if (!property || !row || !(row->flags() & Qt::ItemIsEnabled))
        return nullptr;
    // The browser builds the editor; when it returns null, no editor opens.
    QWidget *editor = m_editorPrivate->browser()->createEditor(property, parent);
    if (!editor)
        return nullptr;
    editor->setAutoFillBackground(true);
    // Through this filter the delegate sees the editor's events, including the focus loss handled
    // in eventFilter.
    editor->installEventFilter(const_cast<ZoPropertyEditorDelegate *>(this));
    connect(editor, SIGNAL(destroyed(QObject *)), this, SLOT(slotEditorDestroyed(QObject *)));
    m_propertyToEditor[property] = editor;
    m_editorToProperty[editor] = property;
    // These two fields describe the editor now open; the view reads editedItem to decide whether
    // to open another.
    m_editedItem = row;
    m_editedWidget = editor;
    return editor;
}

void ZoPropertyEditorDelegate::slotEditorDestroyed(QObject *object)
{
    // The object is already being destroyed, so the pointer is only compared and used as a key,
    // never dereferenced.
    auto *editor = static_cast<QWidget *>(object);
    auto it = m_editorToProperty.find(editor);
    if (it != m_editorToProperty.end()) {
        m_propertyToEditor.remove(it.value());
        m_editorToProperty.erase(it);
    }
    if (m_editedWidget == editor) {
        m_editedWidget = nullptr;
        m_editedItem = nullptr;
    }
}

void ZoPropertyEditorDelegate::closeEditor(ZoProperty *property)
{
    // deleteLater defers the deletion; the maps are cleared once destroyed reaches
    // slotEditorDestroyed.
    if (QWidget *editor = m_propertyToEditor.value(property, nullptr))
        editor->deleteLater();
}

// The row's grid line stays visible below the editor.
void ZoPropertyEditorDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                    const QModelIndex &) const
{
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
}

void ZoPropertyEditorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    bool hasValue = true;
    ZoProperty *property = m_editorPrivate ? m_editorPrivate->indexToProperty(index) : nullptr;
    if (property)
        hasValue = property->hasValue();
    QStyleOptionViewItem opt = option;
    // A modified property's name is bold, and so is the spanned row of a modified property without
    // a value.
    if ((!hasValue || index.column() == 0) && property && property->isModified()) {
        opt.font.setWeight(QFont::Bold);
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    QColor color;
    // With marking on, a row without a value gets the dark colour with bright text. Otherwise the
    // inherited colour is used, 12 per cent lighter on alternate rows as in drawRow.
    if (!hasValue && m_editorPrivate && m_editorPrivate->markPropertiesWithoutValue()) {
        color = opt.palette.color(QPalette::Dark);
        opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::BrightText));
    } else if (m_editorPrivate) {
        color = m_editorPrivate->calculatedBackgroundColor(m_editorPrivate->browserItem(m_editorPrivate->indexToItem(index)));
        if (color.isValid() && (opt.features & QStyleOptionViewItem::Alternate))
            color = color.lighter(112);
    }
    if (color.isValid())
        painter->fillRect(option.rect, color);
    // Clearing the focus state keeps the base delegate from drawing a focus rectangle.
    opt.state &= ~QStyle::State_HasFocus;
    QItemDelegate::paint(painter, opt, index);

    opt.palette.setCurrentColorGroup(QPalette::Active);
    const QStyle *style = QApplication::style();
    painter->save();
    painter->setPen(QPen(gridLineColor(style, opt)));
    // The column line is drawn on the cell's trailing edge (right in left-to-right layouts, left
    // otherwise), except in the last column and on spanned rows.
    if (!m_editorPrivate || (!m_editorPrivate->lastColumn(index.column()) && hasValue)) {
        const int right = option.direction == Qt::LeftToRight ? option.rect.right() : option.rect.left();
        painter->drawLine(right, option.rect.y(), right, option.rect.bottom());
    }
    painter->restore();
}

QSize ZoPropertyEditorDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Each cell is 3 pixels wider and taller than the base hint; for example, 100x20 becomes
    // 103x23.
    return QItemDelegate::sizeHint(option, index) + QSize(3, 3);
}

// Switching to another window leaves the editor open.
bool ZoPropertyEditorDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
        return false;
    return QItemDelegate::eventFilter(object, event);
}

// The browser ---------------------------------------------------------------

void ZoTreePropertyBrowserPrivate::init()
{
    // The tree fills the browser with no margins.
    auto *layout = new QHBoxLayout(q);
    layout->setContentsMargins(0, 0, 0, 0);
    m_treeWidget = new ZoPropertyEditorView(q);
    // The view and the delegate below both get the private before they paint or take input.
    m_treeWidget->setEditorPrivate(this);
    layout->addWidget(m_treeWidget);

    m_treeWidget->setColumnCount(2);
    m_treeWidget->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    m_treeWidget->setAlternatingRowColors(true);
    // Of the view's own triggers only the edit key remains; clicks and Space, Return or Enter open
    // editors through ZoPropertyEditorView.
    m_treeWidget->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_treeWidget->setAccessibleName(QStringLiteral("Properties"));
    m_delegate = new ZoPropertyEditorDelegate(q);
    m_delegate->setEditorPrivate(this);
    m_treeWidget->setItemDelegate(m_delegate);
    // Fixed sections keep column 0 first, which lastColumn and the splitter test depend on.
    m_treeWidget->header()->setSectionsMovable(false);
    // Stretch matches the default m_resizeMode.
    m_treeWidget->header()->setSectionResizeMode(QHeaderView::Stretch);

    m_expandIcon = branchIndicatorIcon(q->palette(), q->style());

    // The slots at the end turn these tree signals into the browser's collapsed, expanded and
    // current-item signals.
    QObject::connect(m_treeWidget, SIGNAL(collapsed(const QModelIndex &)), q, SLOT(slotCollapsed(const QModelIndex &)));
    QObject::connect(m_treeWidget, SIGNAL(expanded(const QModelIndex &)), q, SLOT(slotExpanded(const QModelIndex &)));
    QObject::connect(m_treeWidget, SIGNAL(currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *)), q,
                     SLOT(slotCurrentTreeItemChanged(QTreeWidgetItem *, QTreeWidgetItem *)));
}

QColor ZoTreePropertyBrowserPrivate::calculatedBackgroundColor(ZoBrowserItem *item) const
{
    // Walks from the item up through its parents and returns the first own colour, so a parent's
    // colour shows on children that have none. With no colour anywhere, the result is an invalid
    // QColor.
    for (ZoBrowserItem *i = item; i; i = i->parent()) {
        const QColor color = m_indexToBackgroundColor.value(i);
        if (color.isValid())
            return color;
    }
    return QColor();
}

void ZoTreePropertyBrowserPrivate::itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem)
{
    // A null afterItem or parent maps to a null row. A null preceding row puts the new row first
    // under its parent, or first at the top level when there is no parent.
    QTreeWidgetItem *afterRow = m_itemToIndex.value(afterItem);
    QTreeWidgetItem *parentRow = m_itemToIndex.value(item->parent());
    QTreeWidgetItem *row = parentRow ? new QTreeWidgetItem(parentRow, afterRow) : new QTreeWidgetItem(m_treeWidget, afterRow);
    m_itemToIndex[item] = row;
    m_indexToItem[row] = item;
    // New rows start editable and expanded.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setExpanded(true);
    updateItem(row);
}

void ZoTreePropertyBrowserPrivate::itemRemoved(ZoBrowserItem *item)
{
    QTreeWidgetItem *row = m_itemToIndex.value(item);
    // The current item is cleared while the row is still mapped, so the tree's current-item change
    // reaches the browser as a null item before the row goes.
    if (m_treeWidget->currentItem() == row)
        m_treeWidget->setCurrentItem(nullptr);
    delete row;
    m_itemToIndex.remove(item);
    m_indexToItem.remove(row);
    m_indexToBackgroundColor.remove(item);
}

void ZoTreePropertyBrowserPrivate::updateItem(QTreeWidgetItem *row)
{
    ZoProperty *property = m_indexToItem.value(row)->property();
    // Only a property with a value shows text, an icon and a tool tip in column 1; the tool tip
    // falls back to the value text.
    if (property->hasValue()) {
        const QString toolTip = property->toolTip();
        row->setToolTip(1, toolTip.isEmpty() ? property->valueText() : toolTip);
        row->setIcon(1, property->valueIcon());
        row->setText(1, property->valueText());
        row->setIcon(0, QIcon());
    } else {
        // Without a value, column 0 carries the expand icon only when empty rows are marked and
        // the root has no branch decoration.
        row->setIcon(0, m_markPropertiesWithoutValue && !m_treeWidget->rootIsDecorated() ? m_expandIcon : QIcon());
    }
    row->setFirstColumnSpanned(!property->hasValue());
    row->setToolTip(0, property->displayName());
    row->setStatusTip(0, property->statusTip());
    row->setWhatsThis(0, property->whatsThis());
    row->setText(0, property->displayName());

    QTreeWidgetItem *parentRow = row->parent();
    // A row is enabled only when both its property and its parent row are; its flags change only
    // when they differ from this.
    const bool enabled = property->isEnabled() && (!parentRow || (parentRow->flags() & Qt::ItemIsEnabled));
    if (enabled != bool(row->flags() & Qt::ItemIsEnabled)) {
        if (enabled)
            enableItem(row);
        else
            disableItem(row);
    }
    // Likewise, a row is visible only when its property is visible and its parent row is shown;
    // visible equal to isHidden means the row's state is out of step.
    const bool visible = property->isVisible() && (!parentRow || !parentRow->isHidden());
    if (visible == row->isHidden()) {
        if (visible)
            showItem(row);
        else
            hideItem(row);
    }
    m_treeWidget->viewport()->update();
}

void ZoTreePropertyBrowserPrivate::disableItem(QTreeWidgetItem *row) const
{
    // Only an enabled row is disabled; its whole subtree follows through disableTree.
    if (row->flags() & Qt::ItemIsEnabled)
        disableTree(row);
}

// The tree widget greys the children of a disabled row itself, so every
// descendant is visited: each is disabled on its own and loses its editor.
void ZoTreePropertyBrowserPrivate::disableTree(QTreeWidgetItem *row) const
{
    row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
    m_delegate->closeEditor(m_indexToItem.value(row)->property());
    for (int i = 0; i < row->childCount(); ++i)
        disableTree(row->child(i));
}

void ZoTreePropertyBrowserPrivate::enableItem(QTreeWidgetItem *row) const
{
    // A child is enabled again only if its own property is enabled; below a child that stays
    // disabled, the subtree stays disabled too.
    row->setFlags(row->flags() | Qt::ItemIsEnabled);
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem *child = row->child(i);
        if (m_indexToItem.value(child)->property()->isEnabled())
            enableItem(child);
    }
}

void ZoTreePropertyBrowserPrivate::hideItem(QTreeWidgetItem *row) const
{
    // A hidden row's descendants were hidden along with it, so the walk stops there; each row
    // hidden here also closes its property's editor.
    if (row->isHidden())
        return;
    row->setHidden(true);
    m_delegate->closeEditor(m_indexToItem.value(row)->property());
    for (int i = 0; i < row->childCount(); ++i)
        hideItem(row->child(i));
}

void ZoTreePropertyBrowserPrivate::showItem(QTreeWidgetItem *row) const
{
    // As in enableItem, only children whose property is visible are shown again.
    row->setHidden(false);
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem *child = row->child(i);
        if (m_indexToItem.value(child)->property()->isVisible())
            showItem(child);
    }
}

void ZoTreePropertyBrowserPrivate::updateRowsWithoutValue()
{
    // The empty-row icon depends on the marking flag and on rootIsDecorated, so rows without a
    // value are refreshed when either of them changes.
    for (auto it = m_itemToIndex.cbegin(); it != m_itemToIndex.cend(); ++it) {
        if (!it.key()->property()->hasValue())
            updateItem(it.value());
    }
}

ZoTreePropertyBrowser::ZoTreePropertyBrowser(QWidget *parent)
    : ZoAbstractPropertyBrowser(parent), d_ptr(new ZoTreePropertyBrowserPrivate(this))
{
    d_ptr->init();
    // Current-item changes made on the browser reach the tree through this connection.
    connect(this, SIGNAL(currentItemChanged(ZoBrowserItem *)), this, SLOT(slotCurrentBrowserItemChanged(ZoBrowserItem *)));
}

// Defined here, where the private class is complete, as the QScopedPointer deleter requires.
ZoTreePropertyBrowser::~ZoTreePropertyBrowser() = default;

int ZoTreePropertyBrowser::indentation() const
{
    return d_ptr->m_treeWidget->indentation();
}

void ZoTreePropertyBrowser::setIndentation(int i)
{
    d_ptr->m_treeWidget->setIndentation(i);
}

bool ZoTreePropertyBrowser::rootIsDecorated() const
{
    return d_ptr->m_treeWidget->rootIsDecorated();
}

void ZoTreePropertyBrowser::setRootIsDecorated(bool show)
{
    d_ptr->m_treeWidget->setRootIsDecorated(show);
    // Refreshes the empty-row icons, which depend on root decoration.
    d_ptr->updateRowsWithoutValue();
}

bool ZoTreePropertyBrowser::alternatingRowColors() const
{
    return d_ptr->m_treeWidget->alternatingRowColors();
}

void ZoTreePropertyBrowser::setAlternatingRowColors(bool enable)
{
    d_ptr->m_treeWidget->setAlternatingRowColors(enable);
}

bool ZoTreePropertyBrowser::isHeaderVisible() const
{
    return d_ptr->m_headerVisible;
}

void ZoTreePropertyBrowser::setHeaderVisible(bool visible)
{
    if (d_ptr->m_headerVisible == visible)
        return;
    d_ptr->m_headerVisible = visible;
    d_ptr->m_treeWidget->header()->setVisible(visible);
}

ZoTreePropertyBrowser::ResizeMode ZoTreePropertyBrowser::resizeMode() const
{
    return d_ptr->m_resizeMode;
}

void ZoTreePropertyBrowser::setResizeMode(ResizeMode mode)
{
    if (d_ptr->m_resizeMode == mode)
        return;
    d_ptr->m_resizeMode = mode;
    // Stretch is kept both for Stretch and for any other value.
    QHeaderView::ResizeMode headerMode = QHeaderView::Stretch;
    switch (mode) {
    case Interactive:
        headerMode = QHeaderView::Interactive;
        break;
    case Fixed:
        headerMode = QHeaderView::Fixed;
        break;
    case ResizeToContents:
        headerMode = QHeaderView::ResizeToContents;
        break;
    default:
        break;
    }
    // The mode is applied to every header section.
    d_ptr->m_treeWidget->header()->setSectionResizeMode(headerMode);
}

int ZoTreePropertyBrowser::splitterPosition() const
{
    // The splitter position is the width of the name column.
    return d_ptr->m_treeWidget->header()->sectionSize(0);
}

void ZoTreePropertyBrowser::setSplitterPosition(int position)
{
    d_ptr->m_treeWidget->header()->resizeSection(0, position);
}

bool ZoTreePropertyBrowser::propertiesWithoutValueMarked() const
{
    return d_ptr->m_markPropertiesWithoutValue;
}

void ZoTreePropertyBrowser::setPropertiesWithoutValueMarked(bool mark)
{
    if (d_ptr->m_markPropertiesWithoutValue == mark)
        return;
    d_ptr->m_markPropertiesWithoutValue = mark;
    d_ptr->updateRowsWithoutValue();
    d_ptr->m_treeWidget->viewport()->update();
}

void ZoTreePropertyBrowser::setExpanded(ZoBrowserItem *item, bool expanded)
{
    if (QTreeWidgetItem *row = d_ptr->m_itemToIndex.value(item))
        row->setExpanded(expanded);
}

bool ZoTreePropertyBrowser::isExpanded(ZoBrowserItem *item) const
{
    QTreeWidgetItem *row = d_ptr->m_itemToIndex.value(item);
    return row && row->isExpanded();
}

void ZoTreePropertyBrowser::setBackgroundColor(ZoBrowserItem *item, const QColor &color)
{
    // Items without a row are ignored. An invalid colour removes the item's own colour, so an
    // inherited one shows again.
    if (!d_ptr->m_itemToIndex.contains(item))
        return;
    if (color.isValid())
        d_ptr->m_indexToBackgroundColor[item] = color;
    else
        d_ptr->m_indexToBackgroundColor.remove(item);
    d_ptr->m_treeWidget->viewport()->update();
}

QColor ZoTreePropertyBrowser::backgroundColor(ZoBrowserItem *item) const
{
    return d_ptr->m_indexToBackgroundColor.value(item);
}

QColor ZoTreePropertyBrowser::calculatedBackgroundColor(ZoBrowserItem *item) const
{
    return d_ptr->calculatedBackgroundColor(item);
}

void ZoTreePropertyBrowser::editItem(ZoBrowserItem *item)
{
    if (QTreeWidgetItem *row = d_ptr->m_itemToIndex.value(item)) {
        // The current cell moves to the value column first, so the editor opens there.
        d_ptr->m_treeWidget->setCurrentItem(row, 1);
        d_ptr->m_treeWidget->editItem(row, 1);
    }
}

void ZoTreePropertyBrowser::itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem)
{
    d_ptr->itemInserted(item, afterItem);
}

void ZoTreePropertyBrowser::itemRemoved(ZoBrowserItem *item)
{
    d_ptr->itemRemoved(item);
}

void ZoTreePropertyBrowser::itemChanged(ZoBrowserItem *item)
{
    // Items without a row are ignored.
    if (QTreeWidgetItem *row = d_ptr->m_itemToIndex.value(item))
        d_ptr->updateItem(row);
}

void ZoTreePropertyBrowser::slotCollapsed(const QModelIndex &index)
{
    // Rows without a browser item emit nothing.
    if (ZoBrowserItem *item = d_ptr->browserItem(d_ptr->indexToItem(index)))
        emit collapsed(item);
}

void ZoTreePropertyBrowser::slotExpanded(const QModelIndex &index)
{
    if (ZoBrowserItem *item = d_ptr->browserItem(d_ptr->indexToItem(index)))
        emit expanded(item);
}

void ZoTreePropertyBrowser::slotCurrentBrowserItemChanged(ZoBrowserItem *item)
{
    // Nothing is done while a tree change is being passed on, or when the tree already shows the
    // item. Tree signals are blocked so that slotCurrentTreeItemChanged does not send the change
    // back.
    if (d_ptr->m_browserChangedBlocked || item == d_ptr->browserItem(d_ptr->m_treeWidget->currentItem()))
        return;
    const bool wasBlocked = d_ptr->m_treeWidget->blockSignals(true);
    d_ptr->m_treeWidget->setCurrentItem(d_ptr->m_itemToIndex.value(item));
    d_ptr->m_treeWidget->blockSignals(wasBlocked);
}

void ZoTreePropertyBrowser::slotCurrentTreeItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // The flag keeps slotCurrentBrowserItemChanged from setting the tree's current item again
    // while the browser takes the change.
    d_ptr->m_browserChangedBlocked = true;
    setCurrentItem(d_ptr->browserItem(current));
    d_ptr->m_browserChangedBlocked = false;
}
