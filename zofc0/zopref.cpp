/*
 * Preferences are read and written through a fresh QSettings on one INI file per call, under a
 * single process-wide mutex. Each write is synced before the lock is released. Names and folders
 * are derived from ZoProductInfo and ZoPlatform, and the skin folder follows the zofc_skin
 * preference.
 */
#include "zopref.h"
#include "zoproductinfo.h"
#include "zoplatform.h"

#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace {

QMutex &prefMutex()
{
    // A function-local static is built on first use, so locking works even before main.
    static QMutex mutex;
    return mutex;
}

const QString kTranslucentKey = QStringLiteral("zofc_translucent_when_skin");
const QString kSkinKey = QStringLiteral("zofc_skin");

} // namespace

QString ZoPref::filePath()
{
    // The file sits in the user's generic config folder, under the company title. With the
    // compiled table, that is VorpaneProject/vorpane.ini.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + company_title() + QStringLiteral("/vorpane.ini");
}

QVariant ZoPref::value(const QString &key, const QVariant &def)
{
    QMutexLocker lock(&prefMutex());
    QSettings store(filePath(), QSettings::IniFormat);
    const QVariant v = store.value(key);
    // An empty list is stored as "@Invalid()" and comes back as an empty
    // list: either way it reads as absent.
    const bool absent = !v.isValid() || (v.type() == QVariant::StringList && v.toStringList().isEmpty());
    // For example, value(key, 7) on a key that was never written returns 7.
    return absent ? def : v;
}

bool ZoPref::setValue(const QString &key, const QVariant &value, bool)
{
    QMutexLocker lock(&prefMutex());
    QSettings store(filePath(), QSettings::IniFormat);
    store.setValue(key, value);
    store.sync();
    // Returns false when the write could not be synced, for example when the file is not writable.
    return store.status() == QSettings::NoError;
}

bool ZoPref::hasKey(const QString &key)
{
    QMutexLocker lock(&prefMutex());
    QSettings store(filePath(), QSettings::IniFormat);
    return store.contains(key);
}

void ZoPref::setTanslucentWhenSkin(bool on)
{
    setValue(kTranslucentKey, on);
}

QString ZoPref::product_name()
{
    return ZoProductInfo::productInfo(QStringLiteral("PRODUCT_NAME"));
}

QString ZoPref::company_title()
{
    return ZoProductInfo::productInfo(QStringLiteral("COMPANY_TITLE"));
}

QString ZoPref::appCode()
{
    return ZoProductInfo::productInfo(QStringLiteral("APP_CODE"));
}

QString ZoPref::appDir()
{
    return ZoPlatform::appDir();
}

QString ZoPref::skinDir()
{
    // For example, this is <appDir>/skins/default while no skin is chosen.
    return appDir() + QStringLiteral("/skins/") + value(kSkinKey, QStringLiteral("default")).toString();
}

QString ZoPref::oemConfigDir()
{
    return appDir() + QStringLiteral("/oem");
}

QString ZoPref::productOEMConfig(const QString &)
{
    // Gives an empty string for every key.
    return QString();
}
