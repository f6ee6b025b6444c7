/*
 * Keeps the last render failure per thread, and the last show failure for the whole process under
 * a mutex. Also gives the user's text for a stopped drawing process and asks statvfs whether a
 * folder's file system lacks space or file entries.
 */
#include "zorenderfailure.h"

#include <QCoreApplication>
#include <QFile>

#include <mutex>

#include <sys/statvfs.h>

namespace {
// Each thread sees only its own failure, so report, last and clear need no lock.
thread_local ZoRenderFailure t_last;
std::mutex g_showMutex;
ZoRenderFailure g_show;
} // namespace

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

ZoRenderFailure ZoRenderFailure::lastShow()
{
    std::lock_guard<std::mutex> lock(g_showMutex);
    return g_show;
}

void ZoRenderFailure::reportShow(const ZoRenderFailure &failure)
{
    std::lock_guard<std::mutex> lock(g_showMutex);
    g_show = failure;
}

QString ZoRenderFailure::drawingStoppedText() const
{
    return QCoreApplication::translate("ZoRenderFailure",
                                       "The slide pictures could not be drawn: the drawing process ended with signal %1.")
        .arg(signal);
}

bool ZoRenderFailure::lacksSpace(const QString &folder, qint64 needed)
{
    struct statvfs s;
    // A folder that statvfs cannot inspect is taken as having room.
    if (::statvfs(QFile::encodeName(folder).constData(), &s) != 0)
        return false;
    // File systems without a limit of files answer 0 for both.
    const bool noFileEntry = s.f_files > 0 && s.f_favail == 0;
    return noFileEntry || qint64(s.f_bavail) * qint64(s.f_frsize) < needed;
}
