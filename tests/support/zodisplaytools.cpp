#include "zodisplaytools.h"

#include <QElapsedTimer>
#include <QThread>

namespace ZoDisplayTools {

QString outputOf(const QString &tool, const QStringList &args, int *exitCode)
{
    QProcess process;
    process.start(tool, args);
    const bool ended = process.waitForFinished(20000);
    if (exitCode)
        *exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool succeeds(const QString &tool, const QStringList &args)
{
    int code = -1;
    outputOf(tool, args, &code);
    return code == 0;
}

bool startWindowManager(QProcess &windowManager)
{
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!windowManager.waitForStarted())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        if (succeeds(QStringLiteral("wmctrl"), {QStringLiteral("-m")}))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace ZoDisplayTools
