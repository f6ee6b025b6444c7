/*
 * Keeps registry-style values in an INI file under the user's generic config folder, with two
 * tables of program-supplied providers layered around it. Every public call takes one process-wide
 * mutex and normalises the key, so backslashes and slashes name the same QSettings group. A read
 * asks the virtual table first, then the file, then the defaulted table; a write goes to the file
 * unless a virtual provider claims the entry.
 */
#include "zoregistry.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace {

QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

struct Providers
{
    QHash<QString, ZoRegistry::Provider> virtualValues;
    QHash<QString, ZoRegistry::Provider> defaultedValues;
};

Providers &providers()
{
    static Providers p;
    return p;
}

// Backslashes become slashes and trailing separators go, so "HKCU\\Software\\X\\" becomes
// "HKCU/Software/X".
QString groupOf(const QString &key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

QString entryOf(const QString &key, const QString &name)
{
    // An empty value name maps to "(Default)": key "HKCU\\A" with name "" gives
    // "HKCU/A/(Default)".
    return groupOf(key) + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("(Default)") : name);
}

// A marker entry so an empty key still exists.
const QString kKeyMarker = QStringLiteral("(Key)");

QSettings openStore()
{
    return QSettings(ZoRegistry::filePath(), QSettings::IniFormat);
}

// True only when the entry has a provider, the function is non-empty and it reports a value.
bool lookupProvider(const QHash<QString, ZoRegistry::Provider> &table, const QString &entry, QString *value)
{
    const auto it = table.constFind(entry);
    return it != table.constEnd() && it.value() && it.value()(value);
}

} // namespace

QString ZoRegistry::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/VorpaneProject/registry.ini");
}

bool ZoRegistry::openKey(const QString &key)
{
    QMutexLocker lock(&registryMutex());
    // The trailing slash keeps key "A/B" from matching a virtual value under "A/BC".
    const QString prefix = groupOf(key) + QLatin1Char('/');
    for (const QString &entry : providers().virtualValues.keys())
        if (entry.startsWith(prefix))
            return true;
    QSettings s = openStore();
    s.beginGroup(groupOf(key));
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

bool ZoRegistry::createKey(const QString &key)
{
    QMutexLocker lock(&registryMutex());
    QSettings s = openStore();
    // The marker gives an otherwise empty key a child entry, so openKey finds it afterwards.
    const QString marker = groupOf(key) + QLatin1Char('/') + kKeyMarker;
    if (!s.contains(marker))
        s.setValue(marker, true);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool ZoRegistry::readString(const QString &key, const QString &name, QString *value)
{
    QMutexLocker lock(&registryMutex());
    const QString entry = entryOf(key, name);
    QString v;
    if (lookupProvider(providers().virtualValues, entry, &v)) {
        if (value)
            *value = v;
        return true;
    }
    // A virtual provider that reports no value still hides the stored value and any default.
    if (providers().virtualValues.contains(entry))
        return false;
    QSettings s = openStore();
    if (s.contains(entry)) {
        if (value)
            *value = s.value(entry).toString();
        return true;
    }
    if (lookupProvider(providers().defaultedValues, entry, &v)) {
        if (value)
            *value = v;
        return true;
    }
    return false;
}

bool ZoRegistry::readDword(const QString &key, const QString &name, quint32 *value)
{
    QString text;
    // readString takes the lock itself, so this method must not lock first: QMutex is not
    // recursive.
    if (!readString(key, name, &text))
        return false;
    bool ok = false;
    // Text that is not an unsigned 32-bit decimal, such as "-1", fails the read and leaves *value
    // unchanged.
    const quint32 v = text.toUInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool ZoRegistry::writeString(const QString &key, const QString &name, const QString &value)
{
    QMutexLocker lock(&registryMutex());
    const QString entry = entryOf(key, name);
    // Virtual entries are read-only: writing one fails without touching the file.
    if (providers().virtualValues.contains(entry))
        return false;
    QSettings s = openStore();
    s.setValue(entry, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool ZoRegistry::writeDword(const QString &key, const QString &name, quint32 value)
{
    return writeString(key, name, QString::number(value));
}

void ZoRegistry::setVirtualValue(const QString &key, const QString &name, Provider provider)
{
    QMutexLocker lock(&registryMutex());
    providers().virtualValues.insert(entryOf(key, name), std::move(provider));
}

void ZoRegistry::setDefaultedValue(const QString &key, const QString &name, Provider provider)
{
    QMutexLocker lock(&registryMutex());
    providers().defaultedValues.insert(entryOf(key, name), std::move(provider));
}
