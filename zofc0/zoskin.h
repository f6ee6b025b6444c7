#pragma once

#include <QFileInfo>
#include <QHash>
#include <QMetaType>
#include <QString>

// One skin folder: its pictures and the values of its skin.ini.
class ZoSkin
{
public:
    explicit ZoSkin(const QString &name);

    QString name() const;
    // The folder fileInfo() looks in; starts as the skin's application folder.
    QString url() const;
    void setUrl(const QString &folder);
    QFileInfo fileInfo(const QString &name) const;     // callers check exists()
    // A value of skin.ini's [properties]; empty when unset.
    QString property(const QString &name) const;

private:
    QString m_name;
    QString m_url;
    QHash<QString, QString> m_properties;
};

Q_DECLARE_METATYPE(ZoSkin *)
