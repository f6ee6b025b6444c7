#include "filecopythread.h"

#include <QFile>

namespace {

// A write cut short by a disk that filled up leaves Qt without an error; the
// rest, written again, meets the system's refusal and its reason.
bool writeAll(QFile &target, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = target.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

FileCopyThread::FileCopyThread(const QString &from, const QString &to)
    : m_from(from)
    , m_to(to)
{
}

FileCopyThread::~FileCopyThread()
{
    m_cancelled = true;
    wait();
}

void FileCopyThread::run()
{
    QFile source(m_from);
    QFile target(m_to);
    if (!source.open(QIODevice::ReadOnly)) {
        m_error = source.errorString();
        return;
    }
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = target.errorString();
        return;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (m_cancelled)
            return;
        const qint64 read = source.read(chunk.data(), chunk.size());
        if (read < 0) {
            m_error = source.errorString();
            return;
        }
        if (read == 0)
            break;
        if (!writeAll(target, chunk.constData(), read)) {
            m_error = target.errorString();
            return;
        }
    }
    // The last buffered bytes meet a full disk here, or only at the close.
    if (!target.flush()) {
        m_error = target.errorString();
        return;
    }
    target.close();
    if (target.error() != QFileDevice::NoError) {
        m_error = target.errorString();
        return;
    }
    m_succeeded = true;
}
