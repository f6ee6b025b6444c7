/*
 * Turns key presses into a QKeySequence of up to four chords, with m_num as the index of the next
 * chord to fill. Changes made from the keyboard or by the clear action emit keySequenceChanged,
 * while setKeySequence stays silent.
 */
#include "zokeysequenceedit.h"

#include <QKeyEvent>

ZoKeySequenceEdit::ZoKeySequenceEdit(QWidget *parent)
    : ZoKeyCaptureEdit(parent, QStringLiteral("Clear Shortcut"), SLOT(slotClearShortcut()))
{
}

void ZoKeySequenceEdit::setKeySequence(const QKeySequence &sequence)
{
    if (sequence == m_keySequence)
        return;
    // A sequence set from outside is never extended: the next key starts a new one.
    m_num = 0;
    m_keySequence = sequence;
    showText(m_keySequence.toString(QKeySequence::NativeText));
}

int ZoKeySequenceEdit::translateModifiers(Qt::KeyboardModifiers modifiers)
{
    int result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= Qt::SHIFT;
    if (modifiers & Qt::ControlModifier)
        result |= Qt::CTRL;
    if (modifiers & Qt::MetaModifier)
        result |= Qt::META;
    if (modifiers & Qt::AltModifier)
        result |= Qt::ALT;
    return result;
}

void ZoKeySequenceEdit::handleKeyEvent(QKeyEvent *e)
{
    int key = e->key();
    // A modifier pressed alone is ignored until a real key arrives with it.
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta || key == Qt::Key_Alt
        || key == Qt::Key_Super_L || key == Qt::Key_AltGr)
        return;
    key |= translateModifiers(e->modifiers());
    int chords[4] = {0, 0, 0, 0};
    for (int i = 0; i < m_num && i < int(m_keySequence.count()); ++i)
        chords[i] = m_keySequence[uint(i)];
    chords[m_num] = key;
    // Example: Ctrl+K then Ctrl+C fills chords 0 and 1 and gives "Ctrl+K, Ctrl+C". After a fourth
    // chord m_num wraps to 0, so the next key replaces the whole sequence.
    m_num = (m_num + 1) % 4;
    m_keySequence = QKeySequence(chords[0], chords[1], chords[2], chords[3]);
    showText(m_keySequence.toString(QKeySequence::NativeText));
    e->accept();
    emit keySequenceChanged(m_keySequence);
}

// A sequence started before the focus left is complete.
void ZoKeySequenceEdit::focusOutEvent(QFocusEvent *e)
{
    m_num = 0;
    ZoKeyCaptureEdit::focusOutEvent(e);
}

void ZoKeySequenceEdit::slotClearShortcut()
{
    if (m_keySequence.isEmpty())
        return;
    // setKeySequence does not emit, so the change is signalled here.
    setKeySequence(QKeySequence());
    emit keySequenceChanged(m_keySequence);
}
