#include "syntheticsource.h"
#include "zoclock.h"

#include <portaudio.h>

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

constexpr qint64 kNsPerSecond = 1000000000;
constexpr double kAmplitude = 0.4 * 32767;
constexpr qint64 kSuspendedNs = kNsPerSecond / 2;

void sleepUntilNs(qint64 deadline)
{
    timespec ts;
    ts.tv_sec = time_t(deadline / kNsPerSecond);
    ts.tv_nsec = long(deadline % kNsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

} // namespace

SyntheticSource::SyntheticSource(double frequency, int maxChannels)
    : m_frequency(frequency)
    , m_maxChannels(maxChannels)
{
}

bool SyntheticSource::open(double sampleRate, int channels, Callback callback)
{
    setFailure(RecorderFailure::None);
    if (sampleRate < 1 || channels < 1) {
        setFailure(RecorderFailure::DeviceNotOpened);
        return false;
    }
    m_sampleRate = sampleRate;
    m_channels = m_maxChannels > 0 ? qMin(channels, m_maxChannels) : channels;
    m_callback = std::move(callback);
    m_buffer.resize(int(framesPerBuffer) * m_channels);
    m_phase = 0;
    return true;
}

int SyntheticSource::channels() const
{
    return m_channels;
}

void SyntheticSource::run(const std::atomic<bool> &)
{
    const qint64 bufferNs = qint64(framesPerBuffer) * kNsPerSecond / qint64(m_sampleRate);
    const double step = 2 * M_PI * m_frequency / m_sampleRate;
    qint64 deadline = ZoClock::monotonicNs() + bufferNs;
    for (;;) {
        sleepUntilNs(deadline);
        // Far behind: the process was suspended, and a sound card would have
        // lost that time too. A busy machine that is late by a few buffers
        // loses nothing on a card, which buffers that much.
        // Capture then starts again: its first buffer is full one buffer
        // after the resume.
        const qint64 now = ZoClock::monotonicNs();
        if (now - deadline > kSuspendedNs) {
            deadline = now + bufferNs;
            continue;
        }
        for (unsigned long f = 0; f < framesPerBuffer; ++f) {
            const qint16 sample = qint16(std::lround(kAmplitude * std::sin(m_phase)));
            m_phase = std::fmod(m_phase + step, 2 * M_PI);
            for (int c = 0; c < m_channels; ++c)
                m_buffer[int(f) * m_channels + c] = sample;
        }
        if (m_callback(m_buffer.constData(), framesPerBuffer, deadline - bufferNs) != paContinue)
            return;
        deadline += bufferNs;
    }
}
