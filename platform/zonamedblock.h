#pragma once

#include <QByteArray>
#include <QSharedMemory>
#include <QString>

#include <cstring>

// A named block of memory shared between our processes and threads.
class ZoNamedBlock
{
public:
    explicit ZoNamedBlock(const QString &key);
    ~ZoNamedBlock();
    ZoNamedBlock(const ZoNamedBlock &) = delete;
    ZoNamedBlock &operator=(const ZoNamedBlock &) = delete;

    // Creates the block, or attaches to it when it exists already.
    bool attachOrCreate(int size);
    // Creates a zeroed block; a segment left behind by a crashed holder is
    // dropped first, and one that is still held is reused and zeroed.
    bool createFresh(int size);
    bool attach();
    bool detach();
    bool isAttached() const;

    bool lock();
    bool unlock();
    void *data();
    const void *constData() const;
    int size() const;
    QString key() const;
    QString errorString() const;

    // Field writers refuse a value that does not fit with its NUL terminator
    // (no truncation); the caller logs and fails visibly.
    bool writeUtf16(int offset, int capacityChars, const QString &text);
    bool write8Bit(int offset, int capacityBytes, const QByteArray &bytes);
    QString readUtf16(int offset, int capacityChars) const;
    QByteArray read8Bit(int offset, int capacityBytes) const;
    // A plain field at an offset; outside the block a read gives T() and a
    // write does nothing.
    template<typename T>
    T field(int offset) const
    {
        T value{};
        if (inBounds(offset, int(sizeof(T))))
            std::memcpy(&value, static_cast<const char *>(m_memory.constData()) + offset, sizeof(T));
        return value;
    }
    template<typename T>
    void setField(int offset, T value)
    {
        if (inBounds(offset, int(sizeof(T))))
            std::memcpy(static_cast<char *>(m_memory.data()) + offset, &value, sizeof(T));
    }

private:
    bool inBounds(int offset, int bytes) const;
    QSharedMemory m_memory;
};
