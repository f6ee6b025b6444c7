#pragma once

#include "zodialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A one-line prompt whose edit refuses the characters a file name cannot hold.
class ZoInputDialog : public ZoDialog
{
    Q_OBJECT
public:
    ZoInputDialog(QWidget *parent, Qt::WindowFlags flags);
    ~ZoInputDialog() override;

    // Runs the prompt; *ok (when given) is true only when OK closed it. The
    // edit's text comes back either way.
    static QString getText(const QString &title, const QString &label, const QString &text, bool *ok,
                           QWidget *parent);

    QString text() const;
    void setTitle(const QString &title);
    void setLabelText(const QString &label);
    void setText(const QString &text);

public slots:
    void onOK();
    void onCancel();
    void retranslate() override;

protected:
    ZoDialogRequest dialogRequest() const override;
    // The answer's text is typed into the edit (the edit's rules apply), then
    // OK or Cancel is clicked as "accepted" says.
    int applyAnswer(const ZoDialogAnswer &answer) override;

private:
    QLineEdit *m_edit;
    QLabel *m_label;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_accepted = false;
};
