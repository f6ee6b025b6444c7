#pragma once

#include <QLineEdit>

#include <functional>

// A one-line field for an output file name: when editing ends (Enter or the
// focus leaving it), a name that cannot be used is taken back as a whole -
// the field shows again the name its owner gave it or it last took - and
// the reason is announced.
class ZoProfileLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    // Why a name cannot be used, for the user; empty for a name that can.
    using NameCheck = std::function<QString(const QString &)>;

    explicit ZoProfileLineEdit(QWidget *parent = nullptr);
    ~ZoProfileLineEdit() override;

    // Without one, a name only has to be a valid file name.
    void setNameCheck(NameCheck check) { m_check = std::move(check); }

signals:
    void fileNameChange();
    // A name that cannot be used was taken back; the reason is for the user.
    void nameRefused(const QString &reason);
    // Only the thumbnail card's name field ("nameDisplay") raises it.
    void mouseClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void checkName(const char *function);

    NameCheck m_check;
    QString m_takenName;
};
