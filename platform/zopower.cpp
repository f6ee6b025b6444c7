/*
 * Maps power codes to systemctl commands and carries them out, with two process-wide hooks that
 * tests can set: a runner that replaces every action and an exit action for Exit. run first
 * rejects unknown codes, then copies both hooks under the mutex and takes the first path that
 * applies: the runner, Exit, a dry run, or a background QProcess. The process's finished and
 * failed-to-start signals both end in one finish lambda that logs, cleans up and reports.
 */
#include "zopower.h"

#include <QCoreApplication>
#include <QMutex>
#include <QProcess>
#include <QTimer>

namespace {

struct PowerHooks
{
    QMutex mutex;
    ZoPower::Runner runner;
    std::function<void()> exitAction;
};

PowerHooks &hooks()
{
    // A function-local static is built once, on first use, and its construction is thread-safe in
    // C++11.
    static PowerHooks h;
    return h;
}

// systemctl only queues the job, so it answers within seconds; the limit
// guards against a hanging authorisation agent.
constexpr int kCommandTimeoutMs = 60000;

} // namespace

namespace ZoPower {

QStringList command(int code)
{
    switch (code) {
    case ShutDown:
        return {QStringLiteral("systemctl"), QStringLiteral("poweroff")};
    case StandBy:
        return {QStringLiteral("systemctl"), QStringLiteral("suspend")};
    case Hibernate:
        return {QStringLiteral("systemctl"), QStringLiteral("hibernate")};
    default:
        return {};
    }
}

bool isDryRun()
{
    return qgetenv("VORPANE_POWER_DRYRUN") == "1";
}

void setRunner(Runner runner)
{
    QMutexLocker lock(&hooks().mutex);
    hooks().runner = std::move(runner);
}

void setExitAction(std::function<void()> action)
{
    QMutexLocker lock(&hooks().mutex);
    hooks().exitAction = std::move(action);
}

void run(int code, QObject *context, std::function<void(Result)> done)
{
    const QStringList cmd = command(code);
    // Exit has no command, so only unknown codes fail here, before any hook is consulted; a runner
    // never sees an unknown code.
    if (code != Exit && cmd.isEmpty()) {
        done(Failed);
        return;
    }

    Runner runner;
    std::function<void()> exitAction;
    {
        // The hooks are copied and called after the lock is released, so a runner or exit action
        // that calls setRunner or setExitAction does not deadlock on the non-recursive mutex.
        QMutexLocker lock(&hooks().mutex);
        runner = hooks().runner;
        exitAction = hooks().exitAction;
    }
    if (runner) {
        done(runner(code, cmd) ? Done : Failed);
        return;
    }
    if (code == Exit) {
        if (exitAction)
            exitAction();
        else
            QCoreApplication::quit();
        done(Done);
        return;
    }
    if (isDryRun()) {
        qInfo("power action: %s (dry run)", qPrintable(cmd.join(QLatin1Char(' '))));
        done(DryRun);
        return;
    }

    // The window stays responsive while an authorisation agent asks.
    auto *process = new QProcess(context);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Disconnecting every signal of the process inside finish keeps done from being called a
    // second time by a later signal.
    const auto finish = [process, done](Result result) {
        if (result == Failed)
            qWarning("power action failed: %s", process->readAllStandardError().trimmed().constData());
        process->disconnect();
        process->deleteLater();
        done(result);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        // Other errors, such as a crash, are left to finished, which reports Failed for any exit
        // that is not normal.
        if (error == QProcess::FailedToStart)
            finish(Failed);
    });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [finish](int exitCode, QProcess::ExitStatus status) {
                         finish(status == QProcess::NormalExit && exitCode == 0 ? Done : Failed);
                     });
    // The timer's context is the process, so it is dropped when the process is deleted first;
    // after the kill, finished arrives with a crash exit and reports Failed.
    QTimer::singleShot(kCommandTimeoutMs, process, &QProcess::kill);
    // Starting only after the connections are made means a failure to start is always caught.
    process->start(cmd.first(), cmd.mid(1));
}

} // namespace ZoPower
