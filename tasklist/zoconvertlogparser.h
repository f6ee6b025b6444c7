#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Sorts the output of one task's job: encoder progress lines and the
// engine's "|ppt>>>" messages become the status line, noise is dropped, the
// rest becomes HTML log entries with runs of one line folded into a single
// red entry with its repeat count. A log line is written once a different
// line follows it, or when the job ends (flush). Each task has its own, so
// jobs never mix; a new job starts with a new one.
class ZoConvertLogParser
{
public:
    struct Event
    {
        bool status;        // a status line, else log text (may be empty)
        QString text;
    };

    QList<Event> parse(const QByteArray &chunk, QStringList &log);
    // The job ended: the unfinished line and the held line are written.
    QList<Event> flush(QStringList &log);

private:
    void takeLine(const QString &piece, QStringList &log, QList<Event> &events);
    QString flushHeld(QStringList &log);

    QString m_partial;
    QString m_lastLine;
    int m_repeat = 0;
    bool m_emptyLine = false;
};
