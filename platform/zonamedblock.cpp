#include "zonamedblock.h"

#include <cstring>

ZoNamedBlock::ZoNamedBlock(const QString &key)
    : m_memory(key)
{
}

ZoNamedBlock::~ZoNamedBlock() = default;

bool ZoNamedBlock::attachOrCreate(int size)
{
    if (m_memory.isAttached())
        return true;
    if (m_memory.create(size)) {
        std::memset(m_memory.data(), 0, size_t(m_memory.size()));
        return true;
    }
    return m_memory.error() == QSharedMemory::AlreadyExists && m_memory.attach();
}

bool ZoNamedBlock::createFresh(int size)
{
    if (m_memory.isAttached())
        m_memory.detach();
    if (!m_memory.create(size)) {
        if (m_memory.error() != QSharedMemory::AlreadyExists)
            return false;
        // Attaching and detaching removes a segment nobody holds any more.
        if (m_memory.attach())
            m_memory.detach();
        if (!m_memory.create(size)) {
            if (m_memory.error() != QSharedMemory::AlreadyExists || !m_memory.attach())
                return false;
            if (m_memory.size() < size) {
                m_memory.detach();
                return false;
            }
        }
    }
    m_memory.lock();
    std::memset(m_memory.data(), 0, size_t(m_memory.size()));
    m_memory.unlock();
    return true;
}

bool ZoNamedBlock::attach()
{
    return m_memory.isAttached() || m_memory.attach();
}

bool ZoNamedBlock::detach()
{
    return m_memory.detach();
}

bool ZoNamedBlock::isAttached() const
{
    return m_memory.isAttached();
}

bool ZoNamedBlock::lock()
{
    return m_memory.lock();
}

bool ZoNamedBlock::unlock()
{
    return m_memory.unlock();
}

void *ZoNamedBlock::data()
{
    return m_memory.data();
}

const void *ZoNamedBlock::constData() const
{
    return m_memory.constData();
}

int ZoNamedBlock::size() const
{
    return m_memory.size();
}

QString ZoNamedBlock::key() const
{
    return m_memory.key();
}

QString ZoNamedBlock::errorString() const
{
    return m_memory.errorString();
}

bool ZoNamedBlock::inBounds(int offset, int bytes) const
{
    return m_memory.isAttached() && offset >= 0 && bytes >= 0 && offset + bytes <= m_memory.size();
}

bool ZoNamedBlock::writeUtf16(int offset, int capacityChars, const QString &text)
{
    if (text.size() + 1 > capacityChars || !inBounds(offset, capacityChars * 2))
        return false;
    char *field = static_cast<char *>(m_memory.data()) + offset;
    std::memset(field, 0, size_t(capacityChars) * 2);
    std::memcpy(field, text.utf16(), size_t(text.size()) * 2);
    return true;
}

bool ZoNamedBlock::write8Bit(int offset, int capacityBytes, const QByteArray &bytes)
{
    if (bytes.size() + 1 > capacityBytes || !inBounds(offset, capacityBytes))
        return false;
    char *field = static_cast<char *>(m_memory.data()) + offset;
    std::memset(field, 0, size_t(capacityBytes));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return true;
}

QString ZoNamedBlock::readUtf16(int offset, int capacityChars) const
{
    if (!inBounds(offset, capacityChars * 2))
        return {};
    const auto *field = reinterpret_cast<const ushort *>(static_cast<const char *>(m_memory.constData()) + offset);
    int n = 0;
    while (n < capacityChars && field[n] != 0)
        ++n;
    return QString::fromUtf16(field, n);
}

QByteArray ZoNamedBlock::read8Bit(int offset, int capacityBytes) const
{
    if (!inBounds(offset, capacityBytes))
        return {};
    const char *field = static_cast<const char *>(m_memory.constData()) + offset;
    return QByteArray(field, int(qstrnlen(field, uint(capacityBytes))));
}
