#include "zodesktop.h"
#include "zomimeapps.h"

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
    // Not QDesktopServices: it hands the link to xdg-open or a browser it
    // guesses, which start detached and fail unseen, and choose otherwise
    // than the associations that were asked.
    return ZoMimeApps::open(url);
}

bool openPath(const QString &path)
{
    return openUrl(QUrl::fromLocalFile(path));
}

void setOpener(Opener o)
{
    opener() = std::move(o);
}

} // namespace ZoDesktop
