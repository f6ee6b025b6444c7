#pragma once

#include <QString>
#include <QStringList>

// A task-list column, addressed by its key, never by position.
struct ZomColumnInfo
{
    ZomColumnInfo() = default;
    ZomColumnInfo(int column, const QString &key, const QString &title, bool userFlag, bool checkable,
                  int alignment)
        : column(column), key(key), title(title), checkable(checkable), userFlag(userFlag), alignment(alignment)
    {
    }

    // The translated label of the key.
    QString headerText() const;

    int column = -1;
    QString key;
    QString title;
    bool checkable = false;
    bool userFlag = true;
    int alignment = 1;
};

// A named list of column keys.
struct ZomColumnLayout
{
    QString name;
    QStringList keys;
};
