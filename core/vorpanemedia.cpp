/*
 * File and media helpers: copying bitmap folders, removing folder trees while sparing unexpected
 * files, parsing size and ratio texts, and reading a media file's duration. The duration path runs
 * the zominfo tool and gathers the XML report it writes to standard error with GetMediaXml.
 * parseInfo then takes a duration from the first usable audio stream, and MediaTimeToMs turns the
 * hh:mm:ss.fff text into milliseconds. A failure at any step gives 0.
 */
#include "vorpaneunits.h"
#include "zoconsoleprocess.h"
#include "zolog.h"
#include "zoplatform.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegExp>

namespace {

// Longest zominfo may run before the duration counts as 0.
constexpr int kProbeTimeoutMs = 30000;
// The report is discarded once this many lines pass without an XML declaration resetting the
// count, including lines before the first declaration.
constexpr int kReportLineLimit = 100;

} // namespace

namespace Vorpaneunits {

// Any .bmp files in the target are removed, then the target itself is removed if it is now empty,
// then it is created again. A failed copy leaves its source file in place even when move is set.
void CopyBmpFiles(const QString &source, const QString &target, bool move)
{
    QDir sourceDir(source);
    if (!sourceDir.exists())
        return;
    QDir targetDir(target);
    if (targetDir.exists()) {
        for (const QString &name : targetDir.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
            if (!targetDir.remove(name))
                qDebug() << "remove file failse";
        }
        QDir().rmdir(target);
    }
    if (!QDir().mkpath(target))
        qDebug() << "mkpath failse";
    for (const QString &name : sourceDir.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
        const QString from = QStringLiteral("%1/%2").arg(source, name);
        const QString to = QStringLiteral("%1/%2").arg(target, name);
        if (!QFile::copy(from, to)) {
            qDebug() << "Copy file failse";
            continue;
        }
        if (move)
            QFile::remove(from);
    }
}

bool DeleteFolder(const QString &path, bool withImageFolder)
{
    QString folder = path;
    // A trailing slash is dropped, but "/" itself stays as it is.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QDir dir(folder);
    if (!dir.exists())
        return true;
    // Only names with a dot are ours to remove; anything else keeps the folder.
    for (const QString &name : dir.entryList({QStringLiteral("*.*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(folder + QLatin1Char('/') + name))
            return false;
    }
    // Subfolders are removed recursively. Only the top-level "image" folder can be spared, because
    // the recursion always passes true.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!withImageFolder && name == QLatin1String("image"))
            continue;
        if (!DeleteFolder(folder + QLatin1Char('/') + name, true))
            return false;
    }
    // Fails when anything remains, such as a spared image folder.
    return QDir().rmdir(folder);
}

bool IsAllFilesExist(const QStringList &paths)
{
    for (const QString &path : paths)
        if (!QFile::exists(path))
            return false;
    return true;
}

QSize ParseSize(const QString &text)
{
    if (text.isEmpty())
        return QSize(0, 0);
    // Splits on 'x' or '*' with optional spaces, so "640 x 480" gives 640x480. Text that does not
    // split into exactly two parts gives 0x0, and a part that is not a number becomes 0.
    const QStringList parts = text.split(QRegExp(QStringLiteral("\\s*(x|\\*)\\s*")));
    if (parts.size() != 2)
        return QSize(0, 0);
    return QSize(parts.at(0).toInt(), parts.at(1).toInt());
}

double ParseRatio(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QStringList parts = text.split(QRegExp(QStringLiteral("\\s*(:|/)\\s*")));
    // A single part is read as a plain number, e.g. "1.5"; "16:9" or "16/9" gives about 1.778.
    if (parts.size() == 1)
        return text.toDouble();
    if (parts.size() != 2)
        return 0;
    const double denominator = parts.at(1).toDouble();
    // A denominator within 0.1 of zero gives 0 instead of a huge or infinite ratio.
    return qAbs(denominator) > 0.1 ? parts.at(0).toDouble() / denominator : 0;
}

qint64 GetMediaDuration(const QString &file)
{
    ZoConsoleProcess probe(nullptr, QProcess::SeparateChannels);
    // The report is read from standard error only after the process has ended.
    probe.start(ZoPlatform::programPath(QStringLiteral("zominfo")), {QStringLiteral("-i"), file},
                QIODevice::ReadWrite);
    // A run longer than kProbeTimeoutMs gives 0.
    if (!probe.waitForFinished(kProbeTimeoutMs))
        return 0;
    return MediaTimeToMs(parseInfo(GetMediaXml(&probe)));
}

QString GetMediaXml(ZoConsoleProcess *probe)
{
    // zominfo writes its XML report to standard error, not standard output.
    const QStringList lines = QString::fromUtf8(probe->readAllStandardError()).split(QLatin1Char('\n'));
    QString result;
    int counter = 0;
    bool inside = false;
    for (const QString &line : lines) {
        // Each declaration restarts the line count, so several reports are concatenated one after
        // another.
        if (line.startsWith(QLatin1String("<?xml version="))) {
            counter = 0;
            inside = true;
            result += line + QLatin1Char('\n');
            continue;
        }
        if (++counter >= kReportLineLimit)
            return QString();
        if (!inside)
            continue;
        // The closing line is written as "</media>" alone, and lines after it are skipped until
        // the next declaration.
        if (line.startsWith(QLatin1String("</media>"))) {
            result += QStringLiteral("</media>\n");
            inside = false;
        } else {
            result += line + QLatin1Char('\n');
        }
    }
    return result;
}

qint64 MediaTimeToMs(const QString &text)
{
    // Needs exactly three colon-separated parts. For example, "00:01:02.35" gives
    // ((0*60+1)*60+2)*1000 = 62000 plus 350, so 62350 ms.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return 0;
    QString seconds = parts.at(2);
    qint64 fractionMs = 0;
    if (seconds.contains(QLatin1Char('.'))) {
        const QStringList pieces = parts.at(2).split(QLatin1Char('.'), Qt::SkipEmptyParts);
        seconds = pieces.value(0);
        // The fraction counts by its digits: ".5" is 500 ms, ".35" is 350 ms.
        const QString digits = pieces.value(1).left(3).leftJustified(3, QLatin1Char('0'));
        fractionMs = pieces.size() > 1 ? digits.toLongLong() : 0;
    }
    return ((parts.at(0).toLongLong() * 60 + parts.at(1).toLongLong()) * 60 + seconds.toLongLong()) * 1000
        + fractionMs;
}

} // namespace Vorpaneunits

// Returns the duration of the first stream element whose type is "audio"; the loop stops as soon
// as result is not empty. A stream with no type or another type is logged and skipped, and XML
// that does not parse gives an empty string.
QString parseInfo(const QString &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return QString();
    const QDomElement root = document.documentElement();
    QString result;
    for (QDomElement stream = root.firstChildElement(QStringLiteral("stream"));
         !stream.isNull() && result.isEmpty(); stream = stream.nextSiblingElement(QStringLiteral("stream"))) {
        if (!stream.hasAttribute(QStringLiteral("type"))) {
            ZO_LOG_POS("parseInfo");
            writeLog("%s", "");
            continue;
        }
        if (stream.attribute(QStringLiteral("type")) != QLatin1String("audio")) {
            ZO_LOG_POS("parseInfo");
            writeLog("%s", "");
            continue;
        }
        result = stream.attribute(QStringLiteral("duration"));
        // An unknown or zero stream duration is replaced by the duration on the root element, but
        // only when that root is <media>.
        if (result == QLatin1String("N/A") || result == QLatin1String("00:00:00.00")) {
            if (root.tagName() == QLatin1String("media")) {
                result = root.attribute(QStringLiteral("duration"));
            } else {
                ZO_LOG_POS("parseInfo");
                writeLog("%s", "");
            }
        }
    }
    return result;
}
