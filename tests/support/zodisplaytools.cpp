#include "zodisplaytools.h"

#include "zotestwait.h"

#include <QElapsedTimer>
#include <QFile>

namespace ZoDisplayTools {

namespace {

// What a tool printed, its exit code (-1 when it did not end normally) and
// how it ended, in words.
struct ToolRun
{
    QString output;
    int exitCode = -1;
    QString how;
};

ToolRun run(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    ToolRun result;
    if (!process.waitForFinished(kZoWaitMs)) {
        result.how = QStringLiteral("%1 did not end: %2").arg(tool, process.errorString());
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() != QProcess::NormalExit) {
        result.how = QStringLiteral("%1 crashed").arg(tool);
    } else {
        result.exitCode = process.exitCode();
        result.how = QStringLiteral("%1 ended with %2").arg(tool).arg(result.exitCode);
    }
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

// Where a process that does not answer waits, as the kernel tells it: its
// state, the kernel function it sleeps in and its system call.
QString whereProcessWaits(qint64 pid)
{
    const auto read = [pid](const char *entry) {
        QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).simplified()
                                              : QStringLiteral("(unreadable)");
    };
    const QString stat = read("stat");
    const int afterName = stat.lastIndexOf(QLatin1Char(')'));
    return QStringLiteral("in state %1, waiting in %2, system call %3")
        .arg(afterName < 0 ? stat : stat.mid(afterName + 2, 1), read("wchan"), read("syscall"));
}

} // namespace

QString outputOf(const QString &tool, const QStringList &args, int *exitCode)
{
    const ToolRun r = run(tool, args);
    if (exitCode)
        *exitCode = r.exitCode;
    return r.output;
}

bool succeeds(const QString &tool, const QStringList &args)
{
    return run(tool, args).exitCode == 0;
}

QString startWindowManager(QProcess &windowManager)
{
    windowManager.setProcessChannelMode(QProcess::MergedChannels);
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!windowManager.waitForStarted())
        return QStringLiteral("openbox could not be started (scripts/install-deps.sh installs it): %1")
            .arg(windowManager.errorString());
    // Up once it names itself; a loaded machine may take many seconds.
    QElapsedTimer waited;
    waited.start();
    ToolRun answer;
    while (waited.elapsed() < kZoWaitMs) {
        answer = run(QStringLiteral("wmctrl"), {QStringLiteral("-m")});
        if (answer.exitCode == 0)
            return QString();
        // Only a wait on openbox itself notices its end and keeps what it
        // printed; without one it stays "running" as a zombie.
        if (windowManager.waitForFinished(100) || windowManager.state() == QProcess::NotRunning)
            return QStringLiteral("openbox ended (%1) before it answered wmctrl -m (%2: %3); openbox said: %4")
                .arg(windowManager.exitStatus() == QProcess::NormalExit
                         ? QStringLiteral("exit code %1").arg(windowManager.exitCode())
                         : QStringLiteral("crashed"))
                .arg(answer.how, answer.output, QString::fromLocal8Bit(windowManager.readAll()));
    }
    return QStringLiteral("openbox did not answer wmctrl -m within %1 ms: %2: %3; openbox is %4; openbox said: %5")
        .arg(waited.elapsed())
        .arg(answer.how, answer.output, whereProcessWaits(windowManager.processId()),
             QString::fromLocal8Bit(windowManager.readAll()));
}

} // namespace ZoDisplayTools
