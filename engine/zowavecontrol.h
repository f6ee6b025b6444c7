#pragma once

#include <QLabel>
#include <QSize>
#include <QVector>

class ZoRecordHint;
struct RecordDataBlock;

// The record panel's live display: a spectrum of the narration's latest
// buffer as green bars, the blinking recording light and the recorded time.
class ZoWaveControl : public QLabel
{
    Q_OBJECT
public:
    enum State { Recording = 0, Paused = 1, Stopped = 2 };
    static constexpr int barCount = 16;
    static constexpr int binCount = 32;
    // The samples one spectrum is computed from.
    static constexpr int sampleCount = 128;

    // A parent with the signals StatusPlay(), StatusPause() and ClickStop()
    // (the record panel) drives the display through them.
    explicit ZoWaveControl(QWidget *parent = nullptr);

    // The spectrum of a captured buffer, one channel per array (stereo:
    // left 0, right 1; mono: 0).
    void FFT_Process(const RecordDataBlock *block);
    void setChannelData(int count, const double *values, int channel);
    QVector<double> channelData(int channel) const;

    int state() const { return m_state; }
    double elapsedMs() const { return m_elapsedMs; }
    ZoRecordHint *recordHint() const { return m_recordHint; }
    QLabel *timeLabel() const { return m_timeLabel; }
    // The narration has stopped for good (the recorder ended): said in
    // place of the spectrum, the reason in the tool tip.
    void showNarrationStopped(const QString &reason);
    bool narrationStopped() const { return m_narrationStopped; }
    QLabel *stoppedLabel() const { return m_stoppedLabel; }
    // The recording's files cannot be written: said in place of the
    // spectrum, over a stopped narration too, whose reason then follows
    // this one in the tool tip.
    void showFilesFailed(const QString &reason);
    bool filesFailed() const { return !m_filesLabel->isHidden(); }
    QLabel *filesLabel() const { return m_filesLabel; }
    // Either is said: the spectrum and the recording light are gone.
    bool noticeShown() const { return m_narrationStopped || filesFailed(); }

    // The bar's height in pixels (0 ... barArea height - 3) for the bins of
    // one channel; bar 1 ... barCount - 1.
    static int barHeight(int bar, const QVector<double> &bins, int areaHeight);
    // "hh:mm:ss" of a recorded time.
    static QString timeText(double elapsedMs);

public slots:
    void WavePlay();
    void WavePause();
    void WaveStop();
    // One tick of the panel's 100 ms timer.
    void updateTimeLabel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *makeNotice(const QString &text, const char *objectName, const QFont &font);
    void showNotice(QLabel *notice, const QString &reason);

private:
    QSize m_barArea;
    double m_elapsedMs = 0.0;
    ZoRecordHint *m_recordHint;
    QLabel *m_timeLabel;
    QLabel *m_stoppedLabel;
    QLabel *m_filesLabel;
    bool m_narrationStopped = false;
    int m_state = Stopped;
    QVector<double> m_bins[2];
};
