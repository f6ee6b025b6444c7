#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

// One 528-byte record of the recording-result file "1.dat": when a sound clip
// started in the show and which file it plays.
struct RecordResultEntry
{
    static constexpr int kSize = 528;
    static constexpr int kPathBytes = 520;

    quint32 reserved = 0;
    float startTime = -1.0f;
    QByteArray path;            // UTF-8, at most 519 bytes

    static RecordResultEntry fromBytes(const char *record)
    {
        RecordResultEntry e;
        e.reserved = qFromLittleEndian<quint32>(record);
        const quint32 bits = qFromLittleEndian<quint32>(record + 4);
        std::memcpy(&e.startTime, &bits, sizeof bits);
        e.path = QByteArray(record + 8, int(qstrnlen(record + 8, kPathBytes)));
        return e;
    }

    QString filePath() const { return QString::fromUtf8(path); }
};
