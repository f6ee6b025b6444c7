/*
 * Checks the output folder typed into the box, then either stores it or puts back the last good
 * one. Losing the focus posts a private event instead of checking at once, so the check runs after
 * the focus change has finished. commit() drops any such pending event and checks straight away,
 * so one edit is not checked twice.
 */
#include "zopptcombobox.h"

#include "vorpaneunits.h"
#include "zomessagebox.h"
#include "zopref.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Asks the box to check its folder once the focus change is over.
const QEvent::Type kCheckFolderEvent = QEvent::Type(QEvent::registerEventType(2001));

} // namespace

ZoPPTComboBox::ZoPPTComboBox(QWidget *parent)
    : ZoHistoryComboBox(parent), m_key(QStringLiteral("comboBoxDestOutput_history"))
{
}

ZoPPTComboBox::~ZoPPTComboBox() = default;

bool ZoPPTComboBox::commit()
{
    QCoreApplication::removePostedEvents(this, kCheckFolderEvent);
    return checkFolder();
}

bool ZoPPTComboBox::event(QEvent *event)
{
    if (event->type() == kCheckFolderEvent)
        checkFolder();
    // The private event still goes on to the base handler after the check.
    return QComboBox::event(event);
}

void ZoPPTComboBox::focusOutEvent(QFocusEvent *event)
{
    QCoreApplication::postEvent(this, new QEvent(kCheckFolderEvent));
    QComboBox::focusOutEvent(event);
}

bool ZoPPTComboBox::checkFolder()
{
    const QString text = currentText();
    // previous is the stored folder, or the default one when nothing is stored yet.
    QString previous = ZoPref::value(m_key, Vorpaneunits::GetDefaultOutputFolder()).toString();
    if (Vorpaneunits::IsFolderNameValid(text)) {
        ZoPref::setValue(m_key, text, false);
        addHistory(text);
        emit invalidPath(true);
        return true;
    }
    // When the stored folder is the very text being rejected, the default folder is put back
    // instead, so the box does not show the same invalid text again.
    if (previous == text)
        previous = Vorpaneunits::GetDefaultOutputFolder();
    setEditText(previous);
    ZoMessageBox::alert(QCoreApplication::translate("QObject", "Incorrect path, please select again."),
                        ZoPref::product_name(), nativeParentWidget(), true);
    return false;
}
