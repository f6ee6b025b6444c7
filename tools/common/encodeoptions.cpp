/*
 * Reads an encoder command line token by token into the public fields of EncodeOptions and
 * collects a warning for everything it drops. parse() walks the tokens once; each known option
 * takes its value through a lambda that advances the shared index, the encoder settings in
 * passedNames() are kept as ordered name/value pairs, and the last positional argument becomes the
 * output. -t and -ss are converted to seconds as soon as they are read, so a bad time stops
 * parsing.
 */
#include "encodeoptions.h"

#include "toolerror.h"
#include "tooltext.h"

#include <QSet>

namespace {

// These options are copied to ffmpeg unchanged, and only when a value follows them.
const QSet<QString> &passedNames()
{
    static const QSet<QString> names = {
        QStringLiteral("-pix_fmt"), QStringLiteral("-profile:v"), QStringLiteral("-movflags"),
        QStringLiteral("-g"), QStringLiteral("-bf"), QStringLiteral("-maxrate"),
        QStringLiteral("-bufsize"), QStringLiteral("-qmin"), QStringLiteral("-qmax"),
        QStringLiteral("-refs"), QStringLiteral("-crf"), QStringLiteral("-preset"),
        QStringLiteral("-tune"), QStringLiteral("-strict"), QStringLiteral("-vtag"),
        QStringLiteral("-atag")};
    return names;
}

bool isOption(const QString &token)
{
    // A lone "-" has size 1 and so counts as a positional argument, while "-5" counts as an
    // option.
    return token.size() > 1 && token.startsWith(QLatin1Char('-'));
}

double timeValue(const QString &option, const QString &text)
{
    double seconds = 0;
    if (!ToolText::parseSeconds(text, &seconds))
        throw ToolError(ToolExit::Usage, QStringLiteral("%1 %2 is not a time").arg(option, text));
    return seconds;
}

} // namespace

QString EncodeOptions::passed(const QString &option) const
{
    // Returns the first match, which is the only one because setPassed removes earlier entries;
    // returns an empty string when the option was never given.
    for (const auto &p : m_passed) {
        if (p.first == option)
            return p.second;
    }
    return QString();
}

void EncodeOptions::setPassed(const QString &option, const QString &value)
{
    // Walks backwards so removeAt does not shift entries that are still to be checked; the new
    // pair is then appended, so a repeated option moves to the end of the order.
    for (int i = m_passed.size() - 1; i >= 0; --i) {
        if (m_passed.at(i).first == option)
            m_passed.removeAt(i);
    }
    m_passed.append({option, value}); // the last one wins
}

void EncodeOptions::parse(const QStringList &tokens)
{
    QStringList positionals;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString opt = tokens.at(i);
        if (!isOption(opt)) {
            positionals << opt;
            continue;
        }
        // Takes the next token by advancing i, so the loop never sees it again; at the end of the
        // list it returns an empty string and takes nothing. intValue turns a missing or
        // non-numeric value into 0.
        auto value = [&]() -> QString { return i + 1 < tokens.size() ? tokens.at(++i) : QString(); };
        auto intValue = [&]() { return value().toInt(); };

        if (opt == QLatin1String("-@") || opt == QLatin1String("-mts")) {
            // markers of the converter's line, nothing to do
        } else if (opt == QLatin1String("-zoom") || opt == QLatin1String("-sws_flags")) {
            // The value is read and thrown away so that it is not taken for a positional argument.
            value(); // framing comes from crop/size/pad; ffmpeg picks its SIMD itself
        } else if (opt == QLatin1String("-i")) {
            inputs << value();
        } else if (opt == QLatin1String("-p")) {
            slideList = value();
        } else if (opt == QLatin1String("-wmf")) {
            overlay = value();
        } else if (opt == QLatin1String("-threads")) {
            threads = value();
        } else if (opt == QLatin1String("-cropleft")) {
            cropLeft = intValue();
        } else if (opt == QLatin1String("-cropright")) {
            cropRight = intValue();
        } else if (opt == QLatin1String("-croptop")) {
            cropTop = intValue();
        } else if (opt == QLatin1String("-cropbottom")) {
            cropBottom = intValue();
        } else if (opt == QLatin1String("-padleft")) {
            padLeft = intValue();
        } else if (opt == QLatin1String("-padright")) {
            padRight = intValue();
        } else if (opt == QLatin1String("-padtop")) {
            padTop = intValue();
        } else if (opt == QLatin1String("-padbottom")) {
            padBottom = intValue();
        } else if (opt == QLatin1String("-s")) {
            size = value();
        } else if (opt == QLatin1String("-aspect")) {
            aspect = value();
        } else if (opt == QLatin1String("-vcodec")) {
            videoCodecs << value();
        } else if (opt == QLatin1String("-acodec")) {
            audioCodec = value();
        } else if (opt == QLatin1String("-level")) {
            level = value();
        } else if (opt == QLatin1String("-b")) {
            videoBitRate = value();
        } else if (opt == QLatin1String("-ab")) {
            audioBitRate = value();
        } else if (opt == QLatin1String("-ar")) {
            sampleRate = value();
        } else if (opt == QLatin1String("-ac")) {
            channels = value();
        } else if (opt == QLatin1String("-r")) {
            frameRate = value();
        } else if (opt == QLatin1String("-f")) {
            format = value();
        } else if (opt == QLatin1String("-t")) {
            duration = value();
            durationSeconds = timeValue(opt, duration);
        } else if (opt == QLatin1String("-ss")) {
            seek = value();
            seekSeconds = timeValue(opt, seek);
        } else if (opt == QLatin1String("-map")) {
            maps << value();
        } else if (opt == QLatin1String("-vframes")) {
            frames = value();
        } else if (opt == QLatin1String("-an")) {
            noAudio = true;
        } else if (opt == QLatin1String("-vn")) {
            noVideo = true;
        } else if (opt == QLatin1String("-y")) {
            // the output is always overwritten
        } else if (passedNames().contains(opt) && i + 1 < tokens.size()) {
            // Reached only when a value exists; a passed name given as the last token falls to the
            // branch below and is warned about.
            setPassed(opt, value());
        } else {
            m_warnings << QStringLiteral("ignoring option %1").arg(opt);
            // An unknown option skips its next token only when that token is not itself an option:
            // "-foo 3 -an" drops "3", but "-foo -an" still reads -an.
            if (i + 1 < tokens.size() && !isOption(tokens.at(i + 1)))
                ++i;
        }
    }
    // For "in.mov extra out.mp4" the output is "out.mp4" and both other names are warned about;
    // with no positional argument the output stays empty.
    if (!positionals.isEmpty())
        output = positionals.takeLast();
    for (const QString &extra : positionals)
        m_warnings << QStringLiteral("ignoring argument %1").arg(extra);
}
