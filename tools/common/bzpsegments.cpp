#include "bzpsegments.h"

#include "toolerror.h"
#include "tooltext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace {
const QByteArray kHeader("ffconcat version 1.0");
}

bool BzpSegments::isConcatText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = f.read(kHeader.size() + 2);
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3) + f.read(3);
    return head.startsWith(kHeader);
}

// The concat demuxer's token rules: '...' is literal, \x escapes outside quotes.
QString BzpSegments::unquoteToken(const QString &token)
{
    QString out;
    for (int i = 0; i < token.size(); ++i) {
        const QChar c = token.at(i);
        if (c == QLatin1Char('\\') && i + 1 < token.size()) {
            out += token.at(++i);
        } else if (c == QLatin1Char('\'')) {
            const int close = token.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0) {
                out += token.mid(i + 1);
                break;
            }
            out += token.mid(i + 1, close - i - 1);
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

void BzpSegments::addConcatText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ToolError(ToolExit::MissingInput, QStringLiteral("cannot read %1").arg(path));
    const QDir base = QFileInfo(path).absoluteDir();
    QList<Entry> entries;
    double length = 0;
    QSet<QString> checked;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("file "))) {
            QString file = unquoteToken(line.mid(5).trimmed());
            if (QFileInfo(file).isRelative())
                file = base.absoluteFilePath(file);
            if (!checked.contains(file)) {
                if (!QFileInfo(file).isReadable())
                    throw ToolError(ToolExit::MissingInput,
                                    QStringLiteral("frame %1 of %2 is missing").arg(file, path));
                checked.insert(file);
            }
            entries.append({file, QString(), m_total + length});
        } else if (line.startsWith(QLatin1String("duration ")) && !entries.isEmpty()) {
            const QString d = line.mid(9).trimmed();
            entries.last().duration = d;
            length += d.toDouble();
        }
    }
    if (entries.isEmpty())
        throw ToolError(ToolExit::MissingInput, QStringLiteral("%1 lists no frames").arg(path));
    if (entries.last().duration.isEmpty() && entries.size() > 1)
        entries.removeLast();
    if (m_first.isEmpty())
        m_first = path;
    m_entries += entries;
    m_total += length;
}

void BzpSegments::addVideo(const QString &path, double seconds)
{
    if (m_first.isEmpty())
        m_first = path;
    m_entries.append({QFileInfo(path).absoluteFilePath(), QString(), m_total, false});
    m_total += seconds;
}

void BzpSegments::addPicture(const QString &path, const QString &durationText)
{
    if (!QFileInfo(path).isReadable())
        throw ToolError(ToolExit::MissingInput, QStringLiteral("picture %1 is missing").arg(path));
    if (m_first.isEmpty())
        m_first = path;
    m_entries.append({QFileInfo(path).absoluteFilePath(), durationText, m_total});
    m_total += durationText.toDouble();
}

QList<double> BzpSegments::pictureChanges() const
{
    QList<double> times;
    QString shown;
    for (const Entry &e : m_entries) {
        if (e.file != shown)
            times << e.start;
        shown = e.file;
    }
    return times;
}

QByteArray BzpSegments::concatText(const QString &frameRate) const
{
    // A picture's stream counts in 1/25 s unless told: at a higher rate,
    // pictures a frame apart would be pushed apart, past the end.
    const auto fileLines = [&frameRate](const Entry &e) {
        QByteArray lines = "file " + ToolText::concatQuoted(e.file).toUtf8() + '\n';
        if (e.picture)
            lines += "option framerate " + frameRate.toUtf8() + '\n';
        return lines;
    };
    QByteArray text = kHeader + '\n';
    for (const Entry &e : m_entries) {
        text += fileLines(e);
        if (!e.duration.isEmpty())
            text += "duration " + e.duration.toUtf8() + '\n';
    }
    // The demuxer needs the last picture once more to give it its duration.
    if (!m_entries.isEmpty() && !m_entries.last().duration.isEmpty())
        text += fileLines(m_entries.last());
    return text;
}

void BzpSegments::keepEveryPicture(double framesPerSecond)
{
    if (framesPerSecond <= 0 || m_entries.isEmpty())
        return;
    // ffmpeg's fps filter gives a frame the picture shown last at or before it,
    // with the times rounded to the frame grid: a picture keeps a frame when
    // its rounded start lies before the next one's.
    const auto frameAt = [framesPerSecond](double t) { return std::llround(t * framesPerSecond); };
    qint64 lastFrame = -1;   // where the picture shown last begins
    QString shown;
    for (int i = 0; i < m_entries.size(); ++i) {
        const double original = m_entries.at(i).start;
        m_entries[i].start += m_moves.isEmpty() ? 0.0 : m_moves.last().by;
        if (m_entries.at(i).file == shown)
            continue;
        shown = m_entries.at(i).file;
        if (frameAt(m_entries.at(i).start) <= lastFrame && !m_entries.at(i - 1).duration.isEmpty())
            lengthen(i - 1, (lastFrame + 1) / framesPerSecond - m_entries.at(i).start, original);
        lastFrame = frameAt(m_entries.at(i).start);
    }
    // The last picture needs its frame before the end.
    const double end = m_total + (m_moves.isEmpty() ? 0.0 : m_moves.last().by);
    if (lastFrame + 1 > end * framesPerSecond + 1e-6 && !m_entries.last().duration.isEmpty())
        lengthen(m_entries.size() - 1, (lastFrame + 1) / framesPerSecond - end, m_total);
    if (!m_moves.isEmpty())
        m_total += m_moves.last().by;
}

void BzpSegments::lengthen(int entry, double seconds, double originalNext)
{
    Entry &e = m_entries[entry];
    e.duration = ToolText::seconds(e.duration.toDouble() + seconds);
    const double by = (m_moves.isEmpty() ? 0.0 : m_moves.last().by) + seconds;
    m_moves.append({originalNext, by});
    if (entry + 1 < m_entries.size())
        m_entries[entry + 1].start += seconds;
}

double BzpSegments::movedTime(double seconds) const
{
    double by = 0;
    for (const Move &m : m_moves) {
        if (m.from > seconds + 1e-9)
            break;
        by = m.by;
    }
    return seconds + by;
}
