/*
 * Builds on-disk fixtures for the tool tests: generated pictures, a transparent overlay, text
 * files, concat segment lists, XML slide lists, and audio and video made by the external ffmpeg.
 * The constructor creates the work, output and music folders under an awkwardly named root. Every
 * writer except writeOverlay creates its own parent folder first. expandLine turns {name}
 * placeholders into paths quoted by the converter's own quoting helper.
 */
#include "toolfixtures.h"

#include "engineparsers.h"
#include "toolprocess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

// The root name mixes non-ASCII letters, an apostrophe, double quotes and spaces, so every fixture
// path carries all of them.
ToolFixtures::ToolFixtures(const QString &base)
    : m_root(base + QStringLiteral("/Präsentation d'Ann \"neu\" ü"))
{
    QDir().mkpath(work());
    QDir().mkpath(output());
    QDir().mkpath(music());
}

bool ToolFixtures::writePicture(const QString &path, const QSize &size, int number, const char *format)
{
    QImage img(size, QImage::Format_RGB888);
    // The hue steps by 67 degrees per number, so picture 1 gets hue 247 and picture 3 gets 381 %
    // 360 = 21.
    img.fill(QColor::fromHsv((180 + number * 67) % 360, 160, 200));
    // number blocks in the upper band, a light gradient below
    const int block = qMax(4, size.width() / 16);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // For a 320-wide picture the block is 20, so picture 3 shows three white 18-pixel
            // squares with 2-pixel gaps in the top 20 rows.
            if (y < block && x / block < number && x % block < block - 2)
                img.setPixel(x, y, qRgb(255, 255, 255));
            else if (y > size.height() / 2)
                img.setPixel(x, y, qRgb(x * 255 / size.width(), 40 * number % 256, y * 255 / size.height()));
        }
    }
    QDir().mkpath(QFileInfo(path).path());
    return img.save(path, format);
}

QStringList ToolFixtures::writePictures(const QString &folder, int count, const QSize &size, const char *format)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        // Files are named 1 to count, with the format lowercased as the extension: "PNG" gives
        // folder/1.png.
        paths << QStringLiteral("%1/%2.%3").arg(folder).arg(i).arg(QString::fromLatin1(format).toLower());
        // The first failed save returns an empty list, and pictures already written stay on disk.
        if (!writePicture(paths.last(), size, i, format))
            return QStringList();
    }
    return paths;
}

QString ToolFixtures::expandLine(QString line, const QMap<QString, QString> &paths)
{
    // Program placeholders are replaced before the map entries. For example, "{tranzo} -i {in}"
    // becomes the quoted program path, then -i, then the quoted input path.
    for (const QString &prog : {QStringLiteral("tranzo"), QStringLiteral("sonmerge"), QStringLiteral("pixweave")})
        line.replace(QLatin1Char('{') + prog + QLatin1Char('}'), EngineParsers::quotePath(ToolProcess::program(prog)));
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        line.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), EngineParsers::quotePath(it.value()));
    return line;
}

bool ToolFixtures::writeOverlay(const QString &path, const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Height 240 gives opaque yellow rows 180 to 209. The folder of path must already exist.
    for (int y = size.height() * 3 / 4; y < size.height() * 7 / 8; ++y) {
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgba(255, 255, 0, 255));
    }
    return img.save(path, "PNG");
}

bool ToolFixtures::writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // This succeeds only if the file opens truncated and every byte is written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

bool ToolFixtures::writeSegment(const QString &path, const QStringList &frames, const QList<double> &durations)
{
    // Each ' becomes '\'', so a'b is written as 'a'\''b'.
    auto quoted = [](QString p) { return QLatin1Char('\'') + p.replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\''); };
    QByteArray text = "ffconcat version 1.0\n";
    // durations must have at least as many entries as frames, and frames must not be empty because
    // of last() below.
    for (int i = 0; i < frames.size(); ++i) {
        text += "file " + quoted(frames.at(i)).toUtf8() + '\n';
        text += "duration " + QByteArray::number(durations.at(i)) + '\n';
    }
    // The last frame is listed again without a duration, so the concat demuxer keeps the final
    // duration.
    text += "file " + quoted(frames.last()).toUtf8() + '\n';
    return writeText(path, text);
}

bool ToolFixtures::writeSlideList(const QString &path, const QStringList &pictures, const QList<double> &delays,
                                  const QString &framing)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Main>\n";
    for (int i = 0; i < pictures.size(); ++i) {
        // The path is HTML-escaped to keep the quotes from the root name valid inside the
        // attribute. framing is inserted raw as extra attributes.
        text += QStringLiteral("<File id=\"%1\" fullpath=\"%2\" timedelay=\"%3\" %4 />\n")
                    .arg(i)
                    .arg(pictures.at(i).toHtmlEscaped())
                    .arg(delays.at(i))
                    .arg(framing)
                    .toUtf8();
    }
    text += "</Main>\n";
    return writeText(path, text);
}

namespace {
bool runFfmpeg(const QStringList &args)
{
    QProcess p;
    // Input is closed with -nostdin, existing outputs are overwritten with -y, and encoding runs
    // on one thread.
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                                  QStringLiteral("-nostdin"), QStringLiteral("-threads"),
                                                  QStringLiteral("1"), QStringLiteral("-y")} + args);
    // A failed start or a run longer than 60 seconds counts as failure.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

bool ToolFixtures::makeSine(const QString &path, double seconds, int hz)
{
    QDir().mkpath(QFileInfo(path).path());
    // The sine is made at 44.1 kHz and written as two channels.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=f=%1:d=%2:r=44100").arg(hz).arg(seconds), QStringLiteral("-ac"),
                      QStringLiteral("2"), path});
}

bool ToolFixtures::makeVideoSegment(const QString &path, const QSize &size, double seconds)
{
    QDir().mkpath(QFileInfo(path).path());
    // The segment is lossless FFV1 at 30 fps in Matroska.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=s=%1x%2:r=30:d=%3").arg(size.width()).arg(size.height()).arg(seconds),
                      QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-f"), QStringLiteral("matroska"),
                      path});
}

bool ToolFixtures::makeVideo(const QString &path, const QSize &size, double seconds, bool withAudio)
{
    QDir().mkpath(QFileInfo(path).path());
    QStringList args = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc2=s=%1x%2:r=25:d=%3").arg(size.width()).arg(size.height()).arg(seconds)};
    // Audio is a second lavfi input, a 660 Hz sine of the same length, encoded as AAC below.
    if (withAudio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=f=660:d=%1").arg(seconds);
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (withAudio)
        args << QStringLiteral("-c:a") << QStringLiteral("aac");
    args << path;
    return runFfmpeg(args);
}
