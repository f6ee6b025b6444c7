/*
 * Test media is written or measured by running ffmpeg and ffprobe as child processes and parsing
 * what they print; writeWav writes a PCM WAV itself, and the last two functions rewrite a file and
 * then restore its times with stat and utimensat. The measuring functions do not report errors: a
 * tool that fails or prints nothing usable yields 0, an empty list or object, or -1000.
 */
#include "zomediafixtures.h"

#include "zotestwait.h"

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace ZoMediaFixtures {

void writeWav(const QString &path, double seconds, double hz, int rate, int channels)
{
    // Frames are truncated: 1.5 s at 8000 Hz gives 12000 frames, 24000 data bytes in mono.
    const quint32 frames = quint32(seconds * rate);
    const quint32 bytes = frames * quint32(channels) * 2;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own field: 36 header bytes plus the data.
    s << quint32(36 + bytes);
    s.writeRawData("WAVEfmt ", 8);
    // The fmt chunk: size 16, format 1 (PCM), channels, sample rate, byte rate, block align and 16
    // bits per sample; at 8000 Hz stereo the byte rate is 32000 and the block align 4.
    s << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
      << quint16(channels * 2) << quint16(16);
    s.writeRawData("data", 4);
    s << bytes;
    for (quint32 i = 0; i < frames; ++i) {
        // Amplitude 10000 of a possible 32767; every channel gets the same sample.
        const qint16 sample = hz > 0 ? qint16(10000 * std::sin(2 * M_PI * hz * i / rate)) : 0;
        for (int c = 0; c < channels; ++c)
            s << sample;
    }
}

bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} + args);
    // False as well when ffmpeg has not finished within kZoRenderWaitMs.
    return p.waitForFinished(kZoRenderWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QJsonObject probe(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                        QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), file});
    p.waitForFinished(kZoWaitMs);
    // Output that is not JSON gives an empty object.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject stream(const QJsonObject &info, const QString &type)
{
    // The first stream of that type; an empty object when there is none.
    for (const QJsonValue &s : info.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    return {};
}

double streamSeconds(const QJsonObject &s)
{
    // ffprobe prints durations as strings; a missing one reads as 0 and falls through to the tag.
    const double d = s.value(QStringLiteral("duration")).toString().toDouble();
    if (d > 0)
        return d;
    const QString tag = s.value(QStringLiteral("tags")).toObject().value(QStringLiteral("DURATION")).toString();
    const QStringList hms = tag.split(QLatin1Char(':'));
    // A tag "00:01:02.5" gives 0 * 3600 + 1 * 60 + 2.5 = 62.5 seconds; any other shape gives 0.
    return hms.size() == 3 ? hms[0].toDouble() * 3600 + hms[1].toDouble() * 60 + hms[2].toDouble() : 0;
}

int decodedFrames(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames",
             "-of", "csv=p=0", file});
    p.waitForFinished(kZoRenderWaitMs);
    return p.readAllStandardOutput().trimmed().toInt();
}

QList<double> keyframeTimes(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,flags",
                                        "-of", "csv=p=0", file});
    p.waitForFinished(kZoRenderWaitMs);
    QList<double> times;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // Each line is "pts_time,flags", and a K in the flags marks a keyframe.
        if (fields.size() >= 2 && fields.at(1).contains('K'))
            times << fields.at(0).toDouble();
    }
    std::sort(times.begin(), times.end());
    return times;
}

QList<double> startsWithoutKeyframe(const QList<double> &keyframes, const QList<double> &starts, double tolerance)
{
    QList<double> missing;
    for (double s : starts) {
        // Keyframes {0, 2.0}, starts {0, 2.02, 4} and tolerance 0.05 give {4}.
        if (std::none_of(keyframes.cbegin(), keyframes.cend(), [&](double k) { return std::abs(k - s) <= tolerance; }))
            missing << s;
    }
    return missing;
}

QVector<int> pictureChanges(const QString &file)
{
    // Small enough to wash out the encoder's noise, large enough for a
    // slide's marker and text.
    constexpr int Width = 32, Height = 24, FrameBytes = Width * Height * 3, Threshold = 48;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-hide_banner", "-loglevel", "error", "-i", file, "-map", "0:v:0", "-vsync", "passthrough", "-vf",
             QStringLiteral("scale=%1:%2").arg(Width).arg(Height), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    p.waitForFinished(kZoRenderWaitMs);
    const QByteArray raw = p.readAllStandardOutput();
    QVector<int> changes;
    // Frames are 32 * 24 * 3 = 2304 bytes; each frame from 1 on is compared with the one before,
    // and a trailing partial frame is ignored.
    for (int f = 1; (f + 1) * FrameBytes <= raw.size(); ++f) {
        const auto *now = reinterpret_cast<const uchar *>(raw.constData()) + f * FrameBytes;
        const uchar *before = now - FrameBytes;
        for (int i = 0; i < FrameBytes; ++i)
            if (std::abs(int(now[i]) - int(before[i])) > Threshold) {
                changes << f;
                break;
            }
    }
    return changes;
}

double meanVolume(const QString &file, double from, double length)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-ss"), QString::number(from),
                                       QStringLiteral("-t"), QString::number(length), QStringLiteral("-i"), file,
                                       QStringLiteral("-vn"), QStringLiteral("-af"), QStringLiteral("volumedetect"),
                                       QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    p.waitForFinished(kZoRenderWaitMs);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const int at = err.indexOf(QStringLiteral("mean_volume: "));
    // volumedetect writes "mean_volume: -20.5 dB" to standard error; 13 skips the label and the
    // first word is the number.
    return at < 0 ? -1000 : err.mid(at + 13).section(QLatin1Char(' '), 0, 0).toDouble();
}

namespace {

// Writes the bytes to the file named `written`, then gives it the access and
// modification times `path` had before.
bool writeKeepingTimes(const QString &path, const QString &written, const QByteArray &bytes)
{
    struct stat before = {};
    // The old times are read first, so a missing file fails before anything is written.
    if (::stat(QFile::encodeName(path).constData(), &before) != 0)
        return false;
    {
        QFile f(written);
        // The file is closed at the end of this block, so all its bytes are written before the
        // times are set.
        if (!f.open(QIODevice::ReadWrite) || !f.resize(0) || f.write(bytes) != bytes.size())
            return false;
    }
    // utimensat takes access time then modification time, here with their nanoseconds.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(written).constData(), times, 0) == 0;
}

} // namespace

bool overwriteKeepingTimes(const QString &path, const QByteArray &bytes)
{
    return writeKeepingTimes(path, path, bytes);
}

bool replaceKeepingTimes(const QString &path, const QByteArray &bytes)
{
    // The new file lies beside the target, in the same folder, so the rename replaces it in one
    // step; the times come from the target before it is replaced.
    const QString copy = path + QStringLiteral(".new");
    return writeKeepingTimes(path, copy, bytes)
        && ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace ZoMediaFixtures
