/*
 * Lays out the browser's items as rows of a grid, with the name in column 0 and the editor, or a
 * value label, in column 1. A row that gains sub-rows becomes a group: its name turns into a
 * checkable button, and its sub-rows sit in their own grid inside a framed panel. When expanded,
 * the panel fills the next grid row across both columns. Grid positions are not stored; they are
 * computed by adding up the spans of earlier siblings. When a group loses its last sub-row, its
 * label is restored later through a queue.
 */
#include "zobuttonpropertybrowser.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "zogridrows.h"
#include "zoproperty.h"
#include "zorowappearance.h"

namespace {
// Holds one displayed item: label, editor or value label, and for a group its button, panel, panel
// grid and sub-rows. A row has a label or a button, not both.
struct ButtonBrowserRow
{
    QWidget *widget = nullptr;
    QLabel *label = nullptr;
    QLabel *widgetLabel = nullptr;
    QToolButton *button = nullptr;
    QWidget *container = nullptr;
    QGridLayout *layout = nullptr;
    ButtonBrowserRow *parent = nullptr;
    QList<ButtonBrowserRow *> children;
    bool expanded = false;
};
} // namespace

class ZoButtonPropertyBrowserPrivate
{
public:
    explicit ZoButtonPropertyBrowserPrivate(ZoButtonPropertyBrowser *browser) : q(browser) {}

    QList<ButtonBrowserRow *> &siblings(ButtonBrowserRow *row) { return row->parent ? row->parent->children : m_children; }
    QGridLayout *levelLayout(ButtonBrowserRow *row) const { return row->parent ? row->parent->layout : m_mainLayout; }
    QWidget *levelWidget(ButtonBrowserRow *row) const { return row->parent ? row->parent->container : q; }
    // An expanded group takes two grid rows: the button row and the panel row below it.
    static int gridSpan(const ButtonBrowserRow *row) { return row->container && row->expanded ? 2 : 1; }
    // With nothing in the value column, the name spans both columns.
    static int labelSpan(const ButtonBrowserRow *row) { return row->widget || row->widgetLabel ? 1 : 2; }
    int gridRow(ButtonBrowserRow *row);

    QToolButton *createButton() const;
    void itemInserted(ZoBrowserItem *index, ZoBrowserItem *afterIndex);
    void itemRemoved(ZoBrowserItem *index);
    void updateItem(ButtonBrowserRow *row);
    void setExpanded(ButtonBrowserRow *row, bool expanded);
    void makeGroup(ButtonBrowserRow *row);

    ZoButtonPropertyBrowser *q;
    QMap<ZoBrowserItem *, ButtonBrowserRow *> m_indexToItem;
    QMap<ButtonBrowserRow *, ZoBrowserItem *> m_itemToIndex;
    QMap<QWidget *, ButtonBrowserRow *> m_widgetToItem;
    QMap<QObject *, ButtonBrowserRow *> m_buttonToItem;
    QGridLayout *m_mainLayout = nullptr;
    QList<ButtonBrowserRow *> m_children;
    QList<ButtonBrowserRow *> m_recreateQueue;
};

// For siblings A (plain), B (an expanded group) and C, C is at 0 + 1 + 2 = 3. Returns -1 when the
// row is not among its siblings.
int ZoButtonPropertyBrowserPrivate::gridRow(ButtonBrowserRow *row)
{
    int result = 0;
    for (ButtonBrowserRow *sibling : siblings(row)) {
        if (sibling == row)
            return result;
        result += gridSpan(sibling);
    }
    return -1;
}

// Checkable so that the checked state is the fold state. The down arrow marks a folded group.
QToolButton *ZoButtonPropertyBrowserPrivate::createButton() const
{
    auto *button = new QToolButton;
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(Qt::DownArrow);
    button->setIconSize(QSize(3, 16));
    return button;
}

// The first sub-row turns a row into a group: its name becomes a button
// that folds out a panel for the sub-rows.
void ZoButtonPropertyBrowserPrivate::makeGroup(ButtonBrowserRow *row)
{
    // Taken off the recreate queue so that a pending slotUpdate does not give the row a label
    // again.
    m_recreateQueue.removeAll(row);
    const int oldRow = gridRow(row);
    QGridLayout *layout = levelLayout(row);
    auto *container = new QFrame(levelWidget(row));
    container->setFrameShape(QFrame::Panel);
    container->setFrameShadow(QFrame::Raised);
    // Kept folded until the button unfolds it.
    container->hide();
    row->container = container;
    row->button = createButton();
    m_buttonToItem[row->button] = row;
    QObject::connect(row->button, SIGNAL(toggled(bool)), q, SLOT(slotToggled(bool)));
    row->layout = new QGridLayout(container);
    if (row->label) {
        layout->removeWidget(row->label);
        delete row->label;
        row->label = nullptr;
    }
    // The button takes over the label's cell. The panel joins the grid only when expanded.
    layout->addWidget(row->button, oldRow, 0, 1, labelSpan(row));
    updateItem(row);
}

void ZoButtonPropertyBrowserPrivate::itemInserted(ZoBrowserItem *index, ZoBrowserItem *afterIndex)
{
    ButtonBrowserRow *afterRow = m_indexToItem.value(afterIndex);
    ButtonBrowserRow *parentRow = m_indexToItem.value(index->parent());
    auto *row = new ButtonBrowserRow;
    row->parent = parentRow;

    int gridRowNumber = 0;
    QList<ButtonBrowserRow *> &level = siblings(row);
    if (afterRow) {
        // The new row goes right after afterRow, including afterRow's panel row when it is
        // expanded. With no afterRow, it is placed first at grid row 0.
        gridRowNumber = gridRow(afterRow) + gridSpan(afterRow);
        level.insert(level.indexOf(afterRow) + 1, row);
    } else {
        level.insert(0, row);
    }
    // The parent must become a group first, because the new row's layout and parent widget are the
    // parent's panel.
    if (parentRow && !parentRow->container)
        makeGroup(parentRow);
    QGridLayout *layout = levelLayout(row);
    QWidget *parentWidget = levelWidget(row);

    row->label = new QLabel(parentWidget);
    row->label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ZoProperty *property = index->property();
    row->widget = q->createEditor(property, parentWidget);
    if (row->widget) {
        QObject::connect(row->widget, SIGNAL(destroyed()), q, SLOT(slotEditorDestroyed()));
        // Recorded so that an editor destroyed elsewhere can be cleared from its row.
        m_widgetToItem[row->widget] = row;
    } else if (property->hasValue()) {
        row->widgetLabel = new QLabel(parentWidget);
        row->widgetLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // Rows from the insertion point down are shifted one row lower to make room, before the new
    // widgets are placed.
    zoShiftGridRows(layout, gridRowNumber, 1, true);
    if (row->widget)
        layout->addWidget(row->widget, gridRowNumber, 1);
    else if (row->widgetLabel)
        layout->addWidget(row->widgetLabel, gridRowNumber, 1);
    layout->addWidget(row->label, gridRowNumber, 0, 1, labelSpan(row));

    m_indexToItem[index] = row;
    m_itemToIndex[row] = index;
    updateItem(row);
}

void ZoButtonPropertyBrowserPrivate::itemRemoved(ZoBrowserItem *index)
{
    ButtonBrowserRow *row = m_indexToItem.take(index);
    m_itemToIndex.remove(row);
    ButtonBrowserRow *parentRow = row->parent;
    // The grid row and span are read before the row leaves its siblings, because gridRow searches
    // the sibling list.
    const int gridRowNumber = gridRow(row);
    siblings(row).removeAll(row);
    const int span = gridSpan(row);
    m_buttonToItem.remove(row->button);

    delete row->widget;
    delete row->label;
    delete row->widgetLabel;
    delete row->button;
    delete row->container;

    if (!parentRow || !parentRow->children.isEmpty()) {
        QGridLayout *layout = parentRow ? parentRow->layout : m_mainLayout;
        // Closes the gap left by the removed row, and by its panel row when that was expanded.
        zoShiftGridRows(layout, gridRowNumber, -1, false);
        if (span > 1)
            zoShiftGridRows(layout, gridRowNumber, -1, false);
    } else {
        // The parent's last sub-row went: it is a plain row again, named
        // by a new label on the next turn of the event loop.
        QGridLayout *layout = levelLayout(parentRow);
        const int parentGridRow = gridRow(parentRow);
        const int parentSpan = gridSpan(parentRow);
        m_buttonToItem.remove(parentRow->button);
        layout->removeWidget(parentRow->button);
        layout->removeWidget(parentRow->container);
        delete parentRow->button;
        delete parentRow->container;
        parentRow->button = nullptr;
        parentRow->container = nullptr;
        parentRow->layout = nullptr;
        parentRow->expanded = false;
        if (!m_recreateQueue.contains(parentRow))
            m_recreateQueue.append(parentRow);
        // An expanded parent's panel row is removed as well, leaving only its own grid row.
        if (parentSpan > 1)
            zoShiftGridRows(layout, parentGridRow + 1, -1, false);
        // The label is created on the next turn of the event loop.
        QTimer::singleShot(0, q, SLOT(slotUpdate()));
    }
    // The removed row is taken off the queue so slotUpdate never touches a deleted row.
    m_recreateQueue.removeAll(row);
    delete row;
}

// Refreshes the name on the button or label, and the value on the editor or value label. The value
// label's text also serves as its tooltip.
void ZoButtonPropertyBrowserPrivate::updateItem(ButtonBrowserRow *row)
{
    ZoProperty *property = m_itemToIndex.value(row)->property();
    if (row->button)
        zoShowName(row->button, property, [row](const QString &text) { row->button->setText(text); });
    if (row->label)
        zoShowName(row->label, property, [row](const QString &text) { row->label->setText(text); });
    if (row->widgetLabel) {
        zoShowValue(row->widgetLabel, property);
        row->widgetLabel->setText(property->valueText());
        row->widgetLabel->setToolTip(property->valueText());
    }
    if (row->widget)
        zoShowValue(row->widget, property);
}

void ZoButtonPropertyBrowserPrivate::setExpanded(ButtonBrowserRow *row, bool expanded)
{
    // Does nothing when the state is unchanged or the row is not a group.
    if (row->expanded == expanded || !row->container)
        return;
    // The state is stored before setChecked below. The button's toggled then reaches slotToggled,
    // finds the state already set and returns.
    row->expanded = expanded;
    const int gridRowNumber = gridRow(row);
    QGridLayout *layout = levelLayout(row);
    if (expanded) {
        // Rows under the button are shifted down so the panel can take the row directly beneath
        // it.
        zoShiftGridRows(layout, gridRowNumber + 1, 1, true);
        layout->addWidget(row->container, gridRowNumber + 1, 0, 1, 2);
        row->container->show();
    } else {
        layout->removeWidget(row->container);
        row->container->hide();
        zoShiftGridRows(layout, gridRowNumber + 1, -1, false);
    }
    row->button->setChecked(expanded);
    row->button->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
}

ZoButtonPropertyBrowser::ZoButtonPropertyBrowser(QWidget *parent)
    : ZoAbstractPropertyBrowser(parent), d_ptr(new ZoButtonPropertyBrowserPrivate(this))
{
    d_ptr->m_mainLayout = new QGridLayout;
    setLayout(d_ptr->m_mainLayout);
    // An expanding spacer in the grid takes the spare height.
    d_ptr->m_mainLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding), 0, 0);
}

ZoButtonPropertyBrowser::~ZoButtonPropertyBrowser()
{
    // Only the row records are deleted here. Their widgets are children of the browser.
    qDeleteAll(d_ptr->m_itemToIndex.keys());
}

void ZoButtonPropertyBrowser::setExpanded(ZoBrowserItem *item, bool expanded)
{
    if (ButtonBrowserRow *row = d_ptr->m_indexToItem.value(item))
        d_ptr->setExpanded(row, expanded);
}

bool ZoButtonPropertyBrowser::isExpanded(ZoBrowserItem *item) const
{
    ButtonBrowserRow *row = d_ptr->m_indexToItem.value(item);
    return row && row->expanded;
}

void ZoButtonPropertyBrowser::itemInserted(ZoBrowserItem *item, ZoBrowserItem *afterItem)
{
    d_ptr->itemInserted(item, afterItem);
}

void ZoButtonPropertyBrowser::itemRemoved(ZoBrowserItem *item)
{
    d_ptr->itemRemoved(item);
}

void ZoButtonPropertyBrowser::itemChanged(ZoBrowserItem *item)
{
    d_ptr->updateItem(d_ptr->m_indexToItem.value(item));
}

// Gives each queued row a new label at its current grid position, then empties the queue.
void ZoButtonPropertyBrowser::slotUpdate()
{
    for (ButtonBrowserRow *row : qAsConst(d_ptr->m_recreateQueue)) {
        QWidget *parentWidget = d_ptr->levelWidget(row);
        row->label = new QLabel(parentWidget);
        row->label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        d_ptr->levelLayout(row)->addWidget(row->label, d_ptr->gridRow(row), 0, 1,
                                           ZoButtonPropertyBrowserPrivate::labelSpan(row));
        d_ptr->updateItem(row);
    }
    d_ptr->m_recreateQueue.clear();
}

void ZoButtonPropertyBrowser::slotEditorDestroyed()
{
    auto *editor = static_cast<QWidget *>(sender());
    // The row forgets its editor, so itemRemoved does not delete the editor a second time.
    if (ButtonBrowserRow *row = d_ptr->m_widgetToItem.take(editor))
        row->widget = nullptr;
}

void ZoButtonPropertyBrowser::slotToggled(bool checked)
{
    ButtonBrowserRow *row = d_ptr->m_buttonToItem.value(sender());
    if (!row)
        return;
    // The row is expanded or collapsed first. The item is then reported through expanded or
    // collapsed.
    d_ptr->setExpanded(row, checked);
    if (checked)
        emit expanded(d_ptr->m_itemToIndex.value(row));
    else
        emit collapsed(d_ptr->m_itemToIndex.value(row));
}
