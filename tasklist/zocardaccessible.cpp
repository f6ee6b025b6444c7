#include "zocardaccessible.h"

#include "zoitemwidget.h"
#include "zomtaskitem.h"
#include "zomtaskitemview.h"

#include <QAccessibleWidget>
#include <QItemSelectionModel>

namespace {

// The view's own children are its viewport, where the cards are, its header
// and its scroll bars. The tree view names a cell in its focus and selection
// events by a number counted past a header row, one per column of each row,
// so those numbers lie beyond the view's few children: they stand for the
// card of the cell's row.
class ThumbnailViewAccessible : public QAccessibleWidget
{
public:
    explicit ThumbnailViewAccessible(ZomTaskItemView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    QAccessibleInterface *child(int index) const override
    {
        if (index < childCount())
            return QAccessibleWidget::child(index);
        auto *view = static_cast<ZomTaskItemView *>(widget());
        const int columns = view->model() ? view->model()->columnCount() : 0;
        QWidget *card = columns > 0 ? view->cardOfRow(index / columns - 1) : nullptr;
        return card ? QAccessible::queryAccessibleInterface(card) : nullptr;
    }
};

// A card is an item of the list, selected with its row.
class CardAccessible : public QAccessibleWidget
{
public:
    explicit CardAccessible(ZoItemWidget *card)
        : QAccessibleWidget(card, QAccessible::ListItem)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        auto *card = static_cast<ZoItemWidget *>(widget());
        QWidget *viewport = card->parentWidget();
        auto *view = viewport ? qobject_cast<ZomTaskItemView *>(viewport->parentWidget()) : nullptr;
        ZomTaskItem *task = card->task();
        if (view && view->selectionModel() && task)
            state.selected = view->selectionModel()->isRowSelected(task->row(), QModelIndex());
        return state;
    }
};

QAccessibleInterface *cardFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ZoItemWidget")) {
        if (auto *card = qobject_cast<ZoItemWidget *>(object))
            return new CardAccessible(card);
    } else if (className == QLatin1String("ZomTaskItemView")) {
        auto *view = qobject_cast<ZomTaskItemView *>(object);
        if (view && view->isThumbnailMode())
            return new ThumbnailViewAccessible(view);
    }
    return nullptr;
}

} // namespace

void ZoCardAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(cardFactory);
        return true;
    }();
    Q_UNUSED(installed)
}
