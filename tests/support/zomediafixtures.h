#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Media made and measured by tests.
namespace ZoMediaFixtures {

// A 16-bit PCM WAV; hz 0 writes silence.
void writeWav(const QString &path, double seconds, double hz = 0, int rate = 8000, int channels = 1);
// ffmpeg with the given arguments (quiet, overwriting); true on exit code 0.
bool ffmpeg(const QStringList &args);
// ffprobe's format and streams as JSON.
QJsonObject probe(const QString &file);
QJsonObject stream(const QJsonObject &info, const QString &type);
// A stream's length, also from the container's duration tag.
double streamSeconds(const QJsonObject &stream);
// The frames of the first video stream, every one decoded (0 when unreadable).
int decodedFrames(const QString &file);
// The presentation times of the first video stream's keyframes, in order.
QList<double> keyframeTimes(const QString &file);
// The starts that have no keyframe within tolerance seconds.
QList<double> startsWithoutKeyframe(const QList<double> &keyframes, const QList<double> &starts, double tolerance);
// The frames (from 0) of the first video stream whose picture differs
// clearly from the frame before: where a still slide gives way to the next.
QVector<int> pictureChanges(const QString &file);
// The mean volume in dB of a stretch of the file's audio (-1000 when none).
double meanVolume(const QString &file, double from, double length);
// Writes the bytes over the file where it is (the same inode) and puts its
// access and modification times back to the nanosecond, as cp -p, rsync -t
// and unzip leave a changed file.
bool overwriteKeepingTimes(const QString &path, const QByteArray &bytes);
// The same through a new file renamed over it (a new inode), as a copy
// program that writes beside the target leaves it.
bool replaceKeepingTimes(const QString &path, const QByteArray &bytes);

} // namespace ZoMediaFixtures
