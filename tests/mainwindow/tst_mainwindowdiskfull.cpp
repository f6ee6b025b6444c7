#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "zodialog.h"
#include "zofiledialogs.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprogressstatusbar.h"
#include "zotestmounts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace MainWindowTestKit;
namespace Fx = ZoPresentationFixtures;

// A run into an output folder whose disk fills up while the run goes on,
// with the real window, renderer and encoder. The folder is a small tmpfs
// in this test's own mount namespace (root is needed; without it the tests
// skip, saying so), filled to its last byte by the test while the first
// task works: the video cannot be written, the task fails with the reason
// the system gave in its Log, and the run either goes on (the disk freed
// again before the next task) or ends at the check before the next task,
// as a finished run ends.
class TestMainWindowDiskFull : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullDiskEndsTheRun();
    void failedTaskSaysWhy();

private:
    QAbstractButton *button(const char *name) const;
    // What the status bar says, whole, also when the line is cut to fit.
    QString statusText() const;
    QString taskLog(int row) const;
    // The run's dialogs are recorded and answered with OK.
    void recordDialogs();
    void saveStatusBar(const QString &name);

    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;
    QString m_small;       // the output folder, on a small file system
    QStringList m_seen;    // the dialogs: "kind: text"
};

namespace {

QString g_namespaceProblem;

int logCount(const QByteArray &line)
{
    QFile log(ZoTestEnv::logPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll().count(line) : 0;
}

const char kNoSpace[] = "No space left on device";

} // namespace

void TestMainWindowDiskFull::initTestCase()
{
    if (!ZoTestMounts::ownNamespace())
        QSKIP(qPrintable(QStringLiteral("no small file system can be made: %1").arg(g_namespaceProblem)));
    QVERIFY2(Fx::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    g_pptUsable = true;
}

void TestMainWindowDiskFull::init()
{
    resetPrefs();
    ZoPref::setValue(QStringLiteral("showwarning"), false);
    m_seen.clear();
    // The run's checks ask for 100 MB free in the output folder: a little more.
    m_small = m_dir.filePath(QStringLiteral("small"));
    QString why;
    QVERIFY2(ZoTestMounts::mountTmpfs(m_small, 110, false, &why), qPrintable(why));
    m_window = makeWindow();
    m_window->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(m_window->widgetFrame()));
    m_window->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"))->lineEdit()->setText(m_small);
}

void TestMainWindowDiskFull::cleanup()
{
    ZoDialog::setAnswerer({});
    ZoFileDialogs::setScript({});
    closeWindow(m_window);
    ZoTestMounts::unmount(m_small);
}

QAbstractButton *TestMainWindowDiskFull::button(const char *name) const
{
    return m_window->findChild<QAbstractButton *>(QLatin1String(name));
}

QString TestMainWindowDiskFull::statusText() const
{
    auto *label = m_window->findChild<ZoProgressStatusBar *>()->findChild<QLabel *>(QStringLiteral("progressLabel"));
    return label->toolTip().isEmpty() ? label->text() : label->toolTip();
}

QString TestMainWindowDiskFull::taskLog(int row) const
{
    return taskAt(m_window.get(), row)->itemData()->logLines.join(QString());
}

void TestMainWindowDiskFull::recordDialogs()
{
    answerDialogsWithOk(&m_seen);
}

void TestMainWindowDiskFull::saveStatusBar(const QString &name)
{
    m_window->updateUiNow();
    saveShot(m_window.get(), name);
    auto *bar = m_window->findChild<ZoProgressStatusBar *>();
    QVERIFY(bar->grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/%1-status-bar.png").arg(name))));
}

// The disk stays full: the first task fails, and the check before the second
// ends the run. The window leaves its running state, the second task goes
// back to Idle, the chosen shut down does not come, and the status bar and
// the task's Log say what happened.
void TestMainWindowDiskFull::fullDiskEndsTheRun()
{
    MainWindow *w = m_window.get();
    ZomTaskItemModel *model = taskModel(w);
    action(w, "actionShutdown_Computer")->trigger();
    const QByteArray dryRunLine("power action: systemctl poweroff (dry run)");
    const int dryRunsBefore = logCount(dryRunLine);

    addThroughChooser(w, {Fx::plainDeck(2), Fx::plainDeck(3)});
    waitImported(m_window.get(), 2);
    recordDialogs();
    clickButton(w, "startBtn");
    QTRY_VERIFY_WITH_TIMEOUT(taskState(w, 0) == Zom::TaskWorking, kZoRenderWaitMs);
    const QString filler = ZoTestMounts::fillUp(m_small);
    QVERIFY(!filler.isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(taskState(w, 0) != Zom::TaskWorking, kZoRenderWaitMs);
    QCOMPARE(taskState(w, 0), int(Zom::TaskFailed));
    // The run ends at once, not after Stop and Yes.
    QTRY_VERIFY2_WITH_TIMEOUT(model->runPhase() == 0,
                              qPrintable(QStringLiteral("still running; dialogs: %1").arg(m_seen.join(" | "))), 20000);
    // The window's answer to the run's end is queued.
    QTRY_VERIFY_WITH_TIMEOUT(!m_seen.isEmpty(), kZoWaitMs);
    // The output folder is the short one, named with what it has left.
    QCOMPARE(m_seen.size(), 1);
    const QStringList told = m_seen.first().split(QLatin1Char('\n'));
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.at(0), QStringLiteral("info: No enough free space in the output folder, please clear up enough "
                                        "space at first."));
    QVERIFY2(told.at(1).startsWith(QStringLiteral("The output folder %1 has ").arg(m_small))
                 && told.at(1).endsWith(QLatin1String(" free, less than the 100.00 MB needed.")),
             qPrintable(told.at(1)));
    QCOMPARE(taskState(w, 1), int(Zom::TaskIdle));
    QCOMPARE(taskAt(w, 1)->checkState(), int(Qt::Checked));

    w->updateUiNow();
    for (const char *name : {"startBtn", "quickConvertBtn", "browseButton"})
        QVERIFY2(button(name)->isEnabled(), name);
    for (const char *name : {"pauseBtn", "stopBtn"})
        QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(child(w, "comboBoxDestOutput")->isEnabled());
    QCOMPARE(statusText(), QStringLiteral("Stopped: not enough free space. 1 task failed; its Log tells why."));
    saveStatusBar(QStringLiteral("disk-full-run-ended"));

    // The reason the system gave, where the user looks and in the program's log.
    const QString log = taskLog(0);
    qInfo("the failed task's Log: %s", qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("The video could not be copied to ")) && log.contains(QLatin1String(kNoSpace)),
             qPrintable(log));
    QVERIFY(logCount(kNoSpace) >= 1);
    // Nothing half-made is left but the test's own filler.
    QCOMPARE(QDir(m_small).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler.bin")});
    // No shut down after a run that had to stop.
    QTest::qWait(200);
    QCOMPARE(logCount(dryRunLine), dryRunsBefore);

    // With room again, Convert goes on with what is left.
    QVERIFY(QFile::remove(filler));
    m_seen.clear();
    clickButton(w, "startBtn");
    QTRY_VERIFY_WITH_TIMEOUT(taskState(w, 1) == Zom::TaskDone && model->runPhase() == 0, kZoRenderWaitMs);
    QVERIFY(QFileInfo::exists(taskAt(w, 1)->outputFilePath()));
}

// The disk is full while the first task writes its video and has room again
// before the second: the first one fails with ffmpeg's reason in its Log, the
// second is converted, and the status bar counts the failure instead of
// calling the run completed.
void TestMainWindowDiskFull::failedTaskSaysWhy()
{
    MainWindow *w = m_window.get();
    ZomTaskItemModel *model = taskModel(w);
    // The first deck has a transition sound: its video is merged with the
    // sound by tranzo, straight into the output folder.
    addThroughChooser(w, {Fx::standardDeck(QStringLiteral("pptx-fractional")), Fx::plainDeck(2)});
    waitImported(m_window.get(), 2);
    recordDialogs();
    QString filler;
    connect(taskAt(w, 0), &ZomTaskItem::tpFinished, this, [&filler] {
        if (!filler.isEmpty())
            QFile::remove(filler);
    }, Qt::DirectConnection);
    clickButton(w, "startBtn");
    QTRY_VERIFY_WITH_TIMEOUT(taskState(w, 0) == Zom::TaskWorking, kZoRenderWaitMs);
    filler = ZoTestMounts::fillUp(m_small);
    QVERIFY(!filler.isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(model->runPhase() == 0 && taskState(w, 1) != Zom::TaskWaiting, 2 * kZoRenderWaitMs);
    QTest::qWait(500);
    QCOMPARE(m_seen, QStringList());
    QCOMPARE(taskState(w, 0), int(Zom::TaskFailed));
    QCOMPARE(taskState(w, 1), int(Zom::TaskDone));
    const QString log = taskLog(0);
    qInfo("the failed task's Log: %s", qPrintable(log));
    QVERIFY2(log.contains(QLatin1String(kNoSpace)), qPrintable(log));
    w->updateUiNow();
    QCOMPARE(statusText(), QStringLiteral("Conversion ended. 1 task failed; its Log tells why."));
    saveStatusBar(QStringLiteral("disk-full-task-failed"));
}

int main(int argc, char *argv[])
{
    // While the process has one thread: every thread and program it starts
    // later sees the test's mounts.
    ZoTestMounts::enterOwnNamespace(&g_namespaceProblem);
    return MainWindowTestKit::runWindowTest<TestMainWindowDiskFull>(argc, argv);
}

#include "tst_mainwindowdiskfull.moc"
