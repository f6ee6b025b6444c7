#pragma once

#include <QString>

// Whether a presentation file is encrypted under an open password. LibreOffice
// reads a whole presentation package before it asks for the password; these
// marks are read in a moment. A false answer leaves the decision to
// LibreOffice.
namespace ZoDeckProtection {

bool needsPassword(const QString &path);

} // namespace ZoDeckProtection
