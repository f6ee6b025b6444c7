/*
 * Tells the user about file names that are not valid UTF-8, either for a given list or for one
 * picked path checked through ZoForeignNames, and logs each one.
 */
#include "zoforeignnamenotice.h"

#include "zoforeignnames.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zopref.h"
#include "zotexts.h"

#include <QCoreApplication>
#include <QDir>

void tellForeignNames(const QStringList &paths, QWidget *parent)
{
    if (paths.isEmpty())
        return;
    ZO_LOG_POS("tellForeignNames");
    QStringList lines;
    for (const QString &path : paths) {
        lines << QCoreApplication::translate("ForeignNames", "the name of %1 is not valid UTF-8; rename the file")
                     .arg(QDir::toNativeSeparators(path));
        writeLog("name not valid UTF-8: %s", qPrintable(path));
    }
    // All paths go into a single alert, one line each.
    ZoMessageBox::alert(listedLines(lines), ZoPref::product_name(), parent, true);
}

bool refuseForeignName(const QString &path, QWidget *parent)
{
    if (!ZoForeignNames::standsForForeignName(path))
        return false;
    tellForeignNames({path}, parent);
    return true;
}
