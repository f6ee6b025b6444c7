/*
 * Tests a countdown dialog that runs a power action through ZoPower once it is accepted; the
 * action is chosen by a numeric code for exit, stand by, hibernate or shut down. Before each test
 * except the last, init installs a runner lambda that records the code and command and returns
 * m_runnerResult, and cleanup removes it. With no runner, the test kit's dry run only logs the
 * command. The dialog is answered by ZoScriptedAnswers, by real button clicks or by the countdown
 * running out, and a failed action raises an alert. The last test turns the dry run off and checks
 * that the real command finishes after exec returns.
 */
#include "zopower.h"
#include "zopowerstate.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

class TestPowerState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nowRunsTheCommand_data();
    void nowRunsTheCommand();
    void cancelRunsNothing();
    void countdownExpiryRuns();
    void buttonsInTheRealDialog_data();
    void buttonsInTheRealDialog();
    void failureIsReported();
    void dryRunWithoutRunner();
    void realCommandRunsInTheBackground_data();
    void realCommandRunsInTheBackground();

private:
    // One runner call as recorded: the action code and the command it was given.
    struct Call
    {
        int code;
        QStringList command;
    };
    QList<Call> m_calls;
    // What the runner reports back; false makes the action count as failed, which leads to the
    // alert checked in failureIsReported.
    bool m_runnerResult = true;
};

void TestPowerState::initTestCase()
{
    // No test may ever power anything off: the test kit says so on its own.
    QVERIFY(ZoPower::isDryRun());
}

void TestPowerState::init()
{
    m_calls.clear();
    m_runnerResult = true;
    // Installed again before each test, so every test starts with an empty m_calls and a runner
    // that succeeds.
    ZoPower::setRunner([this](int code, const QStringList &command) {
        m_calls.append({code, command});
        return m_runnerResult;
    });
}

void TestPowerState::cleanup()
{
    ZoPower::setRunner({});
}

void TestPowerState::nowRunsTheCommand_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("command");
    // Code 0 exits the program and has no system command, yet the runner is still called once,
    // with an empty list.
    QTest::newRow("exit") << 0 << "vorpane will exit in 30 seconds." << QStringList();
    QTest::newRow("shut down") << 4 << "The computer will shut down in 30 seconds."
                               << QStringList{"systemctl", "poweroff"};
    QTest::newRow("stand by") << 1 << "The computer will stand by in 30 seconds."
                              << QStringList{"systemctl", "suspend"};
    QTest::newRow("hibernate") << 2 << "The computer will hibernate in 30 seconds."
                               << QStringList{"systemctl", "hibernate"};
}

void TestPowerState::nowRunsTheCommand()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QStringList, command);

    ZoScriptedAnswers answers;
    // Ok is the Now choice: the action runs at once, and the text checked is the first countdown
    // message, at 30 seconds.
    answers.expectButton(QStringLiteral("ZoPowerState"), QMessageBox::Ok, text, QStringLiteral("vorpane"));
    ZoPowerState state(code, nullptr);
    QCOMPARE(state.exec(), int(QDialog::Accepted));
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_calls.size(), 1);
    QCOMPARE(m_calls.first().code, code);
    QCOMPARE(m_calls.first().command, command);
    // ZoPower::command gives the same list the runner received, so it can be checked without
    // running anything.
    QCOMPARE(ZoPower::command(code), command);
}

void TestPowerState::cancelRunsNothing()
{
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("ZoPowerState"), QMessageBox::Cancel);
    // The second dialog is closed with no button, which must reject it just as Cancel does.
    answers.expect(QStringLiteral("ZoPowerState"), ZoDialogAnswer());   // window closed
    ZoPowerState state(4, nullptr);
    QCOMPARE(state.exec(), int(QDialog::Rejected));
    ZoPowerState again(2, nullptr);
    QCOMPARE(again.exec(), int(QDialog::Rejected));
    QVERIFY(m_calls.isEmpty());
}

void TestPowerState::countdownExpiryRuns()
{
    ZoPowerState state(1, nullptr);
    QStringList seen;
    // The timer body runs inside exec's loop and calls slotTick once per countdown second, so no
    // real time passes.
    QTimer::singleShot(0, &state, [&] {
        for (int i = 0; i < ZoPowerState::kCountdownSeconds; ++i) {
            QMetaObject::invokeMethod(&state, "slotTick");
            seen << state.text();
        }
    });
    QCOMPARE(state.exec(), int(QDialog::Accepted));
    // The first tick already shows 29, so entry 28 shows 1; the last tick ends the countdown and
    // accepts the dialog.
    QCOMPARE(seen.first(), QStringLiteral("The computer will stand by in 29 seconds."));
    QCOMPARE(seen.at(28), QStringLiteral("The computer will stand by in 1 seconds."));
    QCOMPARE(m_calls.size(), 1);
    QCOMPARE(m_calls.first().command, (QStringList{"systemctl", "suspend"}));
}

void TestPowerState::buttonsInTheRealDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("calls");
    QTest::newRow("Now") << "nowButton" << 1;
    QTest::newRow("Cancel") << "cancelButton" << 0;
}

void TestPowerState::buttonsInTheRealDialog()
{
    QFETCH(QString, button);
    QFETCH(int, calls);
    ZoPowerState state(4, nullptr);
    QTimer::singleShot(0, &state, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&state));
        auto *target = state.findChild<QPushButton *>(button);
        // The buttons are found by object name, and their visible labels are checked as well.
        QCOMPARE(target->text(), QString(button == QLatin1String("nowButton") ? "Now" : "Cancel"));
        QTest::mouseClick(target, Qt::LeftButton);
    });
    // The result is not checked here; only the number of runner calls tells Now from Cancel.
    state.exec();
    QCOMPARE(m_calls.size(), calls);
}

void TestPowerState::failureIsReported()
{
    // With a failing runner, the Ok must be followed by an alert with the fixed failure text and
    // title.
    m_runnerResult = false;
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("ZoPowerState"), QMessageBox::Ok);
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok,
                         QStringLiteral("The after-done action could not be carried out."),
                         QStringLiteral("vorpane"));
    ZoPowerState state(2, nullptr);
    state.exec();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_calls.size(), 1);
}

void TestPowerState::dryRunWithoutRunner()
{
    // Without a runner, the dry run set by the test kit decides what happens.
    ZoPower::setRunner({});
    ZoPower::Result unknown = ZoPower::Done;
    // An unknown code such as 99 is reported as Failed through the callback; unknown starts as
    // Done so that the change can be seen.
    ZoPower::run(99, nullptr, [&unknown](ZoPower::Result result) { unknown = result; });
    QCOMPARE(unknown, ZoPower::Failed);
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("ZoPowerState"), QMessageBox::Ok);
    ZoPowerState state(4, nullptr);
    QCOMPARE(state.exec(), int(QDialog::Accepted));
    QCOMPARE(answers.pending(), 0);
    // Logged, not run.
    QFile log(ZoTestEnv::logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log line ends in CR LF, the line ending the log is written with.
    QVERIFY(log.readAll().contains("power action: systemctl poweroff (dry run)\r\n"));
}

namespace {

// Sets an environment variable (or removes it) for one scope.
class EnvSwap
{
public:
    // Remembers whether the variable was set and its old value before changing it, so the
    // destructor can tell a variable that was empty from one that was absent.
    EnvSwap(const char *name, const QByteArray &value, bool set = true)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvSwap()
    {
        // Puts the old value back, or removes the variable if it was absent before.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

void TestPowerState::realCommandRunsInTheBackground_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("reported");
    QTest::newRow("carried out") << true << 0 << false;
    QTest::newRow("refused") << true << 1 << true;
    // With no systemctl on PATH the command cannot start, and that must be reported like a
    // refusal.
    QTest::newRow("no systemd") << false << 0 << true;
}

// The one test without the dry run. Its systemctl is a stand-in, alone on
// PATH; it waits for a file that only the running event loop makes, so it
// ends well only when the window goes on while the command runs.
void TestPowerState::realCommandRunsInTheBackground()
{
    QFETCH(bool, installed);
    QFETCH(int, exitCode);
    QFETCH(bool, reported);

    QTemporaryDir bin;
    const QString args = bin.filePath(QStringLiteral("args.txt"));
    const QString gate = bin.filePath(QStringLiteral("gate"));
    if (installed) {
        QFile fake(bin.filePath(QStringLiteral("systemctl")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // The script writes its arguments to args.txt, then checks for the gate file every 0.05 s
        // up to 200 times, about 10 s, exiting 9 if it never appears or with the row's exit code
        // once it does.
        fake.write(QStringLiteral("#!/bin/sh\n"
                                  "PATH=/usr/bin:/bin\n"
                                  "echo \"$@\" > '%1'\n"
                                  "i=0\n"
                                  "while [ ! -e '%2' ]; do\n"
                                  "  i=$((i + 1)); [ $i -gt 200 ] && exit 9\n"
                                  "  sleep 0.05\n"
                                  "done\n"
                                  "exit %3\n")
                       .arg(args, gate)
                       .arg(exitCode)
                       .toLocal8Bit());
        fake.close();
        QVERIFY(fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    // PATH holds only the temporary folder, so systemctl can be found only there; the script sets
    // its own PATH for sleep.
    const EnvSwap path("PATH", QFile::encodeName(bin.path()));
    // Unsetting this variable turns the dry run off, as the next line checks.
    const EnvSwap real("VORPANE_POWER_DRYRUN", QByteArray(), false);
    QVERIFY(!ZoPower::isDryRun());
    // With the runner removed, ZoPower starts a real process.
    ZoPower::setRunner({});

    QTimer opener;
    // Every 10 ms, once the script has written its arguments, this creates the gate file; it only
    // fires while an event loop runs, so a command run that blocks the loop makes the script give
    // up with exit 9.
    connect(&opener, &QTimer::timeout, this, [&] {
        QFile open(gate);
        if (QFile::exists(args) && !open.exists())
            QVERIFY(open.open(QIODevice::WriteOnly));
    });
    opener.start(10);

    QWidget window;
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("ZoPowerState"), QMessageBox::Ok);
    if (reported)
        answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok,
                             QStringLiteral("The after-done action could not be carried out."),
                             QStringLiteral("vorpane"));
    ZoPowerState state(ZoPower::ShutDown, &window);
    // exec returns as soon as the dialog is accepted, while the script is still waiting for the
    // gate.
    QCOMPARE(state.exec(), int(QDialog::Accepted));
    // The countdown is over; the command's end is still to come.
    QCOMPARE(answers.asked().size(), 1);
    // The process is a child of the parent window and is gone once it has ended; waiting for that
    // gives the alert, if any, time to be asked.
    QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<QProcess *>().isEmpty(), kZoWaitMs);
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    if (installed) {
        QFile said(args);
        QVERIFY(said.open(QIODevice::ReadOnly));
        // echo "$@" writes the arguments on one line, so the shut-down code gives just "poweroff".
        QCOMPARE(said.readAll(), QByteArray("poweroff\n"));
        QVERIFY(QFile::exists(gate));
    }
}

ZO_TEST_MAIN(TestPowerState)
#include "tst_powerstate.moc"
