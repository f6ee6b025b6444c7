#pragma once

#include <QString>

// The fonts LibreOffice lays slides out with, as a short fingerprint: the
// files and folders fontconfig reads fonts and its settings from, and
// LibreOffice's own font folder.
namespace ZoFontSet {

// loFolder: LibreOffice's program folder.
QString fingerprint(const QString &loFolder);

} // namespace ZoFontSet
