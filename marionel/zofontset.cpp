#include "zofontset.h"

#include "zoplatform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace {

QString envFolder(const char *name, const QString &fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QFile::decodeName(v);
}

// fontconfig's usual folders on Debian, the user's own ones included.
QStringList roots(const QString &loFolder)
{
    const QString home = QDir::homePath();
    const QString data = envFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    const QString config = envFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    return {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"), data + QStringLiteral("/fonts"),
            home + QStringLiteral("/.fonts"), QDir::cleanPath(loFolder + QStringLiteral("/../share/fonts")),
            QStringLiteral("/etc/fonts"), config + QStringLiteral("/fontconfig")};
}

} // namespace

namespace ZoFontSet {

QString fingerprint(const QString &loFolder)
{
    // A font added, removed or rewritten changes a stamp here; reading them
    // costs about a millisecond for the few hundred files of a desktop.
    QStringList lines;
    for (const QString &root : roots(loFolder)) {
        lines << root + QLatin1Char(' ') + ZoPlatform::fileStamp(root);
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            lines << path + QLatin1Char(' ') + ZoPlatform::fileStamp(path);
        }
    }
    lines.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace ZoFontSet
