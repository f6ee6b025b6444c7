/*
 * Encodes a finished 16-bit WAV into an MP4 companion, either in one ffmpeg run or, for a long
 * mix, in up to four concurrent runs over overlapping sample ranges. encode counts the WAV's
 * samples, lets pieceStarts choose the cuts, and renames the .m4a.part result to the companion
 * path only when it exists and is not empty. encodePieces writes each piece as ADTS, walks the
 * ADTS headers to keep only the frames of each piece's own share, and joins them into one
 * .aac.part. That file is then remuxed into MP4 with shifted timestamps. Every work file is listed
 * in m_workFiles, and the destructor removes each one.
 */
#include "companionencoder.h"

#include "ffmpegrunner.h"
#include "ffprogress.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kFrame = 1024;          // samples in an AAC frame
constexpr int kMaxPieces = 4;            // each encoder is a whole ffmpeg in memory
// A mix with less than two of these spans of frames stays as a single piece.
constexpr int kShortestPieceSeconds = 8;
constexpr qint64 kLeadFrames = 64;       // encoded before a piece's share and dropped
constexpr qint64 kTailFrames = 4;        // encoded after it, for the last kept frames' windows

// How a mix of this many samples is cut: the first sample of each piece.
QList<qint64> pieceStarts(qint64 samples, int rate, int cores)
{
    // A partly filled last frame counts as a frame.
    const qint64 frames = (samples + kFrame - 1) / kFrame;
    // At 44100 Hz this is 352800 / 1024 = 344 frames.
    const qint64 shortest = qint64(kShortestPieceSeconds) * rate / kFrame;
    const qint64 fitting = frames / std::max<qint64>(1, shortest);
    // A 60 s mix at 44100 Hz on 8 cores has 2584 frames, so fitting = 2584 / 344 = 7 and pieces =
    // min(4, 8, 7) = 4.
    const int pieces = int(std::max<qint64>(1, std::min<qint64>({kMaxPieces, cores, fitting})));
    QList<qint64> starts;
    for (int c = 0; c < pieces; ++c)
        starts << frames * c / pieces * kFrame;
    return starts;
}

// Where each frame of an ADTS stream starts, then where the stream ends;
// empty when it is not one.
QVector<int> adtsFrameStarts(const QByteArray &stream)
{
    QVector<int> starts;
    const auto *b = reinterpret_cast<const uchar *>(stream.constData());
    int at = 0;
    while (at < stream.size()) {
        // Each frame needs a 7-byte ADTS header whose first 12 bits are the sync word and whose
        // layer bits are zero.
        if (stream.size() - at < 7 || b[at] != 0xFF || (b[at + 1] & 0xF6) != 0xF0)
            return {};
        // This is the 13-bit frame length, which includes the header.
        const int length = ((b[at + 3] & 0x03) << 11) | (b[at + 4] << 3) | (b[at + 5] >> 5);
        // A frame shorter than a header, or one running past the end, makes the whole stream
        // invalid, including a cut-off last frame.
        if (length < 7 || length > stream.size() - at)
            return {};
        starts << at;
        at += length;
    }
    // The final entry is the end offset, so frame i spans starts[i] to starts[i+1].
    starts << at;
    return starts;
}

// Sample frames in a 16-bit WAV's data chunk; -1 when it has none.
qint64 wavSamples(const QString &wav, int channels)
{
    QFile f(wav);
    if (channels <= 0 || !f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    for (;;) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            return -1;
        // The chunk size is little-endian and counts only the body after its 8-byte header.
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("data")) {
            // The size is clamped to the bytes actually left in the file, so a declared size
            // larger than the file counts only what is there.
            const qint64 there = std::min<qint64>(size, f.size() - f.pos());
            // A sample frame takes 2 bytes per channel: 1,000,000 stereo bytes hold 250,000 sample
            // frames.
            return there / (2 * channels);
        }
        // A chunk with an odd size is followed by a pad byte.
        if (!f.seek(f.pos() + size + (size & 1)))
            return -1;
    }
}

} // namespace

CompanionEncoder::CompanionEncoder(const QString &wav, int channels, int rate)
    : m_wav(wav), m_audio(MixCompanion::madeAhead(channels, rate)), m_part(wav + QStringLiteral(".m4a.part"))
{
    // The part file is listed from the start, so the destructor removes it whenever it is left
    // behind.
    m_workFiles << m_part;
}

CompanionEncoder::~CompanionEncoder()
{
    for (const QString &file : qAsConst(m_workFiles))
        QFile::remove(file);
}

bool CompanionEncoder::encode(const QString &ffmpeg, const Progress &progress)
{
    const qint64 samples = wavSamples(m_wav, m_audio.channels);
    // A WAV that is missing, is not a WAV, or has an empty data chunk returns false without
    // starting ffmpeg.
    if (samples <= 0)
        return false;
    const QList<qint64> starts = pieceStarts(samples, m_audio.rate, QThread::idealThreadCount());
    // A single piece is encoded straight to MP4, with no ADTS splicing.
    const bool made = starts.size() == 1 ? encodeWhole(ffmpeg, samples, progress)
                                         : encodePieces(ffmpeg, samples, starts, progress);
    if (!made || QFileInfo(m_part).size() <= 0)
        return false;
    return QFile::rename(m_part, MixCompanion::path(m_wav, m_audio));
}

bool CompanionEncoder::encodeWhole(const QString &ffmpeg, qint64 samples, const Progress &progress)
{
    const double seconds = double(samples) / m_audio.rate;
    // Progress is capped at 0.99, so only the caller reports completion.
    FfProgress lines([&](const FfProgress::Block &b) { progress(std::min(0.99, b.seconds() / seconds)); });
    FfmpegRunner runner;
    runner.setStdoutLineHandler([&lines](const QByteArray &line) { lines.addLine(line); });
    const FfmpegRunner::Result r = runner.run(
        ffmpeg, FfmpegRunner::progressArguments()
                    + QStringList{QStringLiteral("-i"), m_wav, QStringLiteral("-c:a"), m_audio.codec,
                                  QStringLiteral("-b:a"), QString::number(m_audio.bitRate), QStringLiteral("-f"),
                                  QStringLiteral("mp4"), QStringLiteral("-y"), m_part});
    return r.status == FfmpegRunner::Finished && r.exitCode == 0;
}

QString CompanionEncoder::piecePath(int index) const
{
    return m_wav + QStringLiteral(".m4a.%1.part").arg(index);
}

bool CompanionEncoder::encodePieces(const QString &ffmpeg, qint64 samples, const QList<qint64> &starts,
                                    const Progress &progress)
{
    // Piece c encodes from its lead-in to a little past its share; of its
    // frames (the first one the encoder's priming) those of its share are kept.
    struct Piece
    {
        qint64 from = 0, to = 0;           // samples fed to the encoder
        qint64 keepFrom = 0, keepTo = 0;   // frames kept; keepTo < 0: to the end
        double done = 0;                   // seconds encoded so far
        bool ok = false;
    };
    const int count = starts.size();
    std::vector<Piece> pieces(static_cast<size_t>(count));
    double wholeSeconds = 0;
    for (int c = 0; c < count; ++c) {
        Piece &p = pieces[size_t(c)];
        const bool last = c == count - 1;
        // In the 60 s example, piece 1 starts feeding 64 frames early, at 661504 − 65536 = 595968.
        p.from = std::max<qint64>(0, starts.at(c) - kLeadFrames * kFrame);
        // Piece 1 feeds up to 1323008 + 4096 = 1327104, four frames past its share.
        p.to = last ? samples : std::min(samples, starts.at(c + 1) + kTailFrames * kFrame);
        // For piece 1 this is (661504 − 595968) / 1024 + 1 = 65, dropping its priming frame and
        // the 64 lead frames. Piece 0 keeps its priming frame, which the joined stream needs once.
        p.keepFrom = c == 0 ? 0 : (starts.at(c) - p.from) / kFrame + 1;
        // For piece 1 this is (1323008 − 595968) / 1024 + 1 = 711, so frames 65 to 710 are kept:
        // 646 frames, exactly its share.
        p.keepTo = last ? -1 : (starts.at(c + 1) - p.from) / kFrame + 1;
        // The total includes the overlaps, because each piece's done counts every second that
        // piece encodes.
        wholeSeconds += double(p.to - p.from) / m_audio.rate;
        m_workFiles << piecePath(c);
    }

    // The mutex guards every piece's done and ok fields and the progress call, which may come from
    // any of the threads.
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int c = 0; c < count; ++c) {
        // Capturing by reference holds because pieces is never resized and every thread is joined
        // before this function returns.
        threads.emplace_back([&, c] {
            Piece &p = pieces[size_t(c)];
            FfProgress lines([&](const FfProgress::Block &b) {
                std::lock_guard<std::mutex> lock(mutex);
                p.done = b.seconds();
                double all = 0;
                for (const Piece &q : pieces)
                    all += q.done;
                progress(std::min(0.99, all / wholeSeconds));
            });
            FfmpegRunner runner;
            runner.setStdoutLineHandler([&lines](const QByteArray &line) { lines.addLine(line); });
            const FfmpegRunner::Result r = runner.run(
                ffmpeg, FfmpegRunner::progressArguments()
                            + QStringList{QStringLiteral("-i"), m_wav, QStringLiteral("-af"),
                                          QStringLiteral("atrim=start_sample=%1:end_sample=%2").arg(p.from).arg(p.to),
                                          QStringLiteral("-c:a"), m_audio.codec, QStringLiteral("-b:a"),
                                          QString::number(m_audio.bitRate), QStringLiteral("-f"),
                                          QStringLiteral("adts"), QStringLiteral("-y"), piecePath(c)});
            std::lock_guard<std::mutex> lock(mutex);
            p.ok = r.status == FfmpegRunner::Finished && r.exitCode == 0;
        });
    }
    // Every encoder has finished before any piece file is read.
    for (std::thread &t : threads)
        t.join();

    const QString joinedPath = m_wav + QStringLiteral(".aac.part");
    m_workFiles << joinedPath;
    // QSaveFile discards what it wrote unless commit is reached, so each early return leaves no
    // joined file.
    QSaveFile joined(joinedPath);
    if (!joined.open(QIODevice::WriteOnly))
        return false;
    qint64 frames = 0;
    for (int c = 0; c < count; ++c) {
        const Piece &p = pieces[size_t(c)];
        QFile in(piecePath(c));
        if (!p.ok || !in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray stream = in.readAll();
        const QVector<int> frameStarts = adtsFrameStarts(stream);
        // The number of frames is one less than the number of entries, because the last entry is
        // the end offset.
        const qint64 made = frameStarts.size() - 1;
        const qint64 keepTo = p.keepTo < 0 ? made : p.keepTo;
        // The piece is rejected if it has no frames, has fewer frames than the kept range needs,
        // or its range is empty.
        if (made <= 0 || keepTo > made || p.keepFrom >= keepTo)
            return false;
        const int from = frameStarts.at(int(p.keepFrom)), to = frameStarts.at(int(keepTo));
        if (joined.write(stream.constData() + from, to - from) != to - from)
            return false;
        frames += keepTo - p.keepFrom;
    }
    // One priming frame and then every frame of the sound, as a single encode has.
    if (frames != 1 + (samples + kFrame - 1) / kFrame || !joined.commit())
        return false;

    // Into MP4 as the single encode writes it: the priming frame before zero,
    // the last frame only as long as the sound that is left.
    const qint64 lastSamples = samples - (frames - 2) * kFrame;
    // In the 60 s example, frames = 2585 and lastSamples = 2646000 − 2583 × 1024 = 1008. Frame
    // 2584 therefore lasts DURATION × 1008 / 1024, and TS−DURATION moves every frame one frame
    // earlier.
    const QString timing = QStringLiteral("setts=ts=TS-DURATION:duration=if(eq(N\\,%1)\\,DURATION*%2/%3\\,DURATION)")
                               .arg(frames - 1)
                               .arg(lastSamples)
                               .arg(kFrame);
    // The raw aac input is read from the ADTS file and copied without re-encoding; only the
    // timestamps change.
    const QStringList remux = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                               QStringLiteral("-loglevel"),    QStringLiteral("error"),
                               QStringLiteral("-f"),           QStringLiteral("aac"),
                               QStringLiteral("-i"),           joinedPath,
                               QStringLiteral("-c:a"),         QStringLiteral("copy"),
                               QStringLiteral("-bsf:a"),       timing,
                               QStringLiteral("-f"),           QStringLiteral("mp4"),
                               QStringLiteral("-y"),           m_part};
    FfmpegRunner runner;
    const FfmpegRunner::Result r = runner.run(ffmpeg, remux);
    return r.status == FfmpegRunner::Finished && r.exitCode == 0;
}
