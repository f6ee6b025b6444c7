/*
 * Drives a conversion run from the main window. The start, quick-convert, pause, resume and stop
 * slots pass work to the current task view and keep the task model's run phase and convert button
 * in step. The progress slots feed the status bar. slot_TasksFinished reads two preferences:
 * afterdone_bool, set by each start, and property_afterdone, set from the after-done menu.
 * Together they decide whether a power action follows. The tray and Run Background slots hide the
 * frame and bring it back, and quitting goes through closeEvent.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "zolog.h"
#include "zomessagebox.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopowerstate.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zoprofilecombobox.h"
#include "zoprogressstatusbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QThread>

namespace {

// Veraz Avorava is run mode 3 of the task model.
constexpr int kRunModeQuickConvert = 3;
constexpr int kConvertButtonStopped = 3;

// The after-done choices in the order of their stored index.
QList<QAction *> afterDoneActions(Ui::MainWindow *ui)
{
    // Position in this list is the index stored as property_afterdone and mapped by afterDoneCode,
    // so reordering it changes what stored values mean.
    return {ui->actionDo_nothing, ui->actionQuit_Application, ui->actionShutdown_Computer, ui->actionStandby,
            ui->actionHiberate};
}

} // namespace

// Maps a stored after-done index to the code given to ZoPowerState, for example index 2 gives 4.
// Index 0 (Do nothing) and anything outside 1..4 give -1, on which slot_TasksFinished does
// nothing.
int MainWindow::afterDoneCode(int index)
{
    switch (index) {
    case 1:
        return 0;   // exit the program
    case 2:
        return 4;   // shut down
    case 3:
        return 1;   // stand by
    case 4:
        return 2;   // hibernate
    default:
        return -1;
    }
}

void MainWindow::on_start()
{
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 1);
    // Remembers the kind of run so that on_resume restarts the same kind.
    m_quickConvert = false;
    if (commitOutputFolder())
        m_currentView->startTp(0);
}

void MainWindow::on_startSelectedTasks()
{
    on_start();
}

void MainWindow::on_quickConvert()
{
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 1);
    m_quickConvert = true;
    if (commitOutputFolder())
        m_currentView->startQuickTp(0);
}

void MainWindow::on_pause()
{
    m_currentView->pauseTp();
}

void MainWindow::on_pauseSelectedTasks()
{
    m_currentView->pauseTp();
}

void MainWindow::on_resume()
{
    if (m_quickConvert) {
        m_taskModel->setRunPhase(kRunModeQuickConvert);
        m_currentView->startQuickTp(1);
    } else {
        m_currentView->startTp(1);
    }
}

void MainWindow::on_stop()
{
    // A run that ends while the user thinks it over leaves nothing to stop.
    if (m_running
        && ZoMessageBox::questionUntil(tr("Are you sure to stop converting?"), ZoPref::product_name(),
                                       QMessageBox::Yes | QMessageBox::No, this, QMessageBox::Yes, m_taskModel,
                                       &ZomTaskItemModel::tpFinished)
            != QMessageBox::Yes)
        return;
    // Both branches set the button to stopped, set the run phase to 0 and stop the view. While
    // running, the model is reset before stopTp; otherwise it is reset after it.
    if (m_running) {
        m_taskModel->changeConvertBtnStatus(kConvertButtonStopped);
        m_taskModel->setRunPhase(0);
        m_currentView->stopTp();
    } else {
        m_currentView->stopTp();
        m_taskModel->changeConvertBtnStatus(kConvertButtonStopped);
        m_taskModel->setRunPhase(0);
    }
    slotTpInfoChanged(0.0);
}

void MainWindow::on_stopSelectedTasks()
{
    on_stop();
}

void MainWindow::on_afterDoneSetting()
{
    // A sender outside the five after-done actions, or a sender that is not a QAction, gives index
    // -1 and changes nothing.
    auto *sender = qobject_cast<QAction *>(QObject::sender());
    const QList<QAction *> actions = afterDoneActions(ui.get());
    const int index = actions.indexOf(sender);
    if (index < 0)
        return;
    for (QAction *action : actions)
        action->setChecked(action == sender);
    ZoPref::setValue(QStringLiteral("property_afterdone"), index);
}

void MainWindow::slotTpStarted()
{
    m_statusBar->setValue(0);
}

void MainWindow::slotTpInfoChanged(double fraction)
{
    // fraction is taken as 0..1 and truncated to a whole percent: 0.257 gives 25.
    m_statusBar->setValue(int(fraction * 100));
    m_statusBar->setText(m_taskModel->tpProgressText());
}

void MainWindow::slotTpFinished()
{
    m_statusBar->setValue(100);
    m_statusBar->setText(m_taskModel->tpProgressText());
    m_currentView->viewport()->update();
    emit allItemsFinished();
}

void MainWindow::slotTpItemFinished()
{
    m_currentView->viewport()->update();
}

// Runs before each task starts. It creates the chosen output folder if it is missing and gives the
// task an absolute path, so a relative entry resolves against the current working directory.
void MainWindow::slotBeforeTpStart(ZomTaskItem *mi)
{
    const QString folder = m_destOutput->currentText();
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    mi->setOutputDir(QFileInfo(folder).absoluteFilePath());
}

void MainWindow::slot_TasksFinished()
{
    // The running flag follows the ended run before an exit meets the close
    // question.
    updateUiState();
    // afterdone_bool counts as true when never stored; when false, the end of the run is only
    // logged.
    if (!ZoPref::value(QStringLiteral("afterdone_bool"), true).toBool()) {
        ZO_LOG_POS("MainWindow::slot_TasksFinished");
        writeLog("%s", "\n");
        return;
    }
    const int code = afterDoneCode(ZoPref::value(QStringLiteral("property_afterdone"), 0).toInt());
    if (code < 0)
        return;
    ZoPowerState power(code, this);
    power.exec();
}

void MainWindow::initTrayIcon()
{
    // Without a system tray m_trayIcon stays null, and every other use checks it first.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qDebug("system don't support systemtrayicon");
        return;
    }
    if (m_trayIcon)
        return;
    const QString skinned = ZoPref::skinDir() + QStringLiteral("/appicon.png");
    m_trayIcon = new QSystemTrayIcon(QIcon(QFileInfo::exists(skinned) ? skinned : QStringLiteral(":/zofc0/appicon.png")),
                                     this);
    m_trayIcon->setToolTip(ZoPref::product_name());
    auto *menu = new QMenu;   // a tray menu has no parent widget
    // Deletes the parentless menu when the window goes.
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    QAction *open = menu->addAction(tr("Open") + QLatin1Char(' ') + ZoPref::product_name());
    connect(open, &QAction::triggered, this, &MainWindow::on_resumeMainWindow);
    menu->addSeparator();
    menu->addActions({ui->actionStart_Transcoding, ui->actionPause, ui->actionStop});
    menu->addSeparator();
    menu->addActions({frameworkAction(Help), frameworkAction(About)});
    menu->addSeparator();
    menu->addAction(frameworkAction(CheckUpdate));
    menu->addSeparator();
    menu->addAction(frameworkAction(Exit));
    m_trayIcon->setContextMenu(menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::on_trayIconActivated);
    // Starts hidden; on_workBackground shows it and on_resumeMainWindow hides it again.
    m_trayIcon->setVisible(false);
}

void MainWindow::on_workBackground()
{
    QWidget *frame = widgetFrame();
    if (!frame->isHidden())
        frame->hide();
    if (m_trayIcon)
        m_trayIcon->setVisible(true);
}

void MainWindow::on_resumeMainWindow()
{
    // The frame itself: once the window manager has closed it, it has no
    // native window and is no native parent any more.
    QWidget *frame = widgetFrame();
    if (frame->isHidden())
        frame->show();
    // Run Background may have hidden a minimised window.
    if (frame->isMinimized())
        frame->showNormal();
    frame->raise();
    frame->activateWindow();
    if (m_trayIcon)
        m_trayIcon->setVisible(false);
}

void MainWindow::on_trayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick)
        on_resumeMainWindow();
}

void MainWindow::on_QuitApplication()
{
    // A new QCloseEvent starts accepted. closeEvent ignores it when the user declines to stop a
    // running conversion, and the application then keeps running.
    QCloseEvent event;
    QCoreApplication::sendEvent(this, &event);
    if (event.isAccepted())
        QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A running conversion is stopped only after a Yes answer; any other answer cancels the close.
    if (m_running) {
        const QString text =
            tr("Converting in progress, do you want to stop it\nand exit %1?").arg(ZoPref::product_name());
        if (askQuestion(text) != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        m_currentView->stopTp();
    }
    // The dialogs finish their own closing before the layout is stored.
    if (waterMarkAllDialog())
        QThread::msleep(2000);
    saveFrameGeometry(true, true, true, false);
    ZoPref::setValue(objectName() + QStringLiteral("_layout"), saveState(0));
    event->accept();
    m_profileComboBox->saveSettings();
    ZoMainWindow::closeEvent(event);
}
