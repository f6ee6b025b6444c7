/*
 * Qt Test cases that each drive a fresh ZoRecordWidget: init creates and shows one panel per test
 * and cleanup destroys it, so signals, timers and hot keys from one case do not carry into the
 * next. Cases find the tool buttons by object name, read the record, pause and stop buttons as one
 * short string, and count the panel's signals with QSignalSpy. The show's status reports are
 * simulated by calling the panel's slots directly, and its dialogs are answered by
 * ZoScriptedAnswers or by a ZoDialog answerer. startRecording is the shared precondition for cases
 * that need a recording in progress.
 */
#include "zomballoonbtn.h"
#include "zonamedblock.h"
#include "zopref.h"
#include "zorecordhint.h"
#include "zorecordprotocol.h"
#include "zorecordwidget.h"
#include "zoguichecks.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"
#include "zowavecontrol.h"

#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <memory>

// The record panel offscreen: its place and layout, the buttons and the
// show's own state, the stop question, the hot keys and the live spectrum.
class TestRecordPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void layout_data();
    void layout();
    void buttonsAndShowState();
    void activationHoldsBackPause();
    void stopBeforeRecording();
    void stopQuestion_data();
    void stopQuestion();
    void hotKeys();
    void keysWhileAsking();
    void spectrumFromTheDataBlock();
    void clicksGiveTheShowTheFocus();
    void dragging();

private:
    // findChild returns null when no child has this object name, and callers dereference the
    // result directly.
    QToolButton *button(const char *name) const;
    void startRecording();

    // Owned here; hotKeys resets it early to test key release, and cleanup's later reset on the
    // empty pointer does nothing.
    std::unique_ptr<ZoRecordWidget> m_panel;
};

namespace {

// Must match the stop question's text exactly, because it is handed to expectButton as the
// expected message.
const QString kQuestion = QStringLiteral(
    "The presentation record has not been fully completed yet!\nDo you want to convert the recorded parts?\n"
    "Attention: The non-recorded parts are not included in the result.");

// The states of the record, pause and stop buttons: "R" visible, "r" hidden,
// "+" enabled, "-" disabled.
QString buttonState(const ZoRecordWidget *panel)
{
    // Each button is paired with its letter, so a panel at rest with record shown and enabled,
    // pause hidden and disabled, and stop shown and enabled reads "R+p-S+".
    const std::pair<const char *, char> buttons[] = {
        {"recordPlayBtn", 'R'}, {"recordPauseBtn", 'P'}, {"recordStopBtn", 'S'}};
    QString state;
    for (const auto &b : buttons) {
        const QToolButton *w = panel->findChild<QToolButton *>(QLatin1String(b.first));
        // isVisibleTo(panel) rather than isVisible, so the string stays the same while the panel
        // itself is hidden.
        state += w->isVisibleTo(panel) ? QChar(b.second) : QChar(b.second).toLower();
        state += QLatin1Char(w->isEnabled() ? '+' : '-');
    }
    return state;
}

} // namespace

QToolButton *TestRecordPanel::button(const char *name) const
{
    return m_panel->findChild<QToolButton *>(QLatin1String(name));
}

void TestRecordPanel::init()
{
    m_panel = std::make_unique<ZoRecordWidget>();
    m_panel->show();
    // Waiting for exposure lets geometry, visibility and key checks see a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestRecordPanel::cleanup()
{
    m_panel.reset();
}

// Record clicked, then the show reports playing.
void TestRecordPanel::startRecording()
{
    // A click alone does not reach Recording; the state changes only once the show reports
    // playing.
    QTest::mouseClick(button("recordPlayBtn"), Qt::LeftButton);
    m_panel->slotPPTStatusPlay();
    QCOMPARE(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording));
}

void TestRecordPanel::geometry_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("expected");
    // Worked row: the right edge 1909 and bottom 1069 leave 10 pixels to the screen's last pixel
    // (1919, 1079), and 1909 - 1714 + 1 = 196 wide and 1069 - 1010 + 1 = 60 high.
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect(QPoint(1714, 1010), QPoint(1909, 1069));
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QRect(QPoint(1074, 954), QPoint(1269, 1013));
    QTest::newRow("800 x 600") << QSize(800, 600) << QRect(QPoint(594, 530), QPoint(789, 589));
}

void TestRecordPanel::geometry()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, expected);
    QCOMPARE(ZoRecordWidget::panelGeometry(screen), expected);
    // Guards the table itself, so every row keeps the panel's fixed size.
    QCOMPARE(expected.size(), QSize(196, 60));

    // The live panel is checked against the same function for whatever size the test platform's
    // primary screen reports.
    const QSize real = QGuiApplication::primaryScreen()->size();
    QCOMPARE(m_panel->geometry(), ZoRecordWidget::panelGeometry(real));
    QCOMPARE(m_panel->minimumSize(), QSize(196, 60));
    QCOMPARE(m_panel->maximumSize(), QSize(196, 60));
    QCOMPARE(m_panel->objectName(), QStringLiteral("recordWnd"));
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::CustomizeWindowHint;
    // Masking checks only that these flags are set; other flags may be present.
    QCOMPARE(m_panel->windowFlags() & flags, flags);
    QVERIFY(m_panel->testAttribute(Qt::WA_TranslucentBackground));
}

void TestRecordPanel::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QSize>("size");
    // The bottom edge is checked only together with the right edge, so -1 in right skips both.
    QTest::addColumn<int>("right");    // -1: not fixed
    QTest::addColumn<int>("bottom");
    QTest::newRow("record") << "recordPlayBtn" << "Presentation Record" << QSize() << -1 << -1;
    QTest::newRow("stop") << "recordStopBtn" << "Stop Recording" << QSize() << -1 << -1;
    QTest::newRow("wave display") << "waveCtrl" << QString() << QSize(104, 48) << -1 << -1;
    // Right and bottom inside the contents margins 2, 6, 2, 6.
    QTest::newRow("balloon button") << "control_balloon" << "Tip" << QSize(21, 21) << 193 << 53;
}

void TestRecordPanel::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(QSize, size);
    QFETCH(int, right);
    QFETCH(int, bottom);
    const QWidget *w = m_panel->findChild<QWidget *>(name);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Every listed widget must lie wholly inside the content rect left by the margins.
    QVERIFY2(QRect(2, 6, 192, 48).contains(w->geometry()), qPrintable(name));
    // A null tip skips the check, which is why the wave display row gives QString().
    if (!toolTip.isNull())
        QCOMPARE(w->toolTip(), toolTip);
    if (size.isValid())
        QCOMPARE(w->size(), size);
    if (right >= 0) {
        QCOMPARE(w->geometry().right(), right);
        QCOMPARE(w->geometry().bottom(), bottom);
    }
    // Left to right: record, stop, wave display, balloon button, apart.
    const char *order[] = {"recordPlayBtn", "recordStopBtn", "waveCtrl", "control_balloon"};
    // Compares each neighbouring pair, three in all; the strict inequality means the widgets
    // neither overlap nor touch.
    for (int i = 0; i + 1 < 4; ++i) {
        const QRect a = m_panel->findChild<QWidget *>(QLatin1String(order[i]))->geometry();
        const QRect b = m_panel->findChild<QWidget *>(QLatin1String(order[i + 1]))->geometry();
        QVERIFY2(a.right() < b.left(), order[i]);
    }
    // The wave display fills the whole content height from 6 to 53; only its x is left free.
    QCOMPARE(m_panel->waveControl()->geometry(), QRect(m_panel->waveControl()->x(), 6, 104, 48));
    QVERIFY(button("recordPauseBtn")->isHidden());
}

void TestRecordPanel::buttonsAndShowState()
{
    QSignalSpy play(m_panel.get(), &ZoRecordWidget::ClickPlay);
    QSignalSpy pause(m_panel.get(), &ZoRecordWidget::ClickPause);
    QSignalSpy statusPlay(m_panel.get(), &ZoRecordWidget::StatusPlay);
    QSignalSpy statusPause(m_panel.get(), &ZoRecordWidget::StatusPause);
    ZoWaveControl *wave = m_panel->waveControl();
    // At rest the panel has neither recorded nor changed any button.
    QCOMPARE(buttonState(m_panel.get()), QStringLiteral("R+p-S+"));
    QCOMPARE(ZoRecordWidget::panelState(), int(ZoRecordWidget::NotRecording));
    // The buttons carry icons only: a screen reader says their tips' words.
    m_panel->show();
    QCOMPARE(ZoGuiChecks::controlsWithoutAccessibleName(m_panel.get()), QStringList());

    QTest::mouseClick(button("recordPlayBtn"), Qt::LeftButton);
    QCOMPARE(play.count(), 1);
    QCOMPARE(buttonState(m_panel.get()), QStringLiteral("r-P+S+"));
    // The 100 ms timer starts with the click, before the show confirms playing.
    QVERIFY(m_panel->timer()->isActive());
    QCOMPARE(m_panel->timer()->interval(), 100);
    // Recording begins when the show reports playing, once.
    QCOMPARE(statusPlay.count(), 0);
    m_panel->slotPPTStatusPlay();
    // The second identical report must not emit StatusPlay again.
    m_panel->slotPPTStatusPlay();
    QCOMPARE(statusPlay.count(), 1);
    QCOMPARE(wave->state(), int(ZoWaveControl::Recording));
    QVERIFY(wave->recordHint()->isVisible());

    // Pausing swaps the buttons back and stops the timer at once, before the show confirms.
    QTest::mouseClick(button("recordPauseBtn"), Qt::LeftButton);
    QCOMPARE(pause.count(), 1);
    QCOMPARE(buttonState(m_panel.get()), QStringLiteral("R+p-S+"));
    QVERIFY(!m_panel->timer()->isActive());
    QCOMPARE(statusPause.count(), 0);
    m_panel->slotPPTStatusPause();
    // As with play, a repeated pause report is emitted only once.
    m_panel->slotPPTStatusPause();
    QCOMPARE(statusPause.count(), 1);
    QCOMPARE(ZoRecordWidget::panelState(), int(ZoRecordWidget::NotRecording));
    QCOMPARE(wave->state(), int(ZoWaveControl::Paused));
    QVERIFY(!wave->recordHint()->isVisible());

    // The show's own play key: the panel follows.
    m_panel->slotPPTStatusPlay();
    QCOMPARE(statusPlay.count(), 2);
    QCOMPARE(buttonState(m_panel.get()), QStringLiteral("r-P+S+"));
    QVERIFY(m_panel->timer()->isActive());
    // A play started by the show updates buttons and timer but emits no ClickPlay, so nothing is
    // sent back to the show.
    QCOMPARE(play.count(), 1);
}

void TestRecordPanel::activationHoldsBackPause()
{
    startRecording();
    QSignalSpy active(m_panel.get(), &ZoRecordWidget::Active);
    QSignalSpy statusPause(m_panel.get(), &ZoRecordWidget::StatusPause);
    // Activating the show emits Active once and starts the hold on pause reports.
    m_panel->on_ActivePPT();
    QCOMPARE(active.count(), 1);
    // While the show is being brought forward its pause reports are ignored.
    m_panel->slotPPTStatusPause();
    QCOMPARE(statusPause.count(), 0);
    // A play report ends the hold, so the next pause report counts again.
    m_panel->slotPPTStatusPlay();
    m_panel->slotPPTStatusPause();
    QCOMPARE(statusPause.count(), 1);
}

void TestRecordPanel::stopBeforeRecording()
{
    // No expectations are scripted; an empty asked() afterwards proves no question was shown.
    ZoScriptedAnswers answers;   // no question expected
    QSignalSpy stop(m_panel.get(), &ZoRecordWidget::ClickStop);
    QSignalSpy result(m_panel.get(), &ZoRecordWidget::RehearseResult);
    QTest::mouseClick(button("recordStopBtn"), Qt::LeftButton);
    QCOMPARE(stop.count(), 1);
    // With nothing recorded, stopping gives no RehearseResult.
    QCOMPARE(result.count(), 0);
    QVERIFY(answers.asked().isEmpty());
}

void TestRecordPanel::stopQuestion_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");    // -1 none, 0 false, 1 true
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("timerRuns");
    QTest::addColumn<int>("stateAfter");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("held");     // the show and the recorder paused before the question
    QTest::addColumn<bool>("resumed");  // asked to play again after it

    // Cancel while recording records on: the show and the recorder go on.
    QTest::newRow("recording, Cancel") << false << int(QMessageBox::Cancel) << -1 << false << true << 0 << "r-P+S+"
                                       << true << true;
    // When already paused there is nothing to hold or resume, and the timer stays off.
    QTest::newRow("paused, Cancel") << true << int(QMessageBox::Cancel) << -1 << false << false << 1 << "R+p-S+"
                                    << false << false;
    // Save stands for Convert: the result is true, the recording stops and the stop button is
    // disabled.
    QTest::newRow("recording, Convert") << false << int(QMessageBox::Save) << 1 << true << false << 2 << "R+p-S-"
                                        << true << false;
    // Abort stands for Not Convert and is the only row whose result is false.
    QTest::newRow("paused, Not Convert") << true << int(QMessageBox::Abort) << 0 << true << false << 2 << "R+p-S-"
                                         << false << false;
    // Closing the question without a button behaves like Convert.
    QTest::newRow("recording, closed") << false << int(QMessageBox::NoButton) << 1 << true << false << 2 << "R+p-S-"
                                       << true << false;
}

void TestRecordPanel::stopQuestion()
{
    QFETCH(bool, paused);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(bool, stopped);
    QFETCH(bool, timerRuns);
    QFETCH(int, stateAfter);
    QFETCH(QString, buttons);
    QFETCH(bool, held);
    QFETCH(bool, resumed);
    // Preset to 1 so that the later check sees a change only where the answer writes 0.
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 1);
    startRecording();
    if (paused) {
        QTest::mouseClick(button("recordPauseBtn"), Qt::LeftButton);
        m_panel->slotPPTStatusPause();
    }
    // Created after the recording starts, so only the stop question is scripted against it.
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("ZomDialogMsg"), answer, kQuestion, QStringLiteral("vorpane"));
    QSignalSpy results(m_panel.get(), &ZoRecordWidget::RehearseResult);
    QSignalSpy stops(m_panel.get(), &ZoRecordWidget::ClickStop);
    QSignalSpy shown(m_panel.get(), &ZoRecordWidget::ShowMainWindow);
    QSignalSpy hidden(m_panel.get(), &ZoRecordWidget::HideMainWindow);
    QSignalSpy plays(m_panel.get(), &ZoRecordWidget::ClickPlay);
    QSignalSpy statusPlays(m_panel.get(), &ZoRecordWidget::StatusPlay);
    // The show's pause and the recorder's, each with the questions asked by then.
    QList<int> showHeld, recorderHeld;
    // Each lambda records how many questions had been asked when the pause was emitted; a list of
    // {0} means the pause came before the question.
    connect(m_panel.get(), &ZoRecordWidget::ClickPause, this, [&] { showHeld << answers.asked().size(); });
    connect(m_panel.get(), &ZoRecordWidget::StatusPause, this, [&] { recorderHeld << answers.asked().size(); });
    QTest::mouseClick(button("recordStopBtn"), Qt::LeftButton);

    // Every scripted answer must have been consumed.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(showHeld, held ? QList<int>{0} : QList<int>());
    QCOMPARE(recorderHeld, held ? QList<int>{0} : QList<int>());
    QCOMPARE(shown.count(), 1);
    // The main window is shown in every row but hidden again only after Cancel, the rows without a
    // result.
    QCOMPARE(hidden.count(), result < 0 ? 1 : 0);
    QCOMPARE(results.count(), result < 0 ? 0 : 1);
    if (result >= 0)
        QCOMPARE(results.at(0).at(0).toBool(), result == 1);
    QCOMPARE(stops.count(), stopped ? 1 : 0);
    QCOMPARE(m_panel->timer()->isActive(), timerRuns);
    QCOMPARE(ZoRecordWidget::panelState(), stateAfter);
    QCOMPARE(buttonState(m_panel.get()), buttons);
    // Only the Not Convert answer writes 0; every other row leaves the preset 1.
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toInt(), result == 0 ? 0 : 1);
    if (stopped)
        QCOMPARE(m_panel->waveControl()->state(), int(ZoWaveControl::Stopped));
    QCOMPARE(plays.count(), resumed ? 1 : 0);
    QCOMPARE(statusPlays.count(), resumed ? 1 : 0);   // the recorder goes on with the show
    // After Cancel while recording, the show and the recorder play again.
    if (resumed) {
        QCOMPARE(m_panel->waveControl()->state(), int(ZoWaveControl::Recording));
        // A pause the show reported for the question is not the presenter's ...
        QSignalSpy statusPauses(m_panel.get(), &ZoRecordWidget::StatusPause);
        m_panel->slotPPTStatusPause();
        QCOMPARE(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording));
        QVERIFY(m_panel->timer()->isActive());
        QCOMPARE(statusPauses.count(), 0);
        // ... once the show plays again, the next is.
        m_panel->slotPPTStatusPlay();
        QCOMPARE(statusPlays.count(), 1);
        m_panel->slotPPTStatusPause();
        QCOMPARE(statusPauses.count(), 1);
        QCOMPARE(ZoRecordWidget::panelState(), int(ZoRecordWidget::NotRecording));
    }
}

void TestRecordPanel::hotKeys()
{
    QSignalSpy play(m_panel.get(), &ZoRecordWidget::ClickPlay);
    QSignalSpy pause(m_panel.get(), &ZoRecordWidget::ClickPause);
    QSignalSpy stop(m_panel.get(), &ZoRecordWidget::ClickStop);
    // The show window stands in for whatever window of ours has the focus.
    QWidget show;
    show.show();
    QVERIFY(QTest::qWaitForWindowExposed(&show));
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

    // Plain R and Ctrl+R do nothing; only Ctrl+Shift acts, and keys sent to another window still
    // reach the panel.
    QTest::keyClick(&show, Qt::Key_R);
    QTest::keyClick(&show, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(play.count(), 0);
    QTest::keyClick(&show, Qt::Key_R, ctrlShift);
    QCOMPARE(play.count(), 1);
    // Ctrl+Shift+H toggles the panel's visibility.
    QTest::keyClick(&show, Qt::Key_H, ctrlShift);
    QVERIFY(m_panel->isHidden());
    // The keys still act while the panel is hidden.
    QTest::keyClick(&show, Qt::Key_P, ctrlShift);
    QCOMPARE(pause.count(), 1);
    QTest::keyClick(&show, Qt::Key_H, ctrlShift);
    QVERIFY(m_panel->isVisible());
    // Keys held down repeat: one action per press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_R, ctrlShift, QString(), true);
    QApplication::sendEvent(&show, &repeat);
    QCOMPARE(play.count(), 1);
    // The key also acts when sent to the panel itself; after the pause the record button is back,
    // so play fires again.
    QTest::keyClick(m_panel.get(), Qt::Key_R, ctrlShift);
    QCOMPARE(play.count(), 2);
    // Pause acts only while its button is shown.
    QTest::keyClick(&show, Qt::Key_P, ctrlShift);
    QCOMPARE(pause.count(), 2);
    QTest::keyClick(&show, Qt::Key_P, ctrlShift);
    QCOMPARE(pause.count(), 2);
    ZoScriptedAnswers answers;
    // Stopping by key after a recording asks the question, answered here with Save.
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save);
    QTest::keyClick(&show, Qt::Key_S, ctrlShift);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(answers.pending(), 0);

    // With the panel gone its keys are gone too.
    m_panel.reset();
    // The key no longer reaches anything, so the earlier play count stands.
    QTest::keyClick(&show, Qt::Key_R, ctrlShift);
    QCOMPARE(play.count(), 2);
}

void TestRecordPanel::keysWhileAsking()
{
    startRecording();
    QSignalSpy play(m_panel.get(), &ZoRecordWidget::ClickPlay);
    QSignalSpy pause(m_panel.get(), &ZoRecordWidget::ClickPause);
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The user presses the keys again while the stop question is open.
    int asked = 0;
    int actedWhileAsked = -1;
    // The answerer runs while the question is open and presses stop, pause and record there,
    // counting what acted.
    ZoDialog::setAnswerer([&](const ZoDialogRequest &) {
        ++asked;
        const int before = play.count() + pause.count();
        for (Qt::Key key : {Qt::Key_S, Qt::Key_P, Qt::Key_R})
            QTest::keyClick(m_panel.get(), key, ctrlShift);
        actedWhileAsked = play.count() + pause.count() - before;
        ZoDialogAnswer answer;
        answer.button = QMessageBox::Cancel;
        return answer;
    });
    // The first stop holds the show and is answered with Cancel.
    QTest::keyClick(m_panel.get(), Qt::Key_S, ctrlShift);
    QCOMPARE(asked, 1);
    QCOMPARE(actedWhileAsked, 0);
    // Stop held the show, Cancel asked it to play again; it reports playing.
    QCOMPARE(pause.count(), 1);
    QCOMPARE(play.count(), 1);
    // The show reports playing, which ends the hold so the next stop is taken.
    m_panel->slotPPTStatusPlay();
    // After Cancel the keys act again.
    QTest::keyClick(m_panel.get(), Qt::Key_S, ctrlShift);
    // Cleared once the second question is answered, so later dialogs fall back to the default
    // answering.
    ZoDialog::setAnswerer({});
    QCOMPARE(asked, 2);
    QCOMPARE(actedWhileAsked, 0);
    m_panel->slotPPTStatusPlay();
    QTest::keyClick(m_panel.get(), Qt::Key_P, ctrlShift);
    // Three pauses: one held by each stop, then the P key itself.
    QCOMPARE(pause.count(), 3);
}

void TestRecordPanel::spectrumFromTheDataBlock()
{
    // 512 bytes of silence whose first 16-bit little-endian sample is set to 6400.
    QByteArray pcm(512, '\0');
    qToLittleEndian<qint16>(6400, pcm.data());
    const QByteArray bytes = RecordDataBlock::serialize(16, 2, 44100, pcm.constData(), pcm.size());
    ZoNamedBlock block(QString::fromLatin1(RecordDataBlock::key));
    // The block is created at the serialized size and written under its lock, the way the panel
    // reads it.
    QVERIFY(block.createFresh(bytes.size()));
    block.lock();
    std::memcpy(block.data(), bytes.constData(), size_t(bytes.size()));
    block.unlock();

    ZoWaveControl *wave = m_panel->waveControl();
    // Not recording: the block is not read.
    QMetaObject::invokeMethod(m_panel.get(), "updateWaveControl");
    QVERIFY(wave->channelData(0).isEmpty());
    startRecording();
    // QTRY waits for the panel's timer to read the block and fill channel 0; channel 1 stays at 32
    // zeros.
    QTRY_COMPARE(wave->channelData(0).value(5), 100.0);
    QCOMPARE(wave->channelData(1), QVector<double>(32, 0.0));
    // The elapsed time grows with the timer ticks while recording.
    QTRY_VERIFY(wave->elapsedMs() >= 200);
    // The panel lets go of the block between reads, so the recorder can
    // replace it.
    block.detach();
    ZoNamedBlock again(QString::fromLatin1(RecordDataBlock::key));
    QVERIFY(!again.attach());
}

void TestRecordPanel::clicksGiveTheShowTheFocus()
{
    QSignalSpy active(m_panel.get(), &ZoRecordWidget::Active);
    QTest::mouseClick(button("recordPlayBtn"), Qt::LeftButton);
    // Active is not emitted inside the click; it arrives later within kZoWaitMs.
    QCOMPARE(active.count(), 0);
    QVERIFY(active.wait(kZoWaitMs));
    QCOMPARE(active.count(), 1);
    // After the show ended the panel keeps to itself.
    m_panel->on_SlideEnd();
    QVERIFY(m_panel->isHidden());
    QTest::mouseClick(button("recordPauseBtn"), Qt::LeftButton);
    QVERIFY(!active.wait(100));
}

void TestRecordPanel::dragging()
{
    QSignalSpy active(m_panel.get(), &ZoRecordWidget::Active);
    const QPoint start = m_panel->pos();
    // y = 3 lies in the 6-pixel top margin, so the press hits the panel and not a child.
    const QPoint local(100, 3);   // in the top margin, on the panel itself
    const QPoint global = m_panel->mapToGlobal(local);
    // Each event sits at the press point plus an offset, mapped back into panel coordinates from
    // wherever the panel currently is.
    const auto send = [this, global](QEvent::Type type, const QPoint &offset, Qt::MouseButtons buttons) {
        const QPoint at = global + offset;
        QMouseEvent event(type, m_panel->mapFromGlobal(at), at, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_panel.get(), &event);
    };
    send(QEvent::MouseButtonPress, QPoint(), Qt::LeftButton);
    // A press on the panel itself emits Active at once, unlike a button click.
    QCOMPARE(active.count(), 1);
    send(QEvent::MouseMove, QPoint(-30, -20), Qt::LeftButton);
    // The panel moves by exactly the mouse's offset from the press.
    QCOMPARE(m_panel->pos(), start + QPoint(-30, -20));
    send(QEvent::MouseButtonRelease, QPoint(-30, -20), Qt::NoButton);
    // After the release a move does nothing until the next press.
    send(QEvent::MouseMove, QPoint(-60, -20), Qt::LeftButton);
    QCOMPARE(m_panel->pos(), start + QPoint(-30, -20));
}

ZO_TEST_MAIN_BIN(TestRecordPanel)

#include "tst_recordpanel.moc"
