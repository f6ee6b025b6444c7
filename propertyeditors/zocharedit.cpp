/*
 * Turns key presses into one printable character. handleKeyEvent drops modifier keys and any key
 * whose text is not exactly one printable character, stores the rest through setValue and then
 * emits valueChanged. The clear action sets a null QChar and reports it the same way.
 */
#include "zocharedit.h"

#include <QKeyEvent>

ZoCharEdit::ZoCharEdit(QWidget *parent) : ZoKeyCaptureEdit(parent, QStringLiteral("Clear Char"), SLOT(slotClearChar()))
{
}

void ZoCharEdit::setValue(const QChar &value)
{
    if (value == m_value)
        return;
    m_value = value;
    showText(value.isNull() ? QString() : QString(value));
}

void ZoCharEdit::handleKeyEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta
        || key == Qt::Key_Alt || key == Qt::Key_Super_L)
        return;
    const QString text = e->text();
    // Keys that give no text, or give several characters, leave the value as it was.
    if (text.size() != 1)
        return;
    const QChar c = text.at(0);
    if (!c.isPrint() || c == m_value)
        return;
    setValue(c);
    e->accept();
    emit valueChanged(m_value);
}

void ZoCharEdit::slotClearChar()
{
    if (m_value.isNull())
        return;
    setValue(QChar());
    emit valueChanged(m_value);
}
