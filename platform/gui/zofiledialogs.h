#pragma once

#include <QColor>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

struct ZoFileDialogRequest
{
    QString kind;            // "directory", "openFile", "openFiles", "color"
    QString caption, dir, filter, selectedFilter;
    QColor initialColor;
};

// No path or an invalid colour means the chooser was cancelled.
struct ZoFileDialogAnswer
{
    QStringList paths;
    QString selectedFilter;
    QColor color;
};

// Every chooser of the program goes through here, so a script can answer
// them without a modal loop.
namespace ZoFileDialogs {

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                             QFileDialog::Options options);
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter = nullptr, QFileDialog::Options options = {});
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                             QString *selectedFilter = nullptr, QFileDialog::Options options = {});
QColor getColor(const QColor &initial, QWidget *parent);

using Script = std::function<ZoFileDialogAnswer(const ZoFileDialogRequest &)>;
void setScript(Script script);   // empty: real dialogs

} // namespace ZoFileDialogs
