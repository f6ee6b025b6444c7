/*
 * Exercises user profiles through the main window's own commands. It covers saving and renaming
 * over an existing user profile, the fallback when a remembered or shipped profile cannot be read,
 * a damaged shared template refused at Convert, and the task list naming a newly saved profile.
 * ZoScriptedAnswers answers the message and input dialogs, checking each expected kind, text and
 * title in order and recording what was asked. File dialogs are answered by the script given to
 * ZoFileDialogs. Rows that damage shipped files first build a private program folder and point
 * VORPANE_APP_DIR at it; cleanup points it back at the build's folder, and init empties the user's
 * profile folder so no profile carries over.
 */
#include "mainwindowtestkit.h"

#include "zo.h"
#include "zofiledialogs.h"
#include "zopref.h"
#include "zoprofilecombobox.h"
#include "zoprofilesave.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zoscriptedanswers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace MainWindowTestKit;

namespace {

// The text of the name prompt shown by both Save Profile As and Rename Profile; kReplace is the
// question asked when the typed name already exists.
const QString kPrompt = QStringLiteral("Please enter profile name:");
const QString kReplace = QStringLiteral("The profile already exists. Do you want to replace it?");

// An accepted input dialog answer carrying the text, as if the user typed the name and pressed OK.
ZoDialogAnswer typed(const QString &text)
{
    ZoDialogAnswer answer;
    answer.text = text;
    answer.accepted = true;
    return answer;
}

// The user's profile folder under the application data path. init removes it before each row, and
// unreadableProfileIsNamed creates it before writing into it.
QString userDir()
{
    return Zo::appDataPath() + QStringLiteral("/user");
}

// A list entry other than the one shown, so the choice is a real change.
QString chooseOther(QComboBox *combo)
{
    // When the last entry is shown, index 1 is chosen; otherwise the last entry is. With five
    // entries, current 4 gives 1 and current 2 gives 4. The entry's data is returned so it can be
    // compared with what gets stored.
    const int index = combo->currentIndex() == combo->count() - 1 ? 1 : combo->count() - 1;
    combo->setCurrentIndex(index);
    return combo->itemData(index).toString();
}

} // namespace

// Saving the panel's settings as a user profile through the window's own
// commands, over a user profile that exists.
class TestMainWindowProfiles : public QObject
{
    Q_OBJECT
private slots:
    // Every row starts from default preferences and with no user profiles.
    void init();
    void cleanup();
    void overOtherProfileKeepsSettings_data();
    void overOtherProfileKeepsSettings();
    void unreadableProfileIsNamed_data();
    void unreadableProfileIsNamed();
    void damagedTemplateIsNamedAtConvert();
    void taskListNamesTheSavedProfile_data();
    void taskListNamesTheSavedProfile();

private:
    QString saveAs(MainWindow *w, const QString &name);
    // A program folder of its own whose profiles may be damaged: the build's
    // files, the profiles copied.
    QString ownProgramFolder();

    QTemporaryDir m_programFolder;
};

void TestMainWindowProfiles::init()
{
    resetPrefs();
    QDir(userDir()).removeRecursively();
}

// The file dialog script is cleared, and the program folder points back at the build even after a
// row that used a private copy.
void TestMainWindowProfiles::cleanup()
{
    ZoFileDialogs::setScript({});
    qputenv("VORPANE_APP_DIR", QFile::encodeName(ZoTestEnv::binDir()));
}

QString TestMainWindowProfiles::ownProgramFolder()
{
    // Everything in the build's folder except profiles is linked, so the program's files are used
    // unchanged. The profiles are copied, so a row can damage them without touching the build. The
    // environment variable is set last, so only windows made afterwards read the copy.
    const QString folder = m_programFolder.path() + QStringLiteral("/bin");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/profiles"));
    const QDir bin(ZoTestEnv::binDir());
    for (const QString &name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("profiles"))
            QFile::link(bin.filePath(name), folder + QLatin1Char('/') + name);
    }
    const QDir profiles(bin.filePath(QStringLiteral("profiles")));
    for (const QString &name : profiles.entryList(QDir::Files))
        QFile::copy(profiles.filePath(name), folder + QStringLiteral("/profiles/") + name);
    qputenv("VORPANE_APP_DIR", QFile::encodeName(folder));
    return folder;
}

// Runs the saveAsProfile command with the given name and checks the prompt and title. It returns
// the path of the profile the Profile box then shows, which is the saved one.
QString TestMainWindowProfiles::saveAs(MainWindow *w, const QString &name)
{
    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(name), kPrompt, QStringLiteral("Save Profile As"));
    invoke(w, "saveAsProfile");
    // The check sits in a lambda because QVERIFY2 returns void on failure, and saveAs itself
    // returns a QString.
    [&] { QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n'))); }();
    return w->findChild<ZoProfileComboBox *>(QStringLiteral("profileComboBox"))->currentUrl();
}

void TestMainWindowProfiles::overOtherProfileKeepsSettings_data()
{
    // command is the window slot run by name, and title is the title the name prompt must carry.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("title");
    // A task given another profile takes the music only from the panel, never from a companion file.
    QTest::addColumn<bool>("sameProfile");
    // For save as, the saved path must differ from Mine's; for rename, it must equal Mine's.
    QTest::newRow("save as") << QByteArray("saveAsProfile") << QStringLiteral("Save Profile As") << false;
    QTest::newRow("rename") << QByteArray("renameProfile") << QStringLiteral("Rename Profile") << true;
}

void TestMainWindowProfiles::overOtherProfileKeepsSettings()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, title);
    QFETCH(bool, sameProfile);
    std::unique_ptr<MainWindow> w = makeWindow();
    w->show(false);
    auto *combo = w->findChild<ZoProfileComboBox *>(QStringLiteral("profileComboBox"));
    QVERIFY(combo);

    ZomTaskItemModel *model = taskModel(w.get());
    // An empty row gets a path directly, without importing a file. Selecting it makes the panel
    // edit that task.
    model->insertRow(0);
    ZomTaskItem *task = taskAt(w.get(), 0);
    task->setUrl(QStringLiteral("/talks/quarterly.pptx"));
    ZomTaskItemView *view = currentView(w.get());
    view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // Two profiles are saved so that one named Other exists to be replaced; their paths must be
    // distinct and non-empty.
    const QString mine = saveAs(w.get(), QStringLiteral("Mine"));
    const QString other = saveAs(w.get(), QStringLiteral("Other"));
    QVERIFY(!mine.isEmpty() && !other.isEmpty() && mine != other);
    // Choosing Mine in the box gives the selected task that profile.
    combo->selectProfile(mine, QStringLiteral("User Defined"));
    QCOMPARE(task->itemData()->profileData.url, mine);

    // The user's own size, frame rate and music.
    const QString size = chooseOther(w->findChild<QComboBox *>(QStringLiteral("sizeCombo")));
    const QString rate = chooseOther(w->findChild<QComboBox *>(QStringLiteral("frameRateCombo")));
    const QString music = QDir::toNativeSeparators(Zo::musicPath() + QStringLiteral("/theme.mp3"));
    // Every file dialog is answered with theme.mp3, so the browse button picks that music without
    // any dialog coming up.
    ZoFileDialogs::setScript(
        [&](const ZoFileDialogRequest &) { return ZoFileDialogAnswer{{music}, QString(), QColor()}; });
    auto *musicOn = w->findChild<QAbstractButton *>(QStringLiteral("musicCheckBox"));
    // A click toggles the box, so the test clicks only when it is unchecked.
    if (!musicOn->isChecked())
        QTest::mouseClick(musicOn, Qt::LeftButton);
    QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("radioButton_2")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("musicFileBrowseBtn")), Qt::LeftButton);
    // The panel's changes land in the task's user item; all three must be there before the command
    // runs.
    const ProfileUserItem chosen = task->itemData()->profileData.userItem;
    QCOMPARE(chosen.videoSize, size);
    QCOMPARE(chosen.frameRate, rate);
    QCOMPARE(chosen.backGroundFileName, music);

    // The name prompt comes first and the replace question second, answered Yes. A pending count
    // of zero shows that both were asked.
    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("Other")), kPrompt, title);
    answers.expectButton(QStringLiteral("question"), QMessageBox::Yes, kReplace);
    invoke(w.get(), command.constData());
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);

    // The saved file exists, Other's old file is gone, and the companion ini file next to the
    // saved profile holds the size, rate and music.
    const QString saved = combo->currentUrl();
    QCOMPARE(saved == mine, sameProfile);
    QVERIFY(QFile::exists(saved));
    QVERIFY(!QFile::exists(other));
    QSettings ini(ZoProfileSave::companionPath(saved), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("videoSize")).toString(), size);
    QCOMPARE(ini.value(QStringLiteral("frameRate")).toString(), rate);
    QCOMPARE(QDir::toNativeSeparators(ini.value(QStringLiteral("backGroundFileName")).toString()), music);

    // The task follows the saved profile and keeps the size and rate. The music is checked only
    // for rename, as the column comment says.
    const ZomProfileData &kept = task->itemData()->profileData;
    QCOMPARE(kept.url, saved);
    QCOMPARE(kept.userItem.videoSize, size);
    QCOMPARE(kept.userItem.frameRate, rate);
    if (sameProfile)
        QCOMPARE(kept.userItem.backGroundFileName, music);
    closeWindow(w);
}

void TestMainWindowProfiles::unreadableProfileIsNamed_data()
{
    // Where the damaged thing lies: "user/..." in the user's data folder,
    // "profiles/..." in the program folder.
    QTest::addColumn<QString>("damaged");
    // Every row expects one alert except the one for a deleted user profile.
    QTest::addColumn<QByteArray>("content");    // "folder": a folder of that name
    QTest::addColumn<QString>("group");         // the remembered selection
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("named");

    // The build's avi profile supplies the damaged contents: its first half, or its first 40
    // bytes.
    QFile avi(ZoTestEnv::binDir() + QStringLiteral("/profiles/avi.format.xml"));
    QVERIFY(avi.open(QIODevice::ReadOnly));
    const QByteArray whole = avi.readAll();
    const QString user = QStringLiteral("User Defined");
    QTest::newRow("user profile cut short") << "user/avi_100.format.xml" << whole.left(whole.size() / 2) << user
                                            << "user/avi_100.format.xml" << true;
    QTest::newRow("user profile emptied") << "user/avi_100.format.xml" << QByteArray() << user
                                          << "user/avi_100.format.xml" << true;
    QTest::newRow("user profile of another root")
        << "user/avi_100.format.xml" << QByteArray("<preset><audio><acodec>aac</acodec></audio></preset>") << user
        << "user/avi_100.format.xml" << true;
    QTest::newRow("remembered path is a folder") << "user/old" << QByteArray("folder") << user << "user/old" << true;
    QTest::newRow("remembered path is no profile") << "user/notes.txt" << QByteArray("a note") << user
                                                   << "user/notes.txt" << true;
    // The shipped wmv profile is damaged in the private copy and remembered under the group
    // "video".
    QTest::newRow("damaged shipped profile remembered")
        << "profiles/wmv.format.xml" << whole.left(40) << "video" << "profiles/wmv.format.xml" << true;
    // Nothing is remembered here, since an empty group skips the preferences, yet one alert naming
    // the file is still expected.
    QTest::newRow("damaged shipped profile not chosen")
        << "profiles/psp.format.xml" << QByteArray("<format><name>") << "" << "" << true;
    // A profile the user deleted is simply gone.
    QTest::newRow("remembered user profile deleted") << "" << QByteArray() << user << "user/avi_100.format.xml"
                                                     << false;
}

// A profile that cannot be read is named once, and the window shows the
// default profile with its values instead of a blank one.
void TestMainWindowProfiles::unreadableProfileIsNamed()
{
    QFETCH(QString, damaged);
    QFETCH(QByteArray, content);
    QFETCH(QString, group);
    QFETCH(QString, remembered);
    QFETCH(bool, named);
    // Only rows that damage a shipped profile need the private program folder; the others use the
    // build's folder as it is.
    const QString programFolder = damaged.startsWith(QLatin1String("profiles/")) ? ownProgramFolder()
                                                                                  : ZoTestEnv::binDir();
    // "user/old" resolves under the application data path. "profiles/wmv.format.xml" resolves
    // under the program folder in use, for example the private copy's bin/profiles.
    const auto place = [&](const QString &relative) {
        return (relative.startsWith(QLatin1String("user/")) ? Zo::appDataPath() : programFolder) + QLatin1Char('/')
            + relative;
    };
    QDir().mkpath(userDir());
    if (!damaged.isEmpty()) {
        // The content "folder" puts a directory where a profile file would be.
        if (content == "folder") {
            QVERIFY(QDir().mkpath(place(damaged)));
        } else {
            QFile file(place(damaged));
            // Truncate replaces the whole of a copied shipped profile with the damaged content.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
    }
    // With an empty group nothing is remembered, so the window makes its own choice of profile.
    if (!group.isEmpty()) {
        ZoPref::setValue(QStringLiteral("last_profile_group"), group);
        ZoPref::setValue(QStringLiteral("last_profile_url"), remembered);
    }

    ZoScriptedAnswers answers;
    // The alert is answered OK without checking its text; the text is checked below, once it has
    // been recorded.
    if (named)
        answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok);
    std::unique_ptr<MainWindow> w = makeWindow();
    w->show(false);
    // One pass of the event loop runs before the answers are counted.
    QCoreApplication::processEvents();
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.asked().size(), named ? 1 : 0);
    if (named) {
        const QString text = answers.asked().at(0).text;
        // The alert must name the damaged item by its native path.
        QVERIFY2(text.contains(QDir::toNativeSeparators(place(damaged))), qPrintable(text));
    }

    auto *combo = w->findChild<ZoProfileComboBox *>(QStringLiteral("profileComboBox"));
    // In every row the box falls back to the mpeg4h264 profile of the program folder in use, shown
    // by its display name.
    QCOMPARE(combo->currentUrl(), programFolder + QStringLiteral("/profiles/mpeg4h264.format.xml"));
    QCOMPARE(combo->currentText(), QStringLiteral("H.264 MP4 - MPEG-4 AVC Video"));

    // A presentation added now takes that profile, and the panel shows its values.
    ZomTaskItemModel *model = taskModel(w.get());
    // A task added now takes the fallback profile, and the panel shows its 1280x720 size, its 25
    // frame rate and a non-empty quality.
    model->addFileItems({QStringLiteral("/talks/quarterly.pptx")}, QModelIndex(), QStringLiteral("transcode"),
                        QVariant(), QStringLiteral("ppt"), true);
    currentView(w.get())->selectionModel()->select(model->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(taskAt(w.get(), 0)->itemData()->profileData.url, combo->currentUrl());
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("sizeCombo"))->currentText(), QStringLiteral("1280x720"));
    QVERIFY(!w->findChild<QComboBox *>(QStringLiteral("qualityCombo"))->currentText().isEmpty());
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("frameRateCombo"))->currentText(), QStringLiteral("25"));
    // Only the cut-short row saves a screenshot, taken in list view.
    if (QByteArray(QTest::currentDataTag()) == "user profile cut short") {
        clickButton(w.get(), "listButton");
        saveShot(w.get(), QStringLiteral("profile-fallback"));
    }
    closeWindow(w);
    // The damaged user files are removed so they cannot reach the next row.
    QDir(userDir()).removeRecursively();
}

// Every profile draws on the shipped template: with it damaged, Convert
// names that file and the cure, not the profile the user chose.
void TestMainWindowProfiles::damagedTemplateIsNamedAtConvert()
{
    // The shared template in the private copy is truncated and rewritten with its first half, so
    // every profile that uses it fails at Convert.
    const QString folder = ownProgramFolder();
    const QString templ = folder + QStringLiteral("/profiles/general.tmpl.xml");
    {
        QFile file(templ);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray whole = file.readAll();
        QVERIFY(file.resize(0));
        file.write(whole.left(whole.size() / 2));
    }
    QTemporaryDir output;
    // The output folder is given through its history preference, so Convert has a destination.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), output.path());
    ZoScriptedAnswers answers;
    // Two alerts are expected in order: the first is answered OK without any text check, and the
    // second must be the refusal with the product name as its title.
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok);
    const QString refusal = QStringLiteral("quarterly.pptx cannot be converted: the profile template %1 of %2 cannot "
                                           "be read. The program's files are damaged; install %2 again.")
                                .arg(QDir::toNativeSeparators(templ), ZoPref::product_name());
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, refusal, ZoPref::product_name());
    std::unique_ptr<MainWindow> w = makeWindow();
    w->show(false);
    QCoreApplication::processEvents();
    ZomTaskItemModel *model = taskModel(w.get());
    model->addFileItems({QStringLiteral("/talks/quarterly.pptx")}, QModelIndex(), QStringLiteral("transcode"),
                        QVariant(), QStringLiteral("ppt"), true);
    // Convert must bring up the refusal, and the same text must appear in the task's log.
    clickButton(w.get(), "startBtn");
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(taskAt(w.get(), 0)->itemData()->logLines.join(QString()).contains(refusal),
             qPrintable(taskAt(w.get(), 0)->itemData()->logLines.join(QString())));
    closeWindow(w);
}

void TestMainWindowProfiles::taskListNamesTheSavedProfile_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("save as") << QByteArray("saveAsProfile") << QStringLiteral("Save Profile As");
    QTest::newRow("rename") << QByteArray("renameProfile") << QStringLiteral("Rename Profile");
}

// The Target Profile column names the profile the Profile box shows, and
// the task is made with that profile and the size chosen for it.
void TestMainWindowProfiles::taskListNamesTheSavedProfile()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, title);
    std::unique_ptr<MainWindow> w = makeWindow();
    w->show(false);
    auto *combo = w->findChild<ZoProfileComboBox *>(QStringLiteral("profileComboBox"));
    ZomTaskItemModel *model = taskModel(w.get());
    model->addFileItems({QStringLiteral("/talks/quarterly.pptx")}, QModelIndex(), QStringLiteral("transcode"),
                        QVariant(), QStringLiteral("ppt"), true);
    ZomTaskItem *task = taskAt(w.get(), 0);
    currentView(w.get())->selectionModel()->select(model->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Rename needs a user profile to rename, so Mine is saved first; save as works from the
    // default profile.
    if (command == "renameProfile")
        saveAs(w.get(), QStringLiteral("Mine"));
    auto *size = w->findChild<QComboBox *>(QStringLiteral("sizeCombo"));
    // 640x360 is chosen by its item data before saving, so the new profile carries it.
    size->setCurrentIndex(size->findData(QStringLiteral("640x360")));

    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("My 360p")), kPrompt, title);
    invoke(w.get(), command.constData());
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(combo->currentText(), QStringLiteral("My 360p"));

    // The target column, found by its key, the task's target name and the profile in the box must
    // all agree. The stored value "s" of "640x360" must also give a video size of QSize(640, 360).
    const QModelIndex target = model->index(0, model->columnOfKey(QStringLiteral("target")));
    QCOMPARE(target.data().toString(), QStringLiteral("My 360p"));
    QCOMPARE(task->targetName(), QStringLiteral("My 360p"));
    const ZomProfileData &used = task->itemData()->profileData;
    QCOMPARE(used.url, combo->currentUrl());
    QCOMPARE(used.values.value(QStringLiteral("s")).toString(), QStringLiteral("640x360"));
    QCOMPARE(task->videoSize(), QSize(640, 360));
    // The screenshot is named after the command, for example profile-saved-as-renameProfile.
    clickButton(w.get(), "listButton");
    w->updateUiNow();
    saveShot(w.get(), QStringLiteral("profile-saved-as-") + QString::fromLatin1(command));
    closeWindow(w);
}

ZO_TEST_MAIN_BIN(TestMainWindowProfiles)
#include "tst_mainwindowprofiles.moc"
