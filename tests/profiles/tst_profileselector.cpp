// The profile selector with its group and list popups, on a copy of the
// shipped profiles plus user profiles written by the test.

#include "profiletestfiles.h"
#include "zogroupitemview.h"
#include "zoguichecks.h"
#include "zoitemlistbox.h"
#include "zoproductinfo.h"
#include "zoprofilecombobox.h"
#include "zoprofilelistview.h"
#include "zoprofilemanager.h"
#include "zoprofilemodel.h"
#include "zotestenv.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using namespace ProfileTestFiles;

namespace {

// Makes a user profile from the shipped AVI file by swapping its full name and moving it from the
// video catalog to User Defined. If either string is absent from the shipped file, that replace
// does nothing.
QByteArray userProfile(const QByteArray &fullName)
{
    QFile avi(programDir() + "/avi.format.xml");
    avi.open(QIODevice::ReadOnly);
    QByteArray xml = avi.readAll();
    xml.replace("Audio-Video Interleaved", fullName);
    xml.replace("<item>video</item>", "<item>User Defined</item>");
    return xml;
}

// A move with no button held, sent to the viewport at the row's centre, takes the hover path
// without clicking.
void moveOver(QListWidget *pane, int row)
{
    const QPoint pos = pane->visualItemRect(pane->item(row)).center();
    QMouseEvent move(QEvent::MouseMove, pos, pane->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &move);
}

// Delivers a timer event directly, so tests do not wait for real time. timerId must be one the
// target has started.
void tick(QObject *target, int timerId)
{
    QTimerEvent event(timerId);
    QApplication::sendEvent(target, &event);
}

// Hovers a group until it settles, as the pointer resting on it would.
void hoverGroup(ZoGroupItemView *view, int row)
{
    // Two ticks are needed: settleDelayAndLeave shows that the first tick does not yet emit
    // currentRowChangedDelay and the second does.
    ZoItemListBox *groups = view->groupPane();
    moveOver(groups, row);
    tick(groups, groups->settleTimerId());
    tick(groups, groups->settleTimerId());
}

// A synthetic model: groups with the given numbers of profiles.
QStandardItemModel *countsModel(const QList<int> &counts, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    for (int g = 0; g < counts.size(); ++g) {
        auto *group = new QStandardItem(QStringLiteral("Group %1").arg(g));
        group->setData(QStringLiteral("g%1").arg(g), ZoProfileModel::KeyRole);
        for (int p = 0; p < counts.at(g); ++p) {
            auto *profile = new QStandardItem(QStringLiteral("Profile %1.%2").arg(g).arg(p));
            profile->setToolTip(QStringLiteral("Description %1").arg(p));
            profile->setData(QStringLiteral("/p/%1/%2.format.xml").arg(g).arg(p), ZoProfileModel::KeyRole);
            group->appendRow(profile);
        }
        model->appendRow(group);
    }
    return model;
}

} // namespace

// Exercises ZoProfileComboBox with either its group popup (ZoGroupItemView) or its list popup
// (ZoProfileListView). init builds a manager, a model and a window for each test, and cleanup
// frees them.
class TestProfileSelector : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectAnnouncesOnce();
    void keysAndWheelLeaveTheProfile();
    void setCurrentItemWithUnknownUrl();
    void groupPopupPick_data();
    void groupPopupPick();
    void keysPickFromThePopup();
    void listPopupIgnoresGroupRows();
    void saveSettings_data();
    void saveSettings();
    void restoresAtNextStart_data();
    void restoresAtNextStart();
    void userProfileChanges_data();
    void userProfileChanges();
    void languageChangeThenPick();
    void popupGeometry_data();
    void popupGeometry();
    void hoverButtonsScroll();
    void settleDelayAndLeave();
    void badgesInBothPopups();
    void screenshotOfThePopup();

private:
    ZoProfileComboBox *makeCombo(QAbstractItemView *view = nullptr);

    ZoProfileManager *m_manager = nullptr;
    ZoProfileModel *m_model = nullptr;
    QWidget *m_window = nullptr;
    // Paths of the two user profiles that init writes, "Mine A" and "Mine B".
    QString m_userA;
    QString m_userB;
};

// The user folder is rebuilt so profiles from earlier tests do not linger. The stored last group
// and url are cleared so no earlier choice is restored. The window is placed at x 100, y 400, and
// popupGeometry relies on those coordinates.
void TestProfileSelector::init()
{
    QDir(userDir()).removeRecursively();
    QDir().mkpath(userDir());
    m_userA = write(userDir() + "/avi_100.format.xml", userProfile("Mine A"));
    m_userB = write(userDir() + "/avi_101.format.xml", userProfile("Mine B"));
    ZoPref::setValue("last_profile_group", QVariant());
    ZoPref::setValue("last_profile_url", QVariant());
    ZoProductInfo::setOverride("profile_default", "H.264_MPEG4-MP4");
    // No parent here: cleanup deletes the window first, which takes the combos with it, then the
    // model, then the manager the model points to.
    m_manager = new ZoProfileManager;
    m_manager->setLanguage("en");
    m_manager->load(programDir());
    m_model = new ZoProfileModel;
    m_model->setIconPath(ZoPref::skinDir() + "/app_vorpane/profile");
    m_model->setManager(m_manager);
    m_window = new QWidget;
    m_window->setWindowTitle("Selector");
    m_window->setGeometry(100, 400, 300, 60);
}

void TestProfileSelector::cleanup()
{
    delete m_window;
    delete m_model;
    delete m_manager;
}

// Set up as the main window does it.
ZoProfileComboBox *TestProfileSelector::makeCombo(QAbstractItemView *view)
{
    auto *combo = new ZoProfileComboBox(m_window);
    combo->setGeometry(10, 20, 200, 24);
    // 280 px caps the popup height; popupGeometry's tall row expects exactly this cap.
    combo->setMaxViewHeight(280);
    combo->setPopupDirection("up");
    if (!view) {
        view = new ZoGroupItemView;
        view->setObjectName("vc_profile_groupview");
        connect(static_cast<ZoGroupItemView *>(view), &ZoGroupItemView::itemChanged, combo,
                QOverload<const QStandardItem *>::of(&ZoProfileComboBox::slotCurrentIndexChanged));
        combo->setView(view);
        view->installEventFilter(combo);
    } else {
        combo->setView(view);
        view->viewport()->installEventFilter(combo);
    }
    combo->setModel(m_model);
    combo->setMaxVisibleItems(20);
    m_window->show();
    return combo;
}

// currentProfileChanged carries (url, group) and fires once per selection. Selecting the same
// profile again emits nothing. An unknown url is still emitted but leaves currentUrl unchanged.
void TestProfileSelector::selectAnnouncesOnce()
{
    ZoProfileComboBox *combo = makeCombo();
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    const QString avi = programDir() + "/avi.format.xml";
    combo->selectProfile(avi, "video");
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), (QVariantList{avi, "video"}));
    QCOMPARE(combo->currentUrl(), avi);
    QCOMPARE(combo->currentText(), QString("AVI - Audio-Video Interleaved"));
    QCOMPARE(combo->profileNames().size(), 9);      // rooted at All Profiles
    combo->selectProfile(avi, "video");
    QCOMPARE(spy.size(), 1);
    // An unknown profile is still announced as given.
    combo->selectProfile("/nowhere.format.xml", "video");
    QCOMPARE(spy.size(), 2);
    QCOMPARE(combo->currentUrl(), avi);
}

// With the popup closed, arrow keys, page keys and the wheel must neither emit nor move the
// current index.
void TestProfileSelector::keysAndWheelLeaveTheProfile()
{
    ZoProfileComboBox *combo = makeCombo();
    const QString wmv = programDir() + "/wmv.format.xml";
    combo->selectProfile(wmv, "video");
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());
    const int row = combo->currentIndex();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp})
        QTest::keyClick(combo, key);
    QWheelEvent wheel(QPointF(5, 5), QPointF(combo->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(combo->currentIndex(), row);
    QCOMPARE(combo->currentUrl(), wmv);
}

// An unknown url still switches the root to the named group, but the url and the current group
// stay as they were. An unknown group leaves the root alone. Neither call emits.
void TestProfileSelector::setCurrentItemWithUnknownUrl()
{
    ZoProfileComboBox *combo = makeCombo();
    const QString avi = programDir() + "/avi.format.xml";
    combo->selectProfile(avi, "video");
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    combo->setCurrentItem("/missing.format.xml", "device");
    QCOMPARE(combo->rootModelIndex().data(ZoProfileModel::KeyRole).toString(), QString("device"));
    QCOMPARE(combo->currentUrl(), avi);
    QCOMPARE(combo->currentGroup(), QString("video"));
    combo->setCurrentItem(avi, "no such group");
    QCOMPARE(combo->rootModelIndex().data(ZoProfileModel::KeyRole).toString(), QString("device"));
    QCOMPARE(spy.size(), 0);
}

// groupRow indexes the group pane, where 0 is video, 1 is device and 2 is User Defined. profileRow
// indexes that group's profiles. Picking the profile that is already current still emits once.
void TestProfileSelector::groupPopupPick_data()
{
    QTest::addColumn<int>("groupRow");
    QTest::addColumn<int>("profileRow");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("group");
    QTest::newRow("another profile") << 1 << 0 << "psp.format.xml" << "device";
    QTest::newRow("the current one") << 0 << 0 << "avi.format.xml" << "video";
    QTest::newRow("a user profile") << 2 << 1 << "avi_101.format.xml" << "User Defined";
}

// Flow: select AVI, open the popup, hover a group until it settles, click a profile. The click
// must emit once, close the popup, and move the root, url and text to the picked row.
void TestProfileSelector::groupPopupPick()
{
    QFETCH(int, groupRow);
    QFETCH(int, profileRow);
    QFETCH(QString, expected);
    QFETCH(QString, group);
    ZoProfileComboBox *combo = makeCombo();
    combo->selectProfile(programDir() + "/avi.format.xml", "video");
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    combo->showPopup();
    auto *view = static_cast<ZoGroupItemView *>(combo->view());
    QTRY_VERIFY(view->isVisible());
    // The popup opens on the current group and profile.
    QCOMPARE(view->groupPane()->currentRow(), 0);
    QCOMPARE(view->profilePane()->currentItem()->data(ZoGroupItemView::NameRole).toString(),
             QString("AVI - Audio-Video Interleaved"));
    hoverGroup(view, groupRow);
    QCOMPARE(view->groupPane()->currentRow(), groupRow);
    ZoItemListBox *profiles = view->profilePane();
    QTest::mouseClick(profiles->viewport(), Qt::LeftButton, {}, profiles->visualItemRect(profiles->item(profileRow)).center());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(QFileInfo(spy.at(0).at(0).toString()).fileName(), expected);
    QCOMPARE(spy.at(0).at(1).toString(), group);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(QFileInfo(combo->currentUrl()).fileName(), expected);
    QCOMPARE(combo->rootModelIndex().data(ZoProfileModel::KeyRole).toString(), group);
    // The shown text is the picked child's text under the new root.
    QCOMPARE(combo->currentText(), m_model->itemFromIndex(combo->rootModelIndex())->child(profileRow)->text());
}

void TestProfileSelector::keysPickFromThePopup()
{
    ZoProfileComboBox *combo = makeCombo();
    combo->selectProfile(programDir() + "/avi.format.xml", "video");
    // The window must be active before keyboard focus can reach the popup panes.
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    combo->showPopup();
    auto *view = static_cast<ZoGroupItemView *>(combo->view());
    QTRY_VERIFY(view->isVisible());
    ZoItemListBox *groups = view->groupPane();
    ZoItemListBox *profiles = view->profilePane();
    // The popup's focus lands on the profiles: Down moves to the next one.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(profiles));
    const int start = profiles->currentRow();
    // QTest::keyClick sends to the focus widget, which changes as the focus moves between panes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(profiles->currentRow(), start + 1);
    // Left to the groups, Down to the next group (at once), Right back to its profiles.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(groups));
    // From the keyboard, the group changes without waiting for the settle timer.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(groups->currentRow(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(profiles));
    QVERIFY(profiles->currentItem());
    const QString picked = profiles->currentItem()->data(ZoGroupItemView::NameRole).toString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(QFileInfo(spy.at(0).at(0).toString()).fileName(), QString("psp.format.xml"));
    QCOMPARE(spy.at(0).at(1).toString(), QString("device"));
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentText(), picked);

    // Escape closes the popup and keeps the profile.
    combo->showPopup();
    QTRY_VERIFY(view->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(profiles));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(combo->currentText(), picked);
}

// In the list popup, groups are expanded rows. Clicking one keeps the popup open and emits
// nothing; clicking a child picks it. Row 1 is device, and its child 1 is the profile expected in
// the signal.
void TestProfileSelector::listPopupIgnoresGroupRows()
{
    auto *list = new ZoProfileListView;
    list->setObjectName("vc_profile_listview");
    ZoProfileComboBox *combo = makeCombo(list);
    combo->selectProfile(programDir() + "/avi.format.xml", "video");
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    combo->showPopup();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex device = m_model->index(1, 0);
    QVERIFY(list->isExpanded(device));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(device).center());
    QVERIFY(list->isVisible());
    QCOMPARE(spy.size(), 0);
    const QModelIndex ipod = m_model->index(1, 0, device);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(ipod).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), (QVariantList{ipod.data(ZoProfileModel::KeyRole), "device"}));
}

// The stored url starts at the last marker folder when there is one. For example,
// "/a/profiles/b/profiles/c.format.xml" stores "profiles/c.format.xml". A url with no marker is
// stored unchanged.
void TestProfileSelector::saveSettings_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("stored");
    QTest::newRow("user profile") << userDir() + "/avi_100.format.xml" << "User Defined" << "user/avi_100.format.xml";
    QTest::newRow("built-in") << programDir() + "/wmv.format.xml" << "video" << "profiles/wmv.format.xml";
    QTest::newRow("no marker") << "/elsewhere/x.format.xml" << "video" << "/elsewhere/x.format.xml";
    QTest::newRow("last marker counts") << "/a/profiles/b/profiles/c.format.xml" << "device" << "profiles/c.format.xml";
}

// A one-profile model parented to the combo lets any url be selected, even one with no file behind
// it.
void TestProfileSelector::saveSettings()
{
    QFETCH(QString, url);
    QFETCH(QString, group);
    QFETCH(QString, stored);
    ZoProfileComboBox *combo = makeCombo();
    auto *model = new QStandardItemModel(combo);
    auto *groupItem = new QStandardItem("Group");
    groupItem->setData(group, ZoProfileModel::KeyRole);
    auto *profile = new QStandardItem("Profile");
    profile->setData(url, ZoProfileModel::KeyRole);
    groupItem->appendRow(profile);
    model->appendRow(groupItem);
    combo->setModel(model);
    combo->selectProfile(url, group);
    QCOMPARE(combo->currentUrl(), url);
    combo->saveSettings();
    QCOMPARE(ZoPref::value("last_profile_group").toString(), group);
    QCOMPARE(ZoPref::value("last_profile_url").toString(), stored);
}

// A "user:" prefix means the user folder; other names are in the program folder. If the chosen
// profile is deleted before the restart, the restore falls back to mpeg4h264 in video. If that is
// deleted too, it falls back to AVI.
void TestProfileSelector::restoresAtNextStart_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QString>("restored");
    QTest::addColumn<QString>("restoredGroup");
    QTest::newRow("built-in profile") << "wmv.format.xml" << "video" << QStringList() << "wmv.format.xml" << "video";
    QTest::newRow("device profile") << "psp.format.xml" << "device" << QStringList() << "psp.format.xml" << "device";
    QTest::newRow("user profile") << "user:avi_101.format.xml" << "User Defined" << QStringList()
                                  << "user:avi_101.format.xml" << "User Defined";
    QTest::newRow("user profile deleted") << "user:avi_101.format.xml" << "User Defined"
                                          << QStringList{"user:avi_101.format.xml"} << "mpeg4h264.format.xml" << "video";
    QTest::newRow("built-in deleted") << "psp.format.xml" << "device" << QStringList{"psp.format.xml"}
                                      << "mpeg4h264.format.xml" << "video";
    QTest::newRow("start profile deleted too") << "psp.format.xml" << "device"
                                               << QStringList{"psp.format.xml", "mpeg4h264.format.xml"}
                                               << "avi.format.xml" << "video";
}

void TestProfileSelector::restoresAtNextStart()
{
    QFETCH(QString, chosen);
    QFETCH(QString, group);
    QFETCH(QStringList, deleted);
    QFETCH(QString, restored);
    QFETCH(QString, restoredGroup);
    // Maps a row name to a full path, for example "user:avi_101.format.xml" becomes the user
    // folder plus "avi_101.format.xml".
    const auto path = [](QString name) {
        return name.startsWith("user:") ? userDir() + '/' + name.mid(5) : programDir() + '/' + name;
    };
    {
        ZoProfileComboBox *combo = makeCombo();
        combo->selectProfile(path(chosen), group);
        QCOMPARE(combo->currentUrl(), path(chosen));
        delete combo;      // the destructor stores the choice
    }
    // Deleted files are kept as base64 text and rewritten after the restore, so later tests still
    // find the shipped copies.
    QStringList kept;
    for (const QString &name : deleted) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept << QString::fromLatin1(file.readAll().toBase64());
        file.close();
        QVERIFY(QFile::remove(path(name)));
    }
    // The next start: a fresh repository, model and selector.
    ZoProfileManager manager;
    manager.load(programDir());
    m_model->setManager(&manager);
    ZoProfileComboBox *combo = makeCombo();
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    // Files are rewritten and m_model is pointed back to m_manager before any comparison, so a
    // failing compare still leaves both restored. This also matters because the local manager is
    // destroyed at the end of the function.
    combo->restoreSettings();
    for (int i = 0; i < deleted.size(); ++i)
        write(path(deleted.at(i)), QByteArray::fromBase64(kept.at(i).toLatin1()));
    m_model->setManager(m_manager);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), (QVariantList{path(restored), restoredGroup}));
}

void TestProfileSelector::userProfileChanges_data()
{
    // Overrides the product's start profile; an empty value means the product names none.
    QTest::addColumn<QString>("productDefault");
    QTest::addColumn<QString>("ipod");          // "", "missing", or "unreadable": left out at loading
    QTest::addColumn<bool>("removeAll");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("group");
    QTest::newRow("last removed: product start profile") << "iPod - H.264 Video" << "" << true
                                                         << "profiles/ipod_h264.format.xml" << "video";
    QTest::newRow("last removed, start profile missing") << "iPod - H.264 Video" << "missing" << true
                                                         << "profiles/avi.format.xml" << "video";
    QTest::newRow("last removed, start profile unreadable") << "iPod - H.264 Video" << "unreadable" << true
                                                            << "profiles/avi.format.xml" << "video";
    QTest::newRow("one of several removed: smallest url") << "" << "" << false
                                                          << "user/avi_100.format.xml" << "User Defined";
}

// The start profile is hidden by renaming the file ("missing") or dropped from the manager
// ("unreadable"). A newly written user profile is selected at once. Removing user profiles then
// moves the selection: after the last one, it goes to the start profile or AVI; after one of
// several, it goes to the remaining profile with the smallest url.
void TestProfileSelector::userProfileChanges()
{
    QFETCH(QString, productDefault);
    QFETCH(QString, ipod);
    QFETCH(bool, removeAll);
    QFETCH(QString, expected);
    QFETCH(QString, group);
    ZoProductInfo::setOverride("profile_default", productDefault);
    const QString ipodUrl = programDir() + "/ipod_h264.format.xml";
    const bool ipodMissing = ipod == "missing";
    if (ipodMissing)
        QFile::rename(ipodUrl, ipodUrl + ".away");
    if (ipod == "unreadable")
        m_manager->removeProfile(ipodUrl);
    ZoProfileComboBox *combo = makeCombo();
    combo->selectProfile(m_userB, "User Defined");
    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);

    // A new user profile is selected as soon as it is written.
    const QString added = write(userDir() + "/avi_102.format.xml", userProfile("Mine C"));
    m_manager->loadProfile(added);
    combo->updateUserProfile(added, true);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), (QVariantList{added, "User Defined"}));
    QCOMPARE(combo->currentText(), QString("Mine C"));

    QStringList removed{added, m_userB};
    if (removeAll)
        removed << m_userA;
    for (const QString &url : removed) {
        QFile::remove(url);
        m_manager->removeProfile(url);
        combo->updateUserProfile(url, false);
    }
    if (ipodMissing)
        QFile::rename(ipodUrl + ".away", ipodUrl);
    // Expected values are relative, with "user/..." under the app data path and "profiles/..."
    // under the app folder.
    const QString root = expected.startsWith("user/") ? Zo::appDataPath() : ZoPref::appDir();
    QCOMPARE(spy.last(), (QVariantList{root + '/' + expected, group}));
    // The iPod profile is not filed under "video": announced, but not shown.
    if (!expected.contains("ipod"))
        QCOMPARE(combo->currentUrl(), root + '/' + expected);
}

// A language change rebuilds every model row while the popup is open. Every pane entry's ItemRole
// must then point at the rebuilt item, not a freed one. A later pick and a reopen must still work
// on the new items.
void TestProfileSelector::languageChangeThenPick()
{
    ZoProfileComboBox *combo = makeCombo();
    combo->selectProfile(programDir() + "/avi.format.xml", "video");
    auto *view = static_cast<ZoGroupItemView *>(combo->view());
    combo->showPopup();
    QTRY_VERIFY(view->isVisible());
    hoverGroup(view, 1);

    m_manager->setLanguage("de");
    combo->setLanguage("de");      // the model drops and rebuilds every row
    // Every pane entry refers to the item of the rebuilt model at its place.
    const auto itemOf = [](QListWidgetItem *entry) {
        return static_cast<QStandardItem *>(entry->data(ZoGroupItemView::ItemRole).value<void *>());
    };
    for (int row = 0; row < view->groupPane()->count(); ++row)
        QCOMPARE(itemOf(view->groupPane()->item(row)), m_model->item(row));
    const QStandardItem *shown = m_model->item(view->groupPane()->currentRow());
    QVERIFY(shown);
    QCOMPARE(view->profilePane()->count(), shown->rowCount());
    for (int row = 0; row < view->profilePane()->count(); ++row)
        QCOMPARE(itemOf(view->profilePane()->item(row)), shown->child(row));
    QCOMPARE(view->groupPane()->count(), m_model->rowCount());

    QSignalSpy spy(combo, &ZoProfileComboBox::currentProfileChanged);
    // Group 2 is User Defined, whose two profiles are Mine A and Mine B, with Mine A first.
    hoverGroup(view, 2);
    ZoItemListBox *profiles = view->profilePane();
    QCOMPARE(profiles->count(), 2);
    QTest::mouseClick(profiles->viewport(), Qt::LeftButton, {}, profiles->visualItemRect(profiles->item(0)).center());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), (QVariantList{m_userA, "User Defined"}));
    // Opening again after the change shows the current profile.
    combo->showPopup();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->groupPane()->currentRow(), 2);
    QCOMPARE(view->profilePane()->currentRow(), 0);
    combo->hidePopup();
}

void TestProfileSelector::popupGeometry_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("comboTop");      // in the window, whose top is at 400
    QTest::addColumn<QRect>("expected");
    // Profiles 40 px, groups 20 px: one group of ten gives 400, five groups of one give 100.
    QTest::newRow("tall content up, capped") << "up" << QList<int>{10} << 20 << QRect(110, 421 - 280, 451, 280);
    // "UP" and "Down" must act as "up" and "down", so the direction is matched regardless of case.
    QTest::newRow("short content up") << "UP" << QList<int>{1, 1, 1, 1, 1} << 20 << QRect(110, 421 - 110, 451, 110);
    QTest::newRow("short content down") << "Down" << QList<int>{1, 1, 1, 1, 1} << 20 << QRect(110, 443, 451, 110);
    // A combo top of -350 puts the combo 50 px from the screen top, so the popup starts at 0 and
    // is shortened.
    QTest::newRow("near the screen top") << "up" << QList<int>{1, 1, 1, 1, 1} << -350 << QRect(110, 0, 451, 51);
}

void TestProfileSelector::popupGeometry()
{
    QFETCH(QString, direction);
    QFETCH(QList<int>, counts);
    QFETCH(int, comboTop);
    QFETCH(QRect, expected);
    ZoProfileComboBox *combo = makeCombo();
    combo->setModel(countsModel(counts, combo));
    combo->setPopupDirection(direction);
    // The check waits until the combo's global position matches, because the expected rectangle is
    // in global coordinates.
    combo->move(10, comboTop);
    QTRY_COMPARE(combo->mapToGlobal(QPoint(0, 0)), QPoint(110, 400 + comboTop));
    QCOMPARE(combo->width(), 200);
    combo->showPopup();
    QWidget *container = combo->view()->parentWidget();
    QTRY_VERIFY(container->isVisible());
    QCOMPARE(container->geometry(), expected);
    combo->hidePopup();
}

void TestProfileSelector::hoverButtonsScroll()
{
    ZoProfileComboBox *combo = makeCombo();
    // Group 0 has eight profiles, more than the five that fit, so the down button is needed.
    combo->setModel(countsModel({8, 2}, combo));
    combo->setMaxViewHeight(210);      // the right pane shows five profiles of 40 px
    combo->showPopup();
    auto *view = static_cast<ZoGroupItemView *>(combo->view());
    QTRY_VERIFY(view->isVisible());
    // Shows group 0's profiles directly, without hovering.
    view->groupRowChanged(0);
    ZoItemListBox *profiles = view->profilePane();
    QTRY_VERIFY(profiles->isVisible());
    profiles->updateHoverButtons();
    QVERIFY(profiles->downButton()->isVisible());
    QVERIFY(!profiles->upButton()->isVisible());

    // Entering the down button starts its repeat timer, and each tick scrolls. The loop is capped
    // at 20 so a button that never hides cannot hang the test. Two to four ticks must reveal row 7
    // and hide row 0.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(profiles->downButton(), &enter);
    const int timer = profiles->downButton()->repeatTimerId();
    QVERIFY(timer != 0);
    int ticks = 0;
    while (profiles->downButton()->isVisible() && ticks < 20) {
        tick(profiles->downButton(), timer);
        ++ticks;
    }
    QVERIFY2(ticks >= 2 && ticks <= 4, qPrintable(QString::number(ticks)));
    QVERIFY(profiles->isRowVisible(7));
    QVERIFY(!profiles->isRowVisible(0));
    QVERIFY(profiles->upButton()->isVisible());
    QCOMPARE(profiles->downButton()->repeatTimerId(), 0);     // hidden: the timer stops
    // scrollItem(true) scrolls back by one step, which makes the down button reappear.
    profiles->scrollItem(true);
    QVERIFY(profiles->downButton()->isVisible());
    combo->hidePopup();
}

// Hovering updates the group pane's current row at once, but the profiles change only when the row
// settles, after two timer ticks. Leaving before a row settles restores the settled row and stops
// the timer. groupRowChanged(-1) leaves the profiles as they are.
void TestProfileSelector::settleDelayAndLeave()
{
    ZoProfileComboBox *combo = makeCombo();
    combo->selectProfile(programDir() + "/avi.format.xml", "video");
    combo->showPopup();
    auto *view = static_cast<ZoGroupItemView *>(combo->view());
    QTRY_VERIFY(view->isVisible());
    ZoItemListBox *groups = view->groupPane();
    QSignalSpy settled(groups, &ZoItemListBox::currentRowChangedDelay);
    // Quickly across three groups, then resting on the last.
    moveOver(groups, 1);
    moveOver(groups, 2);
    moveOver(groups, 3);
    QCOMPARE(groups->currentRow(), 3);
    // The video group has four profiles; All Profiles, at group row 3, has nine.
    QCOMPARE(view->profilePane()->count(), 4);          // still the video group
    tick(groups, groups->settleTimerId());
    QCOMPARE(settled.size(), 0);
    tick(groups, groups->settleTimerId());
    QCOMPARE(settled.size(), 1);
    QCOMPARE(view->profilePane()->count(), 9);          // All Profiles
    // A move to another group that is not given time to settle is undone on leaving.
    moveOver(groups, 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(groups, &leave);
    QCOMPARE(groups->currentRow(), 3);
    QCOMPARE(groups->settleTimerId(), 0);
    QCOMPARE(view->profilePane()->count(), 9);
    view->groupRowChanged(-1);
    QCOMPARE(view->profilePane()->count(), 9);
    combo->hidePopup();
}

// The skin's badge is on the shot at that place.
static bool showsBadge(const QImage &shot, const QPoint &at, const QString &name)
{
    return ZoGuiChecks::showsPicture(shot, at, ZoPref::skinDir() + "/app_vorpane/profile/" + name);
}

void TestProfileSelector::badgesInBothPopups()
{
    // Child 0 has both card roles, child 1 has only CudaRole, and child 2 has AtiRole and is
    // disabled. This covers each badge case in both popups.
    QStandardItemModel *model = countsModel({3}, this);
    QStandardItem *group = model->item(0);
    group->child(0)->setData(true, ZoProfileModel::CudaRole);
    group->child(0)->setData(true, ZoProfileModel::AtiRole);
    group->child(1)->setData(true, ZoProfileModel::CudaRole);
    group->child(2)->setData(true, ZoProfileModel::AtiRole);
    group->child(2)->setData("disable", ZoProfileModel::DisabledRole);

    ZoGroupItemView groups;
    groups.setModel(model);
    groups.resize(500, 200);
    groups.show();
    groups.groupRowChanged(0);
    ZoItemListBox *pane = groups.profilePane();
    QTRY_VERIFY(pane->isVisible());
    // Badges sit at the top right of a row. corner gives the point that many pixels left of the
    // row's right edge.
    const QImage paneShot = pane->viewport()->grab().toImage();
    const auto corner = [](const QRect &r, int fromRight) { return QPoint(r.right() - fromRight, r.top()); };
    QRect row = pane->visualItemRect(pane->item(0));
    // In the group pane, a row carrying both roles shows neither badge at this spot.
    QVERIFY(!showsBadge(paneShot, corner(row, 25), "cuba.png"));
    QVERIFY(!showsBadge(paneShot, corner(row, 25), "ati.png"));
    QVERIFY(showsBadge(paneShot, corner(pane->visualItemRect(pane->item(1)), 25), "cuba.png"));
    // The pane entries carry no "disable" mark: the group popup never greys.
    QVERIFY(showsBadge(paneShot, corner(pane->visualItemRect(pane->item(2)), 25), "ati.png"));
    // A detection that answers while the pane is open: another card.
    group->child(1)->setData(false, ZoProfileModel::CudaRole);
    group->child(1)->setData(true, ZoProfileModel::AtiRole);
    const QImage answered = pane->viewport()->grab().toImage();
    row = pane->visualItemRect(pane->item(1));
    QVERIFY(!showsBadge(answered, corner(row, 25), "cuba.png"));
    QVERIFY(showsBadge(answered, corner(row, 25), "ati.png"));
    // Puts child 1 back to CudaRole only, so the list check sees the original roles.
    group->child(1)->setData(true, ZoProfileModel::CudaRole);
    group->child(1)->setData(false, ZoProfileModel::AtiRole);

    ZoProfileListView list;
    list.setModel(model);
    list.expandAll();
    list.resize(400, 200);
    list.show();
    QTRY_VERIFY(list.isVisible());
    const QImage listShot = list.viewport()->grab().toImage();
    row = list.visualRect(model->index(0, 0, model->index(0, 0)));
    // The corner is measured from the viewport's right edge, where the list draws its badges: CUDA
    // 45 px in and ATI 25 px in. A disabled row gets ati_gray.png.
    row.setRight(list.viewport()->width() - 1);
    QVERIFY(showsBadge(listShot, corner(row, 45), "cuba.png"));
    QVERIFY(showsBadge(listShot, corner(row, 25), "ati.png"));
    row.moveTop(list.visualRect(model->index(1, 0, model->index(0, 0))).top());
    QVERIFY(showsBadge(listShot, corner(row, 25), "cuba.png"));
    row.moveTop(list.visualRect(model->index(2, 0, model->index(0, 0))).top());
    QVERIFY(showsBadge(listShot, corner(row, 25), "ati_gray.png"));
}

// The card preference is set and the model refreshed before the combo exists, so the pictures
// include card badges. Images of the group popup, the All Profiles group (row 3), the list popup
// and the whole window go to the artifacts folder. The preference is cleared at the end.
void TestProfileSelector::screenshotOfThePopup()
{
    ZoPref::setValue("useGpuAcceleratorType", 0);
    m_model->refresh();
    ZoProfileComboBox *combo = makeCombo();
    combo->selectProfile(programDir() + "/mpeg4h264.format.xml", "video");
    combo->showPopup();
    auto *view = static_cast<ZoGroupItemView *>(combo->view());
    QTRY_VERIFY(view->isVisible());
    QWidget *container = view->parentWidget();
    // Gives the popup time to paint before it is grabbed.
    QTest::qWait(50);
    const QImage group = container->grab().toImage();
    QVERIFY(!group.isNull());
    QVERIFY(group.save(artifactsDir() + "/profile-popup-group.png"));
    hoverGroup(view, 3);
    QTest::qWait(50);
    QVERIFY(container->grab().toImage().save(artifactsDir() + "/profile-popup-all.png"));
    combo->hidePopup();

    auto *list = new ZoProfileListView;
    ZoProfileComboBox *listCombo = makeCombo(list);
    listCombo->selectProfile(programDir() + "/avi.format.xml", "video");
    listCombo->showPopup();
    QTRY_VERIFY(list->isVisible());
    QTest::qWait(50);
    QVERIFY(list->parentWidget()->grab().toImage().save(artifactsDir() + "/profile-popup-list.png"));
    QVERIFY(m_window->grab().save(artifactsDir() + "/profile-selector.png"));
    listCombo->hidePopup();
    ZoPref::setValue("useGpuAcceleratorType", QVariant());
}

// The shipped profiles and skin are copied into the app folder named by VORPANE_APP_DIR, so tests
// may delete, rename and rewrite files there. ZoTestEnv is created before the copy.
int main(int argc, char *argv[])
{
    ZoTestEnv env;
    // A copy of the shipped profiles and skin, so rows may delete files.
    const QString app = qEnvironmentVariable("VORPANE_APP_DIR");
    for (const QString &folder : {QStringLiteral("profiles"), QStringLiteral("skins/default/app_vorpane/profile")}) {
        const QDir source(QStringLiteral(VORPANE_SOURCE_RESOURCES) + '/' + folder);
        QDir().mkpath(app + '/' + folder);
        for (const QString &name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), app + '/' + folder + '/' + name);
    }
    QApplication a(argc, argv);
    // Set before any widget exists, so every popup and grab uses one DPI.
    a.setAttribute(Qt::AA_Use96Dpi, true);
    TestProfileSelector test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profileselector.moc"
