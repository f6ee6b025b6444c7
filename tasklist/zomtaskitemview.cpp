/*
 * A tree view over ZomTaskItemModel, possibly behind a proxy, shown either as a list of columns
 * or, in thumbnail mode, as one persistent card per row in the last column. Its commands set task
 * states and then hand over to the model: prepareCheckedItems queues checked tasks before start or
 * startQuick, while pause, stop, remove and record act on tasks directly. Files come in through
 * the open dialog, drops or ImportDirThread. Selecting tasks sends their profile records to the
 * settings panel, whose edits come back through writeUserItem and applyProfileToSelected. An empty
 * view paints a getting-started picture whose areas act as buttons.
 */
#include "zomtaskitemview.h"

#include "importdirthread.h"
#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zoapplication.h"
#include "zocardaccessible.h"
#include "zoforeignnamenotice.h"
#include "zoforeignnames.h"
#include "zomainwindow.h"
#include "zofiledialogs.h"
#include "zo.h"
#include "zoitemsummarydelegate.h"
#include "zoitemwidget.h"
#include "zolangitemmodel.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zommessagebox.h"
#include "zomtaskitem.h"
#include "zomtaskitemdelegate.h"
#include "zomtaskitemmodel.h"
#include "zomtaskstatus.h"
#include "zomtaskstatusdelegate.h"
#include "zonamereason.h"
#include "zopptfileinfodlg.h"
#include "zoprofilemanager.h"
#include "zopref.h"
#include "zoskin.h"
#include "zoskinitemmodel.h"
#include "zosounddevices.h"
#include "zotexts.h"

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <exception>

namespace {

// Drags that carry this format are row moves within the list; any other drop is read as files to
// import.
const char kRowDragFormat[] = "application/vorpane-item-drop";
// The executable name checked before starting a conversion, adding files or importing a drop.
const char kPowerPointExe[] = "POWERPNT.EXE";
// How long Remove waits for a stopped task to leave its busy state.
const int kStopWaitMs = 5000;

// Process-wide: the tasks whose records the selection last sent to the
// profile panel, by key, so a task at a recycled address is never taken for
// an old one.
QStringList &lastPutKeys()
{
    // A function-local static made on first use and shared by every view; cleared whenever the
    // model removes rows, so the next selection resends its records.
    static QStringList keys;
    return keys;
}

// The profile the selector gave the selection last, shared by both views.
QString &lastAppliedProfileUrl()
{
    // Read and written only by applyProfileToSelected.
    static QString url;
    return url;
}

} // namespace

ZomTaskItemView::ZomTaskItemView(QWidget *parent, bool thumbnailMode)
    : QTreeView(parent)
    , thumbnailMode(thumbnailMode)
    , gettingStartedImage(new QImage)
{
    ZoCardAccessible::install();
    // The object name also keys the saved header state, keeping list and thumbnail states apart.
    setObjectName(thumbnailMode ? QStringLiteral("iconItemView") : QStringLiteral("listItemView"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Rows move by a real drag in the list; the cards of the thumbnail view cover their rows.
    setDragEnabled(!thumbnailMode);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Sorting is on by default; adding files turns it off while rows go in.
    setSortingEnabled(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(false);
    header()->setSortIndicatorShown(true);
    // The name column takes the free width (fitNameColumn), not the last one.
    header()->setStretchLastSection(false);
    // The header stays hidden while the list is empty; slotRowsChanged shows it in list mode once
    // rows exist.
    header()->hide();
    setMouseTracking(true);

    // The Check All box lives inside the header, placed over section 0 by
    // slotRefreshLastColumnKey; it starts checked, and any change runs checkSwitch.
    auto *box = new QCheckBox(header());
    box->setObjectName(QStringLiteral("headerCheck"));
    box->setAccessibleName(tr("Check All"));
    // The list is one stop of Tab, as every view is; the box is a click away.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setCheckState(Qt::Checked);
    connect(box, &QCheckBox::stateChanged, this, &ZomTaskItemView::checkSwitch);

    // Any change of section size, order or scroll position moves the box and recomputes the
    // model's last column.
    connect(header(), &QHeaderView::sectionResized, this, &ZomTaskItemView::slotRefreshLastColumnKey);
    connect(header(), &QHeaderView::sectionMoved, this, &ZomTaskItemView::slotRefreshLastColumnKey);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ZomTaskItemView::slotRefreshLastColumnKey);
    connect(ZoSkinItemModel::instance(), &ZoSkinItemModel::skinChanged, this, &ZomTaskItemView::slotSkinChanged);
    // The name popup lives in the viewport's coordinates, so any scroll hides it.
    nameReason = new ZoNameReason(viewport());
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &ZomTaskItemView::hideNameRefusal);
    // Picture clicks and hovers go out as signals and come back to these slots.
    connect(this, &ZomTaskItemView::mouseHitImage, this, &ZomTaskItemView::slotMouseHitImage);
    connect(this, &ZomTaskItemView::mouseMoveImage, this, &ZomTaskItemView::slotMouseMoveImage);

    // The texts are kept in their source language and passed through tr when shown, so retranslate
    // can show them in a new language.
    noticeTexts << QStringLiteral("Converting is in progress, please don't start PowerPoint,\notherwise the conversion "
                                  "may fail.")
                << QStringLiteral("Do not show this message again.");
    rapidConvertTexts << QStringLiteral("Veraz Avorava will automatically delete the sound effect and animation \nin "
                                        "the presentation file. Are you sure you want to do Veraz Avorava?");
}

ZomTaskItemView::~ZomTaskItemView()
{
    // A running import must not outlive the view it adds to.
    for (const QPointer<ImportDirThread> &thread : qAsConst(importThreads)) {
        if (thread) {
            // Cancel, then wait, then delete: a QThread must not be destroyed while it runs.
            thread->cancel();
            thread->wait();
            delete thread.data();
        }
    }
    // The header state is saved while the model is still attached; the remaining rows are then
    // removed through removeItems, which deletes their work folders.
    saveHeaderState();
    if (ZomTaskItemModel *m = itemModel()) {
        if (m->rowCount() > 0)
            removeItems(QModelIndex());
    }
    delete gettingStartedImage;
    if (noticeBox) {
        // The box normally only hides on close; real closing is switched on before it is deleted.
        noticeBox->setRealClose(true);
        delete noticeBox;
    }
}

ZomTaskItemModel *ZomTaskItemView::itemModel() const
{
    // The model itself, or the source of one proxy level; nullptr otherwise.
    if (auto *m = qobject_cast<ZomTaskItemModel *>(model()))
        return m;
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model()))
        return qobject_cast<ZomTaskItemModel *>(proxy->sourceModel());
    return nullptr;
}

QModelIndex ZomTaskItemView::toSource(const QModelIndex &index) const
{
    // View indexes map through the proxy; without one they already are source indexes.
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model()))
        return proxy->mapToSource(index);
    return index;
}

ZomTaskItem *ZomTaskItemView::taskAt(const QModelIndex &index) const
{
    ZomTaskItemModel *m = itemModel();
    if (!m || !index.isValid())
        return nullptr;
    ZomTaskItem *task = m->getItem(toSource(index));
    // The item getItem gives for an invalid index is turned into nullptr, so only real rows count
    // as tasks.
    return task == m->getItem(QModelIndex()) ? nullptr : task;
}

QList<ZomTaskItem *> ZomTaskItemView::allTasks() const
{
    QList<ZomTaskItem *> tasks;
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return tasks;
    // Only top-level rows, in source order, whatever the view's sorting.
    for (int row = 0; row < m->rowCount(); ++row) {
        if (ZomTaskItem *task = m->getItem(m->index(row, 0)))
            tasks << task;
    }
    return tasks;
}

void ZomTaskItemView::updateAdFrameVisibility()
{
    // Called by name on the main window; if that object has no such invokable method, nothing
    // happens.
    if (QObject *window = ZoApplication::instance() ? ZoApplication::instance()->mainWindow() : nullptr)
        QMetaObject::invokeMethod(window, "updateAdFrameVisibility");
}

// --- Commands -------------------------------------------------------------

bool ZomTaskItemView::prepareCheckedItems(bool askReconvert)
{
    // Queues the checked tasks before a run and returns whether any was queued. With askReconvert
    // set, one question is asked at the first checked task whose last job succeeded: Yes clears
    // that flag on it and every later such task so they convert again, and No leaves them as they
    // are for the rest of the call.
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return false;
    const QList<ZomTaskItem *> tasks = allTasks();
    if (askReconvert) {
        bool asked = false;
        for (ZomTaskItem *task : tasks) {
            if (task->checkState() != Qt::Checked || !task->lastJobSucceeded())
                continue;
            if (!asked) {
                asked = true;
                const int answer = ZoMessageBox::question(
                    QObject::tr("Some items have been converted successfully.\nDo you want to re-convert them?"),
                    ZoPref::product_name(), QMessageBox::Yes | QMessageBox::No, this, QMessageBox::Yes);
                if (answer != QMessageBox::Yes) {
                    askReconvert = false;
                    break;
                }
            }
            task->setLastJobSucceeded(false);
        }
    }
    bool queued = false;
    // Phase 4, which on_RehearseThreadFinish sets, queues nothing and returns false.
    if (m->runPhase() == 4)
        return queued;
    // A task whose profile template cannot be read is refused; without a profile manager no
    // template is checked.
    const auto unreadableTemplate = [profiles = m->profileManager()](ZomTaskItem *task) {
        return profiles ? profiles->unreadableTemplate(task->itemData()->profileData.url) : QString();
    };
    QStringList refusals;
    for (ZomTaskItem *task : tasks) {
        if (task->checkState() != Qt::Checked)
            continue;
        const int state = task->statusData(ZomTaskItem::StateRole).toInt();
        // Paused tasks become Pending for the model's resume walk, and Working and Pending ones
        // stay. Succeeded ones are left unless reconversion was accepted. A task whose profile is
        // refused is collected, and the rest become Waiting for a fresh start.
        if (state == Zom::TaskPaused) {
            task->setStatusData(Zom::TaskPending, ZomTaskItem::StateRole);
            queued = true;
        } else if (state == Zom::TaskWorking || state == Zom::TaskPending) {
            continue;
        } else if (task->lastJobSucceeded() && !askReconvert) {
            qDebug() << "not change status";
        } else if (const QString refusal = task->refuseUnusableProfile(unreadableTemplate(task)); !refusal.isEmpty()) {
            refusals << refusal;
        } else {
            task->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
            queued = true;
        }
    }
    // All refusals are shown together in one alert, one per line, after the loop.
    if (!refusals.isEmpty())
        ZoMessageBox::alert(refusals.join(QLatin1Char('\n')), ZoPref::product_name(), this, true);
    return queued;
}

void ZomTaskItemView::startTp(bool resume)
{
    ZomTaskItemModel *m = itemModel();
    if (resume) {
        // A resume queues without the reconversion question and asks the model to resume even when
        // nothing new was queued, since Pending rows may already be there.
        prepareCheckedItems(false);
        if (m)
            m->start(true, QModelIndex());
        return;
    }
    // A fresh start is refused while the presentation program runs, and when no checked task could
    // be queued.
    if (!m || Vorpaneunits::CheckPowerPointRunning(QLatin1String(kPowerPointExe), this)) {
        ZO_LOG_POS("ZomTaskItemView::startTp");
        writeLog("%s", "");
        return;
    }
    if (!prepareCheckedItems(true))
        return;
    // ciaInfoSelect gets 0 for normal conversion, 1 for quick conversion and 2 for recording.
    emit ciaInfoSelect(0);
    m->start(false, QModelIndex());
    // A start refused by the folder checks runs nothing to warn about.
    if (m->runPhase() != 0)
        showConvertingNotice();
}

void ZomTaskItemView::showConvertingNotice()
{
    // g_pptUsable and the showwarning pref, true by default, decide whether the notice appears at
    // all.
    if (!g_pptUsable || !ZoPref::value(QStringLiteral("showwarning"), true).toBool())
        return;
    const QString text = tr(noticeTexts.at(0).toUtf8().constData());
    const QString check = tr(noticeTexts.at(1).toUtf8().constData());
    // The box is made once and kept: it hides on close and on tpFinished, and a later run shows it
    // again with the current texts.
    if (!noticeBox) {
        noticeBox = new ZomMessageBox(ZoPref::product_name(), text, check, this, false);
        noticeBox->setRealClose(false);
        // The notice speaks of the run: it goes when the run ends.
        connect(itemModel(), &ZomTaskItemModel::tpFinished, noticeBox, &QWidget::hide);
        noticeBox->show();
    } else if (!noticeBox->isVisible()) {
        noticeBox->setMessage(text, check);
        noticeBox->show();
    }
}

void ZomTaskItemView::startQuickTp(bool resume)
{
    ZomTaskItemModel *m = itemModel();
    if (resume) {
        prepareCheckedItems(false);
        if (m)
            m->startQuick(true, QModelIndex());
        return;
    }
    if (!m) {
        ZO_LOG_POS("ZomTaskItemView::startQuickTp");
        writeLog("%s", "");
        return;
    }
    if (Vorpaneunits::CheckPowerPointRunning(QLatin1String(kPowerPointExe), this))
        return;
    // A quick conversion needs the user's confirmation before anything is queued, and it shows no
    // converting notice.
    ZoMessageBox confirm(ZoMessageBox::Plain, tr(rapidConvertTexts.at(0).toUtf8().constData()),
                         ZoPref::product_name(), QMessageBox::Ok | QMessageBox::Cancel, this, QMessageBox::Ok);
    if (confirm.exec() != QMessageBox::Ok) {
        qDebug() << "user gave up";
        return;
    }
    if (!prepareCheckedItems(true))
        return;
    emit ciaInfoSelect(1);
    m->startQuick(false, QModelIndex());
}

bool ZomTaskItemView::waitUntilIdle(ZomTaskItem *task)
{
    // processEvents lets the task's stop take effect; the QPointer ends the wait if the task is
    // deleted meanwhile, which counts as idle. Each pass runs events for at most 50 ms, and after
    // kStopWaitMs it gives up with false.
    QPointer<ZomTaskItem> guard(task);
    QElapsedTimer clock;
    clock.start();
    while (guard && ZomTaskStatus::isBusyState(guard->statusData(ZomTaskItem::StateRole).toInt())) {
        if (clock.elapsed() > kStopWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void ZomTaskItemView::removeSelected()
{
    ZomTaskItemModel *m = itemModel();
    if (!m || !selectionModel())
        return;
    // The view's own signals stay blocked during the removals; one currentItemChanged follows at
    // the end.
    const bool wasBlocked = blockSignals(true);
    QModelIndexList rows = selectionModel()->selectedRows(0);
    // The selection is read again after each removal, as rows shift; any refusal ends the loop and
    // keeps the remaining rows.
    while (!rows.isEmpty()) {
        // A persistent index, since events processed in waitUntilIdle may move or remove the row.
        const QPersistentModelIndex row(rows.first());
        ZomTaskItem *task = taskAt(row);
        if (!task)
            break;
        if (QWidget *dialog = task->watermarkDialog()) {
            const int answer = ZoMessageBox::question(
                QObject::tr("This item is being edited. Are you sure you want to delete it?"), ZoPref::product_name(),
                QMessageBox::Yes | QMessageBox::No, this, QMessageBox::Yes);
            if (answer != QMessageBox::Yes)
                break;
            dialog->close();
        }
        if (ZomTaskStatus::isBusyState(task->statusData(ZomTaskItem::StateRole).toInt())) {
            task->stop();
            if (!waitUntilIdle(task)) {
                ZoMessageBox::info(QObject::tr("The task could not be stopped, so it was not removed."),
                                   ZoPref::product_name(), this);
                break;
            }
        }
        // The row may have gone while events ran; then nothing more is removed.
        if (!row.isValid())
            break;
        // The task's work folder goes before the row that owns the task.
        task->removeWorkFolder(true);
        model()->removeRows(row.row(), 1, row.parent());
        rows = selectionModel()->selectedRows(0);
    }
    blockSignals(wasBlocked);
    emit currentItemChanged();
    // An empty list hides the horizontal bar and tells listeners.
    if (m->rowCount() == 0) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        emit hasNoItem(true);
    }
}

void ZomTaskItemView::resetSelectedDoneItems()
{
    ZomTaskItemModel *m = itemModel();
    if (!m || !selectionModel())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    for (const QModelIndex &row : rows) {
        ZomTaskItem *task = taskAt(row);
        // Only tasks whose last result was Done become Idle with no result, and so convertible
        // again; the run state becomes ready only for those whose job had succeeded.
        if (!task || task->statusData(ZomTaskItem::ResultRole).toInt() != ResultDone)
            continue;
        task->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
        task->setStatusData(ResultNone, ZomTaskItem::ResultRole);
        if (task->lastJobSucceeded())
            m->setRunStateReady();
        task->setLastJobSucceeded(false);
    }
}

void ZomTaskItemView::rehearse()
{
    // Free space is checked first, then exactly one selected task is required.
    const QString noRoom = Vorpaneunits::DiskSpaceProblem();
    if (!noRoom.isEmpty()) {
        ZoMessageBox::info(noRoom, ZoPref::product_name(), this);
        return;
    }
    if (!selectionModel())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    if (rows.size() != 1)
        return;
    ZomTaskItem *task = taskAt(rows.first());
    if (!task)
        return;
    // Emitted before the remaining checks, which may still stop the recording.
    emit ciaInfoSelect(2);
    const QString recording = QObject::tr("A presentation is being recorded. Finish that recording first.");
    if (ZomTaskItem::isRecordingRunning()) {
        ZoMessageBox::info(recording, ZoPref::product_name(), this);
        return;
    }
    // Before anything else is given up: without a microphone the recording
    // has no narration, and the presenter may rather stop here.
    const bool withoutNarration = !ZoSoundDevices::captureAvailable();
    if (withoutNarration
        && ZoMessageBox::question(QObject::tr("No microphone was found: the recording will have no narration.\n"
                                              "Do you want to record the presentation without narration?"),
                                  ZoPref::product_name(), QMessageBox::Yes | QMessageBox::No, this, QMessageBox::Yes)
            != QMessageBox::Yes)
        return;
    // Recording again calls removeWorkFolder with false, where removal passes true, and clears the
    // recorded flag before the new recording starts.
    if (task->isRecordedTask()) {
        const int answer = ZoMessageBox::question(
            QObject::tr("This presentation file has been recorded,\nrecording it again will delete the last recording "
                        "result.\nAre you sure to record it again?"),
            ZoPref::product_name(), QMessageBox::Yes | QMessageBox::No, this, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
        task->removeWorkFolder(false);
        task->setRecordedTask(false);
        task->emitTaskItemInfoChanged();
    }
    // A refused start is told with the same message as a recording already running.
    if (!task->startRecord()) {
        ZoMessageBox::info(recording, ZoPref::product_name(), this);
        return;
    }
    // Set only after the recording has started.
    task->setNarrationWaived(withoutNarration);
}

void ZomTaskItemView::showProperties()
{
    if (!selectionModel())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    if (rows.size() != 1)
        return;
    ZomTaskItem *task = taskAt(rows.first());
    if (!task)
        return;
    // Modal, and only for exactly one selected task.
    ZoPPTFileInfoDlg dialog(task, this);
    dialog.exec();
}

void ZomTaskItemView::retranslate()
{
    // An open notice is retranslated; columns are refitted to the new texts without clamping.
    if (noticeBox)
        noticeBox->setMessage(tr(noticeTexts.at(0).toUtf8().constData()), tr(noticeTexts.at(1).toUtf8().constData()));
    resizeColumns(false);
}

void ZomTaskItemView::pauseTp()
{
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return;
    // Working tasks pause; Waiting ones go back to Idle, so a resume, which only wakes Pending or
    // Paused rows, does not start them. The button goes to state 2.
    for (ZomTaskItem *task : allTasks()) {
        const int state = task->statusData(ZomTaskItem::StateRole).toInt();
        if (state == Zom::TaskWorking)
            task->pause();
        else if (state == Zom::TaskWaiting)
            task->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
    }
    m->changeConvertBtnStatus(2);
}

void ZomTaskItemView::stopTp()
{
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return;
    // Every task is told to stop, whatever its state; tasks that cannot be quick-converted are
    // then set to TaskInfo. clearRunProgress resets the phase and counters without emitting
    // tpFinished, so the notice is hidden here.
    for (ZomTaskItem *task : allTasks()) {
        if (task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskWaiting)
            task->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
        task->stop();
        if (!task->canQuickConvert())
            task->setStatusData(Zom::TaskInfo, ZomTaskItem::StateRole);
    }
    m->clearRunProgress();
    if (noticeBox)
        noticeBox->hide();
}

void ZomTaskItemView::removeItems(const QModelIndex &index)
{
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return;
    // Only the removed tasks' own work folders go, never the temporary folder itself.
    if (!index.isValid()) {
        // An invalid index means every row.
        for (ZomTaskItem *task : allTasks())
            task->removeWorkFolder(true);
        m->removeRows(0, m->rowCount(), QModelIndex());
    } else {
        // A single index is a view index, mapped to the source before its row is removed from the
        // model itself.
        const QModelIndex source = toSource(index);
        if (ZomTaskItem *task = taskAt(index))
            task->removeWorkFolder(true);
        m->removeRows(source.row(), 1, source.parent());
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ZomTaskItemView::checkAll()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    // checkAll walks the view's model, proxy included, through every level.
    std::function<void(const QModelIndex &)> visit = [&](const QModelIndex &parent) {
        for (int row = 0; row < m->rowCount(parent); ++row) {
            const QModelIndex index = m->index(row, 0, parent);
            m->setData(index, Qt::Checked, Qt::CheckStateRole);
            visit(index);
        }
    };
    visit(QModelIndex());
}

void ZomTaskItemView::uncheckAll()
{
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return;
    // Tasks that are Working, Paused or Pending keep their check, so unchecking all leaves running
    // and resumable tasks checked.
    std::function<void(const QModelIndex &)> visit = [&](const QModelIndex &parent) {
        for (int row = 0; row < m->rowCount(parent); ++row) {
            const QModelIndex index = m->index(row, 0, parent);
            const int state = m->getItem(index)->statusData(ZomTaskItem::StateRole).toInt();
            if (state != Zom::TaskWorking && state != Zom::TaskPaused && state != Zom::TaskPending)
                m->setData(index, Qt::Unchecked, Qt::CheckStateRole);
            visit(index);
        }
    };
    visit(QModelIndex());
}

void ZomTaskItemView::setCurrentItem(ZomTaskItem *item)
{
    QAbstractItemModel *m = model();
    if (!m || !item)
        return;
    // Linear search over the view's top-level rows; an item not found leaves the current index as
    // it is.
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex index = m->index(row, 0);
        if (taskAt(index) == item) {
            setCurrentIndex(index);
            return;
        }
    }
}

void ZomTaskItemView::setCurrentItemValue(const QString &key, const QVariant &value)
{
    if (ZomTaskItem *task = taskAt(currentIndex()))
        task->itemData()->setValue(key, value);
}

void ZomTaskItemView::showNameRefusal(ZomTaskItem *task, const QString &reason)
{
    ZomTaskItemModel *m = itemModel();
    // Only for a top-level task while the view is visible.
    if (!m || !isVisible() || !task || task->parent() != m->getItem(QModelIndex()))
        return;
    if (thumbnailMode) {
        // task->row() is a source row, mapped through the proxy; in thumbnails the reason goes
        // under the card's name field, in the list under the name cell.
        QModelIndex cell = m->index(task->row(), summaryColumn);
        if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model()))
            cell = proxy->mapFromSource(cell);
        if (auto *card = qobject_cast<ZoItemWidget *>(indexWidget(cell)))
            showNameRefusal(card->nameField(), reason);
        return;
    }
    QModelIndex cell = m->index(task->row(), m->columnOfKey(QStringLiteral("name")));
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model()))
        cell = proxy->mapFromSource(cell);
    nameReason->showUnder(visualRect(cell), reason);
}

QWidget *ZomTaskItemView::cardOfRow(int row) const
{
    // row is a row of the view's model; nullptr in list mode or out of range.
    if (!thumbnailMode || !model() || row < 0 || row >= model()->rowCount())
        return nullptr;
    return indexWidget(model()->index(row, summaryColumn));
}

void ZomTaskItemView::showNameRefusal(QWidget *field, const QString &reason)
{
    // The field must be inside the viewport; its rectangle is mapped to viewport coordinates,
    // where the popup lives.
    if (field && viewport()->isAncestorOf(field))
        nameReason->showUnder(QRect(field->mapTo(viewport(), QPoint()), field->size()), reason);
}

void ZomTaskItemView::hideNameRefusal()
{
    nameReason->hide();
}

bool ZomTaskItemView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTreeView::edit(index, trigger, event);
    // An editor that opens takes the popup's place, so the popup goes.
    if (editing)
        hideNameRefusal();
    return editing;
}

void ZomTaskItemView::renameCurrentItem()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The list opens an editor on the name cell of the current row; a card instead asks its task
    // to emit emitNameEdited.
    if (!thumbnailMode) {
        ZomTaskItemModel *m = itemModel();
        const int column = m ? m->columnOfKey(QStringLiteral("name")) : -1;
        if (column >= 0)
            edit(model()->index(current.row(), column, current.parent()));
    } else if (ZomTaskItem *task = taskAt(current)) {
        task->emitNameEdited();
    }
}

// --- Adding presentations -------------------------------------------------

QString ZomTaskItemView::fileDialogSelectedFilter()
{
    return QStringLiteral("Supported Files(*.pptx *.ppt *.pptm *.ppsx *.pps *.ppsm *.potx *.potm *.pot)");
}

QString ZomTaskItemView::fileDialogFilter()
{
    // Built once per process; All Files comes first, and addFiles preselects the supported-files
    // filter.
    static const QString filter =
        QStringLiteral("All Files (*);;") + fileDialogSelectedFilter()
        + QStringLiteral(";;Presentations and Shows(*.pptx *.ppt *.pptm *.ppsx *.pps *.ppsm);;PowerPoint Templates(*.potx "
                         "*.potm *.pot)");
    return filter;
}

void ZomTaskItemView::addFiles(QWidget *dialogOwner, const QModelIndex &parent, const QString &taskType,
                               const QVariant &taskData)
{
    // Nothing is added while the presentation program runs; the ad frame is updated in every case.
    if (!Vorpaneunits::CheckPowerPointRunning(QLatin1String(kPowerPointExe), this)) {
        const QString dir = Zo::chooserFolder(ZoPref::value(QStringLiteral("last_addfile_dir")).toString());
        QString selected = fileDialogSelectedFilter();
        // The dialog is parented to the view only when dialogOwner is given; the folder of the
        // first accepted file is remembered for next time.
        const QStringList chosen = ZoFileDialogs::getOpenFileNames(dialogOwner ? this : nullptr,
                                                                  tr("Select one or more files"), dir,
                                                                  fileDialogFilter(), &selected);
        const QStringList taken = addChosenFiles(chosen, parent, taskType, taskData);
        if (!taken.isEmpty())
            ZoPref::setValue(QStringLiteral("last_addfile_dir"), QFileInfo(taken.first()).absolutePath());
    }
    updateAdFrameVisibility();
}

QStringList ZomTaskItemView::addChosenFiles(const QStringList &chosen, const QModelIndex &parent,
                                            const QString &taskType, const QVariant &taskData)
{
    QStringList taken, foreign;
    // Names that are not presentations are dropped without a word; names ZoForeignNames flags are
    // set aside and reported after the rest are added.
    for (const QString &path : chosen) {
        if (!ImportDirThread::isPresentationName(path))
            continue;
        (ZoForeignNames::standsForForeignName(path) ? foreign : taken) << path;
    }
    if (taken.isEmpty()) {
        ZO_LOG_POS("ZomTaskItemView::addFiles");
        writeLog("%s", "No ppt file");
    } else if (ZomTaskItemModel *m = itemModel()) {
        // Sorting is off while rows go in and is turned on afterwards, which sorts the list again.
        // resizeColumns(true) clamps the widths, and firstImportPending is cleared so a finishing
        // import does not refit them.
        setSortingEnabled(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m->addFileItems(taken, parent, taskType, taskData, QString(), false);
        resizeColumns(true);
        firstImportPending = false;
        setSortingEnabled(true);
    }
    // Told after the others are in the list.
    tellForeignNames(foreign, this);
    return taken;
}

void ZomTaskItemView::importDir(const QStringList &paths, int flagA, int flagB)
{
    setSortingEnabled(false);
    auto *thread = new ImportDirThread;
    // The thread keeps a pointer to this view, and importThreads lets the destructor cancel it
    // first; its finish reaches both this view and the model's summary slot.
    thread->view = this;
    thread->flagA = flagA;
    thread->flagB = flagB;
    thread->paths = paths;
    connect(thread, &QThread::finished, this, &ZomTaskItemView::slotImportDirFinished);
    if (ZomTaskItemModel *m = itemModel())
        connect(thread, &QThread::finished, m, &ZomTaskItemModel::slotGetItemsSummary);
    importThreads << thread;
    thread->start(QThread::LowPriority);
    updateAdFrameVisibility();
}

void ZomTaskItemView::slotImportDirFinished()
{
    QStringList foreign;
    // The thread is waited for before deleteLater, since finished is emitted just before the
    // thread returns.
    if (auto *thread = qobject_cast<ImportDirThread *>(sender())) {
        importThreads.removeAll(thread);
        thread->wait();
        foreign = thread->foreign;
        thread->deleteLater();
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSortingEnabled(true);
    // Only the first import after construction refits the columns, unclamped.
    if (firstImportPending) {
        resizeColumns(false);
        firstImportPending = false;
    }
    updateAdFrameVisibility();
    tellForeignNames(foreign, this);
}

void ZomTaskItemView::slotMouseHitImage(int index)
{
    // Only hot area 0 opens the file dialog; the cursor is reset afterwards.
    if (index != 0)
        return;
    addFiles(nullptr, QModelIndex(), QStringLiteral("transcode"), QVariant());
    emit mouseMoveImage(-1);
}

void ZomTaskItemView::dropEvent(QDropEvent *e)
{
    const QMimeData *data = e->mimeData();
    // A drop without the row format is read as files: each URL becomes a local path, and the base
    // class still handles the event afterwards.
    if (data && !data->hasFormat(QLatin1String(kRowDragFormat))) {
        QStringList paths;
        for (const QUrl &url : data->urls())
            paths << url.toLocalFile();
        if (model() && !Vorpaneunits::CheckPowerPointRunning(QLatin1String(kPowerPointExe), this))
            importDir(paths, 0, 0);
    }
    QTreeView::dropEvent(e);
}

void ZomTaskItemView::dragEnterEvent(QDragEnterEvent *e)
{
    // Every drag is accepted on entry; row drags also pass to the base class for its drop
    // handling, and URL drags take their proposed action.
    e->accept();
    const QMimeData *data = e->mimeData();
    if (!data)
        return;
    if (data->hasFormat(QLatin1String(kRowDragFormat))) {
        e->acceptProposedAction();
        QTreeView::dragEnterEvent(e);
    } else if (data->hasUrls()) {
        e->acceptProposedAction();
    }
}

void ZomTaskItemView::dragMoveEvent(QDragMoveEvent *e)
{
    e->accept();
    // Only row drags reach the base class, so file drags show no drop indicator.
    if (e->mimeData() && e->mimeData()->hasFormat(QLatin1String(kRowDragFormat)))
        QTreeView::dragMoveEvent(e);
}

void ZomTaskItemView::on_dragDropState(bool bDragDrop)
{
    dragDropAllowed = bDragDrop;
}

// --- Columns, header and grid ---------------------------------------------

void ZomTaskItemView::initColumns()
{
    // The summary column is the last header section, so the model must be set first. The list
    // hides it; the thumbnail view hides every other column and draws the summary with its own
    // delegate.
    summaryColumn = header()->count() - 1;
    if (summaryColumn < 0)
        return;
    if (!thumbnailMode) {
        setColumnHidden(summaryColumn, true);
        return;
    }
    for (int column = 0; column < summaryColumn; ++column)
        setColumnHidden(column, true);
    summaryDelegate = new ZoItemSummaryDelegate(this);
    setItemDelegateForColumn(summaryColumn, summaryDelegate);
}

void ZomTaskItemView::setModel(QAbstractItemModel *newModel)
{
    QTreeView::setModel(newModel);
    ZomTaskItemModel *m = itemModel();
    // List mode gets a fresh item delegate, and a status delegate when the model has a status
    // column.
    if (!thumbnailMode) {
        itemDelegate = new ZomTaskItemDelegate(this, QColor(), 0, false, false);
        setItemDelegate(itemDelegate);
        const int status = m ? m->columnOfKey(QStringLiteral("status")) : -1;
        if (status >= 0) {
            statusDelegate = new ZomTaskStatusDelegate(this, QColor(), 0, false, false);
            setItemDelegateForColumn(status, statusDelegate);
        }
    }
    if (!m)
        return;
    connect(m, &ZomTaskItemModel::nameRefused, this,
            QOverload<ZomTaskItem *, const QString &>::of(&ZomTaskItemView::showNameRefusal));
    // The rows move away from under the reason.
    connect(m, &QAbstractItemModel::rowsRemoved, this, &ZomTaskItemView::hideNameRefusal);
    connect(m, &QAbstractItemModel::rowsInserted, this, &ZomTaskItemView::hideNameRefusal);
    connect(m, &QAbstractItemModel::rowsMoved, this, &ZomTaskItemView::hideNameRefusal);
    connect(m, &QAbstractItemModel::layoutChanged, this, &ZomTaskItemView::hideNameRefusal);
    connect(m, &QAbstractItemModel::modelReset, this, &ZomTaskItemView::hideNameRefusal);
    connect(m, &QAbstractItemModel::rowsInserted, this, &ZomTaskItemView::slotRowsChanged);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &ZomTaskItemView::slotRowsChanged);
    // Any removal clears the keys last sent to the panel, so the next selection sends its records
    // again.
    connect(m, &QAbstractItemModel::rowsRemoved, this, [] { lastPutKeys().clear(); });
    if (thumbnailMode)
        connect(m, &QAbstractItemModel::dataChanged, this, &ZomTaskItemView::slotDatachanged);
    // A model that already holds tasks shows them as if they had just come.
    slotRowsChanged();
}

void ZomTaskItemView::resizeColumns(bool clamp)
{
    ZomTaskItemModel *m = itemModel();
    // The thumbnail view's one column spans the viewport.
    if (thumbnailMode) {
        if (summaryColumn >= 0)
            setColumnWidth(summaryColumn, viewport()->width());
        return;
    }
    if (!m)
        return;
    const int checkColumn = m->columnOfKey(QStringLiteral("_checkbox"));
    const int typeColumn = m->columnOfKey(QStringLiteral("task_type"));
    const int statusColumn = m->columnOfKey(QStringLiteral("status"));
    QHeaderView *h = header();
    // The style's minimum would widen the two narrow columns.
    h->setMinimumSectionSize(qMin(h->minimumSectionSize(), 30));
    for (int i = 0; i < h->count(); ++i) {
        // Check box and type columns are fixed at 30. With clamp, the status column gets 85 and
        // the others fit their contents within 60..150, so content needing 200 gets 150; without
        // clamp they keep their content width.
        if (i == checkColumn || i == typeColumn) {
            h->setSectionResizeMode(i, QHeaderView::Fixed);
            h->resizeSection(i, 30);
        } else if (i == statusColumn && clamp) {
            h->resizeSection(i, 85);
        } else {
            resizeColumnToContents(i);
            if (clamp)
                h->resizeSection(i, qBound(60, h->sectionSize(i), 150));
            h->setSectionResizeMode(i, QHeaderView::Interactive);
        }
    }
    // The name width is recorded as fitNameColumn's baseline.
    const int nameColumn = m->columnOfKey(QStringLiteral("name"));
    if (nameColumn >= 0)
        nameColumnWidth = columnWidth(nameColumn);
}

void ZomTaskItemView::fitNameColumn()
{
    if (thumbnailMode) {
        if (summaryColumn >= 0)
            setColumnWidth(summaryColumn, viewport()->width());
        return;
    }
    ZomTaskItemModel *m = itemModel();
    const int nameColumn = m ? m->columnOfKey(QStringLiteral("name")) : -1;
    if (nameColumn < 0)
        return;
    // free is what the viewport leaves after the other visible columns. Example: viewport 800 and
    // others 300 give free 500, so a name column of 400 grows to 500. Shrinking the viewport by
    // 100 gives free 400, and the name column shrinks by that delta to 400, never below its
    // content or header hint; a change that did not shrink grows it by the delta.
    int others = 0;
    for (int i = 0; i < header()->count(); ++i) {
        if (i != nameColumn && !header()->isSectionHidden(i))
            others += header()->sectionSize(i);
    }
    const int free = viewport()->width() - others;
    if (free > nameColumnWidth) {
        setColumnWidth(nameColumn, free);
    } else if (free < nameColumnWidth) {
        nameColumnWidth = columnWidth(nameColumn);
        if (viewShrank) {
            const int headerHint = header()->isHidden() ? 0 : header()->sectionSizeHint(nameColumn);
            const int hint = qMax(sizeHintForColumn(nameColumn), headerHint);
            setColumnWidth(nameColumn, qMax(nameColumnWidth - lastWidthDelta, hint));
        } else {
            setColumnWidth(nameColumn, nameColumnWidth + lastWidthDelta);
        }
    }
    // Recorded as the baseline for the next resize.
    nameColumnWidth = columnWidth(nameColumn);
}

void ZomTaskItemView::slotRefreshLastColumnKey()
{
    ZomTaskItemModel *m = itemModel();
    QHeaderView *h = header();
    // The visible column with the greatest visual position is handed to the model; column 0 is
    // chosen only when no other visible column sits further right.
    int best = 0;
    int bestVisual = 0;
    for (int i = 0; i < h->count(); ++i) {
        if (!h->isSectionHidden(i) && h->visualIndex(i) > bestVisual) {
            best = i;
            bestVisual = h->visualIndex(i);
        }
    }
    if (m)
        m->setLastColumnKey(m->keyOfColumn(best));
    auto *box = h->findChild<QCheckBox *>(QStringLiteral("headerCheck"));
    if (!box) {
        ZO_LOG_POS("ZomTaskItemView::slotRefreshLastColumnKey");
        writeLog("%s", "");
        return;
    }
    // With section 0 hidden the box is moved off the header; otherwise it is centred on that
    // section, one pixel to the right.
    if (h->isSectionHidden(0)) {
        box->move(-100, 0);
        return;
    }
    box->move(h->sectionViewportPosition(0) + (h->sectionSize(0) - box->width()) / 2 + 1,
              (h->height() - box->height()) / 2);
}

void ZomTaskItemView::saveHeaderState()
{
    // Kept under the object name, so the list and thumbnail views keep separate header states.
    ZoPref::setValue(objectName() + QStringLiteral("_state"), header()->saveState(), false);
}

void ZomTaskItemView::setGridMode(int mode)
{
    // Without an item delegate, as in thumbnail mode, the mode counts as 3, so asking for 3
    // changes nothing; mode 3 draws lines of width 0, any other mode width 1.
    const int current = itemDelegate ? itemDelegate->gridMode() : 3;
    if (mode == current)
        return;
    const QColor grid(224, 224, 224, 255);
    const int width = mode == 3 ? 0 : 1;
    if (itemDelegate) {
        itemDelegate->setGridColor(grid);
        itemDelegate->setLineWidth(width);
        itemDelegate->setGridMode(mode);
    }
    if (statusDelegate) {
        statusDelegate->setGridColor(grid);
        statusDelegate->setLineWidth(width);
        statusDelegate->setGridMode(mode);
    }
    viewport()->update();
}

void ZomTaskItemView::slotSkinChanged(ZoSkin *)
{
    // Progress pixmaps and the getting-started picture follow the new skin.
    ZomTaskStatus::reloadProgressPixmaps();
    loadGettingStartedImage();
}

void ZomTaskItemView::checkSwitch(int)
{
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return;
    // The box's own argument is not used; the model's header state decides. From Checked every
    // task is unchecked except running or resumable ones; otherwise every row is checked.
    // headerCheck gets the Qt state less 1: -1 for unchecked, 1 for checked.
    int state;
    if (m->headerCheckState() == Qt::Checked) {
        uncheckAll();
        state = Qt::Unchecked;
    } else {
        checkAll();
        state = Qt::Checked;
    }
    m->setHeaderCheckState(state);
    emit headerCheck(state - 1);
}

void ZomTaskItemView::setHeaderCheckState(int state)
{
    if (ZomTaskItemModel *m = itemModel())
        m->setHeaderCheckState(state);
}

void ZomTaskItemView::headerCheckUpdate(int state)
{
    setHeaderCheckState(state);
    auto *box = header()->findChild<QCheckBox *>(QStringLiteral("headerCheck"));
    if (!box) {
        ZO_LOG_POS("ZomTaskItemView::headerCheckUpdate");
        writeLog("%s", "");
        return;
    }
    // The box's signals are blocked while it is set, so this update does not run checkSwitch.
    const bool wasBlocked = box->blockSignals(true);
    box->setCheckState(Qt::CheckState(state));
    box->blockSignals(wasBlocked);
}

// --- Selection and current task -------------------------------------------

void ZomTaskItemView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // The signal without arguments comes first, then the pair of source indexes from the model.
    emit currentItemChanged();
    ZomTaskItemModel *m = itemModel();
    if (m)
        emit currentItemChanged(m->sourceIndex(current), m->sourceIndex(previous));
}

// A changed row is painted again whole, so a cell that follows another
// (Output Size after the state) never stays stale. A task's check box is a
// cell of the list; a screen reader hears it change as it hears a check box.
// The model changes a check state one cell at a time.
void ZomTaskItemView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    ZomTaskItemModel *m = itemModel();
    if (thumbnailMode || !m || !topLeft.isValid() || !bottomRight.isValid())
        return;
    // The band from the top of the first row to the bottom of the last is repainted across the
    // viewport's width; if either end is off-screen its rectangle is null and the whole viewport
    // is repainted.
    const QRect first = visualRect(topLeft), last = visualRect(bottomRight);
    if (first.isNull() || last.isNull())
        viewport()->update();
    else
        viewport()->update(0, first.top(), viewport()->width(), last.bottom() - first.top() + 1);
    if (topLeft != bottomRight || topLeft.column() != m->columnOfKey(QStringLiteral("_checkbox")))
        return;
    // The checked-state event goes to the cell found through the list's table interface; with no
    // such cell nothing is announced.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface *cell = list && list->tableInterface()
                                     ? list->tableInterface()->cellAt(topLeft.row(), topLeft.column())
                                     : nullptr;
    if (!cell)
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(cell, changed);
    QAccessible::updateAccessibility(&event);
}

void ZomTaskItemView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    ZomTaskItemModel *m = itemModel();
    if (m && selectionModel()) {
        // selectedIndexes holds every column of each row, so the row count is its size over the
        // column count: three rows of five columns give 15 / 5 = 3. An empty selection is replaced
        // by an invalid index, for which getItem gives the item whose profile is sent instead.
        QModelIndexList indexes = selectionModel()->selectedIndexes();
        if (indexes.isEmpty())
            indexes << QModelIndex();
        const int columns = qMax(1, model()->columnCount());
        const bool single = indexes.size() / columns == 1;
        ZomTaskItemData *first = m->getItem(toSource(indexes.first()))->itemData();
        // The profile selector follows the first selected cell's profile.
        emit syncComboxProfile(first->profileData.url, first->profileData.group);
        QList<ZomTaskItemData *> records;
        QStringList keys;
        for (const QModelIndex &index : qAsConst(indexes)) {
            // Only column 0 stands for a row.
            if (index.column() >= 1)
                continue;
            ZomTaskItem *task = m->getItem(toSource(index));
            ZomTaskItemData *record = task->itemData();
            // With one task selected, its _ppt_time value, true when missing, decides whether the
            // time option is available.
            if (single) {
                const QVariant own = record->profileData.values.value(QStringLiteral("_ppt_time"));
                record->profileData.userItem.pptTimeAvailable = own.isNull() || own.toBool();
            }
            record->profileData.userItem.panelShown = true;
            records << record;
            keys << task->key();
        }
        // Records go to the panel only when the list of selected task keys changed.
        if (keys != lastPutKeys())
            emit putProfileData(records, false);
        lastPutKeys() = keys;
        emit selectionItemChanged(selectionModel()->selectedRows(0).size());
    }
    // The base class is told after these signals.
    QTreeView::selectionChanged(selected, deselected);
}

// --- Thumbnail cards ------------------------------------------------------

void ZomTaskItemView::slotRowsChanged()
{
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return;
    // With rows present, the header shows in list mode and mouse tracking, used for the picture's
    // hot areas, goes off; an empty list hides the header and tracks the mouse again.
    if (m->rowCount() > 0) {
        if (header()->isHidden() && !thumbnailMode)
            header()->show();
        setMouseTracking(false);
    } else {
        if (!header()->isHidden())
            header()->hide();
        setMouseTracking(true);
    }
    // Cards are opened on a 10 ms single-shot timer, not inside the model's signal.
    if (thumbnailMode)
        QTimer::singleShot(10, this, &ZomTaskItemView::getPersistentEditor);
}

void ZomTaskItemView::getPersistentEditor()
{
    ZomTaskItemModel *m = itemModel();
    if (!thumbnailMode || !m || summaryColumn < 0)
        return;
    // One persistent editor, the card, per row of the view's model in the summary column.
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, summaryColumn);
        if (index.isValid())
            openPersistentEditor(index);
    }
}

void ZomTaskItemView::slotDatachanged(const QModelIndex &idxbegin, const QModelIndex &)
{
    ZomTaskItemModel *m = itemModel();
    // Only the first changed row's task is refreshed; the index comes from the source model, and
    // the root item is skipped.
    if (!thumbnailMode || !m || !idxbegin.isValid())
        return;
    ZomTaskItem *task = m->getItem(idxbegin);
    if (task && task != m->getItem(QModelIndex()))
        task->emitTaskItemInfoChanged();
}

// --- Getting-started picture and mouse ------------------------------------

void ZomTaskItemView::loadGettingStartedImage()
{
    ensurePolished();
    const QString lang = ZoLangItemModel::currentLangName();
    QString path = QDir::toNativeSeparators(m_gettingStart);
    ZoSkin *skin = ZoSkinItemModel::instance()->currentSkin();
    // A skin property for the current language selects language-specific areas, and then a picture
    // whose name carries the language before its extension: with language en, start.png becomes
    // start_en.png. Without that property, the generic areas and the plain path are used.
    QString areas = skin ? skin->property(QStringLiteral("gettingStart_") + lang) : QString();
    const auto withLang = [&lang](QString p) {
        const int dot = p.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            p.replace(dot, 1, QLatin1Char('_') + lang + QLatin1Char('.'));
        return p;
    };
    if (!areas.isEmpty() && !path.isEmpty())
        path = withLang(path);
    else
        areas = skin ? skin->property(QStringLiteral("gettingStart")) : QString();
    // Nothing is reloaded when the path matches the one loaded last or the skin gives no areas.
    if (path == loadedImagePath || areas.isEmpty())
        return;
    const QString oem = ZoPref::productOEMConfig(QStringLiteral("GETTING_START"));
    // A picture named in the product configuration replaces the path, and loadedImagePath is then
    // left as it was.
    if (!oem.isEmpty())
        path = QStringLiteral("%1/%2").arg(ZoPref::oemConfigDir(), oem);
    else
        loadedImagePath = withLang(m_gettingStart);
    gettingStartedImage->load(path);
    hotAreas = parseHotAreas(areas);
    // The viewport is repainted only while the picture is on show, that is, while the list is
    // empty.
    if (!model() || model()->rowCount() == 0)
        viewport()->update();
}

QList<QRect> ZomTaskItemView::parseHotAreas(const QString &text)
{
    QList<QRect> areas;
    // Numbers come in fours: x, y, width, height. A trailing incomplete group is ignored and text
    // that is no number reads as 0, so 10,20,30,40,5 gives one rectangle.
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i + 3 < parts.size(); i += 4)
        areas << QRect(parts.at(i).toInt(), parts.at(i + 1).toInt(), parts.at(i + 2).toInt(), parts.at(i + 3).toInt());
    return areas;
}

int ZomTaskItemView::hotAreaAt(const QList<QRect> &areas, const QPoint &p)
{
    for (int i = 0; i < areas.size(); ++i) {
        const QRect &a = areas.at(i);
        // Tested against the centre with half sizes, edges included: for 10,20,30,40 the centre is
        // 25,40, and the point 40,60 still hits. The first hit wins, and -1 means none.
        const int hw = a.width() / 2;
        const int hh = a.height() / 2;
        if (qAbs(a.x() + hw - p.x()) <= hw && qAbs(a.y() + hh - p.y()) <= hh)
            return i;
    }
    return -1;
}

QPoint ZomTaskItemView::gettingStartedImageOrigin() const
{
    if (gettingStartedImage->isNull())
        return QPoint(0, 0);
    // Centred across, and vertically centred but never more than 20 pixels down: a 600-high view
    // with a 200-high picture puts it at 20. A null picture sits at 0,0.
    return QPoint((width() - gettingStartedImage->width()) / 2,
                  qMin((height() - gettingStartedImage->height()) / 2, 20));
}

QPoint ZomTaskItemView::mapToGettingStartedImage(const QPoint &point) const
{
    // Mouse positions become picture coordinates, in which the hot areas are given.
    return point - gettingStartedImageOrigin();
}

void ZomTaskItemView::slotMouseMoveImage(int index)
{
    const Qt::CursorShape wanted = index == -1 ? Qt::ArrowCursor : Qt::PointingHandCursor;
    // The cursor is set only when its shape changes.
    if (cursor().shape() != wanted)
        setCursor(wanted);
}

void ZomTaskItemView::mousePressEvent(QMouseEvent *e)
{
    // Records whether a left press landed on a row, for mouseMoveEvent.
    if (e->button() == Qt::LeftButton)
        pressedOnRow = indexAt(e->pos()).isValid();
    const bool empty = !model() || model()->rowCount() == 0;
    // In an empty list with a picture, a left click on a hot area emits its index; otherwise a
    // right click off the rows clears the current index. The base class handles the press in every
    // case.
    if (!gettingStartedImage->isNull() && empty) {
        if (e->button() == Qt::LeftButton) {
            const int area = hotAreaAt(mapToGettingStartedImage(e->pos()));
            if (area >= 0)
                emit mouseHitImage(area);
        }
    } else if (e->button() == Qt::RightButton && !indexAt(e->pos()).isValid()) {
        setCurrentIndex(QModelIndex());
    }
    QTreeView::mousePressEvent(e);
}

void ZomTaskItemView::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+Tab leaves the list as Tab does: the list has no tabs of its own
    // for it to move between.
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (tab && (e->modifiers() & Qt::ControlModifier)) {
        focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return;
    }
    const bool space = e->key() == Qt::Key_Space || e->key() == Qt::Key_Select;
    // Space or Select with no modifier but the keypad toggles the current row's check; a refused
    // toggle falls through to the base class.
    if (space && !(e->modifiers() & ~Qt::KeypadModifier) && toggleCurrentCheck()) {
        e->accept();
        return;
    }
    QTreeView::keyPressEvent(e);
}

// The keyboard's way to a task's check box: the current cell is most often
// the name, or in the thumbnails the card, never the box itself.
bool ZomTaskItemView::toggleCurrentCheck()
{
    ZomTaskItemModel *m = itemModel();
    const QModelIndex current = currentIndex();
    const int column = m ? m->columnOfKey(QStringLiteral("_checkbox")) : -1;
    // There is nothing to toggle without a current row or check-box column, or while a cell is
    // being edited, and the box cell must be checkable and enabled. Returns whether the model
    // accepted the new state.
    if (!current.isValid() || column < 0 || state() == EditingState)
        return false;
    const QModelIndex box = model()->index(current.row(), column, current.parent());
    const Qt::ItemFlags flags = model()->flags(box);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    const bool checked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model()->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool ZomTaskItemView::focusNextPrevChild(bool next)
{
    // From a card of the thumbnail view Tab moves on from the list as a
    // whole, not to the card's neighbour.
    QWidget *focus = QApplication::focusWidget();
    // Focus on a child, such as a card, moves to the view itself first, so the base class steps on
    // from the view.
    if (focus && focus != this && isAncestorOf(focus))
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return QTreeView::focusNextPrevChild(next);
}

void ZomTaskItemView::mouseMoveEvent(QMouseEvent *e)
{
    // After a left press that missed every row, the first move clears the selection; the flag then
    // stays set until the next press.
    if (!pressedOnRow) {
        clearSelection();
        pressedOnRow = true;
    }
    // An exception from the base class is logged and goes no further.
    try {
        QTreeView::mouseMoveEvent(e);
    } catch (const std::exception &) {
        ZO_LOG_POS("ZomTaskItemView::mouseMoveEvent");
        writeLog("%s", "");
    }
    // Over the empty list, the hot area under the mouse, or -1, drives the cursor.
    if (model() && !gettingStartedImage->isNull() && model()->rowCount() == 0)
        emit mouseMoveImage(hotAreaAt(mapToGettingStartedImage(e->pos())));
}

void ZomTaskItemView::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTreeView::mouseDoubleClickEvent(e);
    // Emitted after the base class has handled the double click.
    emit doublClickPlay();
}

void ZomTaskItemView::paintEvent(QPaintEvent *e)
{
    QTreeView::paintEvent(e);
    // The picture is drawn over the base painting, and only while the list is empty.
    if (gettingStartedImage->isNull() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.drawImage(gettingStartedImageOrigin(), *gettingStartedImage);
}

void ZomTaskItemView::resizeEvent(QResizeEvent *e)
{
    // The first resize has an invalid old size and is skipped; later ones give fitNameColumn the
    // width change and whether the view shrank, before the base class handles the event.
    if (e->oldSize().width() != -1) {
        lastWidthDelta = qAbs(e->size().width() - e->oldSize().width());
        viewShrank = e->size().width() < e->oldSize().width();
        fitNameColumn();
    }
    QTreeView::resizeEvent(e);
}

// --- Settings panel and profile selector ---------------------------------

QList<ZomTaskItem *> ZomTaskItemView::selectedTasks(bool rootWhenNone) const
{
    QList<ZomTaskItem *> tasks;
    ZomTaskItemModel *m = itemModel();
    if (!m || !selectionModel())
        return tasks;
    // With nothing selected and rootWhenNone set, the item getItem gives for an invalid index
    // stands in for the selection, so panel edits are still written to it.
    QModelIndexList rows = selectionModel()->selectedRows(0);
    if (rows.isEmpty() && rootWhenNone)
        rows << QModelIndex();
    for (const QModelIndex &row : qAsConst(rows))
        tasks << m->getItem(toSource(row));
    return tasks;
}

// selectNum 0 takes the whole record; with bit 0 set only the fields of the
// other bits, as the panel names the one it changed for several tasks.
void ZomTaskItemView::writeUserItem(ZomTaskItem *task, const ProfileUserItem &item, int selectNum, bool withTimeMode,
                                    bool bChange)
{
    ZomProfileData &profile = task->itemData()->profileData;
    QVariantMap &values = profile.values;
    const auto put = [&values](const QString &key, const QString &value) {
        // An empty value falls back to the key's underscore-prefixed value: an empty frame rate
        // stores the value found under _r as r.
        values.insert(key, value.isEmpty() ? values.value(QLatin1Char('_') + key) : QVariant(value));
    };
    put(QStringLiteral("s"), item.videoSize);
    put(QStringLiteral("filename"), item.fileName);
    put(QStringLiteral("b/"), item.videoQuality);
    put(QStringLiteral("r"), item.frameRate);
    ProfileUserItem &own = profile.userItem;
    // selectNum 0 copies the whole record, and usePPTTime only with withTimeMode. The panel can
    // never raise pptTimeAvailable: once off, it comes back only when _ppt_time is true.
    if (selectNum == 0) {
        own.soundEffect = item.soundEffect;
        own.duration = item.duration;
        if (withTimeMode)
            own.usePPTTime = item.usePPTTime;
        own.mute = item.mute;
        own.LoopPlay = item.LoopPlay;
        own.fileName = item.fileName;
        own.backGroundFileName = item.backGroundFileName;
        own.usePPTSound = item.usePPTSound;
        if (own.pptTimeAvailable)
            own.pptTimeAvailable = item.pptTimeAvailable;
        else if (values.value(QStringLiteral("_ppt_time")).toBool())
            own.pptTimeAvailable = true;
    } else if (selectNum & 1) {
        // The bits are 2 for duration and usePPTTime, 4 duration, 8 mute, 16 usePPTSound, 32
        // background, 64 loop and 128 sound effect. Example: 9, that is 1 + 8, writes only mute.
        if (selectNum & 2) {
            own.duration = item.duration;
            own.usePPTTime = item.usePPTTime;
        }
        if (selectNum & 4)
            own.duration = item.duration;
        if (selectNum & 8)
            own.mute = item.mute;
        if (selectNum & 16)
            own.usePPTSound = item.usePPTSound;
        if (selectNum & 32)
            own.backGroundFileName = item.backGroundFileName;
        if (selectNum & 64)
            own.LoopPlay = item.LoopPlay;
        if (selectNum & 128)
            own.soundEffect = item.soundEffect;
    } else {
        // A nonzero selectNum without bit 0 is logged; the size, quality and frame rate below are
        // still written.
        ZO_LOG_POS("ZomTaskItemView::slotProfileUserItem");
        writeLog("%s", "");
    }
    own.videoSize = item.videoSize;
    own.videoQuality = item.videoQuality;
    own.frameRate = item.frameRate;
    if (!bChange)
        return;
    // Changed settings make a converted task convertible again.
    if (task->statusData(ZomTaskItem::ResultRole).toInt() == ResultDone) {
        task->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
        task->setStatusData(ResultNone, ZomTaskItem::ResultRole);
    }
    // The run state becomes ready and the success flag is cleared for every changed task, not only
    // converted ones.
    if (ZomTaskItemModel *m = itemModel())
        m->setRunStateReady();
    task->clearLastJobSucceeded();
}

void ZomTaskItemView::slotProfileUserItem(const ProfileUserItem &item, bool bChange, int selectNum)
{
    // Writes usePPTTime too; an empty selection falls back as selectedTasks describes.
    for (ZomTaskItem *task : selectedTasks(true))
        writeUserItem(task, item, selectNum, true, bChange);
}

void ZomTaskItemView::slotProfileUserItem(const ProfileUserItem &item, bool bChange)
{
    slotProfileUserItem(item, bChange, 0);
}

void ZomTaskItemView::slotProfileUserItemEx(const ProfileUserItem &item, bool bChange)
{
    // Only selected tasks, never the fallback item, and usePPTTime is left as it is.
    for (ZomTaskItem *task : selectedTasks(false))
        writeUserItem(task, item, 0, false, bChange);
}

void ZomTaskItemView::on_FileNameChange(const QString &file)
{
    ZomTaskItemModel *m = itemModel();
    const QModelIndexList cells = m && selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // Exactly one selected row is required: selectedIndexes over the column count must be 1.
    if (cells.isEmpty() || cells.size() / qMax(1, model()->columnCount()) != 1) {
        ZO_LOG_POS("ZomTaskItemView::on_FileNameChange");
        writeLog("%s", "");
        return;
    }
    ZomTaskItem *task = m->getItem(toSource(cells.first()));
    // The name column gets the new file name; the card and the cell are then redrawn.
    task->setData(m->columnOfKey(QStringLiteral("name")), file);
    task->emitTaskItemInfoChanged();
    update(cells.first());
    viewport()->update();
}

void ZomTaskItemView::applyProfileToSelected(const QString &url, const QString &group)
{
    ZomTaskItemModel *m = itemModel();
    if (!m)
        return;
    // The model records the current profile first, even with nothing selected.
    m->setCurrentProfile(url, group);
    for (ZomTaskItem *task : selectedTasks(true)) {
        ZomTaskItemData *record = task->itemData();
        const QString name = record->profileData.values.value(QStringLiteral("/filename")).toString();
        ZomProfileData profile;
        // Each task gets a fresh profile filled by the manager, keeping its /filename value. Panel
        // settings survive only when url equals the one applied last by either view. Without a
        // profile manager the record is replaced by an empty profile.
        if (profileManager) {
            profile.url = url;
            profile.group = group;
            profileManager->fillProfileData(&profile);
            profile.values.insert(QStringLiteral("/filename"), name);
            // The same profile again keeps the panel settings; another starts afresh.
            if (url == lastAppliedProfileUrl())
                profile.userItem = record->profileData.userItem;
            task->setTargetName(profileManager->targetName(url));
            lastAppliedProfileUrl() = url;
        }
        record->profileData = profile;
        task->emitTaskItemInfoChanged();
        // One putProfileData per task, with true.
        emit putProfileData({record}, true);
    }
}
