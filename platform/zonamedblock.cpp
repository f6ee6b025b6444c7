#include "zonamedblock.h"
#include "zoprivatefolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Names stay plain file names whatever a test puts in its run suffix.
QString fileNameFor(const QString &name)
{
    QString suffix = qEnvironmentVariable("VORPANE_TEST_RUN");
    suffix.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    return name + QLatin1Char('-') + QString::number(::getuid())
        + (suffix.isEmpty() ? QString() : QLatin1Char('-') + suffix);
}

// Held while a key file and its segment are made, matched or let go, so that
// no process sees a segment before its key file names it.
class KeyGuard
{
public:
    explicit KeyGuard(const QString &path)
        : m_fd(path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~KeyGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    KeyGuard(const KeyGuard &) = delete;
    KeyGuard &operator=(const KeyGuard &) = delete;

private:
    int m_fd;
};

// The segment under the key file the way Qt finds it: ftok with 'Q'; -1
// when there is none (errno says why).
int segmentUnder(const QString &keyFile)
{
    const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
    return key == -1 ? -1 : ::shmget(key, 0, 0);
}

// What a key file notes of the segment made under it: its id and the key
// file's own name, which a file that is the same under another name lacks.
QByteArray segmentNote(const QString &keyFile, int id)
{
    return QByteArray::number(id) + ' ' + QFile::encodeName(QFileInfo(keyFile).fileName());
}

// A new key file's key may meet another segment too: give up after this many.
constexpr int kKeyTries = 8;

// The key files given up while a block is made, kept open until it is made:
// a file system that hands a freed inode out again (ext4 does) would give
// the next key file the key of one already tried.
class TriedKeyFiles
{
public:
    TriedKeyFiles() = default;
    ~TriedKeyFiles()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    TriedKeyFiles(const TriedKeyFiles &) = delete;
    TriedKeyFiles &operator=(const TriedKeyFiles &) = delete;

    void keep(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            m_fds.push_back(fd);
    }

private:
    std::vector<int> m_fds;
};

} // namespace

ZoNamedBlock::ZoNamedBlock(const QString &name)
    : m_name(name)
    , m_memory(new QSharedMemory)
{
    QString why;
    const QString folder = ZoPrivateFolder::ensure(&why);
    if (folder.isEmpty()) {
        m_refusal = why;
        return;
    }
    const QString base = folder + QLatin1Char('/') + fileNameFor(name);
    m_keyFile = base + QStringLiteral(".key");
    m_lockFile = base + QStringLiteral(".lock");
    m_keyGuardFile = base + QStringLiteral(".keylock");
}

void ZoNamedBlock::renew()
{
    m_memory.reset(new QSharedMemory);
    // A native key: Qt would put its key files in the shared temporary folder.
    m_memory->setNativeKey(m_keyFile);
}

bool ZoNamedBlock::createSegment(int size)
{
    TriedKeyFiles tried;
    for (int tries = 0;; ++tries) {
        renew();
        if (m_memory->create(size)) {
            keepFromChildren();
            // In place: the key is the file's inode.
            QFile key(m_keyFile);
            const int id = segmentUnder(m_keyFile);
            const QByteArray note = segmentNote(m_keyFile, id);
            if (id != -1 && key.open(QIODevice::WriteOnly) && key.write(note) == note.size() && key.flush())
                return true;
            m_memory->detach();
            return false;
        }
        if (m_memory->error() != QSharedMemory::AlreadyExists || tries == kKeyTries
            || findSegment() != Found::AnotherBlock)
            return false;
        tried.keep(m_keyFile);
        if (!moveToAnotherKey())
            return false;
    }
}

bool ZoNamedBlock::moveToAnotherKey()
{
    // Made beside the old one before it goes, the new file has another inode.
    const QString made = m_keyFile + QStringLiteral(".new");
    QFile file(made);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(m_keyFile).constData()) == 0)
        return true;
    QFile::remove(made);
    return false;
}

ZoNamedBlock::~ZoNamedBlock()
{
    if (m_memory->isAttached()) {
        const KeyGuard guard(m_keyGuardFile);
        m_memory.reset();
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool ZoNamedBlock::refuse(const QString &why)
{
    m_refusal = QCoreApplication::translate("ZoNamedBlock", "The shared block %1 is not used: %2.")
                    .arg(m_name, why);
    return false;
}

ZoNamedBlock::Found ZoNamedBlock::findSegment()
{
    struct stat info;
    if (m_keyFile.isEmpty() || ::stat(QFile::encodeName(m_keyFile).constData(), &info) != 0)
        return Found::Nothing;
    const int id = segmentUnder(m_keyFile);
    if (id == -1) {
        if (errno == ENOENT)
            return Found::Nothing;
        refuse(QString::fromLocal8Bit(std::strerror(errno)));
        return Found::Refused;
    }
    struct shmid_ds segment;
    if (::shmctl(id, IPC_STAT, &segment) != 0) {
        // Another user's closed segment, met by ftok's chance: never this
        // block, and out of this user's reach, so the block goes past it.
        if (errno == EACCES)
            return Found::AnotherBlock;
        refuse(QString::fromLocal8Bit(std::strerror(errno)));
        return Found::Refused;
    }
    if (segment.shm_perm.uid != ::getuid() || segment.shm_perm.cuid != ::getuid()) {
        refuse(QCoreApplication::translate("ZoNamedBlock", "it belongs to user %1")
                   .arg(segment.shm_perm.cuid != ::getuid() ? segment.shm_perm.cuid : segment.shm_perm.uid));
        return Found::Refused;
    }
    if ((segment.shm_perm.mode & (S_IRWXG | S_IRWXO)) != 0) {
        refuse(QCoreApplication::translate("ZoNamedBlock", "it is open to other users"));
        return Found::Refused;
    }
    QFile key(m_keyFile);
    const bool noted = key.open(QIODevice::ReadOnly) && key.readAll() == segmentNote(m_keyFile, id);
    return noted ? Found::ThisBlock : Found::AnotherBlock;
}

bool ZoNamedBlock::attachOwn()
{
    if (!m_refusal.isEmpty())
        return false;
    const Found found = findSegment();
    if (found == Found::Refused || found == Found::AnotherBlock)
        return false;
    renew();
    if (!m_memory->attach())
        return false;
    keepFromChildren();
    return true;
}

// A child between its fork and its exec would share the segment: when this
// holder let go then, the child's exec dropped the last share and nobody
// removed the segment. The program's children never use the block.
void ZoNamedBlock::keepFromChildren()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t length = (size_t(m_memory->size()) + size_t(page) - 1) / size_t(page) * size_t(page);
    ::madvise(m_memory->data(), length, MADV_DONTFORK);
}

bool ZoNamedBlock::create(int size)
{
    if (m_memory->isAttached())
        return true;
    if (m_keyFile.isEmpty())
        return false;
    m_refusal.clear();
    const KeyGuard guard(m_keyGuardFile);
    return createSegment(size);
}

bool ZoNamedBlock::attachOrCreate(int size)
{
    if (m_memory->isAttached())
        return true;
    if (m_keyFile.isEmpty())
        return false;
    m_refusal.clear();
    const KeyGuard guard(m_keyGuardFile);
    if (createSegment(size)) {
        std::memset(m_memory->data(), 0, size_t(m_memory->size()));
        return true;
    }
    return m_memory->error() == QSharedMemory::AlreadyExists && attachOwn();
}

bool ZoNamedBlock::createFresh(int size)
{
    if (m_keyFile.isEmpty())
        return false;
    m_refusal.clear();
    {
        const KeyGuard guard(m_keyGuardFile);
        if (m_memory->isAttached())
            m_memory->detach();
        if (!createSegment(size)) {
            if (m_memory->error() != QSharedMemory::AlreadyExists)
                return false;
            // Attaching and detaching removes a segment nobody holds any more.
            if (attachOwn())
                m_memory->detach();
            else if (refused())
                return false;
            if (!createSegment(size)) {
                if (m_memory->error() != QSharedMemory::AlreadyExists || !attachOwn())
                    return false;
                if (m_memory->size() < size) {
                    m_memory->detach();
                    return false;
                }
            }
        }
    }
    lock();
    std::memset(m_memory->data(), 0, size_t(m_memory->size()));
    unlock();
    return true;
}

bool ZoNamedBlock::attach()
{
    if (m_memory->isAttached())
        return true;
    if (m_keyFile.isEmpty())
        return false;
    m_refusal.clear();
    const KeyGuard guard(m_keyGuardFile);
    return attachOwn();
}

bool ZoNamedBlock::detach()
{
    // The last holder's detach removes the segment and its key file.
    const KeyGuard guard(m_keyGuardFile);
    return m_memory->detach();
}

bool ZoNamedBlock::isAttached() const
{
    return m_memory->isAttached();
}

bool ZoNamedBlock::refused() const
{
    return !m_refusal.isEmpty();
}

// flock: the kernel lets go when a holder dies, as SEM_UNDO did; the mutex
// keeps threads sharing this object apart, which one open file cannot.
bool ZoNamedBlock::lock()
{
    m_lockMutex.lock();
    if (m_lockFd < 0 && !m_lockFile.isEmpty())
        m_lockFd = ::open(QFile::encodeName(m_lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        return false;
    int result;
    do
        result = ::flock(m_lockFd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool ZoNamedBlock::unlock()
{
    const bool ok = m_lockFd >= 0 && ::flock(m_lockFd, LOCK_UN) == 0;
    m_lockMutex.unlock();
    return ok;
}

void *ZoNamedBlock::data()
{
    return m_memory->data();
}

const void *ZoNamedBlock::constData() const
{
    return m_memory->constData();
}

int ZoNamedBlock::size() const
{
    return m_memory->size();
}

QString ZoNamedBlock::key() const
{
    return m_name;
}

QString ZoNamedBlock::errorString() const
{
    return m_refusal.isEmpty() ? m_memory->errorString() : m_refusal;
}

bool ZoNamedBlock::inBounds(int offset, int bytes) const
{
    return m_memory->isAttached() && offset >= 0 && bytes >= 0 && offset + bytes <= m_memory->size();
}

bool ZoNamedBlock::writeUtf16(int offset, int capacityChars, const QString &text)
{
    if (text.size() + 1 > capacityChars || !inBounds(offset, capacityChars * 2))
        return false;
    char *field = static_cast<char *>(m_memory->data()) + offset;
    std::memset(field, 0, size_t(capacityChars) * 2);
    std::memcpy(field, text.utf16(), size_t(text.size()) * 2);
    return true;
}

bool ZoNamedBlock::write8Bit(int offset, int capacityBytes, const QByteArray &bytes)
{
    if (bytes.size() + 1 > capacityBytes || !inBounds(offset, capacityBytes))
        return false;
    char *field = static_cast<char *>(m_memory->data()) + offset;
    std::memset(field, 0, size_t(capacityBytes));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return true;
}

QString ZoNamedBlock::readUtf16(int offset, int capacityChars) const
{
    if (!inBounds(offset, capacityChars * 2))
        return {};
    const auto *field = reinterpret_cast<const ushort *>(static_cast<const char *>(m_memory->constData()) + offset);
    int n = 0;
    while (n < capacityChars && field[n] != 0)
        ++n;
    return QString::fromUtf16(field, n);
}

QByteArray ZoNamedBlock::read8Bit(int offset, int capacityBytes) const
{
    if (!inBounds(offset, capacityBytes))
        return {};
    const char *field = static_cast<const char *>(m_memory->constData()) + offset;
    return QByteArray(field, int(qstrnlen(field, uint(capacityBytes))));
}
