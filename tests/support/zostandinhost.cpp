/*
 * Builds a fake marionelhost for tests. writePdf and writePackage prepare a PDF and an ODP package
 * in the prepared folder. install then links the real marioneldraw beside a shell script. When
 * that script runs, it copies both files into the folder given as its last argument and prints a
 * JSON answer with the page count.
 */
#include "zostandinhost.h"

#include "zopresentationfixtures.h"
#include "zotestenv.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace ZoStandInHost {

bool writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    // The result depends only on the permission change, so a short write is not reported; the
    // script is readable, writable and executable by its owner only.
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool writePdf(const QString &path, int pages, const QColor &mark)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(720, 540), QPageSize::Point));
    // At 72 dots per inch one device unit is one point, so the rectangles below are in points on a
    // 720 x 540 point page.
    pdf.setResolution(72);
    QPainter painter(&pdf);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            pdf.newPage();
        painter.fillRect(QRect(20, 20, 300, 200), mark);
        // The small square moves 4 points right on each page (x 20, 24, 28, ...), so the pages
        // differ from one another.
        painter.fillRect(QRect(20 + 4 * i, 300, 40, 40), QColor(30, 30, 200));
    }
    // end() reports whether the PDF could be written.
    return painter.end();
}

bool writePackage(const QString &path, int pages)
{
    QString content = QStringLiteral(
        "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"><office:body><office:presentation>");
    for (int i = 0; i < pages; ++i)
        content += QStringLiteral("<draw:page/>");
    content += QStringLiteral("</office:presentation></office:body></office:document-content>");
    // The zip holds only content.xml, with one draw:page per page; zero pages leaves the
    // presentation empty.
    return ZoPresentationFixtures::writeZip(path, {{QStringLiteral("content.xml"), content.toUtf8()}});
}

bool install(const QString &appDir, const QString &prepared, int pdfPages, int packagePages, const QString &lo,
             const QByteArray &before, const QColor &mark)
{
    // The pictures are drawn by the real drawing program.
    const QString draw = appDir + QStringLiteral("/marioneldraw");
    // An existing file or link is kept; otherwise the link must succeed, or nothing else is
    // written.
    if (!QFileInfo::exists(draw) && !QFile::link(ZoTestEnv::binDir() + QStringLiteral("/marioneldraw"), draw))
        return false;
    // The steps run in order and stop at the first failure.
    return writePdf(prepared + QStringLiteral("/deck.pdf"), pdfPages, mark)
        && writePackage(prepared + QStringLiteral("/deck.odp"), packagePages)
        && writeScript(appDir + QStringLiteral("/marionelhost"),
                       before
                           + QStringLiteral("for a; do entry=\"$a\"; done\n"
                                            "cp '%1/deck.pdf' '%1/deck.odp' \"$entry/\"\n"
                                            "echo '{\"pages\":%2,\"twips\":[14400,10800],\"points\":[720,540],\"lo\":\"%3\",\"ms\":{}}'")
                                 .arg(prepared)
                                 .arg(packagePages)
                                 .arg(lo)
                                 .toUtf8());
}

} // namespace ZoStandInHost
