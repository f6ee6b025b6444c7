/*
 * Small stateless helpers over Qt: standard user folders from QStandardPaths, the application's
 * own data folder, the folder a chooser opens in, the message for a path no program opens, and
 * file-name and HTML escaping.
 */
#include "zo.h"
#include "zopref.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace Zo {

QString appDataPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + ZoPref::company_title() + QLatin1Char('/') + ZoPref::product_name();
    // mkpath's result is ignored, so the path is returned even when the folder could not be made.
    QDir().mkpath(path);
    return path;
}

QString picturePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString musicPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

QString videoPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QString documentsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString chooserFolder(const QString &remembered, const QString &kindFolder)
{
    // The remembered folder wins, then the kind folder; an empty or non-directory entry is
    // skipped, and the home folder is the fallback.
    for (const QString &folder : {remembered, kindFolder}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

QString noProgramText(const QString &path)
{
    const QFileInfo info(path);
    QString kind;
    if (info.isDir()) {
        kind = QCoreApplication::translate("Zo", "folders");
    } else {
        // For "clip.mp4" the type is "video/mp4", giving "videos (.mp4)"; a file without a suffix
        // gets no bracket.
        const QString type = QMimeDatabase().mimeTypeForFile(info).name();
        const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(" (.%1)").arg(info.suffix());
        if (type.startsWith(QLatin1String("video/")))
            kind = QCoreApplication::translate("Zo", "videos") + suffix;
        else if (type == QLatin1String("text/html"))
            kind = QCoreApplication::translate("Zo", "web pages") + suffix;
        else
            kind = QCoreApplication::translate("Zo", "files") + suffix;
    }
    return QCoreApplication::translate("Zo", "No program is set to open %1 on this computer").arg(kind);
}

QString escapeFileName(const QString &name, QChar replacement)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString result = name;
    for (QChar &c : result) {
        // Each UTF-16 unit is replaced one for one, so the length stays the same: "a:b?.txt" with
        // '_' becomes "a_b_.txt".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            c = replacement;
    }
    return result;
}

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace Zo
