/*
 * Feeds presentations to the import thread and handles what it reports back. slotGetItemsSummary
 * gathers the rows not yet queued and hands their sources, image folders and keys to the thread,
 * creating it on first need. startImportThread and the started and finished slots keep
 * m_importState and the balance thread's summary state in step. They count pending starts so that
 * a late finish from an earlier run is ignored. Import failures and deck stamps arrive keyed by
 * task and are kept until a row's result or removal takes them, and stopThreads shuts both threads
 * down.
 */
#include "zomtaskitemmodel.h"

#include "pptsummarythread.h"
#include "zoenginefactory.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zomsgbus.h"
#include "zopref.h"

namespace {
// How long closing waits for a running import to leave its presentation.
constexpr unsigned long kImportStopWaitMs = 10000;

QString limitText(int seconds)
{
    // Only whole minutes are given in minutes: 120 gives "2 minutes", while 90 stays "90 seconds".
    if (seconds >= 60 && seconds % 60 == 0)
        return seconds == 60 ? ZomTaskItemModel::tr("1 minute") : ZomTaskItemModel::tr("%1 minutes").arg(seconds / 60);
    return seconds == 1 ? ZomTaskItemModel::tr("1 second") : ZomTaskItemModel::tr("%1 seconds").arg(seconds);
}

// The presentation is blamed only when the renderer could not read it;
// otherwise the message says what failed and what to do.
QString importFailureText(const QString &url, const ZoRenderFailure &failure)
{
    QString what, todo;
    switch (failure.cause) {
    case ZoRenderFailure::NoSpace:
        what = ZomTaskItemModel::tr("No space left on %1.").arg(failure.folder);
        todo = ZomTaskItemModel::tr("Free some space there, then add the file again.");
        break;
    case ZoRenderFailure::HostStopped:
        what = ZomTaskItemModel::tr("The slide renderer stopped unexpectedly.");
        todo = ZomTaskItemModel::tr("Add the file again.");
        break;
    case ZoRenderFailure::TimeLimit:
        what = ZomTaskItemModel::tr("The slides took longer than %1 to draw.").arg(limitText(failure.limitSeconds));
        todo = ZomTaskItemModel::tr("Add the file again when the computer is less busy.");
        break;
    case ZoRenderFailure::DrawingStopped:
        what = failure.drawingStoppedText();
        todo = ZomTaskItemModel::tr("Add the file again.");
        break;
    case ZoRenderFailure::Unreadable:
    case ZoRenderFailure::Hidden:
        break;
    }
    // A non-empty what comes from the four causes the renderer can name, for example NoSpace: the
    // heading, the no-space line, the deletion line and the advice, joined by newlines.
    if (!what.isEmpty())
        return QStringList{ZomTaskItemModel::tr("Error occurred when importing\"%1\"!").arg(url), what,
                           ZomTaskItemModel::tr("The file will be deleted from the list."), todo}
            .join(QLatin1Char('\n'));
    QString text = ZomTaskItemModel::tr("Error occurred when importing\"%1\"!\nThe file cannot be converted, and will "
                                        "be deleted from the list.\nPlease check the file format or content.")
                       .arg(url);
    // Hidden keeps the generic text, which blames the file, and adds its own reason after it.
    if (failure.cause == ZoRenderFailure::Hidden)
        text += QLatin1Char('\n')
            + ZomTaskItemModel::tr("Every slide of the presentation is hidden, so there is nothing to show.");
    return text;
}
} // namespace

void ZomTaskItemModel::slotGetItemsSummary()
{
    QStringList sources, folders, keys;
    QVector<QSize> sizes;
    for (int r = 0; r < m_rootItem->childCount(); ++r) {
        ZomTaskItem *item = m_rootItem->child(r);
        // Already queued rows are skipped, so repeated calls never queue a presentation twice.
        if (item->isImportQueued())
            continue;
        // Rows are marked TaskInfo only outside a run; on_itemGetSummaryFinished uses that mark to
        // decide whether to restore the row's earlier state.
        if (m_runPhase == 0)
            item->setStatusData(Zom::TaskInfo, ZomTaskItem::StateRole);
        sources << item->url();
        folders << item->imageFolder();
        keys << item->key();
        sizes << QSize(640, 480);
        item->setImportQueued();
        // Each newly queued row tells the balance thread that not everything is summarized yet.
        m_balanceThread->setAllSummarized(false);
    }
    if (sources.isEmpty())
        return;
    // The thread is created only when a batch is not empty.
    if (!m_importThread)
        createImportThread();
    const ZoWinId window = ZoMsgBus::findWindow(QStringLiteral("SlideMsgClass"), QStringLiteral("SlideMsgWindow"));
    m_importThread->addItems(sources, folders, keys, window, sizes);
    // During a run, or while an import is already running, the items wait in the queue until
    // On_ReStartSummaryThread or the balance thread starts it.
    if (m_importState != 1 && m_runPhase == 0)
        startImportThread();
}

void ZomTaskItemModel::createImportThread()
{
    m_importThread = ZoEngineFactory::current()->createSummaryThread();
    // The balance thread's SummaryThreadExit stops the import thread.
    connect(m_balanceThread, &ZoBalanceThread::SummaryThreadExit, m_importThread, &PPTSummaryThread::stop);
    connect(m_importThread, &QThread::started, this, &ZomTaskItemModel::on_SummaryThreadStart);
    connect(m_importThread, &QThread::finished, this, &ZomTaskItemModel::on_SummaryThreadFinish);
    connect(m_importThread, &PPTSummaryThread::DragdropPermission, this, &ZomTaskItemModel::dragDropState);
    connect(m_importThread, &PPTSummaryThread::AllItemsFinished, this, &ZomTaskItemModel::on_SummaryAllItemsFinished);
    connect(m_importThread, &PPTSummaryThread::GetItemSummaryFinished, this,
            &ZomTaskItemModel::on_itemGetSummaryFinished);
    connect(m_importThread, &PPTSummaryThread::importFailed, this, &ZomTaskItemModel::on_importFailed);
    connect(m_importThread, &PPTSummaryThread::deckRead, this, &ZomTaskItemModel::on_deckRead);
    connect(m_importThread, &PPTSummaryThread::removeItem, this, &ZomTaskItemModel::on_removeItem);
}

void ZomTaskItemModel::startImportThread()
{
    // A run still winding down takes no new start; the balance thread
    // starts it again for what is left in the queue.
    if (m_importThread->isRunning())
        return;
    // Counts starts so that on_SummaryThreadFinish can tell the last run's finish from an earlier
    // one's.
    ++m_importRunsPending;
    // The thread's started() arrives later; the state is known now.
    m_importState = 1;
    m_balanceThread->setSummaryState(1);
    m_importThread->start(QThread::InheritPriority);
}

void ZomTaskItemModel::on_SummaryThreadStart()
{
    m_importState = 1;
    m_balanceThread->setSummaryState(1);
}

void ZomTaskItemModel::on_SummaryThreadFinish()
{
    // The end of an earlier run reported after a restart changes nothing.
    if (m_importRunsPending > 0 && --m_importRunsPending > 0)
        return;
    m_importState = 2;
    m_balanceThread->setSummaryState(2);
    emit SummaryThreadFinished();
}

void ZomTaskItemModel::on_SummaryAllItemsFinished()
{
    // Heard after the run found its queue empty: a presentation added since
    // waits in the queue, and the balance thread starts a run for it.
    m_balanceThread->setAllSummarized(!m_importThread || m_importThread->queuedCount() == 0);
}

void ZomTaskItemModel::On_ReStartSummaryThread()
{
    if (m_importThread && m_importState != 1 && m_runPhase == 0)
        startImportThread();
}

void ZomTaskItemModel::on_getSummaryFinisished()
{
    // After deletion, the next non-empty batch creates a fresh thread.
    delete m_importThread;
    m_importThread = nullptr;
}

void ZomTaskItemModel::on_itemGetSummaryFinished(const QString &, const QString &out, int w, int h, int sliderCount,
                                                 bool bPPTbuildInTime)
{
    for (int r = 0; r < m_rootItem->childCount(); ++r) {
        ZomTaskItem *item = m_rootItem->child(r);
        // Rows are matched by image folder, not key, so every row with that folder is updated.
        if (item->imageFolder() != out)
            continue;
        ProfileUserItem &user = item->itemData()->profileData.userItem;
        // Without the presentation's own timings, a duration above 100 or below 0 is reset to 2.
        if (!bPPTbuildInTime && (user.duration > 100 || user.duration < 0))
            user.duration = 2;
        user.usePPTTime = bPPTbuildInTime;
        user.pptTimeAvailable = bPPTbuildInTime;
        item->itemData()->profileData.values.insert(QStringLiteral("_ppt_time"), bPPTbuildInTime);
        // take removes the stamp, so it is applied to the row only once.
        item->setSlidesExported(m_readDecks.take(item->key()));
        item->setSlideInfo(w, h, sliderCount);
        const int state = item->statusData(ZomTaskItem::StateRole).toInt();
        // A row marked TaskInfo ends Idle; any other state is written back after the Idle write.
        item->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
        if (state != Zom::TaskInfo)
            item->setStatusData(state, ZomTaskItem::StateRole);
        if (m_selectedIndex.isValid() && m_selectedIndex.row() == r)
            emit itemSummaryFinished(bPPTbuildInTime);
        emit tpItemFinished();
    }
}

void ZomTaskItemModel::on_removeItem(const QString &key)
{
    // Walking backwards keeps a removed row from shifting rows not yet visited.
    for (int r = m_rootItem->childCount() - 1; r >= 0; --r) {
        ZomTaskItem *item = m_rootItem->child(r);
        if (item->key() != key)
            continue;
        // take consumes the failure stored by on_importFailed for this key.
        const QString text = importFailureText(item->url(), m_importFailures.take(key));
        ZoMessageBox box(0, text,
                         ZoPref::product_name(), QMessageBox::Ok, m_parentWidget, QMessageBox::Ok, true);
        box.exec();
        // The box's event loop may have removed it meanwhile.
        const int row = m_rootItem->childCount() > r && m_rootItem->child(r) == item ? r : -1;
        if (row >= 0)
            removeRow(row);
    }
}

void ZomTaskItemModel::on_importFailed(const QString &key, const ZoRenderFailure &why)
{
    m_importFailures.insert(key, why);
}

void ZomTaskItemModel::on_deckRead(const QString &key, const QString &deckStamp)
{
    m_readDecks.insert(key, deckStamp);
}

void ZomTaskItemModel::stopThreads()
{
    if (m_balanceThread) {
        // The balance thread is stopped first, and the wait on it has no time limit.
        m_balanceThread->requestStop();
        m_balanceThread->wait();
        delete m_balanceThread;
        m_balanceThread = nullptr;
    }
    if (!m_importThread)
        return;
    // Disconnecting first keeps late signals from the import thread away from a model being torn
    // down.
    m_importThread->disconnect(this);
    m_importThread->stop();
    // Waits at most kImportStopWaitMs, ten seconds.
    if (m_importThread->wait(kImportStopWaitMs)) {
        delete m_importThread;
    } else {
        // Still inside a presentation: it goes once it has left it.
        ZO_LOG_POS("ZomTaskItemModel::stopThreads");
        writeLog("import still running at close");
        connect(m_importThread, &QThread::finished, m_importThread, &QObject::deleteLater);
    }
    // Cleared in both branches; a thread still running deletes itself once finished.
    m_importThread = nullptr;
}
