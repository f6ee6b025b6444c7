#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The machine's audio input devices as the sound library sees them.
namespace ZoSoundDevices {

// Input devices, in device order, each name once; *ok is false when the
// sound library could not be started (the list is then empty).
QStringList inputDeviceNames(bool *ok = nullptr);
// The default input device's name, empty when the machine has none.
QString defaultInputDeviceName();

// True when VORPANE_CAPTURE names the generated tone ("synthetic[:hz]")
// that zomrecord then records instead of a device; *hz gets its pitch.
bool syntheticCapture(double *hz = nullptr);
// Whether a recording will have a narration source: the generated tone, or
// an input device on this machine.
bool captureAvailable();
// The sound library's text for one of its error codes.
QString errorText(int error);

// Replaces the enumeration (tests); its first name counts as the default
// device. An empty function brings the sound library back.
using Provider = std::function<QStringList()>;
void setProvider(Provider provider);

// The emulated sound mapper's "Record" value: the stored name, else the
// default input device's name.
QString soundMapperKey();
void registerSoundMapperDefault();

} // namespace ZoSoundDevices
