/*
 * Builds the profile panel, the task list views and the output folder box of the main window, and
 * handles their signals. initProfilePanel loads the profiles and places the property widget in a
 * scroll area. initTaskListPanel needs the profile manager and widget made there; it creates the
 * task model shared by the list and icon views, wires both views and the model to the window, and
 * picks the starting profile. setTaskViewMode switches between the two views while keeping check
 * states and selection. The remaining slots count usage events, keep the combo box cursor at the
 * start, and pass profile property changes on to the current task.
 */
#include "mainwindow.h"

#include "vorpaneflags.h"
#include "zo.h"
#include "zolangitemmodel.h"
#include "zolog.h"
#include "zomcolumninfo.h"
#include "zoproperty.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zogroupitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zoproductinfo.h"
#include "zoprofilecombobox.h"
#include "zoprofilelistview.h"
#include "zoprofilemanager.h"
#include "zoprofilemodel.h"
#include "zoprofilepropertymanager.h"
#include "zoprofilepropertywidget.h"
#include "vorpaneunits.h"
#include "zomessagebox.h"
#include "zotexts.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Group whose profiles are resolved under the user's app data folder instead of the program
// folder.
const QString kUserGroup = QStringLiteral("User Defined");
const QString kFallbackProfile = QStringLiteral("profiles/avi.format.xml");

void logPosition(const char *function)
{
    ZO_LOG_POS(function);
    writeLog("%s", "");
}

// The profile the product starts with, relative to the program folder.
QString defaultProfilePath()
{
    // Each known product default maps to its own profile file; any other value, including an empty
    // one, gives the AVI profile.
    const QString product = ZoProductInfo::productInfo(QStringLiteral("profile_default"));
    if (product == QLatin1String("H.264_MPEG4-MP4") || product == QLatin1String("H.264_MPEG4-AVC"))
        return QStringLiteral("profiles/mpeg4h264.format.xml");
    if (product == QLatin1String("iPod - H.264 Video"))
        return QStringLiteral("profiles/ipod_h264.format.xml");
    if (product == QLatin1String("iPhone - H.264 Video"))
        return QStringLiteral("profiles/iphone_h264.format.xml");
    if (product == QLatin1String("WMV - Windows Media Video"))
        return QStringLiteral("profiles/wmv.format.xml");
    return kFallbackProfile;
}

} // namespace

void MainWindow::initProfilePanel()
{
    m_profileManager = new ZoProfileManager(this);
    m_profileManager->setLanguage(ZoLangItemModel::currentLangName());
    m_profileManager->load(ZoPref::appDir() + QStringLiteral("/profiles"));

    m_profileWidget = new ZoProfilePropertyWidget(nullptr);
    m_profileWidget->setProfileManager(m_profileManager);
    // On a low screen the panel scrolls rather than crushing its controls.
    auto *scroller = new QScrollArea(m_propFrame);
    scroller->setObjectName(QStringLiteral("propScrollArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(m_profileWidget);
    // With its viewport not filling its own background, the frame behind the scroll area shows
    // through.
    scroller->viewport()->setAutoFillBackground(false);
    // The minimum width is the property widget's own minimum plus a vertical scroll bar, for
    // example 300 + 17 = 317 pixels, so the bar never covers controls while horizontal scrolling
    // stays off.
    scroller->setMinimumWidth(m_profileWidget->minimumSizeHint().width()
                              + scroller->verticalScrollBar()->sizeHint().width());
    auto *panel = new QVBoxLayout(m_propFrame);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(scroller);

    m_profileModel = new ZoProfileModel(this);
    m_profileModel->setIconPath(ZoPref::skinDir() + QStringLiteral("/app_") + ZoPref::appCode()
                                + QStringLiteral("/profile"));
    m_profileModel->setManager(m_profileManager);

    m_profileComboBox->setMaxViewHeight(280);
    m_profileComboBox->setPopupDirection(QStringLiteral("up"));
    // The view is set before the model so that QComboBox::setModel hands the model to the new
    // view.
    setProfileComboView(QStringLiteral("vc_profile_groupview"));
    m_profileComboBox->setModel(m_profileModel);
    m_profileComboBox->setMaxVisibleItems(20);

    connect(m_profileComboBox, &ZoProfileComboBox::currentProfileChanged, this, &MainWindow::slotCurrentProfileChange);
    connect(m_profileManager, &ZoProfileManager::propertyChanged, this, &MainWindow::slotPropertyValueChanged);
    buildProfileButtonMenu();
}

void MainWindow::setProfileComboView(const QString &viewName)
{
    if (viewName.isEmpty() || !m_profileComboBox)
        return;
    // Nothing happens for an empty name, a missing box, a view that already has that name, or any
    // name other than the two known ones.
    if (m_profileComboBox->view() && m_profileComboBox->view()->objectName() == viewName)
        return;
    if (viewName == QLatin1String("vc_profile_groupview")) {
        m_groupView = new ZoGroupItemView(nullptr);
        connect(m_groupView, &ZoGroupItemView::itemChanged, m_profileComboBox,
                QOverload<const QStandardItem *>::of(&ZoProfileComboBox::slotCurrentIndexChanged));
        // The combo box filters events of the group view itself here, and of the list view's
        // viewport below.
        m_groupView->installEventFilter(m_profileComboBox);
        m_groupView->setObjectName(viewName);
        m_profileComboBox->setView(m_groupView);
    } else if (viewName == QLatin1String("vc_profile_listview")) {
        m_profileListView = new ZoProfileListView(nullptr);
        m_profileListView->viewport()->installEventFilter(m_profileComboBox);
        m_profileListView->setObjectName(viewName);
        m_profileComboBox->setView(m_profileListView);
    }
}

void MainWindow::initTaskListPanel()
{
    m_taskModel = new ZomTaskItemModel(this);
    // The column list is built once and reused; only the check box column is checkable, and the
    // columns are added in table order.
    static const QList<ZomColumnInfo> columns = [] {
        const struct
        {
            const char *key;
            bool checkable;
            int alignment;
        } table[] = {{"_checkbox", true, Qt::AlignCenter},    {"task_type", false, Qt::AlignCenter},
                     {"name", false, Qt::AlignLeft},          {"target", false, Qt::AlignCenter},
                     {"slider_count", false, Qt::AlignRight}, {"duration", false, Qt::AlignRight},
                     {"outsize", false, Qt::AlignRight},      {"status", false, Qt::AlignCenter},
                     {"Summary", false, Qt::AlignCenter}};
        QList<ZomColumnInfo> list;
        for (const auto &c : table)
            list.append(ZomColumnInfo(-1, QLatin1String(c.key), QString(), true, c.checkable, c.alignment));
        return list;
    }();
    for (const ZomColumnInfo &column : columns)
        m_taskModel->addColumn(column);
    m_taskModel->resetColumnLayouts();
    m_taskModel->setProfileManager(m_profileManager);
    m_listView->setModel(m_taskModel);
    m_iconView->setModel(m_taskModel);

    // Both views get identical wiring, so whichever view is shown drives the same slots.
    for (ZomTaskItemView *view : {m_listView, m_iconView}) {
        view->initColumns();
        view->setProfileManager(m_profileManager);
        view->resizeColumns(false);
        connect(view, &ZomTaskItemView::putProfileData, m_profileWidget, &ZoProfilePropertyWidget::putProfileData);
        connect(view, &ZomTaskItemView::selectionItemChanged, this, &MainWindow::slotSelectionItemChanged);
        connect(view, &QWidget::customContextMenuRequested, this, &MainWindow::showTaskListContextMenu);
        connect(view, &ZomTaskItemView::headerCheck, this, &MainWindow::slotIsItemChecked);
        connect(view, &ZomTaskItemView::doublClickPlay, this, &MainWindow::on_triggerViewAct);
        connect(view, &ZomTaskItemView::syncComboxProfile, m_profileComboBox, &ZoProfileComboBox::setCurrentItem);
        connect(view, &ZomTaskItemView::hasNoItem, m_profileWidget, &ZoProfilePropertyWidget::setNotAutoRunTimeStatus);
        connect(m_taskModel, &ZomTaskItemModel::dragDropState, view, &ZomTaskItemView::on_dragDropState);
        connect(view, &ZomTaskItemView::ciaInfoSelect, this, &MainWindow::slotciaInfoSelect);
        connect(m_profileWidget, &ZoProfilePropertyWidget::userProfileItemChanged, view,
                QOverload<const ProfileUserItem &, bool, int>::of(&ZomTaskItemView::slotProfileUserItem));
        connect(m_profileWidget, &ZoProfilePropertyWidget::userProfileItemChangedEx, view,
                &ZomTaskItemView::slotProfileUserItemEx);
        connect(m_profileWidget, &ZoProfilePropertyWidget::profileFileChanged, view,
                &ZomTaskItemView::on_FileNameChange);
    }
    // The icon view shares the list view's selection model, so clearing the selection through
    // either view clears both; setTaskViewMode therefore saves the selection before clearing it.
    m_iconView->setSelectionModel(m_listView->selectionModel());

    connect(m_taskModel, &ZomTaskItemModel::CiaModelConvertProfile, this, &MainWindow::on_CiaModelConvertProfile);
    connect(m_taskModel, &ZomTaskItemModel::statusTextReady, this, &MainWindow::slotStatusTextReady);
    connect(m_taskModel, &ZomTaskItemModel::nameChanged, m_profileWidget, &ZoProfilePropertyWidget::setFileName);
    connect(m_taskModel, &ZomTaskItemModel::tpInfoChanged, this, &MainWindow::slotTpInfoChanged);
    connect(m_taskModel, &ZomTaskItemModel::tpStarted, this, &MainWindow::slotTpStarted);
    // tpFinished reaches slotTpFinished directly here and slot_TasksFinished through the queued
    // connection below.
    connect(m_taskModel, &ZomTaskItemModel::tpFinished, this, &MainWindow::slotTpFinished);
    connect(m_taskModel, &ZomTaskItemModel::tpItemFinished, this, &MainWindow::slotTpItemFinished);
    connect(m_taskModel, &ZomTaskItemModel::setConvertBtnStatus, this, &MainWindow::slotConvertButtonStatus);
    // Queued: the model leaves its run mode only after announcing the end,
    // and the countdown must not run inside that announcement.
    connect(m_taskModel, &ZomTaskItemModel::tpFinished, this, &MainWindow::slot_TasksFinished, Qt::QueuedConnection);
    connect(m_taskModel, &ZomTaskItemModel::ciaStaticticCovert, this, &MainWindow::slotCiaStaticticCovert);
    connect(this, &MainWindow::allItemsFinished, m_taskModel, &ZomTaskItemModel::on_AllItemsFinished);
    connect(m_taskModel, &ZomTaskItemModel::changedSelectItemStatus, this, &MainWindow::slotItemSelectStatus);
    connect(m_taskModel, &ZomTaskItemModel::itemSummaryFinished, m_profileWidget,
            &ZoProfilePropertyWidget::setNotAutoRunTimeStatus);
    QWidget *frame = widgetFrame();
    // Rehearsing hides the whole window frame, which is shown again when the rehearsal ends.
    connect(m_taskModel, &ZomTaskItemModel::RehearseStartHideWindow, frame, &QWidget::hide);
    connect(m_taskModel, &ZomTaskItemModel::RehearseEndShowWindow, frame, &QWidget::show);

    // Runs last, after the combo box has its model.
    chooseInitialProfile();
}

void MainWindow::chooseInitialProfile()
{
    // The saved path is relative: for the user group it resolves under app data, otherwise under
    // the program folder. For example, group "User Defined" with "a.xml" gives <app data>/a.xml.
    QString group = ZoPref::value(QStringLiteral("last_profile_group"), QString()).toString();
    const QString relative = ZoPref::value(QStringLiteral("last_profile_url"), defaultProfilePath()).toString();
    const QString base = group == kUserGroup ? QDir::fromNativeSeparators(Zo::appDataPath()) : ZoPref::appDir();
    QString path = base + QLatin1Char('/') + relative;
    QString notAProfile;
    if (relative.isEmpty() || !m_profileManager->hasProfile(path)) {
        // A profile the user deleted is simply gone; anything else there is named.
        if (!relative.isEmpty() && QFileInfo::exists(path))
            notAProfile = path;
        path = fallbackProfile();
        group.clear();
    }
    // Without a saved group, the first catalog holding the path is used; when the profile_filter
    // product flag is "true", any group but the user group becomes "unamed".
    if (group.isEmpty()) {
        group = m_profileManager->firstCatalog(path);
        if (ZoProductInfo::productInfo(QStringLiteral("profile_filter")) == QLatin1String("true") && group != kUserGroup)
            group = QStringLiteral("unamed");
    }
    m_profileComboBox->selectProfile(path, group);
    tellUnreadableProfiles(notAProfile);
}

// The product's start profile, else the AVI one, else the first profile
// that could be read.
QString MainWindow::fallbackProfile() const
{
    for (const QString &relative : {defaultProfilePath(), kFallbackProfile}) {
        const QString path = ZoPref::appDir() + QLatin1Char('/') + relative;
        if (m_profileManager->hasProfile(path))
            return path;
    }
    return m_profileManager->profileUrlByName(QString());
}

// One message at start for every profile file left out, after the window is up.
void MainWindow::tellUnreadableProfiles(const QString &notAProfile)
{
    QStringList lines;
    // Each unreadable file is listed with its reason; notAProfile is added only when it is not
    // already among them.
    const QMap<QString, QString> &unreadable = m_profileManager->unreadableFiles();
    for (auto it = unreadable.cbegin(); it != unreadable.cend(); ++it)
        lines << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(it.key()), it.value());
    if (!notAProfile.isEmpty() && !unreadable.contains(notAProfile))
        lines << tr("%1 (not a profile file)").arg(QDir::toNativeSeparators(notAProfile));
    if (lines.isEmpty())
        return;
    // The heading follows the count, so a single line gets the singular text.
    QString text = lines.size() == 1 ? tr("This profile file cannot be read and is left out:")
                                     : tr("These profile files cannot be read and are left out:");
    text += QLatin1Char('\n') + listedLines(lines);
    if (!notAProfile.isEmpty())
        text += QStringLiteral("\n\n") + tr("The profile \"%1\" is used instead.").arg(m_profileComboBox->currentText());
    // singleShot with 0 defers the box to the event loop, and the text is captured by value.
    QTimer::singleShot(0, this, [this, text] { ZoMessageBox::alert(text, ZoPref::product_name(), this, true); });
}

void MainWindow::initDestPanel()
{
    // Without the destination box nothing is set up, and the gap is logged.
    if (!m_destOutput) {
        logPosition("MainWindow::initDestPanel");
        return;
    }
    m_destOutput->persistentSettings(true);
    m_destOutput->setSettingsKey(QStringLiteral("comboBoxDestOutput_history"));
    // Up to 10 past folders are kept under this settings key.
    m_destOutput->setHistoryCount(10);
    // When no saved history loads, the default output folder becomes both the text and the first
    // history entry, and it is saved at once so the next start loads it.
    if (!m_destOutput->loadSettings()) {
        const QString videos = Vorpaneunits::GetDefaultOutputFolder();
        if (!videos.isEmpty()) {
            m_destOutput->setEditText(videos);
            m_destOutput->addHistory(videos);
            m_destOutput->saveSettings();
        } else {
            logPosition("MainWindow::initDestPanel");
        }
    }
    if (QLineEdit *edit = m_destOutput->lineEdit()) {
        // The cursor goes to position 0 so that a long path shows its start.
        edit->setCursorPosition(0);
        m_destOutput->setLineEdit(edit);
    } else {
        logPosition("MainWindow::initDestPanel");
    }
}

void MainWindow::setTaskViewMode(bool list)
{
    // Each row's own check state is written back through setData while the model is in
    // check-state-only mode, and the mode is then left.
    m_taskModel->setCheckStateOnly(true);
    for (int row = 0; row < m_taskModel->rowCount(QModelIndex()); ++row) {
        const QModelIndex index = m_taskModel->index(row, 0);
        m_taskModel->setData(index, m_taskModel->getItem(index)->checkState(), Qt::CheckStateRole);
    }
    m_taskModel->setCheckStateOnly(false);
    // Because both views share one selection model, the selection is saved and cleared before the
    // switch and selected again on the new view.
    m_savedSelection = m_currentView->selectionModel()->selection();
    m_currentView->selectionModel()->clearSelection();

    m_currentView->hide();
    if (list) {
        m_currentView = m_listView;
        m_counters.increment(MainUsageCounters::ListView);
    } else {
        m_currentView = m_iconView;
        m_counters.increment(MainUsageCounters::ThumbnailView);
    }
    m_currentView->resizeColumns(false);
    m_currentView->selectionModel()->select(m_savedSelection, QItemSelectionModel::Select);
    m_currentView->show();
    // With no tasks the new view's header is hidden; in list mode with tasks, the last column key
    // is refreshed.
    if (!m_hasTasks)
        m_currentView->header()->hide();
    else if (list)
        m_currentView->slotRefreshLastColumnKey();
    // The button of the active mode is disabled; updateUiState reads this to know which view is
    // current.
    m_listButton->setEnabled(!list);
    m_iconButton->setEnabled(list);
}

void MainWindow::switchViewModel()
{
    // Any sender other than the list button selects the icon view; the choice is saved as the
    // taskviewlisttype preference.
    const bool list = sender() == m_listButton;
    setTaskViewMode(list);
    ZoPref::setValue(QStringLiteral("taskviewlisttype"), list);
}

void MainWindow::slotCurrentProfileChange(const QString &url, const QString &group)
{
    // While m_selectorPassing is set, the change is ignored entirely.
    if (m_selectorPassing)
        return;
    m_currentView->applyProfileToSelected(url, group);
    m_currentView->resetSelectedDoneItems();
    // lastCounted is shared by every call, so a change is counted only for a URL different from
    // the last counted one, and only once counters are loaded: choosing A, A, B counts 2.
    static QString lastCounted;
    if (m_counters.loaded() && url != lastCounted) {
        lastCounted = url;
        m_counters.increment(MainUsageCounters::ProfileChange);
    }
}

void MainWindow::slotPropertyValueChanged(ZoProperty *prop)
{
    if (!prop)
        return;
    const QVariant value = ZoProfilePropertyManager::getPropertyValue(prop);
    // Only a non-null /filename value is passed on, renaming the current task; other properties
    // are ignored.
    if (prop->propertyName() == QLatin1String("/filename") && !value.isNull())
        m_currentView->setCurrentItemValue(QStringLiteral("name"), value);
}

void MainWindow::slotItemSelectStatus(ZomTaskItem *ti)
{
    m_currentView->setCurrentItem(ti);
}

void MainWindow::on_currentIndexChanged(int)
{
    auto *box = qobject_cast<QComboBox *>(sender());
    // Keeps the start of the text in view after each choice; a sender that is not a combo box or
    // has no line edit is logged.
    if (box && box->lineEdit())
        box->lineEdit()->setCursorPosition(0);
    else
        logPosition("MainWindow::on_currentIndexChanged");
}

void MainWindow::on_invalidPath(bool bValid)
{
    m_outputPathValid = bValid;
}

void MainWindow::on_BtnPress()
{
    // While the output path is marked invalid, a press on the save-profile button is undone. The
    // flag is then reset, so only that one press is blocked until on_invalidPath reports again.
    if (sender() == m_saveProfileButton && !m_outputPathValid) {
        m_saveProfileButton->setDown(false);
        m_outputPathValid = true;
    }
}

void MainWindow::slotCiaStaticticCovert(bool success)
{
    m_counters.increment(success ? MainUsageCounters::ConvertDone : MainUsageCounters::ConvertFailed);
}

void MainWindow::slotciaInfoSelect(int convertCase)
{
    static const int counters[] = {MainUsageCounters::ConvertStart, MainUsageCounters::QuickConvertStart,
                                   MainUsageCounters::RecordStart};
    // Cases 0 to 2 map in order to convert start, quick convert start and record start; anything
    // else is logged and not counted.
    if (convertCase < 0 || convertCase > 2) {
        ZO_LOG_POS("MainWindow::slotciaInfoSelect");
        writeLog("%s", "");
        return;
    }
    m_counters.increment(counters[convertCase]);
}

void MainWindow::on_CiaModelConvertProfile(int profile)
{
    if (profile < 0 || profile > 3) {
        ZO_LOG_POS("MainWindow::on_CiaModelConvertProfile");
        writeLog("%s", "");
        return;
    }
    // Relies on four consecutive counters starting at Size960x540; for example, profile 2 counts
    // Size960x540 + 2.
    m_counters.increment(MainUsageCounters::Size960x540 + profile);
}
