/*
 * Builds a notice, or a yes/no question, on the generated check-box form and records the check box
 * whenever the box goes away. Both buttons only call close(). The close event saves the choice and
 * then either closes for real or just hides, as m_realClose says. Escape takes the reject() path,
 * which saves the same value without a close event. dialogRequest() and applyAnswer() let a
 * scripted answer read the message and press the same buttons a user would.
 */
#include "zommessagebox.h"

#include "zomessagetext.h"
#include "zopref.h"

#include <QCloseEvent>

ZomMessageBox::ZomMessageBox(const QString &title, const QString &text, const QString &checkText,
                             QWidget *parent, bool question)
    : ZoDialog(parent, {}), m_question(question)
{
    setObjectName(QStringLiteral("ZomMessageBox"));
    setupUi(this);
    new ZoMessageText(labelDetial);
    setAllWindowTitle(title);
    // setMessage() also relabels the buttons, which reads m_question, so the member initializer
    // must have set it before this call.
    setMessage(text, checkText);
    btnYes->setFocus(Qt::OtherFocusReason);
    connect(btnYes, &QPushButton::clicked, this, &ZomMessageBox::onOKEx);
    // A plain notice hides its second button and leaves it unconnected, so only the first button
    // can close it.
    if (m_question)
        connect(btnCancel, &QPushButton::clicked, this, &ZomMessageBox::onCancelEx);
    else
        btnCancel->hide();
}

ZomMessageBox::~ZomMessageBox() = default;

void ZomMessageBox::setMessage(const QString &text, const QString &checkText)
{
    labelDetial->setText(text);
    checkBoxMsg->setText(checkText);
    labelButtons();
}

void ZomMessageBox::labelButtons()
{
    btnYes->setText(m_question ? tr("Yes") : tr("OK"));
    if (m_question)
        btnCancel->setText(tr("No"));
}

void ZomMessageBox::setRealClose(bool on)
{
    m_realClose = on;
}

bool ZomMessageBox::realClose() const
{
    return m_realClose;
}

void ZomMessageBox::onOKEx()
{
    close();
}

void ZomMessageBox::onCancelEx()
{
    close();
}

void ZomMessageBox::storeChoice()
{
    ZoPref::setValue(QStringLiteral("showwarning"), !checkBoxMsg->isChecked(), false);
}

void ZomMessageBox::reject()
{
    storeChoice();
    QDialog::reject();
}

void ZomMessageBox::closeEvent(QCloseEvent *event)
{
    storeChoice();
    // With real-close off the close event is not passed on, so the box survives and can be shown
    // again.
    if (m_realClose)
        QDialog::closeEvent(event);
    else
        hide();
}

ZoDialogRequest ZomMessageBox::dialogRequest() const
{
    ZoDialogRequest request = ZoDialog::dialogRequest();
    request.text = labelDetial->text();
    request.buttons = m_question ? int(QMessageBox::Yes | QMessageBox::No) : int(QMessageBox::Ok);
    return request;
}

int ZomMessageBox::applyAnswer(const ZoDialogAnswer &answer)
{
    if (answer.accepted)
        checkBoxMsg->setChecked(true);
    // A plain notice has only Ok, so any answer button, even No, ends in onOKEx(); a question
    // sends everything but Yes or Ok to onCancelEx().
    const bool first = answer.button == QMessageBox::Yes || answer.button == QMessageBox::Ok;
    if (first || !m_question)
        onOKEx();
    else
        onCancelEx();
    // The answer's button is handed back unchanged, whichever button was pressed.
    return answer.button;
}
