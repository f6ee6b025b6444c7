/*
 * Runs one ffmpeg encode from parsed EncodeOptions. run checks the options, then prepareInputs
 * builds m_inputs of media, mute and concat entries, with segments and slide-list pictures written
 * to one ffconcat file in a temporary directory; chooseVideoCodec and useMixedAudioAhead then pick
 * the video encoder and whether a premixed audio file is copied. buildArguments turns that state
 * into the command line, and execute runs ffmpeg, turning its progress lines into the tool's own
 * lines and passing stderr through forwardErrors. Warnings found while preparing wait in
 * m_pendingWarnings until the header and the first progress line are out. In a slide-list run
 * stderr carries only lines announcing each picture as the encode reaches it, and ffmpeg's
 * messages go to stdout with a prefix.
 */
#include "encodejob.h"

#include "ffmpegrunner.h"
#include "ffprogress.h"
#include "mixcompanion.h"
#include "stagedoutput.h"
#include "streamprobe.h"
#include "toolerror.h"
#include "toolio.h"
#include "tooltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Input name that stands for silent audio instead of a file.
const char *const kMute = "mute";
// Slide changes are forced keyframes; within a long slide one this often keeps seeking usable.
const double kKeyframeSeconds = 30.0;

// Maps the tool's codec names to the name a probe reports, so all three H.264 choices compare as
// "h264".
QString codecOfEncoder(const QString &vcodec)
{
    if (vcodec == QLatin1String("h264") || vcodec == QLatin1String("cuh264")
        || vcodec == QLatin1String("atih264"))
        return QStringLiteral("h264");
    return vcodec;
}

// Options that only matter when video is encoded; buildArguments drops them when the video is
// copied or absent.
bool isVideoEncoderSetting(const QString &option)
{
    static const QStringList settings = {
        QStringLiteral("-pix_fmt"), QStringLiteral("-profile:v"), QStringLiteral("-g"),
        QStringLiteral("-bf"), QStringLiteral("-maxrate"), QStringLiteral("-bufsize"),
        QStringLiteral("-qmin"), QStringLiteral("-qmax"), QStringLiteral("-refs"),
        QStringLiteral("-crf"), QStringLiteral("-preset"), QStringLiteral("-tune")};
    return settings.contains(option);
}

// Parses width x height: "1280x720" gives 1280 and 720, while "1280", "0x720" or "axb" return
// false.
bool parseSize(const QString &text, int *w, int *h)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (parts.size() == 2) {
        *w = parts.at(0).toInt(&okW);
        *h = parts.at(1).toInt(&okH);
    }
    return okW && okH && *w > 0 && *h > 0;
}

// Formats bits per second in rounded kilobits: 2500000 gives "2500k".
QString kbitText(double bitsPerSecond)
{
    return QString::number(std::lround(bitsPerSecond / 1000.0)) + QLatin1Char('k');
}

} // namespace

EncodeJob::EncodeJob(const EncodeOptions &options) : m_opt(options) {}

EncodeJob::~EncodeJob() = default;

int EncodeJob::run()
{
    // Option warnings are queued and printed only after the header and the zero progress line.
    for (const QString &w : m_opt.warnings())
        m_pendingWarnings << w;
    // The one-step run keeps stderr for picture lines, from the first word on.
    ToolIo::setWarningsToStdout(!m_opt.slideList.isEmpty());
    if (m_opt.output.isEmpty())
        throw ToolError(ToolExit::Usage, QStringLiteral("no output file"));
    if (m_opt.inputs.isEmpty() && m_opt.slideList.isEmpty())
        throw ToolError(ToolExit::Usage, QStringLiteral("no input"));
    // ffmpeg writes to the staged work path; commit is reached only after ffmpeg succeeded and
    // wrote a non-empty file.
    StagedOutput output(m_opt.output);

    m_ffmpeg = FfmpegRunner::ffmpegProgram();
    if (m_ffmpeg.isEmpty())
        throw ToolError(ToolExit::NoFfmpeg, QStringLiteral("ffmpeg not found"));

    // The order matters: chooseVideoCodec may probe the first entry prepareInputs placed in
    // m_inputs, and useMixedAudioAhead reads those inputs too.
    prepareInputs();
    chooseVideoCodec();
    useMixedAudioAhead();

    writeHeader();
    ToolIo::writeOut(FfProgress::zeroVideoLine());
    for (const QString &w : qAsConst(m_pendingWarnings))
        ToolIo::warn(w);

    bool sawFrame = false;
    int code = execute(buildArguments(output.workPath()), &sawFrame);
    // Falls back only for a GPU encoder that failed before any frame or output time was reported;
    // the arguments are rebuilt with libx264.
    if (code != 0 && m_gpu != Gpu::None && !sawFrame) {
        ToolIo::warn(QStringLiteral("GPU encoder %1 could not be opened, using libx264").arg(m_encoder));
        m_gpu = Gpu::None;
        m_encoder = QStringLiteral("libx264");
        code = execute(buildArguments(output.workPath()), &sawFrame);
    }
    if (code != 0)
        throw ToolError(code, QStringLiteral("ffmpeg failed with code %1").arg(code));
    // The last picture is always seen, even when ffmpeg's last block was early.
    if (m_fromSlideList)
        reportPictures(m_slides.total() + 1);
    if (output.workSize() <= 0)
        throw ToolError(ToolExit::NoOutput, QStringLiteral("ffmpeg wrote no output"));
    output.commit();
    return ToolExit::Ok;
}

void EncodeJob::prepareInputs()
{
    // Segments are joined into one concat input at the place of the first.
    int concatAt = -1;
    // Each input is mute, a concat text of any extension, a .bzp video segment or a plain media
    // file; only the first segment adds the concat placeholder, at its place among the inputs.
    // Inputs a.bzp, music.wav, b.bzp give [Concat, music.wav] with both segments in m_segments.
    for (const QString &in : qAsConst(m_opt.inputs)) {
        if (in == QLatin1String(kMute)) {
            m_inputs.append({InputKind::Mute, in});
            continue;
        }
        if (!QFileInfo(in).isReadable())
            throw ToolError(ToolExit::MissingInput, QStringLiteral("input %1 is missing").arg(in));
        const bool concatText = BzpSegments::isConcatText(in);
        if (concatText) {
            m_segments.addConcatText(in);
        } else if (in.endsWith(QLatin1String(".bzp"), Qt::CaseInsensitive)) {
            const StreamProbe probe = StreamProbe::probe(in);
            if (!probe.ok() || !probe.hasVideo())
                throw ToolError(ToolExit::MissingInput, QStringLiteral("cannot read segment %1").arg(in));
            m_segments.addVideo(in, probe.duration());
        } else {
            m_inputs.append({InputKind::Media, in});
            continue;
        }
        if (concatAt < 0) {
            concatAt = m_inputs.size();
            m_inputs.append({InputKind::Concat, QString()});
        }
    }
    // Slide-list pictures follow any segments; without segments the concat input is put first, so
    // it becomes the video source.
    if (!m_opt.slideList.isEmpty()) {
        m_slides.read(m_opt.slideList);
        for (const SlideListReader::Picture &p : m_slides.pictures())
            m_segments.addPicture(p.path, p.delay);
        m_fromSlideList = true;
        applySlideListFraming();
        if (concatAt < 0) {
            concatAt = 0;
            m_inputs.prepend({InputKind::Concat, QString()});
        }
    }
    if (!m_opt.overlay.isEmpty() && !QFileInfo(m_opt.overlay).isReadable())
        throw ToolError(ToolExit::MissingInput, QStringLiteral("overlay %1 is missing").arg(m_opt.overlay));
    for (const EmbeddedVideo &v : qAsConst(m_videos)) {
        if (!QFileInfo(v.path).isReadable())
            throw ToolError(ToolExit::MissingInput, QStringLiteral("video %1 is missing").arg(v.path));
    }

    m_pictureSource = concatAt >= 0;
    if (m_pictureSource) {
        // Fitted before the list is written, since the fitting rewrites starts and durations and
        // may extend the total.
        m_segments.giveEveryPictureAFrame(ToolText::frameRate(pictureRate()));
        m_tempDir.reset(new QTemporaryDir(
            QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-XXXXXX")));
        const QString list = m_tempDir->path() + QStringLiteral("/segments.ffconcat");
        QFile f(list);
        // isValid comes first, so no file is opened in a directory that was never made.
        if (!m_tempDir->isValid() || !f.open(QIODevice::WriteOnly) || f.write(m_segments.concatText(pictureRate())) < 0)
            throw ToolError(ToolExit::MissingInput, QStringLiteral("cannot write %1").arg(list));
        // The placeholder gets its path only now that the list exists.
        m_inputs[concatAt].path = list;
        if (m_opt.frames.isEmpty()) {
            // Expected length of the output: with 60 s of segments and a 10 s seek, 50 s is left,
            // so an asked 80 s gives 50 and no duration gives 50 as well.
            const double left = qMax(0.0, m_segments.total() - qMax(0.0, m_opt.seekSeconds));
            m_finalSeconds = m_opt.duration.isEmpty() ? left : qBound(0.0, m_opt.durationSeconds, left);
        }
    }
}

// The slide list fills only what the command line left open: size, crop and pad are taken all
// together when none was given, the aspect on its own.
void EncodeJob::applySlideListFraming()
{
    if (!m_opt.hasFraming()) {
        m_opt.size = m_slides.framing(QStringLiteral("size"));
        m_opt.cropLeft = m_slides.framing(QStringLiteral("cropleft")).toInt();
        m_opt.cropRight = m_slides.framing(QStringLiteral("cropright")).toInt();
        m_opt.cropTop = m_slides.framing(QStringLiteral("croptop")).toInt();
        m_opt.cropBottom = m_slides.framing(QStringLiteral("cropbottom")).toInt();
        m_opt.padLeft = m_slides.framing(QStringLiteral("padleft")).toInt();
        m_opt.padRight = m_slides.framing(QStringLiteral("padright")).toInt();
        m_opt.padTop = m_slides.framing(QStringLiteral("padtop")).toInt();
        m_opt.padBottom = m_slides.framing(QStringLiteral("padbottom")).toInt();
    }
    if (m_opt.aspect.isEmpty())
        m_opt.aspect = m_slides.framing(QStringLiteral("aspect"));
}

void EncodeJob::chooseVideoCodec()
{
    const QStringList &codecs = m_opt.videoCodecs;
    // The last codec named wins; "copy" earlier with a codec after it means keep the stream when
    // it already matches.
    QString asked = codecs.isEmpty() ? QString() : codecs.last();
    const int copyAt = codecs.lastIndexOf(QStringLiteral("copy"));
    if (!asked.isEmpty() && asked != QLatin1String("copy") && copyAt >= 0) {
        // A codec after "copy": keep the copy when the video already is what is asked.
        const QString refusal = mergeCopyRefusal(asked);
        if (refusal.isEmpty()) {
            m_pendingWarnings << QStringLiteral("merge keeps the video stream (%1)").arg(asked);
            asked = QStringLiteral("copy");
        } else {
            m_pendingWarnings << QStringLiteral("merge encodes the video: %1").arg(refusal);
        }
    }

    if (asked == QLatin1String("copy")) {
        m_encoder = asked;
        // A copied stream passes no filter, so framing options are warned about, not applied.
        if (m_opt.hasFraming() || !m_opt.aspect.isEmpty() || !m_opt.overlay.isEmpty())
            m_pendingWarnings << QStringLiteral("the video is copied: size, crop, pad, aspect and overlay are ignored");
        return;
    }
    if (asked == QLatin1String("h264")) {
        m_encoder = QStringLiteral("libx264");
    } else if (asked == QLatin1String("cuh264")) {
        m_encoder = QStringLiteral("h264_nvenc");
        m_gpu = Gpu::Nvenc;
    } else if (asked == QLatin1String("atih264")) {
        m_encoder = QStringLiteral("h264_vaapi");
        // Without a matching render node the encoder falls back to libx264 at once, with a
        // warning, and no GPU is set.
        m_vaapiNode = findAmdRenderNode();
        if (m_vaapiNode.isEmpty()) {
            m_pendingWarnings << QStringLiteral("GPU encoder h264_vaapi could not be opened, using libx264");
            m_encoder = QStringLiteral("libx264");
        } else {
            m_gpu = Gpu::Vaapi;
        }
    } else {
        // Any other name goes to ffmpeg as given; it stays empty when no codec was asked.
        m_encoder = asked;
    }
}

// Returns an empty string when the first input's video can be copied as the asked codec, otherwise
// the first reason found in order: input kind, probe, codec, framing, pixel format, frame rate,
// bit rate.
QString EncodeJob::mergeCopyRefusal(const QString &codec) const
{
    if (m_inputs.isEmpty() || m_inputs.first().kind != InputKind::Media)
        return QStringLiteral("the first input is not a video file");
    const StreamProbe probe = StreamProbe::probe(m_inputs.first().path);
    if (!probe.ok() || !probe.hasVideo())
        return QStringLiteral("the video could not be probed");
    const QString wanted = codecOfEncoder(codec);
    if (probe.videoCodec() != wanted)
        return QStringLiteral("the video is %1, %2 is asked").arg(probe.videoCodec(), wanted);
    if (m_opt.hasFraming() || !m_opt.aspect.isEmpty() || !m_opt.overlay.isEmpty())
        return QStringLiteral("a size, crop, pad, aspect or overlay is asked");
    const QString pixFmt = m_opt.passed(QStringLiteral("-pix_fmt"));
    if (!pixFmt.isEmpty() && pixFmt != probe.pixelFormat())
        return QStringLiteral("the pixel format is %1, %2 is asked").arg(probe.pixelFormat(), pixFmt);
    if (!m_opt.frameRate.isEmpty()
        && std::fabs(ToolText::frameRate(m_opt.frameRate) - probe.frameRate()) > 0.01)
        return QStringLiteral("the frame rate is %1, %2 is asked")
            .arg(ToolText::number(probe.frameRate()), m_opt.frameRate);
    if (!m_opt.videoBitRate.isEmpty()) {
        const double askedRate = ToolText::bitRate(m_opt.videoBitRate);
        if (probe.videoBitRate() <= 0)
            return QStringLiteral("the video's bit rate is unknown");
        // The source may exceed the asked bit rate by up to 10%: with 2000k asked, 2200000 b/s
        // passes and 2300000 is refused.
        if (askedRate <= 0 || probe.videoBitRate() > 1.1 * askedRate)
            return QStringLiteral("the video's bit rate %1 is above the asked %2")
                .arg(kbitText(probe.videoBitRate()), m_opt.videoBitRate);
    }
    return QString();
}

void EncodeJob::useMixedAudioAhead()
{
    // Only where the copy is exactly the encode it replaces: the whole mix,
    // every setting named, into a container that takes the m4a's packets.
    const QString format = m_opt.format.isEmpty() ? QFileInfo(m_opt.output).suffix().toLower() : m_opt.format;
    static const QStringList formats = {QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov")};
    if (m_opt.noAudio || !m_opt.maps.isEmpty() || !m_opt.duration.isEmpty() || !m_opt.seek.isEmpty()
        || !m_opt.frames.isEmpty() || m_opt.audioCodec != QLatin1String("aac") || !formats.contains(format))
        return;
    // The audio input is the first media file after the video source, as the map takes it.
    int audioAt = -1;
    bool videoSeen = false;
    // The first input is taken as the video source and the first media input after it as the
    // audio; a mute input met before that ends the attempt.
    for (int k = 0; k < m_inputs.size() && audioAt < 0; ++k) {
        if (m_inputs.at(k).kind == InputKind::Mute)
            return;
        if (videoSeen && m_inputs.at(k).kind == InputKind::Media)
            audioAt = k;
        videoSeen = true;
    }
    if (audioAt < 0 || !m_inputs.at(audioAt).path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        return;
    const MixCompanion::Audio asked{QStringLiteral("aac"), std::llround(ToolText::bitRate(m_opt.audioBitRate)),
                                    m_opt.channels.toInt(), m_opt.sampleRate.toInt()};
    // Bit rate, channels and sample rate must all be positive, so an unset or unparsable one keeps
    // the normal encode.
    if (asked.bitRate <= 0 || asked.channels <= 0 || asked.rate <= 0)
        return;
    const QString companion = MixCompanion::path(m_inputs.at(audioAt).path, asked);
    // The companion is used only when that file is readable; otherwise the wav is encoded as
    // usual.
    if (!QFileInfo(companion).isReadable())
        return;
    m_inputs[audioAt].path = companion;
    m_audioCopy = true;
    m_pendingWarnings << QStringLiteral("merge keeps the mixed audio (aac)");
}

// Returns the /dev/dri path of the first render node under /sys/class/drm whose device vendor file
// holds the compared value, or an empty string when none does.
QString EncodeJob::findAmdRenderNode()
{
    const QDir drm(QStringLiteral("/sys/class/drm"));
    for (const QString &node : drm.entryList({QStringLiteral("renderD*")}, QDir::AllEntries | QDir::System)) {
        QFile vendor(drm.filePath(node + QStringLiteral("/device/vendor")));
        if (vendor.open(QIODevice::ReadOnly) && vendor.readAll().trimmed() == "0x1002")
            return QStringLiteral("/dev/dri/") + node;
    }
    return QString();
}

// Builds the -filter_complex text ending in [v]: embedded videos over a steady base, then overlay
// picture, crop, scale, pad, pixel format and frame rate in that order; empty when there is
// nothing to do.
QString EncodeJob::videoFilter(int videoSource, int overlayIndex, int firstVideoIndex) const
{
    const QString rate = pictureRate();
    QStringList graph;
    QString current = QStringLiteral("[%1:v]").arg(videoSource);
    if (!m_videos.isEmpty()) {
        // A steady base, so the embedded videos play between the slide changes.
        graph << current + QStringLiteral("fps=%1[b0]").arg(rate);
        // Video k is shifted to its start and overlaid on base b(k) to give b(k+1), shown only in
        // its time window; eof_action=pass shows the base once the video ends.
        for (int k = 0; k < m_videos.size(); ++k) {
            const EmbeddedVideo &v = m_videos.at(k);
            const QString s = ToolText::seconds(v.start);
            QString scaled = QStringLiteral("[%1:v]setpts=PTS-STARTPTS+%2/TB").arg(firstVideoIndex + k).arg(s);
            if (v.width > 0 && v.height > 0)
                scaled += QStringLiteral(",scale=%1:%2").arg(v.width).arg(v.height);
            // A negative duration keeps the video enabled to the end of the show.
            const QString enable = v.duration >= 0
                ? QStringLiteral("between(t,%1,%2)").arg(s, ToolText::seconds(v.start + v.duration))
                : QStringLiteral("gte(t,%1)").arg(s);
            graph << scaled + QStringLiteral("[e%1]").arg(k + 1);
            graph << QStringLiteral("[b%1][e%2]overlay=%3:%4:enable='%5':eof_action=pass[b%2]")
                         .arg(k).arg(k + 1).arg(v.x).arg(v.y).arg(enable);
        }
        current = QStringLiteral("[b%1]").arg(m_videos.size());
    }

    QStringList chain;
    if (overlayIndex >= 0) {
        // Two labels before the chain give the first filter, overlay, both the picture and the
        // overlay image.
        current += QStringLiteral("[%1:v]").arg(overlayIndex);
        chain << QStringLiteral("overlay=0:0:format=auto");
    }
    // Crop left 10, right 20, top 5, bottom 0 gives crop=iw-10-20:ih-5-0:10:5.
    if (m_opt.hasCrop())
        chain << QStringLiteral("crop=iw-%1-%2:ih-%3-%4:%1:%3")
                     .arg(m_opt.cropLeft).arg(m_opt.cropRight).arg(m_opt.cropTop).arg(m_opt.cropBottom);
    int w = 0, h = 0;
    const bool sized = parseSize(m_opt.size, &w, &h);
    if (sized)
        chain << QStringLiteral("scale=%1:%2").arg(w).arg(h);
    if (m_opt.hasPad()) {
        // With a size the padded size is absolute: 1280x720 with 40 left and 40 right gives 1360;
        // without a size it is relative to the input.
        const QString width = sized ? QString::number(w + m_opt.padLeft + m_opt.padRight)
                                    : QStringLiteral("iw+%1").arg(m_opt.padLeft + m_opt.padRight);
        const QString height = sized ? QString::number(h + m_opt.padTop + m_opt.padBottom)
                                     : QStringLiteral("ih+%1").arg(m_opt.padTop + m_opt.padBottom);
        chain << QStringLiteral("pad=%1:%2:%3:%4:black").arg(width, height).arg(m_opt.padLeft).arg(m_opt.padTop);
    }
    const bool softH264 = m_encoder == QLatin1String("libx264") || m_encoder.isEmpty();
    const QString pixelFormat = m_opt.passed(QStringLiteral("-pix_fmt"));
    // libx264 would write 4:4:4 from RGB pictures
    QString format = softH264 && pixelFormat.isEmpty() ? QStringLiteral("yuv420p") : QString();
    if (m_pictureSource) {
        // Converted before the pictures are repeated into frames: once a slide, not once a frame.
        if (m_gpu != Gpu::Vaapi && !pixelFormat.isEmpty())
            format = pixelFormat;
        if (!format.isEmpty())
            chain << QStringLiteral("format=%1").arg(format);
        // Cleared so that no second format filter follows fps.
        format.clear();
        chain << QStringLiteral("fps=%1").arg(rate);
    }
    if (!format.isEmpty())
        chain << QStringLiteral("format=%1").arg(format);
    // VAAPI encodes from GPU surfaces, so the frames end as nv12 and are uploaded.
    if (m_gpu == Gpu::Vaapi)
        chain << QStringLiteral("format=nv12") << QStringLiteral("hwupload");

    if (chain.isEmpty() && m_videos.isEmpty())
        return QString();
    // Embedded videos already need the [v] label, so a pass-through filter gives it one.
    if (chain.isEmpty())
        chain << QStringLiteral("null");
    graph << current + chain.join(QLatin1Char(',')) + QStringLiteral("[v]");
    return graph.join(QLatin1Char(';'));
}

QStringList EncodeJob::buildArguments(const QString &writeTo) const
{
    QStringList a = FfmpegRunner::progressArguments();
    if (m_gpu == Gpu::Vaapi)
        a << QStringLiteral("-vaapi_device") << m_vaapiNode;

    // Indices count the inputs in ffmpeg's order: the first concat or media input is the video
    // source, the next media input or the first mute one the audio source.
    int index = 0, videoSource = -1, audioSource = -1;
    bool videoSourceIsMedia = false;
    for (const Input &in : m_inputs) {
        switch (in.kind) {
        case InputKind::Concat:
            // -safe 0 lets the concat list name absolute paths.
            a << QStringLiteral("-f") << QStringLiteral("concat") << QStringLiteral("-safe") << QStringLiteral("0")
              << QStringLiteral("-i") << in.path;
            if (videoSource < 0)
                videoSource = index;
            break;
        case InputKind::Media:
            a << QStringLiteral("-i") << in.path;
            if (videoSource < 0) {
                videoSource = index;
                videoSourceIsMedia = true;
            } else if (audioSource < 0) {
                audioSource = index;
            }
            break;
        case InputKind::Mute:
            a << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
              << QStringLiteral("anullsrc=r=44100:cl=stereo");
            if (audioSource < 0)
                audioSource = index;
            break;
        }
        ++index;
    }
    // Embedded videos and then the overlay are numbered on after the listed inputs.
    const int firstVideoIndex = index;
    for (const EmbeddedVideo &v : m_videos) {
        a << QStringLiteral("-i") << v.path;
        ++index;
    }
    int overlayIndex = -1;
    const bool copy = m_encoder == QLatin1String("copy");
    if (!m_opt.overlay.isEmpty() && !copy) {
        a << QStringLiteral("-i") << m_opt.overlay;
        overlayIndex = index++;
    }

    const bool video = !m_opt.noVideo && videoSource >= 0;
    const QString filter = video && !copy ? videoFilter(videoSource, overlayIndex, firstVideoIndex) : QString();
    if (!filter.isEmpty())
        a << QStringLiteral("-filter_complex") << filter;

    bool audio = !m_opt.noAudio;
    // With explicit maps, every map of the video source that is not audio collapses into one map
    // of [v] when a filter exists.
    if (!m_opt.maps.isEmpty()) {
        bool videoMapped = false;
        for (const QString &m : m_opt.maps) {
            const bool fromVideo = m.section(QLatin1Char(':'), 0, 0).toInt() == videoSource
                                   && !m.contains(QLatin1String(":a"));
            if (!filter.isEmpty() && fromVideo) {
                if (!videoMapped)
                    a << QStringLiteral("-map") << QStringLiteral("[v]");
                videoMapped = true;
            } else {
                a << QStringLiteral("-map") << m;
            }
        }
    } else {
        if (video)
            a << QStringLiteral("-map") << (filter.isEmpty() ? QStringLiteral("%1:v:0").arg(videoSource)
                                                             : QStringLiteral("[v]"));
        // Without an audio source, the video file's own first audio stream is mapped if present
        // ("?"); otherwise audio is off and -an is added below.
        if (audio && audioSource >= 0)
            a << QStringLiteral("-map") << QStringLiteral("%1:a:0").arg(audioSource);
        else if (audio && videoSourceIsMedia)
            a << QStringLiteral("-map") << QStringLiteral("%1:a:0?").arg(videoSource);
        else
            audio = false;
    }

    if (!m_opt.threads.isEmpty())
        a << QStringLiteral("-threads") << m_opt.threads;
    if (video) {
        if (!m_encoder.isEmpty())
            a << QStringLiteral("-c:v") << m_encoder;
        if (!copy) {
            if (!m_opt.level.isEmpty())
                a << QStringLiteral("-level") << m_opt.level;
            if (!m_opt.videoBitRate.isEmpty())
                a << QStringLiteral("-b:v") << m_opt.videoBitRate;
            if (!m_opt.aspect.isEmpty())
                a << QStringLiteral("-aspect") << m_opt.aspect;
            if (!m_opt.frameRate.isEmpty())
                a << QStringLiteral("-r") << m_opt.frameRate;
            if (m_encoder == QLatin1String("mjpeg"))
                a << QStringLiteral("-pix_fmt") << QStringLiteral("yuvj420p");
        }
    }
    if (audio && m_audioCopy) {
        a << QStringLiteral("-c:a") << QStringLiteral("copy");
    } else if (audio) {
        if (!m_opt.audioBitRate.isEmpty())
            a << QStringLiteral("-b:a") << m_opt.audioBitRate;
        if (!m_opt.channels.isEmpty())
            a << QStringLiteral("-ac") << m_opt.channels;
        if (!m_opt.audioCodec.isEmpty())
            a << QStringLiteral("-c:a")
              << (m_opt.audioCodec == QLatin1String("mp3") ? QStringLiteral("libmp3lame") : m_opt.audioCodec);
        if (!m_opt.sampleRate.isEmpty())
            a << QStringLiteral("-ar") << m_opt.sampleRate;
    }
    if (!m_opt.format.isEmpty())
        a << QStringLiteral("-f")
          << (m_opt.format == QLatin1String("xwmv") ? QStringLiteral("asf") : m_opt.format);
    // Passed options follow the tool's own; video settings are skipped when no video is encoded,
    // and -pix_fmt for VAAPI and mjpeg, which get their format elsewhere.
    for (const auto &p : m_opt.passedOptions()) {
        if (isVideoEncoderSetting(p.first)) {
            if (!video || copy)
                continue;
            if (p.first == QLatin1String("-pix_fmt")
                && (m_gpu == Gpu::Vaapi || m_encoder == QLatin1String("mjpeg")))
                continue;
        }
        a << p.first << p.second;
    }
    if (video && !copy)
        a << stillPictureSettings() << slideKeyframes();
    // An asked duration wins; otherwise a picture source is cut at the segments' total, which
    // fitting may have extended.
    if (!m_opt.duration.isEmpty())
        a << QStringLiteral("-t") << m_opt.duration;
    else if (m_pictureSource)
        a << QStringLiteral("-t") << ToolText::seconds(m_segments.total());
    if (!m_opt.seek.isEmpty())
        a << QStringLiteral("-ss") << m_opt.seek;
    if (!m_opt.frames.isEmpty())
        a << QStringLiteral("-frames:v") << m_opt.frames;
    if (m_opt.format == QLatin1String("image2"))
        a << QStringLiteral("-update") << QStringLiteral("1");
    if (!audio)
        a << QStringLiteral("-an");
    if (!video)
        a << QStringLiteral("-vn");
    a << QStringLiteral("-y") << writeTo;
    return a;
}

QString EncodeJob::pictureRate() const
{
    // 30 fps when no rate was asked; the same text sets the filter's fps and the concat list's
    // picture rate.
    return m_opt.frameRate.isEmpty() ? QStringLiteral("30") : m_opt.frameRate;
}

QStringList EncodeJob::stillPictureSettings() const
{
    // Slides hold still for seconds. Measured on slide decks: x264's superfast preset with trellis
    // and without psychovisual tuning (which spends bits on texture slides do not have) and a long
    // keyframe distance gives a smaller file with a higher SSIM in about half the work and two thirds
    // of the memory of its defaults. Whatever the command line names itself wins.
    if (!m_pictureSource || !m_videos.isEmpty() || m_encoder != QLatin1String("libx264"))
        return {};
    QStringList s;
    const bool named = !m_opt.passed(QStringLiteral("-preset")).isEmpty()
                       || !m_opt.passed(QStringLiteral("-tune")).isEmpty();
    if (!named) {
        s << QStringLiteral("-preset") << QStringLiteral("superfast") << QStringLiteral("-x264-params")
          << QStringLiteral("psy=0:trellis=1");
    }
    // Keyframe distance in frames: 25 fps gives -g 750; qMax keeps it at least 1 for very low
    // rates.
    if (m_opt.passed(QStringLiteral("-g")).isEmpty()) {
        const double rate = m_opt.frameRate.isEmpty() ? 30.0 : ToolText::frameRate(m_opt.frameRate);
        s << QStringLiteral("-g") << QString::number(qMax(1L, std::lround(rate * kKeyframeSeconds)));
    }
    return s;
}

QStringList EncodeJob::slideKeyframes() const
{
    // A player's keyframe seek and chapter jump should land on the slide itself,
    // and slides alike enough to pass as no scene cut would otherwise share one.
    if (!m_pictureSource || m_encoder == QLatin1String("mjpeg"))
        return {};
    // Counted in frames from the first one a cut keeps: the changes lie on
    // the frame grid, a cut need not.
    const double rate = ToolText::frameRate(pictureRate());
    // First frame kept after the seek, rounded up: a 1.01 s seek at 25 fps gives frame 26, and a
    // change at 2 s then lands at frame 24, written as 0.96 s. The 1e-6 stops an exact product
    // such as 25.0000001 from rounding up to 26.
    const qint64 first = qint64(std::ceil(qMax(0.0, m_opt.seekSeconds) * rate - 1e-6));
    QStringList times;
    for (double t : m_segments.pictureChanges()) {
        const qint64 frame = std::llround(t * rate) - first;
        if (frame >= 0)
            times << ToolText::seconds(frame / rate);
    }
    if (times.isEmpty())
        return {};
    QStringList s{QStringLiteral("-force_key_frames"), times.join(QLatin1Char(','))};
    // nvenc makes a forced frame a plain I frame unless told, and players seek to IDR frames only
    if (m_gpu == Gpu::Nvenc)
        s << QStringLiteral("-forced-idr") << QStringLiteral("1");
    return s;
}

void EncodeJob::writeHeader()
{
    // Written only for segment runs; a slide-list run announces its pictures through
    // reportPictures instead.
    if (!m_pictureSource || m_fromSlideList)
        return;
    // vorpane reads the show length from this one block, before anything else on stderr.
    QString first = m_segments.firstSegment();
    ToolIo::writeErr(QStringLiteral("Input #0, bzp, from '%1':\n  Duration: %2, start: 0.000000, bitrate: N/A\n")
                         .arg(first, ToolText::duration(m_segments.total()))
                         .toUtf8());
}

// Announces, in order, each slide-list picture whose start has been reached; m_reportedPictures
// keeps the place, so each picture is written once, and 1e-6 lets one starting exactly at the
// given time through.
void EncodeJob::reportPictures(double seconds)
{
    const QList<SlideListReader::Picture> pictures = m_slides.pictures();
    while (m_reportedPictures < pictures.size() && pictures.at(m_reportedPictures).start <= seconds + 1e-6) {
        const SlideListReader::Picture &p = pictures.at(m_reportedPictures);
        ToolIo::writeErr(QStringLiteral("Input #%1, image2, from '%2':\n  Duration: %3, start: 0.000000, bitrate: N/A\n")
                             .arg(m_reportedPictures)
                             .arg(p.path, ToolText::duration(p.delay.toDouble()))
                             .toUtf8());
        ++m_reportedPictures;
    }
}

void EncodeJob::forwardErrors(const QByteArray &chunk, bool flush)
{
    m_errBuffer += chunk;
    // Forwards only whole lines unless flushing; with no newline lastIndexOf gives -1, end becomes
    // 0, and the chunk waits in the buffer.
    int end = flush ? m_errBuffer.size() : m_errBuffer.lastIndexOf('\n') + 1;
    if (end <= 0)
        return;
    const QByteArray lines = m_errBuffer.left(end);
    m_errBuffer.remove(0, end);
    // The one-step run keeps stderr for picture lines; ffmpeg's words go to stdout.
    QByteArray text;
    for (const QByteArray &line : lines.split('\n')) {
        // swscale says this for every slice context of a JPEG-range picture
        if (line.isEmpty() || line.contains("deprecated pixel format used"))
            continue;
        text += (m_fromSlideList ? ToolIo::prefix() + line : line) + '\n';
    }
    if (text.isEmpty())
        return;
    if (m_fromSlideList)
        ToolIo::writeOut(text);
    else
        ToolIo::writeErr(text);
}

int EncodeJob::execute(const QStringList &arguments, bool *sawFrame)
{
    *sawFrame = false;
    // Per progress block: notes the first frame or output time for the GPU fallback, announces
    // pictures reached, and on the last block shows the expected length instead of ffmpeg's time.
    FfProgress progress([this, sawFrame](const FfProgress::Block &b) {
        if (b.frame > 0 || b.outTimeUs > 0)
            *sawFrame = true;
        if (m_fromSlideList)
            reportPictures(b.seconds());
        const double t = b.end && m_finalSeconds > 0 ? m_finalSeconds : b.seconds();
        ToolIo::writeOut(FfProgress::videoLine(b, t));
    });
    FfmpegRunner runner;
    runner.setStdoutLineHandler([&progress](const QByteArray &line) { progress.addLine(line); });
    runner.setStderrHandler([this](const QByteArray &chunk) { forwardErrors(chunk, false); });
    const FfmpegRunner::Result r = runner.encode(m_ffmpeg, arguments);
    // Flushes after ffmpeg exits, so a last line without a newline is still forwarded.
    forwardErrors(QByteArray(), true);
    return FfmpegRunner::exitCode(r);
}
