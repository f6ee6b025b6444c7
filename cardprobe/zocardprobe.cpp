/*
 * Decides whether H.264 can be encoded on the graphics card by running ffmpeg itself. An
 * environment override is checked first. Then comes a short h264_nvenc trial encode. If that
 * fails, a render node under rootDir whose vendor file matches kAmdVendor gets an h264_vaapi trial
 * encode. Each trial is a child process with all three standard streams on the null device, and
 * only a normal exit with code 0 counts as success. The first success decides the answer, so a
 * machine that passes the NVENC trial never runs the VAAPI one.
 */
#include "zocardprobe.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>

namespace ZoCardProbe {

namespace {

// Compared with the trimmed contents of each render node's device/vendor file.
const char kAmdVendor[] = "0x1002";

QString ffmpegProgram()
{
    // An unset or empty VORPANE_FFMPEG means plain "ffmpeg", found through PATH; otherwise the
    // bytes are decoded as a file name.
    const QByteArray env = qgetenv("VORPANE_FFMPEG");
    return env.isEmpty() ? QStringLiteral("ffmpeg") : QFile::decodeName(env);
}

// A fraction of a second of test picture, encoded and thrown away.
bool trialEncode(const QStringList &deviceArgs, const QStringList &codecArgs, int timeoutMs)
{
    // Only errors would be printed, and -nostdin keeps ffmpeg from reading the terminal, though
    // all output is discarded anyway.
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    // ffmpeg applies options to the file that follows them. So device options precede the test
    // input, codec options precede the output, and "-f null -" throws the encoded result away.
    args << deviceArgs
         << QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=256x144:duration=0.2")}
         << codecArgs << QStringList{QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};

    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.setStandardErrorFile(QProcess::nullDevice());
    ffmpeg.start(ffmpegProgram(), args);
    // timeoutMs bounds the start and the run separately, so one trial can take up to about twice
    // timeoutMs.
    if (!ffmpeg.waitForStarted(timeoutMs))
        return false;
    if (!ffmpeg.waitForFinished(timeoutMs)) {
        // A hung encoder is killed and reaped with a bounded wait so no child is left running; the
        // timeout counts as failure.
        ffmpeg.kill();
        ffmpeg.waitForFinished(5000);
        return false;
    }
    // A crash is not a normal exit, so it fails even when its code reads 0.
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool forcedAnswer(int *value)
{
    // Surrounding whitespace is ignored; a non-number or any value outside 0 to 2 falls through to
    // the real probe.
    const QByteArray env = qgetenv("VORPANE_CARDPROBE_ANSWER").trimmed();
    bool ok = false;
    const int v = env.toInt(&ok);
    if (ok && v >= NoAnswer && v <= AtiStreamReady) {
        *value = v;
        return true;
    }
    return false;
}

} // namespace

// Names look like renderD<number>, and mid(7) drops the "renderD" prefix, so renderD129 is keyed
// as 129 and a name without a number after the prefix is skipped. The map sorts by the number, so
// renderD128 is tried before renderD129. The first node whose vendor matches is returned as
// rootDir/dev/dri/<name>.
QString amdRenderNode(const QString &rootDir)
{
    const QDir root(rootDir);
    QDir drm(root.filePath(QStringLiteral("sys/class/drm")));
    // Render nodes in number order.
    QMap<uint, QString> nodes;
    const QStringList names = drm.entryList({QStringLiteral("renderD*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        bool isNumber = false;
        const uint number = name.mid(7).toUInt(&isNumber);
        if (isNumber)
            nodes.insert(number, name);
    }
    for (const QString &node : qAsConst(nodes)) {
        QFile vendor(drm.filePath(node + QStringLiteral("/device/vendor")));
        if (vendor.open(QIODevice::ReadOnly) && vendor.readAll().trimmed() == kAmdVendor)
            return root.filePath(QStringLiteral("dev/dri/") + node);
    }
    return QString();
}

// The override wins even when it says 0, so forcing 0 skips both trial encodes.
int answer(const QString &rootDir, int timeoutMs)
{
    int forced = NoAnswer;
    if (forcedAnswer(&forced))
        return forced;

    if (trialEncode({}, {QStringLiteral("-c:v"), QStringLiteral("h264_nvenc")}, timeoutMs))
        return CudaReady;

    const QString node = amdRenderNode(rootDir);
    if (!node.isEmpty()
        && trialEncode({QStringLiteral("-vaapi_device"), node},
                       {QStringLiteral("-vf"), QStringLiteral("format=nv12,hwupload"), QStringLiteral("-c:v"),
                        QStringLiteral("h264_vaapi")},
                       timeoutMs))
        return AtiStreamReady;
    return NoAnswer;
}

} // namespace ZoCardProbe
