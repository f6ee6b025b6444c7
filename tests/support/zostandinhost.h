#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// A stand-in marionelhost: a shell script in the program folder that answers
// an info run like the real one, with a PDF and a package prepared here.
namespace ZoStandInHost {

bool writeScript(const QString &path, const QByteArray &body);
// Pages of 720 x 540 points, each with a big mark of the colour.
bool writePdf(const QString &path, int pages, const QColor &mark);
// A package whose content holds the pages, none hidden.
bool writePackage(const QString &path, int pages);
// Writes appDir/marionelhost, which runs the shell lines before, copies the
// prepared deck.pdf and deck.odp into its entry folder and answers the pages
// and the LibreOffice version lo; the real drawing program is linked beside it.
bool install(const QString &appDir, const QString &prepared, int pdfPages, int packagePages, const QString &lo,
             const QByteArray &before = QByteArray(), const QColor &mark = QColor(200, 30, 30));

} // namespace ZoStandInHost
