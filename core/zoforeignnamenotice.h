#pragma once

#include <QStringList>

class QWidget;

// Tells the user, in one message, of files whose names are no UTF-8 and so
// cannot be carried to the converter, and logs each; nothing when the list
// is empty.
void tellForeignNames(const QStringList &paths, QWidget *parent);

// True, after telling the user, when a file picked in a dialog has such a
// name; the caller then leaves it out.
bool refuseForeignName(const QString &path, QWidget *parent);
