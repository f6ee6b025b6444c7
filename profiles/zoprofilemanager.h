#pragma once

#include "zomprofiledata.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class ZoProperty;
struct ZomTaskItemData;

// One catalog of the general template: key, display text and 16 x 16 icon.
struct ZoProfileCatalog
{
    QString name;
    QString text;
    QString icon;
};

// True for a file inside the user profile folder. Tested by folder prefix,
// so a home folder named "user" does not make built-in profiles user ones.
bool isUserProfileUrl(const QString &url);

// The profile repository: every profile, template and preset file of the
// program's and the user's profile folders, parsed once and kept by absolute
// path. It answers lookups in the current language, completes a profile with
// its presets and templates, fills a task's value map and builds the common
// document of several tasks' profiles.
class ZoProfileManager : public QObject
{
    Q_OBJECT
public:
    explicit ZoProfileManager(QObject *parent = nullptr);
    ~ZoProfileManager() override;

    // Loading.
    void setLanguage(const QString &code);
    QString language() const { return m_language; }
    void load(const QString &folder);
    void loadProfile(const QString &path);
    void removeProfile(const QString &path);
    const QMap<QString, QDomDocument *> &documents() const { return m_documents; }
    // The files that were left out, by absolute path, with the reason.
    const QMap<QString, QString> &unreadableFiles() const { return m_unreadable; }
    // True for a loaded profile file (not a template, preset or other file).
    bool hasProfile(const QString &url) const;
    QString profilesDir() const { return m_profilesDir; }
    QStringList groupListTags() const { return m_groupListTags; }
    QStringList groupTags() const { return m_groupTags; }

    // Lookups.
    QString profileInfo(const QString &url, const QString &tag) const;
    QString profileName(const QString &url) const;
    QString profileFullName(const QString &url) const;
    QString profileDescription(const QString &url) const;
    QString profileIcon(const QString &url) const;
    // The name a task's profile goes by in the task list: the name the user
    // gave a user profile, the short name of a built-in one. The selector
    // shows the same name.
    QString targetName(const QString &url) const;
    QList<ZoProfileCatalog> catalogs() const;
    QStringList profileCatalogs(const QString &url) const;
    QString firstCatalog(const QString &url) const;
    QString profileUrlByName(const QString &name) const;
    QString localisedText(const QDomElement &element, const QString &tag = QString()) const;
    static QString elementText(const QDomElement &element);
    static void setElementText(QDomElement element, const QString &text);

    // Presets and templates.
    QDomDocument createProfileDocument(const QString &url, const QStringList &choices = QStringList()) const;
    void resolvePreset(QDomElement groupList, const QString &name) const;
    void applyTemplates(QDomDocument &doc) const;
    // The template the profile draws on that was left out as unreadable;
    // empty when every one could be read.
    QString unreadableTemplate(const QString &url) const;

    // Value map and merging.
    void fillProfileData(ZomProfileData *pd) const;
    static void keepOriginalValue(QVariantMap &values, const QString &id, const QString &value);
    QDomDocument mergeProfiles(const QList<ZomTaskItemData *> &tasks);

signals:
    // Relayed from the profile property manager; never emitted here.
    void propertyChanged(ZoProperty *property);

private:
    QDomDocument *readDocument(const QString &path, const QString &baseFolder);
    void collectTemplateTags(const QDomDocument &doc);
    const QDomDocument *document(const QString &path) const;
    QStringList templatePaths(const QDomDocument &doc) const;

    void mergeTemplateList(QDomDocument &doc, const QList<const QDomDocument *> &templates) const;
    void mergeTemplateElement(QDomDocument &doc, const QDomElement &tmpl,
                              const QList<const QDomDocument *> &templates) const;
    void applyTemplateToElement(QDomElement element, const QList<const QDomDocument *> &templates) const;
    bool localisedChild(const QDomElement &tmpl, const QString &tag, QString &text) const;

    bool commonList(const QList<QDomDocument> &docs, const QString &groupTag, const QString &tag,
                    QString &items, QString &itemData);
    void intersectLists(QStringList &commonItems, QStringList &commonData, const QStringList &items,
                        const QStringList &data);
    QDomElement mergeGroup(const QList<QDomDocument> &docs, QDomDocument &merged, const QString &groupTag);

    QString m_profilesDir;
    QMap<QString, QDomDocument *> m_documents;
    QMap<QString, QString> m_unreadable;
    QStringList m_groupListTags;
    QStringList m_groupTags;
    QString m_language;
    bool m_firstList = false;
};

// Helpers shared by the repository's parts and the panel code.
namespace ZoProfileXml {
QStringList splitList(const QString &value, const QString &separator);
QString joinList(const QStringList &entries, const QString &separator);
QDomElement findElement(const QDomElement &element, const QDomDocument &doc);
// Fills a missing "item_data" from "items", then a missing "items" from "item_data".
void mirrorLists(QDomElement element);
bool takesMirroredItems(const QString &id);
} // namespace ZoProfileXml
