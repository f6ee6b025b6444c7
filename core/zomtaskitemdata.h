#pragma once

#include "zomprofiledata.h"
#include "zomtaskstatus.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Everything known about one task: file information, profile choice, log
// and status. A plain value record.
struct ZomTaskItemData
{
    QVariantMap info;
    ZomProfileData profileData;
    QStringList logLines;
    ZomTaskStatus status;

    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    QString url() const;
    QString name() const;
    QString longName() const;
    QString extName() const;
    qint64 duration() const;                 // hundredths
    QString valueText(const QString &key) const;
    QString outputFileName() const;
    qint64 clippedDuration() const;          // hundredths
};

Q_DECLARE_METATYPE(QList<ZomTaskItemData *>)
