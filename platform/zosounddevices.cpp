/*
 * Reports the audio input devices, either from a provider installed with setProvider or by
 * starting PortAudio for the length of one query. The default device name, the synthetic-tone
 * switch read from VORPANE_CAPTURE and the sound mapper's defaulted "Record" value all build on
 * these lookups.
 */
#include "zosounddevices.h"

#include "zoregistry.h"

#include <portaudio.h>

namespace ZoSoundDevices {

namespace {

Provider &provider()
{
    static Provider p;
    return p;
}

// Pa_Initialize and Pa_Terminate pair up around one look at the devices.
class PaSession
{
public:
    PaSession() : m_ok(Pa_Initialize() == paNoError) {}
    ~PaSession() { Pa_Terminate(); }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

} // namespace

QStringList inputDeviceNames(bool *ok)
{
    if (ok)
        *ok = true;
    if (provider()) {
        // Provider names are deduplicated the same way as the names gathered from real devices.
        QStringList names = provider()();
        names.removeDuplicates();
        return names;
    }
    QStringList names;
    PaSession session;
    if (!session.ok()) {
        if (ok)
            *ok = false;
        return names;
    }
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
        // Devices without input channels, such as output-only ones, are skipped.
        if (!info || info->maxInputChannels <= 0)
            continue;
        const QString name = QString::fromUtf8(info->name);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QString defaultInputDeviceName()
{
    if (provider()) {
        const QStringList names = provider()();
        // The provider's first name is the default; an empty list gives an empty name.
        return names.value(0);
    }
    PaSession session;
    if (!session.ok())
        return QString();
    const PaDeviceIndex device = Pa_GetDefaultInputDevice();
    const PaDeviceInfo *info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    return info ? QString::fromUtf8(info->name) : QString();
}

bool syntheticCapture(double *hz)
{
    const QByteArray choice = qgetenv("VORPANE_CAPTURE");
    const QByteArray synthetic("synthetic");
    // Accepts "synthetic" or "synthetic:<hz>"; anything else, such as "synthetics", means a real
    // device.
    if (choice != synthetic && !choice.startsWith(synthetic + ':'))
        return false;
    if (hz) {
        // "synthetic:1000" gives 1000; plain "synthetic", "synthetic:abc" or a non-positive pitch
        // falls back to 440.
        const double asked = choice.mid(synthetic.size() + 1).toDouble();
        *hz = asked > 0 ? asked : 440.0;
    }
    return true;
}

bool captureAvailable()
{
    return syntheticCapture() || !inputDeviceNames().isEmpty();
}

QString errorText(int error)
{
    return QString::fromUtf8(Pa_GetErrorText(PaError(error)));
}

void setProvider(Provider p)
{
    provider() = std::move(p);
}

QString soundMapperKey()
{
    return QStringLiteral("HKCU\\Software\\Microsoft\\Multimedia\\Sound Mapper");
}

void registerSoundMapperDefault()
{
    ZoRegistry::setDefaultedValue(soundMapperKey(), QStringLiteral("Record"), [](QString *value) {
        *value = defaultInputDeviceName();
        return !value->isEmpty();
    });
}

} // namespace ZoSoundDevices
