/*
 * Gives the thumbnail view's cards to the item-view machinery: createEditor builds a ZoItemWidget
 * for a row's task and wires it to the view, updateEditorGeometry lays it over the cell, and paint
 * draws only the selection and tells the task whether it is selected, which reaches the card's
 * setTextColors.
 */
#include "zoitemsummarydelegate.h"

#include "zoitemwidget.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

ZoItemSummaryDelegate::ZoItemSummaryDelegate(ZomTaskItemView *view)
    : QItemDelegate(view)
{
}

namespace {

ZomTaskItem *taskOf(const QModelIndex &index)
{
    auto *model = qobject_cast<const ZomTaskItemModel *>(index.model());
    if (!model || !index.isValid())
        return nullptr;
    // The column-0 sibling maps a cell of any column to its row's task; an index that yields the
    // same item as the invalid index counts as no task.
    ZomTaskItem *task = model->getItem(index.sibling(index.row(), 0));
    return task == model->getItem(QModelIndex()) ? nullptr : task;
}

} // namespace

void ZoItemSummaryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    ZomTaskItem *task = taskOf(index);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, QColor(104, 181, 253));
    if (task)
        task->emitTextColors(selected);
}

QSize ZoItemSummaryDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(300, 180);
}

QWidget *ZoItemSummaryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    ZomTaskItem *task = taskOf(index);
    if (!task)
        return nullptr;
    auto *card = new ZoItemWidget(task, parent);
    if (auto *view = qobject_cast<ZomTaskItemView *>(this->parent())) {
        connect(view, &ZomTaskItemView::selectionItemChanged, card, &ZoItemWidget::on_ItemSelected);
        // The view shows a refused name beside this card's name field and hides the message as
        // soon as the user types.
        connect(card, &ZoItemWidget::nameRefused, view,
                [view, card](const QString &reason) { view->showNameRefusal(card->nameField(), reason); });
        connect(card->nameField(), &QLineEdit::textEdited, view, &ZomTaskItemView::hideNameRefusal);
    }
    return card;
}

void ZoItemSummaryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (!qobject_cast<ZomTaskItemModel *>(model))
        return;
    auto *card = qobject_cast<ZoItemWidget *>(editor);
    // Nothing is written to the model: the task's check state goes into the card, whose
    // applyCheckState reports it back through checkedChanged.
    if (ZomTaskItem *task = taskOf(index); card && task)
        card->applyCheckState(task->checkState());
}

bool ZoItemSummaryDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning false before the base filter lets Tab pass on untouched, so the base class
        // neither commits the card nor opens the next row's card.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
    }
    return QItemDelegate::eventFilter(object, event);
}

void ZoItemSummaryDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
