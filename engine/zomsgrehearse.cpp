/*
 * The question shown after a recording that did not reach its end, built from the dialogRehearse
 * form. The Convert, Not Convert and Cancel buttons each call finish with their Result value;
 * finish stores it and closes the dialog. m_result starts as Convert, so closing the window
 * answers Convert. m_aborted picks the message text and hides Cancel. applyAnswer maps QMessageBox
 * codes onto the same slots.
 */
#include "zomsgrehearse.h"
#include "ui_dialogrehearse.h"
#include "zomessagetext.h"
#include "zopref.h"

#include <QMessageBox>
#include <QtDebug>

ZoMsgRehearse::ZoMsgRehearse(const QString &title, bool aborted, QWidget *parent)
    : ZoDialog(parent, {})
    , m_aborted(aborted)
    , m_ui(new Ui::dialogRehearse)
{
    setObjectName(QStringLiteral("ZoMsgRehearse"));
    setAllWindowTitle(title);
    m_ui->setupUi(this);
    m_ui->labelIcon->setPixmap(QPixmap(ZoPref::skinDir() + QStringLiteral("/msg_alert.png")));
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &ZoMsgRehearse::onCancelEx);
    connect(m_ui->btnConvert, &QPushButton::clicked, this, &ZoMsgRehearse::slotConvert);
    connect(m_ui->btnNotConvert, &QPushButton::clicked, this, &ZoMsgRehearse::slotNotConvert);
    // The text depends on m_aborted, so it is set from messageText() after setupUi rather than
    // taken from the form. It is set before the dialog is sized.
    m_ui->labelContent->setText(messageText());
    new ZoMessageText(m_ui->labelContent);
    adjustSizeV2();
    // An aborted show cannot be resumed, so Cancel is hidden. dialogRequest and applyAnswer also
    // leave it out.
    if (m_aborted)
        m_ui->btnCancel->hide();
}

ZoMsgRehearse::~ZoMsgRehearse()
{
    qDebug("quit");
}

QString ZoMsgRehearse::messageText() const
{
    return m_aborted ? tr("The slide presentation is aborted, and the presentation record has quitted.\n"
                          "Do you want to convert the recorded parts?\n"
                          "Attention: The non-recorded parts are not included in the result.")
                     : tr("The presentation record has not been fully completed yet!\n"
                          "Do you want to convert the recorded parts?\n"
                          "Attention: The non-recorded parts are not included in the result.");
}

void ZoMsgRehearse::finish(int result)
{
    m_result = result;
    close();
}

void ZoMsgRehearse::slotConvert()
{
    finish(Convert);
}

void ZoMsgRehearse::slotNotConvert()
{
    finish(NotConvert);
}

void ZoMsgRehearse::onCancelEx()
{
    finish(Cancel);
}

void ZoMsgRehearse::retranslate()
{
    m_ui->retranslateUi(this);
    // Texts from the form are retranslated first; the message is then set again because it is
    // chosen by m_aborted and not by the form.
    m_ui->labelContent->setText(messageText());
}

ZoDialogRequest ZoMsgRehearse::dialogRequest() const
{
    ZoDialogRequest request = ZoDialog::dialogRequest();
    request.text = m_ui->labelContent->text();
    // Save stands for Convert and Abort for Not Convert. Cancel is added only when the show was
    // not aborted, to match the hidden button.
    request.buttons = QMessageBox::Save | QMessageBox::Abort | (m_aborted ? 0 : int(QMessageBox::Cancel));
    return request;
}

int ZoMsgRehearse::applyAnswer(const ZoDialogAnswer &answer)
{
    // Cancel is ignored when the show was aborted, so m_result keeps its value (Convert unless set
    // before).
    if (answer.button == QMessageBox::Save)
        slotConvert();
    else if (answer.button == QMessageBox::Abort)
        slotNotConvert();
    else if (answer.button == QMessageBox::Cancel && !m_aborted)
        onCancelEx();
    done(QDialog::Rejected);
    // QDialog::result() is named because this class's own result() returns m_result. The value
    // returned here is the Rejected set by done().
    return QDialog::result();
}
