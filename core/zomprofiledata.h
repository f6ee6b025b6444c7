#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The simple profile panel's settings of one task.
struct ProfileUserItem
{
    int duration = 2;                // seconds between slides without own timings
    bool pptTimeAvailable = true;
    bool usePPTTime = true;
    bool mute = true;                // the Music setting is on
    bool LoopPlay = true;
    bool soundEffect = false;
    bool usePPTSound = true;
    bool panelShown = false;
    QString backGroundFileName;
    QString fileName;
    QString videoSize;
    QString videoQuality;
    QString frameRate = QStringLiteral("30");
};

// A task's profile choice: the profile file, its values and chosen presets.
struct ZomProfileData
{
    QString url;
    QString group;
    bool builtIn = true;
    QVariantMap values;
    QMap<QString, QVariantMap> presets;
    ProfileUserItem userItem;

    qint64 startTime() const;    // hundredths, from "ss"
    qint64 duration() const;     // hundredths, from "t"
    QStringList presetNames(const QStringList &tags) const;
    QString presetKey(const QStringList &tags) const;
};

Q_DECLARE_METATYPE(ProfileUserItem)
