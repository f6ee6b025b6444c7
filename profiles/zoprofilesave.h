#pragma once

#include "zomprofiledata.h"

#include <QMap>
#include <QString>
#include <QWidget>

// Names, writes and deletes user profiles: a copy of a profile under a name
// of the user's own, numbered in the user folder, with its companion
// ".format.ini" holding the simple panel's settings. Lives for one command.
class ZoProfileSave : public QWidget
{
    Q_OBJECT
public:
    explicit ZoProfileSave(QWidget *parent);

    void setProfileFileName(const QString &path);
    // Also takes the path's companion file as the one to write.
    void setProfileFile(const QString &path);
    void writeIniFile(const ProfileUserItem *item);

    void saveProfileAs(const QString &source, const QString &displayName);
    void renameProfile(const QString &path, const QString &displayName);
    void deleteProfile(const QString &path, const QString &displayName);

    QString newProfileFile() const { return m_newProfilePath; }
    QString newIniFile() const { return m_iniPath; }

    static QString companionPath(const QString &profilePath);

    bool done = false;
    bool sameFile = false;      // the entered name is the source's own
    // url -> display name of every profile, filled before Save As and Rename.
    QMap<QString, QString> profileNames;

signals:
    // A user profile about to be replaced by the one just written.
    void overProfile(const QString &profileName);

private:
    enum class NameCheck { Refused, Replaced, New, SameFile };

    void setUserDir(const QString &folder);
    void makeNewProfileFile(const QString &source);
    int nextFileNumber() const;
    int nextNameNumber(const QString &name) const;
    NameCheck checkName(const QString &name);
    void runNameDialog(const QString &title, const QString &proposed, bool saveAs);
    bool copyToTemp();
    bool rewriteProfile();
    void writeProfile();
    void removeReplacedProfile();

    QString m_sourcePath;
    QString m_newProfilePath;
    QString m_iniPath;
    QString m_sourceIniPath;
    QString m_userDir;
    QString m_baseName;
    QString m_newName;
    QString m_replacedUrl;
    QWidget *m_parent;
};
