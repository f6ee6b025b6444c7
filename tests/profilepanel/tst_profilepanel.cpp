/*
 * Checks a profile property panel through PanelFixture, which makes tasks from profile URLs and
 * owns the panel. Tests put task lists into putProfileData, find widgets by object name and spy on
 * userProfileItemChanged for user edits, userProfileItemChangedEx for values chosen when data is
 * put, profileFileChanged and propertyReplaced. They cover one task and several merged tasks,
 * duration limits, companion files of user profiles, the music chooser driven by ZoFileDialogs
 * scripts, file name refusals, language change, accessible names and screenshots. Every script set
 * on ZoFileDialogs is cleared with an empty one right after the click it serves, so no answer
 * leaks into the next dialog.
 */
#include "panelfixture.h"
#include "zo.h"
#include "zofiledialogs.h"
#include "zoprofilepropertymanager.h"
#include "zoguichecks.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zostartfolder.h"
#include "zotestenv.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// A click on the indicator, where a check box or radio button takes it.
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Returns argument 0 of the last emission. The spy must have recorded at least one, since last()
// on an empty list is not allowed.
ProfileUserItem lastItem(const QSignalSpy &spy)
{
    return spy.last().at(0).value<ProfileUserItem>();
}

// Collects the item texts of a combo box in list order.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

class TestProfilePanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneTaskShowsItsProfile();
    void differentSizesShowNoSizeAndEditNamesTheField();
    void severalTasksShowDifferences_data();
    void severalTasksShowDifferences();
    void editsAnnounceTheirField_data();
    void editsAnnounceTheirField();
    void durationOutsideRangeBecomesTwo_data();
    void durationOutsideRangeBecomesTwo();
    void companionFileIsRead();
    void musicFileWithEqualsSignStaysWhole();
    void musicDialogCancelAndBadFolder();
    void musicDialogStartsWhereMusicIs_data();
    void musicDialogStartsWhereMusicIs();
    void musicFileWithForeignNameIsTold();
    void fileNameEdit();
    void fileNameLeftByKeyboard_data();
    void fileNameLeftByKeyboard();
    void builtInProfileForgetsLastSize();
    void languageChangeKeepsTasks();
    void timingsOfSeveralTasks_data();
    void timingsOfSeveralTasks();
    void enablingFromTheWindow();
    void emptySelectionKeepsLists();
    void everyControlHasAName();
    void textsShownBeforeAnyLanguage();
    void screenshots();
};

void TestProfilePanel::initTestCase()
{
    // QSignalSpy can store only arguments of registered metatypes, so both types are registered
    // before any test creates a spy.
    qRegisterMetaType<ProfileUserItem>();
    qRegisterMetaType<ZoProperty *>("ZoProperty*");
}

void TestProfilePanel::oneTaskShowsItsProfile()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("talk"));
    QSignalSpy chosen(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChangedEx);
    f.panel->putProfileData({task}, false);

    // The test relies on the three combos being found in the order size, quality, frame rate.
    const QList<QComboBox *> lists = f.panel->findChildren<QComboBox *>();
    QCOMPARE(lists.size(), 3);
    QCOMPARE(lists.at(0)->count(), 6);
    QCOMPARE(comboTexts(lists.at(1)), (QStringList{"Low(1000k)", "Normal(2000k)", "High(4000k)", "Very High(8000k)"}));
    QCOMPARE(lists.at(2)->count(), 10);
    // A task never shown takes the profile's own size and quality; its frame rate is its own.
    QCOMPARE(lists.at(0)->currentData().toString(), QStringLiteral("1280x720"));
    QCOMPARE(lists.at(1)->currentData().toString(), QStringLiteral("4000k"));
    QCOMPARE(lists.at(2)->currentData().toString(), QStringLiteral("30"));
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("editFileName"))->text(), QStringLiteral("talk"));
    // Putting data emits userProfileItemChangedEx once, carrying the size and quality the panel
    // picked.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(lastItem(chosen).videoSize, QStringLiteral("1280x720"));
    QCOMPARE(lastItem(chosen).videoQuality, QStringLiteral("4000k"));
    QCOMPARE(f.panel->profileData().url, task->profileData.url);
    QVERIFY(f.panel->rootProperty());

    // The next task without a size of its own takes the one chosen here.
    lists.at(0)->setCurrentIndex(1);
    ZomTaskItemData *other = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("other"));
    // Marking the task as already shown is what makes it take the size remembered from the panel,
    // not the profile's own.
    other->profileData.userItem.panelShown = true;
    f.panel->putProfileData({other}, false);
    QCOMPARE(lists.at(0)->currentData().toString(), QStringLiteral("640x480"));
    // A task with a size of its own keeps it.
    task->profileData.userItem.videoSize = QStringLiteral("960x540");
    task->profileData.userItem.panelShown = true;
    f.panel->putProfileData({task}, false);
    QCOMPARE(lists.at(0)->currentData().toString(), QStringLiteral("960x540"));
}

// Two tasks with different sizes leave the size list with no current item, an empty merged size, a
// disabled name field, a multi-value file name and no emitted signal. Choosing a size then emits
// one edit with 1 as its third argument.
void TestProfilePanel::differentSizesShowNoSizeAndEditNamesTheField()
{
    PanelFixture f;
    ZomTaskItemData *a = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("a"));
    ZomTaskItemData *b = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("b"));
    a->profileData.userItem.videoSize = QStringLiteral("640x480");
    b->profileData.userItem.videoSize = QStringLiteral("1920x1080");
    QSignalSpy edits(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChanged);
    QSignalSpy chosen(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChangedEx);
    f.panel->putProfileData(f.tasks(), false);
    QComboBox *size = f.child<QComboBox>(QStringLiteral("sizeCombo"));
    QCOMPARE(size->currentIndex(), -1);
    QVERIFY(f.panel->profileData().userItem.videoSize.isEmpty());
    QVERIFY(!f.child<QLineEdit>(QStringLiteral("editFileName"))->isEnabled());
    QCOMPARE(chosen.count(), 0);
    QVERIFY(ZoProfilePropertyManager::isMultiValue(f.panel->profileData().values.value(QStringLiteral("/filename"))));
    QCOMPARE(edits.count(), 0);

    size->setCurrentIndex(size->findData(QStringLiteral("960x540")));
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.last().at(2).toInt(), 1);
    QCOMPARE(lastItem(edits).videoSize, QStringLiteral("960x540"));
}

void TestProfilePanel::severalTasksShowDifferences_data()
{
    // The first task always has own timings off, music from a file and looping on; each column
    // gives the second task's value or what the panel must show.
    QTest::addColumn<bool>("pptTime2");
    QTest::addColumn<bool>("mute2");
    QTest::addColumn<bool>("loop2");
    QTest::addColumn<QString>("timeShown");    // "none", "ppt", "custom"
    QTest::addColumn<bool>("spinEmpty");
    QTest::addColumn<int>("musicState");
    QTest::addColumn<bool>("fileRadio");
    QTest::addColumn<int>("loopState");

    // The first task: own timings off, music from a file, looping.
    QTest::newRow("all equal") << false << true << true << "custom" << false << int(Qt::Checked) << true
                               << int(Qt::Checked);
    // Differing time modes leave both radios unchecked and the spin box empty.
    QTest::newRow("time modes differ") << true << true << true << "none" << true << int(Qt::Checked) << true
                                       << int(Qt::Checked);
    // Music on for one task and off for the other shows the music box partly checked, and the
    // music details are then not compared.
    QTest::newRow("music on and off") << false << false << true << "custom" << false << int(Qt::PartiallyChecked)
                                      << true << int(Qt::Checked);
    QTest::newRow("loop differs") << false << true << false << "custom" << false << int(Qt::Checked) << true
                                  << int(Qt::PartiallyChecked);
}

void TestProfilePanel::severalTasksShowDifferences()
{
    QFETCH(bool, pptTime2);
    QFETCH(bool, mute2);
    QFETCH(bool, loop2);
    QFETCH(QString, timeShown);
    QFETCH(bool, spinEmpty);
    QFETCH(int, musicState);
    QFETCH(bool, fileRadio);
    QFETCH(int, loopState);
    PanelFixture f;
    // Task 0 keeps the fixed values and task 1 takes the row's values; both share duration 7 and
    // the same music file.
    for (int i = 0; i < 2; ++i) {
        ProfileUserItem &u = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"))->profileData.userItem;
        u.usePPTTime = i ? pptTime2 : false;
        u.duration = 7;
        u.mute = i ? mute2 : true;
        u.usePPTSound = false;
        u.backGroundFileName = QStringLiteral("/music/theme.mp3");
        u.LoopPlay = i ? loop2 : true;
    }
    f.panel->putProfileData(f.tasks(), false);
    auto *pptRadio = f.child<QRadioButton>(QStringLiteral("timePPTRadio"));
    auto *customRadio = f.child<QRadioButton>(QStringLiteral("timeCustomRadio"));
    auto *spin = f.child<QSpinBox>(QStringLiteral("spinDuration"));
    QCOMPARE(pptRadio->isChecked(), timeShown == QLatin1String("ppt"));
    QCOMPARE(customRadio->isChecked(), timeShown == QLatin1String("custom"));
    QCOMPARE(spin->text().isEmpty(), spinEmpty);
    if (!spinEmpty)
        QCOMPARE(spin->value(), 7);
    QCOMPARE(int(f.child<QCheckBox>(QStringLiteral("musicCheckBox"))->checkState()), musicState);
    if (musicState != Qt::PartiallyChecked) {
        QCOMPARE(f.child<QRadioButton>(QStringLiteral("radioButton_2"))->isChecked(), fileRadio);
        QCOMPARE(f.child<QLineEdit>(QStringLiteral("lineEdit"))->text(), QStringLiteral("/music/theme.mp3"));
        QCOMPARE(int(f.child<QCheckBox>(QStringLiteral("checkBox_2"))->checkState()), loopState);
    }
}

void TestProfilePanel::editsAnnounceTheirField_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<QString>("control");
    // The expected third argument of userProfileItemChanged for one click on the control.
    QTest::addColumn<int>("mask");
    // With a single task the edit is still announced, but with 0 as its third argument.
    QTest::newRow("loop, one task") << 1 << "checkBox_2" << 0;
    QTest::newRow("loop, two tasks") << 2 << "checkBox_2" << 65;
    QTest::newRow("sound effect, two tasks") << 2 << "checkBox_3" << 129;
    QTest::newRow("music off, two tasks") << 2 << "musicCheckBox" << 9;
    QTest::newRow("presentation sound, two tasks") << 2 << "radioButton" << 17;
    QTest::newRow("own timings, two tasks") << 2 << "ppt" << 3;
    QTest::newRow("seconds, two tasks") << 2 << "spin" << 5;
}

void TestProfilePanel::editsAnnounceTheirField()
{
    QFETCH(int, tasks);
    QFETCH(QString, control);
    QFETCH(int, mask);
    PanelFixture f;
    for (int i = 0; i < tasks; ++i) {
        ProfileUserItem &u = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"))->profileData.userItem;
        u.usePPTTime = false;
        u.usePPTSound = false;
    }
    f.panel->show();
    f.panel->putProfileData(f.tasks(), false);
    QSignalSpy edits(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChanged);
    // The seconds and own-timings rows need a value or a radio click and also check the edited
    // field; other rows click the named button.
    if (control == QLatin1String("spin")) {
        f.child<QSpinBox>(QStringLiteral("spinDuration"))->setValue(9);
        QCOMPARE(lastItem(edits).duration, 9);
    } else if (control == QLatin1String("ppt")) {
        click(f.child<QRadioButton>(QStringLiteral("timePPTRadio")));
        QVERIFY(lastItem(edits).usePPTTime);
    } else {
        click(f.child<QAbstractButton>(control));
    }
    QCOMPARE(edits.count(), 1);
    // The second argument is true for every edit in these rows.
    QCOMPARE(edits.last().at(1).toBool(), true);
    QCOMPARE(edits.last().at(2).toInt(), mask);

    // The seconds do nothing while the presentation's own timings are chosen.
    click(f.child<QRadioButton>(QStringLiteral("timePPTRadio")));
    edits.clear();
    f.child<QSpinBox>(QStringLiteral("spinDuration"))->setValue(11);
    QCOMPARE(edits.count(), 0);
}

void TestProfilePanel::durationOutsideRangeBecomesTwo_data()
{
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("shown");
    // 0, -2 and 150 are all replaced by 2, while 100 is kept.
    QTest::newRow("zero") << 0 << 2;
    QTest::newRow("negative") << -2 << 2;
    QTest::newRow("150") << 150 << 2;
    QTest::newRow("in range") << 100 << 100;
}

void TestProfilePanel::durationOutsideRangeBecomesTwo()
{
    QFETCH(int, duration);
    QFETCH(int, shown);
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"));
    task->profileData.userItem.usePPTTime = false;
    task->profileData.userItem.duration = duration;
    QSignalSpy chosen(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChangedEx);
    f.panel->putProfileData({task}, false);
    // The replaced value must agree in the spin box, in the merged data and in the
    // userProfileItemChangedEx emitted by putProfileData.
    QCOMPARE(f.child<QSpinBox>(QStringLiteral("spinDuration"))->value(), shown);
    QCOMPARE(f.panel->profileData().userItem.duration, shown);
    QCOMPARE(lastItem(chosen).duration, shown);
}

void TestProfilePanel::companionFileIsRead()
{
    PanelFixture f;
    // The companion text mixes good keys, "yes" as a flag, a non-number duration, a value holding
    // "=", an unknown key and a line with no "=".
    const QString url = f.userProfile(QStringLiteral("mpeg4h264"), 100,
                                      "backGroundFileName=/elsewhere/x.mp3\nLoopPlay=yes\nmute=1\nsoundEffect=1\n"
                                      "duration=abc\nfileName=talk=v2\nframeRate=15\nvideoQuality=2000k\n"
                                      "videoSize=640x480\nunknown=1\nno sign here\n");
    ZomTaskItemData *task = f.addTask(url, QStringLiteral("t"));
    QVERIFY(!task->profileData.builtIn);
    // The task's own music file is set so the result shows that the file's music value does not
    // win over it.
    task->profileData.userItem.backGroundFileName = QStringLiteral("/mine.mp3");
    task->profileData.userItem.usePPTTime = false;
    QSignalSpy chosen(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChangedEx);
    f.panel->putProfileData({task}, true);
    const ProfileUserItem shown = lastItem(chosen);
    QCOMPARE(shown.videoSize, QStringLiteral("640x480"));
    QCOMPARE(shown.videoQuality, QStringLiteral("2000k"));
    QCOMPARE(shown.frameRate, QStringLiteral("15"));
    // "yes" does not read as true for LoopPlay, while "1" does for soundEffect.
    QVERIFY(!shown.LoopPlay);
    QVERIFY(shown.soundEffect);
    QCOMPARE(shown.duration, 2);       // not a number reads 0, shown and kept as 2
    QCOMPARE(shown.backGroundFileName, QStringLiteral("/mine.mp3"));
    QCOMPARE(f.child<QSpinBox>(QStringLiteral("spinDuration"))->value(), 2);
    QCOMPARE(f.child<QComboBox>(QStringLiteral("frameRateCombo"))->currentText(), QStringLiteral("15"));
    // A value holding "=" comes back whole (the panel then shows the task's own output name).
    QCOMPARE(f.panel->profileData().userItem.fileName, QStringLiteral("t"));
}

void TestProfilePanel::musicFileWithEqualsSignStaysWhole()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"));
    task->profileData.userItem.usePPTSound = false;
    f.panel->putProfileData({task}, false);
    // A music file name holding several "=" signs must survive the chooser and the companion file
    // whole.
    const QString music = Zo::musicPath() + QStringLiteral("/a=b=c.mp3");
    QString asked;
    // The scripted dialog records the filter it was asked with and answers one file, with an empty
    // string and no color.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &request) {
        asked = request.filter;
        return ZoFileDialogAnswer{{music}, QString(), QColor()};
    });
    QSignalSpy edits(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChanged);
    QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("musicFileBrowseBtn")), Qt::LeftButton);
    ZoFileDialogs::setScript({});
    // The filter is compared exactly as the panel passes it, including "*mp3" written without a
    // dot.
    QCOMPARE(asked, QStringLiteral("Support Files (*.wav *mp3 *.wma)"));
    QCOMPARE(edits.count(), 1);
    QCOMPARE(lastItem(edits).backGroundFileName, music);
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("lineEdit"))->text(), music);

    // Through a user profile's companion file and back: the file is written and read whole.
    const QString url = f.userProfile(QStringLiteral("avi"), 101, "fileName=x=y\nbackGroundFileName=" + music.toUtf8() + "\n");
    ZomTaskItemData *user = f.addTask(url, QStringLiteral("t"));
    // The task takes the item produced by the edit above, so the chosen music path is what goes
    // through the companion file.
    user->profileData.userItem = lastItem(edits);
    f.panel->putProfileData({user}, true);
    QCOMPARE(f.panel->profileData().userItem.backGroundFileName, music);
    QCOMPARE(f.panel->profileData().userItem.fileName, QStringLiteral("t"));
}

void TestProfilePanel::musicDialogCancelAndBadFolder()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"));
    task->profileData.userItem.usePPTSound = false;
    f.panel->putProfileData({task}, false);
    QSignalSpy edits(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChanged);
    // The music folder must exist so the first dialog can start in it.
    QVERIFY(QDir().mkpath(Zo::musicPath()));
    QTemporaryDir chosen;
    const QString good = chosen.path() + QStringLiteral("/good");
    QVERIFY(QDir().mkpath(good));
    QStringList folders;
    // Four dialogs answer: cancel, a path under a folder with a colon, a good wav file, cancel.
    // Only the good file may cause an edit.
    QStringList answers{QString(), QStringLiteral("/bad:folder/x.mp3"), good + QStringLiteral("/x.wav"), QString()};
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &request) {
        folders << request.dir;
        const QString path = answers.takeFirst();
        return ZoFileDialogAnswer{path.isEmpty() ? QStringList() : QStringList{path}, QString(), QColor()};
    });
    auto *browse = f.child<QAbstractButton>(QStringLiteral("musicFileBrowseBtn"));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(browse, Qt::LeftButton);
    ZoFileDialogs::setScript({});
    QCOMPARE(edits.count(), 1);
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("lineEdit"))->text(), good + QStringLiteral("/x.wav"));
    // The first dialog and the one after the bad folder both start in the music folder; the last
    // starts in the folder of the file taken before it.
    QCOMPARE(folders.at(0), Zo::musicPath());
    QCOMPARE(folders.at(2), Zo::musicPath());
    QCOMPARE(folders.at(3), good);
}

void TestProfilePanel::musicDialogStartsWhereMusicIs_data()
{
    // Rows come from ZoStartFolder, including the realDialog column fetched below.
    ZoStartFolder::addRows();
}

// The background music chooser opens where something is, and opening it
// makes no folder.
void TestProfilePanel::musicDialogStartsWhereMusicIs()
{
    QFETCH(bool, realDialog);
    QTemporaryDir scratch;
    const ZoStartFolder::Case c = ZoStartFolder::prepare(QStringLiteral("MUSIC"), QStringLiteral("Music"), scratch.path());
    // Without a remembered folder, the key is removed from the preferences file itself rather than
    // set to an empty value.
    if (c.remembered.isEmpty())
        QSettings(ZoPref::filePath(), QSettings::IniFormat).remove(QStringLiteral("last_openfile_dir"));
    else
        ZoPref::setValue(QStringLiteral("last_openfile_dir"), c.remembered);
    // The home folder list is compared after each opening, so the chooser must create no folder.
    const QStringList before = ZoStartFolder::homeFolders();
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"));
    task->profileData.userItem.usePPTSound = false;
    f.panel->putProfileData({task}, false);
    auto *browse = f.child<QAbstractButton>(QStringLiteral("musicFileBrowseBtn"));
    // Stays as it is if no dialog is asked for, so a missing dialog fails the comparison.
    QString asked = QStringLiteral("(no dialog)");
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &request) {
        asked = request.dir;
        return ZoFileDialogAnswer();
    });
    QTest::mouseClick(browse, Qt::LeftButton);
    ZoFileDialogs::setScript({});
    QCOMPARE(asked, c.expected);
    QCOMPARE(ZoStartFolder::homeFolders(), before);
    if (!realDialog)
        return;

    // With no script set, the click opens a real file dialog that the watch inspects and saves as
    // an image named after the data tag.
    ZoGuiChecks::FileDialogWatch watch(QStringLiteral("profilepanel/music-dialog-%1.png").arg(QTest::currentDataTag()));
    QTest::mouseClick(browse, Qt::LeftButton);
    QVERIFY(watch.seen());
    QCOMPARE(watch.nameBox(), QString());
    QCOMPARE(watch.folder(), c.expected);
    QCOMPARE(ZoStartFolder::homeFolders(), before);
}

// Music whose file name is no UTF-8 would be skipped by the mixer and the
// video made silent: the user is told at once and the file is not taken.
void TestProfilePanel::musicFileWithForeignNameIsTold()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"));
    task->profileData.userItem.usePPTSound = false;
    f.panel->putProfileData({task}, false);
    QTemporaryDir dir;
    // The file name comes from raw bytes that are not UTF-8; shown is the name the test passes to
    // the dialog.
    const QString shown = ZoTestEnv::writeForeignFile(dir.path(), QByteArray("th\xE8me.mp3"));
    ZoScriptedAnswers answers;
    // Exactly one "alert" box with the foreign-names text is expected and answered with Ok.
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, ZoTestEnv::foreignNamesText({shown}));
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &) { return ZoFileDialogAnswer{{shown}, QString(), QColor()}; });
    QSignalSpy edits(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChanged);
    QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("musicFileBrowseBtn")), Qt::LeftButton);
    ZoFileDialogs::setScript({});
    // No failed and no pending answers means the alert appeared as expected; no edit and an empty
    // field mean the file was not taken.
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(edits.count(), 0);
    QVERIFY(f.child<QLineEdit>(QStringLiteral("lineEdit"))->text().isEmpty());
}

void TestProfilePanel::fileNameEdit()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"));
    f.panel->putProfileData({task}, false);
    QSignalSpy edits(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChanged);
    QSignalSpy names(f.panel.get(), &ZoProfilePropertyWidget::profileFileChanged);
    auto *edit = f.child<QLineEdit>(QStringLiteral("editFileName"));
    // The whole name is replaced in one insert, then accepted with Return.
    edit->selectAll();
    edit->insert(QStringLiteral("new talk"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.last().at(0).toString(), QStringLiteral("new talk"));
    QCOMPARE(lastItem(edits).fileName, QStringLiteral("new talk"));
    // setFileName with "url" leaves the field unchanged; only "name" replaces its text.
    f.panel->setFileName(QStringLiteral("url"), QStringLiteral("ignored"));
    QCOMPARE(edit->text(), QStringLiteral("new talk"));
    f.panel->setFileName(QStringLiteral("name"), QStringLiteral("renamed"));
    QCOMPARE(edit->text(), QStringLiteral("renamed"));
}

void TestProfilePanel::fileNameLeftByKeyboard_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("used");     // the name the task takes; empty: none
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason");
    QTest::newRow("tab") << "new talk" << false << "new talk" << "new talk" << "";
    QTest::newRow("shift tab") << "new talk" << true << "new talk" << "new talk" << "";
    QTest::newRow("tab after a slash") << "a/b" << false << "" << "talk"
                                       << "A file name cannot contain any of these characters: \" * / : < > ? \\ |";
    QTest::newRow("shift tab after a reserved name") << "NUL" << true << "" << "talk"
                                                     << "NUL is a reserved name and cannot be a file name.";
}

// What the field shows when the focus has left it is what the task uses;
// a refused name is taken back and the reason stays beside the field.
void TestProfilePanel::fileNameLeftByKeyboard()
{
    QFETCH(QString, typed);
    QFETCH(bool, backwards);
    QFETCH(QString, used);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    // A style is applied for the screenshot below and cleared at the end, so later tests run
    // without it.
    applySkin();
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("talk"));
    // The panel is shown and made active because focus leaves the field through real Tab and
    // Backtab presses.
    f.panel->resize(220, 520);
    f.panel->show();
    QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
    f.panel->putProfileData({task}, false);
    QSignalSpy names(f.panel.get(), &ZoProfilePropertyWidget::profileFileChanged);
    auto *edit = f.child<QLineEdit>(QStringLiteral("editFileName"));
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // Selecting everything first makes the typed text replace "talk".
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), shown);
    QCOMPARE(names.count(), used.isEmpty() ? 0 : 1);
    if (!used.isEmpty())
        QCOMPARE(names.last().at(0).toString(), used);
    // The merged data holds the shown name whether the name was taken or refused.
    QCOMPARE(f.panel->profileData().userItem.fileName, shown);
    // The reason label is visible only after a refusal, and then shows the exact reason.
    auto *why = f.child<QLabel>(QStringLiteral("fileNameReason"));
    QVERIFY(why);
    QCOMPARE(why->isVisible(), !reason.isEmpty());
    QCOMPARE(why->isVisible() ? why->text() : QString(), reason);
    if (!reason.isEmpty()) {
        QVERIFY(f.panel->grab().save(artifactPath(QStringLiteral("panel-file-name-refused.png"))));
        // The next edit takes the reason away.
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_X);
        QVERIFY(why->isHidden());
    }
    qApp->setStyleSheet(QString());
}

void TestProfilePanel::builtInProfileForgetsLastSize()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("t"));
    f.panel->putProfileData({task}, false);
    QList<QComboBox *> lists = f.panel->findChildren<QComboBox *>();
    // Size and frame rate are both set to their first items before the fresh task is put.
    lists.at(0)->setCurrentIndex(0);
    lists.at(2)->setCurrentIndex(0);
    ZomTaskItemData *fresh = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("u"));
    f.panel->putProfileData({fresh}, true);
    // The fresh task shows the profile's own size and a frame rate of 25, not the items just
    // chosen.
    QCOMPARE(lists.at(0)->currentData().toString(), QStringLiteral("1280x720"));
    QCOMPARE(lists.at(2)->currentData().toString(), QStringLiteral("25"));
}

void TestProfilePanel::languageChangeKeepsTasks()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("t"));
    f.panel->putProfileData({task}, false);
    const ZomProfileData before = task->profileData;
    QSignalSpy replaced(f.panel.get(), &ZoProfilePropertyWidget::propertyReplaced);
    // Setting "en" replaces nothing; "de" replaces the property once. The task's stored values,
    // the size list and the merged size must stay as they were.
    f.panel->setLanguage(QStringLiteral("en"));
    QCOMPARE(replaced.count(), 0);
    f.panel->setLanguage(QStringLiteral("de"));
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(task->profileData.values, before.values);
    QCOMPARE(f.child<QComboBox>(QStringLiteral("sizeCombo"))->count(), 6);
    QCOMPARE(f.panel->profileData().values.value(QStringLiteral("s")).toString(), QStringLiteral("1280x720"));
}

void TestProfilePanel::timingsOfSeveralTasks_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<bool>("pptEnabled");
    // Two tasks without own timings offer none; from the third on the merged
    // record already counts as having them.
    QTest::newRow("two") << 2 << false;
    QTest::newRow("three") << 3 << true;
}

void TestProfilePanel::timingsOfSeveralTasks()
{
    QFETCH(int, tasks);
    QFETCH(bool, pptEnabled);
    PanelFixture f;
    for (int i = 0; i < tasks; ++i) {
        ProfileUserItem &u = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"))->profileData.userItem;
        // Every task has own timings off, no own timings available and 3 seconds.
        u.usePPTTime = false;
        u.pptTimeAvailable = false;
        u.duration = 3;
    }
    f.panel->putProfileData(f.tasks(), false);
    // The own-timings radio is enabled only in the three-task row, while seconds stay chosen with
    // value 3.
    QCOMPARE(f.child<QRadioButton>(QStringLiteral("timePPTRadio"))->isEnabled(), pptEnabled);
    QVERIFY(f.child<QRadioButton>(QStringLiteral("timeCustomRadio"))->isChecked());
    QCOMPARE(f.child<QSpinBox>(QStringLiteral("spinDuration"))->value(), 3);
}

void TestProfilePanel::enablingFromTheWindow()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"));
    task->profileData.userItem.mute = false;
    f.panel->putProfileData({task}, false);
    auto *time = f.child<QGroupBox>(QStringLiteral("timeGroup"));
    auto *music = f.child<QWidget>(QStringLiteral("MusicGroupBoxFrame"));
    // With one task, disabling time and music disables the time group but leaves the music frame
    // enabled.
    f.panel->setTimeAndMusicEnabled(false);
    QVERIFY(!time->isEnabled());
    QVERIFY(music->isEnabled());
    f.panel->setTimeAndMusicEnabled(true);

    // Without own timings: the seconds are chosen, nothing is announced.
    QSignalSpy edits(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChanged);
    // Without own timings, the own-timings radio is unchecked and disabled, the seconds are chosen
    // and enabled, and no edit is emitted.
    f.panel->setNotAutoRunTimeStatus(false);
    auto *ppt = f.child<QRadioButton>(QStringLiteral("timePPTRadio"));
    QVERIFY(!ppt->isChecked() && !ppt->isEnabled());
    QVERIFY(f.child<QRadioButton>(QStringLiteral("timeCustomRadio"))->isChecked());
    QVERIFY(f.child<QSpinBox>(QStringLiteral("spinDuration"))->isEnabled());
    QCOMPARE(edits.count(), 0);

    // With two tasks put, the same call leaves the time group enabled.
    f.panel->putProfileData({task, f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("u"))}, false);
    f.panel->setTimeAndMusicEnabled(false);
    QVERIFY(time->isEnabled());
}

void TestProfilePanel::emptySelectionKeepsLists()
{
    PanelFixture f;
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("t"));
    task->profileData.userItem.duration = 9;
    task->profileData.userItem.usePPTTime = false;
    // Two tasks, then one, then an empty list: the duration falls back to the default of
    // ProfileUserItem, but the controls stay enabled, the size list keeps its 6 items and the name
    // field still shows "t".
    f.panel->putProfileData({task, f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("u"))}, false);
    f.panel->putProfileData({task}, false);
    f.panel->putProfileData({}, false);
    QCOMPARE(f.panel->profileData().userItem.duration, ProfileUserItem().duration);
    QVERIFY(f.child<QLineEdit>(QStringLiteral("editFileName"))->isEnabled());
    QVERIFY(f.child<QComboBox>(QStringLiteral("qualityCombo"))->isEnabled());
    QCOMPARE(f.child<QComboBox>(QStringLiteral("sizeCombo"))->count(), 6);
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("editFileName"))->text(), QStringLiteral("t"));
}

void TestProfilePanel::everyControlHasAName()
{
    PanelFixture f;
    f.panel->putProfileData({f.addTask(f.profileUrl(QStringLiteral("avi")), QStringLiteral("t"))}, false);
    const QList<QWidget *> widgets = f.panel->findChildren<QWidget *>();
    int controls = 0;
    for (QWidget *w : widgets) {
        // Unfocusable widgets, parentless ones and the inner parts of line edits are skipped.
        if (w->focusPolicy() == Qt::NoFocus || !w->parentWidget() || qobject_cast<QLineEdit *>(w->parentWidget()))
            continue;
        // Inner editors of spin boxes and combo boxes are skipped too.
        if (w->parentWidget()->inherits("QAbstractSpinBox") || w->parentWidget()->inherits("QComboBox"))
            continue;
        ++controls;
        QString name = w->accessibleName();
        // A button without an accessible name may count its own text as its name.
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && name.isEmpty())
            name = button->text();
        QVERIFY2(!name.isEmpty(), qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
    }
    // At least 14 checked controls, so the loop cannot pass by checking nothing.
    QVERIFY(controls >= 14);
}

// The window puts the panel up before any language change reaches it.
void TestProfilePanel::textsShownBeforeAnyLanguage()
{
    // A panel with no parent, built without any setLanguage call, must already hold these English
    // texts on its labels and buttons.
    ZoProfilePropertyWidget panel(nullptr);
    QStringList texts;
    for (QLabel *label : panel.findChildren<QLabel *>())
        texts << label->text();
    for (QAbstractButton *button : panel.findChildren<QAbstractButton *>())
        texts << button->text();
    for (const char *text : {"Video Size:", "Frame Rate:", "PPT Built-in", "Music", "Loop"})
        QVERIFY2(texts.contains(QLatin1String(text)), text);
}

void TestProfilePanel::screenshots()
{
    applySkin();
    PanelFixture f;
    ZomTaskItemData *a = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("Quarterly review"));
    a->profileData.userItem.usePPTSound = false;
    a->profileData.userItem.backGroundFileName = QStringLiteral("/home/me/Music/theme.mp3");
    ZomTaskItemData *b = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("Launch"));
    // The second task differs in size and timings, so the two-task picture shows merged
    // differences.
    b->profileData.userItem.videoSize = QStringLiteral("640x480");
    b->profileData.userItem.usePPTTime = false;
    f.panel->resize(220, 520);
    f.panel->show();
    f.panel->putProfileData({a}, false);
    QVERIFY(f.panel->grab().save(artifactPath(QStringLiteral("panel-one-task.png"))));
    f.panel->putProfileData(f.tasks(), false);
    QVERIFY(f.panel->grab().save(artifactPath(QStringLiteral("panel-two-tasks.png"))));
    // Clears the style set by applySkin so later tests run without it.
    qApp->setStyleSheet(QString());
}

ZO_TEST_MAIN_BIN(TestProfilePanel)
#include "tst_profilepanel.moc"
