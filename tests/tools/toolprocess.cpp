/*
 * Runs the build's programs and the ffmpeg tools as child processes for the tool tests, and reads
 * back what they wrote. runLine splits a command line the way QProcess does and returns the exit
 * code, a crash flag and both output streams in a Run. runForeignLine returns the same Run but
 * starts the child through fork and execv, so its words can carry raw non-UTF-8 bytes; foreignName
 * makes those bytes from the private-use character kForeignByte. probe, frameAt and the hash
 * helpers all go through capture, which returns stdout only on exit code 0, so an empty result
 * stands for any failure. peakLevel reads the WAV bytes itself instead of calling a tool.
 */
#include "toolprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace ToolProcess {

QString appDir()
{
    // Decoded with the local 8-bit codec; when the variable is unset this is empty, and program()
    // then yields "/name", a path at the filesystem root.
    return QString::fromLocal8Bit(qgetenv("VORPANE_APP_DIR"));
}

QString program(const QString &name)
{
    return appDir() + QLatin1Char('/') + name;
}

Run runLine(const QString &line, const QProcessEnvironment &env)
{
    // A blank or empty line gives no words and returns the default Run: exit code -1, crashed
    // false, no output.
    QStringList parts = QProcess::splitCommand(line);
    Run r;
    if (parts.isEmpty())
        return r;
    const QString prog = parts.takeFirst();
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(prog, parts);
    // A program that cannot start within 10 s, such as a path that does not exist, also returns
    // the default Run, so callers see exit code -1.
    if (!p.waitForStarted(10000))
        return r;
    // With stdin closed, a child that reads its input gets end of file at once rather than
    // waiting.
    p.closeWriteChannel();
    // The status, exit code and output below are read however this two-minute wait ends.
    p.waitForFinished(120000);
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray foreignName(const QString &path)
{
    // Each kForeignByte appears in the encoded name as the three-byte UTF-8 form of U+E000;
    // replace swaps each such run for the single byte 0xE9 and leaves every other byte as
    // encodeName gives it.
    return QFile::encodeName(path).replace(QString(QChar(kForeignByte)).toUtf8(), "\xE9");
}

QString shownName(const QString &path)
{
    // U+FFFD is what Qt puts for the 0xE9 byte when it decodes the name from disk, so the result
    // can be compared with names listed from a directory.
    return QString(path).replace(QChar(kForeignByte), QChar::ReplacementCharacter);
}

bool giveForeignName(const QString &from, const QString &path)
{
    // std::rename takes raw bytes, so the target keeps a 0xE9 byte that a QString path could not
    // carry; true only when rename returns 0.
    return std::rename(QFile::encodeName(from).constData(), foreignName(path).constData()) == 0;
}

Run runForeignLine(const QString &line)
{
    Run r;
    QList<QByteArray> words;
    // The program word is converted too; the QByteArrays in words must outlive argv, which points
    // into their data.
    for (const QString &word : QProcess::splitCommand(line))
        words << foreignName(word);
    if (words.isEmpty())
        return r;
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    // execv needs the argument vector to end with a null pointer.
    argv.push_back(nullptr);
    // The child writes into temporary files rather than pipes, so the parent can simply wait for
    // it; both are opened before fork so the child inherits their descriptors.
    QTemporaryFile out, err;
    if (!out.open() || !err.open())
        return r;
    const pid_t pid = ::fork();
    if (pid < 0)
        return r;
    // execv takes argv.front() as a path with no PATH search; when it cannot run the program the
    // child leaves with 127, which the parent reports as a normal exit with that code.
    if (pid == 0) {
        ::dup2(out.handle(), STDOUT_FILENO);
        ::dup2(err.handle(), STDERR_FILENO);
        ::execv(argv.front(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // waitpid is retried whenever a signal interrupts it; unlike runLine, no time limit applies.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives crashed true and exit code -1, the same code as the default
    // Run.
    r.crashed = !WIFEXITED(status);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child's descriptors share the file offset with these files, which is left at the end of
    // what it wrote, so both are rewound before reading.
    out.seek(0);
    err.seek(0);
    r.out = out.readAll();
    r.err = err.readAll();
    return r;
}

namespace {

// Waits up to 60 s; stderr is handed back through errors whatever the outcome, while stdout is
// returned only for exit code 0 and an empty array otherwise.
QByteArray capture(const QString &prog, const QStringList &args, QByteArray *errors = nullptr)
{
    QProcess p;
    p.start(prog, args);
    p.waitForFinished(60000);
    if (errors)
        *errors = p.readAllStandardError();
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

double rate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() == 2 && parts.at(1).toDouble() > 0)
        return parts.at(0).toDouble() / parts.at(1).toDouble();
    return text.toDouble();
}

} // namespace

// The pointer refers into streams, so it is valid only while this Media lives and streams is
// unchanged; nullptr when no stream has that type.
const Stream *Media::first(const QString &type) const
{
    for (const Stream &s : streams) {
        if (s.type == type)
            return &s;
    }
    return nullptr;
}

Media probe(const QString &file)
{
    Media m;
    // -count_frames makes ffprobe decode the whole file to fill nb_read_frames, and what the
    // decoder says on stderr lands in decodeErrors.
    const QByteArray json = capture(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"), QStringLiteral("1"),
         QStringLiteral("-count_frames"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_type,codec_name,pix_fmt,width,height,sample_rate,channels,avg_frame_rate,"
                        "duration,nb_read_frames:format=format_name,duration"),
         QStringLiteral("-of"), QStringLiteral("json"), file},
        &m.decodeErrors);
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    // No JSON object means ffprobe failed or printed nothing; ok then stays false and every field
    // keeps its default.
    if (root.isEmpty())
        return m;
    m.ok = true;
    const QJsonObject format = root.value(QLatin1String("format")).toObject();
    m.formatName = format.value(QLatin1String("format_name")).toString();
    // ffprobe writes durations, sample rates and frame counts as JSON strings, hence toString
    // before the number conversion; width, height and channels are JSON numbers read with toInt.
    m.duration = format.value(QLatin1String("duration")).toString().toDouble();
    for (const QJsonValue &v : root.value(QLatin1String("streams")).toArray()) {
        const QJsonObject o = v.toObject();
        Stream s;
        s.type = o.value(QLatin1String("codec_type")).toString();
        s.codec = o.value(QLatin1String("codec_name")).toString();
        s.pixFmt = o.value(QLatin1String("pix_fmt")).toString();
        s.width = o.value(QLatin1String("width")).toInt();
        s.height = o.value(QLatin1String("height")).toInt();
        s.sampleRate = o.value(QLatin1String("sample_rate")).toString().toInt();
        s.channels = o.value(QLatin1String("channels")).toInt();
        s.frameRate = rate(o.value(QLatin1String("avg_frame_rate")).toString());
        s.duration = o.value(QLatin1String("duration")).toString().toDouble();
        s.framesRead = o.value(QLatin1String("nb_read_frames")).toString().toLongLong();
        m.streams << s;
    }
    return m;
}

double peakLevel(const QString &wavFile, double from, double length)
{
    QFile f(wavFile);
    if (!f.open(QIODevice::ReadOnly))
        return -91;
    const QByteArray wav = f.readAll();
    auto u16 = [&wav](int at) { return int(quint8(wav.at(at)) | quint8(wav.at(at + 1)) << 8); };
    auto u32 = [&u16](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    int channels = 0, rate = 0, bits = 0;
    // walk the RIFF chunks up to "data"
    for (int at = 12; at + 8 <= wav.size();) {
        // Chunks start at byte 12, after the RIFF header and form tag; each has a 4-byte id
        // followed by a 4-byte little-endian size.
        const QByteArray id = wav.mid(at, 4);
        const int size = int(u32(at + 4));
        // The fmt fields sit at fixed offsets from the chunk start: channels at +10, sample rate
        // at +12, bits per sample at +22. A data chunk met before fmt, or one that is not 16-bit,
        // is skipped.
        if (id == "fmt ") {
            channels = u16(at + 10);
            rate = int(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data" && channels > 0 && bits == 16) {
            const int frameBytes = channels * 2;
            // Example: stereo at 44100 Hz, from 1.0 s for 0.5 s: frameBytes 4, first 176400 and
            // last 264600 bytes into the samples, last capped by the chunk size and by the bytes
            // actually in the file.
            const qint64 first = qint64(from * rate) * frameBytes;
            const qint64 last = qMin<qint64>(qint64((from + length) * rate) * frameBytes, qMin(size, wav.size() - at - 8));
            int peak = 0;
            // Every sample of every channel counts; the loop stops once a whole 16-bit sample no
            // longer fits before last.
            for (qint64 i = qMax<qint64>(0, first); i + 1 < last; i += 2)
                peak = qMax(peak, qAbs(int(qint16(u16(int(at + 8 + i))))));
            // Decibels against full scale 32768: a peak of 16384 gives about -6.02 dB, 32767 about
            // 0 dB.
            return peak == 0 ? -91 : 20.0 * std::log10(peak / 32768.0);
        }
        // Skips the 8-byte header, the body and one pad byte when the size is odd: a 17-byte chunk
        // moves at forward by 26.
        at += 8 + size + (size & 1);
    }
    return -91;
}

QImage frameAt(const QString &file, double seconds)
{
    // -ss before -i seeks in the input; one frame goes to stdout as PNG, and an empty capture
    // gives a null QImage.
    const QByteArray png = capture(QStringLiteral("ffmpeg"),
                                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                                    QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-ss"),
                                    QString::number(seconds), QStringLiteral("-i"), file,
                                    QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                    QStringLiteral("image2pipe"), QStringLiteral("-c:v"), QStringLiteral("png"),
                                    QStringLiteral("-")});
    return QImage::fromData(png, "PNG");
}

QByteArray videoStreamHash(const QString &file)
{
    // With -c copy the packets are hashed without decoding, so two files match only when their
    // video packets are identical; trimmed drops the trailing newline.
    return capture(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"),
                    file, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-c"), QStringLiteral("copy"),
                    QStringLiteral("-f"), QStringLiteral("streamhash"), QStringLiteral("-")})
        .trimmed();
}

QByteArray decodedAudioHash(const QString &file)
{
    // Hashing the decoded samples makes equal results mean equal sound, even when containers or
    // packet layouts differ.
    return capture(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"),
                    file, QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c:a"),
                    QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("md5"), QStringLiteral("-")})
        .trimmed();
}

QByteArray decodedAudio(const QString &file)
{
    // Raw samples with no header, interleaved by channel; empty when ffmpeg fails.
    return capture(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"),
                    file, QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                    QStringLiteral("s16le"), QStringLiteral("-")});
}

} // namespace ToolProcess
