/*
 * A key-capturing editor that holds one QChar, where a null QChar means no character; isClearable
 * uses this to offer clearing only while a character is set.
 */
#pragma once

#include <QChar>

#include "zokeycaptureedit.h"

// Takes one printable character from the keys pressed in it.
class ZoCharEdit : public ZoKeyCaptureEdit
{
    Q_OBJECT
public:
    explicit ZoCharEdit(QWidget *parent = nullptr);

    QChar value() const { return m_value; }

Q_SIGNALS:
    void valueChanged(const QChar &value);

public Q_SLOTS:
    void setValue(const QChar &value);

protected:
    void handleKeyEvent(QKeyEvent *e) override;
    bool isClearable() const override { return !m_value.isNull(); }

private Q_SLOTS:
    void slotClearChar();

private:
    QChar m_value;
};
