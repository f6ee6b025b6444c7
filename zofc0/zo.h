#pragma once

#include <QChar>
#include <QString>

namespace Zo {

QString appDataPath();      // created; user profiles live in its "/user"
QString picturePath();
QString musicPath();
QString videoPath();
QString documentsPath();
// Where a chooser opens: the remembered folder while it exists, else the
// folder of its kind (documents unless given) when there is one, else the
// home folder. A folder that is not there would stand in the chooser's name
// box; none is made.
QString chooserFolder(const QString &remembered, const QString &kindFolder = documentsPath());
// "No program is set to open videos (.mp4) on this computer", and the like
// for folders, web pages and other files.
QString noProgramText(const QString &path);
// Characters that cannot stand in a portable file name become the replacement.
QString escapeFileName(const QString &name, QChar replacement);
QString escapeHtml(const QString &text);

} // namespace Zo
