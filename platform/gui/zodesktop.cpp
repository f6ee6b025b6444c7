#include "zodesktop.h"
#include "zomimeapps.h"

#include <QDesktopServices>

namespace {

ZoDesktop::Opener &opener()
{
    static ZoDesktop::Opener o;
    return o;
}

} // namespace

namespace ZoDesktop {

bool openUrl(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

bool openPath(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (opener())
        return opener()(url);
    // The desktop's opener starts detached and fails unseen when no program
    // takes the type: ask the associations first.
    return !ZoMimeApps::programFor(path).isEmpty() && QDesktopServices::openUrl(url);
}

void setOpener(Opener o)
{
    opener() = std::move(o);
}

} // namespace ZoDesktop
