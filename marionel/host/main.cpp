// marionelhost: one LibreOfficeKit run per request, under a time limit,
// with a private profile. See hostrun.h for the protocol.

#include "hostrun.h"
#include "zolockfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_timeoutFd = -1;

// Wherever the run is when the limit passes, it ends here at once.
void onAlarm(int)
{
    static const char line[] = "error timeout\n";
    if (g_timeoutFd >= 0)
        (void)!::write(g_timeoutFd, line, sizeof line - 1);
    ::_exit(HostTimeout);
}

// Appends a rank to GStreamer's feature ranks: its DirectFB video sink
// crashes the process when LibreOffice prepares a video.
void lowerDirectFbSink()
{
    QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    if (!ranks.isEmpty())
        ranks += ',';
    ranks += "dfbvideosink:NONE";
    qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
}

// LibreOffice leaves its lu*.tmp folders in the temporary folder. They go
// into a folder beside the profile instead, emptied before the run (of what a
// run killed at its limit left) and after it; the profile's lock keeps other
// runs out of it meanwhile.
class PrivateTemp
{
public:
    explicit PrivateTemp(const QString &profile) : m_folder(profile + QStringLiteral("-tmp"))
    {
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        qputenv("TMPDIR", QFile::encodeName(m_folder));
    }
    ~PrivateTemp() { QDir(m_folder).removeRecursively(); }
    PrivateTemp(const PrivateTemp &) = delete;
    PrivateTemp &operator=(const PrivateTemp &) = delete;

private:
    QString m_folder;
};

} // namespace

int main(int argc, char *argv[])
{
    // The protocol keeps the original standard output; everything else
    // printed to descriptor 1 (LibreOffice's chatter) goes to standard error.
    const int protocolFd = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    hostSetProtocolFd(protocolFd);
    g_timeoutFd = protocolFd;

    HostRequest request;
    request.loFolder = QStringLiteral("/usr/lib/libreoffice/program");
    int timeoutSeconds = 120;
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == QLatin1String("--lo") && hasValue) {
            request.loFolder = QFile::decodeName(argv[++i]);
        } else if (arg == QLatin1String("--profile") && hasValue) {
            request.profile = QFile::decodeName(argv[++i]);
        } else if (arg == QLatin1String("--timeout") && hasValue) {
            bool ok = false;
            timeoutSeconds = QString::fromLatin1(argv[++i]).toInt(&ok);
            if (!ok || timeoutSeconds <= 0)
                return hostFail(HostUsage, "usage", QStringLiteral("bad timeout"));
        } else if (arg.startsWith(QLatin1String("--"))) {
            return hostFail(HostUsage, "usage", arg);
        } else {
            positional << arg;
        }
    }
    if (request.profile.isEmpty())
        return hostFail(HostUsage, "usage", QStringLiteral("--profile missing"));
    if (positional.size() != 3 || positional.first() != QLatin1String("info"))
        return hostFail(HostUsage, "usage", QStringLiteral("info <document> <entry folder>"));
    request.profile = QFileInfo(request.profile).absoluteFilePath();
    request.document = QFileInfo(positional.at(1)).absoluteFilePath();
    request.entryFolder = QFileInfo(positional.at(2)).absoluteFilePath();
    if (!QFileInfo(request.entryFolder).isDir())
        return hostFail(HostUsage, "usage", QStringLiteral("no entry folder"));

    struct sigaction sa = {};
    sa.sa_handler = onAlarm;
    ::sigaction(SIGALRM, &sa, nullptr);
    ::alarm(unsigned(timeoutSeconds));

    QDir().mkpath(QFileInfo(request.profile).path());
    // One LibreOffice per profile; a lock left by a dead holder, or one
    // without a readable holder (a power loss), is taken over.
    const QString lockPath = request.profile + QStringLiteral(".lock");
    QLockFile profileLock(lockPath);
    QString takenOver;
    while (!ZoLockFile::tryLock(&profileLock, lockPath, 200, &takenOver)) {
        if (profileLock.error() != QLockFile::LockFailedError)
            return hostFail(HostInit, "init", lockPath);
    }
    if (!takenOver.isEmpty())
        hostWriteLine("note " + takenOver.toUtf8());

    lowerDirectFbSink();
    int code = HostDone;
    {
        const PrivateTemp temp(request.profile);
        code = hostRunInfo(request);
    }
    profileLock.unlock();
    return code;
}
