#pragma once

#include "zo.h"
#include "zopref.h"
#include "zotestenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The program's and the user's profile folders of the isolated test
// environment, and the program's log as the repository writes it.
namespace ProfileTestFiles {

inline QString programDir()
{
    return ZoPref::appDir() + QStringLiteral("/profiles");
}

inline QString userDir()
{
    return Zo::appDataPath() + QStringLiteral("/user");
}

inline void resetFolders()
{
    for (const QString &dir : {programDir(), userDir()}) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
}

inline QString write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return QFileInfo(path).absoluteFilePath();
}

inline QString logPath(int n)
{
    return ZoTestEnv::logPath(QString(), n);
}

inline void clearLog()
{
    QFile::remove(logPath(1));
    QFile::remove(logPath(2));
}

inline QString logText()
{
    QString text;
    for (int n : {2, 1}) {
        QFile file(logPath(n));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// Screenshots and frames for a person to look at.
inline QString artifactsDir()
{
    QString dir = qEnvironmentVariable("VORPANE_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = ZoTestEnv::buildDir() + QStringLiteral("/test-artifacts");
    QDir().mkpath(dir);
    return dir;
}

} // namespace ProfileTestFiles
