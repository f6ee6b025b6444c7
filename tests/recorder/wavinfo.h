#pragma once

#include <QFile>
#include <QString>
#include <QtEndian>

// The fields of a 44-byte PCM WAV header as found on disk.
struct WavInfo
{
    bool valid = false;   // RIFF/WAVE/fmt /data tags, a 16-byte PCM format chunk
    quint32 riffSize = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    quint16 bits = 0;
    quint32 dataSize = 0;
    qint64 fileSize = 0;
    QByteArray data;      // the bytes after the header

    static WavInfo read(const QString &path)
    {
        WavInfo info;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return info;
        const QByteArray bytes = file.readAll();
        info.fileSize = bytes.size();
        if (bytes.size() < 44)
            return info;
        const char *h = bytes.constData();
        info.riffSize = qFromLittleEndian<quint32>(h + 4);
        info.channels = qFromLittleEndian<quint16>(h + 22);
        info.sampleRate = qFromLittleEndian<quint32>(h + 24);
        info.byteRate = qFromLittleEndian<quint32>(h + 28);
        info.blockAlign = qFromLittleEndian<quint16>(h + 32);
        info.bits = qFromLittleEndian<quint16>(h + 34);
        info.dataSize = qFromLittleEndian<quint32>(h + 40);
        info.data = bytes.mid(44);
        info.valid = bytes.startsWith("RIFF") && bytes.mid(8, 8) == "WAVEfmt "
            && qFromLittleEndian<quint32>(h + 16) == 16 && qFromLittleEndian<quint16>(h + 20) == 1
            && bytes.mid(36, 4) == "data";
        return info;
    }

    // The sizes a finished file carries.
    bool sizesFinal() const { return riffSize == fileSize - 8 && dataSize == fileSize - 44; }
    // The format fields agree with each other.
    bool formatConsistent() const
    {
        return byteRate == quint32(sampleRate * channels * bits / 8) && blockAlign == channels * bits / 8;
    }
};
