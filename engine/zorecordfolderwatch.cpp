/*
 * Decides, each time check runs, whether the record folder can still take the recording's files:
 * whether it is missing, cannot be written to, or has less than roomNeeded bytes free. The first
 * problem found is kept as the cause, and every later check returns false.
 */
#include "zorecordfolderwatch.h"

#include "zoplatform.h"

#include <QDir>
#include <QFileInfo>

ZoRecordFolderWatch::ZoRecordFolderWatch(const QString &folder)
    : m_folder(folder)
{
}

bool ZoRecordFolderWatch::check()
{
    if (m_folder.isEmpty() || !m_cause.isEmpty())
        return false;
    const QFileInfo info(m_folder);
    if (!info.isDir()) {
        m_cause = tr("the folder is gone");
    } else if (!info.isWritable()) {
        m_cause = tr("the folder cannot be written to");
    } else {
        const qint64 room = ZoPlatform::bytesAvailable(m_folder);
        // A negative free-space result is not counted as a full disk.
        if (room >= 0 && room < roomNeeded)
            m_cause = tr("its disk is full");
    }
    return !m_cause.isEmpty();
}

QString ZoRecordFolderWatch::reason() const
{
    if (m_cause.isEmpty())
        return QString();
    return tr("The recording's files cannot be written to %1: %2.").arg(QDir::toNativeSeparators(m_folder), m_cause);
}
