/*
 * Writes a PCM WAV file through a raw POSIX descriptor, keeping a 44-byte header at the front that
 * always matches the file's current length. open() writes a header for an empty data chunk and
 * moves the file offset past it. write() appends at that offset, and truncate() cuts the file back
 * and moves the offset with it. setFormat() and finish() rewrite the header in place with pwrite,
 * leaving the append offset alone; finish() also closes the descriptor, and the destructor calls
 * it.
 */
#include "wavefilewriter.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

void putTag(char *at, const char *tag)
{
    std::memcpy(at, tag, 4);
}

// Retries short writes and EINTR until every byte is written, so callers see either the full
// length written or false.
bool writeAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= size_t(n);
    }
    return true;
}

} // namespace

WaveFileWriter::~WaveFileWriter()
{
    finish();
}

// Worked example: 44100 Hz, 2 channels, 16 bits gives byte rate 44100*2*16/8 = 176400 and block
// align 4; a fileLength of 1044 gives a RIFF size of 1036 and a data size of 1000.
QByteArray WaveFileWriter::header(int sampleRate, int channels, int bitCount, qint64 fileLength)
{
    char h[headerSize] = {};
    // A length shorter than the header itself writes zero for both size fields instead of a
    // negative or wrapped size.
    const bool sized = fileLength >= headerSize;
    putTag(h, "RIFF");
    qToLittleEndian<quint32>(sized ? quint32(fileLength - 8) : 0, h + 4);
    putTag(h + 8, "WAVE");
    putTag(h + 12, "fmt ");
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(quint16(channels), h + 22);
    qToLittleEndian<quint32>(quint32(sampleRate), h + 24);
    qToLittleEndian<quint32>(quint32((qint64(sampleRate) * channels * bitCount) >> 3), h + 28);
    qToLittleEndian<quint16>(quint16((channels * bitCount) >> 3), h + 32);
    qToLittleEndian<quint16>(quint16(bitCount), h + 34);
    putTag(h + 36, "data");
    qToLittleEndian<quint32>(sized ? quint32(fileLength - headerSize) : 0, h + 40);
    return QByteArray(h, headerSize);
}

bool WaveFileWriter::open(const QByteArray &path, int sampleRate, int channels, int bitCount)
{
    finish();
    m_openError = 0;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_openError = errno;
        return false;
    }
    m_fd = fd;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_bitCount = bitCount;
    // pwrite leaves the offset at 0 after the open, so the explicit seek is needed or the first
    // samples would overwrite the header. With fileLength 44 the header says RIFF size 36 and data
    // size 0.
    if (!writeHeader(headerSize) || ::lseek(m_fd, headerSize, SEEK_SET) != headerSize) {
        // A short pwrite can fail without setting errno, so EIO stands in for a zero errno.
        m_openError = errno ? errno : EIO;
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

bool WaveFileWriter::isOpen() const
{
    return m_fd >= 0;
}

void WaveFileWriter::setFormat(int sampleRate, int channels, int bitCount)
{
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_bitCount = bitCount;
    // Rewrites the header with the current end, so the rate, channels and byte rate agree with the
    // data already written.
    if (isOpen())
        writeHeader(::lseek(m_fd, 0, SEEK_END));
}

bool WaveFileWriter::write(const void *data, int length)
{
    if (!isOpen() || length <= 0)
        return false;
    if (data)
        return writeAll(m_fd, static_cast<const char *>(data), size_t(length));
    // Null data is written as zeros in 4096-byte chunks. A failure part-way leaves the chunks
    // already written in the file.
    static const char silence[4096] = {};
    for (int left = length; left > 0; left -= int(sizeof silence)) {
        if (!writeAll(m_fd, silence, size_t(qMin(left, int(sizeof silence)))))
            return false;
    }
    return true;
}

qint64 WaveFileWriter::length() const
{
    // The current offset is the file's end, because writes only append and truncate() moves the
    // offset back to the new end.
    return isOpen() ? qint64(::lseek(m_fd, 0, SEEK_CUR)) : -1;
}

void WaveFileWriter::truncate(qint64 length)
{
    // Only shrinks the file. The cut is clamped to headerSize, and the offset moves only if
    // ftruncate succeeded.
    if (!isOpen() || length >= this->length())
        return;
    length = qMax<qint64>(length, headerSize);
    if (::ftruncate(m_fd, off_t(length)) == 0)
        ::lseek(m_fd, off_t(length), SEEK_SET);
}

void WaveFileWriter::finish()
{
    // Returns early once closed, so calling it again and then from the destructor does nothing
    // more.
    if (!isOpen())
        return;
    writeHeader(::lseek(m_fd, 0, SEEK_END));
    ::close(m_fd);
    m_fd = -1;
}

bool WaveFileWriter::writeHeader(qint64 fileLength)
{
    const QByteArray bytes = header(m_sampleRate, m_channels, m_bitCount, fileLength);
    return ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
}
