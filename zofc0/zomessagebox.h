/*
 * Declares the message box, whose static question, info and alert calls return the clicked
 * QMessageBox::StandardButton. questionUntil also wires an outside signal that closes the question
 * as its close button would. The kind string set on each box is what dialogRequest reports.
 */
#pragma once

#include "zodialog.h"

#include <QMessageBox>

class QDialogButtonBox;

class ZoMessageBox : public ZoDialog
{
    Q_OBJECT
public:
    // Plain gets a question or information icon, chosen by its buttons. Alert gets a warning icon.
    enum Type { Plain = 0, Alert = 1 };

    // An empty title becomes the product name.
    ZoMessageBox(int type, const QString &text, const QString &title, QMessageBox::StandardButtons buttons,
                 QWidget *parent, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                 bool reserved = true);

    static int question(const QString &text, const QString &title, QMessageBox::StandardButtons buttons,
                        QWidget *parent, QMessageBox::StandardButton defaultButton, bool reserved = true);
    // A question that closes unanswered, as by its close button, when
    // `sender` emits `signal` first.
    template <typename Sender, typename Signal>
    static int questionUntil(const QString &text, const QString &title, QMessageBox::StandardButtons buttons,
                             QWidget *parent, QMessageBox::StandardButton defaultButton, const Sender *sender,
                             Signal signal)
    {
        // This builds the box on the stack as run does, but connects the signal before exec. The
        // connection dies with the box, so a signal sent after exec returns reaches nothing.
        ZoMessageBox box(Plain, text, title, buttons, parent, defaultButton);
        box.m_kind = QStringLiteral("question");
        // reject answers escapeButton, so the result is Cancel, No or NoButton, as the buttons
        // allow.
        connect(sender, signal, &box, &ZoMessageBox::reject);
        return box.exec();
    }
    static int info(const QString &text, const QString &title, QWidget *parent, bool reserved = true);
    static int alert(const QString &text, const QString &title, QWidget *parent, bool reserved = true);

    QString text() const;
    QMessageBox::StandardButtons standardButtons() const;
    // What closing the window answers: Cancel or No when present, else NoButton.
    QMessageBox::StandardButton escapeButton() const;

public slots:
    void reject() override;

protected:
    ZoDialogRequest dialogRequest() const override;
    int applyAnswer(const ZoDialogAnswer &answer) override;

private:
    // The shared body of question, info and alert.
    static int run(const char *kind, int type, const QString &text, const QString &title,
                   QMessageBox::StandardButtons buttons, QWidget *parent,
                   QMessageBox::StandardButton defaultButton);

    // The request kind. It is "box" until run or questionUntil sets it to question, info or alert.
    QString m_kind;
    QString m_text;
    // Kept only for dialogRequest; the default itself lives on the button in the button box.
    QMessageBox::StandardButton m_defaultButton;
    QDialogButtonBox *m_buttonBox;
};
