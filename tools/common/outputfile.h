#pragma once

#include <QByteArray>
#include <QString>

// The output file as it was before the run. A failed run removes it only
// when the run made it or wrote into it: ffmpeg fails on a bad input or
// option before it opens the output, and the file there is someone else's.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);

    QString path() const { return m_path; }
    void removeIfWritten() const;

private:
    static QByteArray stamp(const QString &path);

    QString m_path;
    QByteArray m_before;   // empty: there was no file
};
