/*
 * Reads cmd.txt line by line and splits each line with QProcess::splitCommand. "-ifo" lines become
 * EmbeddedVideo entries. Other lines before "-options" add their words to the option list, and
 * from "-options" on every word is an option. A line that is not valid UTF-8 throws, naming the
 * word that holds U+FFFD.
 */
#include "cmdfilereader.h"

#include "toolerror.h"
#include "tooltext.h"

#include <QFile>
#include <QProcess>

void CmdFileReader::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ToolError(ToolExit::MissingInput, QStringLiteral("cannot read %1").arg(path));
    // Once set, it stays set: every later line, "-ifo" ones included, goes to the options.
    bool inOptions = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        // Each line is split as vorpane splits a command line.
        const QString line = QString::fromUtf8(raw);
        const QStringList tokens = QProcess::splitCommand(line.trimmed());
        if (tokens.isEmpty())
            continue;
        // The file is UTF-8 whatever the locale.
        if (line.toUtf8() != raw)
            throw ToolError(ToolExit::MissingInput, ToolText::foreignName(foreignToken(tokens)));
        if (inOptions) {
            m_options += tokens;
        } else if (tokens.first() == QLatin1String("-options")) {
            inOptions = true;
            m_options += tokens.mid(1);
        } else if (tokens.first() == QLatin1String("-ifo")) {
            readVideoLine(tokens);
        } else {
            m_options += tokens; // the segment lines ("-i <segment>")
        }
    }
}

QString CmdFileReader::foreignToken(const QStringList &tokens)
{
    for (const QString &token : tokens) {
        if (token.contains(QChar::ReplacementCharacter))
            return token;
    }
    // When no word holds U+FFFD, the whole line is shown.
    return tokens.join(QLatin1Char(' '));
}

void CmdFileReader::readVideoLine(const QStringList &tokens)
{
    EmbeddedVideo v;
    // Words are read as key and value pairs, and an unknown word moves on by one: in "-ifo a.mp4
    // -x -rect 1,2,3,4" the path and the rectangle are both found.
    for (int i = 0; i + 1 < tokens.size(); ++i) {
        const QString key = tokens.at(i);
        const QString value = tokens.at(i + 1);
        if (key == QLatin1String("-ifo")) {
            v.path = value;
        } else if (key == QLatin1String("-starttimeinbzp")) {
            v.start = value.toDouble();
        } else if (key == QLatin1String("-durationinbzp")) {
            v.duration = value.toDouble();
        } else if (key == QLatin1String("-rect")) {
            const QStringList r = value.split(QLatin1Char(','));
            // A rectangle without exactly four parts leaves the position and size as they were.
            if (r.size() == 4) {
                v.x = r.at(0).toInt();
                v.y = r.at(1).toInt();
                v.width = r.at(2).toInt();
                v.height = r.at(3).toInt();
            }
        } else {
            continue;
        }
        ++i;
    }
    // A line that gives no path for "-ifo" adds no video.
    if (!v.path.isEmpty())
        m_videos.append(v);
}
