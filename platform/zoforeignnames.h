#pragma once

#include <QString>
#include <QStringList>

// Names on disk are bytes. Qt reads them with the locale's codec (UTF-8
// under C and UTF-8 locales alike), puts U+FFFD where they are no UTF-8 and
// leaves such entries out of its folder listings, so a file so named can be
// seen by a person but never opened by what Qt read of it. These find such
// names, to tell the user instead of losing the file.
namespace ZoForeignNames {

// True when the path, as Qt read it, names nothing but stands for an entry
// one of whose names on the way is not carried by Qt. *isFolder tells
// whether that entry is a folder.
bool standsForForeignName(const QString &path, bool *isFolder = nullptr);

// The entries of a folder whose names Qt cannot carry and that match one of
// the wildcard patterns (any case), as Qt shows their paths, in name order.
QStringList foreignEntries(const QString &folder, const QStringList &patterns);

} // namespace ZoForeignNames
