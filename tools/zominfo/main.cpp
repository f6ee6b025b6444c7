// zominfo: prints an XML report of a media file's duration and streams to
// standard error, from what ffprobe reads of it.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kMaxStreams = 90;

enum ExitCode { Ok = 0, ProbeFailed = 1, BadCommandLine = 2, ProbeMissing = 4 };

// ffprobe dies with us and never outlives a killed caller.
class ProbeProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != m_parent)
            ::_exit(127);
    }

private:
    pid_t m_parent = ::getpid();
};

void writeErr(const QByteArray &text)
{
    qint64 done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.constData() + done, size_t(text.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

QString durationText(const QJsonValue &value)
{
    bool ok = false;
    const double seconds = value.toString().toDouble(&ok);
    if (!ok || seconds < 0 || !std::isfinite(seconds))
        return QStringLiteral("N/A");
    const qint64 hundredths = qint64(std::llround(seconds * 100.0));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hundredths / 360000, 2, 10, QLatin1Char('0'))
        .arg((hundredths / 6000) % 60, 2, 10, QLatin1Char('0'))
        .arg((hundredths / 100) % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString attr(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || args.at(0) != QLatin1String("-i")) {
        writeErr("usage: zominfo -i <file>\n");
        return BadCommandLine;
    }
    const QString file = args.at(1);
    const QByteArray probeEnv = qgetenv("VORPANE_FFPROBE");
    const QString ffprobe = probeEnv.isEmpty() ? QStringLiteral("ffprobe") : QFile::decodeName(probeEnv);

    ProbeProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                          QStringLiteral("format=duration:stream=index,codec_type,codec_name,duration"),
                          QStringLiteral("-of"), QStringLiteral("json"), file});
    if (!probe.waitForStarted(-1)) {
        writeErr("zominfo: cannot start " + QFile::encodeName(ffprobe) + "\n");
        return ProbeMissing;
    }
    probe.waitForFinished(-1);
    const QJsonDocument json = QJsonDocument::fromJson(probe.readAllStandardOutput());
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0 || !json.isObject()) {
        writeErr("zominfo: cannot read " + file.toUtf8() + "\n");
        return ProbeFailed;
    }

    const QJsonObject root = json.object();
    QString report = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    report += QStringLiteral("<media duration=\"%1\">\n")
                  .arg(durationText(root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration"))));
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    for (int i = 0; i < streams.size() && i < kMaxStreams; ++i) {
        const QJsonObject s = streams.at(i).toObject();
        report += QStringLiteral("  <stream index=\"%1\" type=\"%2\" codec=\"%3\" duration=\"%4\"/>\n")
                      .arg(s.value(QStringLiteral("index")).toInt())
                      .arg(attr(s.value(QStringLiteral("codec_type")).toString()),
                           attr(s.value(QStringLiteral("codec_name")).toString()),
                           durationText(s.value(QStringLiteral("duration"))));
    }
    report += QStringLiteral("</media>\n");
    writeErr(report.toUtf8());
    return Ok;
}
