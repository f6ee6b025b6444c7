#pragma once

#include <QString>

// The mixed WAV's sound already encoded for the merge, made by sonmerge while
// it mixed. Its name holds what it was made from: the WAV's size and time and
// the encoder settings, so a WAV changed since, or other settings, find none.
namespace MixCompanion {

struct Audio
{
    QString codec;        // ffmpeg encoder name
    qint64 bitRate = 0;   // bits per second
    int channels = 0;
    int rate = 0;
};

// The settings sonmerge encodes with: what the merge's last bit rate asks of AAC.
Audio madeAhead(int channels, int rate);
// Where the companion of the WAV as it is now, with these settings, lives.
QString path(const QString &wav, const Audio &audio);
// Removes every companion of the WAV, whatever it was made from, and the
// pieces of one that was never finished.
void removeAll(const QString &wav);

} // namespace MixCompanion
