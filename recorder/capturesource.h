#pragma once

#include "zorecordprotocol.h"

#include <atomic>
#include <functional>
#include <memory>

// Where the recorder's 16-bit buffers come from: the sound card, or a
// generated tone on machines without one.
class CaptureSource
{
public:
    // Gets each buffer of interleaved 16-bit frames with the moment its first
    // frame was captured (monotonic ns); answers paContinue or paComplete
    // like a PortAudio stream callback.
    using Callback = std::function<int(const void *input, unsigned long frames, qint64 startNs)>;

    static constexpr unsigned long framesPerBuffer = 1024;

    virtual ~CaptureSource() = default;

    // Prepares a capture in the requested format; false when it cannot be
    // had. The channel count may come out lower than requested.
    virtual bool open(double sampleRate, int channels, Callback callback) = 0;
    // The channel count the capture was opened with.
    virtual int channels() const = 0;
    // Captures until the callback answers paComplete, then closes. A capture
    // that stalls after stopRequested is set is abandoned.
    virtual void run(const std::atomic<bool> &stopRequested) = 0;

    // Why open or run could not capture: no input device, or one that
    // could not be opened (the detail is the library's error).
    RecorderFailure failure() const { return m_failure; }
    int failureDetail() const { return m_failureDetail; }

    // The source VORPANE_CAPTURE names: "synthetic[:hz]" gives a tone,
    // anything else the sound card.
    static std::unique_ptr<CaptureSource> fromEnvironment();

protected:
    void setFailure(RecorderFailure failure, int detail = 0)
    {
        m_failure = failure;
        m_failureDetail = detail;
    }

private:
    RecorderFailure m_failure = RecorderFailure::None;
    int m_failureDetail = 0;
};
