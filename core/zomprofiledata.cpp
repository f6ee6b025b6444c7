/*
 * Derives a profile choice's clip start and length in hundredths from its "ss" and "t" values, and
 * a key naming the profile file and the chosen presets.
 */
#include "zomprofiledata.h"
#include "zotexts.h"

qint64 ZomProfileData::startTime() const
{
    return parseTimeText(values.value(QStringLiteral("ss")).toString());
}

qint64 ZomProfileData::duration() const
{
    return parseTimeText(values.value(QStringLiteral("t")).toString());
}

QStringList ZomProfileData::presetNames(const QStringList &tags) const
{
    QStringList names;
    for (const QString &tag : tags)
        names.append(presets.value(tag).value(QStringLiteral("value")).toString());
    return names;
}

QString ZomProfileData::presetKey(const QStringList &tags) const
{
    // Tab-separated: two tags give url\tA\tB.
    return url + QLatin1Char('\t') + presetNames(tags).join(QLatin1Char('\t'));
}
