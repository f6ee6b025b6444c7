#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The show's segments (".bzp") joined into one concat list. A v1 segment is
// an ffconcat text of frames with durations; a v2 segment is a video file.
class BzpSegments
{
public:
    static bool isConcatText(const QString &path);

    // Throw ToolError(3) for a missing or unreadable segment or frame.
    void addConcatText(const QString &path);
    void addVideo(const QString &path, double seconds);
    void addPicture(const QString &path, const QString &durationText);

    bool isEmpty() const { return m_entries.isEmpty(); }
    double total() const { return m_total; }
    QString firstSegment() const { return m_first; }
    // Seconds from the show's start at which the next picture or segment is shown.
    QList<double> pictureChanges() const;
    // Each segment's trailing repeat is dropped; one repeat closes the list.
    // The pictures are timed in frames of this rate (ffmpeg's text).
    QByteArray concatText(const QString &frameRate) const;

    // Times the pictures on the frames of this rate so that each shown
    // picture keeps a frame of its own without moving the rest: the sound is
    // mixed at the show's own times. A picture too short for a frame takes
    // it from the picture before it (at the show's start, from the one after
    // it); only those at the start are shown later than their own times.
    // The total stays, unless the show holds more pictures than frames.
    void giveEveryPictureAFrame(double framesPerSecond);

private:
    struct Entry
    {
        QString file;
        QString duration;   // empty: no duration line
        double start = 0;
        bool picture = true;
    };
    static QString unquoteToken(const QString &token);

    // Fits the pictures m_entries[from, to) between two fixed times; returns
    // the new end of the run, repeats of a picture being joined.
    int fitRun(int from, int to, double framesPerSecond);

    QList<Entry> m_entries;
    QString m_first;
    double m_total = 0;
};
