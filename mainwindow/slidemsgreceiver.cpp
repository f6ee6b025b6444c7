/*
 * Passes slide-export progress messages on to the task items of the attached view. message filters
 * on the message number, and exportProgress walks the top-level rows of the view's model,
 * comparing each item's key as Latin-1 bytes with the key carried in lParam.
 */
#include "slidemsgreceiver.h"

#include "zolog.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"

SlideMsgReceiver::SlideMsgReceiver(QObject *parent)
    : ZoMsgReceiver(QStringLiteral("SlideMsgClass"), QStringLiteral("SlideMsgWindow"), parent)
{
}

void SlideMsgReceiver::setTaskView(ZomTaskItemView *view)
{
    m_view = view;
}

qintptr SlideMsgReceiver::message(uint msg, quintptr wParam, const QVariant &lParam)
{
    if (msg == kSlideExportProgressMsg)
        exportProgress(wParam, lParam.toByteArray());
    // Every message is answered with 0, whether it was handled or not.
    return 0;
}

void SlideMsgReceiver::exportProgress(quintptr percent, const QByteArray &key)
{
    // With no view set, or a view already destroyed (the QPointer then reads null), nothing is
    // updated.
    ZomTaskItemModel *model = m_view ? m_view->itemModel() : nullptr;
    if (!model) {
        ZO_LOG_POS("WindowDef");
        writeLog("%s", "");
        return;
    }
    const QModelIndex root = m_view->rootIndex();
    // Every row is looked at: a key names one task, but a stale duplicate
    // must not hide the real one.
    for (int row = 0; row < model->rowCount(root); ++row) {
        ZomTaskItem *item = model->getItem(model->index(row, 0, root));
        if (!item) {
            ZO_LOG_POS("WindowDef");
            writeLog("%s", "");
            continue;
        }
        // The percentage is passed on as a fraction: 40 becomes 0.4.
        if (item->key().toLatin1() == key)
            item->callback_ExportPicture(double(percent) / 100.0);
    }
}
