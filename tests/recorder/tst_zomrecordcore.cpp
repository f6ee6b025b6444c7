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

namespace {

using Span = QPair<int, int>;   // ms from the capture's first frame
using Spans = QVector<Span>;

// Delivers buffers at given moments, as a sound card whose process the
// machine ran late or held would: 10 ms buffers of a steady level, each
// span [from, to) of the script one buffer after another. The moments lie
// one second after the clock's origin, so before any real stop request.
class ScriptedSource : public CaptureSource
{
public:
    static constexpr qint64 originNs = 1000000000;

    explicit ScriptedSource(Spans spans)
        : m_spans(std::move(spans))
    {
    }

    bool open(double, int channels, Callback callback) override
    {
        m_channels = channels;
        m_callback = std::move(callback);
        return true;
    }
    int channels() const override { return m_channels; }
    void run(const std::atomic<bool> &) override
    {
        const QVector<qint16> buffer(441 * m_channels, 1000);
        for (const Span &span : qAsConst(m_spans)) {
            for (int at = span.first; at < span.second; at += 10) {
                if (m_callback(buffer.constData(), 441, originNs + qint64(at) * 1000000) != paContinue)
                    return;
            }
        }
    }

private:
    Spans m_spans;
    int m_channels = 0;
    Callback m_callback;
};

// The silent spans of 16-bit stereo data at 44.1 kHz, in ms.
Spans silentSpans(const QByteArray &data)
{
    Spans spans;
    const int frames = data.size() / 4;
    int from = -1;
    for (int f = 0; f <= frames; ++f) {
        const bool silent = f < frames && qFromLittleEndian<qint16>(data.constData() + 4 * f) == 0;
        if (silent && from < 0)
            from = f;
        if (!silent && from >= 0) {
            spans.append({qRound(from / 44.1), qRound(f / 44.1)});
            from = -1;
        }
    }
    return spans;
}

} // namespace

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
    void recordedTimeAroundBreaks_data();
    void recordedTimeAroundBreaks();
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
    // it. The moments are the buffers' own, however late they arrived.
    const double kept = info.dataSize / (44100.0 * 4);
    const double expected = (stopAt - captureStart) / 1000.0;
    const double buffer = double(CaptureSource::framesPerBuffer) / 44100;
    QVERIFY2(std::fabs(kept - expected) <= buffer,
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

void TestZomRecordCore::recordedTimeAroundBreaks_data()
{
    // Moments in ms from the capture's first frame; the holds in the order
    // they began, one to -1 not ended, one at -1 never read by a poll.
    QTest::addColumn<Spans>("captured");
    QTest::addColumn<Spans>("holds");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("keptMs");
    QTest::addColumn<Spans>("silent");

    QTest::newRow("a hold the capture kept up with")
        << Spans{{0, 500}, {1500, 2000}} << Spans{{500, 1500}} << 2000 << 1000 << Spans{};
    // The time the machine kept the capture from running was recorded.
    QTest::newRow("capture late before and after a hold")
        << Spans{{0, 300}, {1700, 2000}} << Spans{{500, 1500}} << 2000 << 1000 << Spans{{300, 500}, {500, 700}};
    QTest::newRow("a break of the machine's own")
        << Spans{{0, 300}, {900, 1000}} << Spans{} << 1000 << 1000 << Spans{{300, 900}};
    QTest::newRow("a hold, later a break of the machine's own")
        << Spans{{0, 300}, {1300, 1500}, {1800, 2000}} << Spans{{400, 1200}} << 2000 << 1200
        << Spans{{300, 400}, {400, 500}, {700, 1000}};
    QTest::newRow("capture behind at the stop")
        << Spans{{0, 800}} << Spans{} << 1000 << 1000 << Spans{{800, 1000}};
    // Stop is read after vorpane resumed the held recorder: what came then
    // is not kept, what the capture missed before the hold is.
    QTest::newRow("stopped while held")
        << Spans{{0, 400}, {3000, 3100}} << Spans{{500, -1}} << 500 << 500 << Spans{{400, 500}};
    QTest::newRow("stopped after a hold, behind")
        << Spans{{0, 300}, {1600, 1700}} << Spans{{500, 1500}} << 1900 << 900
        << Spans{{300, 500}, {500, 600}, {700, 900}};
    // The polls had not read the block twice since the break when the hold
    // began: the break is still the machine's.
    QTest::newRow("a break of the machine's own, then a hold")
        << Spans{{0, 300}, {900, 1000}, {1200, 1500}} << Spans{{1000, 1200}} << 1500 << 1300 << Spans{{300, 900}};
    QTest::newRow("two holds in one break")
        << Spans{{0, 300}, {2000, 2200}} << Spans{{500, 800}, {1200, 1500}} << 2200 << 1600
        << Spans{{300, 500}, {500, 1400}};
    QTest::newRow("a hold, a break of the machine's own, a hold")
        << Spans{{0, 300}, {1000, 1200}, {1700, 1800}, {2100, 2400}} << Spans{{300, 1000}, {1800, 2100}} << 2400
        << 1400 << Spans{{500, 1000}};
    // vorpane ran late between telling of the hold and stopping the
    // recorder: what the capture took after the hold began is not kept.
    QTest::newRow("capture ran on into a hold")
        << Spans{{0, 600}, {1500, 2000}} << Spans{{500, 1500}} << 2000 << 1000 << Spans{};
    QTest::newRow("capture ran on into a hold, late after it")
        << Spans{{0, 600}, {1700, 2000}} << Spans{{500, 1500}} << 2000 << 1000 << Spans{{500, 700}};
    // More holds began between two polls than the block keeps: one of them
    // may lie in the break, which stays as it came.
    QTest::newRow("a break where a hold never read may lie")
        << Spans{{0, 300}, {900, 1000}, {1200, 1500}} << Spans{{-1, -1}, {1000, 1200}} << 1500 << 700 << Spans{};
}

void TestZomRecordCore::recordedTimeAroundBreaks()
{
    QFETCH(Spans, captured);
    QFETCH(Spans, holds);
    QFETCH(int, stopAt);
    QFETCH(int, keptMs);
    QFETCH(Spans, silent);

    const QString file = path(QStringLiteral("breaks.wav"));
    ZomRecordCore core(44100, 2, 16, std::make_unique<ScriptedSource>(captured));
    const qint64 originMs = ScriptedSource::originNs / 1000000;
    QVector<RecordControlBlock::Hold> read;
    for (int i = 0; i < holds.size(); ++i) {
        const Span &hold = holds.at(i);
        if (hold.first >= 0)
            read.append({qint32(i + 1), originMs + hold.first, hold.second < 0 ? -1 : originMs + hold.second});
    }
    core.notePoll(read);
    QVERIFY(core.openWaveFile(QFile::encodeName(file)));
    core.start();
    QVERIFY(core.wait(kZoWaitMs));
    core.stopRecording();
    QCOMPARE(core.captureStart(), originMs);
    core.keepUntil(originMs + stopAt);
    core.finishWaveFile();

    const WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid && info.sizesFinal());
    QCOMPARE(qRound(info.dataSize / (44.1 * 4)), keptMs);
    // Merged where two silences meet.
    Spans merged;
    for (const Span &span : qAsConst(silent)) {
        if (!merged.isEmpty() && merged.last().second == span.first)
            merged.last().second = span.second;
        else
            merged.append(span);
    }
    QCOMPARE(silentSpans(info.data), merged);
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
