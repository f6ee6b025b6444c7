#include "tooltext.h"

#include <cmath>

namespace ToolText {

QString duration(double seconds)
{
    const qint64 cs = std::llround(qMax(0.0, seconds) * 100.0);
    return QString::asprintf("%02lld:%02lld:%02lld.%02lld", cs / 360000, (cs / 6000) % 60,
                             (cs / 100) % 60, cs % 100);
}

double bitRate(const QString &text)
{
    QString t = text.trimmed();
    double scale = 1;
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
    return ok && ok2 && num > 0 && den > 0 ? num / den : 0;
}

QString concatQuoted(const QString &path)
{
    QString escaped = path;
    escaped.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString number(double value)
{
    return QString::number(value, 'g', 12);
}

} // namespace ToolText
