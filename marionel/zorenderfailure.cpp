#include "zorenderfailure.h"

#include <QFile>

#include <sys/statvfs.h>

namespace {
thread_local ZoRenderFailure t_last;
}

ZoRenderFailure ZoRenderFailure::last()
{
    return t_last;
}

void ZoRenderFailure::report(const ZoRenderFailure &failure)
{
    t_last = failure;
}

void ZoRenderFailure::clear()
{
    t_last = ZoRenderFailure();
}

bool ZoRenderFailure::lacksSpace(const QString &folder, qint64 needed)
{
    struct statvfs s;
    if (::statvfs(QFile::encodeName(folder).constData(), &s) != 0)
        return false;
    // File systems without a limit of files answer 0 for both.
    const bool noFileEntry = s.f_files > 0 && s.f_favail == 0;
    return noFileEntry || qint64(s.f_bavail) * qint64(s.f_frsize) < needed;
}
