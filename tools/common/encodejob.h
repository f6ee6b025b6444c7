#pragma once

#include "bzpsegments.h"
#include "encodeoptions.h"
#include "slidelistreader.h"

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// A video shown inside the slides: drawn over the show from start for
// duration seconds (duration < 0: to its end) in the given rectangle.
struct EmbeddedVideo
{
    QString path;
    double start = 0;
    double duration = -1;
    int x = 0, y = 0, width = 0, height = 0;
};

// One encoder run of tranzo or pixweave: the parsed options become an
// ffmpeg command; its progress is written back in the texts vorpane parses.
class EncodeJob
{
public:
    explicit EncodeJob(const EncodeOptions &options);
    ~EncodeJob();

    void setEmbeddedVideos(const QList<EmbeddedVideo> &videos) { m_videos = videos; }
    // Throws ToolError for every failure; returns 0 on success.
    int run();

private:
    enum class InputKind { Concat, Media, Mute };
    struct Input
    {
        InputKind kind;
        QString path;
    };
    enum class Gpu { None, Nvenc, Vaapi };

    void prepareInputs();
    void applySlideListFraming();
    void chooseVideoCodec();
    QString mergeCopyRefusal(const QString &codec) const;
    void useMixedAudioAhead();
    QStringList buildArguments(const QString &writeTo) const;
    QStringList stillPictureSettings() const;
    QString pictureRate() const;   // what pictures become frames at
    QStringList slideKeyframes() const;
    QString videoFilter(int videoSource, int overlayIndex, int firstVideoIndex) const;
    int execute(const QStringList &arguments, bool *sawFrame);
    void writeHeader();
    void reportPictures(double seconds);
    void forwardErrors(const QByteArray &chunk, bool flush);
    static QString findAmdRenderNode();

    EncodeOptions m_opt;
    QList<EmbeddedVideo> m_videos;
    QList<Input> m_inputs;
    BzpSegments m_segments;
    SlideListReader m_slides;
    bool m_fromSlideList = false;
    bool m_pictureSource = false;
    QScopedPointer<QTemporaryDir> m_tempDir;
    QString m_ffmpeg;
    QStringList m_pendingWarnings;

    bool m_audioCopy = false;   // the audio comes encoded from the mix's companion
    QString m_encoder;          // ffmpeg encoder name, "copy", or empty for the container's default
    Gpu m_gpu = Gpu::None;
    QString m_vaapiNode;
    double m_finalSeconds = 0;  // time of the last progress line
    int m_reportedPictures = 0;
    QByteArray m_errBuffer;
};
