#include "mainwindowtestkit.h"

#include "logwidget.h"
#include "vorpaneflags.h"
#include "zodesktop.h"
#include "zodrawpool.h"
#include "zofiledialogs.h"
#include "zomediafixtures.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprocessgroup.h"
#include "zoscriptedanswers.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

using namespace MainWindowTestKit;
namespace Fx = ZoPresentationFixtures;

// The window driven as a user drives it, with the real renderer and encoder:
// adding decks through the file chooser, converting, pausing, resuming,
// stopping and closing while a run goes on.
class TestMainWindowRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void convertAndPlay();
    void savedProfileMakesTheVideo();
    void pauseResumeStop();
    void closeAsksWhileConverting();

private:
    ZomTaskItem *task(int row) const { return taskAt(m_window.get(), row); }
    int state(int row) const { return taskState(m_window.get(), row); }
    QAbstractButton *button(const char *name) const;
    void click(const char *name);
    // Every process this test started (and their helpers) is gone.
    static bool noChildLeft();
    static QList<pid_t> descendants();
    static QString commandOf(pid_t pid);

    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_out;
    QList<QUrl> m_opened;
};

void TestMainWindowRoad::initTestCase()
{
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    g_pptUsable = true;
}

void TestMainWindowRoad::init()
{
    resetPrefs();
    ZoPref::setValue(QStringLiteral("showwarning"), false);
    m_opened.clear();
    ZoDesktop::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    m_window = makeWindow();
    m_window->show(false);
    auto *box = m_window->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    box->lineEdit()->setText(m_out.path());
}

void TestMainWindowRoad::cleanup()
{
    closeWindow(m_window);
    ZoFileDialogs::setScript({});
    ZoDesktop::setOpener({});
}

QAbstractButton *TestMainWindowRoad::button(const char *name) const
{
    return m_window->findChild<QAbstractButton *>(QLatin1String(name));
}

void TestMainWindowRoad::click(const char *name)
{
    m_window->updateUiNow();
    QAbstractButton *b = button(name);
    ZomTaskItemModel *model = taskModel(m_window.get());
    QVERIFY2(b->isEnabled(), qPrintable(QStringLiteral("%1 disabled: run %2, button state %3, states %4 %5")
                                            .arg(QLatin1String(name))
                                            .arg(model->runPhase())
                                            .arg(model->convertButtonState())
                                            .arg(model->rowCount() > 0 ? state(0) : -1)
                                            .arg(model->rowCount() > 1 ? state(1) : -1)));
    // The add button's arrow opens its menu; the click goes to its left part.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

// The program a process runs, as /proc names it.
QString TestMainWindowRoad::commandOf(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

// The drawing processes waiting for a drawing, no task's, end first.
QList<pid_t> TestMainWindowRoad::descendants()
{
    ZoDrawPool::instance().endIdle();
    QList<pid_t> all;
    QList<pid_t> open{::getpid()};
    while (!open.isEmpty()) {
        for (pid_t child : ZoProcessGroup::childrenOf(open.takeFirst())) {
            all << child;
            open << child;
        }
    }
    return all;
}

bool TestMainWindowRoad::noChildLeft()
{
    for (pid_t pid : descendants()) {
        const char s = ZoProcessGroup::processState(pid);
        if (s != 0 && s != 'Z')
            return false;
    }
    return true;
}

void TestMainWindowRoad::convertAndPlay()
{
    const QString deck = Fx::plainDeck(2);
    QVERIFY(!deck.isEmpty());
    addThroughChooser(m_window.get(), {deck, Fx::plainDeck(3), Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"))});
    waitImported(m_window.get(), 3);
    ZomTaskItemModel *model = taskModel(m_window.get());
    ZomTaskItemView *view = currentView(m_window.get());
    view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_window->updateUiNow();
    saveShot(m_window.get(), QStringLiteral("02-three-tasks"));
    click("listButton");
    m_window->updateUiNow();
    saveShot(m_window.get(), QStringLiteral("03-three-tasks-list"));
    // Only the first one is converted.
    for (int row = 1; row < 3; ++row)
        model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);

    click("startBtn");
    // The picture shows the encoder at work, once it is.
    QTRY_VERIFY_WITH_TIMEOUT(model->convertButtonState() == 1 || state(0) == Zom::TaskDone, kZoRenderWaitMs);
    m_window->updateUiNow();
    saveShot(m_window.get(), QStringLiteral("04-converting"));
    QTRY_COMPARE_WITH_TIMEOUT(state(0), int(Zom::TaskDone), kZoRenderWaitMs);
    m_window->updateUiNow();
    saveShot(m_window.get(), QStringLiteral("05-done"));

    const QString output = task(0)->outputFilePath();
    QCOMPARE(QFileInfo(output).absolutePath(), QFileInfo(m_out.path()).absoluteFilePath());
    const QJsonObject info = ZoMediaFixtures::probe(output);
    const QJsonObject video = ZoMediaFixtures::stream(info, QStringLiteral("video"));
    QVERIFY2(!video.isEmpty(), qPrintable(output));
    QVERIFY(ZoMediaFixtures::streamSeconds(video) > 0.5);

    // Play Output File hands the video to the desktop.
    m_window->updateUiNow();
    QAction *play = action(m_window.get(), "actionPlayoutputvideo");
    QVERIFY(play->isEnabled());
    QCOMPARE(play->font().weight(), int(QFont::Bold));
    play->trigger();
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(output)});

    // The log window shows what the converter said about the task.
    invoke(m_window.get(), "openLog");
    auto *log = m_window->findChild<LogWidget *>();
    QVERIFY(log);
    QTRY_VERIFY(log->isVisible());
    saveShot(log, QStringLiteral("06-log-window"));
    QVERIFY(noChildLeft());
}

// After Save As, the task list names the new profile, and the video is made
// with it: the size chosen before saving.
void TestMainWindowRoad::savedProfileMakesTheVideo()
{
    addThroughChooser(m_window.get(), {Fx::plainDeck(2)});
    waitImported(m_window.get(), 1);
    ZomTaskItemModel *model = taskModel(m_window.get());
    currentView(m_window.get())->selectionModel()->select(
        model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto *size = m_window->findChild<QComboBox *>(QStringLiteral("sizeCombo"));
    size->setCurrentIndex(size->findData(QStringLiteral("640x360")));
    ZoScriptedAnswers answers;
    ZoDialogAnswer name;
    name.text = QStringLiteral("My 360p");
    name.accepted = true;
    answers.expect(QStringLiteral("ZoInputDialog"), name, QStringLiteral("Please enter profile name:"));
    invoke(m_window.get(), "saveAsProfile");
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("profileComboBox"))->currentText(),
             QStringLiteral("My 360p"));
    QCOMPARE(model->index(0, model->columnOfKey(QStringLiteral("target"))).data().toString(),
             QStringLiteral("My 360p"));

    click("startBtn");
    QTRY_COMPARE_WITH_TIMEOUT(state(0), int(Zom::TaskDone), kZoRenderWaitMs);
    m_window->updateUiNow();
    saveShot(m_window.get(), QStringLiteral("07-saved-profile-done"));
    const QString output = task(0)->outputFilePath();
    QCOMPARE(QFileInfo(output).suffix(), QStringLiteral("mp4"));
    const QJsonObject video = ZoMediaFixtures::stream(ZoMediaFixtures::probe(output), QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 640);
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), 360);
}

void TestMainWindowRoad::pauseResumeStop()
{
    // Decks long enough that a pause finds a converter at work.
    const QString a = Fx::timedDeck({4, 4, 4, 4}, {}, QStringLiteral("pptx"));
    const QString b = Fx::timedDeck({3, 3, 3, 3, 3}, {}, QStringLiteral("pptx"));
    addThroughChooser(m_window.get(), {a, b});
    waitImported(m_window.get(), 2);

    click("startBtn");
    // Pause is offered once the job's encoder runs, after the show was sampled.
    QTRY_VERIFY_WITH_TIMEOUT(state(0) == Zom::TaskWorking && taskModel(m_window.get())->convertButtonState() == 1
                                 && !descendants().isEmpty(),
                             kZoRenderWaitMs);
    click("pauseBtn");
    QTRY_VERIFY_WITH_TIMEOUT(taskModel(m_window.get())->convertButtonState() == 2, kZoWaitMs);
    // Every process of the running job comes to a stand: a stop signal
    // takes effect when the process next runs, later on a busy machine. A
    // program that was ending may stand under a tracer ('t'): the sanitizer
    // build's leak check stops a process that way at its exit. A step that
    // ended as Pause came leaves none until Resume starts the next.
    const auto moving = [] {
        QStringList seen;
        for (pid_t pid : descendants()) {
            const char s = ZoProcessGroup::processState(pid);
            if (s != 'T' && s != 't' && s != 0 && s != 'Z')
                seen << QStringLiteral("%1 (%2) is %3").arg(pid).arg(commandOf(pid)).arg(QLatin1Char(s));
        }
        return seen;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(moving().isEmpty(), qPrintable(moving().join(QStringLiteral(", "))), kZoWaitMs);
    m_window->updateUiNow();
    QVERIFY(!button("pauseBtn")->isEnabled());
    QVERIFY(button("startBtn")->isEnabled());     // now Resume
    QVERIFY(button("stopBtn")->isEnabled());

    click("startBtn");
    QTRY_VERIFY_WITH_TIMEOUT(taskModel(m_window.get())->convertButtonState() == 1, kZoWaitMs);
    m_window->updateUiNow();
    QVERIFY(button("pauseBtn")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(state(0), int(Zom::TaskDone), kZoRenderWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(state(1), int(Zom::TaskDone), kZoRenderWaitMs);

    // Again, stopped while the second one works.
    currentView(m_window.get())->selectAll();
    currentView(m_window.get())->resetSelectedDoneItems();
    QTRY_VERIFY(state(0) == Zom::TaskIdle && state(1) == Zom::TaskIdle);
    currentView(m_window.get())->clearSelection();
    m_window->updateUiNow();
    action(m_window.get(), "actionCheck_All")->trigger();     // done tasks come back unchecked
    click("startBtn");
    QTRY_VERIFY_WITH_TIMEOUT(state(1) == Zom::TaskWorking && !descendants().isEmpty(), 2 * kZoRenderWaitMs);
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("question"), QMessageBox::Yes, QStringLiteral("Are you sure to stop converting?"));
    click("stopBtn");
    QCOMPARE(answers.failures(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(state(1), int(Zom::TaskAbort), kZoWaitMs);
    QCOMPARE(state(0), int(Zom::TaskDone));
    QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), kZoWaitMs);
    m_window->updateUiNow();
    QVERIFY(!button("stopBtn")->isEnabled());
    QVERIFY(button("startBtn")->isEnabled());
}

void TestMainWindowRoad::closeAsksWhileConverting()
{
    addThroughChooser(m_window.get(), {Fx::timedDeck({3, 3, 3}, {}, QStringLiteral("pptx"))});
    waitImported(m_window.get(), 1);
    click("startBtn");
    QTRY_VERIFY_WITH_TIMEOUT(state(0) == Zom::TaskWorking, kZoRenderWaitMs);
    m_window->updateUiNow();

    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("question"), QMessageBox::No,
                         QStringLiteral("Converting in progress, do you want to stop it\nand exit vorpane?"));
    m_window->widgetFrame()->close();
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    QVERIFY(m_window->widgetFrame()->isVisible());
    // "No" keeps the run going to its end.
    QTRY_COMPARE_WITH_TIMEOUT(state(0), int(Zom::TaskDone), kZoRenderWaitMs);
    QVERIFY(QFileInfo::exists(task(0)->outputFilePath()));
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestMainWindowRoad>(argc, argv);
}

#include "tst_mainwindowroad.moc"
