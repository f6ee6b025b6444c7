#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "zodialog.h"
#include "zoenginefakes.h"
#include "zofiledialogs.h"
#include "zomessagebox.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zotestdesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace MainWindowTestKit;

// How the window meets the end of a run: the chosen after-done action runs
// once the run is really over, Exit Program leaves as the user's own exit
// does, and a stopped or crashed run runs nothing. The title bar's close
// button is that exit too. The run is the engine's
// fake; the application object, its exit and the power dry run are real.
class TestMainWindowRunEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void afterDoneFollowsTheRun_data();
    void afterDoneFollowsTheRun();
    void windowManagerCloseIsTheExit_data();
    void windowManagerCloseIsTheExit();
    void stopQuestionClosesWithTheRun();
    void nothingToOpenItWith_data();
    void nothingToOpenItWith();

private:
    // A presentation added through the Add button, once its import is done.
    void addImportedDeck(const QString &name);
    // The same, then converted with Convert until the task reaches the state.
    void convertDeck(const QString &name, const QString &script, Zom::TaskFile state);

    std::unique_ptr<ZoFakeEngine> m_engine;
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;
};

namespace {

// What the application's event loop returns when nothing quit it.
constexpr int kStillRunning = 7;
constexpr int kGaveUp = 8;

const char *const kAfterDoneActions[] = {"actionDo_nothing", "actionQuit_Application", "actionShutdown_Computer",
                                         "actionStandby", "actionHiberate"};

QString logPath()
{
    return ZoTestEnv::logPath();
}

int logCount(const QByteArray &line)
{
    QFile log(logPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll().count(line) : 0;
}

} // namespace

void TestMainWindowRunEnd::initTestCase()
{
    g_pptUsable = true;
    setPowerPointAvailable(true);
}

void TestMainWindowRunEnd::init()
{
    resetPrefs();
    m_engine = std::make_unique<ZoFakeEngine>();
    m_window = makeWindow();
    // As the program registers its window, so Exit Program closes this one.
    ZoApplication::instance()->setMainWindow(m_window.get());
    m_window->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(m_window->widgetFrame()));
    m_window->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"))->lineEdit()->setText(m_dir.path());
}

void TestMainWindowRunEnd::cleanup()
{
    ZoDialog::setAnswerer({});
    ZoFileDialogs::setScript({});
    ZoApplication::instance()->setMainWindow(nullptr);
    closeWindow(m_window);
    m_engine.reset();
}

void TestMainWindowRunEnd::addImportedDeck(const QString &name)
{
    MainWindow *w = m_window.get();
    QFile deck(m_dir.filePath(name));
    QVERIFY(deck.open(QIODevice::WriteOnly) && deck.write("deck") == 4);
    deck.close();
    addThroughChooser(w, {deck.fileName()});
    QTRY_COMPARE(taskModel(w)->rowCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(taskAt(w, 0)->isSlidesExported(), kZoWaitMs);
}

void TestMainWindowRunEnd::convertDeck(const QString &name, const QString &script, Zom::TaskFile state)
{
    addImportedDeck(name);
    m_engine->scripts = QStringList{script};
    clickButton(m_window.get(), "startBtn");
    QTRY_COMPARE(taskState(m_window.get(), 0), int(state));
}

void TestMainWindowRunEnd::afterDoneFollowsTheRun_data()
{
    QTest::addColumn<QString>("script");      // the fake converter's run
    QTest::addColumn<int>("afterDone");       // index of the chosen after-done action
    QTest::addColumn<bool>("stop");           // the user stops the run
    QTest::addColumn<QStringList>("asked");   // the dialogs, in order
    QTest::addColumn<bool>("quits");
    QTest::addColumn<bool>("dryRun");         // the shut down is logged, not run

    const QString exitIn = QStringLiteral("ZoPowerState: vorpane will exit in 30 seconds.");
    QTest::newRow("finished, Exit Program") << "ok" << 1 << false << QStringList{exitIn} << true << false;
    QTest::newRow("finished, Shut Down")
        << "ok" << 2 << false << QStringList{QStringLiteral("ZoPowerState: The computer will shut down in 30 seconds.")}
        << false << true;
    QTest::newRow("finished, Do Nothing") << "ok" << 0 << false << QStringList() << false << false;
    // A failed task does not end the run: the list finishes.
    QTest::newRow("last task failed, Exit Program") << "fail" << 1 << false << QStringList{exitIn} << true << false;
    QTest::newRow("crashed, Exit Program") << "crash" << 1 << false << QStringList() << false << false;
    QTest::newRow("stopped, Exit Program")
        << "hold" << 1 << true << QStringList{QStringLiteral("question: Are you sure to stop converting?")} << false
        << false;
}

void TestMainWindowRunEnd::afterDoneFollowsTheRun()
{
    QFETCH(QString, script);
    QFETCH(int, afterDone);
    QFETCH(bool, stop);
    QFETCH(QStringList, asked);
    QFETCH(bool, quits);
    QFETCH(bool, dryRun);

    MainWindow *w = m_window.get();
    ZomTaskItemModel *model = taskModel(w);
    action(w, kAfterDoneActions[afterDone])->trigger();

    addImportedDeck(QStringLiteral("Evening run.pptx"));

    // Every dialog with what the window showed when it came; the stop is
    // confirmed, any other question declined.
    QStringList seen;
    int phaseAtCountdown = -1;
    bool stopEnabledAtCountdown = true;
    auto *stopButton = w->findChild<QAbstractButton *>(QStringLiteral("stopBtn"));
    ZoDialog::setAnswerer([&](const ZoDialogRequest &request) {
        seen << request.kind + QStringLiteral(": ") + request.text;
        ZoDialogAnswer answer;
        if (request.kind == QLatin1String("ZoPowerState")) {
            phaseAtCountdown = model->runPhase();
            stopEnabledAtCountdown = stopButton->isEnabled();
            answer.button = QMessageBox::Ok;   // "Now"
        } else {
            answer.button = request.text == QLatin1String("Are you sure to stop converting?") ? QMessageBox::Yes
                                                                                               : QMessageBox::No;
        }
        answer.accepted = answer.button != QMessageBox::No;
        return answer;
    });
    const QByteArray dryRunLine("power action: systemctl poweroff (dry run)");
    const int dryRunsBefore = logCount(dryRunLine);
    m_engine->scripts = QStringList{script};
    clickButton(w, "startBtn");
    QVERIFY(model->runPhase() != 0);

    // The application's own loop: an exit ends it with 0. Once the run is
    // over, whatever it posted has its turn before the loop is left; a later
    // exit code would overwrite the window's own exit when both come in one
    // pass of the loop, so the watch leaves a closed window's loop alone.
    QObject turn;
    bool stopped = false, settled = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &turn, [&] {
        if (stop && !stopped && taskState(w, 0) == Zom::TaskWorking) {
            stopped = true;
            clickButton(w, "stopBtn");
        }
        if (!settled && model->runPhase() == 0 && (!stop || stopped)) {
            settled = true;
            QMetaObject::invokeMethod(
                &turn,
                [w] {
                    if (w->widgetFrame()->isVisible())
                        QCoreApplication::exit(kStillRunning);
                },
                Qt::QueuedConnection);
        }
    });
    watch.start(10);
    QTimer::singleShot(60000, &turn, [] { QCoreApplication::exit(kGaveUp); });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const int ended = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    watch.stop();

    QVERIFY(ended != kGaveUp);
    QCOMPARE(seen, asked);
    if (asked.value(0).startsWith(QLatin1String("ZoPowerState"))) {
        // The countdown came after the run had ended, on a window that knew.
        QCOMPARE(phaseAtCountdown, 0);
        QVERIFY(!stopEnabledAtCountdown);
    }
    QCOMPARE(ended, quits ? 0 : kStillRunning);
    QCOMPARE(w->widgetFrame()->isVisible(), !quits);
    // An exit stores the window's layout, as closing it does.
    const QByteArray layout = ZoPref::value(QStringLiteral("appWindow_layout")).toByteArray();
    QCOMPARE(layout.isEmpty(), !quits);
    if (quits)
        QCOMPARE(layout, w->saveState(0));
    QCOMPARE(logCount(dryRunLine), dryRunsBefore + (dryRun ? 1 : 0));
}

void TestMainWindowRunEnd::windowManagerCloseIsTheExit_data()
{
    QTest::addColumn<bool>("converting");
    QTest::addColumn<int>("answer");   // to the question whether to stop and exit
    QTest::addColumn<bool>("quits");

    QTest::newRow("idle") << false << int(QMessageBox::NoButton) << true;
    QTest::newRow("converting, stop and exit") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("converting, keep converting") << true << int(QMessageBox::No) << false;
}

void TestMainWindowRunEnd::windowManagerCloseIsTheExit()
{
    QFETCH(bool, converting);
    QFETCH(int, answer);
    QFETCH(bool, quits);

    MainWindow *w = m_window.get();
    QStringList asked;
    ZoDialog::setAnswerer([&](const ZoDialogRequest &request) {
        asked << request.kind + QStringLiteral(": ") + request.text;
        return ZoDialogAnswer{answer, QString(), answer == QMessageBox::Yes};
    });
    if (converting) {
        QFile deck(m_dir.filePath(QStringLiteral("Closing talk.pptx")));
        QVERIFY(deck.open(QIODevice::WriteOnly) && deck.write("deck") == 4);
        deck.close();
        addThroughChooser(w, {deck.fileName()});
        QTRY_COMPARE(taskModel(w)->rowCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(taskAt(w, 0)->isSlidesExported(), kZoWaitMs);
        m_engine->scripts = QStringList{QStringLiteral("hold")};
        clickButton(w, "startBtn");
        QTRY_COMPARE(taskState(w, 0), int(Zom::TaskWorking));
        w->updateUiNow();
        asked.clear();
    }

    // The window manager's close reaches the frame's native window as the
    // platform delivers it; the application's loop tells whether it ended.
    // An exit leaves the loop before the turn after the close comes.
    QWidget *frame = w->widgetFrame();
    QObject turn;
    QTimer::singleShot(0, &turn, [&] {
        QCloseEvent close;
        QCoreApplication::sendEvent(frame->windowHandle(), &close);
        QMetaObject::invokeMethod(
            &turn, [] { QCoreApplication::exit(kStillRunning); }, Qt::QueuedConnection);
    });
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const int ended = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);

    QCOMPARE(ended, quits ? 0 : kStillRunning);
    const QStringList question{
        QStringLiteral("question: Converting in progress, do you want to stop it\nand exit vorpane?")};
    QCOMPARE(asked, converting ? question : QStringList());
    if (!quits) {
        QVERIFY(frame->isVisible());
        QCOMPARE(taskState(w, 0), int(Zom::TaskWorking));
    } else if (converting) {
        QVERIFY(taskState(w, 0) != Zom::TaskWorking);
    }
    // Leaving stores the window's layout, as every exit does.
    QCOMPARE(ZoPref::value(QStringLiteral("appWindow_layout")).toByteArray().isEmpty(), !quits);
}

// The user clicks Stop and thinks it over while the last task finishes by
// itself: the question goes with the run and nothing is stopped.
void TestMainWindowRunEnd::stopQuestionClosesWithTheRun()
{
    MainWindow *w = m_window.get();
    ZomTaskItemModel *model = taskModel(w);
    convertDeck(QStringLiteral("Long talk.pptx"), QStringLiteral("hold"), Zom::TaskWorking);
    QCOMPARE(m_engine->converters.size(), 1);

    // A real modal question: the run ends while it is open.
    ZoDialog::setAnswerer({});
    QString asked;
    bool closedByTheTest = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<ZoMessageBox *>(QApplication::activeModalWidget());
        if (!box || !asked.isEmpty())
            return;
        asked = box->text();
        saveShot(box, QStringLiteral("stop-question"));
        emit m_engine->converters.first()->convertFinished(0, QProcess::NormalExit);
        // Left open, the question would hold the test: it is closed here.
        QTimer::singleShot(10000, box, [&closedByTheTest, box] {
            closedByTheTest = true;
            box->reject();
        });
    });
    poll.start(10);
    clickButton(w, "stopBtn");
    poll.stop();

    QCOMPARE(asked, QStringLiteral("Are you sure to stop converting?"));
    QVERIFY2(!closedByTheTest, "the question stayed open after the run had ended");
    QCOMPARE(taskState(w, 0), int(Zom::TaskDone));
    QCOMPARE(model->runPhase(), 0);
    QVERIFY(!m_engine->converters.first() || m_engine->converters.first()->stops == 0);
}

void TestMainWindowRunEnd::nothingToOpenItWith_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("programs");   // "name:type;type" on the desktop
    QTest::addColumn<bool>("xdgOpen");           // an xdg-open on PATH, finding nothing
    QTest::addColumn<QString>("message");        // empty: it opens
    QTest::addColumn<QString>("opener");         // the program that opens it

    const QString videos = QStringLiteral("No program is set to open videos (.mp4) on this computer");
    const QString pages = QStringLiteral("No program is set to open web pages (.html) on this computer");
    const QString folders = QStringLiteral("No program is set to open folders on this computer");
    QTest::newRow("Play Output File") << "F8" << QStringList() << false << videos << "";
    QTest::newRow("Help Topics") << "help" << QStringList() << false << pages << "";
    QTest::newRow("Open beside the output folder") << "openButton" << QStringList() << false << folders << "";
    // What is said agrees with what opens, with or without xdg-open.
    QTest::newRow("Play Output File, a player, no xdg-open")
        << "F8" << QStringList{QStringLiteral("player:video/mp4")} << false << "" << "player";
    QTest::newRow("Help Topics, a text editor, xdg-open finding nothing")
        << "help" << QStringList{QStringLiteral("editor:text/plain")} << true << pages << "";
    QTest::newRow("Play Output File, a player, xdg-open finding nothing")
        << "F8" << QStringList{QStringLiteral("player:video/mp4")} << true << "" << "player";
    QTest::newRow("Help Topics, a browser, no xdg-open")
        << "help" << QStringList{QStringLiteral("editor:text/plain"), QStringLiteral("browser:text/html")} << false
        << "" << "browser";
    QTest::newRow("Open beside the output folder, a file manager, no xdg-open")
        << "openButton" << QStringList{QStringLiteral("files:inode/directory")} << false << "" << "files";
}

// A desktop without a video player, browser or file manager: each command
// says so instead of doing nothing, and an existing folder is not called
// unavailable. Where the desktop has a program, that program opens it.
void TestMainWindowRunEnd::nothingToOpenItWith()
{
    QFETCH(QString, command);
    QFETCH(QStringList, programs);
    QFETCH(bool, xdgOpen);
    QFETCH(QString, message);
    QFETCH(QString, opener);
    ZoTestDesktop desktop;
    QVERIFY(desktop.isValid());
    for (const QString &program : qAsConst(programs)) {
        const QStringList parts = program.split(QLatin1Char(':'));
        QVERIFY(desktop.addProgram(parts.at(0), parts.at(1).split(QLatin1Char(';'))));
    }
    if (xdgOpen)
        QVERIFY(desktop.addXdgOpen());

    MainWindow *w = m_window.get();
    ZomTaskItemModel *model = taskModel(w);
    convertDeck(QStringLiteral("Short talk.pptx"), QStringLiteral("ok"), Zom::TaskDone);
    QTRY_COMPARE(model->runPhase(), 0);
    // What the engine leaves: the video itself.
    const QString videoPath = taskAt(w, 0)->outputFilePath();
    QFile video(videoPath);
    QVERIFY(video.open(QIODevice::WriteOnly) && video.write("video") == 5);
    video.close();
    currentView(w)->selectionModel()->select(model->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->updateUiNow();

    QStringList shown;
    ZoDialog::setAnswerer([&](const ZoDialogRequest &request) {
        shown << request.kind + QStringLiteral(": ") + request.text;
        return ZoDialogAnswer{QMessageBox::Ok, {}, true};
    });
    QString target;
    desktop.enter();
    if (command == QLatin1String("F8")) {
        QAction *play = action(w, "actionPlayoutputvideo");
        QVERIFY(play->isEnabled());
        QCOMPARE(play->shortcut(), QKeySequence(Qt::Key_F8));
        play->trigger();
        target = videoPath;
    } else if (command == QLatin1String("help")) {
        action(w, "zofc_help_topics")->trigger();
        target = ZoPref::appDir() + QStringLiteral("/help/tips.html");
    } else {
        QTest::mouseClick(child(w, "openButton"), Qt::LeftButton);
        target = QDir::toNativeSeparators(m_dir.path());
    }
    desktop.leave();
    ZoDialog::setAnswerer({});
    QCOMPARE(shown.join(QLatin1Char('\n')), message.isEmpty() ? QString() : QStringLiteral("info: ") + message);
    if (!opener.isEmpty())
        QCOMPARE(desktop.startedWith(opener), QStringList{target});
    // What was not chosen does not start: not the editor for a web page,
    // and not xdg-open, which would choose for itself.
    for (const QString &program : qAsConst(programs)) {
        const QString name = program.section(QLatin1Char(':'), 0, 0);
        if (name != opener)
            QVERIFY2(desktop.startedWith(name, 0).isEmpty(), qPrintable(name));
    }
    QVERIFY(!desktop.xdgOpenCalled());
    if (message.isEmpty())
        return;

    ZoMessageBox box(ZoMessageBox::Plain, message, QString(), QMessageBox::Ok, w, QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    saveShot(&box, QStringLiteral("no-program-") + command);
    box.close();
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestMainWindowRunEnd>(argc, argv);
}

#include "tst_mainwindowrunend.moc"
