#pragma once

#include <QLineEdit>

// A one-line field for an output file name: when editing ends (Enter or the
// focus leaving it), a name that is no valid file name is taken back one edit
// step instead of being used, and the reason is announced.
class ZoProfileLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZoProfileLineEdit(QWidget *parent = nullptr);
    ~ZoProfileLineEdit() override;

    // Why the text cannot be a file name, for the user; empty for a valid name.
    static QString nameProblem(const QString &name);

signals:
    void fileNameChange();
    // A name that cannot be a file name was taken back; the reason is for the user.
    void nameRefused(const QString &reason);
    // Only the thumbnail card's name field ("nameDisplay") raises it.
    void mouseClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void checkName(const char *function);
};
