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
    QByteArray concatText() const;

private:
    struct Entry
    {
        QString file;
        QString duration;   // empty: no duration line
        double start = 0;
    };
    static QString unquoteToken(const QString &token);

    QList<Entry> m_entries;
    QString m_first;
    double m_total = 0;
};
