/*
 * Takes a stamp of the output file at construction, and removeIfWritten deletes the file only when
 * it exists now and its stamp has changed; a file that is still absent, or untouched, stays.
 */
#include "outputfile.h"

#include <QFile>

#include <sys/stat.h>

OutputFile::OutputFile(const QString &path) : m_path(path), m_before(stamp(path)) {}

void OutputFile::removeIfWritten() const
{
    const QByteArray now = stamp(m_path);
    if (!now.isEmpty() && now != m_before)
        QFile::remove(m_path);
}

QByteArray OutputFile::stamp(const QString &path)
{
    // Opening with truncation moves the change time even where the size stays 0.
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    // Device and inode are part of the stamp, so a file replaced by another one under the same
    // name also counts as written.
    return QByteArray::number(qulonglong(st.st_dev)) + '|' + QByteArray::number(qulonglong(st.st_ino)) + '|'
           + QByteArray::number(qlonglong(st.st_size)) + '|' + QByteArray::number(qlonglong(st.st_mtim.tv_sec))
           + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + '|'
           + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
}
