/*
 * Reads a task's values from its info map and profile choice, formats some of them for display,
 * and derives the output file name and the length of the clipped part.
 */
#include "zomtaskitemdata.h"
#include "zotexts.h"
#include "zo.h"

QVariant ZomTaskItemData::value(const QString &key) const
{
    return info.value(key);
}

void ZomTaskItemData::setValue(const QString &key, const QVariant &value)
{
    info.insert(key, value);
}

QString ZomTaskItemData::url() const
{
    return info.value(QStringLiteral("url")).toString();
}

QString ZomTaskItemData::name() const
{
    const auto it = info.constFind(QStringLiteral("name"));
    // constFind tells a missing name apart from an empty one: only a missing name falls back to
    // the url's base name.
    return it != info.constEnd() ? it.value().toString() : urlBaseName(url());
}

QString ZomTaskItemData::longName() const
{
    return info.value(QStringLiteral("long_name")).toString();
}

QString ZomTaskItemData::extName() const
{
    return profileData.values.value(QStringLiteral("/ext_name")).toString();
}

qint64 ZomTaskItemData::duration() const
{
    return parseTimeText(info.value(QStringLiteral("duration")).toString());
}

QString ZomTaskItemData::valueText(const QString &key) const
{
    const QVariant v = info.value(key);
    // Sizes use the unit "B" and bitrate uses "b", both with two decimals. A missing value gives
    // empty text.
    if (key == QLatin1String("file_size") || key == QLatin1String("outsize"))
        return v.isValid() ? formatSizeText(v.toLongLong(), QStringLiteral("B"), 2) : QString();
    if (key == QLatin1String("bitrate"))
        return v.isValid() ? formatSizeText(v.toLongLong(), QStringLiteral("b"), 2) : QString();
    // "format" shows long_name rather than the stored value.
    if (key == QLatin1String("format"))
        return longName();
    return v.toString();
}

QString ZomTaskItemData::outputFileName() const
{
    QString base = Zo::escapeFileName(name(), QLatin1Char('_'));
    // The user's file name replaces the escaped task name; the extension always comes from the
    // profile.
    if (!profileData.userItem.fileName.isEmpty())
        base = profileData.userItem.fileName;
    return base + QLatin1Char('.') + extName();
}

qint64 ZomTaskItemData::clippedDuration() const
{
    qint64 start = profileData.startTime();
    const qint64 length = profileData.duration();
    const qint64 media = duration();
    // Without a length the clip runs to the end of the media.
    qint64 end = length == 0 ? media : start + length;
    if (start < 0)
        start = 0;
    if (start > media)
        start = media;
    if (end > media)
        end = media;
    return qMax<qint64>(0, end - start);
}
