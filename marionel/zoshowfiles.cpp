/*
 * Turns a show into files in the record folder. Frames are reused while their PDF is unchanged;
 * each run becomes one ffconcat segment of frames and durations; 1.dat holds fixed-size sound
 * records sorted by start; cmd.txt holds the segments and video overlays; media/ holds copied
 * media. writeShow sets the order: remove old segments, write new ones, write the media files,
 * then finishBlock puts the total or an error code into the shared show block.
 */
#include "zoshowfiles.h"

#include "zolog.h"
#include "zonamedblock.h"
#include "zoplatform.h"
#include "zoslideblocks.h"
#include "zoslidepainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ZoShowFiles {

namespace {

constexpr double DefaultSeconds = 2.0;
// Each 1.dat record holds the slide as a little-endian int32 at 0, the start as a little-endian
// float at 4 and the UTF-8 path from 8, zero-padded; a path shorter than PathBytes always keeps a
// terminating zero.
constexpr int RecordBytes = 528;
constexpr int PathBytes = 520;

struct Sound
{
    int slide;
    double start;
    QString path;
};

struct Video
{
    QString path;
    double start;
    double duration;
    QRect rect;
};

QString number(double v)
{
    return QString::number(v, 'g', 12);
}

// Single-quotes a path for an ffconcat line, writing each quote inside as '\'' (close, escaped
// quote, reopen): a/b'c becomes 'a/b'\''c'.
QString concatPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

bool saveText(const QString &path, const QByteArray &bytes)
{
    // QSaveFile replaces path only on commit, so a failed write leaves any earlier file whole.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Scales by separate x and y factors and clips to the picture: with a 12000x9000 twips slide and
// an 800x600 picture, a 3000x3000 rect at 1500,1500 becomes 200x200 at 100,100; a zero slide size
// gives an empty rect.
QRect pictureRect(const QRect &twips, const QSize &slideTwips, const QSize &picture)
{
    if (slideTwips.width() <= 0 || slideTwips.height() <= 0)
        return QRect();
    const double sx = double(picture.width()) / slideTwips.width();
    const double sy = double(picture.height()) / slideTwips.height();
    const QRect r(qRound(twips.x() * sx), qRound(twips.y() * sy), qRound(twips.width() * sx),
                  qRound(twips.height() * sy));
    return r.intersected(QRect(QPoint(0, 0), picture));
}

// Copies one medium into media/ once per slide and name; empty when it
// cannot be played.
class MediaTaker
{
public:
    explicit MediaTaker(const MediaJob &job) : m_job(job) {}

    QString take(int slide, int mediaIndex, const ZoDeckMedia &m)
    {
        // Keyed by shown slide and media index, so a medium met again in a later span returns the
        // first copy, or the first empty answer, without copying or logging again.
        const QString key = QStringLiteral("%1/%2").arg(slide).arg(mediaIndex);
        if (m_taken.contains(key))
            return m_taken.value(key);
        QString where;
        const QString package = m_job.entry->packagePath();
        const ZoDeckPackage::Location loc = ZoDeckPackage::locate(m.href, package, m_job.sourcePath, &where);
        QString target;
        if (loc == ZoDeckPackage::NotPlayable) {
            ZO_LOG_POS("ZoShowFiles::writeMediaFiles");
            writeLog("media not played: %s", m.href.toUtf8().constData());
        } else {
            // Per-slide counters, separate for videos and sounds, number the copies and rise only
            // on a successful copy: the second sound of slide 3 with suffix mp3 becomes s3_a2.mp3.
            int &k = m.video ? m_videos[slide] : m_sounds[slide];
            QString suffix = QFileInfo(where).suffix().toLower();
            if (suffix.isEmpty())
                suffix = QStringLiteral("bin");
            const QString name = QStringLiteral("s%1_%2%3.%4").arg(slide).arg(m.video ? 'v' : 'a').arg(k + 1).arg(suffix);
            const QString path = m_job.recordFolder + QStringLiteral("media/") + name;
            QDir().mkpath(m_job.recordFolder + QStringLiteral("media"));
            QFile::remove(path);
            const bool copied = loc == ZoDeckPackage::PackageMember
                ? ZoDeckPackage::extractMember(package, where, path)
                : QFile::copy(where, path);
            if (copied) {
                ++k;
                target = path;
            } else {
                ZO_LOG_POS("ZoShowFiles::writeMediaFiles");
                writeLog("media not found: %s", where.toUtf8().constData());
            }
        }
        m_taken.insert(key, target);
        return target;
    }

private:
    const MediaJob &m_job;
    QHash<QString, QString> m_taken;
    QHash<int, int> m_sounds, m_videos;
};

} // namespace

QVector<double> slideDurations(const ZoDeckPackage &package, float secondsPerSlide)
{
    QVector<double> result;
    // With -1 each slide keeps its own timing unless the package forces manual advance; any other
    // value outside (0, 100], such as 0 or 150, gives DefaultSeconds per slide.
    const bool own = secondsPerSlide == -1.0f;
    const bool fixed = secondsPerSlide > 0 && secondsPerSlide <= 100;
    for (const ZoDeckSlide &s : package.shownSlides()) {
        if (own)
            result << (s.ownTiming >= 0 && !package.forceManual() ? s.ownTiming : DefaultSeconds);
        else
            result << (fixed ? double(secondsPerSlide) : DefaultSeconds);
    }
    return result;
}

bool writeSegment(const QString &path, const QString &framesFolder, const QVector<SegmentEntry> &entries)
{
    if (entries.isEmpty())
        return false;
    QByteArray text = "ffconcat version 1.0\n";
    QString last;
    for (const SegmentEntry &e : entries) {
        last = concatPath(QDir(framesFolder).absoluteFilePath(QStringLiteral("%1.png").arg(e.slide)));
        text += QStringLiteral("file %1\nduration %2\n").arg(last, number(e.seconds)).toUtf8();
    }
    // The concat demuxer needs the last picture once more.
    text += QStringLiteral("file %1\n").arg(last).toUtf8();
    return saveText(path, text);
}

bool writeMediaFiles(const MediaJob &job, QString *error)
{
    MediaTaker taker(job);
    QVector<Sound> sounds;
    QVector<Video> videos;
    const QVector<ZoDeckSlide> &slides = job.entry->package.shownSlides();
    // Spans place each slide on the segments' timeline; a medium's start is an offset from its
    // span's start.
    for (const SlideSpan &span : job.spans) {
        if (span.slide < 1 || span.slide > slides.size())
            continue;
        const ZoDeckSlide &slide = slides.at(span.slide - 1);
        for (int i = 0; i < slide.media.size(); ++i) {
            const ZoDeckMedia &m = slide.media.at(i);
            const double at = span.start + m.start;
            // A medium starting at 0 is kept even on a zero-length span; one starting later is
            // dropped once its start reaches the span's end.
            if (m.start > 0 && at >= span.end)
                continue;   // starts after its slide is gone
            const QString path = taker.take(span.slide, i, m);
            if (path.isEmpty())
                continue;
            if (!m.video || job.videoSoundToo)
                sounds.append({span.slide, at, path});
            if (!m.video)
                continue;
            if (span.end - at <= 0)
                continue;
            if (!m.hasRect) {
                ZO_LOG_POS("ZoShowFiles::writeMediaFiles");
                writeLog("video without a size: %s", m.href.toUtf8().constData());
                continue;
            }
            videos.append({path, at, span.end - at, pictureRect(m.rectTwips, job.entry->twips, job.pictureSize)});
        }
    }

    std::stable_sort(sounds.begin(), sounds.end(), [](const Sound &a, const Sound &b) { return a.start < b.start; });
    QByteArray records;
    for (const Sound &s : sounds) {
        const QByteArray path = s.path.toUtf8();
        if (path.size() >= PathBytes) {
            ZO_LOG_POS("ZoShowFiles::writeMediaFiles");
            writeLog("sound path too long: %s", path.constData());
            continue;
        }
        QByteArray record(RecordBytes, '\0');
        const qint32 slide = qToLittleEndian(qint32(s.slide));
        const float start = float(s.start);
        // Slide and start are stored little-endian whatever the host order; the float's bits are
        // copied by memcpy, not converted.
        quint32 startBits;
        std::memcpy(&startBits, &start, 4);
        startBits = qToLittleEndian(startBits);
        std::memcpy(record.data(), &slide, 4);
        std::memcpy(record.data() + 4, &startBits, 4);
        std::memcpy(record.data() + 8, path.constData(), size_t(path.size()));
        records += record;
    }
    // 1.dat is written even with no records, so one left by an earlier show does not remain.
    if (!saveText(job.recordFolder + QStringLiteral("1.dat"), records)) {
        *error = job.recordFolder + QStringLiteral("1.dat");
        return false;
    }

    const QString cmdPath = job.recordFolder + QStringLiteral("cmd.txt");
    if (videos.isEmpty()) {
        QFile::remove(cmdPath);
        return true;
    }
    QString cmd;
    // cmd.txt first lists every segment as an input, then one overlay line per video with its
    // times to two decimals, and ends with -options.
    for (const QString &segment : job.segments)
        cmd += QStringLiteral("-i %1\n").arg(ZoPlatform::quoted(segment));
    for (const Video &v : videos)
        cmd += QStringLiteral("-ifo %1 -starttimeinbzp %2 -durationinbzp %3 -rect %4,%5,%6,%7\n")
                   .arg(ZoPlatform::quoted(v.path), QString::number(v.start, 'f', 2),
                        QString::number(v.duration, 'f', 2))
                   .arg(v.rect.x()).arg(v.rect.y()).arg(v.rect.width()).arg(v.rect.height());
    cmd += QStringLiteral("-options\n");
    if (!saveText(cmdPath, cmd.toUtf8())) {
        *error = cmdPath;
        return false;
    }
    return true;
}

bool makeFrames(const ZoRenderEntry &entry, const QString &framesFolder, const QSize &size,
                const std::function<void(int)> &progress, const std::atomic<bool> *cancel, QString *error)
{
    // A task's folder outlives its conversions and the deck may change
    // between them: frames are kept only for the very PDF they came from,
    // which a rebuilt entry replaces.
    const QString stampPath = framesFolder + QStringLiteral("/drawn-from.txt");
    const QByteArray drawnFrom = (entry.pdf() + QLatin1Char('\n') + ZoPlatform::fileStamp(entry.pdf())).toUtf8();
    QFile stamp(stampPath);
    // Frames are reused only when the stamp names this PDF with its current file stamp and every
    // N.png reads at exactly the requested size; a single missing or differently sized frame
    // redraws them all.
    bool present = stamp.open(QIODevice::ReadOnly) && stamp.readAll() == drawnFrom;
    stamp.close();
    const int count = entry.package.shownSlides().size();
    for (int i = 1; present && i <= count; ++i)
        present = QImageReader(QStringLiteral("%1/%2.png").arg(framesFolder).arg(i)).size() == size;
    if (present) {
        for (int i = 1; progress && i <= count; ++i)
            progress(i);
        return true;
    }
    // The stamp goes before drawing, so a drawing stopped midway leaves frames that the next call
    // will not trust.
    QFile::remove(stampPath);
    ZoPaintJob job = entry.paintJob(framesFolder, size, QStringLiteral("png"));
    job.progress = progress;
    job.cancel = cancel;
    if (!ZoSlidePainter::paint(job, error))
        return false;
    saveText(stampPath, drawnFrom);
    return true;
}

void writeShow(const ShowSetup &setup, const QVector<QVector<SegmentEntry>> &runs,
               const QVector<SlideSpan> &spans, double total, const char *where)
{
    const QString folder = setup.recordFolder;
    QString error;
    // Old segments go first, because a show with fewer runs would otherwise leave higher-numbered
    // segments behind.
    removeSegments(folder);
    MediaJob media;
    media.recordFolder = folder;
    media.entry = &setup.entry;
    media.sourcePath = setup.entry.source;
    media.pictureSize = setup.pictureSize;
    media.videoSoundToo = setup.videoSoundToo;
    media.spans = spans;
    // Segment k+1 holds run k; media.segments collects their paths in order for cmd.txt, and the
    // loop stops at the first failed write.
    for (int k = 0; k < runs.size() && error.isEmpty(); ++k) {
        const QString segment = folder + QStringLiteral("%1.bzp").arg(k + 1);
        media.segments << segment;
        if (!writeSegment(segment, folder + QStringLiteral("frames"), runs.at(k)))
            error = segment;
    }
    // writeMediaFiles can fail without naming a file; the log then names the record folder.
    if (error.isEmpty() && !writeMediaFiles(media, &error) && error.isEmpty())
        error = folder;
    if (!error.isEmpty()) {
        ZO_LOG_POS(where);
        writeLog("show file not written: %s", error.toUtf8().constData());
        finishBlock(0, ZoSlideBlocks::ErrorFiles);
        return;
    }
    finishBlock(float(total), 0);
}

void removeSegments(const QString &recordFolder)
{
    for (int n = 1; QFile::remove(QStringLiteral("%1%2.bzp").arg(recordFolder).arg(n)); ++n) {
    }
}

void finishBlock(float duration, int error)
{
    ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
    if (!block.attach() || block.size() < int(sizeof(SlideShowBlock))) {
        ZO_LOG_POS("ZoShowFiles::finishBlock");
        writeLog("show block gone");
        return;
    }
    auto *b = static_cast<SlideShowBlock *>(block.data());
    if (error != 0) {
        b->error = error;
    } else {
        b->duration = duration;
        // The program takes state 3 as "the duration is there".
        std::atomic_thread_fence(std::memory_order_release);
        b->state = ZoSlideBlocks::ShowFinished;
    }
    ZoSlideBlocks::noteShowEnded();
}

} // namespace ZoShowFiles
