/*
 * Turns chunks of a job's output into status and log events: parse splits each chunk into lines,
 * carrying an unfinished last line over to the next chunk, and takeLine sorts each line. Repeated
 * lines are held in m_lastLine and m_repeat until flushHeld writes them; flush ends a job by
 * taking the carried line and then the held one.
 */
#include "zoconvertlogparser.h"

#include "zo.h"

#include <QCoreApplication>
#include <QRegularExpression>

QList<ZoConvertLogParser::Event> ZoConvertLogParser::parse(const QByteArray &chunk, QStringList &log)
{
    // A blank line adds its extra break only to a repeated entry written within this same call.
    m_emptyLine = false;
    static const QRegularExpression breaks(QStringLiteral("(\n|\r|\r\n)"));
    QStringList pieces = QString::fromLocal8Bit(chunk).split(breaks);
    QList<Event> events;
    if (pieces.isEmpty())
        return events;
    // The piece left over from the previous chunk completes this chunk's first line: "a\nb" then
    // "c\n" give the lines "a" and "bc".
    pieces.first().prepend(m_partial);
    if (!chunk.endsWith('\n'))
        m_partial = pieces.takeLast();
    else
        m_partial.clear();
    for (const QString &piece : qAsConst(pieces))
        takeLine(piece, log, events);
    return events;
}

QList<ZoConvertLogParser::Event> ZoConvertLogParser::flush(QStringList &log)
{
    QList<Event> events;
    m_emptyLine = false;
    if (!m_partial.isEmpty()) {
        const QString partial = m_partial;
        m_partial.clear();
        takeLine(partial, log, events);
    }
    const QString out = flushHeld(log);
    m_lastLine.clear();
    if (!out.isEmpty())
        events.append({false, out});
    return events;
}

void ZoConvertLogParser::takeLine(const QString &piece, QStringList &log, QList<Event> &events)
{
    QString t = piece.trimmed();
    if (t.contains(QLatin1String("time=")) && t.contains(QLatin1String("bitrate="))) {
        events.append({true, t});
    } else if (t.startsWith(QLatin1String("|ppt>>>"))) {
        events.append({true, t.mid(7)});
    } else if (t.startsWith(QLatin1String("|Time>>>")) || t.contains(QLatin1String("[q]"))) {
        // timing output and the encoder's keyboard prompt
    } else if (t.isEmpty()) {
        m_emptyLine = true;
    } else {
        QString out;
        // Three "x" lines then "y": the first x is held, the next two raise m_repeat to 2, and y
        // writes x in red as repeated 2 times before y is held in its place.
        if (t == m_lastLine) {
            ++m_repeat;
        } else {
            out = flushHeld(log);
            m_lastLine = t;
        }
        events.append({false, out});
    }
}

QString ZoConvertLogParser::flushHeld(QStringList &log)
{
    QString out;
    if (m_repeat < 1) {
        if (!m_lastLine.isEmpty()) {
            out = Zo::escapeHtml(m_lastLine) + QStringLiteral("<br>\n");
            log.append(out);
        }
        return out;
    }
    if (!m_lastLine.isEmpty()) {
        out = QStringLiteral("<font color=\"#FF0000\">") + Zo::escapeHtml(m_lastLine) + QStringLiteral("</font> <b>")
            + QCoreApplication::translate("ZomTaskItem", "(repeat for %1 times)").arg(m_repeat)
            + QStringLiteral("</b><br>\n");
    }
    if (m_emptyLine) {
        out += QStringLiteral("<br>\n");
        m_emptyLine = false;
    }
    log.append(out);
    m_repeat = 0;
    return out;
}
