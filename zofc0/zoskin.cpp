/*
 * A skin is read from its folder under the skin root. It keeps the skin's name, a url path of
 * app_<app code> inside that folder, and the properties group of skin.ini as plain text.
 */
#include "zoskin.h"
#include "zopref.h"
#include "zoskinitemmodel.h"

#include <QSettings>
#include <QStringList>

ZoSkin::ZoSkin(const QString &name)
    : m_name(name)
{
    const QString folder = ZoSkinItemModel::skinRootDir() + QLatin1Char('/') + name;
    // For example, app code vorpane gives <root>/<name>/app_vorpane. setUrl can point it
    // elsewhere, and fileInfo builds on whichever path is set.
    m_url = folder + QStringLiteral("/app_") + ZoPref::appCode();
    QSettings ini(folder + QStringLiteral("/skin.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("properties"));
    for (const QString &key : ini.childKeys()) {
        // Values with commas come back as lists; callers want the text as written.
        const QVariant value = ini.value(key);
        // For example, a value written as a,b stays the string "a,b".
        m_properties.insert(key, value.type() == QVariant::StringList
                                     ? value.toStringList().join(QLatin1Char(','))
                                     : value.toString());
    }
}

QString ZoSkin::name() const
{
    return m_name;
}

QString ZoSkin::url() const
{
    return m_url;
}

void ZoSkin::setUrl(const QString &folder)
{
    m_url = folder;
}

QFileInfo ZoSkin::fileInfo(const QString &name) const
{
    return QFileInfo(m_url + QLatin1Char('/') + name);
}

QString ZoSkin::property(const QString &name) const
{
    // An unknown property is an empty string.
    return m_properties.value(name);
}
