#pragma once

#include "zodialog.h"

#include <memory>

namespace Ui {
class dialogRehearse;
}

// The task's question after a recording that did not run to its end:
// convert the recorded parts or not. result() after exec(): 0 Convert,
// 1 Not Convert, 2 Cancel; closing the window answers Convert.
class ZoMsgRehearse : public ZoDialog
{
    Q_OBJECT
public:
    enum Result { Convert = 0, NotConvert = 1, Cancel = 2 };

    // aborted: the show itself was ended early (no Cancel then).
    ZoMsgRehearse(const QString &title, bool aborted, QWidget *parent = nullptr);
    ~ZoMsgRehearse() override;

    int result() const { return m_result; }
    bool aborted() const { return m_aborted; }
    QString messageText() const;

public slots:
    void slotConvert();
    void slotNotConvert();
    void onCancelEx();
    void retranslate() override;

protected:
    ZoDialogRequest dialogRequest() const override;
    // QMessageBox::Save answers Convert, Abort Not Convert and Cancel
    // Cancel (when offered); anything else closes the dialog.
    int applyAnswer(const ZoDialogAnswer &answer) override;

private:
    void finish(int result);

    int m_result = Convert;
    const bool m_aborted;
    std::unique_ptr<Ui::dialogRehearse> m_ui;
};
