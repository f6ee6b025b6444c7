/*
 * Builds the notice shown when slides cannot be played. It has an indented message, a help link, a
 * check box and a tool button that closes it. The close button is wired straight to close(), so
 * the check box is written in closeEvent for every close, ticked or not. That handler accepts the
 * event itself rather than calling the base handler.
 */
#include "zouninstallpptmsg.h"
#include "ui_zouninstallpptmsg.h"

#include "zohelptopic.h"
#include "zolog.h"
#include "zomessagetext.h"
#include "zopref.h"

#include <QCloseEvent>

ZoUninstallPPTMsg::ZoUninstallPPTMsg(QWidget *parent, Qt::WindowFlags flags)
    : ZoDialog(parent, flags), m_ui(new Ui::Form)
{
    m_ui->setupUi(this);
    adjustSizeV2();
    // Labels are null-checked before their texts are set; a missing one is simply left out.
    if (m_ui->content) {
        new ZoMessageText(m_ui->content);
        m_ui->content->setText(QStringLiteral("    ")
                               + tr("Veraz Avorava and  Presentation Recording are not supported as Microsoft "
                                    "PowerPoint is not installed, but it is still available to convert PPT file to "
                                    "video."));
    }
    if (m_ui->knowmore) {
        m_ui->knowmore->setText(ZoHelpTopic::knowMoreLinkText());
        m_ui->knowmore->setAccessibleName(QCoreApplication::translate("QObject", "Know More"));
    }
    if (m_ui->checkBox)
        m_ui->checkBox->setText(tr("Do not show this message again."));
    setAllWindowTitle(ZoPref::product_name());
    // Connected to QWidget::close() rather than to a slot, so a button close and a title-bar close
    // both pass through closeEvent.
    connect(m_ui->closeBtn, &QToolButton::clicked, this, &QWidget::close);
    connect(m_ui->knowmore, &QLabel::linkActivated, this, &ZoUninstallPPTMsg::on_linkActivated);
    // Sized again now that the wrapped texts are in.
    adjustSizeV2();
}

ZoUninstallPPTMsg::~ZoUninstallPPTMsg()
{
    delete m_ui;
}

void ZoUninstallPPTMsg::on_linkActivated(const QString &link)
{
    if (link.isEmpty()) {
        ZO_LOG_POS("ZoUninstallPPTMsg::on_linkActivated");
        writeLog("%s", "");
        return;
    }
    ZoHelpTopic::openTips(this);
}

void ZoUninstallPPTMsg::closeEvent(QCloseEvent *event)
{
    // An unticked box writes false as well, so each close overwrites whatever an earlier close
    // stored.
    ZoPref::setValue(QStringLiteral("show_warning_for_pptinstall"), m_ui->checkBox->isChecked(), false);
    // The event stays accepted, so the close goes on without the base handler.
    event->accept();
}

ZoDialogRequest ZoUninstallPPTMsg::dialogRequest() const
{
    ZoDialogRequest request = ZoDialog::dialogRequest();
    // trimmed() removes the four leading spaces added in the constructor.
    request.text = m_ui->content->text().trimmed();
    request.buttons = int(QMessageBox::Close);
    return request;
}

int ZoUninstallPPTMsg::applyAnswer(const ZoDialogAnswer &answer)
{
    if (answer.accepted)
        m_ui->checkBox->setChecked(true);
    // The button is clicked rather than close() being called, so the scripted path is the same as
    // a user's; the returned button is whatever the answer held.
    m_ui->closeBtn->click();
    return answer.button;
}
