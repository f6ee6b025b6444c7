#pragma once

#include "recordresultentry.h"

#include <QList>
#include <QString>
#include <QStringList>

// Lays all sound of a task onto one silent track as long as the show: the
// background music (looped or once) or the narration, and the slides' sound
// clips from the recording-result file.
class AudioClipBuilder
{
public:
    AudioClipBuilder(const QString &resultFile, double total, const QString &backgroundFile, bool loop,
                     bool soundEffect);

    void setStartOffset(double seconds);
    bool loadResultFile();
    QString backgroundClipArgument(const QString &file, qint64 lengthMs, qint64 totalMs, bool loop) const;
    QStringList buildArguments();

    const QList<RecordResultEntry> &entries() const { return m_entries; }

private:
    qint64 backgroundLengthMs() const;

    QString m_resultFile;
    double m_total;
    QString m_backgroundFile;
    bool m_loop;
    bool m_soundEffect;
    double m_startOffset = 0;
    QList<RecordResultEntry> m_entries;
};

// Length of a PCM WAV from its header, 0 when the file is none.
qint64 wavLengthMs(const QString &path);
