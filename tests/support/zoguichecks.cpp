/*
 * Helpers inspect a widget tree as it is shown: shownWidgets collects the root and each descendant
 * visible relative to it, and visibleTexts and controlsWithoutAccessibleName filter that list by
 * widget type. showsPicture compares a picture file with a screenshot pixel by pixel, and
 * FileDialogWatch polls every 10 ms for a modal file dialog, notes what it shows and rejects it.
 */
#include "zoguichecks.h"
#include "zotestenv.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTextDocument>
#include <QWidget>

namespace ZoGuiChecks {

namespace {

QString plain(const QString &text, Qt::TextFormat format)
{
    // AutoText is decided by Qt::mightBeRichText, as a label does; rich text goes through
    // QTextDocument so tags and entities become plain characters.
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QList<QWidget *> shownWidgets(QWidget *root)
{
    QList<QWidget *> widgets{root};
    // isVisibleTo(root) lets the check work before the root itself is shown, and leaves out
    // children under a hidden parent.
    for (QWidget *child : root->findChildren<QWidget *>())
        if (child->isVisibleTo(root))
            widgets << child;
    return widgets;
}

} // namespace

bool showsPicture(const QImage &shot, const QPoint &at, const QString &file)
{
    const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        return false;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const QPoint there = at + QPoint(x, y);
            // Only fully opaque pixels are compared, and they must match exactly; a pixel that
            // falls outside the shot fails the check.
            if (qAlpha(pixel) == 255 && (!shot.valid(there) || shot.pixel(there) != pixel))
                return false;
        }
    }
    return true;
}

QStringList visibleTexts(QWidget *root)
{
    QStringList texts;
    if (!root->windowTitle().isEmpty())
        texts << root->windowTitle();
    for (QWidget *w : shownWidgets(root)) {
        // Each widget adds text for the first type it matches; a combo box adds all its items, not
        // only the current one.
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << plain(label->text(), label->textFormat());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
    }
    // Empty labels, untitled group boxes and blank items drop out here.
    texts.removeAll(QString());
    return texts;
}

QStringList controlsWithoutAccessibleName(QWidget *root)
{
    QStringList missing;
    for (QWidget *w : shownWidgets(root)) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
            || (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget()))
            || qobject_cast<QSlider *>(w)
            || (qobject_cast<QLabel *>(w) && qobject_cast<QLabel *>(w)->text().contains(QLatin1String("href")));
        if (!control)
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            missing << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                  : w->objectName());
    }
    return missing;
}

FileDialogWatch::FileDialogWatch(const QString &screenshot) : m_screenshot(screenshot)
{
    // The timer runs from construction on, and its timeouts are delivered inside the dialog's own
    // modal loop, so the watch must exist before the code opens the dialog.
    QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
    m_poll.start(10);
}

void FileDialogWatch::look()
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return;
    m_poll.stop();
    m_seen = true;
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    m_nameBox = name ? name->text() : QStringLiteral("(no name box)");
    m_folder = dialog->directory().absolutePath();
    if (!m_screenshot.isEmpty())
        dialog->grab().save(ZoTestEnv::artifactPath(m_screenshot));
    // The poll stopped above, so one watch handles only the first dialog it finds; reject() makes
    // the dialog's caller see a cancel.
    dialog->reject();
}

} // namespace ZoGuiChecks
