#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The encoder command line (tranzo, and pixweave's options text) read into
// one model; the ffmpeg order is built from it, so the order of the options
// as received does not matter and a repeated option keeps its last value.
class EncodeOptions
{
public:
    // Unknown options are dropped with a warning, collected in warnings().
    // Throws ToolError(Usage) for a -t or -ss that is no time.
    void parse(const QStringList &tokens);

    QStringList inputs;          // -i, in order
    QString slideList;           // -p
    QString overlay;             // -wmf
    QString threads;
    int cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    int padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
    QString size;                // -s WxH
    QString aspect;
    QStringList videoCodecs;     // every -vcodec, in order
    QString audioCodec;
    QString level;
    QString videoBitRate;        // -b
    QString audioBitRate;        // -ab
    QString sampleRate;
    QString channels;
    QString frameRate;           // -r
    QString format;              // -f
    QString duration;            // -t, as given (ffmpeg reads it)
    QString seek;                // -ss, as given
    double durationSeconds = 0;  // -t read
    double seekSeconds = 0;      // -ss read
    QStringList maps;
    QString frames;              // -vframes
    bool noAudio = false;
    bool noVideo = false;
    QString output;              // the last positional argument

    bool hasCrop() const { return cropLeft || cropRight || cropTop || cropBottom; }
    bool hasPad() const { return padLeft || padRight || padTop || padBottom; }
    bool hasFraming() const { return hasCrop() || hasPad() || !size.isEmpty(); }

    // Encoder settings passed on unchanged (-pix_fmt, -profile:v, ...).
    QString passed(const QString &option) const;
    QList<QPair<QString, QString>> passedOptions() const { return m_passed; }

    QStringList warnings() const { return m_warnings; }

private:
    void setPassed(const QString &option, const QString &value);

    QList<QPair<QString, QString>> m_passed;
    QStringList m_warnings;
};
