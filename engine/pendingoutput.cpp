#include "pendingoutput.h"

#include "vorpaneunits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString PendingOutput::begin(const QString &finalPath)
{
    discard();
    m_final = QDir::fromNativeSeparators(finalPath);
    const QFileInfo target(m_final);
    const QString suffix = target.suffix();
    QString name = QLatin1Char('.') + target.completeBaseName() + QStringLiteral(".part");
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    m_partial = Vorpaneunits::MakeUniqueFileName(target.dir().filePath(name));
    return QDir::toNativeSeparators(m_partial);
}

QString PendingOutput::commit()
{
    if (m_partial.isEmpty())
        return QString();
    for (;;) {
        // A rename never replaces a file, so a name taken since the look is
        // refused and the next free one is tried.
        const QString target = Vorpaneunits::MakeUniqueFileName(m_final);
        if (QFile::rename(m_partial, target)) {
            m_partial.clear();
            return QDir::toNativeSeparators(target);
        }
        if (!QFileInfo::exists(target) || !QFileInfo::exists(m_partial)) {
            discard();
            return QString();
        }
    }
}

void PendingOutput::discard()
{
    if (!m_partial.isEmpty())
        QFile::remove(m_partial);
    m_partial.clear();
}
