/*
 * Lays properties out as a vertical stack of grid blocks. Each block takes m_rows grid rows: the
 * name label sits in the first, and the editor, or a value label when no editor is made, sits in
 * the last. A property that gains sub-properties becomes a QGroupBox titled with its name. The box
 * has its own grid, with the editor as a header above a line and the sub-property blocks below it.
 * itemInserted and itemRemoved keep the sibling lists and the grid rows in step by shifting the
 * blocks below, and updateItem refreshes names, values and visibility. When a group loses its last
 * sub-property, its box is deleted at once, and slotUpdate rebuilds its label and value cell from
 * m_recreateQueue on the next turn of the event loop.
 */
#include "zogroupboxpropertybrowser.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "zogridrows.h"
#include "zoproperty.h"
#include "zorowappearance.h"

namespace {
// One property's widgets: label with widget or widgetLabel while it is a plain row; groupBox,
// layout and line once it has sub-rows, with the label deleted by then.
struct GroupBoxBrowserRow
{
    // The editor from createEditor, reset to null by slotEditorDestroyed once that editor is
    // destroyed.
    QWidget *widget = nullptr;
    QLabel *label = nullptr;
    // Shows the value text when createEditor made no editor.
    QLabel *widgetLabel = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *layout = nullptr;
    QFrame *line = nullptr;
    // Null for a top-level row.
    GroupBoxBrowserRow *parent = nullptr;
    QList<GroupBoxBrowserRow *> children;
};
} // namespace

class ZoGroupBoxPropertyBrowserPrivate
{
public:
    explicit ZoGroupBoxPropertyBrowserPrivate(ZoGroupBoxPropertyBrowser *browser) : q(browser) {}

    // Top-level rows live in m_children; the reference returned lets callers insert or remove in
    // place.
    QList<GroupBoxBrowserRow *> &siblings(GroupBoxBrowserRow *row) { return row->parent ? row->parent->children : m_children; }
    QGridLayout *levelLayout(GroupBoxBrowserRow *row) const { return row->parent ? row->parent->layout : m_mainLayout; }
    QWidget *levelWidget(GroupBoxBrowserRow *row) const { return row->parent ? static_cast<QWidget *>(row->parent->groupBox) : q; }
    // A group box has a header only when its row has an editor; a null row, the top level, has
    // none.
    static bool hasHeader(const GroupBoxBrowserRow *row) { return row && row->widget; }
    // The first grid row of the block at this sibling index: the header
    // editor and its line come first in a group box.
    int firstGridRow(GroupBoxBrowserRow *parent, int index) const { return index * m_rows + (hasHeader(parent) ? 2 : 0); }
    // Uses the row's current sibling index, so it has to be called before the row leaves its list.
    int firstGridRow(GroupBoxBrowserRow *row) { return firstGridRow(row->parent, siblings(row).indexOf(row)); }

    QGridLayout *newGrid(QWidget *widget) const;
    QLabel *newLabel(QWidget *parentWidget) const;
    void makeGroup(GroupBoxBrowserRow *row);
    void itemInserted(ZoBrowserItem *index, ZoBrowserItem *afterIndex);
    void itemRemoved(ZoBrowserItem *index);
    void updateItem(GroupBoxBrowserRow *row);

    ZoGroupBoxPropertyBrowser *q;
    QMap<ZoBrowserItem *, GroupBoxBrowserRow *> m_indexToItem;
    QMap<GroupBoxBrowserRow *, ZoBrowserItem *> m_itemToIndex;
    QMap<QWidget *, GroupBoxBrowserRow *> m_widgetToItem;
    QGridLayout *m_mainLayout = nullptr;
    QList<GroupBoxBrowserRow *> m_children;
    // Rows whose group box is gone and whose label and value cell slotUpdate has yet to rebuild.
    QList<GroupBoxBrowserRow *> m_recreateQueue;
    // Grid rows per property block, kept at 1 or more.
    int m_rows = 2;
    int m_verticalSpacing = 0;
    int m_horizontalSpacing = 0;
};

QGridLayout *ZoGroupBoxPropertyBrowserPrivate::newGrid(QWidget *widget) const
{
    auto *layout = new QGridLayout(widget);
    // Zero or less leaves the grid's own default spacing.
    if (m_horizontalSpacing > 0)
        layout->setHorizontalSpacing(m_horizontalSpacing);
    if (m_verticalSpacing > 0)
        layout->setVerticalSpacing(m_verticalSpacing);
    return layout;
}

QLabel *ZoGroupBoxPropertyBrowserPrivate::newLabel(QWidget *parentWidget) const
{
    auto *label = new QLabel(parentWidget);
    if (m_rows == 1)
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

// The first sub-row turns a row into a group box titled with its name; an
// editor of the row stays as the box's header above a line.
void ZoGroupBoxPropertyBrowserPrivate::makeGroup(GroupBoxBrowserRow *row)
{
    // A queued rebuild of this row is dropped, since the box takes the place of the label and
    // value cell that the rebuild would make.
    m_recreateQueue.removeAll(row);
    // Read before the level's grid changes, since the box goes into the row's first grid row.
    const int first = firstGridRow(row);
    QGridLayout *layout = levelLayout(row);
    row->groupBox = new QGroupBox(levelWidget(row));
    row->layout = newGrid(row->groupBox);
    if (row->label) {
        layout->removeWidget(row->label);
        delete row->label;
        row->label = nullptr;
    }
    if (row->widget) {
        layout->removeWidget(row->widget);
        // The editor moves into the box at row 0 with the line at row 1, which is why firstGridRow
        // adds 2 for a box with a header.
        row->widget->setParent(row->groupBox);
        row->layout->addWidget(row->widget, 0, 0);
        row->line = new QFrame(row->groupBox);
        row->line->setFrameShape(QFrame::HLine);
        row->line->setFrameShadow(QFrame::Sunken);
        row->layout->addWidget(row->line, 1, 0);
    } else if (row->widgetLabel) {
        layout->removeWidget(row->widgetLabel);
        delete row->widgetLabel;
        row->widgetLabel = nullptr;
    }
    // The box fills only the block's first cell; the block's other rows stay empty.
    layout->addWidget(row->groupBox, first, 0);
    updateItem(row);
}

void ZoGroupBoxPropertyBrowserPrivate::itemInserted(ZoBrowserItem *index, ZoBrowserItem *afterIndex)
{
    // A null or unknown afterIndex gives a null afterRow, and the row then goes first among its
    // siblings.
    GroupBoxBrowserRow *afterRow = m_indexToItem.value(afterIndex);
    GroupBoxBrowserRow *parentRow = m_indexToItem.value(index->parent());
    auto *row = new GroupBoxBrowserRow;
    row->parent = parentRow;

    QList<GroupBoxBrowserRow *> &level = siblings(row);
    // Inserting after the second sibling gives position 2; with m_rows 2 and a parent with a
    // header, first is 2*2+2 = 6.
    const int position = afterRow ? level.indexOf(afterRow) + 1 : 0;
    level.insert(position, row);
    const int first = firstGridRow(parentRow, position);
    // A parent without a box becomes one here, so levelLayout and levelWidget below give the box's
    // grid and the box.
    if (parentRow && !parentRow->groupBox)
        makeGroup(parentRow);
    QGridLayout *layout = levelLayout(row);
    QWidget *parentWidget = levelWidget(row);

    row->label = newLabel(parentWidget);
    row->widget = q->createEditor(index->property(), parentWidget);
    if (row->widget) {
        // If something else destroys the editor, the row forgets it, so the later delete in
        // itemRemoved does not touch it.
        QObject::connect(row->widget, SIGNAL(destroyed()), q, SLOT(slotEditorDestroyed()));
        m_widgetToItem[row->widget] = row;
    } else {
        row->widgetLabel = new QLabel(parentWidget);
    }
    // Blocks from first down move m_rows rows to make room; with m_rows 2 and first 6, a block at
    // rows 6 and 7 moves to 8 and 9.
    zoShiftGridRows(layout, first, m_rows, true);
    layout->addWidget(row->widget ? row->widget : row->widgetLabel, first + m_rows - 1, 0);
    layout->addWidget(row->label, first, 0);

    m_indexToItem[index] = row;
    m_itemToIndex[row] = index;
    updateItem(row);
}

void ZoGroupBoxPropertyBrowserPrivate::itemRemoved(ZoBrowserItem *index)
{
    GroupBoxBrowserRow *row = m_indexToItem.take(index);
    m_itemToIndex.remove(row);
    GroupBoxBrowserRow *parentRow = row->parent;
    // Taken while the row is still in its sibling list.
    const int first = firstGridRow(row);
    siblings(row).removeAll(row);

    // Deleting the editor emits destroyed, and slotEditorDestroyed takes it out of m_widgetToItem
    // while the row still exists.
    delete row->widget;
    delete row->label;
    delete row->widgetLabel;
    delete row->groupBox;

    if (!parentRow) {
        // Blocks strictly below move up by m_rows; with m_rows 2 and first 4, an item whose first
        // row is 6 moves to 4.
        zoShiftGridRows(m_mainLayout, first, -m_rows, false);
    } else if (!parentRow->children.isEmpty()) {
        zoShiftGridRows(parentRow->layout, first, -m_rows, false);
    } else {
        // The parent's last sub-row went: its box goes, its editor or value
        // label waits hidden on the browser, and its name comes back on the
        // next turn of the event loop.
        QWidget *survivor = parentRow->widget ? parentRow->widget : parentRow->widgetLabel;
        if (survivor) {
            survivor->hide();
            // Reparented to the browser so that deleting the box below does not delete it as the
            // box's child.
            survivor->setParent(q);
        }
        levelLayout(parentRow)->removeWidget(parentRow->groupBox);
        delete parentRow->groupBox;
        parentRow->groupBox = nullptr;
        // The line and the grid belonged to the box and were deleted with it, so only the pointers
        // are cleared.
        parentRow->line = nullptr;
        parentRow->layout = nullptr;
        // A row already queued is not added again, so slotUpdate rebuilds it once.
        if (!m_recreateQueue.contains(parentRow))
            m_recreateQueue.append(parentRow);
        QTimer::singleShot(0, q, SLOT(slotUpdate()));
    }
    // The removed row may have been queued by an earlier removal; it leaves the queue before it is
    // freed, so slotUpdate never sees it.
    m_recreateQueue.removeAll(row);
    delete row;
}

void ZoGroupBoxPropertyBrowserPrivate::updateItem(GroupBoxBrowserRow *row)
{
    ZoProperty *property = m_itemToIndex.value(row)->property();
    if (row->groupBox) {
        zoShowName(row->groupBox, property, [row](const QString &text) { row->groupBox->setTitle(text); });
        row->groupBox->setVisible(property->isVisible());
    }
    if (row->label) {
        zoShowName(row->label, property, [row](const QString &text) { row->label->setText(text); });
        row->label->setVisible(property->isVisible());
    }
    if (row->widgetLabel) {
        zoShowValue(row->widgetLabel, property);
        row->widgetLabel->setToolTip(QString());
        row->widgetLabel->setText(property->valueText());
        row->widgetLabel->setVisible(property->isVisible());
    }
    if (row->widget) {
        zoShowValue(row->widget, property);
        row->widget->setVisible(property->isVisible());
    }
}

ZoGroupBoxPropertyBrowser::ZoGroupBoxPropertyBrowser(QWidget *parent, int rowsPerProperty, int verticalSpacing,
                                                     int horizontalSpacing)
    : ZoAbstractPropertyBrowser(parent), d_ptr(new ZoGroupBoxPropertyBrowserPrivate(this))
{
    // Fewer than one row per block would place names and editors outside the grid.
    d_ptr->m_rows = qMax(1, rowsPerProperty);
    d_ptr->m_verticalSpacing = verticalSpacing;
    d_ptr->m_horizontalSpacing = horizontalSpacing;
    // Made without a widget and installed as the browser's layout by setLayout on the next line.
    d_ptr->m_mainLayout = d_ptr->newGrid(nullptr);
    setLayout(d_ptr->m_mainLayout);
    // The expanding spacer starts at row 0, and every top-level insertion shifts it down along
    // with the blocks, so it stays below the last block; after two insertions with m_rows 2 it
    // sits at row 4.
    d_ptr->m_mainLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding), 0, 0);
}

ZoGroupBoxPropertyBrowser::~ZoGroupBoxPropertyBrowser()
{
    // Only the row records are freed here; the widgets are children of the browser or of its group
    // boxes.
    qDeleteAll(d_ptr->m_itemToIndex.keys());
}

void ZoGroupBoxPropertyBrowser::setSpacing(int horizontal, int vertical)
{
    d_ptr->m_horizontalSpacing = horizontal;
    d_ptr->m_verticalSpacing = vertical;
    // Only the top-level grid gets the new spacing here; grids made later take it from newGrid.
    d_ptr->m_mainLayout->setHorizontalSpacing(horizontal);
    d_ptr->m_mainLayout->setVerticalSpacing(vertical);
    slotUpdate();
}

void ZoGroupBoxPropertyBrowser::setRowsPerProperty(int rows)
{
    d_ptr->m_rows = qMax(1, rows);
    slotUpdate();
}

int ZoGroupBoxPropertyBrowser::rowsPerProperty() const
{
    return d_ptr->m_rows;
}

int ZoGroupBoxPropertyBrowser::verticalSpacing() const
{
    return d_ptr->m_verticalSpacing;
}

int ZoGroupBoxPropertyBrowser::horizontalSpacing() const
{
    return d_ptr->m_horizontalSpacing;
}

void ZoGroupBoxPropertyBrowser::itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem)
{
    d_ptr->itemInserted(item, afterItem);
}

void ZoGroupBoxPropertyBrowser::itemRemoved(ZoBrowserItem *item)
{
    d_ptr->itemRemoved(item);
}

void ZoGroupBoxPropertyBrowser::itemChanged(ZoBrowserItem *item)
{
    d_ptr->updateItem(d_ptr->m_indexToItem.value(item));
}

void ZoGroupBoxPropertyBrowser::slotUpdate()
{
    // Each queued row is a former group whose box is gone; its value cell and a new name label go
    // back into its parent's grid at its block's rows.
    for (GroupBoxBrowserRow *row : qAsConst(d_ptr->m_recreateQueue)) {
        QWidget *parentWidget = d_ptr->levelWidget(row);
        QGridLayout *layout = d_ptr->levelLayout(row);
        const int first = d_ptr->firstGridRow(row);
        // The value cell kept by itemRemoved is reused; if the row had neither an editor nor a
        // value label, a new value label is made.
        QWidget *value = row->widget ? row->widget : row->widgetLabel;
        if (value) {
            value->setParent(parentWidget);
        } else {
            row->widgetLabel = new QLabel(parentWidget);
            value = row->widgetLabel;
        }
        // No shift is needed, since the block's grid rows stayed in place when the box was
        // removed.
        layout->addWidget(value, first + d_ptr->m_rows - 1, 0);
        row->label = d_ptr->newLabel(parentWidget);
        layout->addWidget(row->label, first, 0);
        d_ptr->updateItem(row);
    }
    // Cleared after the loop; a row queued later comes with a new single-shot call.
    d_ptr->m_recreateQueue.clear();
}

void ZoGroupBoxPropertyBrowser::slotEditorDestroyed()
{
    // The sender is an editor whose destroyed signal fired, so the pointer is used only as a map
    // key.
    auto *editor = static_cast<QWidget *>(sender());
    // take also removes the entry, and an editor missing from the map is ignored.
    if (GroupBoxBrowserRow *row = d_ptr->m_widgetToItem.take(editor))
        row->widget = nullptr;
}
