#include "zopower.h"
#include "zoplatform.h"

#include <QCoreApplication>
#include <QMutex>

namespace {

struct PowerHooks
{
    QMutex mutex;
    ZoPower::Runner runner;
    std::function<void()> exitAction;
};

PowerHooks &hooks()
{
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

Result run(int code)
{
    const QStringList cmd = command(code);
    if (code != Exit && cmd.isEmpty())
        return Failed;

    Runner runner;
    std::function<void()> exitAction;
    {
        QMutexLocker lock(&hooks().mutex);
        runner = hooks().runner;
        exitAction = hooks().exitAction;
    }
    if (runner)
        return runner(code, cmd) ? Done : Failed;

    if (code == Exit) {
        if (exitAction)
            exitAction();
        else
            QCoreApplication::quit();
        return Done;
    }
    if (isDryRun()) {
        qInfo("power action: %s (dry run)", qPrintable(cmd.join(QLatin1Char(' '))));
        return DryRun;
    }
    return ZoPlatform::runCapture(cmd, kCommandTimeoutMs).succeeded() ? Done : Failed;
}

} // namespace ZoPower
