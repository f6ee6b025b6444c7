#include "zodisplaytools.h"
#include "zotestenv.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

// The program under a real window manager on a real X display: the title
// bar's close button, and later starts that find the window minimised or
// cannot reach it. wmctrl asks the window manager to close a window as its
// close button does; xdotool minimises and tells what is on screen.
class TestWindowManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void closeButtonEndsTheProgram();
    void laterStartRestoresMinimizedWindow();
    void startThatCannotHandOverFails();

private:
    QProcess m_windowManager;
};

using ZoDisplayTools::outputOf;
using ZoDisplayTools::succeeds;

namespace {

QString program()
{
    return ZoTestEnv::binDir() + QStringLiteral("/vorpane");
}

// The window manager's id ("0x...") of the process's window, empty while
// it manages none of it.
QString managedWindow(qint64 pid)
{
    const QStringList lines = outputOf(QStringLiteral("wmctrl"), {QStringLiteral("-lp")}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() >= 3 && fields.at(2).toLongLong() == pid)
            return fields.at(0);
    }
    return QString();
}

// True while a window of the process is on the screen: mapped, neither
// minimised nor hidden.
bool windowOnScreen(qint64 pid)
{
    return !outputOf(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(pid)})
                .trimmed()
                .isEmpty();
}

// Starts the program and waits until the window manager shows its window;
// else says what it saw.
QString startWithWindow(QProcess &process, const QStringList &args = {})
{
    process.start(program(), args);
    if (!ZoTestEnv::waitForProgramWindow(process))
        return QStringLiteral("vorpane did not tell that its window is up (%1)")
            .arg(process.state() == QProcess::NotRunning ? QStringLiteral("it ended with %1").arg(process.exitCode())
                                                         : QStringLiteral("still running"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kZoWaitMs) {
        if (!managedWindow(process.processId()).isEmpty() && windowOnScreen(process.processId()))
            return {};
        QTest::qWait(50);
    }
    return QStringLiteral("the window of vorpane was not managed and on screen within %1 ms; wmctrl -lp:\n%2")
        .arg(kZoWaitMs)
        .arg(outputOf(QStringLiteral("wmctrl"), {QStringLiteral("-lp")}));
}

// Clicks the title bar's close button of the process's window.
bool closeThroughWindowManager(qint64 pid)
{
    const QString id = managedWindow(pid);
    return !id.isEmpty() && succeeds(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id});
}

int endOf(QProcess &process)
{
    if (!process.waitForFinished(kZoWaitMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

void TestWindowManager::initTestCase()
{
    // No graphics card notice may stop a start.
    qputenv("VORPANE_CARDPROBE_ANSWER", "0");
    const QString failure = ZoDisplayTools::startWindowManager(m_windowManager);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestWindowManager::cleanupTestCase()
{
    m_windowManager.terminate();
    m_windowManager.waitForFinished(kZoWaitMs);
}

void TestWindowManager::closeButtonEndsTheProgram()
{
    QProcess first;
    QString why = startWithWindow(first);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(closeThroughWindowManager(first.processId()));
    // The close button is the program's exit: nothing stays behind.
    QCOMPARE(endOf(first), 0);

    // A later start is not handed to a leftover: its own window comes up.
    QProcess later;
    why = startWithWindow(later);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(closeThroughWindowManager(later.processId()));
    QCOMPARE(endOf(later), 0);
}

void TestWindowManager::laterStartRestoresMinimizedWindow()
{
    QProcess first;
    const QString why = startWithWindow(first);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const qint64 pid = first.processId();
    QVERIFY(succeeds(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), managedWindow(pid)}));
    QTRY_VERIFY2_WITH_TIMEOUT(!windowOnScreen(pid), "the minimised window stayed on screen", kZoWaitMs);

    QProcess second;
    second.start(program(), QStringList());
    QCOMPARE(endOf(second), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(windowOnScreen(pid), "the later start did not bring the window back", kZoWaitMs);

    QVERIFY(closeThroughWindowManager(pid));
    QCOMPARE(endOf(first), 0);
}

void TestWindowManager::startThatCannotHandOverFails()
{
    QProcess first;
    const QString why = startWithWindow(first);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // The running window can no longer be reached.
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vorpane-instance.socket");
    QVERIFY(QFile::remove(socket));

    QProcess second;
    second.start(program(), QStringList());
    // Its message names the window that does not answer; the user closes it.
    QTRY_VERIFY2_WITH_TIMEOUT(windowOnScreen(second.processId()), "the later start showed no message", kZoWaitMs);
    QVERIFY(closeThroughWindowManager(second.processId()));
    const int code = endOf(second);
    QVERIFY2(code > 0, qPrintable(QString::number(code)));

    QVERIFY(closeThroughWindowManager(first.processId()));
    QCOMPARE(endOf(first), 0);
}

ZO_TEST_MAIN_CORE_BIN(TestWindowManager)
#include "tst_windowmanager.moc"
