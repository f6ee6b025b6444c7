#pragma once

#include "capturesource.h"

#include <QString>

#include <portaudio.h>

// Captures the input device chosen in Preferences (the "Sound Mapper"
// "Record" value), else the default input device, through PortAudio.
class PortAudioSource : public CaptureSource
{
public:
    PortAudioSource() = default;
    ~PortAudioSource() override;

    bool open(double sampleRate, int channels, Callback callback) override;
    int channels() const override;
    void run(const std::atomic<bool> &stopRequested) override;

    // The input device whose name is the chosen one, else the default one.
    static PaDeviceIndex inputDevice(const QString &chosenName);

private:
    static int streamCallback(const void *input, void *output, unsigned long frames,
                              const PaStreamCallbackTimeInfo *timeInfo,
                              PaStreamCallbackFlags statusFlags, void *self);
    // The moment the buffer's first frame was captured, on the monotonic clock.
    qint64 firstFrameNs(const PaStreamCallbackTimeInfo *timeInfo, unsigned long frames) const;
    void close();

    PaStream *m_stream = nullptr;
    PaStreamParameters m_parameters {};
    Callback m_callback;
    double m_sampleRate = 0;
};
