#pragma once

#include <QStringList>
#include <QTimer>

class QImage;
class QPoint;
class QWidget;

// Checks on a shown screen as a user (or a screen reader) meets it.
namespace ZoGuiChecks {

// Every text the user can see on the widget and its visible children:
// window title, labels (rich text as plain text), buttons, check boxes,
// line edits, combo box items, tool tips excluded.
QStringList visibleTexts(QWidget *root);

// Object names (or class names) of the visible controls whose accessible
// name is empty.
QStringList controlsWithoutAccessibleName(QWidget *root);

// Every opaque pixel of the picture file is on the shot with its top-left
// corner at that place; false for a file that cannot be read.
bool showsPicture(const QImage &shot, const QPoint &at, const QString &file);

// Watches for the next real file dialog, notes the folder it opens in and
// the text of its name box, saves its picture when a name is given
// (ZoTestEnv::artifactPath) and cancels it.
class FileDialogWatch
{
public:
    explicit FileDialogWatch(const QString &screenshot = QString());

    bool seen() const { return m_seen; }
    QString folder() const { return m_folder; }
    QString nameBox() const { return m_nameBox; }

private:
    void look();

    QTimer m_poll;
    QString m_screenshot;
    bool m_seen = false;
    QString m_folder;
    QString m_nameBox;
};

} // namespace ZoGuiChecks
