/*
 * Encodes the mix while it is still being written, by running a second ffmpeg on its own thread.
 * start makes a pipe: ffmpeg reads raw 16-bit samples from the read end and writes MP4 to a
 * .m4a.part file beside the WAV, and the caller feeds the write end. finish joins the thread once
 * and records whether the run ended cleanly with a non-empty file. keep renames the part to the
 * companion path only after that, and the destructor waits for the thread and removes the part
 * unless it was kept.
 */
#include "aheadencoder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

AheadEncoder::AheadEncoder(const QString &wav, int channels, int rate)
    : m_wav(wav), m_audio(MixCompanion::madeAhead(channels, rate)), m_part(wav + QStringLiteral(".m4a.part"))
{
}

AheadEncoder::~AheadEncoder()
{
    // The thread must be joined before it is destroyed, because destroying a joinable std::thread
    // ends the program.
    finish();
    if (!m_kept)
        QFile::remove(m_part);
}

int AheadEncoder::start(const QString &ffmpeg)
{
    int fds[2];
    // Both ends close on exec, so a child started elsewhere does not inherit them.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    // Room for seconds of sound: the mixer and the encoder then rarely wait on each other.
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    const QStringList a = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                           QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("s16le"),
                           QStringLiteral("-ar"), QString::number(m_audio.rate), QStringLiteral("-ac"),
                           QString::number(m_audio.channels), QStringLiteral("-i"),
                           QStringLiteral("pipe:%1").arg(fds[0]), QStringLiteral("-c:a"), m_audio.codec,
                           QStringLiteral("-b:a"), QString::number(m_audio.bitRate), QStringLiteral("-f"),
                           QStringLiteral("mp4"), QStringLiteral("-y"), m_part};
    const int readFd = fds[0];
    // m_result is written on this thread and read only after the join in finish.
    m_thread = std::thread([this, ffmpeg, a, readFd] {
        FfmpegRunner runner;
        runner.setPassedFd(readFd);
        m_result = runner.run(ffmpeg, a);
    });
    // Close this end before calling finish: the encoder only sees the end of the sound once every
    // copy of the write end is closed.
    return fds[1];
}

bool AheadEncoder::finish()
{
    if (m_thread.joinable()) {
        m_thread.join();
        // This is computed only on the first join; later calls return the same m_done.
        m_done = m_result.status == FfmpegRunner::Finished && m_result.exitCode == 0
                 && QFileInfo(m_part).size() > 0;
    }
    return m_done;
}

void AheadEncoder::keep()
{
    if (!finish())
        return;
    m_kept = QFile::rename(m_part, MixCompanion::path(m_wav, m_audio));
}
