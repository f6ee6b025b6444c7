#include "zorecordhint.h"
#include "zorecordprotocol.h"
#include "zotestenv.h"
#include "zowavecontrol.h"

#include <QDir>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <cmath>

// The wave display: the recorded time, the spectrum of a captured buffer and
// the bars painted from it.
class TestWaveControl : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void timeText_data();
    void timeText();
    void timeLabelCountsTicks();
    void spectrum_data();
    void spectrum();
    void bars_data();
    void bars();
    void barsOnlyWhileRecording();
    void filesFailedNotice_data();
    void filesFailedNotice();
};

namespace {

using Bins = QVector<double>;
using Heights = QVector<int>;   // bars 1 ... 15

QByteArray samples16(const QVector<int> &values)
{
    QByteArray bytes(values.size() * 2, '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian<qint16>(qint16(values.at(i)), bytes.data() + 2 * i);
    return bytes;
}

QByteArray samples8(const QVector<int> &values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(qint8(v)));
    return bytes;
}

// 128 samples: an impulse of the given height at the given sample.
QVector<int> impulse(int at, int height, int count = 128)
{
    QVector<int> v(count, 0);
    v[at] = height;
    return v;
}

// A cosine at bin 16 (period 4 frames: a, 0, -a, 0) on the left channel.
QVector<int> cosineLeft(int amplitude)
{
    QVector<int> v(128, 0);
    const int period[4] = {amplitude, 0, -amplitude, 0};
    for (int n = 0; n < 64; ++n)
        v[2 * n] = period[n % 4];
    return v;
}

Bins flat(double value)
{
    Bins b(32, value);
    b[0] = 0;
    return b;
}

Bins single(int bin, double value)
{
    Bins b(32, 0.0);
    b[bin] = value;
    return b;
}

QString logText()
{
    QFile file(ZoTestEnv::logPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The green rows of the bar column starting at x (checked on its 4 columns).
int greenHeight(const QImage &image, int x)
{
    int height = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x + 1, y) == qRgb(0, 255, 0))
            ++height;
    }
    return height;
}

// The bars' pixels the control paints.
int greenPixels(QWidget &control)
{
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(0, 255, 0);
    return n;
}

} // namespace

void TestWaveControl::layout()
{
    ZoWaveControl control;
    control.show();
    QCOMPARE(control.objectName(), QStringLiteral("waveCtrl"));
    QCOMPARE(control.size(), QSize(104, 48));
    QCOMPARE(control.state(), int(ZoWaveControl::Stopped));
    QCOMPARE(control.timeLabel()->objectName(), QStringLiteral("timeLabel"));
    QCOMPARE(control.timeLabel()->text(), QStringLiteral("00:00:00"));
    QCOMPARE(control.recordHint()->parentWidget(), &control);
    QVERIFY(!control.recordHint()->isVisible());

    control.WavePlay();
    QVERIFY(control.recordHint()->isVisible());
    QCOMPARE(control.state(), int(ZoWaveControl::Recording));
    // Light and time sit below the 32 pixels of bars, the light left of the
    // time, which ends 18 pixels from the right.
    const QRect light = control.recordHint()->geometry();
    const QRect time = control.timeLabel()->geometry();
    QVERIFY(light.top() >= 33 && light.bottom() < 48);
    QVERIFY(time.top() >= 33 && time.bottom() < 48);
    QCOMPARE(light.left(), 10);
    QVERIFY(light.right() < time.left());
    QCOMPARE(time.right(), 103 - 18);
    control.WavePause();
    QVERIFY(!control.recordHint()->isVisible());
    QCOMPARE(control.state(), int(ZoWaveControl::Paused));
}

void TestWaveControl::timeText_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0.0 << "00:00:00";
    QTest::newRow("just under a second") << 900.0 << "00:00:00";
    QTest::newRow("one second") << 1000.0 << "00:00:01";
    QTest::newRow("a minute less a tick") << 59900.0 << "00:00:59";
    QTest::newRow("01:02:05") << 3725100.0 << "01:02:05";
    QTest::newRow("a hundred hours") << 360000000.0 << "100:00:00";
}

void TestWaveControl::timeText()
{
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(ZoWaveControl::timeText(ms), text);
}

void TestWaveControl::timeLabelCountsTicks()
{
    ZoWaveControl control;
    for (int i = 0; i < 615; ++i)
        control.updateTimeLabel();
    QCOMPARE(control.elapsedMs(), 61500.0);
    QCOMPARE(control.timeLabel()->text(), QStringLiteral("00:01:01"));
    // Stopping never resets the time.
    control.WaveStop();
    control.updateTimeLabel();
    QCOMPARE(control.timeLabel()->text(), QStringLiteral("00:01:01"));
}

void TestWaveControl::spectrum_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("pcm");
    QTest::addColumn<Bins>("left");
    QTest::addColumn<Bins>("right");
    QTest::addColumn<bool>("logged");

    QTest::newRow("silence, stereo") << 16 << 2 << samples16(QVector<int>(128, 0)) << flat(0) << flat(0) << false;
    // An impulse has the same magnitude in every bin: 6400 / 64 = 100.
    QTest::newRow("impulse, mono") << 16 << 1 << samples16(impulse(0, 6400)) << flat(100) << Bins() << false;
    // Mono takes every second sample: an impulse at an odd sample is not seen.
    QTest::newRow("mono skips odd samples") << 16 << 1 << samples16(impulse(1, 6400)) << flat(0) << Bins() << false;
    // 3232 / 64 = 50.5, clear of the truncation's edge.
    QTest::newRow("impulse, right channel") << 16 << 2 << samples16(impulse(3, -3232)) << flat(0) << flat(50)
                                            << false;
    // 32 x 1001 / 64 = 500.5: 500, folded modulo 256 to 244.
    QTest::newRow("loud bin folds back") << 16 << 2 << samples16(cosineLeft(1001)) << single(16, 244) << flat(0)
                                         << false;
    // 32767 / 64 = 511.98: 511 folds to 255.
    QTest::newRow("full-scale impulse") << 16 << 1 << samples16(impulse(0, 32767)) << flat(255) << Bins() << false;
    QTest::newRow("8 bits") << 8 << 1 << samples8(impulse(0, -128)) << flat(2) << Bins() << false;
    // A buffer shorter than 128 samples reads as followed by silence.
    QTest::newRow("short buffer") << 16 << 2 << samples16(impulse(0, 6400, 10)) << flat(100) << flat(0) << false;
    QTest::newRow("one sample") << 8 << 2 << samples8({100}) << flat(1) << flat(0) << false;
    QTest::newRow("no samples") << 16 << 2 << QByteArray() << Bins() << Bins() << false;
    QTest::newRow("16 bits, 3 channels") << 16 << 3 << samples16(impulse(0, 6400)) << Bins() << Bins() << false;
    QTest::newRow("8 bits, 4 channels") << 8 << 4 << samples8(impulse(0, 100)) << Bins() << Bins() << true;
    QTest::newRow("24 bits") << 24 << 2 << QByteArray(384, '\1') << Bins() << Bins() << true;
}

void TestWaveControl::spectrum()
{
    QFETCH(int, bitCount);
    QFETCH(int, channels);
    QFETCH(QByteArray, pcm);
    QFETCH(Bins, left);
    QFETCH(Bins, right);
    QFETCH(bool, logged);
    RecordDataBlock block;
    block.bitCount = bitCount;
    block.channels = channels;
    block.sampleRate = 44100;
    block.pcm = pcm;
    const int logBefore = logText().count(QStringLiteral("ZoWaveControl::FFT_Process"));
    ZoWaveControl control;
    control.FFT_Process(&block);
    QCOMPARE(control.channelData(0), left);
    QCOMPARE(control.channelData(1), right);
    QCOMPARE(logText().count(QStringLiteral("ZoWaveControl::FFT_Process")) > logBefore, logged);
}

void TestWaveControl::bars_data()
{
    QTest::addColumn<Bins>("left");
    QTest::addColumn<Bins>("right");
    QTest::addColumn<Heights>("leftHeights");
    QTest::addColumn<Heights>("rightHeights");

    const Heights none(15, 0);
    QTest::newRow("silence draws nothing") << flat(0) << flat(0) << none << none;
    // Bar 1 shows the last bin: 24 / 16 x 16 = 24 pixels.
    Heights bar1 = none;
    bar1[0] = 24;
    QTest::newRow("bar 1 shows bin 31") << single(31, 24) << Bins() << bar1 << none;
    // Bars 11 to 15 all show bin 2: 1000 / level x 16.
    QTest::newRow("bin 2 under bars 11 to 15") << single(2, 1000) << Bins() << Heights{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5,
                                                                                     2, 1, 0, 0}
                                               << none;
    // Loud bins stop 3 pixels below the top.
    QTest::newRow("loud") << flat(255) << Bins() << Heights{29, 29, 29, 29, 14, 8, 7, 6, 4, 3, 1, 0, 0, 0, 0} << none;
    QTest::newRow("right channel only") << Bins() << single(16, 66) << none
                                        << Heights{0, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TestWaveControl::bars()
{
    QFETCH(Bins, left);
    QFETCH(Bins, right);
    QFETCH(Heights, leftHeights);
    QFETCH(Heights, rightHeights);
    ZoWaveControl control;
    control.setChannelData(left.size(), left.constData(), 0);
    control.setChannelData(right.size(), right.constData(), 1);
    control.WavePlay();
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(104, 48));
    // Left bars from x = 0, right bars from x = 103 / 2 = 51, 6 pixels apart;
    // the right channel's last bars lie outside the control.
    for (int bar = 1; bar <= 15; ++bar) {
        const int x = (bar - 1) * 6;
        if (left.isEmpty() && x + 1 < 51)
            QCOMPARE(greenHeight(image, x), 0);
        else if (!left.isEmpty())
            QCOMPARE(greenHeight(image, x), leftHeights.at(bar - 1));
        const int rx = 51 + x;
        if (!right.isEmpty() && rx + 1 < 104)
            QCOMPARE(greenHeight(image, rx), rightHeights.at(bar - 1));
    }
    // A bar is 4 pixels wide and stands on row 31.
    if (!left.isEmpty() && leftHeights.at(0) > 0) {
        QCOMPARE(image.pixel(3, 31), qRgb(0, 255, 0));
        QVERIFY(image.pixel(4, 31) != qRgb(0, 255, 0));
        QVERIFY(image.pixel(1, 32) != qRgb(0, 255, 0));
        QCOMPARE(image.pixel(1, 32 - leftHeights.at(0)), qRgb(0, 255, 0));
    }
}

void TestWaveControl::barsOnlyWhileRecording()
{
    ZoWaveControl control;
    const Bins loud = flat(255);
    control.setChannelData(32, loud.constData(), 0);
    QCOMPARE(greenPixels(control), 0);   // stopped
    control.WavePlay();
    QVERIFY(greenPixels(control) > 0);
    control.WavePause();
    QCOMPARE(greenPixels(control), 0);
    // Painting never changes the delivered bins; stopping drops them.
    QCOMPARE(control.channelData(0), loud);
    control.WaveStop();
    QVERIFY(control.channelData(0).isEmpty());
    control.WavePlay();
    QCOMPARE(greenPixels(control), 0);

    // The narration stopped for good: said where the bars were, with the
    // reason; no bars and no recording light while the show goes on.
    control.setChannelData(32, loud.constData(), 0);
    QVERIFY(greenPixels(control) > 0);
    const QString reason = QStringLiteral("Narration stopped at 00:00:02 of the recording: the recorder ended.");
    control.showNarrationStopped(reason);
    control.WavePlay();
    QCOMPARE(greenPixels(control), 0);
    QVERIFY(control.recordHint()->isHidden());
    QVERIFY(control.narrationStopped());
    QCOMPARE(control.stoppedLabel()->text(), QStringLiteral("Narration stopped"));
    QCOMPARE(control.stoppedLabel()->toolTip(), reason);
    QCOMPARE(control.stoppedLabel()->accessibleDescription(), reason);
}

void TestWaveControl::filesFailedNotice_data()
{
    QTest::addColumn<QStringList>("events");   // "files" or "narration", in order
    QTest::addColumn<QString>("told");
    const QString files = QStringLiteral("The recording's files cannot be written to /w/: its disk is full.");
    const QString narration = QStringLiteral("Narration stopped at 00:00:02 of the recording: the recorder ended.");
    QTest::newRow("files") << QStringList{"files"} << files;
    QTest::newRow("narration stopped, then the files") << QStringList{"narration", "files"}
                                                       << files + QLatin1Char('\n') + narration;
    QTest::newRow("the files, then narration stopped") << QStringList{"files", "narration"}
                                                       << files + QLatin1Char('\n') + narration;
    QTest::newRow("the files twice") << QStringList{"files", "files"} << files;
}

// The recording's files cannot be written: said where the bars were, over a
// stopped narration too, every reason in the tool tip and the accessible
// description; no bars and no recording light while the show goes on.
void TestWaveControl::filesFailedNotice()
{
    QFETCH(QStringList, events);
    QFETCH(QString, told);
    ZoWaveControl control;
    const Bins loud = flat(255);
    control.setChannelData(32, loud.constData(), 0);
    control.WavePlay();
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QVERIFY(greenPixels(control) > 0);
    for (const QString &event : events) {
        if (event == QLatin1String("files"))
            control.showFilesFailed(QStringLiteral("The recording's files cannot be written to /w/: its disk is full."));
        else
            control.showNarrationStopped(
                QStringLiteral("Narration stopped at 00:00:02 of the recording: the recorder ended."));
    }
    control.WavePlay();
    QCOMPARE(greenPixels(control), 0);
    QVERIFY(control.recordHint()->isHidden());
    QLabel *notice = control.filesLabel();
    QVERIFY(notice->isVisible());
    QVERIFY(control.stoppedLabel()->isHidden());
    QCOMPARE(notice->objectName(), QStringLiteral("recordFilesFailed"));
    QCOMPARE(notice->text(), QStringLiteral("Cannot save recording"));
    QCOMPARE(notice->toolTip(), told);
    QCOMPARE(notice->accessibleDescription(), told);
    QCOMPARE(control.toolTip(), told);
    // The whole text fits in the bar area.
    const QRect needed = notice->fontMetrics().boundingRect(notice->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                                                            notice->text());
    QVERIFY2(notice->rect().contains(needed), qPrintable(QStringLiteral("%1x%2 needed").arg(needed.width()).arg(needed.height())));
    QVERIFY(control.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/wave-files-failed.png"))));
}

ZO_TEST_MAIN_BIN(TestWaveControl)

#include "tst_wavecontrol.moc"
