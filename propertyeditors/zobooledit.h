#pragma once

#include <QWidget>

class QCheckBox;

// A check box that reads "True" or "False" and toggles on a click anywhere in
// the cell.
class ZoBoolEdit : public QWidget
{
    Q_OBJECT
public:
    explicit ZoBoolEdit(QWidget *parent = nullptr);

    void setChecked(bool checked);
    void setTextVisible(bool visible);
    // Returns the previous state.
    bool blockCheckBoxSignals(bool block);

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showText();

    QCheckBox *m_checkBox;
    bool m_textVisible = true;
};
