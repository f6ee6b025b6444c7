#pragma once

#include "capturesource.h"

#include <QVector>

// A sine tone delivered in real time, buffer by buffer, as a sound card
// would. Time spent suspended (SIGSTOP) is lost, not caught up, so the
// recording holds only the time the recorder ran.
class SyntheticSource : public CaptureSource
{
public:
    // maxChannels stands for the device's input channel limit (0: none).
    explicit SyntheticSource(double frequency = 440.0, int maxChannels = 0);

    bool open(double sampleRate, int channels, Callback callback) override;
    int channels() const override;
    void run(const std::atomic<bool> &stopRequested) override;

private:
    double m_frequency;
    int m_maxChannels;
    double m_sampleRate = 0;
    int m_channels = 0;
    Callback m_callback;
    QVector<qint16> m_buffer;
    double m_phase = 0;
};
