/*
 * Small text conversions: parse bit rates, frame rates and times; write durations and numbers
 * without exponents; quote paths for the concat demuxer; check that a command-line word survives
 * Qt's name codec.
 */
#include "tooltext.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace ToolText {

bool carriesName(const QByteArray &name)
{
    // Bytes that decode to U+FFFD encode back to other bytes, so the comparison fails.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString foreignName(const QString &shown)
{
    return QStringLiteral("the name of %1 is not valid UTF-8; rename the file").arg(shown);
}

QString duration(double seconds)
{
    // For example, 3725.456 seconds gives cs 372546 and "01:02:05.46"; negative times are shown as
    // 0.
    const qint64 cs = std::llround(qMax(0.0, seconds) * 100.0);
    return QString::asprintf("%02lld:%02lld:%02lld.%02lld", cs / 360000, (cs / 6000) % 60,
                             (cs / 100) % 60, cs % 100);
}

double bitRate(const QString &text)
{
    QString t = text.trimmed();
    double scale = 1;
    // The suffix is matched in either case, so "256K" gives 256000 and "1.5m" gives 1,500,000; a
    // negative value gives -1.
    if (t.endsWith(QLatin1Char('k'), Qt::CaseInsensitive))
        scale = 1e3;
    else if (t.endsWith(QLatin1Char('M'), Qt::CaseInsensitive))
        scale = 1e6;
    else if (t.endsWith(QLatin1Char('G'), Qt::CaseInsensitive))
        scale = 1e9;
    if (scale != 1)
        t.chop(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v >= 0 ? v * scale : -1;
}

double frameRate(const QString &text)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    bool ok = false;
    if (slash < 0) {
        const double v = text.trimmed().toDouble(&ok);
        return ok && v > 0 ? v : 0;
    }
    bool ok2 = false;
    const double num = text.left(slash).trimmed().toDouble(&ok);
    const double den = text.mid(slash + 1).trimmed().toDouble(&ok2);
    // "30000/1001" gives about 29.97; "0/0", "abc" or a negative part give 0.
    return ok && ok2 && num > 0 && den > 0 ? num / den : 0;
}

QString concatQuoted(const QString &path)
{
    QString escaped = path;
    // For example, it's becomes 'it'\''s'.
    escaped.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString number(double value)
{
    // 2.5 becomes "2.500000000" and is cut to "2.5"; 75 becomes "75." and then "75"; -1e-12
    // becomes "-0", which is then written as "0".
    QString text = QString::number(value, 'f', 9);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString seconds(double value)
{
    return number(qMax(0.0, value));
}

bool parseSeconds(const QString &text, double *seconds)
{
    // Minutes and seconds of the clock form are one or two digits below 60, as ffmpeg has them.
    static const QRegularExpression clock(
        QStringLiteral("^(-)?(?:(\\d+):)?(\\d{1,2}):(\\d{1,2})(\\.\\d*)?$"));
    static const QRegularExpression plain(QStringLiteral("^(-)?(\\d+(?:\\.\\d*)?)(s|ms|us)?$"));
    const QString t = text.trimmed();
    double value = 0;
    QRegularExpressionMatch m = clock.match(t);
    if (m.hasMatch()) {
        const int minutes = m.captured(3).toInt();
        const double secs = (m.captured(4) + m.captured(5)).toDouble();
        // "1:75" matches the clock form but is refused; "1:02:03.5" gives 3723.5.
        if (minutes > 59 || secs >= 60)
            return false;
        value = m.captured(2).toDouble() * 3600 + minutes * 60 + secs;
    } else {
        m = plain.match(t);
        if (!m.hasMatch())
            return false;
        const QString unit = m.captured(3);
        // "1500ms" gives 1.5 and "250us" gives 0.00025; no unit, or "s", means seconds.
        const double scale = unit == QLatin1String("ms") ? 1e-3 : unit == QLatin1String("us") ? 1e-6 : 1.0;
        value = m.captured(2).toDouble() * scale;
    }
    *seconds = m.captured(1).isEmpty() ? value : -value;
    return true;
}

} // namespace ToolText
