/*
 * Opens a path with the desktop's program. When that fails, it logs the path and shows an
 * information box over parent, with text from Zo::noProgramText.
 */
#include "zoopen.h"
#include "zo.h"
#include "zodesktop.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zopref.h"

namespace ZoOpen {

bool openOrTell(const QString &path, QWidget *parent)
{
    if (ZoDesktop::openPath(path))
        return true;
    writeLog("nothing opened %s", path.toUtf8().constData());
    ZoMessageBox::info(Zo::noProgramText(path), ZoPref::product_name(), parent);
    return false;
}

} // namespace ZoOpen
