#pragma once

#include <QChar>
#include <QString>

namespace Zo {

QString appDataPath();      // created; user profiles live in its "/user"
QString picturePath();
QString musicPath();        // created when missing
QString videoPath();
QString documentsPath();
// Characters that cannot stand in a portable file name become the replacement.
QString escapeFileName(const QString &name, QChar replacement);
QString escapeHtml(const QString &text);

} // namespace Zo
