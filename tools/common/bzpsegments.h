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

    // Lengthens every picture that would get no frame of its own at this
    // rate (one shorter than a frame, or ending before its frame comes) up to
    // its frame; what follows moves later by as much, and the total grows.
    void keepEveryPicture(double framesPerSecond);
    // A time of the show as the segments gave it, after keepEveryPicture.
    double movedTime(double seconds) const;

private:
    struct Entry
    {
        QString file;
        QString duration;   // empty: no duration line
        double start = 0;
        bool picture = true;
    };
    static QString unquoteToken(const QString &token);

    struct Move
    {
        double from;    // original time
        double by;      // seconds added before it
    };
    void lengthen(int entry, double seconds, double originalNext);

    QList<Entry> m_entries;
    QList<Move> m_moves;
    QString m_first;
    double m_total = 0;
};
