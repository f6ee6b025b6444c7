/*
 * Turns an ffmpeg-style command line into one ffmpeg run that lays clips onto a silent base and
 * writes a single file, and for a plain 16-bit WAV it then encodes the WAV's companion. parse must
 * run first. It gathers each clip with the -ms and -t that precede its -i, takes the base length
 * from the first "-i mute", reads the format options, and uses the last bare argument as the
 * output. run drops clips it cannot read or that have no sound, settles the mix length, and mixes
 * through the graph from buildFilter and mixArguments into a staged output. It then commits that
 * output and may run CompanionEncoder, reporting progress lines through ToolIo::writeOut
 * throughout.
 */
#include "audiomixjob.h"

#include "companionencoder.h"
#include "ffprogress.h"
#include "mixcompanion.h"
#include "stagedoutput.h"
#include "streamprobe.h"
#include "toolerror.h"
#include "toolio.h"
#include "toolsignals.h"
#include "tooltext.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

void AudioMixJob::parse(const QStringList &tokens)
{
    // These pending values apply only to the next -i and are reset after it; a length of -1 means
    // the whole file.
    double pendingStart = 0;
    double pendingLength = -1;
    QStringList positionals;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString opt = tokens.at(i);
        // A lone "-" counts as a bare argument, not as an option.
        if (!(opt.size() > 1 && opt.startsWith(QLatin1Char('-')))) {
            positionals << opt;
            continue;
        }
        auto value = [&]() -> QString { return i + 1 < tokens.size() ? tokens.at(++i) : QString(); };
        // These options are accepted but have no effect.
        if (opt == QLatin1String("-@") || opt == QLatin1String("-vn") || opt == QLatin1String("-y")) {
            continue;
        } else if (opt == QLatin1String("-ms")) {
            pendingStart = value().toDouble(); // seconds, despite the name
        } else if (opt == QLatin1String("-t")) {
            bool ok = false;
            pendingLength = value().toDouble(&ok);
            if (!ok)
                pendingLength = -1;
        } else if (opt == QLatin1String("-i")) {
            const QString file = value();
            if (file == QLatin1String("mute")) {
                // The first silent clip is the base: it sets the length of the mix.
                if (!m_hasBase) {
                    m_hasBase = true;
                    m_baseLength = pendingLength;
                }
            } else {
                // For example, "-ms 2.5 -t 10 -i a.mp3" gives a clip that starts at 2.5 s and
                // lasts 10 s.
                m_clips.append({file, pendingStart, pendingLength});
            }
            pendingStart = 0;
            pendingLength = -1;
        } else if (opt == QLatin1String("-ac")) {
            // "2 (Stereo)": the leading number counts
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*(\\d+)")).match(value());
            // "2 (Stereo)" gives 2; a value of 0 or one with no leading digits leaves the channel
            // count unchanged.
            if (m.hasMatch() && m.captured(1).toInt() > 0)
                m_channels = m.captured(1).toInt();
        } else if (opt == QLatin1String("-acodec")) {
            const QString c = value();
            // mp3 becomes ffmpeg's encoder name libmp3lame; any other codec is passed through as
            // given.
            m_codec = c == QLatin1String("mp3") ? QStringLiteral("libmp3lame") : c;
        } else if (opt == QLatin1String("-ar")) {
            m_rate = value();
        } else if (opt == QLatin1String("-ab")) {
            m_bitRate = value();
        } else if (opt == QLatin1String("-threads")) {
            m_threads = value();
        } else if (opt == QLatin1String("-vol")) {
            // 256 is unity, so -vol 128 gives a volume of 0.5.
            m_volume = value().toDouble() / 256.0;
        } else {
            m_warnings << QStringLiteral("ignoring option %1").arg(opt);
            // The unknown option's value is skipped as well, but only when the next token does not
            // start with '-'.
            if (i + 1 < tokens.size() && !tokens.at(i + 1).startsWith(QLatin1Char('-')))
                ++i;
        }
    }
    // The last bare argument is the output; any earlier ones only produce warnings.
    if (!positionals.isEmpty())
        m_output = positionals.takeLast();
    for (const QString &extra : positionals)
        m_warnings << QStringLiteral("ignoring argument %1").arg(extra);
}

QString AudioMixJob::layout() const
{
    if (m_channels == 1)
        return QStringLiteral("mono");
    if (m_channels == 2)
        return QStringLiteral("stereo");
    // Any other count is named by number, for example 6 becomes "6c".
    return QStringLiteral("%1c").arg(m_channels);
}

QString AudioMixJob::buildFilter(int clipCount) const
{
    QStringList graph;
    // Input 0 is the silent base made by anullsrc; clip k is input k+1.
    QString mixInputs = QStringLiteral("[0:a]");
    for (int k = 0; k < clipCount; ++k) {
        const Clip &c = m_clips.at(k);
        QStringList chain;
        if (c.length >= 0)
            chain << QStringLiteral("atrim=duration=%1").arg(ToolText::seconds(c.length));
        // Each clip starts again at time zero, is resampled and set to the mix layout, then
        // delayed by its start in milliseconds. A start of 2.5 gives adelay=2500, and a negative
        // start is clamped to 0.
        chain << QStringLiteral("asetpts=PTS-STARTPTS") << QStringLiteral("aresample=%1").arg(m_rate)
              << QStringLiteral("aformat=channel_layouts=%1").arg(layout())
              << QStringLiteral("adelay=%1:all=1").arg(std::llround(qMax(0.0, c.start) * 1000.0));
        graph << QStringLiteral("[%1:a]%2[c%1]").arg(k + 1).arg(chain.join(QLatin1Char(',')));
        mixInputs += QStringLiteral("[c%1]").arg(k + 1);
    }
    // duration=first ends the mix with the base, and normalize=0 keeps each clip at its own level.
    // With two clips this gives inputs=3.
    graph << mixInputs
                 + QStringLiteral("amix=inputs=%1:duration=first:dropout_transition=0:normalize=0,volume=%2")
                       .arg(clipCount + 1)
                       .arg(ToolText::number(m_volume))
             + QStringLiteral("[out]");
    return graph.join(QLatin1Char(';'));
}

int AudioMixJob::run()
{
    // This check comes before anything is staged or any ffmpeg is looked up.
    if (m_output.isEmpty())
        throw ToolError(ToolExit::Usage, QStringLiteral("no output file"));
    StagedOutput output(m_output);
    const QString ffmpeg = FfmpegRunner::ffmpegProgram();
    if (ffmpeg.isEmpty())
        throw ToolError(ToolExit::NoFfmpeg, QStringLiteral("ffmpeg not found"));

    // A clip that is missing or has no sound is left out; the base still gives a WAV.
    QList<Clip> usable;
    // Probes are cached by file name, so a file used by several clips is probed only once.
    QHash<QString, StreamProbe> probes;
    double longest = 0;
    for (const Clip &c : qAsConst(m_clips)) {
        if (!QFileInfo(c.file).isReadable()) {
            m_warnings << QStringLiteral("skipping missing clip %1").arg(c.file);
            continue;
        }
        if (!probes.contains(c.file))
            probes.insert(c.file, StreamProbe::probe(c.file));
        const StreamProbe &p = probes[c.file];
        if (!p.ok() || !p.hasAudio()) {
            m_warnings << QStringLiteral("skipping clip without sound %1").arg(c.file);
            continue;
        }
        // A clip at 10 s with no -t, from a 30 s file, reaches 40 s.
        longest = qMax(longest, c.start + (c.length >= 0 ? c.length : p.duration()));
        usable.append(c);
    }
    m_clips = usable;
    // A base length, when given, wins even if clips run past it; the -t in mixArguments then cuts
    // them off. Without a base, or with a base that has no -t, the mix runs to the end of the
    // longest clip.
    const double total = m_baseLength >= 0 ? m_baseLength : longest;
    if (total <= 0)
        throw ToolError(ToolExit::Usage, QStringLiteral("the length of the mix is unknown"));

    // A zero-progress line is written before any warnings.
    ToolIo::writeOut(FfProgress::zeroAudioLine());
    for (const QString &w : qAsConst(m_warnings))
        ToolIo::warn(w);

    // A WAV written anew leaves no companion of the one before.
    MixCompanion::removeAll(m_output);
    const bool ahead = encodesAhead();
    // With the companion to make after it, the mix is the smaller part of the work.
    const double mixShare = ahead ? 0.3 : 1.0;
    FfProgress::Block last;
    // The mix goes to the staging path; only a zero exit and a non-empty file get as far as
    // commit.
    const int code = FfmpegRunner::exitCode(mix(ffmpeg, output.workPath(), total, mixShare, &last));
    if (code != 0)
        throw ToolError(code, QStringLiteral("ffmpeg failed with code %1").arg(code));
    if (output.workSize() <= 0)
        throw ToolError(ToolExit::NoOutput, QStringLiteral("ffmpeg wrote no output"));
    // The WAV is committed before the companion is made, because CompanionEncoder reads it from
    // m_output.
    output.commit();
    if (ahead) {
        // Without a companion the merge encodes the WAV itself: nothing is lost.
        CompanionEncoder companion(m_output, m_channels, m_rate.toInt());
        // The mix covers the first 30% of the total: half of the companion done reports total ×
        // (0.3 + 0.7 × 0.5) = 0.65 × total.
        companion.encode(ffmpeg, [&](double share) {
            ToolIo::writeOut(FfProgress::audioLine(last, total * (mixShare + (1.0 - mixShare) * share)));
        });
        // If the run is stopped during the companion, the committed WAV and any companions are
        // removed before the error is thrown.
        if (ToolSignals::terminating()) {
            MixCompanion::removeAll(m_output);
            QFile::remove(m_output);
            throw ToolError(ToolExit::Terminated, QString());
        }
        // The encoder's own progress stops at 0.99, so this final line reports the full length.
        ToolIo::writeOut(FfProgress::audioLine(last, total));
    }
    return ToolExit::Ok;
}

bool AudioMixJob::encodesAhead() const
{
    // The companion's pieces are cut by sample: only a plain 16-bit WAV is read that way.
    return m_codec == QLatin1String("pcm_s16le") && m_output.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)
           && (m_channels == 1 || m_channels == 2) && m_rate.toInt() > 0;
}

QStringList AudioMixJob::mixArguments(const QString &writeTo, double total) const
{
    QStringList a = FfmpegRunner::progressArguments();
    // The -t on the lavfi input bounds the base; anullsrc uses the same rate and layout as the
    // clips are converted to.
    a << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-t") << ToolText::seconds(total)
      << QStringLiteral("-i") << QStringLiteral("anullsrc=r=%1:cl=%2").arg(m_rate, layout());
    for (const Clip &c : qAsConst(m_clips))
        a << QStringLiteral("-i") << c.file;
    a << QStringLiteral("-filter_complex") << buildFilter(m_clips.size());
    a << QStringLiteral("-map") << QStringLiteral("[out]") << QStringLiteral("-c:a") << m_codec;
    if (!m_bitRate.isEmpty())
        a << QStringLiteral("-b:a") << m_bitRate;
    a << QStringLiteral("-ar") << m_rate << QStringLiteral("-ac") << QString::number(m_channels);
    if (!m_threads.isEmpty())
        a << QStringLiteral("-threads") << m_threads;
    // The second -t caps the output at the mix length.
    a << QStringLiteral("-t") << ToolText::seconds(total) << QStringLiteral("-vn") << QStringLiteral("-y")
      << writeTo;
    return a;
}

FfmpegRunner::Result AudioMixJob::mix(const QString &ffmpeg, const QString &writeTo, double total, double share,
                                      FfProgress::Block *last)
{
    // Each block is stored in *last so run can reuse it for the companion's lines. The time
    // reported is scaled by share: with share 0.3 and 20 s mixed, it shows 6 s.
    FfProgress progress([total, share, last](const FfProgress::Block &b) {
        *last = b;
        ToolIo::writeOut(FfProgress::audioLine(b, share * (b.end ? total : b.seconds())));
    });
    FfmpegRunner runner;
    runner.setStdoutLineHandler([&progress](const QByteArray &line) { progress.addLine(line); });
    // ffmpeg's error output is passed through as it arrives.
    runner.setStderrHandler([](const QByteArray &chunk) { ToolIo::writeErr(chunk); });
    return runner.encode(ffmpeg, mixArguments(writeTo, total));
}
