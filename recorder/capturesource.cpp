#include "capturesource.h"
#include "portaudiosource.h"
#include "syntheticsource.h"
#include "zosounddevices.h"

// Gives the tone generator at the frequency syntheticCapture reports when it answers true;
// otherwise the sound card.
std::unique_ptr<CaptureSource> CaptureSource::fromEnvironment()
{
    double hz = 0;
    if (ZoSoundDevices::syntheticCapture(&hz))
        return std::make_unique<SyntheticSource>(hz);
    return std::make_unique<PortAudioSource>();
}
