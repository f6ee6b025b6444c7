#pragma once

#include <QString>
#include <QStringList>

// Size and time texts of the task list, and names taken from source paths.
QString formatSizeText(qint64 size, const QString &unit, int decimals);
QString formatTimeText(qint64 hundredths, bool wholeSeconds);
qint64 parseTimeText(const QString &text);
QString urlScheme(const QString &url);
QString urlBaseName(const QString &url);

// Lines for one message box: the first ten, then "and N more", so the box
// and its button stay on the screen however many there are.
QString listedLines(const QStringList &lines);
