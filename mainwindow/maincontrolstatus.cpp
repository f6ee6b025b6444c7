/*
 * Recomputes which buttons, menu actions and panels of the main window are enabled, using the task
 * model and the current selection, and rewires the start and quick-convert controls between
 * starting and resuming. updateUiState is the entry point. It first calls slotIsItemChecked(0) to
 * recount checks and then updateUiItem to recount rows and selection, and only after both does it
 * derive flags such as m_start, m_removable and m_play from those counts. The flags are member
 * fields, so they hold the last computed state between calls. slotConvertButtonStatus reacts to
 * the model's button-state signal by pointing the active start control at on_resume while paused.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "vorpaneflags.h"
#include "zolog.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zoprofilecombobox.h"
#include "zoprofilemanager.h"
#include "zoprofilepropertywidget.h"
#include "zoprogressstatusbar.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Convert-button status value for the paused state, compared with the model's convertButtonState
// and with the status signal.
constexpr int kConvertButtonPaused = 2;

// Pending, working and paused tasks count as busy; any other state does not.
bool isBusy(int state)
{
    return state == Zom::TaskPending || state == Zom::TaskWorking || state == Zom::TaskPaused;
}

int stateOf(ZomTaskItem *item)
{
    return item->statusData(ZomTaskItem::StateRole).toInt();
}

void logUiItemProblem()
{
    ZO_LOG_POS("MainWindow::updateUiItem");
    writeLog("%s", "");
}

} // namespace

void MainWindow::updateUiState()
{
    // When PowerPoint is available the current view follows the toggle buttons: setTaskViewMode
    // disables the button of the active mode, so an enabled list button means the icon view is
    // current. Otherwise the list view is forced and both toggles are hidden and disabled.
    if (powerPointAvailable()) {
        m_currentView = m_listButton->isEnabled() ? m_iconView : m_listView;
        m_currentView->show();
    } else {
        if (m_currentView != m_listView) {
            m_iconView->hide();
            m_currentView = m_listView;
            m_listView->show();
        }
        m_listButton->hide();
        m_iconButton->hide();
        m_listButton->setEnabled(false);
        m_iconButton->setEnabled(false);
    }
    m_statusBar->setText(m_taskModel->tpProgressText());
    // slotIsItemChecked(0) recounts m_anyChecked, m_checkedCount and m_watermarkOpen, and
    // updateUiItem recounts rows, selection and m_convertBtnStatus; every flag below reads these,
    // so both calls must stay ahead of them.
    slotIsItemChecked(0);
    updateUiItem();

    // An empty task list resets the progress info with 0.0.
    if (m_rowCount == 0)
        slotTpInfoChanged(0.0);
    const int runMode = m_taskModel->runPhase();
    m_record = powerPointAvailable() && m_singleSelection && runMode == 0;
    if (!powerPointAvailable()) {
        m_quickEnable = false;
    } else {
        m_quickEnable = runMode == 0 && m_anyChecked;
        // While paused (status 2) only the control that began the run stays enabled: quick convert
        // if m_quickConvert is set, otherwise start; rewireStart points that same control at
        // on_resume.
        if (m_convertBtnStatus == kConvertButtonPaused)
            m_quickEnable = m_quickConvert;
    }
    // Outside the paused state, start needs run phase 0 and at least one checked task.
    m_start = runMode == 0 && m_convertBtnStatus != kConvertButtonPaused && m_anyChecked;
    if (m_convertBtnStatus == kConvertButtonPaused)
        m_start = !m_quickConvert;
    // Status 1 enables pause; any nonzero run phase counts as running and enables stop.
    m_pause = m_convertBtnStatus == 1;
    m_running = runMode != 0;

    // Selected rows whose item cannot be fetched are left out of this list, while m_selectedCount
    // still counts them.
    QList<ZomTaskItem *> selected;
    for (const QModelIndex &index : selectedRows()) {
        if (ZomTaskItem *item = m_taskModel->getItem(index))
            selected << item;
    }
    // A selection holding any working or paused task cannot have its profile edited or be removed;
    // pending tasks do not block it.
    m_selectionEditable = true;
    for (ZomTaskItem *item : selected) {
        const int state = stateOf(item);
        if (state == Zom::TaskWorking || state == Zom::TaskPaused) {
            m_selectionEditable = false;
            break;
        }
    }
    m_removable = m_selectionEditable && m_selectedCount > 0;
    // Playing the output needs exactly one selected task, and it must be in the done state.
    m_play = m_selectedCount == 1 && !selected.isEmpty() && stateOf(selected.first()) == Zom::TaskDone;
    int checkedSelected = 0;
    for (ZomTaskItem *item : selected) {
        if (item->checkState() == Qt::Checked)
            ++checkedSelected;
    }
    // Worked example: 3 selected rows with 1 checked give m_check true (3 > 1) and m_uncheck true
    // (3 > 2); m_uncheck reduces to checkedSelected > 0, and m_check to at least one selected item
    // not checked.
    m_check = m_selectedCount > checkedSelected;
    m_uncheck = m_selectedCount > m_selectedCount - checkedSelected;
    m_deleteRecording = false;
    if (m_selectedCount == 1 && !selected.isEmpty()) {
        const int state = stateOf(selected.first());
        // Deleting a recording needs a single selected recorded task that is idle, done or
        // aborted.
        m_deleteRecording = (state == Zom::TaskIdle || state == Zom::TaskDone || state == Zom::TaskAbort)
            && selected.first()->isRecordedTask();
    }
    m_selectionHasRecording = false;
    for (ZomTaskItem *item : selected) {
        if (item->isRecordedTask()) {
            m_selectionHasRecording = true;
            break;
        }
    }
    // Watermarking needs a single removable selection, no watermark dialog already open for that
    // item, and an item that reports it can quick convert.
    m_watermark = m_removable && m_selectedCount == 1 && !selected.isEmpty() && !watermarkDialogOf(selected.first())
        && selected.first()->canQuickConvert();

    m_removeBtn->setEnabled(m_removable);
    m_shootBtn->setEnabled(m_record);
    m_waterMarkBtn->setEnabled(m_watermark);
    m_quickConvertBtn->setEnabled(m_quickEnable);
    m_startBtn->setEnabled(m_start);
    m_pauseBtn->setEnabled(m_pause);
    m_stopBtn->setEnabled(m_running);
    m_profileComboBox->setEnabled(m_selectionEditable);
    m_saveProfileButton->setEnabled(m_selectionEditable);
    m_browseButton->setEnabled(!m_running);
    m_destOutput->setEnabled(!m_running);
    m_profileWidget->setEnabled(m_selectionEditable);
    ui->actionProperties->setEnabled(m_singleSelection);
    ui->actionRemove->setEnabled(m_removable);
    ui->actionRemoveInvalidItems->setEnabled(m_hasTasks);
    // Clear also waits while any watermark dialog is open, as found by slotIsItemChecked.
    ui->actionClear->setEnabled(m_hasTasks && !m_running && !m_watermarkOpen);
    ui->actionRename->setEnabled(m_singleSelection && m_singleIdle);
    // Select all stays enabled until every row is selected, and check all until every row is
    // checked.
    ui->actionSelect_All->setEnabled(m_rowCount != m_selectedCount);
    ui->actionCheck_All->setEnabled(m_rowCount != m_checkedCount);
    ui->actionUncheck_All->setEnabled(m_checkedCount > 0);
    // Run in background shows as checked while the native top-level window is hidden; without a
    // native parent the action is left as it was.
    if (QWidget *frame = nativeParentWidget())
        ui->actionRun_Background->setChecked(frame->testAttribute(Qt::WA_WState_Hidden));
    ui->actionPause->setEnabled(m_pause);
    ui->actionStop->setEnabled(m_running);
    ui->actionStart_Transcoding->setEnabled(m_start);
    ui->actionQuick_Convert->setEnabled(m_quickEnable);
    ui->actionPause_Selected_Tasks->setEnabled(m_pause);
    ui->actionStop_Selected_Tasks->setEnabled(m_running);
    ui->actionRehearse->setEnabled(m_record);
    ui->actionAdd_watermark->setEnabled(m_watermark);
    ui->actionDelRehearsal->setEnabled(m_deleteRecording);
    m_profileWidget->setTimeAndMusicEnabled(!m_selectionHasRecording);
    ui->actionPlayoutputvideo->setEnabled(m_play);
    // The play action is drawn bold whenever it is enabled.
    QFont font = ui->actionPlayoutputvideo->font();
    font.setWeight(m_play ? QFont::Bold : QFont::Normal);
    ui->actionPlayoutputvideo->setFont(font);
    ui->actionCheck->setEnabled(m_check);
    ui->actionUnCheck->setEnabled(m_uncheck && m_selectionIdle);
    // Profile save, delete and rename apply only to user profiles; m_builtInProfile is set in
    // updateUiItem from the combo box's current URL.
    for (QAction *action : {m_saveAction, m_deleteAction, m_renameAction})
        action->setEnabled(!m_builtInProfile);

    applyPanelVisibility();
    ZoMainWindow::updateUiState();
}

void MainWindow::updateUiItem()
{
    // Counts rows through the current view's model, which is the task model both views share.
    m_rowCount = m_currentView->model()->rowCount(QModelIndex());
    const QModelIndexList rows = selectedRows();
    m_selectedCount = rows.size();
    m_hasTasks = m_rowCount > 0;
    m_singleSelection = m_selectedCount == 1;
    m_builtInProfile = !isUserProfileUrl(m_profileComboBox->currentUrl());
    m_convertBtnStatus = m_taskModel->convertButtonState();

    // With exactly one selection, its index is passed to the model and m_singleIdle is recomputed;
    // otherwise m_singleIdle keeps its previous value. An invalid index or a missing item is
    // logged and skips both steps.
    if (m_singleSelection) {
        const QModelIndex first = rows.first();
        ZomTaskItem *item = first.isValid() ? m_taskModel->getItem(first) : nullptr;
        if (!first.isValid() || !item) {
            logUiItemProblem();
        } else {
            m_taskModel->setSelectedIndex(first);
            m_singleIdle = !isBusy(stateOf(item));
        }
    }
    // m_selectionIdle ends false at the first busy item and true when every fetched item is idle;
    // rows without an item are logged and skipped, and with no usable rows the field keeps its
    // previous value.
    for (const QModelIndex &index : rows) {
        ZomTaskItem *item = m_taskModel->getItem(index);
        if (!item) {
            logUiItemProblem();
            continue;
        }
        if (isBusy(stateOf(item))) {
            m_selectionIdle = false;
            break;
        }
        m_selectionIdle = true;
    }
}

// Handles the header check signal. A value of 0 recounts from the model and redraws the header
// box, 1 marks every row checked without looking at the items, and any other value leaves the
// counts and flags reset to zero and false.
void MainWindow::slotIsItemChecked(int isAllChecked)
{
    m_anyChecked = false;
    m_watermarkOpen = false;
    m_checkedCount = 0;
    if (isAllChecked == 0) {
        m_currentView->setHeaderCheckState(0);
        const int rows = m_taskModel->rowCount(QModelIndex());
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = m_taskModel->index(row, 0);
            if (!index.isValid())
                continue;
            ZomTaskItem *item = m_taskModel->getItem(index);
            // m_anyChecked counts only fully checked items, while the count below takes any state
            // other than unchecked.
            if (item->checkState() == Qt::Checked)
                m_anyChecked = true;
            if (watermarkDialogOf(item))
                m_watermarkOpen = true;
        }
        if (m_anyChecked) {
            bool someUnchecked = false;
            // Worked example: with 3 rows of which 2 are checked, someUnchecked is set, the header
            // gets 0 and m_checkedCount is 2; with all 3 checked, the header gets 2 and
            // m_checkedCount is set to 3.
            for (int row = 0; row < rows; ++row) {
                ZomTaskItem *item = m_taskModel->getItem(m_taskModel->index(row, 0));
                if (item->checkState() != Qt::Unchecked)
                    ++m_checkedCount;
                else
                    someUnchecked = true;
            }
            if (rows > 0) {
                if (someUnchecked) {
                    m_currentView->headerCheckUpdate(0);
                } else {
                    m_currentView->headerCheckUpdate(2);
                    m_checkedCount = rows;
                }
            }
        } else {
            m_currentView->headerCheckUpdate(0);
        }
    } else if (isAllChecked == 1) {
        m_anyChecked = true;
        m_checkedCount = m_taskModel->rowCount(QModelIndex());
    }
}

void MainWindow::rewireStart(QToolButton *toolButton, QAction *action, void (MainWindow::*ownSlot)(), bool toResume)
{
    // Both the own slot and on_resume are disconnected from the button and the action before one
    // of them is reconnected, so repeated status signals never leave two slots on one click or the
    // same slot connected twice.
    disconnect(toolButton, &QToolButton::clicked, this, ownSlot);
    disconnect(action, &QAction::triggered, this, ownSlot);
    disconnect(toolButton, &QToolButton::clicked, this, &MainWindow::on_resume);
    disconnect(action, &QAction::triggered, this, &MainWindow::on_resume);
    if (toResume) {
        connect(toolButton, &QToolButton::clicked, this, &MainWindow::on_resume);
        connect(action, &QAction::triggered, this, &MainWindow::on_resume);
    } else {
        connect(toolButton, &QToolButton::clicked, this, ownSlot);
        connect(action, &QAction::triggered, this, ownSlot);
    }
}

void MainWindow::slotConvertButtonStatus(int status)
{
    // The quick-convert pair is rewired when m_quickConvert is set, otherwise the start pair.
    // Status 2 makes that pair resume, and any other status restores its own slot; the other pair
    // is left as it is.
    if (m_quickConvert)
        rewireStart(m_quickConvertBtn, ui->actionQuick_Convert, &MainWindow::on_quickConvert, status == kConvertButtonPaused);
    else
        rewireStart(m_startBtn, ui->actionStart_Transcoding, &MainWindow::on_start, status == kConvertButtonPaused);
}
