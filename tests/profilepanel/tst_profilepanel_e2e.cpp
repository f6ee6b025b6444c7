/*
 * Runs one user path end to end, from a changed profile to a rendered file. It builds a task model
 * and a view around the panel fixture and wires the view and the panel to each other. The user
 * lowers the size and frame rate of an H.264 task and saves that as a new user profile, with the
 * name dialog answered by script. The profile is then applied to a second task, and the test
 * checks the values that task stores. Finally a two-slide deck is rendered with those values, and
 * the output is probed for 640x360 at 15 fps in H.264.
 */
#include "panelfixture.h"
#include "tasklistfixture.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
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
    // Stops the whole test case at once, with a clear message, when the real renderer is not
    // available, rather than failing later inside the render step.
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    // Stores a path inside m_dir under the output-destination history key, so any value read from
    // that preference points into the temporary directory.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
}

void TestProfilePanelE2e::savedUserProfileConverts()
{
    PanelFixture f;
    QTemporaryDir decks;
    ZomTaskItemModel model;
    addTaskListColumns(&model);
    model.setProfileManager(&f.manager);
    model.setCurrentProfile(f.profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("video"));
    ZomTaskItemView view(nullptr, false);
    view.setModel(&model);
    view.setProfileManager(&f.manager);
    ZoProfilePropertyWidget *panel = f.panel.get();
    // The view hands the selected task's profile to the panel, and the panel reports user edits
    // back to the view. Both directions must be connected before any row is selected, or the panel
    // never sees the first task.
    connect(&view, &ZomTaskItemView::putProfileData, panel, &ZoProfilePropertyWidget::putProfileData);
    // QOverload picks the three-argument slotProfileUserItem because the slot is overloaded.
    connect(panel, &ZoProfilePropertyWidget::userProfileItemChanged, &view,
            QOverload<const ProfileUserItem &, bool, int>::of(&ZomTaskItemView::slotProfileUserItem));
    connect(panel, &ZoProfilePropertyWidget::userProfileItemChangedEx, &view, &ZomTaskItemView::slotProfileUserItemEx);
    // Creates an empty .pptx file under decks and adds it as a "ppt" transcode task. It then
    // selects the last row, where the test expects the new item, as the only selected row, and
    // returns that row's item data so later checks can read what the view stored.
    const auto addAndSelect = [&](const QString &name) {
        const QString path = decks.path() + QLatin1Char('/') + name + QStringLiteral(".pptx");
        QFile(path).open(QIODevice::WriteOnly);
        model.addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
        const QModelIndex row = model.index(model.rowCount() - 1, 0);
        view.selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return model.getItem(row)->itemData();
    };

    // The user picks a smaller size and a lower frame rate for an H.264 task ...
    addAndSelect(QStringLiteral("first"));
    auto *size = f.child<QComboBox>(QStringLiteral("sizeCombo"));
    auto *rate = f.child<QComboBox>(QStringLiteral("frameRateCombo"));
    // Both combos are set through their item data rather than their visible text, so the values
    // match the stored profile values "640x360" and "15".
    size->setCurrentIndex(size->findData(QStringLiteral("640x360")));
    rate->setCurrentIndex(rate->findData(QStringLiteral("15")));

    // ... and saves the profile under a name of their own.
    ZoScriptedAnswers answers;
    // Scripted answer for the save's name prompt: the text is accepted as typed, and the name
    // contains an ampersand.
    ZoDialogAnswer name;
    name.text = QStringLiteral("Small & slow");
    name.accepted = true;
    answers.expect(QStringLiteral("ZoInputDialog"), name);
    const QString builtIn = f.profileUrl(QStringLiteral("mpeg4h264"));
    ZoProfileSave save(nullptr);
    // The built-in profile's display name is listed so the save can compare the typed name against
    // the names already known.
    save.profileNames = {{builtIn, QStringLiteral("H.264 MP4 - MPEG-4 AVC Video")}};
    save.saveProfileAs(builtIn, QStringLiteral("H.264 MP4 - MPEG-4 AVC Video"));
    QVERIFY(save.done);
    // The panel's current user item goes into the new profile's companion ini. The new profile is
    // loaded into the manager so that applyProfileToSelected can resolve its URL.
    save.writeIniFile(&panel->profileData().userItem);
    f.manager.loadProfile(save.newProfileFile());

    // Another task is given that profile: the panel reads its companion file
    // and the view stores the chosen entries into the task.
    ZomTaskItemData *task = addAndSelect(QStringLiteral("second"));
    // Applies the saved profile, under the "User Defined" catalog, to the only selected row, which
    // is the second task.
    view.applyProfileToSelected(save.newProfileFile(), QStringLiteral("User Defined"));
    ZomProfileData profile = task->profileData;
    QCOMPARE(profile.url, save.newProfileFile());
    // "s" and "r" are the size and frame-rate ids. The values chosen on the first task must have
    // reached the second task through the saved file.
    QCOMPARE(profile.values.value(QStringLiteral("s")).toString(), QStringLiteral("640x360"));
    QCOMPARE(profile.values.value(QStringLiteral("r")).toString(), QStringLiteral("15"));
    // Changes only this local copy of the profile data: 2 seconds per slide instead of the deck's
    // own timing, with sound kept.
    profile.userItem.usePPTTime = false;
    profile.userItem.duration = 2;
    profile.userItem.mute = false;

    const QString deck = ZoPresentationFixtures::plainDeck(2);
    QVERIFY(!deck.isEmpty());
    const QString work = m_dir.path() + QStringLiteral("/work/");
    QDir().mkpath(work);
    // The converter keeps a pointer to profile. profile is declared earlier, so it is destroyed
    // after the converter.
    ZoPPTConveter converter(&profile, work, 0, 0);
    // Turns "640x360" into a QSize of 640 by 360, which sets both the sample settings and the
    // sample size.
    const QSize frame = Vorpaneunits::ParseSize(profile.values.value(QStringLiteral("s")).toString());
    SampleSettings settings;
    settings.secondsPerSlide = profile.userItem.duration;
    settings.width = frame.width();
    settings.height = frame.height();
    converter.setSampleTask(deck, QStringLiteral("talk.mp4"), settings);
    converter.setSampleSize(frame.width(), frame.height());
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    converter.on_SummaryThreadFinished();
    // Waits at most kZoRenderWaitMs for convertFinished. The first argument of the first emission
    // must be 0.
    QVERIFY(finished.wait(kZoRenderWaitMs));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    const QJsonObject video = stream(probe(converter.outputFile()), QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 640);
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), 360);
    // The frame rate is compared as the rational string "15/1", not as a number.
    QCOMPARE(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("15/1"));
    QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
}

ZO_TEST_MAIN_BIN(TestProfilePanelE2e)
#include "tst_profilepanel_e2e.moc"
