#include "capturesource.h"
#include "portaudiosource.h"
#include "syntheticsource.h"

#include <QByteArray>

std::unique_ptr<CaptureSource> CaptureSource::fromEnvironment()
{
    const QByteArray choice = qgetenv("VORPANE_CAPTURE");
    const QByteArray synthetic("synthetic");
    if (choice == synthetic || choice.startsWith(synthetic + ':')) {
        const double hz = choice.mid(synthetic.size() + 1).toDouble();
        return std::make_unique<SyntheticSource>(hz > 0 ? hz : 440.0);
    }
    return std::make_unique<PortAudioSource>();
}
