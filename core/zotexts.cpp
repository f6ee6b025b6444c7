/*
 * Text helpers for tasks: sizes with binary-scaled suffixes, times in hundredths to and from
 * "hh:mm:ss.cc", a url's scheme and base name, and a short list of lines.
 */
#include "zotexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStringList>

QString formatSizeText(qint64 size, const QString &unit, int decimals)
{
    const quint64 bytes = quint64(size);
    const double value = double(size);
    float quotient = 0;
    const char *suffix = nullptr;
    // K, M and G step by 1024, but T starts at 1000 × 1024³. For example, 1536 with "B" and 2
    // decimals gives "1.50 KB", and 1000 gives "1000B".
    if (bytes >= 1073741824000ULL) {
        quotient = float(value / 1073741824000.0);
        suffix = " T";
    } else if (value / 1073741824.0 >= 1) {
        quotient = float(value / 1073741824.0);
        suffix = " G";
    } else if (value / 1048576.0 >= 1) {
        quotient = float(value / 1048576.0);
        suffix = " M";
    } else if (value / 1024.0 >= 1) {
        quotient = float(value / 1024.0);
        suffix = " K";
    }
    if (!suffix)
        return QString::number(size) + unit;
    return QString::number(double(quotient), 'f', decimals) + QLatin1String(suffix) + unit;
}

QString formatTimeText(qint64 t, bool wholeSeconds)
{
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Input is in hundredths: 366150 gives "01:01:01.50". Hours do not wrap and may take more than
    // two digits.
    const qint64 hours = t / 360000;
    const qint64 minutes = (t / 6000) % 60;
    const qint64 seconds = (t / 100) % 60;
    if (wholeSeconds)
        return QStringLiteral("%1:%2:%3").arg(two(hours), two(minutes), two(seconds));
    return QStringLiteral("%1:%2:%3.%4").arg(two(hours), two(minutes), two(seconds), two(t % 100));
}

qint64 parseTimeText(const QString &text)
{
    // Fields count from the right. "1:02:03.5" gives 360000 + 12000 + 300 + 50 = 372350, and "90"
    // gives 9000. Empty or non-numeric fields give 0.
    const QStringList parts = text.split(QLatin1Char(':'));
    const int n = parts.size();
    const QStringList last = parts.last().split(QLatin1Char('.'));
    qint64 fraction = 0;
    if (last.size() == 2) {
        // Only the first two digits count, read as hundredths: "5" is 50.
        const QString digits = last.at(1).left(2);
        fraction = digits.toLongLong();
        if (digits.size() == 1)
            fraction *= 10;
    }
    const qint64 seconds = last.at(0).toLongLong() * 100;
    const qint64 minutes = n >= 2 ? parts.at(n - 2).toLongLong() * 6000 : 0;
    const qint64 hours = n >= 3 ? parts.at(n - 3).toLongLong() * 360000 : 0;
    // With more than three fields the text is logged, and the extra leading fields are ignored.
    if (n > 3)
        qDebug() << "wrong time format: " + text;
    return hours + minutes + seconds + fraction;
}

QString urlScheme(const QString &url)
{
    const int at = url.indexOf(QLatin1String("://"));
    if (at >= 0)
        return url.left(at);
    // A plain path is checked on disk, and a missing path counts as "file".
    return QFileInfo(url).isDir() ? QStringLiteral("folder") : QStringLiteral("file");
}

QString urlBaseName(const QString &url)
{
    QString name;
    // Only file-scheme urls get a name; for any other scheme the result is empty. Only %3A and %2F
    // are decoded.
    if (urlScheme(url) == QLatin1String("file")) {
        name = url;
        name.replace(QLatin1String("%3A"), QLatin1String(":"));
        name.replace(QLatin1String("%2F"), QLatin1String("/"));
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            name = name.mid(slash + 1);
    }
    // Only the last extension goes: "a.b.mp4" gives "a.b".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString listedLines(const QStringList &lines)
{
    const int shown = 10;
    QStringList listed = lines.mid(0, shown);
    // With 13 lines, the first 10 are shown, followed by "and 3 more".
    if (lines.size() > shown)
        listed << QCoreApplication::translate("ZoTexts", "and %n more", nullptr, int(lines.size() - shown));
    return listed.join(QLatin1Char('\n'));
}
