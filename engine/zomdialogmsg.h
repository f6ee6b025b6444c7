#pragma once

#include "zodialog.h"

#include <QMessageBox>

// The record panel's question at stop: convert the recorded parts or not,
// or go on recording. The caller reads clickedButton() after exec();
// closing the window without a button answers Convert.
class ZomDialogMsg : public ZoDialog
{
    Q_OBJECT
public:
    // buttons: a set of QMessageBox::Save (Convert), QMessageBox::Abort (Not
    // Convert) and QMessageBox::Cancel.
    ZomDialogMsg(QWidget *parent, const QString &text, int buttons);

    int clickedButton() const { return m_button; }
    QString text() const { return m_text; }

public slots:
    void clickSave();
    void clickAbort();
    void clickCancel();

protected:
    ZoDialogRequest dialogRequest() const override;
    // The answer's button as if clicked; any other answer closes the
    // dialog like its window's close button.
    int applyAnswer(const ZoDialogAnswer &answer) override;

private:
    void answer(int button);

    int m_button = QMessageBox::Save;
    int m_buttons;
    QString m_text;
};
