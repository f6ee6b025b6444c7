#pragma once

#include "ffmpegrunner.h"
#include "mixcompanion.h"

#include <QString>

#include <thread>

// Encodes the mix for the merge while it is being mixed: a second ffmpeg reads
// the mixer's raw samples from a pipe and writes the WAV's companion, so the
// merge can copy the sound instead of encoding it after the pictures.
class AheadEncoder
{
public:
    AheadEncoder(const QString &wav, int channels, int rate);
    ~AheadEncoder();
    AheadEncoder(const AheadEncoder &) = delete;
    AheadEncoder &operator=(const AheadEncoder &) = delete;

    // Starts the encoder; the write end of its pipe for the mixer's "pipe:N",
    // owned by the caller, or -1 when it could not start.
    int start(const QString &ffmpeg);
    // Waits for the encoder; true when it wrote the whole companion.
    bool finish();
    // Names the companion after the finished WAV; without this it is removed.
    void keep();

private:
    QString m_wav;
    MixCompanion::Audio m_audio;
    QString m_part;
    std::thread m_thread;
    FfmpegRunner::Result m_result;
    bool m_done = false;
    bool m_kept = false;
};
