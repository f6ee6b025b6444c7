#pragma once

#include <QByteArray>

#include <functional>

// Collects ffmpeg's "-progress" key=value lines into blocks and writes the
// one-line texts vorpane's parsers read ("... time=<seconds> bitrate...").
class FfProgress
{
public:
    struct Block
    {
        qint64 frame = 0;
        double fps = 0;
        double q = 0;
        qint64 totalSize = 0;      // bytes
        qint64 outTimeUs = -1;     // -1 while ffmpeg has no time yet
        double bitrateKbps = -1;   // -1 when ffmpeg gave N/A
        bool end = false;

        double seconds() const { return outTimeUs > 0 ? double(outTimeUs) / 1e6 : 0.0; }
    };
    using BlockHandler = std::function<void(const Block &)>;

    explicit FfProgress(BlockHandler handler) : m_handler(std::move(handler)) {}
    void addLine(const QByteArray &line);

    // "frame=%d fps=%.0f q=%.1f size=%dkB time=%.2f bitrate=%.1fkbits/s\n"
    static QByteArray videoLine(const Block &block, double seconds);
    // "size=%dkB time=%.2f bitrate=%.1fkbits/s\n"
    static QByteArray audioLine(const Block &block, double seconds);
    static QByteArray zeroVideoLine();
    static QByteArray zeroAudioLine();

private:
    static double kbps(const Block &block, double seconds);

    BlockHandler m_handler;
    Block m_block;
};
