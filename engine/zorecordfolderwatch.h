#pragma once

#include <QCoreApplication>
#include <QString>

// Whether a recording's files can still be written to its record folder,
// looked at while the show runs: a folder removed or made unwritable, or a
// disk filled up, is known before the show's end writes nothing.
class ZoRecordFolderWatch
{
    Q_DECLARE_TR_FUNCTIONS(ZoRecordFolderWatch)
public:
    // Less room than this cannot take the narration of a few more seconds
    // and the show's own files.
    static constexpr qint64 roomNeeded = 1024 * 1024;

    explicit ZoRecordFolderWatch(const QString &folder = QString());

    // Looks again; true the first time a problem is seen, which then stays.
    bool check();
    // Why the files cannot be written ("the folder is gone"), empty while
    // they can.
    QString cause() const { return m_cause; }
    // The same as the presenter reads it, naming the folder.
    QString reason() const;

private:
    QString m_folder;
    QString m_cause;
};
