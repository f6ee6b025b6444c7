/*
 * Manages one watermark editor dialog per task through m_watermarkDialogs, whose entries pair a
 * task, its dialog and an active flag. Each dialog edits a working copy of the task's effect
 * model. The copy's applyEffectToItemData signal comes back to applyWaterMarkToItemData, which
 * applies the watermark to one task or to all of them. Stale entries are pruned on lookup, closing
 * a dialog removes its entry, and closeEvent closes every dialog through waterMarkAllDialog before
 * exit.
 */
#include "mainwindow.h"

#include "watermarksettingdlg.h"
#include "zoeffectmodel.h"
#include "zolog.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"

#include <QFileInfo>

WatermarkSettingDlg *MainWindow::watermarkDialogOf(ZomTaskItem *item)
{
    for (auto it = m_watermarkDialogs.begin(); it != m_watermarkDialogs.end();) {
        // Entries of removed tasks or deleted dialogs are dropped on the way.
        if (!it->item || !it->dialog) {
            it = m_watermarkDialogs.erase(it);
            continue;
        }
        if (it->item == item)
            return it->dialog;
        ++it;
    }
    return nullptr;
}

ZoEffectModel *MainWindow::workingCopy(const ZoEffectModel *source, QObject *parent)
{
    // The copy is parented to parent and stays a default model when source is null. Its apply
    // signal is connected here, so every copy reports to applyWaterMarkToItemData.
    auto *copy = new ZoEffectModel(parent);
    if (source)
        *copy = *source;
    connect(copy, &ZoEffectModel::applyEffectToItemData, this, &MainWindow::applyWaterMarkToItemData);
    return copy;
}

void MainWindow::on_WaterMark()
{
    // Opens an editor only when exactly one task is selected.
    if (selectedRows().size() != 1)
        return;
    ZomTaskItem *item = selectedItem(0);
    auto *dialog = new WatermarkSettingDlg(this, QFileInfo(item->url()).completeBaseName());
    // A second dialog for the task: the task then names only the newer one.
    for (auto it = m_watermarkDialogs.begin(); it != m_watermarkDialogs.end();)
        it = it->item == item ? m_watermarkDialogs.erase(it) : it + 1;
    m_watermarkDialogs.append({item, dialog, false});
    connect(dialog, &WatermarkSettingDlg::waterDlgClose, this, &MainWindow::waterMarkClose);
    connect(dialog, &WatermarkSettingDlg::applyAll, this, &MainWindow::itemDlgActive);
    connect(dialog, &WatermarkSettingDlg::apply, item, &ZomTaskItem::setModelWaterMark);

    ZoEffectModel *task = item->effectModel();
    // A task without a watermark gets a default model rather than a copy of its own.
    dialog->setData(item->slideImages(), workingCopy(task && task->hasWatermark ? task : nullptr, this));
    dialog->show();
}

void MainWindow::applyWaterMarkToItemData(ZoEffectModel *model, int applyTo)
{
    if (!model->hasWatermark) {
        ZO_LOG_POS("MainWindow::applyWaterMarkToItemData");
        writeLog("%s", "no watermark set");
        return;
    }
    ZomTaskItemModel *tasks = m_currentView->itemModel();
    if (applyTo == 0) {
        for (int row = 0; row < tasks->rowCount(QModelIndex()); ++row) {
            ZomTaskItem *item = tasks->getItem(tasks->index(row, 0));
            bool active = false;
            WatermarkSettingDlg *dialog = watermarkDialogOf(item);
            // active comes from the entry for this task's current dialog. itemDlgActive sets it
            // for the dialog that last sent applyAll, and that dialog is not refreshed.
            for (const WatermarkDialogEntry &entry : qAsConst(m_watermarkDialogs)) {
                if (entry.item == item && entry.dialog == dialog)
                    active = entry.active;
            }
            // Tasks of a run keep their state; a waiting one converts with the watermark.
            item->setModelWaterMark(model);
            // The open editor shows what the task now holds, on its own slides.
            if (dialog && !active)
                dialog->replaceData(item->slideImages(), workingCopy(item->effectModel(), nullptr));
        }
    } else if (applyTo == 1) {
        if (selectedRows().size() != 1)
            return;
        // Only the one selected task receives the watermark; with any other selection nothing
        // changes.
        selectedItem(0)->copyWatermark(model);
    } else {
        ZO_LOG_POS("MainWindow::applyWaterMarkToItemData");
        writeLog("%s", "");
    }
}

void MainWindow::waterMarkClose()
{
    auto *dialog = qobject_cast<WatermarkSettingDlg *>(sender());
    if (!dialog)
        return;
    dialog->deleteLater();
    for (int i = 0; i < m_watermarkDialogs.size(); ++i) {
        if (m_watermarkDialogs.at(i).dialog == dialog) {
            m_watermarkDialogs.removeAt(i);
            break;
        }
    }
}

void MainWindow::itemDlgActive()
{
    for (WatermarkDialogEntry &entry : m_watermarkDialogs)
        entry.active = entry.dialog == sender();
}

bool MainWindow::waterMarkAllDialog()
{
    bool closed = false;
    ZomTaskItemModel *tasks = m_currentView->itemModel();
    for (int row = 0; row < tasks->rowCount(QModelIndex()); ++row) {
        ZomTaskItem *item = tasks->getItem(tasks->index(row, 0));
        if (WatermarkSettingDlg *dialog = watermarkDialogOf(item)) {
            dialog->close();
            for (WatermarkDialogEntry &entry : m_watermarkDialogs) {
                if (entry.dialog == dialog)
                    entry.dialog = nullptr;
            }
            closed = true;
        }
    }
    // True when at least one dialog was closed, which makes closeEvent wait before storing the
    // layout.
    return closed;
}

void MainWindow::waterMarkRetranslate()
{
    ZomTaskItemModel *tasks = m_currentView->itemModel();
    for (int row = 0; row < tasks->rowCount(QModelIndex()); ++row) {
        // Only dialogs of tasks still in the current view's model are retranslated.
        if (WatermarkSettingDlg *dialog = watermarkDialogOf(tasks->getItem(tasks->index(row, 0))))
            dialog->retranslate();
    }
}
