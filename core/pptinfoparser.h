#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// File information of a presentation.
struct PPTFileInfo
{
    qint64 size = -1;
    QDateTime created;
    QDateTime lastModified;
    int reserved = -1;
    double number = 0;
    QString path;
};

// What the program knows about the slide renderer: whether it can be
// driven, which version answers, and the registered application class.
// LibreOffice stands behind it: usable LibreOffice reads as version "12.0".
class PPTInfoParser
{
public:
    PPTInfoParser();
    ~PPTInfoParser();

    static bool isPPTAutomationUsable();
    static bool needRefreshVersion();
    static bool getPowerpointVersion(QString &build);
    static bool getPPTVersionVarRegister(QString &build);
    static bool PowerpointVersionMatching();
    static QStringList getPowerpointVersionList();
    static QStringList getVBEVersions();
    static PPTFileInfo getFileInfo(const QString &path);
};
