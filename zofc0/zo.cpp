#include "zo.h"
#include "zopref.h"

#include <QDir>
#include <QStandardPaths>

namespace Zo {

QString appDataPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + ZoPref::company_title() + QLatin1Char('/') + ZoPref::product_name();
    QDir().mkpath(path);
    return path;
}

QString picturePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString musicPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}

QString videoPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QString documentsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString escapeFileName(const QString &name, QChar replacement)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString result = name;
    for (QChar &c : result) {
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
