/*
 * Tests ZoConsoleProcess under sh. They check pause's return codes and signals, that a pause stops
 * and a resume continues both the child and a grandchild, and that pauses nest. They also check
 * that the destructor ends a paused group, and how line mode splits and joins each output channel.
 * startWithGrandchild gives each test a tree two levels deep whose grandchild pid is known.
 */
#include "zotestenv.h"
#include "zoconsoleprocess.h"
#include "zoprocessgroup.h"

#include <QSignalSpy>

#include <csignal>

namespace {

// Starts "sh" that starts a sleeping grandchild and reports its pid.
pid_t startWithGrandchild(ZoConsoleProcess &proc)
{
    // The shell puts sleep in the background, prints its pid and waits, so the shell lives as long
    // as the grandchild.
    proc.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $!; wait")});
    // Returns 0 when the shell does not start or prints nothing within 5 seconds; the callers then
    // fail on "grandchild > 0".
    if (!proc.waitForStarted(5000) || !proc.waitForReadyRead(5000))
        return 0;
    return pid_t(proc.readAllStandardOutput().trimmed().toInt());
}

bool stateIs(pid_t pid, char state)
{
    // The tests read 'T' as stopped, 'Z' as ended but not reaped, and 0 as no such process.
    return ZoProcessGroup::processState(pid) == state;
}

} // namespace

class TestConsoleProcess : public QObject
{
    Q_OBJECT
private slots:
    void pauseWhenIdleGives201();
    void pauseStopsChildAndGrandchild();
    void pausesNest();
    void killTreeEndsGrandchild();
    void lineSplitting_data();
    void lineSplitting();
    void channelsStaySeparate();
};

void TestConsoleProcess::pauseWhenIdleGives201()
{
    ZoConsoleProcess proc;
    QSignalSpy paused(&proc, &ZoConsoleProcess::paused);
    // With nothing running, pause returns 201 and resume returns false. The same 201 holds after
    // the process has finished, and no paused signal is sent in either case.
    QCOMPARE(proc.pause(), 201);
    QVERIFY(!proc.resume());
    proc.start(QStringLiteral("true"), QStringList());
    QVERIFY(proc.waitForFinished(kZoWaitMs));
    QCOMPARE(proc.pause(), 201);
    QCOMPARE(paused.count(), 0);
}

void TestConsoleProcess::pauseStopsChildAndGrandchild()
{
    ZoConsoleProcess proc;
    const pid_t grandchild = startWithGrandchild(proc);
    QVERIFY(grandchild > 0);
    const pid_t child = pid_t(proc.processId());
    QSignalSpy paused(&proc, &ZoConsoleProcess::paused);
    QSignalSpy resumed(&proc, &ZoConsoleProcess::resumed);

    // Stopping reaches the processes asynchronously, so their states are polled with QTRY_VERIFY.
    QCOMPARE(proc.pause(), 0);
    QCOMPARE(paused.count(), 1);
    QTRY_VERIFY(stateIs(child, 'T'));
    QTRY_VERIFY(stateIs(grandchild, 'T'));

    QVERIFY(proc.resume());
    QCOMPARE(resumed.count(), 1);
    QTRY_VERIFY(!stateIs(child, 'T'));
    QTRY_VERIFY(!stateIs(grandchild, 'T'));
    proc.killTree();
}

void TestConsoleProcess::pausesNest()
{
    ZoConsoleProcess proc;
    const pid_t grandchild = startWithGrandchild(proc);
    QVERIFY(grandchild > 0);
    // Two pauses need two resumes: after one resume and 200 ms the grandchild is still stopped.
    QCOMPARE(proc.pause(), 0);
    QCOMPARE(proc.pause(), 0);
    QVERIFY(proc.resume());
    QTest::qWait(200);
    QVERIFY(stateIs(grandchild, 'T'));     // one pause is still open
    QVERIFY(proc.resume());
    QTRY_VERIFY(!stateIs(grandchild, 'T'));
    proc.killTree();
}

void TestConsoleProcess::killTreeEndsGrandchild()
{
    pid_t grandchild = 0;
    {
        ZoConsoleProcess proc;
        grandchild = startWithGrandchild(proc);
        QVERIFY(grandchild > 0);
        // Pausing first shows that the destructor ends a stopped group as well as a running one.
        QCOMPARE(proc.pause(), 0);    // a stopped group dies as well
    }   // the destructor kills the group
    // Once the group is killed, the grandchild must be gone or a zombie.
    QTRY_VERIFY(ZoProcessGroup::processState(grandchild) == 0 || stateIs(grandchild, 'Z'));
}

void TestConsoleProcess::lineSplitting_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<QByteArray>>("lines");
    // "c\r\n" ends the first line after chunks that arrived apart; the trailing "d" has no line
    // end and is not emitted. Two LFs in a row give no empty line, yet "\r\r\n" yields "a" and
    // then an empty line.
    QTest::newRow("joined across chunks") << "printf ab; sleep 0.2; printf 'c\\r\\nd'"
                                          << QList<QByteArray>{"abc"};
    QTest::newRow("lf lf counts once") << "printf 'a\\n\\nb\\n'" << QList<QByteArray>{"a", "b"};
    QTest::newRow("cr cr lf") << "printf 'a\\r\\r\\n'" << QList<QByteArray>{"a", ""};
    // Text left without a line end is not emitted, even once the process has finished.
    QTest::newRow("last line unfinished") << "printf 'x\\ny'" << QList<QByteArray>{"x"};
}

void TestConsoleProcess::lineSplitting()
{
    QFETCH(QString, script);
    QFETCH(QList<QByteArray>, lines);
    ZoConsoleProcess proc;
    proc.setLineMode(true);
    QList<QByteArray> got;
    connect(&proc, &ZoConsoleProcess::outLineAvailable, this, [&](const QByteArray &l) { got << l; });
    proc.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    QVERIFY(proc.waitForFinished(kZoWaitMs));
    // Delivers line signals still queued before the result is compared.
    QCoreApplication::processEvents();
    QCOMPARE(got, lines);
}

void TestConsoleProcess::channelsStaySeparate()
{
    ZoConsoleProcess proc;
    proc.setLineMode(true);
    QList<QByteArray> out, err;
    connect(&proc, &ZoConsoleProcess::outLineAvailable, this, [&](const QByteArray &l) { out << l; });
    connect(&proc, &ZoConsoleProcess::errLineAvailable, this, [&](const QByteArray &l) { err << l; });
    proc.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("printf o1; printf e1 >&2; sleep 0.2; printf 'o2\\n'; printf 'e2\\n' >&2")});
    QVERIFY(proc.waitForFinished(kZoWaitMs));
    QCoreApplication::processEvents();
    // Text from stderr in between does not end a stdout line; each channel joins its own chunks
    // ("o1" + "o2").
    QCOMPARE(out, QList<QByteArray>{"o1o2"});
    QCOMPARE(err, QList<QByteArray>{"e1e2"});
}

ZO_TEST_MAIN_CORE(TestConsoleProcess)
#include "tst_consoleprocess.moc"
