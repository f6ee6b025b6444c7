/*
 * The stop question of the record panel: an alert icon, the text, and only the buttons whose
 * QMessageBox codes are set in the buttons mask. A click goes through answer(), which stores the
 * code in m_button and closes the dialog. m_button starts as Save, so closing without a click
 * leaves the answer Convert. dialogRequest and applyAnswer describe the same choices to ZoDialog
 * and take an answer without a click. applyAnswer accepts only a code that was offered.
 */
#include "zomdialogmsg.h"
#include "zomessagetext.h"
#include "zopref.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

ZomDialogMsg::ZomDialogMsg(QWidget *parent, const QString &text, int buttons)
    : ZoDialog(parent, {})
    , m_buttons(buttons)
    , m_text(text)
{
    setObjectName(QStringLiteral("ZomDialogMsg"));
    setWindowTitle(ZoPref::product_name());
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    auto *textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setMargin(1);
    auto *textView = new ZoMessageText(textLabel);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(QPixmap(ZoPref::skinDir() + QStringLiteral("/msg_alert.png")));

    auto *topRow = new QHBoxLayout;
    topRow->addWidget(iconLabel);
    topRow->addWidget(textView);
    topRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The buttons sit below the end of the text.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(5);
    buttonRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    struct Choice
    {
        int code;
        QString text;
        const char *name;
        void (ZomDialogMsg::*slot)();
    };
    // The order of this table is the order of the buttons from left to right. For example, buttons
    // = Save|Cancel shows Convert, then Cancel.
    const Choice choices[] = {{QMessageBox::Save, tr("Convert"), "save", &ZomDialogMsg::clickSave},
                              {QMessageBox::Abort, tr("Not Convert"), "msgAbort", &ZomDialogMsg::clickAbort},
                              {QMessageBox::Cancel, tr("Cancel"), "cancel", &ZomDialogMsg::clickCancel}};
    for (const Choice &choice : choices) {
        // Buttons that were not offered are never created, so their slots can only be reached by a
        // direct call.
        if (!(buttons & choice.code))
            continue;
        auto *button = new QPushButton(choice.text, this);
        button->setObjectName(QString::fromLatin1(choice.name));
        connect(button, &QPushButton::clicked, this, choice.slot);
        // Cancel is the default button whenever it is offered; dialogRequest reports the same
        // default.
        if (choice.code == QMessageBox::Cancel)
            button->setDefault(true);
        buttonRow->addWidget(button);
    }

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(15, 10, 15, 10);
    main->addLayout(topRow);
    main->addLayout(buttonRow);

    // Fixed at the size that shows the whole text, when shown.
    setSizingEnabled(false);
}

// sender() is null when a slot is called directly rather than through a button's clicked signal.
// Such calls leave m_button and the dialog as they are.
void ZomDialogMsg::answer(int button)
{
    // Only a real click (through the button's signal) answers.
    if (!sender())
        return;
    m_button = button;
    close();
}

void ZomDialogMsg::clickSave()
{
    answer(QMessageBox::Save);
}

void ZomDialogMsg::clickAbort()
{
    answer(QMessageBox::Abort);
}

void ZomDialogMsg::clickCancel()
{
    answer(QMessageBox::Cancel);
}

ZoDialogRequest ZomDialogMsg::dialogRequest() const
{
    ZoDialogRequest request = ZoDialog::dialogRequest();
    request.text = m_text;
    request.buttons = m_buttons;
    // Mirrors setDefault above: Cancel when it was offered, and NoButton otherwise.
    request.defaultButton = (m_buttons & QMessageBox::Cancel) ? int(QMessageBox::Cancel) : int(QMessageBox::NoButton);
    return request;
}

int ZomDialogMsg::applyAnswer(const ZoDialogAnswer &answer)
{
    const int button = answer.button;
    // A code that was not offered, or one outside the three choices, leaves m_button at its
    // current value. By default that value is Save.
    if ((button == QMessageBox::Save || button == QMessageBox::Abort || button == QMessageBox::Cancel)
        && (m_buttons & button))
        m_button = button;
    // done(Rejected) makes result() Rejected, so the returned value is the same whatever the
    // answer. Callers read the choice from clickedButton().
    done(QDialog::Rejected);
    return result();
}
