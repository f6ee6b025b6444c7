/*
 * Builds a two-level item model from the profile repository: top rows are the catalogs, and their
 * children are profile rows whose KeyRole holds the profile's url. rebuild clears the model, adds
 * the catalog rows and then the profile rows. Each profile is placed once in every catalog it
 * names and once in the "All Profiles" row. A preference picks the graphics card, which sets the
 * CUDA and ATI roles on profiles with a nonzero "h264" info. updateProfile adds or removes one
 * profile without a rebuild, and every change ends with the children sorted.
 */
#include "zoprofilemodel.h"

#include "zopref.h"
#include "zoproductinfo.h"
#include "zoprofilemanager.h"

// Key of the top row that gathers every profile; any key with no catalog row of its own also falls
// back to this row.
const QString ZoProfileModel::AllProfilesKey = QStringLiteral("unamed");

ZoProfileModel::ZoProfileModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

ZoProfileModel::~ZoProfileModel() = default;

void ZoProfileModel::setIconPath(const QString &folder)
{
    m_iconPath = folder;
}

void ZoProfileModel::setManager(ZoProfileManager *manager)
{
    m_manager = manager;
    // The model is rebuilt at once; a null manager leaves it empty.
    rebuild();
}

bool ZoProfileModel::hasProfile(const QString &url) const
{
    return m_manager && m_manager->hasProfile(url);
}

void ZoProfileModel::setLanguage(const QString &code)
{
    // The same code returns without work; otherwise the rebuild re-reads every text from the
    // manager, and the code itself is only compared here.
    if (code == m_language)
        return;
    m_language = code;
    if (m_manager)
        rebuild();
}

void ZoProfileModel::refresh()
{
    if (m_manager)
        rebuild();
}

void ZoProfileModel::rebuild()
{
    // Cleared before the null check, so a model without a manager ends with no rows.
    clear();
    if (!m_manager)
        return;
    // Catalog rows must exist before profile rows, or catalogItem would send every profile to "All
    // Profiles".
    addCatalogRows();
    addProfileRows();
}

QString ZoProfileModel::iconFile(const QString &name) const
{
    // Joined with '/' even when the folder is empty, which gives "/name".
    return m_iconPath + QLatin1Char('/') + name;
}

QStandardItem *ZoProfileModel::catalogItem(const QString &name)
{
    // An exact key match wins; the "All Profiles" row seen during the scan is kept as the
    // fallback.
    QStandardItem *all = nullptr;
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *group = item(row);
        const QString key = group->data(KeyRole).toString();
        if (key == name)
            return group;
        if (key == AllProfilesKey)
            all = group;
    }
    if (all)
        return all;
    // Created on first need, so it comes after every catalog row.
    all = new QStandardItem(QIcon(iconFile(QStringLiteral("all_16.png"))), tr("All Profiles"));
    all->setData(AllProfilesKey, KeyRole);
    appendRow(all);
    return all;
}

void ZoProfileModel::addCatalogRows()
{
    for (const ZoProfileCatalog &catalog : m_manager->catalogs()) {
        auto *group = new QStandardItem(QIcon(iconFile(catalog.icon)), catalog.text);
        group->setData(catalog.name, KeyRole);
        appendRow(group);
    }
}

QStandardItem *ZoProfileModel::newProfileItem(const QString &url, const QString &text) const
{
    auto *item = new QStandardItem(QIcon(iconFile(m_manager->profileIcon(url))), text);
    item->setToolTip(m_manager->profileDescription(url));
    item->setData(url, KeyRole);
    return item;
}

void ZoProfileModel::addToCatalogs(QStandardItem *item, const QStringList &keys)
{
    bool first = true;
    for (const QString &key : keys) {
        // The first key gets the item itself and each later key a clone, since one item can sit
        // under only one parent.
        catalogItem(key)->appendRow(first ? item : item->clone());
        first = false;
    }
}

void ZoProfileModel::addProfileRows()
{
    const int cardType = detectedCard();
    // With a non-empty "profile_filter", the profiles' own catalogs are ignored, so built-in
    // profiles appear only under "All Profiles".
    const bool filtered = !ZoProductInfo::productInfo(QStringLiteral("profile_filter")).isEmpty();
    const QStringList urls = m_manager->documents().keys();
    for (const QString &url : urls) {
        // Only profile files count; templates and presets in the same map are skipped.
        if (!url.endsWith(QLatin1String("format.xml")))
            continue;
        const bool user = isUserProfileUrl(url);
        QStringList keys;
        QString text;
        if (user) {
            text = m_manager->profileFullName(url);
            keys << QStringLiteral("User Defined");
        } else {
            // For example, short name "X" and full name "Y" give "X - Y"; a user profile shows
            // only its full name.
            text = m_manager->profileName(url) + QStringLiteral(" - ") + m_manager->profileFullName(url);
        }
        QStandardItem *item = newProfileItem(url, text);
        setCardRoles(item, cardType);
        if (!filtered)
            keys = m_manager->profileCatalogs(url);
        keys << AllProfilesKey;
        addToCatalogs(item, keys);
    }
    sortGroups();
}

// Until a detection has answered there is no card to show (2: none).
int ZoProfileModel::detectedCard()
{
    return ZoPref::value(QStringLiteral("useGpuAcceleratorType"), 2).toInt();
}

void ZoProfileModel::setCardRoles(QStandardItem *item, int cardType) const
{
    // A profile whose "h264" info is not a nonzero integer gets no card roles, so its CudaRole
    // stays invalid.
    if (m_manager->profileInfo(item->data(KeyRole).toString(), QStringLiteral("h264")).toInt() == 0)
        return;
    // Type 0 marks CUDA and 1 marks ATI; any other value leaves both false.
    item->setData(cardType == 0, CudaRole);
    item->setData(cardType == 1, AtiRole);
}

void ZoProfileModel::refreshCardRoles()
{
    if (!m_manager)
        return;
    const int cardType = detectedCard();
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *group = item(row);
        for (int child = 0; child < group->rowCount(); ++child) {
            QStandardItem *profile = group->child(child);
            // Only the rows that were given badges; a profile added later has none.
            if (profile->data(CudaRole).isValid())
                setCardRoles(profile, cardType);
        }
    }
}

void ZoProfileModel::updateProfile(const QString &url, bool add)
{
    if (m_manager && url.endsWith(QLatin1String("format.xml"))) {
        // A profile added here shows its full name only and gets no card roles.
        if (add)
            addToCatalogs(newProfileItem(url, m_manager->profileFullName(url)),
                          m_manager->profileCatalogs(url) << AllProfilesKey);
        else
            removeProfileRows(url);
    }
    // Groups are sorted even when the url was not a profile file.
    sortGroups();
}

// Looked up by url in every group, so the rows go also when the repository
// has already forgotten the file.
void ZoProfileModel::removeProfileRows(const QString &url)
{
    // At most one row per group is removed, since a profile sits once in each catalog.
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *group = item(row);
        for (int child = 0; child < group->rowCount(); ++child) {
            if (group->child(child)->data(KeyRole).toString() == url) {
                group->removeRow(child);
                break;
            }
        }
    }
}

void ZoProfileModel::sortGroups()
{
    // Sorts each group's children by the text of column 0.
    for (int row = 0; row < rowCount(); ++row)
        item(row)->sortChildren(0);
}
