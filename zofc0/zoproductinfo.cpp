/*
 * The product facts live in one static table guarded by a mutex. productInfo reads it, setOverride
 * replaces or adds an entry for the rest of the process, and sendCIACollect does nothing.
 */
#include "zoproductinfo.h"

#include <QHash>
#include <QMutex>

namespace {

QMutex &infoMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QString> &table()
{
    // The table is built on the first call, which always happens inside the lock.
    static QHash<QString, QString> values{
        {QStringLiteral("SINGLETON_APP_ID"), QStringLiteral("vorpane-instance")},
        {QStringLiteral("PRODUCT_NAME"), QStringLiteral("vorpane")},
        {QStringLiteral("BRAND_TITLE"), QStringLiteral("vorpane")},
        {QStringLiteral("COMPANY_TITLE"), QStringLiteral("VorpaneProject")},
        {QStringLiteral("APP_CODE"), QStringLiteral("vorpane")},
        {QStringLiteral("profile_default"), QStringLiteral("H.264_MPEG4-MP4")},
        {QStringLiteral("profile_filter"), QString()},
        {QStringLiteral("need_support_cuda"), QStringLiteral("true")},
    };
    return values;
}

} // namespace

QString ZoProductInfo::productInfo(const QString &key)
{
    QMutexLocker lock(&infoMutex());
    // QHash::value returns an empty string for a key it lacks.
    return table().value(key);
}

void ZoProductInfo::sendCIACollect(const QString &)
{
}

void ZoProductInfo::setOverride(const QString &key, const QString &value)
{
    QMutexLocker lock(&infoMutex());
    table().insert(key, value);
}
