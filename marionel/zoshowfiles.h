#pragma once

#include "zokarvexinterface.h"
#include "zorendercache.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

// The files a show leaves in the record folder: segments (ffconcat lists of
// frames), 1.dat (slide sounds), cmd.txt (videos) and media/.
namespace ZoShowFiles {

// What a show is played from and where its files go.
struct ShowSetup
{
    ZoRenderEntry entry;
    QString recordFolder;          // ends with "/"
    QSize pictureSize;
    bool videoSoundToo = false;    // office2010OrLater
    SlideChangeCallback callback = nullptr;
    // > 0: the program advances the slides by its timer every so many
    // seconds; a slide then lasts exactly that long however late the
    // advance arrives.
    double timedSlideSeconds = 0;
};

struct SegmentEntry
{
    int slide = 0;          // shown slide, from 1
    double seconds = 0;
};

// A stretch of the segments' timeline during which a slide was shown.
struct SlideSpan
{
    int slide = 0;
    double start = 0;
    double end = 0;
};

// Own timing, the seconds per slide, or 2 s (secondsPerSlide -1: own).
QVector<double> slideDurations(const ZoDeckPackage &package, float secondsPerSlide);

bool writeSegment(const QString &path, const QString &framesFolder, const QVector<SegmentEntry> &entries);

struct MediaJob
{
    QString recordFolder;            // ends with "/"
    const ZoRenderEntry *entry = nullptr;
    QString sourcePath;              // the presentation (relative links)
    QSize pictureSize;
    bool videoSoundToo = false;      // office2010OrLater
    QStringList segments;            // paths, in order
    QVector<SlideSpan> spans;
};
// Takes the media out and writes 1.dat (always) and cmd.txt (videos only).
bool writeMediaFiles(const MediaJob &job, QString *error);

// The frames 1.png..N.png at the size: kept when all are there and were
// drawn from this entry's PDF (progress then runs 1..N at once), else drawn
// from it.
bool makeFrames(const ZoRenderEntry &entry, const QString &framesFolder, const QSize &size,
                const std::function<void(int)> &progress, const std::atomic<bool> *cancel, QString *error);

// Replaces the segments of an earlier run with one per run (1.bzp, 2.bzp...),
// writes the media files and ends the block with the total or the files
// error; where names the caller in the log.
void writeShow(const ShowSetup &setup, const QVector<QVector<SegmentEntry>> &runs,
               const QVector<SlideSpan> &spans, double total, const char *where);

// Removes the segments 1.bzp, 2.bzp... an earlier run left.
void removeSegments(const QString &recordFolder);

// The end of a show in "KESTPPT": the duration, then state 3; or only the
// error code when error is not 0.
void finishBlock(float duration, int error);

} // namespace ZoShowFiles
