#pragma once

#include <QString>

#include <functional>

// The settings store that stands in for the system registry: an INI file in
// the user's config folder with the same key paths ("HKCU/Software/...") and
// value names. Values can also be supplied by the program: a virtual value is
// computed at every read; a defaulted value answers only while none is stored.
class ZoRegistry
{
public:
    using Provider = std::function<bool(QString *value)>;   // false: no value

    // "HKCU\\Software\\X" and "HKCU/Software/X" name the same key.
    static bool openKey(const QString &key);
    static bool createKey(const QString &key);
    static bool readDword(const QString &key, const QString &name, quint32 *value);
    static bool writeDword(const QString &key, const QString &name, quint32 value);
    static bool readString(const QString &key, const QString &name, QString *value);
    static bool writeString(const QString &key, const QString &name, const QString &value);

    static void setVirtualValue(const QString &key, const QString &name, Provider provider);
    static void setDefaultedValue(const QString &key, const QString &name, Provider provider);

    static QString filePath();
};
