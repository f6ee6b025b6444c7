#include "zodesktop.h"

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

void setOpener(Opener o)
{
    opener() = std::move(o);
}

} // namespace ZoDesktop
