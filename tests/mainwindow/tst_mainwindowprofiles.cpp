#include "mainwindowtestkit.h"

#include "zo.h"
#include "zofiledialogs.h"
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
#include <QtTest>

using namespace MainWindowTestKit;

namespace {

const QString kPrompt = QStringLiteral("Please enter profile name:");
const QString kReplace = QStringLiteral("The profile already exists. Do you want to replace it?");

ZoDialogAnswer typed(const QString &text)
{
    ZoDialogAnswer answer;
    answer.text = text;
    answer.accepted = true;
    return answer;
}

QString userDir()
{
    return Zo::appDataPath() + QStringLiteral("/user");
}

// A list entry other than the one shown, so the choice is a real change.
QString chooseOther(QComboBox *combo)
{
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
    void init();
    void cleanup();
    void overOtherProfileKeepsSettings_data();
    void overOtherProfileKeepsSettings();

private:
    QString saveAs(MainWindow *w, const QString &name);
};

void TestMainWindowProfiles::init()
{
    resetPrefs();
    QDir(userDir()).removeRecursively();
}

void TestMainWindowProfiles::cleanup()
{
    ZoFileDialogs::setScript({});
}

QString TestMainWindowProfiles::saveAs(MainWindow *w, const QString &name)
{
    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(name), kPrompt, QStringLiteral("Save Profile As"));
    invoke(w, "saveAsProfile");
    [&] { QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n'))); }();
    return w->findChild<ZoProfileComboBox *>(QStringLiteral("profileComboBox"))->currentUrl();
}

void TestMainWindowProfiles::overOtherProfileKeepsSettings_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("title");
    // A task given another profile takes the music only from the panel, never from a companion file.
    QTest::addColumn<bool>("sameProfile");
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
    model->insertRow(0);
    ZomTaskItem *task = taskAt(w.get(), 0);
    task->setUrl(QStringLiteral("/talks/quarterly.pptx"));
    ZomTaskItemView *view = currentView(w.get());
    view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    const QString mine = saveAs(w.get(), QStringLiteral("Mine"));
    const QString other = saveAs(w.get(), QStringLiteral("Other"));
    QVERIFY(!mine.isEmpty() && !other.isEmpty() && mine != other);
    combo->selectProfile(mine, QStringLiteral("User Defined"));
    QCOMPARE(task->itemData()->profileData.url, mine);

    // The user's own size, frame rate and music.
    const QString size = chooseOther(w->findChild<QComboBox *>(QStringLiteral("sizeCombo")));
    const QString rate = chooseOther(w->findChild<QComboBox *>(QStringLiteral("frameRateCombo")));
    const QString music = QDir::toNativeSeparators(Zo::musicPath() + QStringLiteral("/theme.mp3"));
    ZoFileDialogs::setScript(
        [&](const ZoFileDialogRequest &) { return ZoFileDialogAnswer{{music}, QString(), QColor()}; });
    auto *musicOn = w->findChild<QAbstractButton *>(QStringLiteral("musicCheckBox"));
    if (!musicOn->isChecked())
        QTest::mouseClick(musicOn, Qt::LeftButton);
    QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("radioButton_2")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("musicFileBrowseBtn")), Qt::LeftButton);
    const ProfileUserItem chosen = task->itemData()->profileData.userItem;
    QCOMPARE(chosen.videoSize, size);
    QCOMPARE(chosen.frameRate, rate);
    QCOMPARE(chosen.backGroundFileName, music);

    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("Other")), kPrompt, title);
    answers.expectButton(QStringLiteral("question"), QMessageBox::Yes, kReplace);
    invoke(w.get(), command.constData());
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);

    const QString saved = combo->currentUrl();
    QCOMPARE(saved == mine, sameProfile);
    QVERIFY(QFile::exists(saved));
    QVERIFY(!QFile::exists(other));
    QSettings ini(ZoProfileSave::companionPath(saved), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("videoSize")).toString(), size);
    QCOMPARE(ini.value(QStringLiteral("frameRate")).toString(), rate);
    QCOMPARE(QDir::toNativeSeparators(ini.value(QStringLiteral("backGroundFileName")).toString()), music);

    const ZomProfileData &kept = task->itemData()->profileData;
    QCOMPARE(kept.url, saved);
    QCOMPARE(kept.userItem.videoSize, size);
    QCOMPARE(kept.userItem.frameRate, rate);
    if (sameProfile)
        QCOMPARE(kept.userItem.backGroundFileName, music);
    closeWindow(w);
}

ZO_TEST_MAIN_BIN(TestMainWindowProfiles)
#include "tst_mainwindowprofiles.moc"
