#include "mainwindow.h"

#include "watermarksettingdlg.h"
#include "zoeffectmodel.h"
#include "zolog.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"

#include <QFileInfo>

namespace {

// Tasks that no run holds: applying a watermark may send them back to Idle.
bool isAtRest(int state)
{
    return state == Zom::TaskIdle || state == Zom::TaskFinished || state == Zom::TaskFailed
        || state == Zom::TaskStopped;
}

} // namespace

void MainWindow::on_WaterMark()
{
    if (selectedRows().size() != 1)
        return;
    ZomTaskItem *item = selectedItem(0);
    auto *dialog = new WatermarkSettingDlg(this, QFileInfo(item->url()).completeBaseName());
    item->watermarkDialog = dialog;
    item->watermarkDialogClosed = false;
    connect(dialog, &WatermarkSettingDlg::waterDlgClose, this, &MainWindow::waterMarkClose);
    connect(dialog, &WatermarkSettingDlg::applyAll, this, &MainWindow::itemDlgActive);
    connect(dialog, &WatermarkSettingDlg::apply, item, &ZomTaskItem::setModelWaterMark);

    auto *copy = new ZoEffectModel(this);
    if (item->watermarkApplied)
        *copy = *item->effectModel();
    connect(copy, &ZoEffectModel::applyEffectToItemData, this, &MainWindow::applyWaterMarkToItemData);
    dialog->setData(item->slideImages(), copy);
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
            *item->effectModel() = *model;
            item->effectModel()->referenceWidth = model->renderWidth;
            item->effectModel()->referenceHeight = model->renderHeight;
            if (item->watermarkDialog && !item->watermarkDialogClosed) {
                auto *copy = new ZoEffectModel(nullptr);
                *copy = *model;
                connect(copy, &ZoEffectModel::applyEffectToItemData, this, &MainWindow::applyWaterMarkToItemData);
                item->watermarkDialog->replaceData(item->slideImages(), copy);
            }
            // A task that a run holds keeps its state: it must not be started twice.
            if (isAtRest(item->statusData(ZomTaskItem::StateRole).toInt())) {
                item->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
                item->lastJobSucceeded = false;
            }
            item->watermarkApplied = true;
        }
    } else if (applyTo == 1) {
        if (selectedRows().size() != 1)
            return;
        ZomTaskItem *item = selectedItem(0);
        *item->effectModel() = *model;
        item->watermarkApplied = true;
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
    ZomTaskItemModel *tasks = m_currentView->itemModel();
    for (int row = 0; row < tasks->rowCount(QModelIndex()); ++row) {
        ZomTaskItem *item = tasks->getItem(tasks->index(row, 0));
        if (item->watermarkDialog == dialog) {
            item->watermarkDialog = nullptr;
            break;
        }
    }
}

void MainWindow::itemDlgActive()
{
    ZomTaskItemModel *tasks = m_currentView->itemModel();
    for (int row = 0; row < tasks->rowCount(QModelIndex()); ++row) {
        ZomTaskItem *item = tasks->getItem(tasks->index(row, 0));
        item->watermarkDialogClosed = item->watermarkDialog == sender();
    }
}

bool MainWindow::waterMarkAllDialog()
{
    bool closed = false;
    ZomTaskItemModel *tasks = m_currentView->itemModel();
    for (int row = 0; row < tasks->rowCount(QModelIndex()); ++row) {
        ZomTaskItem *item = tasks->getItem(tasks->index(row, 0));
        if (item->watermarkDialog) {
            item->watermarkDialog->close();
            item->watermarkDialog = nullptr;
            closed = true;
        }
    }
    return closed;
}

void MainWindow::waterMarkRetranslate()
{
    ZomTaskItemModel *tasks = m_currentView->itemModel();
    for (int row = 0; row < tasks->rowCount(QModelIndex()); ++row) {
        ZomTaskItem *item = tasks->getItem(tasks->index(row, 0));
        if (item->watermarkDialog)
            item->watermarkDialog->retranslate();
    }
}
