#pragma once

#include "mainusagecounters.h"
#include "zomainwindow.h"
#include "zomsgbus.h"

#include <QItemSelection>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class LogWidget;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QMovie;
class QPushButton;
class QSplitter;
class QToolButton;
class SlideMsgReceiver;
class WatermarkSettingDlg;
class ZoCommandBar;
class ZoEffectModel;
class ZoGroupItemView;
class ZoProfileSave;
class ZoPPTComboBox;
class ZoProfileComboBox;
class ZoProfileListView;
class ZoProfileManager;
class ZoProfileModel;
class ZoProfilePropertyWidget;
class ZoProgressStatusBar;
class ZoProperty;
class ZomTaskItem;
class ZomTaskItemModel;
class ZomTaskItemView;

namespace Ui {
class MainWindow;
}

// The record flag: presentation recording and the thumbnail view are
// available. True at start; the start-up code sets it once the renderer's
// version has been checked.
void setPowerPointAvailable(bool available);
bool powerPointAvailable();

// The program's window: the task list with its two views, the profile
// selector and settings panel, the output folder, the run commands and
// their state, the after-done choice, the tray icon and the GPU panel.
class MainWindow : public ZoMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void applyPanelVisibility();
    // Message 34002 with 12345/54321 brings the window back.
    bool platformMessage(uint message, quintptr wParam, qintptr lParam) override;
    // The id of "SlideMsgWindow", 0 when it is no longer a window.
    ZoWinId GetSlideMsgHWND() const;
    // Presentations named on a command line become tasks, checked as a
    // choice in the file dialog is.
    void addPresentations(const QStringList &paths);

    // The power-state code of an after-done index, -1 for none.
    static int afterDoneCode(int index);

public slots:
    void updateAdFrameVisibility();
    void retranslate() override;
    void updateUiState() override;
    void skinChanged(ZoSkin *skin) override;

signals:
    void DelRehearseResult();
    void allItemsFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

protected slots:
    // task list, profile and output-folder commands
    void on_BtnPress();
    void on_invalidPath(bool bValid);
    void on_currentIndexChanged(int index);
    void on_add();
    void saveProfile();
    void saveAsProfile();
    void deleteProfile();
    void slotDeleteProfile(const QString &fileName);
    void renameProfile();
    void browseOutFolder();
    void openOutFolder();
    void openLog();
    void on_importDir();
    void on_properties();
    void on_remove();
    void on_editRename();
    void on_editClear();
    void on_selectAll();
    void on_Check();
    void on_UnCheck();
    void on_checkAll();
    void on_UncheckAll();
    void on_Rehearse();
    void on_DelRehearsal();
    void on_triggerViewAct();
    void on_showInfoWindow();
    void on_showLogWindow();
    void on_showGrid(QAction *action);
    void on_preferences();
    void showTaskListContextMenu(const QPoint &pos);

    // run control, after-done, tray and exit
    void on_QuitApplication();
    void on_start();
    void on_pause();
    void on_resume();
    void on_stop();
    void on_quickConvert();
    void on_startSelectedTasks();
    void on_pauseSelectedTasks();
    void on_stopSelectedTasks();
    void on_afterDoneSetting();
    void on_workBackground();
    void slotTpInfoChanged(double fraction);
    void slotBeforeTpStart(ZomTaskItem *mi);
    void slotTpStarted();
    void slotTpFinished();
    void slotTpItemFinished();
    void on_resumeMainWindow();
    void on_trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void slot_TasksFinished();

    // GPU panel
    void slotGUPTestApply(int state, int err);
    void slotUseGPUAccelerationChanged(bool bUse);
    void slotChangeGPUState();

    // usage counters
    void slotCiaStaticticCovert(bool success);
    void slotciaInfoSelect(int convertCase);
    void on_CiaModelConvertProfile(int profile);

    // watermark dialogs
    void on_WaterMark();
    void applyWaterMarkToItemData(ZoEffectModel *model, int applyTo);
    void waterMarkClose();
    bool waterMarkAllDialog();
    void waterMarkRetranslate();
    void itemDlgActive();

    // panels
    void slotCurrentProfileChange(const QString &url, const QString &group);
    void slotPropertyValueChanged(ZoProperty *prop);
    void switchViewModel();
    void slotItemSelectStatus(ZomTaskItem *ti);

    // action state
    void slotIsItemChecked(int isAllChecked);
    void slotConvertButtonStatus(int status);

    // connected where the window is built; nothing to do
    void on_showProgress() {}
    void on_keepProgressVisible(bool) {}
    void slotStatusTextReady(const QString &, ZomTaskItem *) {}
    void slotSelectionItemChanged(int) {}
    void slotSplitterMoved() {}

private:
    // construction
    void loadCentralForm();
    void findChildWidgets();
    void rebuildToolsMenu();
    void initActions();
    void initProfilePanel();
    void initTaskListPanel();
    void chooseInitialProfile();
    QString fallbackProfile() const;
    void tellUnreadableProfiles(const QString &notAProfile);
    void initDestPanel();
    void initTrayIcon();
    void connectButtons();
    void restoreViewSettings();
    void saveViewSettings();
    void resizeForFirstStart();
    void initGpuUsage();
    void startGpuDetection();
    void updateGpuToolTips();
    void removeTaskFolders();
    void buildProfileButtonMenu();
    void retranslateProfileMenu();
    void syncToolButtons();
    void setProfileComboView(const QString &viewName);
    void setTaskViewMode(bool list);

    // commands
    QModelIndexList selectedRows() const;
    // A naming dialog over the user profiles, that knows the names taken and may replace one.
    void prepareProfileNaming(ZoProfileSave &save);
    ZomTaskItem *selectedItem(int i) const;
    bool commitOutputFolder();
    void showInfo(const QString &text);
    int askQuestion(const QString &text);

    // watermark dialogs
    WatermarkSettingDlg *watermarkDialogOf(ZomTaskItem *item);
    ZoEffectModel *workingCopy(const ZoEffectModel *source, QObject *parent);

    // action state
    void updateUiItem();
    void rewireStart(QToolButton *button, QAction *action, void (MainWindow::*own)(), bool toResume);

    std::unique_ptr<Ui::MainWindow> ui;

    QWidget *m_centerWidget = nullptr;
    QSplitter *m_splitter = nullptr;
    QToolButton *m_addBtn = nullptr;
    QToolButton *m_waterMarkBtn = nullptr;
    QToolButton *m_removeBtn = nullptr;
    QToolButton *m_shootBtn = nullptr;
    QToolButton *m_quickConvertBtn = nullptr;
    QToolButton *m_startBtn = nullptr;
    QToolButton *m_pauseBtn = nullptr;
    QToolButton *m_stopBtn = nullptr;
    QToolButton *m_saveProfileButton = nullptr;
    QPushButton *m_browseButton = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_logButton = nullptr;
    QPushButton *m_listButton = nullptr;
    QPushButton *m_iconButton = nullptr;
    QFrame *m_propFrame = nullptr;
    QFrame *m_rightFrame = nullptr;
    QFrame *m_bottomFrame = nullptr;
    QFrame *m_outputFrame = nullptr;
    QFrame *m_statusFrame = nullptr;
    QFrame *m_adFrame = nullptr;
    QFrame *m_taskListFrame = nullptr;
    ZoPPTComboBox *m_destOutput = nullptr;
    ZoProgressStatusBar *m_statusBar = nullptr;

    ZoProfileManager *m_profileManager = nullptr;
    ZoProfilePropertyWidget *m_profileWidget = nullptr;
    ZoProfileComboBox *m_profileComboBox = nullptr;
    ZoGroupItemView *m_groupView = nullptr;
    ZoProfileListView *m_profileListView = nullptr;
    ZoProfileModel *m_profileModel = nullptr;

    ZoCommandBar *m_toolBar = nullptr;

    ZomTaskItemModel *m_taskModel = nullptr;
    ZomTaskItemView *m_listView = nullptr;
    ZomTaskItemView *m_iconView = nullptr;
    ZomTaskItemView *m_currentView = nullptr;

    LogWidget *m_logWidget = nullptr;

    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_renameAction = nullptr;
    QMenu *m_contextMenu = nullptr;
    QMenu *m_profileMenu = nullptr;
    QMenu *m_addMenu = nullptr;
    QActionGroup *m_gridGroup = nullptr;

    MainUsageCounters m_counters;
    bool m_selectorPassing = false;   // the selector leaves a user profile being replaced

    QSystemTrayIcon *m_trayIcon = nullptr;
    QItemSelection m_savedSelection;

    // GPU panel (each may be missing from the form)
    QLabel *m_labelGpuAccelerator = nullptr;
    QLabel *m_cudaGifLabel = nullptr;
    QLabel *m_atiGifLabel = nullptr;
    QToolButton *m_btnCuda = nullptr;
    QToolButton *m_btnATI = nullptr;
    QPushButton *m_btnPreferences = nullptr;
    QMovie *m_cudaMovie = nullptr;
    QMovie *m_atiMovie = nullptr;

    // state kept by the action-state refresh
    int m_rowCount = 0;
    int m_selectedCount = 0;
    int m_checkedCount = 0;
    int m_convertBtnStatus = 0;
    bool m_hasTasks = false;
    bool m_singleSelection = false;
    bool m_builtInProfile = false;
    bool m_anyChecked = false;
    bool m_watermarkOpen = false;
    bool m_selectionEditable = false;
    bool m_removable = false;
    bool m_singleIdle = true;
    bool m_selectionIdle = true;
    bool m_check = false;
    bool m_uncheck = false;
    bool m_record = false;
    bool m_quickEnable = false;
    bool m_start = false;
    bool m_pause = false;
    bool m_running = false;
    bool m_watermark = false;
    bool m_play = false;
    bool m_deleteRecording = false;
    bool m_selectionHasRecording = false;

    bool m_quickConvert = false;       // the last run was started by Veraz Avorava
    bool m_outputPathValid = true;

    SlideMsgReceiver *m_slideMsgReceiver = nullptr;

    // The open watermark dialogs, one per task; the active one last
    // confirmed applying to all tasks.
    struct WatermarkDialogEntry
    {
        QPointer<ZomTaskItem> item;
        QPointer<WatermarkSettingDlg> dialog;
        bool active = false;
    };
    QList<WatermarkDialogEntry> m_watermarkDialogs;
};
