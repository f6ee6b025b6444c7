#pragma once

#include "zodialog.h"

class QLabel;
class QPushButton;
class QTimer;

// The countdown before an after-done action: "Now" or the end of the
// countdown carries the action out, "Cancel" drops it.
class ZoPowerState : public ZoDialog
{
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 30;

    // Codes: 0 exit, 4 shut down, 1 stand by, 2 hibernate.
    ZoPowerState(int code, QWidget *parent);

    int code() const;
    int secondsLeft() const;
    QString text() const;

    int exec() override;

private slots:
    void slotTick();
    void slotNow();

protected:
    ZoDialogRequest dialogRequest() const override;
    int applyAnswer(const ZoDialogAnswer &answer) override;

private:
    void updateText();
    void carryOut();

    int m_code;
    int m_secondsLeft = kCountdownSeconds;
    QLabel *m_label;
    QPushButton *m_nowButton;
    QPushButton *m_cancelButton;
    QTimer *m_timer;
};
