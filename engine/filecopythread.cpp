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
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (m_cancelled)
            return;
        const qint64 read = source.read(chunk.data(), chunk.size());
        if (read < 0)
            return;
        if (read == 0)
            break;
        if (target.write(chunk.constData(), read) != read)
            return;
    }
    m_succeeded = target.flush();
}
