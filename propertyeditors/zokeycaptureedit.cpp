/*
 * Builds a read-only line edit inside a widget that takes key presses itself and passes them to a
 * subclass through handleKeyEvent. The line edit only shows what a subclass passes to showText.
 * Focus and focus events are forwarded to it so that it looks focused. Its context menu is rebuilt
 * in the event filter with a clear action on top, wired to the slot name the subclass supplied.
 */
#include "zokeycaptureedit.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

ZoKeyCaptureEdit::ZoKeyCaptureEdit(QWidget *parent, const QString &clearText, const char *clearSlot)
    : QWidget(parent), m_lineEdit(new QLineEdit(this)), m_clearText(clearText), m_clearSlot(clearSlot)
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_lineEdit);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit->installEventFilter(this);
    m_lineEdit->setReadOnly(true);
    // The accessible name is the clear text after its first word: "Clear Shortcut" gives
    // "Shortcut".
    m_lineEdit->setAccessibleName(clearText.section(QLatin1Char(' '), 1));
    setFocusProxy(m_lineEdit);
    setFocusPolicy(m_lineEdit->focusPolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
}

void ZoKeyCaptureEdit::showText(const QString &text)
{
    m_lineEdit->setText(text);
}

// Shortcuts of the application would take the keys away before they arrive.
bool ZoKeyCaptureEdit::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut || e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

bool ZoKeyCaptureEdit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_lineEdit || e->type() != QEvent::ContextMenu)
        return QWidget::eventFilter(watched, e);
    auto *contextEvent = static_cast<QContextMenuEvent *>(e);
    QMenu *menu = m_lineEdit->createStandardContextMenu();
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        action->setShortcut(QKeySequence());
        // Standard actions carry their shortcut after a tab, as in "Copy\tCtrl+C". Both the
        // shortcut and that text are dropped, because keys pressed here are recorded rather than
        // run.
        const int tab = action->text().lastIndexOf(QLatin1Char('\t'));
        if (tab > 0)
            action->setText(action->text().left(tab));
    }
    // With an empty menu, first is null, so the clear action and the separator are appended
    // instead.
    QAction *first = actions.isEmpty() ? nullptr : actions.first();
    auto *clearAction = new QAction(m_clearText, menu);
    menu->insertAction(first, clearAction);
    menu->insertSeparator(first);
    clearAction->setEnabled(isClearable());
    connect(clearAction, SIGNAL(triggered()), this, m_clearSlot);
    menu->exec(contextEvent->globalPos());
    // exec blocks until the menu closes, so deleting the menu here also frees the clear action it
    // owns.
    delete menu;
    e->accept();
    return true;
}

void ZoKeyCaptureEdit::keyPressEvent(QKeyEvent *e)
{
    handleKeyEvent(e);
    e->accept();
}

void ZoKeyCaptureEdit::keyReleaseEvent(QKeyEvent *e)
{
    static_cast<QObject *>(m_lineEdit)->event(e);
}

void ZoKeyCaptureEdit::focusInEvent(QFocusEvent *e)
{
    static_cast<QObject *>(m_lineEdit)->event(e);
    m_lineEdit->selectAll();
    QWidget::focusInEvent(e);
}

void ZoKeyCaptureEdit::focusOutEvent(QFocusEvent *e)
{
    static_cast<QObject *>(m_lineEdit)->event(e);
    QWidget::focusOutEvent(e);
}
