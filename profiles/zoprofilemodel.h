#pragma once

#include <QStandardItemModel>

class ZoProfileManager;

// The profiles by catalog: one top-level row per catalog of the general
// template, then "All Profiles"; below them one row per profile, sorted by
// text. Rebuilt from the repository; user profiles are added and removed
// one at a time.
class ZoProfileModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum Roles {
        KeyRole = Qt::UserRole + 1,       // group key, or the profile's url
        CudaRole = Qt::UserRole + 4,
        DisabledRole = Qt::UserRole + 5,  // "disable": grey badges
        AtiRole = Qt::UserRole + 6,
    };
    static const QString AllProfilesKey;  // "unamed"

    explicit ZoProfileModel(QObject *parent = nullptr);
    ~ZoProfileModel() override;

    void setIconPath(const QString &folder);
    void setManager(ZoProfileManager *manager);
    // Whether the profile was read; one that could not be is left out.
    bool hasProfile(const QString &url) const;
    void setLanguage(const QString &code);
    void refresh();
    void updateProfile(const QString &url, bool add);
    // The badge roles again, after a detection of the graphics card answered.
    void refreshCardRoles();
    QStandardItem *catalogItem(const QString &name);

private:
    void rebuild();
    void addCatalogRows();
    void addProfileRows();
    QStandardItem *newProfileItem(const QString &url, const QString &text) const;
    void addToCatalogs(QStandardItem *item, const QStringList &keys);
    void removeProfileRows(const QString &url);
    void sortGroups();
    void setCardRoles(QStandardItem *item, int cardType) const;
    static int detectedCard();
    QString iconFile(const QString &name) const;

    ZoProfileManager *m_manager = nullptr;
    QString m_language;
    QString m_iconPath;
};
