#pragma once

#include "zodialog.h"

namespace Ui {
class Dialog;
}

// The start-up notice about the service pack of the 2007 office suite. Closing
// it with its check box ticked stores "show_warning_for_sp1" as "false".
class ZoSP1TipMessageBox : public ZoDialog
{
    Q_OBJECT
public:
    ZoSP1TipMessageBox(QWidget *parent, Qt::WindowFlags flags);
    ~ZoSP1TipMessageBox() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    ZoDialogRequest dialogRequest() const override;
    // "accepted" ticks the check box; Yes is "Upgrade Now", anything else
    // "Upgrade Later".
    int applyAnswer(const ZoDialogAnswer &answer) override;

private slots:
    void on_linkKnowMore(const QString &link);
    void on_upgradeLater(bool);
    void on_upgradeNow(bool);

private:
    Ui::Dialog *m_ui;
};
