#pragma once

#include "zodialog.h"

namespace Ui {
class Form;
}

// The start-up notice shown when the slide renderer is missing. Every close
// stores "show_warning_for_pptinstall" = the check box.
class ZoUninstallPPTMsg : public ZoDialog
{
    Q_OBJECT
public:
    ZoUninstallPPTMsg(QWidget *parent, Qt::WindowFlags flags);
    ~ZoUninstallPPTMsg() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    ZoDialogRequest dialogRequest() const override;
    // "accepted" ticks the check box; then Close is clicked.
    int applyAnswer(const ZoDialogAnswer &answer) override;

private slots:
    void on_linkActivated(const QString &link);

private:
    Ui::Form *m_ui;
};
