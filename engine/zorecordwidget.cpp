/*
 * Builds the recording panel's buttons, spectrum and balloon, and wires them and four Ctrl+Shift
 * hot keys to handlers that emit signals for the rest of the program. The process-wide
 * g_panelState moves between NotRecording, Recording and Asking. The show's play and pause reports
 * (slotPPTStatusPlay, slotPPTStatusPause) set it, and the stop question holds it at Asking. A 100
 * ms timer drives the spectrum, which reads sound data only while the state is Recording. Clicks
 * and hot keys go through the same handlers, which check each button's state inside the panel
 * rather than the panel's own visibility.
 */
#include "zorecordwidget.h"
#include "vorpaneunits.h"
#include "zohotkeys.h"
#include "zolog.h"
#include "zomballoonbtn.h"
#include "zomdialogmsg.h"
#include "zomsgbus.h"
#include "zopref.h"
#include "zorecordprotocol.h"
#include "zoshowwindow.h"
#include "zoslideblocks.h"
#include "zowavecontrol.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr int kTickMs = 100;
constexpr int kActivateDelayMs = 10;

// Kept outside any object so panelState() answers without an instance; each new panel resets it to
// NotRecording.
int g_panelState = ZoRecordWidget::NotRecording;

} // namespace

ZoRecordWidget::ZoRecordWidget(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowDoesNotAcceptFocus)
{
    m_timer = new QTimer(this);
    g_panelState = NotRecording;

    // The fixed 196 x 60 size equals panelGeometry's rectangle, so setGeometry only places the
    // panel.
    setFixedSize(196, 60);
    setGeometry(panelGeometry(Vorpaneunits::GetScreenSize()));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    const auto button = [this](const char *name, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAccessibleName(tip);   // icon-only: screen readers say the tip's words
        return b;
    };
    m_recordButton = button("recordPlayBtn", tr("Presentation Record"));
    m_pauseButton = button("recordPauseBtn", tr("Pause"));
    m_stopButton = button("recordStopBtn", tr("Stop Recording"));
    m_waveControl = new ZoWaveControl(this);
    m_balloonButton = new ZomBalloonBtn(this);
    setObjectName(QStringLiteral("recordWnd"));
    // Pause starts disabled and, below, hidden; showPlaying swaps it with the record button.
    m_pauseButton->setEnabled(false);

    auto *layout = new QHBoxLayout(this);
    layout->addSpacing(3);
    layout->addWidget(m_recordButton);
    layout->addWidget(m_pauseButton);
    layout->addWidget(m_stopButton);
    layout->addWidget(m_waveControl, 0, Qt::AlignVCenter);
    m_pauseButton->hide();
    layout->setSpacing(3);
    layout->addWidget(m_balloonButton, 0, Qt::AlignRight | Qt::AlignBottom);
    layout->setContentsMargins(2, 6, 2, 6);

    connect(m_recordButton, &QToolButton::clicked, this, &ZoRecordWidget::playButtonClick);
    connect(m_pauseButton, &QToolButton::clicked, this, &ZoRecordWidget::pauseButtonClick);
    connect(m_stopButton, &QToolButton::clicked, this, &ZoRecordWidget::stopButtonClick);
    connect(m_balloonButton, &ZomBalloonBtn::ActivePPT, this, &ZoRecordWidget::on_ActivePPT);
    connect(m_timer, &QTimer::timeout, this, &ZoRecordWidget::updateWaveControl);
    connect(m_timer, &QTimer::timeout, m_waveControl, &ZoWaveControl::updateTimeLabel);
    // The filter on each child lets a mouse release on any of them hand the focus back to the show
    // (see eventFilter).
    for (QWidget *w : {static_cast<QWidget *>(m_recordButton), static_cast<QWidget *>(m_pauseButton),
                       static_cast<QWidget *>(m_stopButton), static_cast<QWidget *>(m_waveControl),
                       static_cast<QWidget *>(m_balloonButton)})
        w->installEventFilter(this);

    m_hotKeys = new ZoHotKeys(this);
    connect(m_hotKeys, &ZoHotKeys::activated, this, &ZoRecordWidget::on_HotKey);
    const std::pair<int, Qt::Key> keys[] = {
        {HotKeyHide, Qt::Key_H}, {HotKeyRecord, Qt::Key_R}, {HotKeyPause, Qt::Key_P}, {HotKeyStop, Qt::Key_S}};
    for (const auto &key : keys) {
        const ZoHotKeys::Scope scope =
            m_hotKeys->registerHotKey(key.first, Qt::ControlModifier | Qt::ShiftModifier, key.second);
        // This logs only when a global grab was possible but not obtained. char(key.second) gives
        // the letter because Qt's letter keys use their ASCII codes.
        if (scope != ZoHotKeys::Global && ZoHotKeys::globalAvailable()) {
            ZO_LOG_POS("ZoRecordWidget::ZoRecordWidget");
            writeLog("hot key Ctrl+Shift+%c not grabbed, it works inside the program only", char(key.second));
        }
    }
}

ZoRecordWidget::~ZoRecordWidget() = default;

int ZoRecordWidget::panelState()
{
    return g_panelState;
}

QRect ZoRecordWidget::panelGeometry(const QSize &screen)
{
    // A QRect built from two corners includes both. Example: 1920 x 1080 gives (1714, 1010) to
    // (1909, 1069), which is 196 x 60, the fixed size.
    return QRect(QPoint(screen.width() - 206, screen.height() - 70), QPoint(screen.width() - 11, screen.height() - 11));
}

void ZoRecordWidget::showPlaying(bool playing)
{
    // Exactly one of record and pause is visible and enabled; the stop button is left to the
    // callers.
    m_recordButton->setVisible(!playing);
    m_pauseButton->setVisible(playing);
    m_recordButton->setEnabled(!playing);
    m_pauseButton->setEnabled(playing);
}

// Hot keys act also while the panel itself is hidden: "visible" is the
// button's own state inside the panel.
void ZoRecordWidget::playButtonClick()
{
    if (!m_recordButton->isVisibleTo(this))
        return;
    // The timer starts only when idle, so a running timer keeps its phase. g_panelState is not
    // changed here: only the show's play report (slotPPTStatusPlay) sets Recording.
    if (!m_timer->isActive())
        m_timer->start(kTickMs);
    showPlaying(true);
    m_stopButton->setEnabled(true);
    emit ClickPlay();
}

void ZoRecordWidget::pauseButtonClick()
{
    if (!m_pauseButton->isVisibleTo(this))
        return;
    m_timer->stop();
    showPlaying(false);
    m_stopButton->setEnabled(true);
    emit ClickPause();
}

bool ZoRecordWidget::postToShow(uint message)
{
    // The handle is looked up on first use and then cached. A cached handle that is no longer a
    // window makes the post fail without a new lookup.
    if (!m_msgWindow)
        m_msgWindow = ZoMsgBus::findWindow(QStringLiteral("MsgClass"), QStringLiteral("MsgWindow"));
    if (!ZoMsgBus::isWindow(m_msgWindow))
        return false;
    ZoMsgBus::postMessage(m_msgWindow, message);
    return true;
}

void ZoRecordWidget::slotPPTStatusPlay()
{
    // When the panel is hidden, the record hint is asked to show that recording goes on.
    if (!isVisible())
        emit ShowRecordHint();
    // A play report while already Recording or Asking changes nothing but the pending flags below.
    if (g_panelState == NotRecording) {
        emit StatusPlay();
        if (!postToShow(PlayerPlayMsg)) {
            ZO_LOG_POS("ZoRecordWidget::slotPPTStatusPlay");
            writeLog("%s", "");
        }
        showPlaying(true);
        g_panelState = Recording;
        if (!m_timer->isActive())
            m_timer->start(kTickMs);
    }
    // The show's play report ends both waits, so later pause reports count as the presenter's
    // again.
    m_activationPending = false;
    m_resumePending = false;
}

void ZoRecordWidget::slotPPTStatusPause()
{
    // After a balloon activation or a resume from the stop question, pause reports are ignored
    // until the show next reports play.
    if (m_activationPending || m_resumePending)
        return;
    if (!isVisible())
        emit HideRecordHint();
    if (g_panelState != Recording)
        return;
    emit StatusPause();
    postToShow(PlayerPauseMsg);
    showPlaying(false);
    g_panelState = NotRecording;
    m_timer->stop();
}

void ZoRecordWidget::stopButtonClick()
{
    // A QTimer's interval stays 0 until it is first started, so this catches a panel where
    // recording never began. In that case, as after the show has ended, Stop ends at once without
    // asking.
    if (m_timer->interval() == 0 || m_slideEnded) {
        emit ClickStop();
        return;
    }
    m_timer->stop();
    const int previous = g_panelState;
    // Asking makes on_HotKey drop every key but Hide while the question is open.
    g_panelState = Asking;
    if (previous == Recording) {
        // The recording stops here, as at Pause: the show's time and the
        // narration are held before the question opens, so the time spent
        // reading it is not recorded.
        emit ClickPause();
        emit StatusPause();
    }
    // Whichever of record or pause is in the panel is disabled for the question; the last line of
    // this method enables it again.
    QToolButton *shown = m_recordButton->isVisibleTo(this) ? m_recordButton : m_pauseButton;
    shown->setEnabled(false);
    emit ShowMainWindow();

    ZomDialogMsg question(nullptr,
                          tr("The presentation record has not been fully completed yet!\n"
                             "Do you want to convert the recorded parts?\n"
                             "Attention: The non-recorded parts are not included in the result."),
                          QMessageBox::Save | QMessageBox::Abort | QMessageBox::Cancel);
    // exec runs a local event loop, so the show's reports and on_SlideEnd can arrive before it
    // returns.
    question.exec();
    const int answer = question.clickedButton();

    if (m_slideEnded) {
        // The show ended while the question was open; the recording is over.
        ZO_LOG_POS("ZoRecordWidget::stopButtonClick");
        writeLog("%s", "");
        return;
    }
    if (answer == QMessageBox::Cancel) {
        emit HideMainWindow();
        // Restoring previous undoes Asking, so a panel that was idle stays idle.
        g_panelState = previous;
        if (previous == Recording) {
            // Recording goes on from where it stopped: the show and the
            // narration start again together.
            m_resumePending = true;
            m_timer->start(kTickMs);
            emit ClickPlay();
            emit StatusPlay();
        }
    } else {
        // Abort also clears the afterdone_bool preference. Any answer other than Cancel or Abort
        // counts as converting.
        if (answer == QMessageBox::Abort) {
            ZoPref::setValue(QStringLiteral("afterdone_bool"), 0);
            emit RehearseResult(false);
        } else {
            emit RehearseResult(true);
        }
        // g_panelState stays at Asking here, so after Save or Abort only the Hide hot key still
        // acts.
        showPlaying(false);
        m_pauseButton->setEnabled(false);
        m_stopButton->setEnabled(false);
        // repaint draws the spectrum at once rather than at the next event-loop pass.
        m_waveControl->repaint();
        emit ClickStop();
    }
    (m_recordButton->isVisibleTo(this) ? m_recordButton : m_pauseButton)->setEnabled(true);
}

void ZoRecordWidget::updateWaveControl()
{
    // Sound data is read only while Recording and while no notice covers the spectrum; the control
    // is redrawn on every tick regardless.
    if (g_panelState == Recording && !m_waveControl->noticeShown()) {
        RecordDataBlock block;
        // When readShared returns false, nothing is processed for this tick.
        if (RecordDataBlock::readShared(&block))
            m_waveControl->FFT_Process(&block);
    }
    m_waveControl->update();
}

void ZoRecordWidget::on_HotKey(int id)
{
    // A global key also arrives while the stop question is open.
    if (g_panelState == Asking && id != HotKeyHide)
        return;
    switch (id) {
    case HotKeyHide:
        // Hide toggles the whole panel. The other keys act on the buttons' state inside the panel,
        // so they work even while it is hidden.
        setVisible(!isVisible());
        break;
    case HotKeyRecord:
        playButtonClick();
        break;
    case HotKeyPause:
        pauseButtonClick();
        break;
    case HotKeyStop:
        stopButtonClick();
        break;
    default:
        break;
    }
}

void ZoRecordWidget::on_StopTimer()
{
    m_timer->stop();
}

void ZoRecordWidget::on_SlideEnd()
{
    // The flag is set before hiding, so stopButtonClick and eventFilter already see the end.
    m_slideEnded = true;
    hide();
}

void ZoRecordWidget::on_RecorderEnded(const QString &reason)
{
    m_waveControl->showNarrationStopped(reason);
}

void ZoRecordWidget::on_RecordFilesFailed(const QString &reason)
{
    m_waveControl->showFilesFailed(reason);
}

void ZoRecordWidget::on_ActivePPT()
{
    emit Active();
    // From here the show's pause reports are ignored until its next play report.
    m_activationPending = true;
}

void ZoRecordWidget::mousePressEvent(QMouseEvent *event)
{
    // The press's global point and the window's global top-left (global minus local position) are
    // kept, so a drag keeps the grab offset.
    m_pressX = event->globalX();
    m_pressY = event->globalY();
    m_originX = event->globalX() - event->x();
    m_originY = event->globalY() - event->y();
    emit Active();
}

void ZoRecordWidget::mouseMoveEvent(QMouseEvent *event)
{
    // -1 marks that no drag is under way since the last release. Example: pressed at x 500 with
    // the origin at 400, then moved to 530, the panel goes to x 430.
    if (!(event->buttons() & Qt::LeftButton) || m_pressX == -1)
        return;
    move(m_originX + event->globalX() - m_pressX, m_originY + event->globalY() - m_pressY);
    m_balloonButton->update();
}

void ZoRecordWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_pressX = -1;
    m_pressY = -1;
}

bool ZoRecordWidget::eventFilter(QObject *watched, QEvent *event)
{
    // After a click on the panel the show gets the focus back.
    if (event->type() == QEvent::MouseButtonRelease && !m_slideEnded)
        QTimer::singleShot(kActivateDelayMs, this, [this] { emit Active(); });
    return QDialog::eventFilter(watched, event);
}

// A window manager puts the focused full-screen show in a layer above every
// "stays on top" window (openbox counts a frameless window that covers the
// screen as full screen); a transient window shares the layer of the window
// it belongs to and is kept above it. The transient parent reaches the window
// manager when the panel is mapped, so it is set each time the panel shows.
void ZoRecordWidget::showEvent(QShowEvent *event)
{
    // This acts only on shows Qt makes itself, not ones the window system reports, and only once a
    // native window exists. Without a visible show the transient parent is cleared.
    if (!event->spontaneous() && windowHandle()) {
        ZoShowWindow *show = ZoShowWindow::current();
        windowHandle()->setTransientParent(show && show->isVisible() ? show->windowHandle() : nullptr);
    }
    QDialog::showEvent(event);
}

void ZoRecordWidget::paintEvent(QPaintEvent *)
{
    QStyleOptionFrame option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget with the widget's own options lets a style sheet paint the background of
    // this QDialog subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
