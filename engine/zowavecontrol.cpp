/*
 * Turns the narration's captured PCM buffers into a two-channel bar spectrum and paints it beside
 * the recording light and the elapsed-time row. FFT_Process splits the first 128 samples into even
 * and odd positions, transforms each 64-value half, and stores 32 display values per channel
 * through setChannelData. paintEvent maps chosen bins to bar heights with barHeight. WavePlay,
 * WavePause and WaveStop set the state that decides whether bars are painted, and a notice, once
 * shown, replaces the spectrum from then on.
 */
#include "zowavecontrol.h"
#include "zolog.h"
#include "zorecordhint.h"
#include "zorecordprotocol.h"
#include "zotexts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int kPoints = 64;   // transform length: 64 frames of the first 128 samples

// One divisor per bar; entry 0 belongs to no bar.
constexpr double kLevels[ZoWaveControl::barCount] = {9,   16,  33,  66,   132,  282,   485,   540,
                                                      632, 987, 1283, 2732, 5820, 11640, 17123, 19123};

// In-place radix-2 decimation-in-time transform of kPoints values, the
// twiddle factors advanced by the trigonometric recurrence.
void transform(double *re, double *im)
{
    // Bit-reversal permutation: j follows i with its 6 bits reversed, so i = 1 gives j = 32 and
    // those two positions swap. The i < j check swaps each pair only once.
    for (int i = 1, j = 0; i < kPoints; ++i) {
        int bit = kPoints >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // Butterfly stages of width 1, 2, 4 ... 32. wpr equals cos(theta) - 1 and wpi equals
    // sin(theta), so each recurrence step multiplies the twiddle (wr, wi), which starts at 1, by
    // e^(-i*pi/half).
    for (int half = 1; half < kPoints; half <<= 1) {
        const double theta = -M_PI / half;
        const double s = std::sin(0.5 * theta);
        const double wpr = -2.0 * s * s;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (int m = 0; m < half; ++m) {
            for (int i = m; i < kPoints; i += 2 * half) {
                const int j = i + half;
                const double tr = wr * re[j] - wi * im[j];
                const double ti = wr * im[j] + wi * re[j];
                re[j] = re[i] - tr;
                im[j] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
            const double previous = wr;
            wr += wr * wpr - wi * wpi;
            wi += wi * wpr + previous * wpi;
        }
    }
}

// The display's values of bins 0 ... 31: magnitude / 64, folded into 0 ... 255.
QVector<double> spectrum(const QVector<double> &input)
{
    double re[kPoints], im[kPoints] = {};
    std::copy(input.cbegin(), input.cbegin() + kPoints, re);
    transform(re, im);
    QVector<double> bins(ZoWaveControl::binCount, 0.0);
    // Bin 0, the constant term, stays 0. Example: a magnitude of 20000 gives int(312.5) = 312,
    // which wraps to 56 rather than saturating at 255.
    for (int k = 1; k < ZoWaveControl::binCount; ++k) {
        const float r = float(re[k]);
        const float j = float(im[k]);
        const float magnitude = std::sqrt(r * r + j * j);
        bins[k] = int(magnitude * 0.015625f) % 256;
    }
    return bins;
}

} // namespace

ZoWaveControl::ZoWaveControl(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("waveCtrl"));
    setFixedSize(104, 48);
    setMargin(0);
    // Each connection is made only if the parent declares that signal. A parent without them
    // leaves the display in its Stopped state unless the slots are called directly.
    if (parent) {
        const QMetaObject *meta = parent->metaObject();
        if (meta->indexOfSignal("StatusPlay()") >= 0)
            connect(parent, SIGNAL(StatusPlay()), this, SLOT(WavePlay()));
        if (meta->indexOfSignal("StatusPause()") >= 0)
            connect(parent, SIGNAL(StatusPause()), this, SLOT(WavePause()));
        if (meta->indexOfSignal("ClickStop()") >= 0)
            connect(parent, SIGNAL(ClickStop()), this, SLOT(WaveStop()));
    }

    auto *top = new QVBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addSpacing(32);
    // m_barArea is taken from the layout while it holds only the 32-pixel spacing. makeNotice and
    // paintEvent use its height as the bar area's height.
    m_barArea = top->sizeHint();

    m_recordHint = new ZoRecordHint(this);
    m_timeLabel = new QLabel(QStringLiteral("00:00:00"), this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    // The time row below the bars is 15 pixels high.
    QFont small = m_timeLabel->font();
    small.setPixelSize(11);
    m_timeLabel->setFont(small);
    m_timeLabel->adjustSize();
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 1, 0, 0);
    row->addSpacing(10);
    row->addWidget(m_recordHint);
    row->addWidget(m_timeLabel);
    row->addSpacing(18);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(top);
    outer->addLayout(row);

    // Over the bar area, where the presenter watches the narration.
    QFont bold = small;
    bold.setBold(true);
    // The notices are made last because makeNotice sizes them from m_barArea and the fixed width
    // set above. They are placed over the layout by geometry, not added to it.
    m_stoppedLabel = makeNotice(tr("Narration stopped"), "narrationStopped", bold);
    m_filesLabel = makeNotice(tr("Cannot save recording"), "recordFilesFailed", bold);
}

QLabel *ZoWaveControl::makeNotice(const QString &text, const char *objectName, const QFont &font)
{
    auto *notice = new QLabel(text, this);
    notice->setObjectName(QLatin1String(objectName));
    notice->setFont(font);
    notice->setStyleSheet(QStringLiteral("color: #ff4040;"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setGeometry(0, 0, width(), m_barArea.height());
    notice->hide();
    return notice;
}

void ZoWaveControl::showNotice(QLabel *notice, const QString &reason)
{
    m_recordHint->hide();
    m_bins[0].clear();
    m_bins[1].clear();
    setToolTip(reason);
    notice->setToolTip(reason);
    notice->setAccessibleDescription(reason);
    notice->show();
    update();
}

void ZoWaveControl::showNarrationStopped(const QString &reason)
{
    m_narrationStopped = true;
    // When the files notice is already up, the stop reason is appended to its tool tip and the
    // stopped notice stays hidden.
    if (filesFailed())
        showNotice(m_filesLabel, m_filesLabel->toolTip() + QLatin1Char('\n') + reason);
    else
        showNotice(m_stoppedLabel, reason);
}

void ZoWaveControl::showFilesFailed(const QString &reason)
{
    // Only the first files failure is shown. A stop reason already given is carried after the new
    // reason, and the stopped notice is hidden beneath this one.
    if (filesFailed())
        return;
    const QString stopped = m_narrationStopped ? m_stoppedLabel->toolTip() : QString();
    m_stoppedLabel->hide();
    showNotice(m_filesLabel, stopped.isEmpty() ? reason : reason + QLatin1Char('\n') + stopped);
}

void ZoWaveControl::WavePlay()
{
    m_recordHint->setVisible(!noticeShown());
    m_state = Recording;
}

void ZoWaveControl::WavePause()
{
    m_recordHint->hide();
    m_state = Paused;
}

void ZoWaveControl::WaveStop()
{
    m_recordHint->hide();
    m_state = Stopped;
    m_bins[0].clear();
    m_bins[1].clear();
}

QString ZoWaveControl::timeText(double elapsedMs)
{
    return formatTimeText(qint64(elapsedMs / 10), true);
}

void ZoWaveControl::updateTimeLabel()
{
    // Each call counts one 100 ms tick, so 15 ticks give 1500 ms, which timeText passes on as 150.
    m_elapsedMs += 100;
    m_timeLabel->setText(timeText(m_elapsedMs));
}

void ZoWaveControl::setChannelData(int count, const double *values, int channel)
{
    // Channels other than 0 and 1, and negative counts, are ignored. values must hold count
    // entries.
    if (channel < 0 || channel > 1 || count < 0)
        return;
    QVector<double> &bins = m_bins[channel];
    if (bins.size() != count)
        bins.resize(count);
    std::copy(values, values + count, bins.begin());
}

QVector<double> ZoWaveControl::channelData(int channel) const
{
    return channel == 0 || channel == 1 ? m_bins[channel] : QVector<double>();
}

void ZoWaveControl::FFT_Process(const RecordDataBlock *block)
{
    // A null block passes this check; bytesPerSample is then 0 and the next test returns. An empty
    // buffer returns without touching the bins.
    if (block && block->pcm.isEmpty())
        return;
    const int bytesPerSample = block && (block->bitCount == 16 || block->bitCount == 8) ? block->bitCount / 8 : 0;
    // Only 8- and 16-bit samples in one or two channels are transformed. Any other format returns,
    // leaving the previous spectrum in place.
    if (!bytesPerSample || (block->channels != 1 && block->channels != 2)) {
        if (!block || block->bitCount != 16) {
            ZO_LOG_POS("ZoWaveControl::FFT_Process");
            writeLog("%s", "");
        }
        return;
    }
    // A buffer shorter than the transform needs reads as followed by silence.
    QVector<double> samples(sampleCount, 0.0);
    const int available = qMin(sampleCount, block->pcm.size() / bytesPerSample);
    const char *pcm = block->pcm.constData();
    for (int i = 0; i < available; ++i)
        samples[i] = bytesPerSample == 2 ? double(qFromLittleEndian<qint16>(pcm + 2 * i)) : double(qint8(pcm[i]));

    QVector<double> left(kPoints), right(kPoints);
    // Interleaved samples are split by position: even ones feed channel 0 and odd ones channel 1,
    // 64 each. The right spectrum is stored only for stereo, so with mono, channel 1 keeps what it
    // had.
    for (int n = 0; n < kPoints; ++n) {
        left[n] = samples[2 * n];
        right[n] = samples[2 * n + 1];
    }
    const QVector<double> leftBins = spectrum(left);
    setChannelData(binCount, leftBins.constData(), 0);
    if (block->channels == 2) {
        const QVector<double> rightBins = spectrum(right);
        setChannelData(binCount, rightBins.constData(), 1);
    }
}

int ZoWaveControl::barHeight(int bar, const QVector<double> &bins, int areaHeight)
{
    if (bar < 1 || bar >= barCount)
        return 0;
    // Bar 1 stands for the highest bin the transform delivers.
    const int index = bar == 1 ? binCount - 1 : binCount / bar;
    if (index >= bins.size())
        return 0;
    // Example: bar 2 with bin value 66 and divisor 33 gives 66 / 33 * 16 = 32, which is clamped to
    // 29 when the area is 32 pixels high.
    const int h = int(bins.at(index) / kLevels[bar] * barCount);
    return qBound(0, h, areaHeight - 3);
}

void ZoWaveControl::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // Bars are drawn only while Recording and with no notice shown; otherwise only the label
    // itself is painted.
    if (m_state != Recording || noticeShown())
        return;
    QPainter painter(this);
    const int areaHeight = m_barArea.height();
    const int bottom = areaHeight - 1;
    // Channel 1's bars start at half the width. Each bar is 4 pixels wide, placed 6 pixels apart,
    // and grows up from the area's bottom row.
    const int starts[2] = {0, rect().right() / 2};
    for (int channel = 0; channel < 2; ++channel) {
        if (m_bins[channel].isEmpty())
            continue;
        int x = starts[channel];
        for (int bar = 1; bar < barCount; ++bar, x += 6) {
            const int h = barHeight(bar, m_bins[channel], areaHeight);
            if (h > 0)
                painter.fillRect(QRect(QPoint(x, bottom - h + 1), QPoint(x + 3, bottom)), Qt::green);
        }
    }
}
