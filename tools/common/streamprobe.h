#pragma once

#include <QString>

// What ffprobe tells about one media file: its first video stream and
// whether it has sound.
class StreamProbe
{
public:
    // Throws ToolError(4) when ffprobe cannot be started at all; a file
    // ffprobe cannot read gives ok() == false.
    static StreamProbe probe(const QString &file);

    bool ok() const { return m_ok; }
    bool hasVideo() const { return !m_videoCodec.isEmpty(); }
    bool hasAudio() const { return m_hasAudio; }
    QString videoCodec() const { return m_videoCodec; }
    QString pixelFormat() const { return m_pixelFormat; }
    double frameRate() const { return m_frameRate; }
    double videoBitRate() const { return m_videoBitRate; }  // -1 unknown
    double duration() const { return m_duration; }          // 0 unknown

private:
    bool m_ok = false;
    bool m_hasAudio = false;
    QString m_videoCodec;
    QString m_pixelFormat;
    double m_frameRate = 0;
    double m_videoBitRate = -1;
    double m_duration = 0;
};
