/*
 * Sends every chooser either to the real Qt dialog or, once a script is set, to that script. Each
 * call packs its arguments into a request tagged with a kind and reads paths or a colour back from
 * the answer. The script lives in one function-local static that all calls share. setScript
 * replaces it, and an empty one brings the real dialogs back.
 */
#include "zofiledialogs.h"

#include <QColorDialog>

namespace {

ZoFileDialogs::Script &script()
{
    static ZoFileDialogs::Script s;
    return s;
}

ZoFileDialogAnswer ask(const QString &kind, const QString &caption, const QString &dir, const QString &filter,
                       QString *selectedFilter)
{
    ZoFileDialogRequest request;
    request.kind = kind;
    request.caption = caption;
    request.dir = dir;
    request.filter = filter;
    if (selectedFilter)
        request.selectedFilter = *selectedFilter;
    // The script answers synchronously, inside this call.
    const ZoFileDialogAnswer answer = script()(request);
    // The caller's filter changes only when the answer holds at least one path, so a cancelled
    // choice leaves it as it was.
    if (selectedFilter && !answer.paths.isEmpty())
        *selectedFilter = answer.selectedFilter;
    return answer;
}

} // namespace

namespace ZoFileDialogs {

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                             QFileDialog::Options options)
{
    if (!script())
        return QFileDialog::getExistingDirectory(parent, caption, dir, options);
    // value(0) gives an empty string when the answer has no path, which callers take as cancelled.
    return ask(QStringLiteral("directory"), caption, dir, QString(), nullptr).paths.value(0);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter, QFileDialog::Options options)
{
    if (!script())
        return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
    return ask(QStringLiteral("openFile"), caption, dir, filter, selectedFilter).paths.value(0);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                             QString *selectedFilter, QFileDialog::Options options)
{
    if (!script())
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options);
    return ask(QStringLiteral("openFiles"), caption, dir, filter, selectedFilter).paths;
}

QColor getColor(const QColor &initial, QWidget *parent)
{
    if (!script())
        return QColorDialog::getColor(initial, parent);
    ZoFileDialogRequest request;
    request.kind = QStringLiteral("color");
    request.initialColor = initial;
    // An invalid colour in the answer is returned unchanged, and callers take it as cancelled.
    return script()(request).color;
}

void setScript(Script s)
{
    script() = std::move(s);
}

} // namespace ZoFileDialogs
