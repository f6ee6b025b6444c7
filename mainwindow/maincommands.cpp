/*
 * Implements the main window's commands for the task list, the log window, the output folder and
 * user profiles. Most task commands act on m_currentView and its selection, and the ones that
 * change the list end with updateAdFrameVisibility(). on_Rehearse() first commits the output
 * folder box, so a folder typed without leaving the box is checked before use. Profile commands
 * drive a ZoProfileSave object; when it reports done, they update the profile combo box and the
 * profile manager, and slotDeleteProfile() holds the selector steady during the swap.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "logwidget.h"
#include "preferencesdialog.h"
#include "vorpaneunits.h"
#include "zo.h"
#include "zodesktop.h"
#include "zofiledialogs.h"
#include "zoforeignnames.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zoprofilecombobox.h"
#include "zoprofilemanager.h"
#include "zoprofilepropertywidget.h"
#include "zoprofilesave.h"
#include "zotexts.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

// Logs the calling function's position followed by the text; used where a command gives up or
// meets an unexpected state.
void logPosition(const char *function, const char *text = "")
{
    ZO_LOG_POS(function);
    writeLog("%s", text);
}

} // namespace

QModelIndexList MainWindow::selectedRows() const
{
    QItemSelectionModel *selection = m_currentView->selectionModel();
    // Only column-0 indexes come back, one per selected row; a view without a selection model
    // gives an empty list.
    return selection ? selection->selectedRows(0) : QModelIndexList();
}

ZomTaskItem *MainWindow::selectedItem(int i) const
{
    const QModelIndexList rows = selectedRows();
    // A position at or past the selection's end gives nullptr; for example, i = 0 with nothing
    // selected.
    return i < rows.size() ? m_taskModel->getItem(rows.at(i)) : nullptr;
}

int MainWindow::askQuestion(const QString &text)
{
    // Yes is the default button; callers compare the result with QMessageBox::Yes.
    return ZoMessageBox::question(text, ZoPref::product_name(), QMessageBox::Yes | QMessageBox::No, this,
                                  QMessageBox::Yes, true);
}

void MainWindow::showInfo(const QString &text)
{
    ZoMessageBox::info(text, ZoPref::product_name(), this, true);
}

// A folder typed into the output box counts only once the box has checked
// it; the tool buttons take no focus, so the check runs here.
bool MainWindow::commitOutputFolder()
{
    return !m_destOutput || m_destOutput->commit();
}

void MainWindow::on_add()
{
    // Without a list view nothing is offered and the position is logged.
    if (m_listView)
        m_listView->addFiles(this, QModelIndex(), QStringLiteral("transcode"), QVariant());
    else
        logPosition("MainWindow::on_add");
    updateAdFrameVisibility();
}

void MainWindow::addPresentations(const QStringList &paths)
{
    // Nothing is added when no paths came or when Vorpaneunits reports the named process running.
    if (paths.isEmpty() || Vorpaneunits::CheckPowerPointRunning(QStringLiteral("POWERPNT.EXE"), this))
        return;
    QStringList found, missing;
    for (const QString &path : paths) {
        // A file whose name Qt could not read is there all the same: the view tells why it is not added.
        bool folder = false;
        // A name that ZoForeignNames reports as a folder is not taken as a file, so it goes to
        // missing unless QFileInfo sees a file there.
        const bool foreignFile = ZoForeignNames::standsForForeignName(path, &folder) && !folder;
        (QFileInfo(path).isFile() || foreignFile ? found : missing) << path;
    }
    if (!found.isEmpty()) {
        const int before = m_taskModel->rowCount();
        m_listView->addChosenFiles(found, QModelIndex(), QStringLiteral("transcode"), QVariant());
        // Rows from the old count onward are logged as new tasks; for example, 3 rows before and 5
        // after logs rows 3 and 4.
        for (int row = before; row < m_taskModel->rowCount(); ++row)
            writeLog("task from the command line: %s",
                     qPrintable(m_taskModel->getItem(m_taskModel->index(row, 0))->url()));
    }
    updateAdFrameVisibility();
    // Told after the others are in the list, in the file dialog's own words.
    if (!missing.isEmpty()) {
        const QString text = QCoreApplication::translate("QFileDialog", "%1\nFile not found.\nPlease verify the "
                                                                        "correct file name was given.");
        ZoMessageBox::alert(text.arg(listedLines(missing)), ZoPref::product_name(), this, true);
    }
}

void MainWindow::on_importDir()
{
    if (!Vorpaneunits::CheckPowerPointRunning(QStringLiteral("POWERPNT.EXE"), this)) {
        // The dialog starts at the last imported folder as passed through Zo::chooserFolder();
        // only a folder actually chosen is stored.
        const QString start = Zo::chooserFolder(ZoPref::value(QStringLiteral("last_imported_dir")).toString());
        const QString dir = ZoFileDialogs::getExistingDirectory(
            this, tr("Import all media files from the directory"), start,
            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        if (!dir.isEmpty()) {
            ZoPref::setValue(QStringLiteral("last_imported_dir"), dir);
            m_currentView->importDir(QStringList{dir}, 1, 1);
        }
    }
    // Runs even when the process check stopped the import.
    updateAdFrameVisibility();
}

void MainWindow::on_remove()
{
    m_currentView->removeSelected();
    updateAdFrameVisibility();
}

void MainWindow::on_editClear()
{
    m_currentView->removeItems(QModelIndex());
    updateAdFrameVisibility();
}

void MainWindow::on_editRename()
{
    m_currentView->renameCurrentItem();
}

void MainWindow::on_selectAll()
{
    m_currentView->selectAll();
}

void MainWindow::on_Check()
{
    // Each selected row's check state goes through the model's setData(), so the model's own rules
    // apply row by row.
    for (const QModelIndex &index : selectedRows())
        m_currentView->model()->setData(index, Qt::Checked, Qt::CheckStateRole);
}

void MainWindow::on_UnCheck()
{
    for (const QModelIndex &index : selectedRows())
        m_currentView->model()->setData(index, Qt::Unchecked, Qt::CheckStateRole);
}

void MainWindow::on_checkAll()
{
    m_currentView->checkAll();
}

void MainWindow::on_UncheckAll()
{
    m_currentView->uncheckAll();
}

void MainWindow::on_properties()
{
    m_currentView->showProperties();
}

void MainWindow::on_showInfoWindow()
{
    m_currentView->showProperties();
}

void MainWindow::openLog()
{
    // The log window is created once and kept; later calls reuse it.
    if (!m_logWidget) {
        m_logWidget = new LogWidget(m_taskModel, this);
        // Room for the converter's long lines; a stored geometry wins at the first show.
        m_logWidget->resize(640, 420);
        // Connected only at creation, so the window keeps following the view's current item
        // without duplicate connections.
        connect(m_currentView, QOverload<const QModelIndex &, const QModelIndex &>::of(&ZomTaskItemView::currentItemChanged),
                m_logWidget, &LogWidget::setCurrentItem);
    }
    // The log of the task the user has selected, not of the list's first.
    const QModelIndexList rows = selectedRows();
    // When the current row is among the selected rows it wins; otherwise the first entry of the
    // selection is used. With nothing selected, the window keeps whatever it showed before.
    if (!rows.isEmpty())
        m_logWidget->setCurrentItem(rows.contains(m_currentView->currentIndex().siblingAtColumn(0))
                                        ? m_currentView->currentIndex()
                                        : rows.first());
    m_logWidget->show();
}

void MainWindow::on_showLogWindow()
{
    openLog();
}

void MainWindow::on_showGrid(QAction *action)
{
    // Without an action the grid mode falls back to 3.
    m_currentView->setGridMode(action ? action->data().toInt() : 3);
}

void MainWindow::on_Rehearse()
{
    // Stored before the checks below, so it is set even when the rehearsal does not start.
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 1);
    m_quickConvert = false;
    // Rehearsal needs exactly one selected task and an accepted output folder; a rejected folder
    // has already been answered by the box's own alert.
    if (selectedRows().size() == 1 && commitOutputFolder())
        m_currentView->rehearse();
}

void MainWindow::on_DelRehearsal()
{
    if (selectedRows().isEmpty()) {
        logPosition("MainWindow::on_DelRehearsal", "no task selected");
        return;
    }
    if (askQuestion(tr("Are you sure to delete the recording result?\nDeleting it can not undo.")) != QMessageBox::Yes)
        return;
    ZomTaskItem *item = selectedItem(0);
    if (!item) {
        logPosition("MainWindow::on_DelRehearsal");
        return;
    }
    // The signal is connected just for this emit and disconnected afterwards, so only this item
    // receives the request.
    connect(this, SIGNAL(DelRehearseResult()), item, SLOT(on_DelRehearseResult()));
    emit DelRehearseResult();
    // The recorded flag is cleared and announced only after the item's slot has returned.
    item->setRecordedTask(false);
    item->emitTaskItemInfoChanged();
    disconnect(this, SIGNAL(DelRehearseResult()), item, SLOT(on_DelRehearseResult()));
}

void MainWindow::on_triggerViewAct()
{
    if (selectedRows().size() != 1)
        return;
    ZomTaskItem *item = selectedItem(0);
    // A finished task opens its output file; a task in any other state shows its properties
    // instead.
    if (item->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskDone) {
        const QString video = item->outputFilePath();
        if (!ZoDesktop::openPath(video)) {
            logPosition("MainWindow::on_triggerViewAct", "open file Failse");
            // An existing file that failed to open gets Zo::noProgramText(); a missing one gets
            // the unavailable-path message.
            showInfo(QFileInfo::exists(video) ? Zo::noProgramText(video)
                                              : tr("Cannot open %1.\nThe path is unavailable.").arg(video));
        }
    } else {
        m_currentView->showProperties();
    }
}

void MainWindow::showTaskListContextMenu(const QPoint &pos)
{
    // Built once from the window's own actions, so their enabled state and texts carry over; a
    // nullptr entry in the list stands for a separator.
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        const QList<QAction *> entries{ui->actionAddFiles,
                                       nullptr,
                                       ui->actionRemove,
                                       ui->actionClear,
                                       ui->actionRename,
                                       nullptr,
                                       ui->actionCheck,
                                       ui->actionUnCheck,
                                       nullptr,
                                       ui->actionQuick_Convert,
                                       ui->actionStart_Transcoding,
                                       ui->actionPause_Selected_Tasks,
                                       ui->actionStop_Selected_Tasks,
                                       nullptr,
                                       ui->actionAdd_watermark,
                                       ui->actionRehearse,
                                       ui->actionDelRehearsal,
                                       nullptr,
                                       ui->actionPlayoutputvideo,
                                       nullptr,
                                       ui->actionProperties};
        for (QAction *action : entries) {
            if (action)
                m_contextMenu->addAction(action);
            else
                m_contextMenu->addSeparator();
        }
    }
    // pos arrives in viewport coordinates, so it is mapped from the viewport, not from the view.
    m_contextMenu->popup(m_currentView->viewport()->mapToGlobal(pos));
}

void MainWindow::on_preferences()
{
    PreferencesDialog dialog(this);
    // The dialog's output-folder field is enabled only when the main window's box is.
    if (m_destOutput)
        dialog.setOutputFolderEnabled(m_destOutput->isEnabled());
    else
        logPosition("MainWindow::on_preferences");
    connect(&dialog, &PreferencesDialog::useGpuAccelerator, this, &MainWindow::slotUseGPUAccelerationChanged);
    dialog.exec();
    // The dialog may have changed the stored folder, so the box reloads its settings after exec()
    // returns.
    if (m_destOutput)
        m_destOutput->loadSettings();
}

void MainWindow::browseOutFolder()
{
    // Starts from the stored folder, then the default one; an empty default is only logged, and
    // the dialog opens with an empty start.
    QString start = ZoPref::value(m_destOutput->settingsKey(), QString()).toString();
    if (start.isEmpty()) {
        start = Vorpaneunits::GetDefaultOutputFolder();
        if (start.isEmpty())
            logPosition("MainWindow::browseOutFolder");
    }
    const QString dir = ZoFileDialogs::getExistingDirectory(this, tr("Open Directory"), start,
                                                            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (dir.isEmpty())
        return;
    const QString folder = QDir::toNativeSeparators(dir);
    m_destOutput->setEditText(folder);
    m_destOutput->addHistory(folder);
    // The picked folder is stored straight away, without going through the box's focus-out check.
    m_destOutput->saveSettings();
    if (QLineEdit *edit = m_destOutput->lineEdit())
        edit->setCursorPosition(0);
}

void MainWindow::openOutFolder()
{
    const QString folder = m_destOutput->currentText();
    // A relative or malformed text must not create folders anywhere.
    if (!Vorpaneunits::IsFolderNameValid(folder) || !Vorpaneunits::CreateFolder(folder))
        showInfo(tr("Cannot open %1.\nThe path is unavailable.").arg(folder));
    else if (!ZoDesktop::openPath(folder))
        showInfo(Zo::noProgramText(folder));
}

void MainWindow::buildProfileButtonMenu()
{
    // The menu is created and attached to the button only once.
    if (!m_profileMenu) {
        m_profileMenu = new QMenu(this);
        m_saveProfileButton->setMenu(m_profileMenu);
        m_saveProfileButton->setAutoRaise(false);
    }
    // Each call clears and recreates the four actions, so the stored action pointers always refer
    // to live ones.
    m_profileMenu->clear();
    m_saveAsAction = m_profileMenu->addAction(QString(), this, &MainWindow::saveAsProfile);
    m_saveAction = m_profileMenu->addAction(QString(), this, &MainWindow::saveProfile);
    m_renameAction = m_profileMenu->addAction(QString(), this, &MainWindow::renameProfile);
    m_deleteAction = m_profileMenu->addAction(QString(), this, &MainWindow::deleteProfile);
    retranslateProfileMenu();
}

// Requires buildProfileButtonMenu() to have run first, since it dereferences the four action
// pointers.
void MainWindow::retranslateProfileMenu()
{
    m_saveAsAction->setText(tr("&Save As..."));
    m_saveAction->setText(tr("S&ave"));
    m_renameAction->setText(tr("&Rename"));
    m_deleteAction->setText(tr("&Delete"));
}

void MainWindow::saveProfile()
{
    ZoProfileSave save(this);
    const QString url = m_profileComboBox->currentUrl();
    save.setProfileFile(url);
    // Overwrites the current profile's file with what the property widget holds now, then
    // reselects that profile.
    save.writeIniFile(&m_profileWidget->profileData().userItem);
    m_profileComboBox->selectProfile(url, QStringLiteral("User Defined"));
}

void MainWindow::prepareProfileNaming(ZoProfileSave &save)
{
    // An overProfile signal raised during naming goes to slotDeleteProfile().
    connect(&save, &ZoProfileSave::overProfile, this, &MainWindow::slotDeleteProfile);
    m_profileComboBox->setRootGroup(QStringLiteral("unamed"));
    save.profileNames = m_profileComboBox->profileNames();
}

void MainWindow::saveAsProfile()
{
    ZoProfileSave save(this);
    const QString url = m_profileComboBox->currentUrl();
    const QString text = m_profileComboBox->currentText();
    // Copied before the naming dialog runs, so what is saved is what the widget held when the
    // command started.
    const ProfileUserItem settings = m_profileWidget->profileData().userItem;
    prepareProfileNaming(save);
    save.saveProfileAs(url, text);
    // The user did not complete the naming, so nothing is written.
    if (!save.done) {
        qDebug("User not save");
        return;
    }
    save.writeIniFile(&settings);
    const QString path = save.newProfileFile();
    // When save reports the same file, its old entry is removed before the file is loaded again.
    if (save.sameFile)
        slotDeleteProfile(path);
    m_profileManager->loadProfile(path);
    m_profileComboBox->updateUserProfile(path, true);
}

void MainWindow::renameProfile()
{
    ZoProfileSave save(this);
    const QString url = m_profileComboBox->currentUrl();
    const QString text = m_profileComboBox->currentText();
    const ProfileUserItem settings = m_profileWidget->profileData().userItem;
    prepareProfileNaming(save);
    save.renameProfile(url, text);
    if (!save.done)
        return;
    // Rename writes the settings back into the same file, then removes the profile and loads it
    // again from that file.
    save.setProfileFile(url);
    save.writeIniFile(&settings);
    slotDeleteProfile(url);
    m_profileManager->loadProfile(url);
    m_profileComboBox->updateUserProfile(url, true);
}

void MainWindow::deleteProfile()
{
    ZoProfileSave save(this);
    const QString url = m_profileComboBox->currentUrl();
    save.deleteProfile(url, m_profileComboBox->currentText());
    if (save.done) {
        // Only a confirmed delete touches the combo box and the manager; a refusal is just logged.
        m_profileComboBox->updateUserProfile(url, false);
        m_profileManager->removeProfile(url);
    } else {
        logPosition("MainWindow::deleteProfile", "user not del profile");
    }
}

// Replacing or reloading a user profile moves the selector off it for a
// moment; the selected tasks must not follow and lose their settings.
void MainWindow::slotDeleteProfile(const QString &fileName)
{
    // m_selectorPassing is true only for the two calls below and returns to its former value when
    // the function exits.
    const QScopedValueRollback<bool> passing(m_selectorPassing, true);
    m_profileComboBox->updateUserProfile(fileName, false);
    m_profileManager->removeProfile(fileName);
}
