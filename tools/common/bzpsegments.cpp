/*
 * Builds a show's timeline as a flat list of entries, each a file with an optional duration text
 * and a start in seconds, from ffconcat text segments, video segments and single pictures, and
 * writes it back as one ffconcat list. Every add places its entries after m_total and then
 * advances it, so starts follow the order of the calls; m_first keeps the path of the first source
 * added. giveEveryPictureAFrame rewrites the starts and durations of each run of pictures onto a
 * frame grid, and concatText and pictureChanges then read the rewritten list.
 */
#include "bzpsegments.h"

#include "toolerror.h"
#include "tooltext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVector>

#include <cmath>

namespace {
// Header every concat text starts with; concatText also writes it as its first line.
const QByteArray kHeader("ffconcat version 1.0");
}

bool BzpSegments::isConcatText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads the header length plus two bytes; when the file opens with the three-byte marker,
    // those bytes are dropped and three more read, so the whole header can still be matched.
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
            // A quote that never closes takes the rest of the token literally.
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
    // Relative frame paths are resolved against the list's own directory, not the working
    // directory.
    const QDir base = QFileInfo(path).absoluteDir();
    QList<Entry> entries;
    double length = 0;
    // Each distinct path is checked once, so a picture repeated many times costs one readability
    // check.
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
            // The start is the total of the earlier segments plus the durations already read in
            // this one.
            entries.append({file, QString(), m_total + length});
        } else if (line.startsWith(QLatin1String("duration ")) && !entries.isEmpty()) {
            const QString d = line.mid(9).trimmed();
            entries.last().duration = d;
            // Unparsable duration text converts to 0 and adds nothing to the length.
            length += d.toDouble();
        }
    }
    if (entries.isEmpty())
        throw ToolError(ToolExit::MissingInput, QStringLiteral("%1 lists no frames").arg(path));
    // Drops the segment's trailing repeat, which has no duration, unless it is the only entry.
    if (entries.last().duration.isEmpty() && entries.size() > 1)
        entries.removeLast();
    if (m_first.isEmpty())
        m_first = path;
    // Entries and total are stored only after the whole file parsed, so a throw above leaves the
    // list unchanged.
    m_entries += entries;
    m_total += length;
}

void BzpSegments::addVideo(const QString &path, double seconds)
{
    if (m_first.isEmpty())
        m_first = path;
    // A video entry writes no duration line and no framerate option; its length comes from the
    // caller.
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
    // The duration text is kept as given so concatText writes it back unchanged; only its value
    // advances the total.
    m_total += durationText.toDouble();
}

// Lists the start of each entry whose file differs from the one before: entries a at 0, a at 2, b
// at 5 give 0 and 5.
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
        // Pictures also get the frame rate option so their streams are timed on the output's frame
        // grid.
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

// A rate of zero or below leaves every entry untouched.
void BzpSegments::giveEveryPictureAFrame(double framesPerSecond)
{
    if (framesPerSecond <= 0)
        return;
    // A video segment keeps its place; the pictures between two are fitted by themselves.
    for (int from = 0; from < m_entries.size();) {
        if (!m_entries.at(from).picture) {
            ++from;
            continue;
        }
        int to = from;
        while (to < m_entries.size() && m_entries.at(to).picture)
            ++to;
        from = fitRun(from, to, framesPerSecond);
    }
}

int BzpSegments::fitRun(int from, int to, double framesPerSecond)
{
    for (int i = from; i < to; ++i) {
        // One entry without a duration leaves the whole run as it is.
        if (m_entries.at(i).duration.isEmpty())
            return to;   // the demuxer times it, not this list
    }
    // Joins consecutive repeats of a file: the first copy keeps its start, and its duration is
    // recomputed below to cover the copies removed.
    for (int i = from + 1; i < to;) {
        if (m_entries.at(i).file == m_entries.at(i - 1).file) {
            m_entries.removeAt(i);
            --to;
        } else {
            ++i;
        }
    }
    // A run at the list's end ends at m_total; otherwise it ends at the start of the following
    // video entry.
    const bool closesShow = to == m_entries.size();
    const double end = closesShow ? m_total : m_entries.at(to).start;

    // ffmpeg's fps filter shows at each frame the picture that starts last at
    // or before it, the starts rounded to the frame grid. The concat list's
    // durations are read to the microsecond: the starts are put on whole
    // microseconds, so that they stay on their frames however long the list.
    const auto frameOf = [framesPerSecond](double seconds) { return std::llround(seconds * framesPerSecond); };
    const auto microseconds = [framesPerSecond](qint64 frame) { return std::llround(frame * 1e6 / framesPerSecond); };
    const int count = to - from;
    const qint64 endFrame = frameOf(end);
    QVector<qint64> frames(count);
    // The first picture keeps its own frame.
    frames[0] = frameOf(m_entries.at(from).start);
    qint64 next = endFrame;
    // Backward pass: each later picture sits at least one frame before the next. At 25 fps with
    // the end at 1 s (frame 25), starts 0, 0.99 and 0.995 round to frames 0, 25, 25 and become 0,
    // 23, 24.
    for (int k = count - 1; k > 0; --k) {
        frames[k] = qMin(frameOf(m_entries.at(from + k).start), next - 1);
        next = frames[k];
    }
    // Forward pass keeps the frames strictly rising where the backward pass pushed them below the
    // frame before, as when there are more pictures than frames.
    for (int k = 1; k < count; ++k)
        frames[k] = qMax(frames[k], frames[k - 1] + 1);

    qint64 endUs = std::llround(end * 1e6);
    // When the run closes the show and its last picture cannot fit before the end frame, the end
    // moves to one frame after that picture and m_total grows with it.
    if (closesShow && frames.last() >= endFrame) {
        endUs = microseconds(frames.last() + 1);
        m_total = endUs / 1e6;
    }
    // Microsecond bounds: the run's original start, the frame times capped at the end, then the
    // end; each duration is the gap between neighbours, so the run's durations add up to exactly
    // end minus start.
    QVector<qint64> bounds(count + 1);
    bounds[0] = std::llround(m_entries.at(from).start * 1e6);
    for (int k = 1; k < count; ++k)
        bounds[k] = qMin(microseconds(frames.at(k)), endUs);
    bounds[count] = endUs;
    for (int k = 0; k < count; ++k) {
        Entry &e = m_entries[from + k];
        e.start = bounds.at(k) / 1e6;
        e.duration = ToolText::seconds((bounds.at(k + 1) - bounds.at(k)) / 1e6);
    }
    return to;
}
