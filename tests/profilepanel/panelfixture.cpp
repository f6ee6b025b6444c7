/*
 * Loads the shipped profiles in English into a profile manager and binds a property panel to it.
 * Tasks built from a profile URL are filled by the manager and then given an output filename. The
 * records vector owns them, so pointers from addTask and tasks stay valid while the fixture lives.
 * userProfile puts a copy of a shipped profile and its ini file in the user data folder, then
 * loads it.
 */
#include "panelfixture.h"

#include "zo.h"
#include "zopref.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>

PanelFixture::PanelFixture()
{
    manager.setLanguage(QStringLiteral("en"));
    manager.load(ZoPref::appDir() + QStringLiteral("/profiles"));
    panel.reset(new ZoProfilePropertyWidget);
    panel->setProfileManager(&manager);
    panel->setLanguage(QStringLiteral("en"));
}

QString PanelFixture::profileUrl(const QString &name) const
{
    return QDir(ZoPref::appDir() + QStringLiteral("/profiles")).absoluteFilePath(name + QStringLiteral(".format.xml"));
}

QString PanelFixture::userProfile(const QString &name, int number, const QByteArray &iniLines)
{
    const QString folder = Zo::appDataPath() + QStringLiteral("/user");
    QDir().mkpath(folder);
    // For name "mp3" and number 2 this gives user/mp3_2.format.xml.
    const QString path = QStringLiteral("%1/%2_%3.format.xml").arg(folder, name).arg(number);
    // QFile::copy does not overwrite an existing file, so a copy left from an earlier run is
    // removed first.
    QFile::remove(path);
    QFile::copy(profileUrl(name), path);
    // Cutting the last three characters turns mp3_2.format.xml into mp3_2.format.ini.
    QFile ini(path.left(path.size() - 3) + QStringLiteral("ini"));
    // Truncate keeps lines from an earlier run out of the new ini file.
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(iniLines);
    ini.close();
    manager.loadProfile(path);
    return path;
}

ZomTaskItemData *PanelFixture::addTask(const QString &url, const QString &outputName)
{
    records.emplace_back(new ZomTaskItemData);
    ZomTaskItemData *task = records.back().get();
    task->profileData.url = url;
    manager.fillProfileData(&task->profileData);
    // Set after fillProfileData, so the given name replaces whatever filename the profile
    // supplied.
    task->profileData.values.insert(QStringLiteral("/filename"), outputName);
    return task;
}

QList<ZomTaskItemData *> PanelFixture::tasks() const
{
    QList<ZomTaskItemData *> out;
    for (const auto &record : records)
        out << record.get();
    return out;
}

QString artifactPath(const QString &fileName)
{
    QString root = qEnvironmentVariable("VORPANE_TEST_ARTIFACTS");
    if (root.isEmpty())
        root = ZoTestEnv::buildDir() + QStringLiteral("/test-artifacts");
    const QString folder = root + QStringLiteral("/profilepanel");
    // mkpath also creates missing parent folders and does nothing if the folder exists.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

void applySkin()
{
    const QString folder = ZoPref::appDir() + QStringLiteral("/skins/default");
    QFile css(folder + QStringLiteral("/skin.css"));
    // If skin.css cannot be opened, the current style sheet stays as it is. %SKINDIR% is replaced
    // with the skin folder's path, so the sheet's references point into that folder.
    if (css.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(css.readAll()).replace(QStringLiteral("%SKINDIR%"), folder));
}
