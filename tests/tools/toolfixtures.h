#pragma once

#include <QByteArray>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

// Generated media for the tool tests, under a folder whose name has spaces,
// an apostrophe, a double quote and non-ASCII letters.
class ToolFixtures
{
public:
    explicit ToolFixtures(const QString &base);

    QString root() const { return m_root; }
    QString work() const { return m_root + QStringLiteral("/vtemp/1212101010101_0/"); }
    QString output() const { return m_root + QStringLiteral("/Vidéos 'out' \"x\""); }
    QString music() const { return m_root + QStringLiteral("/Musik"); }

    // A picture with its number drawn as blocks, so pictures differ.
    static bool writePicture(const QString &path, const QSize &size, int number, const char *format);
    // count pictures "1.<ext>", "2.<ext>", ... in folder; the paths, or empty on failure.
    static QStringList writePictures(const QString &folder, int count, const QSize &size, const char *format);
    // An RGBA overlay, transparent but for a yellow band across rows 3/4 to 7/8.
    static bool writeOverlay(const QString &path, const QSize &size);
    // A v1 segment: the frames with their durations, the last frame repeated.
    static bool writeSegment(const QString &path, const QStringList &frames, const QList<double> &durations);
    // The slide list as the converter writes it, attribute values escaped.
    static bool writeSlideList(const QString &path, const QStringList &pictures, const QList<double> &delays,
                               const QString &framing);
    // ffmpeg lavfi sources: a sine of the given length, a test video.
    static bool makeSine(const QString &path, double seconds, int hz);
    static bool makeVideo(const QString &path, const QSize &size, double seconds, bool withAudio);
    // A later player's segment: Matroska/FFV1 at 30 fps under the ".bzp" name.
    static bool makeVideoSegment(const QString &path, const QSize &size, double seconds);
    static bool writeText(const QString &path, const QByteArray &text);
    // {key} -> the path through the quoting helper; {tranzo}, {sonmerge} and
    // {pixweave} -> the program in build/bin.
    static QString expandLine(QString line, const QMap<QString, QString> &paths);

private:
    QString m_root;
};
