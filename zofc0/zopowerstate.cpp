/*
 * A countdown dialog shown before exiting, shutting down, standing by or hibernating. exec resets
 * the count to kCountdownSeconds and starts a one-second timer. Each tick lowers the count and
 * rewrites the text, and either reaching zero or pressing Now accepts the dialog. Only after the
 * modal loop ends with Accepted does carryOut hand the code to ZoPower::run, whose callback logs a
 * dry run or raises an alert on failure. dialogRequest and applyAnswer present the dialog as an
 * Ok/Cancel question.
 */
#include "zopowerstate.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zomessagetext.h"
#include "zopower.h"
#include "zopref.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ZoPowerState::ZoPowerState(int code, QWidget *parent)
    : ZoDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_code(code),
      m_label(new QLabel(this)), m_nowButton(new QPushButton(tr("Now"), this)),
      m_cancelButton(new QPushButton(tr("Cancel"), this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ZoPowerState"));
    setWindowTitle(ZoPref::product_name());
    m_label->setObjectName(QStringLiteral("textLabel"));
    m_nowButton->setObjectName(QStringLiteral("nowButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Now is the default button, so Enter carries the action out at once.
    m_nowButton->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_nowButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    // The label is not in the layout yet, so ZoMessageText finds nothing to replace, takes the
    // label inside itself and is added here.
    layout->addWidget(new ZoMessageText(m_label));
    layout->addLayout(buttons);
    updateText();

    // One tick per second, matching the seconds shown in the text.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ZoPowerState::slotTick);
    connect(m_nowButton, &QPushButton::clicked, this, &ZoPowerState::slotNow);
    connect(m_cancelButton, &QPushButton::clicked, this, &ZoPowerState::reject);
}

int ZoPowerState::code() const
{
    return m_code;
}

int ZoPowerState::secondsLeft() const
{
    return m_secondsLeft;
}

QString ZoPowerState::text() const
{
    return m_label->text();
}

void ZoPowerState::updateText()
{
    const QString seconds = QString::number(m_secondsLeft);
    switch (m_code) {
    case ZoPower::Exit:
        m_label->setText(tr("%1 will exit in %2 seconds.").arg(ZoPref::product_name(), seconds));
        break;
    case ZoPower::ShutDown:
        m_label->setText(tr("The computer will shut down in %1 seconds.").arg(seconds));
        break;
    case ZoPower::StandBy:
        m_label->setText(tr("The computer will stand by in %1 seconds.").arg(seconds));
        break;
    case ZoPower::Hibernate:
        m_label->setText(tr("The computer will hibernate in %1 seconds.").arg(seconds));
        break;
    default:
        // Any other code leaves the text empty.
        m_label->clear();
        break;
    }
}

int ZoPowerState::exec()
{
    // Each exec starts a fresh count, whatever an earlier run left behind.
    m_secondsLeft = kCountdownSeconds;
    updateText();
    m_timer->start();
    const int result = ZoDialog::exec();
    m_timer->stop();
    // The action runs once the dialog is gone, so an alert about a failure
    // does not sit on top of it.
    if (result == QDialog::Accepted)
        carryOut();
    return result;
}

void ZoPowerState::slotTick()
{
    // The screen counts down from 29 to 1, and the 30th tick accepts instead of showing 0. So the
    // action comes 30 seconds after exec starts.
    if (--m_secondsLeft > 0) {
        updateText();
        return;
    }
    slotNow();
}

void ZoPowerState::slotNow()
{
    m_timer->stop();
    accept();
}

ZoDialogRequest ZoPowerState::dialogRequest() const
{
    // This keeps what the base request holds and replaces the text, buttons and default with the
    // countdown as it stands.
    ZoDialogRequest request = ZoDialog::dialogRequest();
    request.text = text();
    // "Now" is offered as Ok.
    request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Ok;
    return request;
}

int ZoPowerState::applyAnswer(const ZoDialogAnswer &answer)
{
    // Ok, or no button together with accepted set, runs the action. Anything else, Cancel
    // included, drops it.
    if (answer.button == QMessageBox::Ok || (answer.button == QMessageBox::NoButton && answer.accepted))
        slotNow();
    else
        reject();
    return result();
}

void ZoPowerState::carryOut()
{
    // The command may end after this dialog is gone: its window reports it.
    const int code = m_code;
    // The code and a guarded pointer are copied into the callback because this dialog may be gone
    // by the time it runs. If the window has gone too, the pointer reads as null.
    QPointer<QWidget> window = parentWidget();
    ZoPower::run(code, window, [code, window](ZoPower::Result result) {
        switch (result) {
        case ZoPower::Done:
            return;
        case ZoPower::DryRun:
            writeLog("power action: %s (dry run)", qPrintable(ZoPower::command(code).join(QLatin1Char(' '))));
            return;
        case ZoPower::Failed:
            ZO_LOG_POS("ZoPowerState::carryOut");
            writeLog("power action %d failed", code);
            // tr is the class's static translate call here, so it needs no dialog object.
            ZoMessageBox::alert(tr("The after-done action could not be carried out."), QString(), window);
            return;
        }
    });
}
