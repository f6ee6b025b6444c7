#include "panelfixture.h"
#include "zokarvexinterface.h"
#include "zomediafixtures.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprofilesave.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"
#include "vorpaneunits.h"

#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QSignalSpy>

using namespace ZoMediaFixtures;

class TestProfilePanelE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void savedUserProfileConverts();

private:
    QTemporaryDir m_dir;
};

void TestProfilePanelE2e::initTestCase()
{
    qRegisterMetaType<ProfileUserItem>();
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
    ZoKarvexInterface *k = createKarvex();
    const bool usable = k->isAutomationUsable();
    destroyKarvex(&k);
    QVERIFY2(usable, "LibreOffice must be installed for the end-to-end tests");
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
}

void TestProfilePanelE2e::savedUserProfileConverts()
{
    PanelFixture f;
    // The user picks a smaller size and a lower frame rate for an H.264 task ...
    ZomTaskItemData *task = f.addTask(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("talk"));
    task->profileData.userItem.usePPTTime = false;
    task->profileData.userItem.duration = 2;
    task->profileData.userItem.mute = false;
    f.panel->putProfileData({task}, false);
    auto *size = f.child<QComboBox>(QStringLiteral("sizeCombo"));
    auto *rate = f.child<QComboBox>(QStringLiteral("frameRateCombo"));
    size->setCurrentIndex(size->findData(QStringLiteral("640x360")));
    rate->setCurrentIndex(rate->findData(QStringLiteral("15")));

    // ... and saves the profile under a name of their own.
    ZoScriptedAnswers answers;
    ZoDialogAnswer name;
    name.text = QStringLiteral("Small & slow");
    name.accepted = true;
    answers.expect(QStringLiteral("ZoInputDialog"), name);
    ZoProfileSave save(nullptr);
    save.profileNames = {{task->profileData.url, QStringLiteral("H.264 MP4 - MPEG-4 AVC Video")}};
    save.saveProfileAs(task->profileData.url, QStringLiteral("H.264 MP4 - MPEG-4 AVC Video"));
    QVERIFY(save.done);
    save.writeIniFile(&f.panel->profileData().userItem);
    f.manager.loadProfile(save.newProfileFile());

    // A new task given that profile shows the saved settings and takes them.
    ZomTaskItemData *user = f.addTask(save.newProfileFile(), QStringLiteral("talk"));
    user->profileData.userItem.usePPTTime = false;
    user->profileData.userItem.mute = false;
    QSignalSpy chosen(f.panel.get(), &ZoProfilePropertyWidget::userProfileItemChangedEx);
    f.panel->putProfileData({user}, true);
    QCOMPARE(chosen.count(), 1);
    const ProfileUserItem shown = chosen.last().at(0).value<ProfileUserItem>();
    QCOMPARE(shown.videoSize, QStringLiteral("640x360"));
    QCOMPARE(shown.frameRate, QStringLiteral("15"));
    // What the task view stores into the task from the panel's choice.
    ZomProfileData profile = user->profileData;
    profile.userItem = shown;
    profile.values.insert(QStringLiteral("s"), shown.videoSize);
    profile.values.insert(QStringLiteral("r"), shown.frameRate);

    const QString deck = ZoPresentationFixtures::plainDeck(2);
    QVERIFY(!deck.isEmpty());
    const QString work = m_dir.path() + QStringLiteral("/work/");
    QDir().mkpath(work);
    ZoPPTConveter converter(&profile, work, 0, 0);
    const QSize frame = Vorpaneunits::ParseSize(profile.values.value(QStringLiteral("s")).toString());
    SampleSettings settings;
    settings.secondsPerSlide = shown.duration;
    settings.width = frame.width();
    settings.height = frame.height();
    converter.setSampleTask(deck, QStringLiteral("talk.mp4"), settings);
    converter.setSampleSize(frame.width(), frame.height());
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    converter.on_SummaryThreadFinished();
    QVERIFY(finished.wait(240000));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    const QJsonObject video = stream(probe(converter.outputFile()), QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 640);
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), 360);
    QCOMPARE(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("15/1"));
    QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
}

ZO_TEST_MAIN_BIN(TestProfilePanelE2e)
#include "tst_profilepanel_e2e.moc"
