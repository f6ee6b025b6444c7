#pragma once

#include "zorendercache.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// The files a show leaves in the record folder: segments (ffconcat lists of
// frames), 1.dat (slide sounds), cmd.txt (videos) and media/.
namespace ZoShowFiles {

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

} // namespace ZoShowFiles
