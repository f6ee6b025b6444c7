#include "pptsummarythread.h"
#include "tasklistonscreen.h"
#include "vorpaneunits.h"
#include "zokarvexinterface.h"
#include "zomediafixtures.h"
#include "zomessagebox.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zorecordwidget.h"
#include "zoregistry.h"
#include "zoscriptedanswers.h"
#include "zoskinitemmodel.h"
#include "zoslideblocks.h"
#include "zosounddevices.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>

namespace Fx = ZoPresentationFixtures;
namespace Mx = ZoMediaFixtures;

// A presentation recorded from its task on a real display: imported into the
// task list, recorded through the list's record command and the record panel
// (three slides, synthetic capture), and converted by the task into a video
// whose narration starts where the recording placed it. A deck moved away
// after its import cannot be shown, and a show whose files cannot be written
// breaks off: such a recording ends, and so does the run.
class TestTaskRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordFromTask();
    void showThatCannotStartEnds();
    void showThatBreaksOffEnds_data();
    void showThatBreaksOffEnds();
    void noMicrophoneAsksFirst();
    void narrationThatCannotBeWrittenIsTold();
    void removedWorkFolderIsNamed();
    void importAsTheLastImportRunEnds();

private:
    QTemporaryDir m_dir;
    QString m_deck;
};

namespace {

const QString kQuestion = QStringLiteral(
    "The presentation record has not been fully completed yet!\nDo you want to convert the recorded parts?\n"
    "Attention: The non-recorded parts are not included in the result.");

template<typename T>
T *topLevel(const char *objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(objectName) && w->isVisible())
            if (auto *t = qobject_cast<T *>(w))
                return t;
    }
    return nullptr;
}

// Waits for the show's window: empty once it is there, else what came
// instead, a dialog or the end of the program's log.
QString showStarts(const ZoScriptedAnswers &answers)
{
    const bool came = QTest::qWaitFor(
        [&] { return topLevel<QWidget>("ZoShowWindow") || !answers.failures().isEmpty(); }, kZoRenderWaitMs);
    if (!answers.failures().isEmpty())
        return answers.failures().join(QLatin1Char('\n'));
    if (came)
        return {};
    return QStringLiteral("no show after %1 s; the log ends:\n%2").arg(kZoRenderWaitMs / 1000).arg(ZoTestEnv::logTail());
}

// Records the list's first task and waits for the show and its record panel:
// empty once both are there, else what came instead.
QString recordingStarts(TaskListOnScreen &list, const ZoScriptedAnswers &answers, QWidget *&show,
                        ZoRecordWidget *&panel)
{
    list.view.selectionModel()->select(list.model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.view.rehearse();
    const QString noShow = showStarts(answers);
    if (!noShow.isEmpty())
        return noShow;
    show = topLevel<QWidget>("ZoShowWindow");
    if (!QTest::qWaitFor([&panel] { return (panel = topLevel<ZoRecordWidget>("recordWnd")) != nullptr; }, kZoWaitMs))
        return QStringLiteral("the show came without its record panel");
    return {};
}

double wavSeconds(const QString &path)
{
    return Mx::streamSeconds(Mx::stream(Mx::probe(path), QStringLiteral("audio")));
}

// A small MP4 named so, without transition sounds.
void convertsToSmallMp4(ZomTaskItem *task, const QString &name)
{
    task->itemData()->profileData.values = {
        {"s", "320x240"}, {"r", "25"},        {"zoom", "0"},      {"aspect", "Auto"},   {"ar", "44100"},
        {"ac", "2"},      {"/h264", "41"},    {"b/", "800k"},     {"ab", "128k"},       {"acodec", "aac"},
        {"f", "mp4"},     {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}, {"/name", "MP4"}, {"/filename", name}};
    task->itemData()->profileData.userItem.soundEffect = false;
}

// The first slide and the second recorded for a second each.
void presentTwoSlides(ZoRecordWidget *panel, QWidget *show)
{
    QTest::qWait(500);
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordPlayBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);
    QTest::qWait(1000);
    QTest::keyClick(show, Qt::Key_Right);
    QTest::qWait(1000);
}

// Empty when the video has a sound track as long as its picture and silent
// throughout, as a recording without narration has; else what it has.
QString silentTrackProblem(const QString &video)
{
    const QJsonObject info = Mx::probe(video);
    const QJsonObject sound = Mx::stream(info, QStringLiteral("audio"));
    if (sound.isEmpty())
        return QStringLiteral("%1 has no sound stream").arg(video);
    const double seconds = Mx::streamSeconds(Mx::stream(info, QStringLiteral("video")));
    const double heard = Mx::streamSeconds(sound);
    const double volume = Mx::meanVolume(video, 0, seconds);
    qInfo("%s: picture %.3f s, sound %.3f s, mean volume %.1f dB", qPrintable(QFileInfo(video).fileName()), seconds,
          heard, volume);
    if (qAbs(heard - seconds) > 0.25)
        return QStringLiteral("sound %1 s, picture %2 s").arg(heard).arg(seconds);
    if (volume > -60)
        return QStringLiteral("the sound is not silent: %1 dB").arg(volume);
    return {};
}

// One thread of this process kept from running for a while, as a busy
// machine does: a signal sent to that thread alone sleeps in its handler.
std::atomic<int> g_stallMs{0};
std::atomic<bool> g_stalled{false};

void sleepInHandler(int)
{
    g_stalled = true;
    const int ms = g_stallMs.load();
    timespec left{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The thread is found by the name Qt gives it, its class's.
bool stallThread(const char *threadName, int ms)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != threadName)
            continue;
        struct sigaction action = {};
        action.sa_handler = sleepInHandler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        const int signal = SIGRTMIN + 5;
        g_stallMs = ms;
        g_stalled = false;
        return sigaction(signal, &action, nullptr) == 0
            && syscall(SYS_tgkill, getpid(), tid.toInt(), signal) == 0;
    }
    return false;
}

int recordPanels()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<ZoRecordWidget *>(w) ? 1 : 0;
    return n;
}

} // namespace

void TestTaskRecord::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
    qputenv("VORPANE_CAPTURE", "synthetic");
    ZoKarvexInterface *k = createKarvex();
    const bool usable = k->isAutomationUsable();
    destroyKarvex(&k);
    QVERIFY2(usable, "LibreOffice must be installed for the recording test");
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
    const QString out = m_dir.path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), out);
    m_deck = Fx::timedDeck({0, 0, 0}, {}, QStringLiteral("pptx"));
    QVERIFY(!m_deck.isEmpty());
}

void TestTaskRecord::recordFromTask()
{
    const ZoTestEnv::LogMark logBefore = ZoTestEnv::logMark(QStringLiteral("zomrecord"));
    TaskListOnScreen list;
    ZomTaskItemModel &model = list.model;
    ZomTaskItemView &view = list.view;
    ZomTaskItem *task = list.import(m_deck, 3);
    QVERIFY(task);
    convertsToSmallMp4(task, QStringLiteral("recorded"));

    ZoScriptedAnswers answers;
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy usage(&view, &ZomTaskItemView::ciaInfoSelect);
    view.rehearse();
    QCOMPARE(usage.count(), 1);
    const QString noShow = showStarts(answers);
    QVERIFY2(noShow.isEmpty(), qPrintable(noShow));
    QWidget *show = topLevel<QWidget>("ZoShowWindow");
    auto *panel = topLevel<ZoRecordWidget>("recordWnd");
    QTRY_VERIFY(panel = topLevel<ZoRecordWidget>("recordWnd"));

    // A second recording while this one runs is refused.
    answers.expectButton(QStringLiteral("info"), QMessageBox::Ok,
                         QStringLiteral("A presentation is being recorded. Finish that recording first."));
    view.rehearse();
    QCOMPARE(answers.pending(), 0);

    // Three slides presented with the narration recorded.
    QTest::qWait(500);
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordPlayBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);
    for (int slide = 0; slide < 2; ++slide) {
        QTest::qWait(1200);
        QTest::keyClick(show, Qt::Key_Right);
    }
    QTest::qWait(1200);
    // The machine comes late to the show's loop as Stop is pressed: the
    // show's time and the narration still end together.
    QVERIFY(stallThread("ZoSampleThread", 700));
    QTRY_VERIFY_WITH_TIMEOUT(g_stalled.load(), kZoWaitMs);
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save, kQuestion, ZoPref::product_name());
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn")), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);

    // The task converts its recording.
    QTRY_VERIFY_WITH_TIMEOUT(task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskDone, kZoRenderWaitMs);
    QVERIFY(task->isRecordedTask());
    QVERIFY(!ZomTaskItem::isRecordingRunning());
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    const QString video = task->outputFilePath();
    QVERIFY2(QFile::exists(video), qPrintable(video));
    // The narration is the WAV in the task's folder that the mixer took,
    // placed where its capture began in the show, as the mixer's command line
    // in the log says. It runs on past the show's end by as long as the
    // recorder took to hear Stop, and that tail is cut. Silence before it,
    // the tone from there to the end.
    const QRegularExpression mixed(QStringLiteral("-ms (\\S+) -i \"(")
                                   + QRegularExpression::escape(task->workFolder()) + QStringLiteral("[^\"/]+\\.wav)\""));
    QRegularExpressionMatch placement;
    QStringList mixes;
    for (const QString &line : ZoTestEnv::logText(QString()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = mixed.match(line);
        if (match.hasMatch())
            placement = match;
        if (line.contains(QLatin1String(" -ms ")))
            mixes << line;
    }
    QVERIFY2(placement.hasMatch(), qPrintable(QStringLiteral("no mix of a WAV of %1 in the log, only:\n%2")
                                                  .arg(task->workFolder(), mixes.join(QLatin1Char('\n')))));
    const QString narrationFile = placement.captured(2);
    const QJsonObject info = Mx::probe(video);
    const double seconds = Mx::streamSeconds(Mx::stream(info, QStringLiteral("video")));
    QVERIFY2(seconds > 3.0 && seconds < 30.0, qPrintable(QString::number(seconds)));
    const double narration = wavSeconds(narrationFile);
    const double offset = placement.captured(1).toDouble();
    qInfo("video %.3f s, narration %.3f s, placed at %.3f s", seconds, narration, offset);
    // The video's length is a whole number of frames, the narration's is not.
    // A failure message is cut at a thousand characters: the logs go apart.
    const bool narrationFits = offset >= 0 && offset < 2.0 && offset + narration >= seconds - 1.0 / 25;
    if (!narrationFits)
        qInfo("the log ends:\n%s\nzomrecord's log ends:\n%s", qPrintable(ZoTestEnv::logTail(QString(), 40)),
              qPrintable(ZoTestEnv::logTail(QStringLiteral("zomrecord"), 30)));
    QVERIFY2(narrationFits,
             qPrintable(QStringLiteral("video %1 s, narration %2 s placed at %3 s").arg(seconds).arg(narration).arg(offset)));
    // Where the tone begins in the video, in steps of 20 ms.
    double onset = -1;
    for (double at = 0; at < 1.0 && onset < 0; at += 0.02) {
        if (Mx::meanVolume(video, at, 0.02) > -30)
            onset = at;
    }
    QVERIFY2(onset >= 0 && qAbs(onset - offset) <= 0.06,
             qPrintable(QStringLiteral("tone from %1 s, narration placed at %2 s").arg(onset).arg(offset)));
    // Silence only where zomrecord filled a break in its capture, the time a
    // machine too busy to run it lost (as a sound card would): a silent
    // window takes nearly all its 300 ms.
    QStringList silent;
    for (double at = onset + 0.1; at + 0.3 < seconds - 0.1; at += 0.5) {
        if (Mx::meanVolume(video, at, 0.3) <= -30)
            silent << QString::number(at);
    }
    const int filledMs = ZoTestEnv::recorderFilledMs(ZoTestEnv::logSince(logBefore));
    if (silent.size() * 290 > filledMs)
        qInfo("zomrecord's log ends:\n%s", qPrintable(ZoTestEnv::logTail(QStringLiteral("zomrecord"), 30)));
    QVERIFY2(silent.size() * 290 <= filledMs,
             qPrintable(QStringLiteral("silent at %1 s, and zomrecord filled %2 ms for breaks in its capture")
                            .arg(silent.join(QStringLiteral(", ")))
                            .arg(filledMs)));

    // Recording again asks first, drops the last recording and keeps the
    // exported slide pictures; a show stopped before anything was recorded
    // ends as aborted, without an after-done action, and leaves the task idle.
    const QString images = task->workFolder() + QStringLiteral("image");
    const QStringList pictures = QDir(images).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    QVERIFY(!pictures.isEmpty());
    answers.expectButton(QStringLiteral("question"), QMessageBox::Yes,
                         QStringLiteral("This presentation file has been recorded,\nrecording it again will delete the "
                                        "last recording result.\nAre you sure to record it again?"),
                         ZoPref::product_name());
    view.rehearse();
    QVERIFY(!task->isRecordedTask());
    QVERIFY(!QFile::exists(narrationFile));
    QCOMPARE(QDir(images).entryList({QStringLiteral("*.bmp")}, QDir::Files), pictures);
    const QString noSecondShow = showStarts(answers);
    QVERIFY2(noSecondShow.isEmpty(), qPrintable(noSecondShow));
    QTRY_VERIFY(panel = topLevel<ZoRecordWidget>("recordWnd"));
    QTest::qWait(500);
    QSignalSpy ended(task, &ZomTaskItem::Rehearsefinished);
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ZomTaskItem::isRecordingRunning(), kZoWaitMs);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().at(0).toInt(), 102);   // stopped before anything was recorded
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QVERIFY(!task->isRecordedTask());
    QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toInt(), 0);
    QCOMPARE(QDir(images).entryList({QStringLiteral("*.bmp")}, QDir::Files), pictures);
}

void TestTaskRecord::showThatCannotStartEnds()
{
    const QString deck = m_dir.filePath(QStringLiteral("moving.pptx"));
    QVERIFY(QFile::copy(m_deck, deck));
    TaskListOnScreen list;
    ZomTaskItemModel &model = list.model;
    ZomTaskItemView &view = list.view;
    ZomTaskItem *task = list.import(deck, 3);
    QVERIFY(task);
    const QString away = m_dir.filePath(QStringLiteral("elsewhere.pptx"));
    QVERIFY(QFile::rename(deck, away));

    const QString reason =
        QStringLiteral("The slide show of %1 could not be started: the presentation is not there.").arg(deck);
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, reason, ZoPref::product_name());
    QSignalSpy jobEnds(task, &ZomTaskItem::PPTConvertFinished);
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.rehearse();
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    // The run is over: the window's commands come back and imports go on.
    QCOMPARE(model.runPhase(), 0);
    QCOMPARE(model.runStatus(), 1);
    QCOMPARE(jobEnds.count(), 1);
    QCOMPARE(jobEnds.first().at(0).toInt(), 101);
    QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QVERIFY2(task->itemData()->logLines.join(QString()).contains(reason),
             qPrintable(task->itemData()->logLines.join(QString())));
    QTRY_VERIFY(!ZomTaskItem::isRecordingRunning());
    QTRY_COMPARE(recordPanels(), 0);
    {
        // The message as the user meets it.
        ZoMessageBox box(ZoMessageBox::Alert, reason, ZoPref::product_name(), QMessageBox::Ok, &view, QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/recording-cannot-start.png"))));
    }
    QVERIFY2(list.import(m_deck, 3), qPrintable(answers.failures().join('\n')));

    // Back in place, the next recording of the task ends once: stopped
    // before anything was recorded, as given up.
    QVERIFY(QFile::rename(away, deck));
    QSignalSpy given(task, &ZomTaskItem::PPTConvertErrorProcess);
    view.rehearse();
    const QString noShow = showStarts(answers);
    QVERIFY2(noShow.isEmpty(), qPrintable(noShow));
    ZoRecordWidget *panel = nullptr;
    QTRY_VERIFY(panel = topLevel<ZoRecordWidget>("recordWnd"));
    QTest::qWait(500);
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ZomTaskItem::isRecordingRunning(), kZoWaitMs);
    QTRY_COMPARE(model.runPhase(), 0);
    QTest::qWait(200);
    QCOMPARE(given.count(), 1);
    QCOMPARE(given.first().at(0).toInt(), 102);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
}

void TestTaskRecord::showThatBreaksOffEnds_data()
{
    QTest::addColumn<bool>("stopOnPanel");
    QTest::newRow("past the last slide") << false;
    QTest::newRow("stopped on the panel at slide 2") << true;
}

void TestTaskRecord::showThatBreaksOffEnds()
{
    QFETCH(bool, stopOnPanel);
    TaskListOnScreen list;
    ZomTaskItemModel &model = list.model;
    ZomTaskItemView &view = list.view;
    // The list stands for the window that the show hides.
    connect(&model, &ZomTaskItemModel::RehearseStartHideWindow, &view, &QWidget::hide);
    connect(&model, &ZomTaskItemModel::RehearseEndShowWindow, &view, &QWidget::show);
    ZomTaskItem *task = list.import(m_deck, 3);
    QVERIFY(task);
    const QString gfx = QStringLiteral("HKCU\\Software\\Microsoft\\Office\\14.0\\Gfx");
    QVERIFY(ZoRegistry::createKey(gfx));
    QVERIFY(ZoRegistry::writeDword(gfx, QStringLiteral("DisableHardware"), 0));
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 1);

    ZoScriptedAnswers answers;
    QSignalSpy runEnds(&model, &ZomTaskItemModel::tpFinished);
    QSignalSpy jobEnds(task, &ZomTaskItem::PPTConvertErrorProcess);
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.rehearse();
    const QString noShow = showStarts(answers);
    QVERIFY2(noShow.isEmpty(), qPrintable(noShow));
    QWidget *show = topLevel<QWidget>("ZoShowWindow");
    ZoRecordWidget *panel = nullptr;
    QTRY_VERIFY(panel = topLevel<ZoRecordWidget>("recordWnd"));
    QTRY_VERIFY(!view.isVisible());
    QTest::qWait(500);
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordPlayBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);

    // The show's files cannot be written: a folder stands where its result file goes.
    const QString work = task->workFolder();
    QVERIFY(QDir().mkpath(work + QStringLiteral("1.dat")));
    const QString reason =
        QStringLiteral("The recording of %1 ended with an error: its files could not be written to %2.")
            .arg(m_deck, QDir::toNativeSeparators(work));
    if (stopOnPanel)
        answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save, kQuestion, ZoPref::product_name());
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, reason, ZoPref::product_name());
    for (int slide = 1; slide <= (stopOnPanel ? 1 : 3); ++slide) {
        QTest::qWait(800);
        QTest::keyClick(show, Qt::Key_Right);
    }
    if (stopOnPanel) {
        QTest::qWait(800);
        QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn")), Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));

    // The window is back, the run is over and the task has failed.
    QVERIFY(view.isVisible());
    QTRY_VERIFY(!ZomTaskItem::isRecordingRunning());
    QCOMPARE(recordPanels(), 0);
    QCOMPARE(model.runPhase(), 0);
    QCOMPARE(runEnds.count(), 1);
    QCOMPARE(jobEnds.count(), 1);
    QCOMPARE(jobEnds.first().at(0).toInt(), int(ZoSlideBlocks::ErrorFiles));
    QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    QVERIFY(!task->isRecordedTask());
    QVERIFY2(task->itemData()->logLines.join(QString()).contains(reason),
             qPrintable(task->itemData()->logLines.join(QString())));
    quint32 hardware = 1;
    QVERIFY(ZoRegistry::readDword(gfx, QStringLiteral("DisableHardware"), &hardware));
    QCOMPARE(hardware, 0u);
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toInt(), 0);
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("1.dat")));
    QVERIFY(!QDir(task->imageFolder()).isEmpty());
    // The message as the user meets it.
    ZoMessageBox box(ZoMessageBox::Alert, reason, ZoPref::product_name(), QMessageBox::Ok, &view, QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/recording-broke-off.png"))));
}

// Without a microphone the presenter learns it before the show and chooses:
// stop there, or record the show without narration.
void TestTaskRecord::noMicrophoneAsksFirst()
{
    const QByteArray capture = qgetenv("VORPANE_CAPTURE");
    qunsetenv("VORPANE_CAPTURE");
    ZoSoundDevices::setProvider([] { return QStringList(); });
    const auto restore = qScopeGuard([capture] {
        ZoSoundDevices::setProvider({});
        qputenv("VORPANE_CAPTURE", capture);
    });
    TaskListOnScreen list;
    ZomTaskItem *task = list.import(m_deck, 3);
    QVERIFY(task);
    const QString question = QStringLiteral(
        "No microphone was found: the recording will have no narration.\nDo you want to record the presentation "
        "without narration?");

    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("question"), QMessageBox::No, question, ZoPref::product_name());
    list.view.selectionModel()->select(list.model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.view.rehearse();
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QVERIFY(!ZomTaskItem::isRecordingRunning());
    QCOMPARE(recordPanels(), 0);
    QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    {
        // The question as the presenter meets it.
        ZoMessageBox box(ZoMessageBox::Plain, question, ZoPref::product_name(), QMessageBox::Yes | QMessageBox::No,
                         &list.view, QMessageBox::Yes);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/recording-no-microphone.png"))));
    }

    // Going on records the show; the video has no narration, and nothing
    // more is said about it.
    convertsToSmallMp4(task, QStringLiteral("unnarrated"));
    answers.expectButton(QStringLiteral("question"), QMessageBox::Yes, question, ZoPref::product_name());
    list.view.rehearse();
    QCOMPARE(answers.pending(), 0);
    QVERIFY(ZomTaskItem::isRecordingRunning());
    const QString noShow = showStarts(answers);
    QVERIFY2(noShow.isEmpty(), qPrintable(noShow));
    QWidget *show = topLevel<QWidget>("ZoShowWindow");
    ZoRecordWidget *panel = nullptr;
    QTRY_VERIFY(panel = topLevel<ZoRecordWidget>("recordWnd"));
    presentTwoSlides(panel, show);
    if (QTest::currentTestFailed())
        return;
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save, kQuestion, ZoPref::product_name());
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskDone, kZoRenderWaitMs);
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    const QJsonObject info = Mx::probe(task->outputFilePath());
    const double seconds = Mx::streamSeconds(Mx::stream(info, QStringLiteral("video")));
    QVERIFY2(seconds > 1.5 && seconds < 10.0, qPrintable(QString::number(seconds)));
    const QString silent = silentTrackProblem(task->outputFilePath());
    QVERIFY2(silent.isEmpty(), qPrintable(silent));
}

// The recorder cannot write the narration: the presenter is told that none
// was recorded and why, and the show is converted without it.
void TestTaskRecord::narrationThatCannotBeWrittenIsTold()
{
    TaskListOnScreen list;
    ZomTaskItem *task = list.import(m_deck, 3);
    QVERIFY(task);
    convertsToSmallMp4(task, QStringLiteral("unwritten"));
    ZoScriptedAnswers answers;
    QWidget *show = nullptr;
    ZoRecordWidget *panel = nullptr;
    const QString noShow = recordingStarts(list, answers, show, panel);
    QVERIFY2(noShow.isEmpty(), qPrintable(noShow));
    // A folder stands where the narration goes.
    const QString wav = task->recordAudioPath();
    QVERIFY(wav.endsWith(QStringLiteral(".wav")));
    QVERIFY(QDir().mkpath(wav));

    presentTwoSlides(panel, show);
    if (QTest::currentTestFailed())
        return;
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save, kQuestion, ZoPref::product_name());
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, QString(), ZoPref::product_name());
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    const QString told = answers.asked().last().text;
    QVERIFY2(told.startsWith(QStringLiteral("No narration was recorded")) && told.contains(wav)
                 && told.contains(QString::fromLocal8Bit(std::strerror(EISDIR))),
             qPrintable(told));
    QVERIFY2(task->itemData()->logLines.join(QString()).contains(told),
             qPrintable(task->itemData()->logLines.join(QString())));

    // The show is converted all the same, without narration.
    QTRY_VERIFY_WITH_TIMEOUT(task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskDone, kZoRenderWaitMs);
    const QString video = task->outputFilePath();
    const double seconds = Mx::streamSeconds(Mx::stream(Mx::probe(video), QStringLiteral("video")));
    QVERIFY2(seconds > 1.5 && seconds < 10.0, qPrintable(QString::number(seconds)));
    // A silent track all the same, as without a microphone.
    const QString silent = silentTrackProblem(video);
    QVERIFY2(silent.isEmpty(), qPrintable(silent));
    {
        // The message as the presenter meets it.
        ZoMessageBox box(ZoMessageBox::Alert, told, ZoPref::product_name(), QMessageBox::Ok, &list.view,
                         QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/recording-without-narration.png"))));
    }
}

// The task's work folder goes while the show is open, as a cleaner of
// temporary files takes it: the recording ends with an error that names that
// folder and says that no narration was recorded, and no other folder is
// made for the message.
void TestTaskRecord::removedWorkFolderIsNamed()
{
    TaskListOnScreen list;
    ZomTaskItem *task = list.import(m_deck, 3);
    QVERIFY(task);
    ZoScriptedAnswers answers;
    QWidget *show = nullptr;
    ZoRecordWidget *panel = nullptr;
    const QString noShow = recordingStarts(list, answers, show, panel);
    QVERIFY2(noShow.isEmpty(), qPrintable(noShow));
    const QString work = task->workFolder();
    const QString wav = task->recordAudioPath();
    QVERIFY(wav.startsWith(work));
    QVERIFY(QDir(work).removeRecursively());
    const QString temp = Vorpaneunits::GetTempFolder();
    const auto taskFolders = [&temp] { return QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    const QStringList before = taskFolders();

    presentTwoSlides(panel, show);
    if (QTest::currentTestFailed())
        return;
    const QString reason =
        QStringLiteral("The recording of %1 ended with an error: its files could not be written to %2: the folder is "
                       "gone. No narration was recorded: the sound file %3 could not be written (%4).")
            .arg(m_deck, QDir::toNativeSeparators(work), QDir::toNativeSeparators(wav),
                 QString::fromLocal8Bit(std::strerror(ENOENT)));
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save, kQuestion, ZoPref::product_name());
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, QString(), ZoPref::product_name());
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.asked().last().text, reason);
    QVERIFY2(task->itemData()->logLines.join(QString()).contains(reason),
             qPrintable(task->itemData()->logLines.join(QString())));
    QTRY_VERIFY(!ZomTaskItem::isRecordingRunning());
    QCOMPARE(taskFolders(), before);
    QVERIFY(!QFileInfo::exists(work));
    QVERIFY(!task->isRecordedTask());
    QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    {
        // The message as the presenter meets it.
        ZoMessageBox box(ZoMessageBox::Alert, reason, ZoPref::product_name(), QMessageBox::Ok, &list.view,
                         QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/recording-folder-removed.png"))));
    }
}

// A presentation added while the import thread's last, empty run ends is
// read all the same: that run's end does not mark the queue as done.
void TestTaskRecord::importAsTheLastImportRunEnds()
{
    TaskListOnScreen list;
    QVERIFY(list.import(m_deck, 3));
    PPTSummaryThread *importer = list.model.importThread();
    QVERIFY(importer);
    QTRY_VERIFY_WITH_TIMEOUT(!importer->isRunning() && list.model.importState() == 2, kZoWaitMs);
    std::atomic<bool> ended{false};
    const QMetaObject::Connection seen = connect(
        importer, &PPTSummaryThread::AllItemsFinished, importer, [&ended] { ended = true; }, Qt::DirectConnection);
    QVERIFY(QMetaObject::invokeMethod(&list.model, "On_ReStartSummaryThread", Qt::DirectConnection));
    // The run has found its queue empty; the main thread has not heard it yet.
    QElapsedTimer waited;
    waited.start();
    while (!ended && waited.elapsed() < kZoWaitMs)
        QThread::msleep(1);
    disconnect(seen);
    QVERIFY(ended);
    const int row = list.model.rowCount();
    list.model.addFileItems({m_deck});
    ZomTaskItem *added = list.model.getItem(list.model.index(row, 0));
    QTRY_COMPARE_WITH_TIMEOUT(added->data(QStringLiteral("slider_count")).toInt(), 3, kZoWaitMs);
}

ZO_TEST_MAIN_BIN(TestTaskRecord)

#include "tst_taskrecord.moc"
