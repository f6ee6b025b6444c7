/*
 * Builds the service-pack notice, fills its labels with indented, translated texts and wires up
 * the link and the two buttons. Both buttons end in close(), so closeEvent is the one place where
 * the check box becomes the stored preference before the base handler runs. dialogRequest() and
 * applyAnswer() expose the message and press the same buttons for a scripted answer.
 */
#include "zosp1tipmessagebox.h"
#include "ui_zosp1tipmessagebox.h"

#include "zohelptopic.h"
#include "zolog.h"
#include "zomessagetext.h"
#include "zopref.h"

#include <QCloseEvent>
#include <QUrl>

namespace {

// Set in front of each paragraph as a first-line indent; dialogRequest() trims it off again.
const QString kIndent = QStringLiteral("    ");

} // namespace

ZoSP1TipMessageBox::ZoSP1TipMessageBox(QWidget *parent, Qt::WindowFlags flags)
    : ZoDialog(parent, flags), m_ui(new Ui::Dialog)
{
    m_ui->setupUi(this);
    adjustSizeV2();
    // Each label is null-checked before it is filled, and a missing message or advice label is
    // logged with an empty text.
    if (m_ui->knowmore_label)
        m_ui->knowmore_label->setText(ZoHelpTopic::knowMoreLinkText());
    if (m_ui->messageLable) {
        new ZoMessageText(m_ui->messageLable);
        m_ui->messageLable->setText(
            kIndent
            + tr("If the PowerPoint version installed on your computer is Microsoft Office 2007 SP1, then exception "
                 "may occur while importing PPT files and Veraz Avorava may lead to low image quality."));
    } else {
        ZO_LOG_POS("ZoSP1TipMessageBox::ZoSP1TipMessageBox");
        writeLog("%s", "");
    }
    if (m_ui->advise_label) {
        new ZoMessageText(m_ui->advise_label);
        m_ui->advise_label->setText(kIndent + tr("We strongly recommend you upgrade to SP2 or above."));
    } else {
        ZO_LOG_POS("ZoSP1TipMessageBox::ZoSP1TipMessageBox");
        writeLog("%s", "");
    }
    setAllWindowTitle(ZoPref::product_name());
    m_ui->knowmore_label->setAccessibleName(QCoreApplication::translate("QObject", "Know More"));
    connect(m_ui->knowmore_label, &QLabel::linkActivated, this, &ZoSP1TipMessageBox::on_linkKnowMore);
    connect(m_ui->upgradeNow_btn, &QPushButton::clicked, this, &ZoSP1TipMessageBox::on_upgradeNow);
    connect(m_ui->upgradeLater_btn, &QPushButton::clicked, this, &ZoSP1TipMessageBox::on_upgradeLater);
    // Sized again now that the wrapped texts are in.
    adjustSizeV2();
}

ZoSP1TipMessageBox::~ZoSP1TipMessageBox()
{
    delete m_ui;
}

void ZoSP1TipMessageBox::on_linkKnowMore(const QString &link)
{
    // An empty link is logged and ignored; any other link leads to ZoHelpTopic::openTips(),
    // whatever it points at.
    if (link.isEmpty()) {
        ZO_LOG_POS("ZoSP1TipMessageBox::on_linkKnowMore");
        writeLog("%s", "");
        return;
    }
    ZoHelpTopic::openTips(this);
}

void ZoSP1TipMessageBox::on_upgradeNow(bool)
{
    // The page about the service pack lives in the program's own help here.
    ZoHelpTopic::openTips(this);
    close();
}

void ZoSP1TipMessageBox::on_upgradeLater(bool)
{
    // close() returns false when the close is refused, and only that case is logged.
    if (!close()) {
        ZO_LOG_POS("ZoSP1TipMessageBox::on_upgradeLater");
        writeLog("%s", "");
    }
}

void ZoSP1TipMessageBox::closeEvent(QCloseEvent *event)
{
    // Only a ticked box writes; an unticked one leaves the stored value alone, so this notice can
    // switch the warning off but never back on.
    if (m_ui->checkBox->isChecked())
        ZoPref::setValue(QStringLiteral("show_warning_for_sp1"), QStringLiteral("false"), false);
    QDialog::closeEvent(event);
}

ZoDialogRequest ZoSP1TipMessageBox::dialogRequest() const
{
    ZoDialogRequest request = ZoDialog::dialogRequest();
    // trimmed() drops the kIndent prefix, so a scripted reader gets the bare sentence.
    request.text = m_ui->messageLable->text().trimmed();
    request.buttons = int(QMessageBox::Yes | QMessageBox::No);
    return request;
}

int ZoSP1TipMessageBox::applyAnswer(const ZoDialogAnswer &answer)
{
    if (answer.accepted)
        m_ui->checkBox->setChecked(true);
    // Only Yes means Upgrade Now; for example, No or Close both take the Upgrade Later path.
    if (answer.button == QMessageBox::Yes)
        on_upgradeNow(false);
    else
        on_upgradeLater(false);
    return answer.button;
}
