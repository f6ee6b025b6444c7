/*
 * Runs ffprobe for JSON stream and format fields and fills a StreamProbe from it. The first video
 * stream gives the codec, pixel format, frame rate and bit rate, and any audio stream sets
 * hasAudio. The duration falls back from the format's value to the longest stream's. A start
 * failure or termination throws; a non-zero ffprobe exit returns a probe whose ok() is false.
 */
#include "streamprobe.h"

#include "ffmpegrunner.h"
#include "toolerror.h"
#include "tooltext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

double numberField(const QJsonObject &o, const char *key, double fallback)
{
    bool ok = false;
    // ffprobe's JSON writes these numbers as strings; a missing key or "N/A" fails to parse and
    // gives the fallback.
    const double v = o.value(QLatin1String(key)).toString().toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

StreamProbe StreamProbe::probe(const QString &file)
{
    const QString program = FfmpegRunner::ffprobeProgram();
    if (program.isEmpty())
        throw ToolError(ToolExit::NoFfmpeg, QStringLiteral("ffprobe not found"));
    FfmpegRunner runner;
    const FfmpegRunner::Result r = runner.run(program, {
        QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-show_entries"),
        QStringLiteral("stream=codec_type,codec_name,pix_fmt,avg_frame_rate,r_frame_rate,bit_rate,duration"
                       ":format=duration,bit_rate"),
        QStringLiteral("-of"), QStringLiteral("json"), file});
    if (r.status == FfmpegRunner::Terminated)
        throw ToolError(ToolExit::Terminated, QString());
    if (r.status == FfmpegRunner::NotStartable)
        throw ToolError(ToolExit::NoFfmpeg, QStringLiteral("ffprobe could not be started"));

    StreamProbe p;
    // The output is not parsed at all, so every field keeps its default and ok() stays false.
    if (r.exitCode != 0)
        return p;
    // Output that is not JSON gives an empty object: every field keeps its default, yet ok()
    // becomes true.
    const QJsonObject root = QJsonDocument::fromJson(r.output).object();
    const QJsonObject format = root.value(QLatin1String("format")).toObject();
    p.m_duration = numberField(format, "duration", 0);
    double streamsLongest = 0;
    for (const QJsonValue &v : root.value(QLatin1String("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QLatin1String("codec_type")).toString();
        streamsLongest = qMax(streamsLongest, numberField(s, "duration", 0));
        if (type == QLatin1String("audio")) {
            p.m_hasAudio = true;
        } else if (type == QLatin1String("video") && p.m_videoCodec.isEmpty()) {
            p.m_videoCodec = s.value(QLatin1String("codec_name")).toString();
            p.m_pixelFormat = s.value(QLatin1String("pix_fmt")).toString();
            p.m_frameRate = ToolText::frameRate(s.value(QLatin1String("avg_frame_rate")).toString());
            // avg_frame_rate can be "0/0", which frameRate() reads as 0, so r_frame_rate is tried
            // next.
            if (p.m_frameRate <= 0)
                p.m_frameRate = ToolText::frameRate(s.value(QLatin1String("r_frame_rate")).toString());
            p.m_videoBitRate = numberField(s, "bit_rate", -1);
        }
    }
    if (p.m_duration <= 0)
        p.m_duration = streamsLongest;
    // With sound in the file, the container's rate would count the audio too.
    if (p.hasVideo() && p.m_videoBitRate < 0 && !p.m_hasAudio)
        p.m_videoBitRate = numberField(format, "bit_rate", -1); // the file holds only the video
    p.m_ok = true;
    return p;
}
