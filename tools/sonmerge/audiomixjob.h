#pragma once

#include "ffmpegrunner.h"
#include "ffprogress.h"

#include <QList>
#include <QString>
#include <QStringList>

// sonmerge's run: clips placed at their offsets on a silent base track that
// sets the length of the mix, written as one WAV.
class AudioMixJob
{
public:
    void parse(const QStringList &tokens);
    // Throws ToolError for every failure; returns 0 on success.
    int run();

private:
    struct Clip
    {
        QString file;
        double start = 0;
        double length = -1;   // -1: the whole file
    };
    QString buildFilter(int clipCount) const;
    QStringList mixArguments(const QString &writeTo, double total) const;
    // Reports the mixed time as this share of the whole run; *last is the last block.
    FfmpegRunner::Result mix(const QString &ffmpeg, const QString &writeTo, double total, double share,
                             FfProgress::Block *last);
    bool encodesAhead() const;
    QString layout() const;

    QList<Clip> m_clips;
    double m_baseLength = -1;
    bool m_hasBase = false;
    int m_channels = 2;
    QString m_codec = QStringLiteral("pcm_s16le");
    QString m_rate = QStringLiteral("44100");
    QString m_threads;
    QString m_bitRate;
    double m_volume = 1.0;
    QString m_output;
    QStringList m_warnings;
};
