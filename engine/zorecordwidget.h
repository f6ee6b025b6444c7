#pragma once

#include <QDialog>
#include <QRect>

#include <QtGlobal>

class QTimer;
class QToolButton;
class ZoHotKeys;
class ZoWaveControl;
class ZomBalloonBtn;

// The floating panel the user presents with while a show is recorded:
// record, pause and stop, the live spectrum with the recorded time, and the
// hot-key balloon. It turns clicks and the global hot keys into requests to
// the sampling thread and the recorder, follows the show's own play and
// pause state, and asks at stop whether the recording is to be converted.
// Under a window manager it rides on the show window as its transient and
// never takes the focus: it stays above the full-screen show, and the keys
// stay with the show.
class ZoRecordWidget : public QDialog
{
    Q_OBJECT
public:
    // The panel's state, shared by the process: one recording at a time.
    enum PanelState { Recording = 0, NotRecording = 1, Asking = 2 };
    // Ids of the global hot keys (Ctrl+Shift+H, R, P, S).
    enum HotKey { HotKeyHide = 4097, HotKeyRecord = 4101, HotKeyPause = 4102, HotKeyStop = 4103 };

    explicit ZoRecordWidget(QWidget *parent = nullptr);
    ~ZoRecordWidget() override;

    static int panelState();
    // The panel's place on a screen of this size: 10 pixels from the right
    // and bottom edges.
    static QRect panelGeometry(const QSize &screen);

    ZoWaveControl *waveControl() const { return m_waveControl; }
    ZomBalloonBtn *balloonButton() const { return m_balloonButton; }
    QTimer *timer() const { return m_timer; }
    bool slideEnded() const { return m_slideEnded; }

signals:
    void Active();
    void ClickPlay();
    void ClickPause();
    void ClickStop();
    void StatusPlay();
    void StatusPause();
    void RehearseResult(bool convert);
    void ShowMainWindow();
    void HideMainWindow();
    void ShowRecordHint();
    void HideRecordHint();

public slots:
    void slotPPTStatusPlay();
    void slotPPTStatusPause();
    void on_StopTimer();
    void on_SlideEnd();
    void on_ActivePPT();
    // The recorder ended: the presenter sees at once that narration stopped.
    void on_RecorderEnded(const QString &reason);
    // The recording's files cannot be written: the presenter sees it at once.
    void on_RecordFilesFailed(const QString &reason);

private slots:
    void playButtonClick();
    void pauseButtonClick();
    void stopButtonClick();
    void updateWaveControl();
    void on_HotKey(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPlaying(bool playing);
    bool postToShow(uint message);

    ZoWaveControl *m_waveControl;
    ZomBalloonBtn *m_balloonButton;
    bool m_slideEnded = false;
    bool m_activationPending = false;
    // Recording goes on after the stop question; the show's reports of the
    // pause it held for the question are not the presenter's.
    bool m_resumePending = false;
    quint64 m_msgWindow = 0;
    QToolButton *m_recordButton;
    QToolButton *m_pauseButton;
    QToolButton *m_stopButton;
    QTimer *m_timer;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_originX = 0;
    int m_originY = 0;
    ZoHotKeys *m_hotKeys;
};
