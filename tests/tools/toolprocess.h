#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starting our programs the way the converter does, and looking at what
// they wrote with ffprobe.
namespace ToolProcess {

struct Run
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// build/bin of this build (VORPANE_APP_DIR, set by the test environment).
QString appDir();
QString program(const QString &name);

// Split with QProcess::splitCommand and started as program + arguments.
Run runLine(const QString &line, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// Stands in a path for the byte 0xE9 (a Latin-1 "é"), which is no UTF-8: such
// names come from archives made on other systems. Qt shows that byte as U+FFFD.
constexpr char16_t kForeignByte = 0xE000;
// The path's bytes on disk, each kForeignByte as 0xE9.
QByteArray foreignName(const QString &path);
// The path as Qt reads the name back from the disk.
QString shownName(const QString &path);
// Renames a file to the name with its foreign bytes.
bool giveForeignName(const QString &from, const QString &path);
// runLine with each word's foreign bytes given as they are, as a shell would.
Run runForeignLine(const QString &line);

struct Stream
{
    QString type;         // "video" / "audio"
    QString codec;
    QString pixFmt;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    double frameRate = 0;
    double duration = 0;
    qint64 framesRead = 0;
};

struct Media
{
    bool ok = false;
    QString formatName;
    double duration = 0;
    QList<Stream> streams;
    QByteArray decodeErrors;   // what ffprobe said while decoding every frame

    const Stream *first(const QString &type) const;
};

// Decodes every frame (-count_frames): a file that does not play shows here.
Media probe(const QString &file);

// Peak level in dB of a 16-bit PCM WAV between from and from + length
// seconds; -91 for digital silence or a file that is no such WAV.
double peakLevel(const QString &wavFile, double from, double length);

// The video frame shown at the given second, decoded.
QImage frameAt(const QString &file, double seconds);

// SHA-256 of the video packets ("-f streamhash"), to tell a copy from an encode.
QByteArray videoStreamHash(const QString &file);
// MD5 of the first audio stream decoded to 16-bit PCM.
QByteArray decodedAudioHash(const QString &file);
// The first audio stream decoded to interleaved 16-bit PCM.
QByteArray decodedAudio(const QString &file);

} // namespace ToolProcess
