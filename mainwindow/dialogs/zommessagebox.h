#pragma once

#include "zodialog.h"

#include "ui_messagecheckbox.h"

// A notice (or question) with a "do not show again" check box; closing it
// stores "showwarning" as the opposite of the check box. While real-close is
// off, closing only hides the box so that its owner can show it again.
class ZomMessageBox : public ZoDialog, public Ui::messageCheckbox
{
    Q_OBJECT
public:
    ZomMessageBox(const QString &title, const QString &text, const QString &checkText, QWidget *parent,
                  bool question);
    ~ZomMessageBox() override;

    void setMessage(const QString &text, const QString &checkText);
    void setRealClose(bool on);
    bool realClose() const;

public slots:
    void onOKEx();
    void onCancelEx();
    // Escape hides the box without a close event; the choice is kept all the same.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    ZoDialogRequest dialogRequest() const override;
    // The answer's button Yes or Ok clicks the first button, any other the
    // second; "accepted" ticks the check box first.
    int applyAnswer(const ZoDialogAnswer &answer) override;

private:
    void labelButtons();
    void storeChoice();

    bool m_realClose = true;
    bool m_question;
};
