/*
 * Turns the lines of a video command file into player arguments. Reading stops at the first empty
 * line or at the end of the file. Only lines that open with "-ifo", or with "-starttimeinbzp" and
 * also hold "-ifo", give an entry; every other line is skipped. Each entry adds four strings:
 * "-ms", the start time, "-i" and the video path in quotes.
 */
#include "videocmdfile.h"
#include "zolog.h"

#include <QFile>
#include <QTextStream>

QStringList ParseVideoCmdFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty list, the same result as a file with no entries.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ZO_LOG_POS("ZoPPTConveter::ParseVideoCmdFile");
        writeLog("%s", "");
        return {};
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QStringList entries;
    // readLine returns an empty string at the end of the file, so one test ends the loop both at
    // the end and at a blank line. Entry lines after a blank line are never read.
    for (;;) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            break;
        const QStringList tokens = line.split(QLatin1Char(' '));
        // An entry line opens with one of its two keywords and names a video.
        const bool entryLine = tokens.first() == QLatin1String("-ifo")
            || (tokens.first() == QLatin1String("-starttimeinbzp") && tokens.contains(QStringLiteral("-ifo")));
        if (!entryLine)
            continue;
        QString start, videoPath;
        for (int i = 0; i < tokens.size(); ++i) {
            if (tokens.at(i) == QLatin1String("-ifo") && i + 1 < tokens.size()) {
                ++i;
                // A quoted path that holds spaces was split across tokens, so tokens are joined
                // back until one of them ends with a quote. A lone '"' token does not count as the
                // end. For example, [-starttimeinbzp, 3.5, -ifo, "C:/my, clip.avi"] gives start
                // "3.5" and the path "C:/my clip.avi" with its quotes.
                if (tokens.at(i).startsWith(QLatin1Char('"'))) {
                    QStringList parts{tokens.at(i)};
                    while (!(parts.last().size() > 1 && parts.last().endsWith(QLatin1Char('"'))) && i + 1 < tokens.size())
                        parts << tokens.at(++i);
                    videoPath = parts.join(QLatin1Char(' '));
                } else {
                    // An unquoted path is wrapped in quotes, so every path in the list is quoted
                    // the same way.
                    videoPath = QLatin1Char('"') + tokens.at(i) + QLatin1Char('"');
                }
            } else if (tokens.at(i) == QLatin1String("-starttimeinbzp") && i + 1 < tokens.size()) {
                start = tokens.at(++i);
            }
        }
        // A line with "-ifo" but no "-starttimeinbzp" still adds an entry, with an empty start
        // after "-ms".
        entries << QStringLiteral("-ms") << start << QStringLiteral("-i") << videoPath;
    }
    return entries;
}
