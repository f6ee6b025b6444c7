#pragma once

#include <QByteArray>
#include <QtGlobal>

// Writes a 16-bit PCM WAV file as the capture delivers it. The header is
// valid from the moment the file opens, so a recorder killed mid-way still
// leaves a readable file; finish() writes the true sizes.
class WaveFileWriter
{
public:
    static constexpr int headerSize = 44;

    WaveFileWriter() = default;
    ~WaveFileWriter();
    WaveFileWriter(const WaveFileWriter &) = delete;
    WaveFileWriter &operator=(const WaveFileWriter &) = delete;

    // Creates or truncates the file (the path in its on-disk encoding) and
    // writes a provisional header with zero sizes. A file still open is
    // finished first.
    bool open(const QByteArray &path, int sampleRate, int channels, int bitCount);
    bool isOpen() const;
    // The errno of the last open that failed.
    int openError() const { return m_openError; }
    // The format the capture really opened with; the header follows it.
    void setFormat(int sampleRate, int channels, int bitCount);
    // Appends the bytes; null data appends silence.
    bool write(const void *data, int length);
    // The file's length so far, header included; -1 when closed.
    qint64 length() const;
    // Drops everything after the first `length` bytes (never the header).
    void truncate(qint64 length);
    // Writes the header with the true sizes and closes the file.
    void finish();

    // The 44-byte header of a file of the given total length.
    static QByteArray header(int sampleRate, int channels, int bitCount, qint64 fileLength);

private:
    bool writeHeader(qint64 fileLength);

    int m_fd = -1;
    int m_openError = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_bitCount = 0;
};
