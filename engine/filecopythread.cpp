#include "filecopythread.h"

#include <QFile>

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
        if (target.write(chunk.constData(), read) != read) {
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
