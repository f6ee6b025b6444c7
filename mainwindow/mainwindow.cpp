/*
 * Builds and tears down the main window. The constructor loads the central form through
 * MainUiLoader, looks up its children by object name and creates the list and icon task views
 * itself. It then connects actions and buttons and restores panel, grid and view settings from
 * preferences. The calls depend on that order, because each later step uses pointers or the action
 * group set by an earlier one. The destructor writes the view settings back and removes task work
 * folders. Retranslation, skin changes and a platform message that brings the window back are
 * handled here too.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "effectdescription.h"
#include "mainuiloader.h"
#include "slidemsgreceiver.h"
#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zocommandbar.h"
#include "zoeffectmodel.h"
#include "zolangitemmodel.h"
#include "zolog.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zoprofilecombobox.h"
#include "zoprofilemanager.h"
#include "zoprofilemodel.h"
#include "zoprofilepropertywidget.h"
#include "zoproductinfo.h"
#include "zoprogressstatusbar.h"
#include "zoskin.h"
#include "zoparts.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include <atomic>

namespace {

// When false, findChildWidgets shows the list view and retranslate forces it to be the current
// view.
std::atomic<bool> g_pptRecordAvailable{true};

constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 520;
const QSize kFirstStartFrameSize(820, 560);

} // namespace

void setPowerPointAvailable(bool available)
{
    g_pptRecordAvailable = available;
}

bool powerPointAvailable()
{
    return g_pptRecordAvailable;
}

MainWindow::MainWindow(QWidget *parent)
    : ZoMainWindow(parent), ui(new Ui::MainWindow), m_counters(g_pptUsable)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("appWindow"));
    // The form's own title ("Main Window") is for the designer only.
    setAllWindowTitle(ZoProductInfo::productInfo(QStringLiteral("BRAND_TITLE")));
    loadCentralForm();
    findChildWidgets();
    rebuildToolsMenu();
    initialize();
    initActions();
    initProfilePanel();
    initTaskListPanel();
    initDestPanel();
    // Matches the whole percent that slotTpInfoChanged and slotTpFinished set.
    m_statusBar->setRange(0, 100);
    initTrayIcon();
    // Reads the stored counters and sends them on before the window is shown.
    m_counters.load();
    if (auto *box = qobject_cast<QBoxLayout *>(m_rightFrame->layout()))
        box->setStretchFactor(m_propFrame, 100);
    m_addBtn->setFocus(Qt::OtherFocusReason);
    connectButtons();
    restoreViewSettings();
    enableUpdateUi(true);
    // Without g_pptUsable the stored view preference is ignored and true is passed.
    setTaskViewMode(g_pptUsable ? ZoPref::value(QStringLiteral("taskviewlisttype"), false).toBool() : true);
    m_listView->loadGettingStartedImage();
    m_iconView->loadGettingStartedImage();
    // The form's least width for the panel's frame may be less than the
    // panel needs with a large font; the splitter would then cut the panel.
    m_rightFrame->setMinimumWidth(qMax(m_rightFrame->minimumWidth(), m_propFrame->minimumSizeHint().width()));
    setMinimumSizeOnScreen(QSize(kMinimumWidth, kMinimumHeight));
    resizeForFirstStart();
    ui->actionRun_Background->setVisible(false);
    // Any stored value other than "0", including none at all, turns on the automatic update check
    // once and then stores "0".
    if (ZoPref::value(QStringLiteral("FirstRun"), QStringLiteral("default")).toString() != QLatin1String("0")) {
        ZoPref::setValue(QStringLiteral("FirstRun"), QStringLiteral("0"));
        setAutoCheckUpdate(true);
    }
    // The static initialiser runs once per process, so a second window does not register the
    // descriptions again.
    static const bool descriptionsRegistered = [] {
        ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
        return true;
    }();
    Q_UNUSED(descriptionsRegistered);
    m_slideMsgReceiver = new SlideMsgReceiver(this);
    // The slide message receiver is tied to the list view, whichever view is current.
    m_slideMsgReceiver->setTaskView(m_listView);
    initGpuUsage();
    // The form has no "adFrame": the getting-started web panel is left out,
    // and the task views show their own getting-started picture instead.
}

MainWindow::~MainWindow()
{
    enableUpdateUi(false);
    // View settings are saved while the actions and the grid group they are read from still exist.
    saveViewSettings();
    delete m_profileComboBox;   // stores the last profile
    m_profileComboBox = nullptr;
    removeTaskFolders();
    ZoParts::disconnectFrom(this);
}

void MainWindow::loadCentralForm()
{
    MainUiLoader loader;
    loader.setLanguageChangeEnabled(true);
    loader.setTranslationEnabled(true);
    QFile file(ZoPref::appDir() + QStringLiteral("/ui/x_vorpane.ui"));
    file.open(QIODevice::ReadOnly);
    // A null result ends the program with qFatal, so every later step can count on a central
    // widget.
    m_centerWidget = loader.load(&file, this);
    if (!m_centerWidget)
        qFatal("the main window form %s cannot be loaded", qPrintable(file.fileName()));
    m_centerWidget->setObjectName(QStringLiteral("centerWidget"));
    setCentralWidget(m_centerWidget);
    // The problem list only goes to the log; construction continues either way.
    MainUiLoader::verifyChildren(m_centerWidget);
}

void MainWindow::findChildWidgets()
{
    QWidget *c = m_centerWidget;
    m_rightFrame = c->findChild<QFrame *>(QStringLiteral("rightFrame"));
    m_bottomFrame = c->findChild<QFrame *>(QStringLiteral("bottomFrame"));
    m_outputFrame = c->findChild<QFrame *>(QStringLiteral("outputFrame"));
    m_propFrame = c->findChild<QFrame *>(QStringLiteral("propFrame"));
    m_statusFrame = c->findChild<QFrame *>(QStringLiteral("statusFrame"));
    m_toolBar = c->findChild<ZoCommandBar *>(QStringLiteral("toolBar"));
    m_adFrame = c->findChild<QFrame *>(QStringLiteral("adFrame"));
    m_taskListFrame = c->findChild<QFrame *>(QStringLiteral("taskListFrame"));

    // The views are created here rather than in the form. Only the second argument differs between
    // them, and the list view is current at first.
    m_listView = new ZomTaskItemView(m_taskListFrame, false);
    m_iconView = new ZomTaskItemView(m_taskListFrame, true);
    m_currentView = m_listView;
    auto *views = new QHBoxLayout(m_taskListFrame);
    views->setContentsMargins(0, 0, 0, 0);
    views->addWidget(m_listView);
    views->addWidget(m_iconView);
    // The list view is hidden when recording is available and shown otherwise; the icon view
    // starts hidden in both cases.
    if (g_pptRecordAvailable)
        m_listView->hide();
    else
        m_listView->show();
    m_iconView->hide();

    m_splitter = c->findChild<QSplitter *>(QStringLiteral("splitter"));
    // Disabling handle 1 keeps the user from dragging the divider; the two panes start at 680 and
    // 200.
    m_splitter->handle(1)->setEnabled(false);
    m_splitter->setSizes({680, 200});
    connect(m_splitter, &QSplitter::splitterMoved, this, &MainWindow::slotSplitterMoved);

    m_addBtn = c->findChild<QToolButton *>(QStringLiteral("addBtn"));
    if (m_addBtn) {
        m_addMenu = new QMenu(this);
        m_addMenu->addAction(ui->actionAddFiles);
        m_addMenu->addSeparator();
        m_addMenu->addAction(ui->actionImportDir);
        m_addBtn->setMenu(m_addMenu);
        // A click on the button runs on_add through connectButtons, while its arrow opens the
        // two-item menu.
        m_addBtn->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_removeBtn = c->findChild<QToolButton *>(QStringLiteral("removeBtn"));
    m_waterMarkBtn = c->findChild<QToolButton *>(QStringLiteral("waterMarkBtn"));
    m_shootBtn = c->findChild<QToolButton *>(QStringLiteral("shootBtn"));
    m_startBtn = c->findChild<QToolButton *>(QStringLiteral("startBtn"));
    m_pauseBtn = c->findChild<QToolButton *>(QStringLiteral("pauseBtn"));
    m_stopBtn = c->findChild<QToolButton *>(QStringLiteral("stopBtn"));
    m_quickConvertBtn = c->findChild<QToolButton *>(QStringLiteral("quickConvertBtn"));
    m_saveProfileButton = c->findChild<QToolButton *>(QStringLiteral("saveProfileButton"));
    m_browseButton = c->findChild<QPushButton *>(QStringLiteral("browseButton"));
    m_openButton = c->findChild<QPushButton *>(QStringLiteral("openButton"));
    m_logButton = c->findChild<QPushButton *>(QStringLiteral("logButton"));
    m_listButton = c->findChild<QPushButton *>(QStringLiteral("listButton"));
    m_iconButton = c->findChild<QPushButton *>(QStringLiteral("iconButton"));
    m_profileComboBox = c->findChild<ZoProfileComboBox *>(QStringLiteral("profileComboBox"));
    m_destOutput = c->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    m_statusBar = c->findChild<ZoProgressStatusBar *>(QStringLiteral("statusBar"));
}

void MainWindow::rebuildToolsMenu()
{
    QMenu *tools = ui->menuTools;
    tools->addSeparator();
    // Removing and adding again moves these two actions to the end of the Tools menu, after the
    // new separator.
    for (QAction *action : {ui->actionPlayoutputvideo, ui->actionPrefence}) {
        tools->removeAction(action);
        tools->addAction(action);
    }
}

void MainWindow::initActions()
{
    const struct
    {
        QAction *action;
        void (MainWindow::*slot)();
    } handlers[] = {
        {ui->actionAddFiles, &MainWindow::on_add},
        {ui->actionImportDir, &MainWindow::on_importDir},
        {ui->actionProperties, &MainWindow::on_properties},
        {ui->actionQuick_Convert, &MainWindow::on_quickConvert},
        {ui->actionPause, &MainWindow::on_pause},
        {ui->actionStop, &MainWindow::on_stop},
        {ui->actionRun_Background, &MainWindow::on_workBackground},
        {ui->actionRemove, &MainWindow::on_remove},
        {ui->actionClear, &MainWindow::on_editClear},
        {ui->actionRename, &MainWindow::on_editRename},
        {ui->actionSelect_All, &MainWindow::on_selectAll},
        {ui->actionCheck, &MainWindow::on_Check},
        {ui->actionUnCheck, &MainWindow::on_UnCheck},
        {ui->actionCheck_All, &MainWindow::on_checkAll},
        {ui->actionUncheck_All, &MainWindow::on_UncheckAll},
        {ui->actionRehearse, &MainWindow::on_Rehearse},
        {ui->actionDelRehearsal, &MainWindow::on_DelRehearsal},
        {ui->actionStop_Selected_Tasks, &MainWindow::on_stopSelectedTasks},
        {ui->actionPause_Selected_Tasks, &MainWindow::on_pauseSelectedTasks},
        {ui->actionShowLogWindow, &MainWindow::on_showLogWindow},
        {ui->actionShowInfoWindow, &MainWindow::on_showInfoWindow},
        {ui->actionStart_Transcoding, &MainWindow::on_start},
        {ui->actionPlayoutputvideo, &MainWindow::on_triggerViewAct},
        {ui->actionPrefence, &MainWindow::on_preferences},
        {ui->actionAdd_watermark, &MainWindow::on_WaterMark},
    };
    for (const auto &h : handlers)
        connect(h.action, &QAction::triggered, this, h.slot);
    // All five after-done actions share one slot, which tells them apart by sender.
    for (QAction *action : {ui->actionDo_nothing, ui->actionQuit_Application, ui->actionShutdown_Computer,
                            ui->actionStandby, ui->actionHiberate})
        connect(action, &QAction::triggered, this, &MainWindow::on_afterDoneSetting);

    m_gridGroup = new QActionGroup(this);
    const struct
    {
        QAction *action;
        int mode;
    } grid[] = {{ui->actionShowHLine, 1}, {ui->actionShowVLine, 0}, {ui->actionShowGrid, 2}, {ui->actionHideGrid, 3}};
    for (const auto &g : grid) {
        g.action->setData(g.mode);
        // A QActionGroup is exclusive by default, so only one grid action is checked at a time.
        m_gridGroup->addAction(g.action);
    }
    connect(m_gridGroup, &QActionGroup::triggered, this, &MainWindow::on_showGrid);

    QAction *exit = frameworkAction(Exit);
    // The framework's exit goes to on_QuitApplication instead, so closeEvent still asks about a
    // running conversion.
    disconnect(exit, &QAction::triggered, this, &MainWindow::on_fileExit);
    connect(exit, &QAction::triggered, this, &MainWindow::on_QuitApplication);
}

void MainWindow::connectButtons()
{
    connect(m_addBtn, &QToolButton::clicked, this, &MainWindow::on_add);
    connect(m_removeBtn, &QToolButton::clicked, this, &MainWindow::on_remove);
    connect(m_shootBtn, &QToolButton::clicked, this, &MainWindow::on_Rehearse);
    connect(m_waterMarkBtn, &QToolButton::clicked, this, &MainWindow::on_WaterMark);
    connect(m_startBtn, &QToolButton::clicked, this, &MainWindow::on_start);
    connect(m_quickConvertBtn, &QToolButton::clicked, this, &MainWindow::on_quickConvert);
    connect(m_pauseBtn, &QToolButton::clicked, this, &MainWindow::on_pause);
    connect(m_stopBtn, &QToolButton::clicked, this, &MainWindow::on_stop);
    connect(m_saveProfileButton, &QToolButton::clicked, this, &MainWindow::saveAsProfile);
    connect(m_browseButton, &QPushButton::clicked, this, &MainWindow::browseOutFolder);
    connect(m_openButton, &QPushButton::clicked, this, &MainWindow::openOutFolder);
    connect(m_logButton, &QPushButton::clicked, this, &MainWindow::openLog);
    connect(m_listButton, &QPushButton::clicked, this, &MainWindow::switchViewModel);
    connect(m_iconButton, &QPushButton::clicked, this, &MainWindow::switchViewModel);
    connect(m_destOutput, &ZoPPTComboBox::invalidPath, this, &MainWindow::on_invalidPath);
    // activated fires only on a user choice, not on index changes made in code.
    connect(m_destOutput, QOverload<int>::of(&QComboBox::activated), this, &MainWindow::on_currentIndexChanged);
    connect(m_saveProfileButton, &QToolButton::pressed, this, &MainWindow::on_BtnPress);
}

void MainWindow::restoreViewSettings()
{
    ui->actionViewRightFrame->setChecked(ZoPref::value(QStringLiteral("right_frame_visible"), true).toBool());
    ui->actionViewStatusFrame->setChecked(ZoPref::value(QStringLiteral("status_frame_visible"), true).toBool());
    ui->actionViewOutputFrame->setChecked(ZoPref::value(QStringLiteral("output_frame_visible"), true).toBool());
    ui->actionViewToolBar->setChecked(ZoPref::value(QStringLiteral("commandbar_visible"), true).toBool());
    // The default 3 hides the grid, and any value outside 0..2 does the same.
    const int grid = ZoPref::value(QStringLiteral("taskview_grid"), 3).toInt();
    switch (grid) {
    case 1:
        ui->actionShowHLine->setChecked(true);
        break;
    case 0:
        ui->actionShowVLine->setChecked(true);
        break;
    case 2:
        ui->actionShowGrid->setChecked(true);
        break;
    default:
        ui->actionHideGrid->setChecked(true);
        break;
    }
    m_currentView->setGridMode(grid);
    // Every start begins with Do Nothing.
    ui->actionDo_nothing->setChecked(true);
    ZoPref::setValue(QStringLiteral("property_afterdone"), 0);
    // Runs after the checks above so the panels follow the restored actions.
    applyPanelVisibility();
}

void MainWindow::saveViewSettings()
{
    ZoPref::setValue(QStringLiteral("right_frame_visible"), ui->actionViewRightFrame->isChecked());
    ZoPref::setValue(QStringLiteral("status_frame_visible"), ui->actionViewStatusFrame->isChecked());
    ZoPref::setValue(QStringLiteral("output_frame_visible"), ui->actionViewOutputFrame->isChecked());
    ZoPref::setValue(QStringLiteral("commandbar_visible"), ui->actionViewToolBar->isChecked());
    QAction *grid = m_gridGroup->checkedAction();
    // Stores 3 when no grid action is checked, the same default that restoreViewSettings uses.
    ZoPref::setValue(QStringLiteral("taskview_grid"), grid ? grid->data().toInt() : 3);
}

void MainWindow::applyPanelVisibility()
{
    const std::pair<QAction *, QWidget *> panels[] = {{ui->actionViewRightFrame, m_rightFrame},
                                                      {ui->actionViewStatusFrame, m_statusFrame},
                                                      {ui->actionViewOutputFrame, m_outputFrame},
                                                      {ui->actionViewToolBar, m_toolBar}};
    for (const auto &[action, widget] : panels) {
        // isHidden, not isVisible: the window itself may not be shown yet.
        if (action->isChecked() && widget->isHidden())
            widget->show();
        else if (!action->isChecked() && !widget->isHidden())
            widget->hide();
    }
}

void MainWindow::resizeForFirstStart()
{
    // right_frame_visible is written by saveViewSettings when the window is destroyed. An empty
    // value therefore means no settings have been saved yet, and the first-start size applies.
    if (!ZoPref::value(QStringLiteral("right_frame_visible"), QString()).toString().isEmpty())
        return;
    setFirstFrameSize(kFirstStartFrameSize);
}

QSize MainWindow::sizeHint() const
{
    return QSize(800, 600);
}

QSize MainWindow::minimumSizeHint() const
{
    return QSize(640, 480);
}

void MainWindow::updateAdFrameVisibility()
{
    if (!m_adFrame)
        return;
    // When the frame exists, it shows only while the current view has no rows.
    const bool empty = m_currentView->model()->rowCount(QModelIndex()) == 0;
    m_adFrame->setVisible(empty);
}

void MainWindow::retranslate()
{
    ui->retranslateUi(this);
    const QString lang = ZoLangItemModel::currentLangName();
    m_profileManager->setLanguage(lang);
    if (m_profileComboBox) {
        m_profileComboBox->setLanguage(lang);
        // The model is set again only when the combo box's view has the object name
        // vc_profile_groupview.
        if (m_profileComboBox->view()->objectName() == QLatin1String("vc_profile_groupview"))
            m_profileComboBox->setModel(m_profileModel);
    }
    m_profileWidget->setLanguage(lang);
    syncToolButtons();
    retranslateProfileMenu();
    // Without recording support the list view is made current and the icon view is hidden,
    // whatever view was shown before.
    if (!g_pptRecordAvailable) {
        m_iconView->hide();
        m_currentView = m_listView;
        m_listView->show();
    }
    m_listView->loadGettingStartedImage();
    m_iconView->loadGettingStartedImage();
    m_currentView->resizeColumns(false);
    m_currentView->retranslate();
    waterMarkRetranslate();
    // Each task item re-emits its translation signal so that item texts follow the new language.
    for (int row = 0; row < m_taskModel->rowCount(QModelIndex()); ++row)
        m_taskModel->getItem(m_taskModel->index(row, 0))->emitTranslateLang();
    ZoMainWindow::retranslate();
}

void MainWindow::syncToolButtons()
{
    const std::pair<QToolButton *, QAction *> pairs[] = {
        {m_addBtn, ui->actionAddFiles},           {m_removeBtn, ui->actionRemove},
        {m_shootBtn, ui->actionRehearse},         {m_startBtn, ui->actionStart_Transcoding},
        {m_quickConvertBtn, ui->actionQuick_Convert}, {m_pauseBtn, ui->actionPause},
        {m_stopBtn, ui->actionStop}};
    for (const auto &[button, action] : pairs) {
        // Icon-only buttons get no text; the what's-this and status tips are copied in every case.
        if (button->toolButtonStyle() != Qt::ToolButtonIconOnly)
            button->setText(action->text());
        button->setWhatsThis(action->whatsThis());
        button->setStatusTip(action->statusTip());
    }
}

void MainWindow::skinChanged(ZoSkin *skin)
{
    if (m_listView && m_iconView) {
        m_listView->loadGettingStartedImage();
        m_iconView->loadGettingStartedImage();
    }
    if (m_taskModel) {
        m_taskModel->loadSkinIcons();
        m_taskModel->resetColumnLayouts();
    }
    ZoMainWindow::skinChanged(skin);
}

ZoWinId MainWindow::GetSlideMsgHWND() const
{
    // The receiver's id is returned only while the message bus still knows it as a window;
    // otherwise 0 is returned and the failure is logged.
    if (m_slideMsgReceiver && ZoMsgBus::isWindow(m_slideMsgReceiver->id()))
        return m_slideMsgReceiver->id();
    ZO_LOG_POS("MainWindow::GetSlideMsgHWND");
    writeLog("%s", "");
    return 0;
}

bool MainWindow::platformMessage(uint message, quintptr wParam, qintptr lParam)
{
    // On this exact message and parameter triple the window is brought back; false is returned in
    // every case.
    if (message == 34002 && wParam == 12345 && lParam == 54321)
        on_resumeMainWindow();
    return false;
}

// Only the work folders of tasks, marked when they were made, go: the
// temporary folders themselves may be folders the user chose and keeps
// other files in.
void MainWindow::removeTaskFolders()
{
    // The roots are the current temp folder plus the stored history list, which defaults to the
    // default temp folder. Duplicates are removed so that each root is scanned once.
    QStringList roots{Vorpaneunits::GetTempFolder()};
    roots += ZoPref::value(QStringLiteral("comboBoxTempFolder_history_list"),
                           QStringList{Vorpaneunits::GetDefaultTempFolder()})
                 .toStringList();
    roots.removeDuplicates();
    for (const QString &root : roots)
        Vorpaneunits::RemoveTaskFolders(root);
}
