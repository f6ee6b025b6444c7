// A task's value map from its profile, and the common document of several
// tasks' profiles for the settings panel.

#include "zoprofilemanager.h"

#include "zomtaskitemdata.h"

#include <QMap>

using namespace ZoProfileXml;

namespace {

// Walks every element depth-first. Each non-empty id maps to its text, or to a null QVariant when
// the text is empty. An id met again later in document order overwrites the earlier value.
void collectValues(const QDomElement &element, QVariantMap &values)
{
    const QString id = element.attribute(QStringLiteral("id"));
    if (!id.isEmpty()) {
        const QString text = ZoProfileManager::elementText(element);
        if (text.isEmpty()) {
            values.insert(id, QVariant());
        } else {
            values.insert(id, text);
            ZoProfileManager::keepOriginalValue(values, id, text);
        }
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        collectValues(child, values);
}

// Counts are taken by value and returned with each direct child's tag added once per occurrence. A
// null parent has no children and leaves the counts unchanged.
QMap<QString, int> countChildTags(const QDomElement &parent, QMap<QString, int> counts)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        ++counts[child.tagName()];
    return counts;
}

// The longest shared prefix. For example, ("a","b","c") and ("a","x") give ("a").
QStringList commonLeading(const QStringList &a, const QStringList &b)
{
    QStringList common;
    for (int i = 0; i < a.size() && i < b.size() && a.at(i) == b.at(i); ++i)
        common.append(a.at(i));
    return common;
}

} // namespace

// Builds the profile with its default presets and its templates, then reads every id's value.
// Profiles outside the user profiles count as built in.
void ZoProfileManager::fillProfileData(ZomProfileData *pd) const
{
    QDomDocument doc = createProfileDocument(pd->url);
    applyTemplates(doc);
    collectValues(doc.documentElement(), pd->values);
    pd->builtIn = !isUserProfileUrl(pd->url);
}

// For these three ids, the value is also stored under the id prefixed with an underscore. For
// example, id "s" with text "5" also sets "_s" to "5".
void ZoProfileManager::keepOriginalValue(QVariantMap &values, const QString &id, const QString &value)
{
    if (id == QLatin1String("s") || id == QLatin1String("b/") || id == QLatin1String("r"))
        values.insert(QLatin1Char('_') + id, value);
}

// Tasks with the same preset key share one document. A single distinct document is returned as it
// is. Otherwise only tags counted once per document are kept, with lists reduced to the entries
// common to all documents. Group lists and groups come after the other tags.
QDomDocument ZoProfileManager::mergeProfiles(const QList<ZomTaskItemData *> &tasks)
{
    if (tasks.isEmpty() || tasks.first()->profileData.url.isEmpty())
        return QDomDocument();
    QStringList keys;
    QList<QDomDocument> docs;
    for (const ZomTaskItemData *task : tasks) {
        const QString key = task->profileData.presetKey(m_groupListTags);
        if (keys.contains(key))
            continue;
        keys.append(key);
        docs.append(createProfileDocument(task->profileData.url, task->profileData.presetNames(m_groupListTags)));
    }
    if (docs.size() == 1)
        return docs.first();

    QStringList templates;
    for (int i = 0; i < docs.size(); ++i) {
        const QStringList own = splitList(docs.at(i).documentElement().attribute(QStringLiteral("templates")), QString());
        // Only the leading templates that every document shares are kept. With none in common, the
        // documents cannot be merged and an empty document is returned.
        templates = i == 0 ? own : commonLeading(templates, own);
    }
    if (templates.isEmpty())
        return QDomDocument();

    QDomDocument merged;
    QDomElement root = merged.createElement(QStringLiteral("format"));
    root.setAttribute(QStringLiteral("templates"), templates.join(QLatin1Char(',')));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    merged.appendChild(root);

    QMap<QString, int> counts;
    for (const QDomDocument &doc : qAsConst(docs))
        counts = countChildTags(doc.documentElement(), counts);
    // The map's iteration order puts the kept tags in alphabetical order. A count equal to the
    // number of documents is taken to mean that the tag is present in each one.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() != docs.size() || m_groupListTags.contains(it.key()) || m_groupTags.contains(it.key()))
            continue;
        QDomElement element = merged.createElement(it.key());
        QString items;
        QString itemData;
        if (commonList(docs, QString(), it.key(), items, itemData)) {
            element.setAttribute(QStringLiteral("items"), items);
            element.setAttribute(QStringLiteral("item_data"), itemData);
        }
        root.appendChild(element);
    }
    for (const QString &tag : m_groupListTags + m_groupTags) {
        const QDomElement group = mergeGroup(docs, merged, tag);
        if (!group.isNull())
            root.appendChild(group);
    }
    return merged;
}

// The same count-and-intersect step, one group level down. A group with no common child gives a
// null element, which the caller skips.
QDomElement ZoProfileManager::mergeGroup(const QList<QDomDocument> &docs, QDomDocument &merged,
                                         const QString &groupTag)
{
    QMap<QString, int> counts;
    for (const QDomDocument &doc : docs)
        counts = countChildTags(doc.documentElement().firstChildElement(groupTag), counts);
    QDomElement group = merged.createElement(groupTag);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() != docs.size())
            continue;
        QDomElement element = merged.createElement(it.key());
        QString items;
        QString itemData;
        if (commonList(docs, groupTag, it.key(), items, itemData)) {
            element.setAttribute(QStringLiteral("items"), items);
            element.setAttribute(QStringLiteral("item_data"), itemData);
        }
        group.appendChild(element);
    }
    return group.hasChildNodes() ? group : QDomElement();
}

// Documents whose element has neither items nor item_data are skipped. m_firstList marks the first
// list taken, so that list seeds the intersection. The separator of the last list read is used to
// join the result. The result is false when no document had a list.
bool ZoProfileManager::commonList(const QList<QDomDocument> &docs, const QString &groupTag, const QString &tag,
                                  QString &items, QString &itemData)
{
    items.clear();
    itemData.clear();
    QStringList commonItems;
    QStringList commonData;
    QString separator;
    bool result = false;
    m_firstList = true;
    for (const QDomDocument &doc : docs) {
        QDomElement parent = doc.documentElement();
        if (!groupTag.isEmpty())
            parent = parent.firstChildElement(groupTag);
        QDomElement element = parent.firstChildElement(tag);
        if (!element.hasAttribute(QStringLiteral("items")) && !element.hasAttribute(QStringLiteral("item_data")))
            continue;
        mirrorLists(element);
        result = true;
        separator = element.attribute(QStringLiteral("list_sep"));
        intersectLists(commonItems, commonData, splitList(element.attribute(QStringLiteral("items")), separator),
                       splitList(element.attribute(QStringLiteral("item_data")), separator));
        m_firstList = false;
    }
    if (result) {
        items = joinList(commonItems, separator);
        itemData = joinList(commonData, separator);
    }
    return result;
}

// The first list is taken whole. After that, an accumulated entry survives only if its data value
// appears in the new data, compared case-insensitively, and it keeps its own label and position.
// For example, common data (a,b,c) and new data (B,c) give (b,c).
void ZoProfileManager::intersectLists(QStringList &commonItems, QStringList &commonData, const QStringList &items,
                                      const QStringList &data)
{
    if (m_firstList && commonItems.isEmpty() && commonData.isEmpty()) {
        commonItems = items;
        commonData = data;
        return;
    }
    QStringList keptItems;
    QStringList keptData;
    for (int i = 0; i < commonData.size(); ++i) {
        if (data.contains(commonData.at(i), Qt::CaseInsensitive)) {
            keptItems.append(commonItems.value(i));
            keptData.append(commonData.at(i));
        }
    }
    commonItems = keptItems;
    commonData = keptData;
}
