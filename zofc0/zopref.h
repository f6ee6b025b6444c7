#pragma once

#include <QString>
#include <QVariant>

// The per-user preference store: one INI file opened by path, so it works
// before the application object exists; every access is locked and every
// write is synced at once.
struct ZoPref
{
    static QVariant value(const QString &key, const QVariant &def = QVariant());
    static bool setValue(const QString &key, const QVariant &value, bool reserved = false);
    static bool hasKey(const QString &key);
    static void setTanslucentWhenSkin(bool on);

    static QString product_name();
    static QString company_title();
    static QString appCode();
    static QString appDir();
    static QString skinDir();
    static QString oemConfigDir();
    static QString productOEMConfig(const QString &key);

    static QString filePath();
};
