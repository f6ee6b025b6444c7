/*
 * Builds the rich-text "Know More" link and opens the help's tips page from the program folder.
 */
#include "zohelptopic.h"

#include "zoopen.h"
#include "zopref.h"

#include <QCoreApplication>
#include <QUrl>

namespace ZoHelpTopic {

QString knowMoreLinkText()
{
    // The translated label is HTML-escaped before it goes into the markup, so characters such as <
    // or & in a translation show as text. %1 is the only placeholder.
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
               "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
               "p, li { white-space: pre-wrap; }\n"
               "</style></head><body style=\" font-family:'MS Shell Dlg 2'; font-size:8.25pt; font-weight:400;"
               " font-style:normal;\">\n"
               "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px;"
               " -qt-block-indent:0; text-indent:0px;\"><a href=\"help.chm\"><span style=\""
               " text-decoration: underline; color:#0000ff;\">%1</span></a></p></body></html>")
        .arg(QCoreApplication::translate("QObject", "Know More").toHtmlEscaped());
}

bool openTips(QWidget *parent)
{
    // The page is looked for under help in ZoPref::appDir(). Whether it opened is reported by
    // ZoOpen::openOrTell.
    return ZoOpen::openOrTell(ZoPref::appDir() + QStringLiteral("/help/tips.html"), parent);
}

} // namespace ZoHelpTopic
