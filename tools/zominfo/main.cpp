// zominfo: prints an XML report of a media file's duration and streams to
// standard error, from what ffprobe reads of it.
#include "ffmpegrunner.h"
#include "toolerror.h"
#include "toolio.h"
#include "toolmain.h"
#include "tooltext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// At most 90 stream elements are written, however many streams ffprobe lists.
constexpr int kMaxStreams = 90;
// This exit code is used when ffprobe ran but failed or did not print a JSON object.
constexpr int kProbeFailed = 1;

// ffprobe's JSON gives durations as strings. A missing value becomes an empty string whose
// conversion fails, so it prints N/A, as do negative and non-finite values.
QString durationText(const QJsonValue &value)
{
    bool ok = false;
    const double seconds = value.toString().toDouble(&ok);
    if (!ok || seconds < 0 || !std::isfinite(seconds))
        return QStringLiteral("N/A");
    return ToolText::duration(seconds);
}

QString attr(const QString &text)
{
    // Escapes &, <, > and " so that codec names stay inside their attribute quotes.
    return text.toHtmlEscaped();
}

} // namespace

int main(int argc, char *argv[])
{
    return runTool(argc, argv, "zominfo", [](const QStringList &args) {
        if (args.size() != 2 || args.at(0) != QLatin1String("-i")) {
            ToolIo::writeErr("usage: zominfo -i <file>\n");
            return int(ToolExit::Usage);
        }
        const QString file = args.at(1);
        const QString ffprobe = FfmpegRunner::ffprobeProgram();
        if (ffprobe.isEmpty())
            throw ToolError(ToolExit::NoFfmpeg, QStringLiteral("ffprobe not found"));

        FfmpegRunner runner;
        const FfmpegRunner::Result r = runner.run(ffprobe, {
            QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration:stream=index,codec_type,codec_name,duration"),
            QStringLiteral("-of"), QStringLiteral("json"), file});
        // Termination and a failure to start are checked before the exit code and output are
        // judged.
        if (r.status == FfmpegRunner::Terminated)
            throw ToolError(ToolExit::Terminated, QString());
        if (r.status == FfmpegRunner::NotStartable)
            throw ToolError(ToolExit::NoFfmpeg, QStringLiteral("cannot start %1").arg(ffprobe));
        const QJsonDocument json = QJsonDocument::fromJson(r.output);
        if (r.exitCode != 0 || !json.isObject())
            throw ToolError(kProbeFailed, QStringLiteral("cannot read %1").arg(file));

        const QJsonObject root = json.object();
        QString report = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        report += QStringLiteral("<media duration=\"%1\">\n")
                      .arg(durationText(root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration"))));
        const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
        for (int i = 0; i < streams.size() && i < kMaxStreams; ++i) {
            const QJsonObject s = streams.at(i).toObject();
            // A stream with no index field prints 0.
            report += QStringLiteral("  <stream index=\"%1\" type=\"%2\" codec=\"%3\" duration=\"%4\"/>\n")
                          .arg(s.value(QStringLiteral("index")).toInt())
                          .arg(attr(s.value(QStringLiteral("codec_type")).toString()),
                               attr(s.value(QStringLiteral("codec_name")).toString()),
                               durationText(s.value(QStringLiteral("duration"))));
        }
        report += QStringLiteral("</media>\n");
        // The report goes to the error stream, just like the usage text.
        ToolIo::writeErr(report.toUtf8());
        return int(ToolExit::Ok);
    });
}
