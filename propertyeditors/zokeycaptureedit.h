#pragma once

#include <QWidget>

class QLineEdit;

// A read-only line that records key presses itself: the common part of the
// key-sequence and character editors. Its context menu starts with an action
// that clears the value.
class ZoKeyCaptureEdit : public QWidget
{
    Q_OBJECT
protected:
    ZoKeyCaptureEdit(QWidget *parent, const QString &clearText, const char *clearSlot);

    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

    virtual void handleKeyEvent(QKeyEvent *e) = 0;
    virtual bool isClearable() const = 0;
    void showText(const QString &text);

private:
    QLineEdit *m_lineEdit;
    QString m_clearText;
    const char *m_clearSlot;
};
