#pragma once

#include <QLineEdit>

// A one-line field for an output file name: when editing ends, a name that
// is no valid file name is taken back one edit step instead of being used.
class ZoProfileLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZoProfileLineEdit(QWidget *parent = nullptr);
    ~ZoProfileLineEdit() override;

signals:
    void fileNameChange();
    // Only the thumbnail card's name field ("nameDisplay") raises it.
    void mouseClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void checkName(const char *function);
};
