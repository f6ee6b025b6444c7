#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSharedMemory>
#include <QString>

#include <cstring>
#include <memory>

// A named block of memory shared between our processes and threads. Its key
// file and lock file live in the user's private folder under a name with the
// uid (and VORPANE_TEST_RUN, which only tests set); a segment that is not the
// user's own is never attached. The key that ftok makes of the key file keeps
// only part of its inode, so any two files may share one: the key file notes
// the id of the segment made under it, and a segment it does not name belongs
// to another block and is never used as this one.
class ZoNamedBlock
{
public:
    explicit ZoNamedBlock(const QString &name);
    ~ZoNamedBlock();
    ZoNamedBlock(const ZoNamedBlock &) = delete;
    ZoNamedBlock &operator=(const ZoNamedBlock &) = delete;

    // Creates the block, or attaches to it when it exists already.
    bool attachOrCreate(int size);
    // Creates a zeroed block; a segment left behind by a crashed holder is
    // dropped first, and one that is still held is reused and zeroed.
    bool createFresh(int size);
    // Creates the block; false when it exists already.
    bool create(int size);
    bool attach();
    bool detach();
    bool isAttached() const;

    // Excludes the other holders in this and every other process until
    // unlock(), which always follows; false when the lock file cannot be used.
    bool lock();
    bool unlock();
    void *data();
    const void *constData() const;
    int size() const;
    QString key() const;
    QString errorString() const;
    // True when the segment under this name belongs to someone else or is
    // open to other users; errorString() then says so.
    bool refused() const;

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
            std::memcpy(&value, static_cast<const char *>(m_memory->constData()) + offset, sizeof(T));
        return value;
    }
    template<typename T>
    void setField(int offset, T value)
    {
        if (inBounds(offset, int(sizeof(T))))
            std::memcpy(static_cast<char *>(m_memory->data()) + offset, &value, sizeof(T));
    }

private:
    enum class Found { Nothing, ThisBlock, AnotherBlock, Refused };

    bool inBounds(int offset, int bytes) const;
    // What lives under the key; Refused, with the reason noted, when the
    // segment is not ours alone. The callers below hold the key guard.
    Found findSegment();
    bool refuse(const QString &why);
    bool attachOwn();
    void keepFromChildren();
    bool createSegment(int size);
    // A new key file, so a new key, when another block's segment has the key.
    bool moveToAnotherKey();
    // A new QSharedMemory for every create or attach: with a native key, the
    // error a failed create leaves behind makes every later call of the
    // same object fail.
    void renew();

    QString m_name;
    QString m_keyFile;
    QString m_lockFile;
    QString m_keyGuardFile;
    QString m_refusal;
    std::unique_ptr<QSharedMemory> m_memory;
    QMutex m_lockMutex;
    int m_lockFd = -1;
};
