#pragma once

#include "mixcompanion.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Encodes the finished mix for the merge, so the merge copies the sound
// instead of encoding it after the pictures. A long mix is encoded in pieces
// at once; each piece starts well before its share, so the encoder has
// settled by the splice, and the pieces' frames are joined into one stream
// that decodes like a single encode of the whole WAV.
class CompanionEncoder
{
public:
    // Called with the encoded share of the whole, 0 to 1, from any thread.
    using Progress = std::function<void(double share)>;

    CompanionEncoder(const QString &wav, int channels, int rate);
    ~CompanionEncoder();   // removes what it has not kept
    CompanionEncoder(const CompanionEncoder &) = delete;
    CompanionEncoder &operator=(const CompanionEncoder &) = delete;

    // Encodes the WAV; true when the companion is in place, named after it.
    bool encode(const QString &ffmpeg, const Progress &progress);

private:
    bool encodeWhole(const QString &ffmpeg, qint64 samples, const Progress &progress);
    bool encodePieces(const QString &ffmpeg, qint64 samples, const QList<qint64> &starts,
                      const Progress &progress);
    QString piecePath(int index) const;

    QString m_wav;
    MixCompanion::Audio m_audio;
    QString m_part;
    QStringList m_workFiles;
};
