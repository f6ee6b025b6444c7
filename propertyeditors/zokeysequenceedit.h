#pragma once

#include <QKeySequence>

#include "zokeycaptureedit.h"

// Records a key sequence of up to four chords from the keys pressed in it.
class ZoKeySequenceEdit : public ZoKeyCaptureEdit
{
    Q_OBJECT
public:
    explicit ZoKeySequenceEdit(QWidget *parent = nullptr);

    QKeySequence keySequence() const { return m_keySequence; }

Q_SIGNALS:
    void keySequenceChanged(const QKeySequence &sequence);

public Q_SLOTS:
    void setKeySequence(const QKeySequence &sequence);

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void handleKeyEvent(QKeyEvent *e) override;
    bool isClearable() const override { return !m_keySequence.isEmpty(); }

private Q_SLOTS:
    void slotClearShortcut();

private:
    static int translateModifiers(Qt::KeyboardModifiers modifiers);

    int m_num = 0;
    QKeySequence m_keySequence;
};
