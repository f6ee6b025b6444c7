#include "portaudiosource.h"
#include "syntheticsource.h"
#include "liveblock.h"
#include "wavinfo.h"
#include "zoclock.h"
#include "zomrecordcore.h"
#include "zonamedblock.h"
#include "zorecordprotocol.h"
#include "zotestenv.h"

#include <QDir>
#include <QtTest>

#include <cerrno>
#include <cmath>

// The capture thread in-process with a generated tone standing in for the
// sound card.
class TestZomRecordCore : public QObject
{
    Q_OBJECT

private slots:
    void capturedFormat_data();
    void capturedFormat();
    void publishWaitsForThePanel();
    void zeroSampleRateEndsAtOnce();
    void keepsWhatCameBeforeTheStop();
    void unwritableFile();
    void portAudioSmoke();

private:
    QString path(const QString &name) const { return QDir::tempPath() + QLatin1Char('/') + name; }
};

void TestZomRecordCore::capturedFormat_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("deviceChannels");   // the device's input limit, 0 for none
    QTest::addColumn<int>("capturedChannels");
    QTest::newRow("stereo as asked") << 2 << 16 << 0 << 2;
    QTest::newRow("mono device, stereo 24-bit asked") << 2 << 24 << 1 << 1;
    QTest::newRow("mono as asked") << 1 << 16 << 0 << 1;
}

void TestZomRecordCore::capturedFormat()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, deviceChannels);
    QFETCH(int, capturedChannels);
    const QString file = path(QStringLiteral("captured.wav"));
    const qint64 before = ZoClock::monotonicMs();
    {
        ZomRecordCore core(44100, channels, bits, std::make_unique<SyntheticSource>(440.0, deviceChannels));
        QVERIFY(core.openWaveFile(QFile::encodeName(file)));
        core.start();

        // The panel's view of the live audio carries the captured format.
        RecordDataBlock block;
        QVERIFY(waitForLiveBlock(&block));
        QCOMPARE(block.bitCount, 16);
        QCOMPARE(block.channels, capturedChannels);
        QCOMPARE(block.sampleRate, 44100);
        QCOMPARE(block.pcm.size(), int(CaptureSource::framesPerBuffer) * 2 * capturedChannels);
        QVERIFY(block.pcm.count('\0') < block.pcm.size());

        QTest::qWait(150);
        core.stopRecording();
        QVERIFY(core.wait(kZoWaitMs));
        const qint64 start = core.captureStart();
        QVERIFY(start >= before);
        QVERIFY(start <= ZoClock::monotonicMs());
        core.finishWaveFile();
    }
    const WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    QVERIFY(info.sizesFinal());
    QCOMPARE(int(info.channels), capturedChannels);
    QCOMPARE(int(info.bits), 16);
    QCOMPARE(info.sampleRate, 44100u);
    QVERIFY(info.formatConsistent());
    QVERIFY(info.dataSize > 0);
    QCOMPARE(info.dataSize % (CaptureSource::framesPerBuffer * 2 * capturedChannels), 0u);
}

void TestZomRecordCore::publishWaitsForThePanel()
{
    const QString file = path(QStringLiteral("held.wav"));
    ZomRecordCore core(44100, 2, 16, std::make_unique<SyntheticSource>());
    QVERIFY(core.openWaveFile(QFile::encodeName(file)));
    core.start();
    RecordDataBlock published;
    QVERIFY(waitForLiveBlock(&published));

    // While the panel holds a block no new one can be made: it keeps what
    // it has, and the WAV still gets every buffer.
    // The core drops its block before it makes the next: held once it is there.
    ZoNamedBlock held(QString::fromLatin1(RecordDataBlock::key));
    QTRY_VERIFY2(held.attach(), qPrintable(held.errorString()));
    RecordDataBlock first;
    held.lock();
    QVERIFY(RecordDataBlock::parse(held.constData(), held.size(), &first));
    held.unlock();
    const qint64 sizeBefore = QFileInfo(file).size();
    QTRY_VERIFY2(QFileInfo(file).size() >= sizeBefore + 4 * 4096,
                 qPrintable(QStringLiteral("waited for four more buffers in the WAV: %1 bytes after %2")
                                .arg(QFileInfo(file).size())
                                .arg(sizeBefore)));
    RecordDataBlock still;
    held.lock();
    QVERIFY(RecordDataBlock::parse(held.constData(), held.size(), &still));
    held.unlock();
    QCOMPARE(still.pcm, first.pcm);
    held.detach();

    // Let go, the next buffer is published again.
    RecordDataBlock next;
    QVERIFY(waitForLiveBlock(&next, [&first](const RecordDataBlock &b) { return b.pcm != first.pcm; }));

    core.stopRecording();
    QVERIFY(core.wait(kZoWaitMs));
}

void TestZomRecordCore::zeroSampleRateEndsAtOnce()
{
    // Started without options: nothing can be captured, the file stays a
    // bare header and no capture start is reported.
    const QString file = path(QStringLiteral("zero.wav"));
    ZomRecordCore core(0, 0, 0, std::make_unique<SyntheticSource>());
    QVERIFY(core.openWaveFile(QFile::encodeName(file)));
    core.start();
    QVERIFY(core.wait(kZoWaitMs));
    QCOMPARE(core.captureStart(), qint64(-1));
    core.finishWaveFile();
    const WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    QCOMPARE(info.fileSize, 44);
    QCOMPARE(info.dataSize, 0u);
    QCOMPARE(core.failure(), RecorderFailure::DeviceNotOpened);
}

void TestZomRecordCore::keepsWhatCameBeforeTheStop()
{
    // The recording stopped at stopAt; what the capture delivered after it
    // (as after a resume, until Stop is read) is not kept.
    const QString file = path(QStringLiteral("kept.wav"));
    ZomRecordCore core(44100, 2, 16, std::make_unique<SyntheticSource>());
    QVERIFY(core.openWaveFile(QFile::encodeName(file)));
    core.start();
    QTest::qWait(600);
    const qint64 stopAt = ZoClock::monotonicMs();
    QTest::qWait(300);
    core.stopRecording();
    QVERIFY(core.wait(kZoWaitMs));
    const qint64 captureStart = core.captureStart();
    QVERIFY(captureStart >= 0 && captureStart < stopAt);
    core.keepUntil(stopAt);
    core.finishWaveFile();
    QCOMPARE(core.failure(), RecorderFailure::None);
    const WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    QVERIFY(info.sizesFinal());
    // Nothing after the stop, the buffer it fell in keeping its part before
    // it. The moments are those the buffers arrived at: a busy machine
    // delays the first buffer and the stop's buffer each by its own amount,
    // a few buffers at most before the source counts itself suspended.
    const double kept = info.dataSize / (44100.0 * 4);
    const double expected = (stopAt - captureStart) / 1000.0;
    const double buffer = double(CaptureSource::framesPerBuffer) / 44100;
    QVERIFY2(std::fabs(kept - expected) <= 4 * buffer,
             qPrintable(QStringLiteral("kept %1 s of the %2 s before the stop").arg(kept).arg(expected)));
    QCOMPARE(info.dataSize % 4, 0u);

    // Without a stop moment everything stays.
    QVERIFY(core.openWaveFile(QFile::encodeName(file)));
    core.start();
    QTest::qWait(300);
    core.stopRecording();
    QVERIFY(core.wait(kZoWaitMs));
    const qint64 length = QFileInfo(file).size();
    core.keepUntil(-1);
    core.finishWaveFile();
    QCOMPARE(QFileInfo(file).size(), length);
}

void TestZomRecordCore::unwritableFile()
{
    const QString file = path(QStringLiteral("no such folder/narration.wav"));
    ZomRecordCore core(44100, 2, 16, std::make_unique<SyntheticSource>());
    QVERIFY(!core.openWaveFile(QFile::encodeName(file)));
    QCOMPARE(core.failure(), RecorderFailure::FileNotWritable);
    QCOMPARE(core.failureDetail(), ENOENT);
    QCOMPARE(core.captureStart(), qint64(-1));
}

void TestZomRecordCore::portAudioSmoke()
{
    if (Pa_Initialize() != paNoError)
        QSKIP("PortAudio cannot be initialised here");
    if (PortAudioSource::inputDevice(QString()) == paNoDevice) {
        // Without a device the capture says so.
        {
            ZomRecordCore core(44100, 2, 16, std::make_unique<PortAudioSource>());
            QVERIFY(core.openWaveFile(QFile::encodeName(path(QStringLiteral("nodevice.wav")))));
            core.start();
            QVERIFY(core.wait(kZoWaitMs));
            core.finishWaveFile();
            QCOMPARE(core.failure(), RecorderFailure::NoInputDevice);
        }
        Pa_Terminate();
        QSKIP("no capture device on this machine");
    }
    const QString file = path(QStringLiteral("device.wav"));
    {
        ZomRecordCore core(44100, 2, 16, std::make_unique<PortAudioSource>());
        QVERIFY(core.openWaveFile(QFile::encodeName(file)));
        core.start();
        QTest::qWait(2000);
        core.stopRecording();
        QVERIFY(core.wait(kZoWaitMs));
        core.finishWaveFile();
    }
    Pa_Terminate();
    const WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    QVERIFY(info.sizesFinal());
    QVERIFY(info.dataSize > 0);
    QVERIFY(info.formatConsistent());
}

ZO_TEST_MAIN_CORE(TestZomRecordCore)
#include "tst_zomrecordcore.moc"
