#include "zodeckprotection.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QFile>

namespace {

const QByteArray CompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr int DirectoryEntryBytes = 128;
constexpr int MiniSectorBytes = 64;
constexpr qint64 ChunkBytes = 1 << 20;

QByteArray utf16Name(const char *name)
{
    QByteArray bytes;
    for (const char *c = name; *c; ++c)
        bytes.append(*c).append('\0');
    return bytes.append('\0').append('\0');
}

// A directory entry of a compound file: the UTF-16 name with its terminator,
// its length in bytes at 0x40, type 2 (stream) at 0x42. Entries lie on 128-byte
// boundaries of the file.
bool isStreamEntry(const char *entry, const QByteArray &name)
{
    return QByteArray::fromRawData(entry, name.size()) == name
        && quint8(entry[0x40]) == name.size() && entry[0x41] == 0 && entry[0x42] == 2;
}

// The current-user atom of a binary presentation (record type 0x0FF6, size 0x14)
// carries the header token 0xF3D1C4DF when the document is encrypted. Stream
// data lies on 64-byte boundaries.
bool isEncryptedCurrentUser(const char *at)
{
    static const QByteArray type("\x00\x00\xF6\x0F", 4);
    static const QByteArray sizeAndToken("\x14\x00\x00\x00\xDF\xC4\xD1\xF3", 8);
    return QByteArray::fromRawData(at, 4) == type && QByteArray::fromRawData(at + 8, 8) == sizeAndToken;
}

bool compoundNeedsPassword(QFile &file)
{
    // Office's encrypted packages, and binary presentations with encrypted properties
    static const QByteArray package = utf16Name("EncryptedPackage");
    static const QByteArray summary = QByteArray("\x05\0", 2) + utf16Name("EncryptedSummary");
    file.seek(0);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(ChunkBytes);
        // The chunk size keeps every entry and atom within one chunk.
        for (int at = 0; at < chunk.size(); at += MiniSectorBytes) {
            const char *p = chunk.constData() + at;
            const int left = chunk.size() - at;
            if (left >= 16 && isEncryptedCurrentUser(p))
                return true;
            if (left >= DirectoryEntryBytes && at % DirectoryEntryBytes == 0
                && (isStreamEntry(p, package) || isStreamEntry(p, summary)))
                return true;
        }
    }
    return false;
}

// An encrypted member of an OpenDocument package is listed with its encryption data.
bool packageNeedsPassword(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("META-INF/manifest.xml")))
        return false;
    QuaZipFile manifest(&zip);
    if (!manifest.open(QIODevice::ReadOnly))
        return false;
    return manifest.readAll().contains(":encryption-data");
}

} // namespace

namespace ZoDeckProtection {

bool needsPassword(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.peek(CompoundSignature.size());
    if (head == CompoundSignature)
        return compoundNeedsPassword(file);
    file.close();
    return head.startsWith("PK") && packageNeedsPassword(path);
}

} // namespace ZoDeckProtection
