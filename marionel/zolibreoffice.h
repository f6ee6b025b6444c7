#pragma once

#include <QString>

// The installed LibreOffice as the renderer sees it: the soffice of
// VORPANE_SOFFICE or PATH, asked for its version.
namespace ZoLibreOffice {

struct Probe
{
    bool usable = false;       // answered "LibreOffice X.Y..." with X >= 6
    QString version;           // "7.4.7.2"
    QString programFolder;     // the folder of the resolved soffice
};

QString sofficePath();
// A usable answer is kept per installation (in the process and beside the
// render cache); a failed one is asked again at the next call. Runs without a
// Qt event loop.
Probe probe();

} // namespace ZoLibreOffice
