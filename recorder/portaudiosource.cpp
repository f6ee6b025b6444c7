/*
 * Captures from the sound card through PortAudio. open resolves the device from the stored name,
 * checks the format and opens a stream. The stream's callback forwards each buffer together with
 * the moment its first frame was captured. run starts the stream and polls once a second until it
 * stops, aborting it one poll after a stop request. close releases the stream; open, run and the
 * destructor all call it, so open must precede run each time.
 */
#include "portaudiosource.h"
#include "zoclock.h"
#include "zoregistry.h"

namespace {

// How often the capture thread looks whether the stream has drained.
constexpr long kActivePollMs = 1000;

const char *const kSoundMapperKey = "HKCU\\Software\\Microsoft\\Multimedia\\Sound Mapper";

} // namespace

PortAudioSource::~PortAudioSource()
{
    close();
}

// Only devices with input channels can match the name. An empty name, or one no device carries,
// falls to the default device, which may be paNoDevice.
PaDeviceIndex PortAudioSource::inputDevice(const QString &chosenName)
{
    if (!chosenName.isEmpty()) {
        const PaDeviceIndex count = Pa_GetDeviceCount();
        for (PaDeviceIndex i = 0; i < count; ++i) {
            const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
            if (info && info->maxInputChannels > 0 && QString::fromUtf8(info->name) == chosenName)
                return i;
        }
    }
    return Pa_GetDefaultInputDevice();
}

bool PortAudioSource::open(double sampleRate, int channels, Callback callback)
{
    close();
    setFailure(RecorderFailure::None);
    QString chosen;
    // The read's result is not checked: when there is no value, chosen stays empty and the default
    // device is used.
    ZoRegistry::readString(QString::fromLatin1(kSoundMapperKey), QStringLiteral("Record"), &chosen);
    const PaDeviceIndex device = inputDevice(chosen);
    const PaDeviceInfo *info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info) {
        setFailure(RecorderFailure::NoInputDevice);
        return false;
    }
    m_parameters.device = device;
    // Clipped to what the device offers: requesting 2 channels on a mono device gives 1, which
    // channels() then reports.
    m_parameters.channelCount = qMin(channels, info->maxInputChannels);
    m_parameters.sampleFormat = paInt16;
    m_parameters.suggestedLatency = info->defaultLowInputLatency;
    m_parameters.hostApiSpecificStreamInfo = nullptr;
    // Checked before opening, so the library's error code can be kept as the failure detail.
    const PaError supported = Pa_IsFormatSupported(&m_parameters, nullptr, sampleRate);
    if (supported != paFormatIsSupported) {
        setFailure(RecorderFailure::DeviceNotOpened, supported);
        return false;
    }
    // Stored before the stream is opened, because the callback and firstFrameNs use them;
    // firstFrameNs divides by the rate.
    m_callback = std::move(callback);
    m_sampleRate = sampleRate;
    const PaError opened = Pa_OpenStream(&m_stream, &m_parameters, nullptr, sampleRate, framesPerBuffer, paClipOff,
                                         &PortAudioSource::streamCallback, this);
    if (opened != paNoError) {
        setFailure(RecorderFailure::DeviceNotOpened, opened);
        m_stream = nullptr;
        return false;
    }
    return true;
}

int PortAudioSource::channels() const
{
    return m_parameters.channelCount;
}

void PortAudioSource::run(const std::atomic<bool> &stopRequested)
{
    if (!m_stream)
        return;
    const PaError started = Pa_StartStream(m_stream);
    if (started != paNoError)
        setFailure(RecorderFailure::DeviceNotOpened, started);
    if (started == paNoError) {
        bool stopSeen = false;
        // stopSeen is read after each sleep. If the stream is still active at the next check, it
        // is aborted without waiting another poll.
        while (Pa_IsStreamActive(m_stream) == 1) {
            // A stream that has not drained a poll after the stop never will.
            if (stopSeen) {
                Pa_AbortStream(m_stream);
                break;
            }
            Pa_Sleep(kActivePollMs);
            stopSeen = stopRequested;
        }
    }
    // Reached whether starting succeeded or not, so the stream is always released after a run.
    close();
}

void PortAudioSource::close()
{
    if (m_stream) {
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
    }
}

int PortAudioSource::streamCallback(const void *input, void *, unsigned long frames,
                                    const PaStreamCallbackTimeInfo *timeInfo, PaStreamCallbackFlags, void *self)
{
    // Overflow flags are ignored: after a suspension the stream reports an
    // overrun and recovers by itself; the buffers' moments show what was lost.
    auto *source = static_cast<PortAudioSource *>(self);
    return source->m_callback(input, frames, source->firstFrameNs(timeInfo, frames));
}

qint64 PortAudioSource::firstFrameNs(const PaStreamCallbackTimeInfo *timeInfo, unsigned long frames) const
{
    const qint64 now = ZoClock::monotonicNs();
    // A host that gives no capture time: the buffer ended as it arrived.
    const qint64 arrived = now - qint64(frames) * 1000000000 / qint64(m_sampleRate);
    if (!timeInfo || timeInfo->inputBufferAdcTime <= 0 || timeInfo->currentTime <= 0)
        return arrived;
    const double age = timeInfo->currentTime - timeInfo->inputBufferAdcTime;
    // An age below zero or above one second is treated as unreliable, and the arrival estimate is
    // used instead.
    if (age < 0 || age > 1)
        return arrived;
    // Only the age is taken from the stream clock and applied to the monotonic now, so the result
    // does not depend on where the stream clock starts.
    return now - qint64(age * 1e9);
}
