#include "liveblock.h"
#include "wavinfo.h"
#include "zobracket.h"
#include "zoclock.h"
#include "zoconsoleprocess.h"
#include "zonamedblock.h"
#include "zoplatform.h"
#include "zoprocessgroup.h"
#include "zorecordcontrol.h"
#include "zotestenv.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

// The real zomrecord, steered through the control block by vorpane's own
// record-mode code, capturing a generated tone (no sound card needed).
class TestZomRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void options_data();
    void options();
    void recording();
    void recorderRunLateAroundAHold();
    void recorderRunLateJustBeforeAHold();
    void recorderRunLateAtTheStop();
    void staleControlSegment();
    void recorderThatDoesNotExit();
    void endedBySignal_data();
    void endedBySignal();
    void narrationThatCannotBeWritten();

private:
    QString folder(const QString &name) const;
};

namespace {

QString bracketText(const ZoBracket &bracket)
{
    return QStringLiteral("%1 to %2 ms").arg(bracket.from).arg(bracket.to);
}

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;   // 16-bit stereo
constexpr int kWaveHeaderBytes = 44;

constexpr double kBuffer = 1024.0 / kRate;

bool waitForFile(const QString &path, int timeoutMs = kZoWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path)) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The presenter's holds and stop of a recording, each bracketed by the
// test's clock: a busy machine may run the test late on either side of its
// call, so the moment the control took for it can only be checked to lie
// within, never compared with one reading.
class Presenter
{
public:
    explicit Presenter(ZoRecordControl &control)
        : m_control(control)
    {
    }
    void pause()
    {
        m_pauses.append(ZoBracket::around([this] { m_control.slotRecordPause(); }));
    }
    void resume()
    {
        m_resumes.append(ZoBracket::around([this] { m_control.slotRecordStart(); }));
    }
    int stop()
    {
        int answer = 0;
        m_stop = ZoBracket::around([this, &answer] { answer = m_control.stopRecord(); });
        return answer;
    }

    // The narration the recorder owes, in seconds: from the capture start
    // it reported to the stop moment it acted on, less the holds the control
    // block told it of. Each of those moments is checked against when the
    // test asked for it; false with why otherwise.
    bool narrationSeconds(double *seconds, QString *why) const
    {
        ZoNamedBlock block(QString::fromLatin1(RecordControlBlock::key));
        if (!block.attach()) {
            *why = QStringLiteral("the control block is gone: ") + block.errorString();
            return false;
        }
        const QVector<RecordControlBlock::Hold> holds = RecordControlBlock::readFrom(block).holds;
        if (holds.size() != m_pauses.size() || m_resumes.size() != m_pauses.size()) {
            *why = QStringLiteral("%1 holds in the block for %2 pauses").arg(holds.size()).arg(m_pauses.size());
            return false;
        }
        qint64 held = 0;
        for (int i = 0; i < holds.size(); ++i) {
            const RecordControlBlock::Hold &hold = holds.at(i);
            if (hold.number != i + 1 || !hold.ended() || !m_pauses.at(i).contains(hold.pausedAt)
                || !m_resumes.at(i).contains(hold.resumedAt)) {
                *why = QStringLiteral("hold %1 is %2 to %3 ms, paused %4, resumed %5")
                           .arg(hold.number)
                           .arg(hold.pausedAt)
                           .arg(hold.resumedAt)
                           .arg(bracketText(m_pauses.at(i)), bracketText(m_resumes.at(i)));
                return false;
            }
            held += hold.resumedAt - hold.pausedAt;
        }
        const qint64 stopAt = recorderStopAt();
        if (!m_stop.contains(stopAt)) {
            *why = QStringLiteral("zomrecord kept the narration until %1 ms, stopped %2").arg(stopAt).arg(bracketText(m_stop));
            return false;
        }
        const ZoRecordTimeline timeline = m_control.timeline();
        if (!timeline.hasCaptureStart()) {
            *why = QStringLiteral("no capture start");
            return false;
        }
        *seconds = (qint32(ZoClock::msAt(stopAt) - timeline.captureStartTime()) - held) / 1000.0;
        return true;
    }

private:
    // The stop moment the recorder's log says it kept the narration until.
    static qint64 recorderStopAt()
    {
        static const QRegularExpression kept(QStringLiteral("narration kept until (-?\\d+) ms"));
        qint64 at = -1;
        for (auto it = kept.globalMatch(ZoTestEnv::logText(QStringLiteral("zomrecord"))); it.hasNext();)
            at = it.next().captured(1).toLongLong();
        return at;
    }

    ZoRecordControl &m_control;
    QVector<ZoBracket> m_pauses;
    QVector<ZoBracket> m_resumes;
    ZoBracket m_stop;
};

// Stopped: the WAV is the narration the presenter's moments make, within room.
void checkNarration(const QString &wav, const Presenter &presenter, double room)
{
    const WavInfo info = WavInfo::read(wav);
    QVERIFY(info.valid && info.sizesFinal());
    double expected = 0;
    QString why;
    QVERIFY2(presenter.narrationSeconds(&expected, &why), qPrintable(why));
    const double recorded = double(info.dataSize) / (kRate * kFrameBytes);
    QVERIFY2(qAbs(recorded - expected) <= room,
             qPrintable(QStringLiteral("recorded %1 s, expected %2 s: the recording less its holds; "
                                       "zomrecord's log ends:\n%3")
                            .arg(recorded)
                            .arg(expected)
                            .arg(ZoTestEnv::logTail(QStringLiteral("zomrecord"), 12))));
}

} // namespace

QString TestZomRecord::folder(const QString &name) const
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

void TestZomRecord::initTestCase()
{
    qputenv("VORPANE_CAPTURE", "synthetic:440");
    QVERIFY2(QFileInfo(ZoPlatform::programPath(QStringLiteral("zomrecord"))).isExecutable(),
             "zomrecord is not built");
}

void TestZomRecord::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("rate");        // in the WAV header
    QTest::addColumn<int>("channels");
    QTest::newRow("as vorpane starts it") << QStringList {"-samplerate=44100", "-bitcount=16", "-channels=2"} << 0
                                          << 44100 << 2;
    QTest::newRow("short aliases") << QStringList {"-s=22050", "-b=16", "-c=1"} << 0 << 22050 << 1;
    QTest::newRow("double dash, fractional rate") << QStringList {"--samplerate=22050.7", "--channels=1"} << 0
                                                  << 22050 << 1;
    QTest::newRow("absent options") << QStringList() << 0 << 0 << 0;
    QTest::newRow("help") << QStringList {"-h"} << 255 << 0 << 0;
    QTest::newRow("help with a value") << QStringList {"-help=1", "-samplerate=44100"} << 255 << 0 << 0;
    QTest::newRow("unknown option") << QStringList {"-samplerate=44100", "-volume=3"} << 255 << 0 << 0;
}

void TestZomRecord::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, rate);
    QFETCH(int, channels);
    const QString wav = folder(QStringLiteral("options")) + QLatin1Char('/') + QTest::currentDataTag() + ".wav";

    ZoRecordControl control;
    // A block that could not be made is logged with the system's reason.
    QVERIFY2(control.writeCommand(RecorderCommand::Record, wav), qPrintable(ZoTestEnv::logTail()));
    QProcess recorder;
    recorder.start(ZoPlatform::programPath(QStringLiteral("zomrecord")), arguments);
    QVERIFY(recorder.waitForStarted(kZoWaitMs));

    if (exitCode != 0) {
        QVERIFY(recorder.waitForFinished(kZoWaitMs));
        QCOMPARE(recorder.exitStatus(), QProcess::NormalExit);
        QCOMPARE(recorder.exitCode(), exitCode);
        QVERIFY(!QFileInfo::exists(wav));   // nothing captured
        return;
    }
    QVERIFY(waitForFile(wav));
    // Captured buffers are out before the stop, however busy the machine;
    // without a rate none come.
    if (rate > 0) {
        RecordDataBlock live;
        QVERIFY(waitForLiveBlock(&live));
    } else {
        QTest::qWait(200);
    }
    QCOMPARE(control.stopRecord(), int(RecorderCommand::Stopped));
    QVERIFY(recorder.waitForFinished(kZoWaitMs));
    QCOMPARE(recorder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(recorder.exitCode(), 0);

    const WavInfo info = WavInfo::read(wav);
    QVERIFY(info.valid);
    QVERIFY(info.sizesFinal());
    QCOMPARE(int(info.sampleRate), rate);
    QCOMPARE(int(info.channels), channels);
    // Without a rate nothing is captured, yet Stop is answered.
    QCOMPARE(info.dataSize > 0, rate > 0);
    QCOMPARE(control.timeline().hasCaptureStart(), rate > 0);
}

void TestZomRecord::recording()
{
    const QString dir = folder(QStringLiteral("rec folder Ωμέγα ünï 録音"));
    const QString wav = dir + QStringLiteral("/narration ü.wav");
    const QString other = dir + QStringLiteral("/second.wav");

    ZoRecordControl control;
    QVERIFY(control.isAttached());
    QCOMPARE(control.readAnswer(), RecorderCommand::Idle);
    control.setAudioFile(wav);
    QVERIFY(control.checkAudioFile());
    control.startRecorder(RecordAudioFormat());
    ZoConsoleProcess *recorder = control.recorderProcess();
    QVERIFY(recorder->waitForStarted(kZoWaitMs));

    // Idle: the recorder waits.
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(wav));
    QCOMPARE(recorder->state(), QProcess::Running);

    control.slotRecordStart();
    QVERIFY(waitForFile(wav));
    WavInfo info = WavInfo::read(wav);
    QVERIFY2(info.valid, "the header is valid while recording");
    QCOMPARE(info.sampleRate, quint32(kRate));
    QCOMPARE(int(info.channels), 2);
    QCOMPARE(int(info.bits), 16);

    // A second Record is not acted on.
    QVERIFY(control.writeCommand(RecorderCommand::Record, other));
    RecordDataBlock live;
    QVERIFY(waitForLiveBlock(&live));
    const quint32 liveSeenAt = ZoClock::ms();
    QCOMPARE(live.bitCount, 16);
    QCOMPARE(live.channels, 2);
    QCOMPARE(live.sampleRate, kRate);
    QCOMPARE(live.pcm.size(), 1024 * kFrameBytes);
    QTest::qWait(600);
    QVERIFY(!QFileInfo::exists(other));

    // Pause: the process group stops and the WAV stops growing.
    Presenter presenter(control);
    presenter.pause();
    QTRY_COMPARE_WITH_TIMEOUT(ZoProcessGroup::processState(pid_t(recorder->processId())), 'T', kZoWaitMs);
    const qint64 sizeInPause = QFileInfo(wav).size();
    QTest::qWait(1000);
    QCOMPARE(QFileInfo(wav).size(), sizeInPause);
    presenter.resume();
    QTest::qWait(600);

    QCOMPARE(presenter.stop(), int(RecorderCommand::Stopped));

    // Stopped means the WAV is complete.
    info = WavInfo::read(wav);
    QVERIFY(info.valid);
    QVERIFY(info.sizesFinal());
    QCOMPARE(info.sampleRate, quint32(kRate));
    QCOMPARE(int(info.channels), 2);
    QCOMPARE(info.dataSize % kFrameBytes, 0u);

    // The capture start zomrecord reports is the real one: after Record was
    // written and before the first buffer it captured was seen here. How soon
    // after Record it comes is the machine's load; the narration is placed by
    // this moment, not by the poll.
    const ZoRecordTimeline timeline = control.timeline();
    QVERIFY(timeline.hasCaptureStart());
    const qint32 afterRecord = qint32(timeline.captureStartTime() - timeline.recordStartTime());
    const qint32 beforeLiveSeen = qint32(liveSeenAt - timeline.captureStartTime());
    QVERIFY2(afterRecord >= 0 && beforeLiveSeen >= 0,
             qPrintable(QStringLiteral("capture start reported %1 ms after Record was written and %2 ms before "
                                       "the first live buffer was seen; both must be at least 0")
                            .arg(afterRecord)
                            .arg(beforeLiveSeen)));
    // ... and the WAV holds the recorded time without the pause.
    checkNarration(wav, presenter, kBuffer);

    QVERIFY(control.waitForRecorderExit());
    QCOMPARE(recorder->exitStatus(), QProcess::NormalExit);
    QCOMPARE(recorder->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(ZoTestEnv::logText(QStringLiteral("zomrecord")).contains(QStringLiteral("paContinue  path: ") + wav));
}

namespace {

// zomrecord started by a control of the test's own, recording the tone.
struct LiveRecording
{
    explicit LiveRecording(const QString &wavPath)
        : wav(wavPath)
    {
        control.setAudioFile(wav);
        control.startRecorder(RecordAudioFormat());
    }
    // Recording, and its first buffers out.
    bool start()
    {
        ZoConsoleProcess *recorder = control.recorderProcess();
        if (!control.isAttached() || !recorder || !recorder->waitForStarted(kZoWaitMs))
            return false;
        pid = pid_t(recorder->processId());
        control.slotRecordStart();
        RecordDataBlock live;
        return waitForLiveBlock(&live);
    }
    // Stops now; the narration must be the recording less its holds, within room.
    void checkStopped(double room)
    {
        QCOMPARE(presenter.stop(), int(RecorderCommand::Stopped));
        checkNarration(wav, presenter, room);
        QVERIFY(control.waitForRecorderExit());
        QCOMPARE(control.recorderProcess()->exitCode(), 0);
    }

    const QString wav;
    ZoRecordControl control;
    Presenter presenter {control};
    pid_t pid = 0;
};

} // namespace

void TestZomRecord::recorderRunLateAroundAHold()
{
    // A loaded machine may not run the recorder for a while just before the
    // presenter holds the recording and again just after the recording goes
    // on. That time was recorded: the narration keeps its length, so what is
    // said after the hold stays with its slides.
    LiveRecording recording(folder(QStringLiteral("late hold")) + QStringLiteral("/narration.wav"));
    QVERIFY(recording.start());
    QTest::qWait(500);

    // Longer than a sound card's buffer, so the capture loses what came then.
    constexpr int kStallMs = 700;
    QCOMPARE(::kill(recording.pid, SIGSTOP), 0);
    QTest::qWait(kStallMs);
    recording.presenter.pause();
    QTest::qWait(1000);
    recording.presenter.resume();
    QCOMPARE(::kill(recording.pid, SIGSTOP), 0);
    QTest::qWait(kStallMs);
    QCOMPARE(::kill(recording.pid, SIGCONT), 0);
    QTest::qWait(500);
    recording.checkStopped(kBuffer);
}

void TestZomRecord::recorderRunLateJustBeforeAHold()
{
    // The machine did not run the recorder for a while, and the presenter
    // held the recording just after it ran again: before the recorder read
    // the block twice, so the hold it reads began after that break. The
    // break was recorded time all the same.
    LiveRecording recording(folder(QStringLiteral("late before hold")) + QStringLiteral("/narration.wav"));
    QVERIFY(recording.start());
    QTest::qWait(500);

    constexpr int kStallMs = 700;
    RecordDataBlock before;
    QVERIFY(waitForLiveBlock(&before));
    QCOMPARE(::kill(recording.pid, SIGSTOP), 0);
    QTest::qWait(kStallMs);
    QCOMPARE(::kill(recording.pid, SIGCONT), 0);
    // The capture has run again once a new buffer is out.
    RecordDataBlock after;
    QVERIFY(waitForLiveBlock(&after, [&before](const RecordDataBlock &b) { return b.pcm != before.pcm; }));
    recording.presenter.pause();
    QTest::qWait(1000);
    recording.presenter.resume();
    QTest::qWait(500);
    recording.checkStopped(2 * kBuffer);
}

void TestZomRecord::recorderRunLateAtTheStop()
{
    // The machine did not run the recorder for a while just before Stop:
    // that time was recorded, so it ends the narration as silence, and the
    // log tells of it as of every silence the recorder fills.
    LiveRecording recording(folder(QStringLiteral("late at stop")) + QStringLiteral("/narration.wav"));
    QVERIFY(recording.start());
    QTest::qWait(500);
    const ZoTestEnv::LogMark logBefore = ZoTestEnv::logMark(QStringLiteral("zomrecord"));
    constexpr int kStallMs = 700;
    QCOMPARE(::kill(recording.pid, SIGSTOP), 0);
    QTest::qWait(kStallMs);
    recording.checkStopped(2 * kBuffer);
    const int filledMs = ZoTestEnv::recorderFilledMs(ZoTestEnv::logSince(logBefore));
    QVERIFY2(filledMs >= kStallMs - 2 * 1000 * kBuffer,
             qPrintable(QStringLiteral("%1 ms of silence told of; zomrecord's log ends:\n%2")
                            .arg(filledMs)
                            .arg(ZoTestEnv::logTail(QStringLiteral("zomrecord"), 12))));
}

void TestZomRecord::staleControlSegment()
{
    // A crashed vorpane left the block behind, with Stop in it and its lock
    // taken.
    QProcess crashed;
    crashed.start(QStringLiteral(STALE_SEGMENT_HELPER), QStringList());
    QVERIFY(crashed.waitForReadyRead(kZoWaitMs));
    QCOMPARE(crashed.readAll(), QByteArray("ready\n"));
    crashed.kill();
    QVERIFY(crashed.waitForFinished(kZoWaitMs));

    ZoRecordControl control;
    QVERIFY(control.isAttached());
    QCOMPARE(control.readAnswer(), RecorderCommand::Idle);
    const QString wav = folder(QStringLiteral("stale")) + QStringLiteral("/after.wav");
    control.setAudioFile(wav);
    control.startRecorder(RecordAudioFormat());
    QVERIFY(control.recorderProcess()->waitForStarted(kZoWaitMs));
    QTest::qWait(100);
    QCOMPARE(control.recorderProcess()->state(), QProcess::Running);   // no stale Stop seen
    control.slotRecordStart();
    QVERIFY(waitForFile(wav));
    RecordDataBlock live;
    QVERIFY(waitForLiveBlock(&live));
    QCOMPARE(control.stopRecord(), int(RecorderCommand::Stopped));
    QVERIFY(control.waitForRecorderExit());
    QCOMPARE(control.recorderProcess()->exitCode(), 0);
    const WavInfo info = WavInfo::read(wav);
    QVERIFY(info.valid);
    QVERIFY(info.sizesFinal());
    QVERIFY(info.dataSize > 0);
}

void TestZomRecord::recorderThatDoesNotExit()
{
    // A recorder that never got Stop is killed once the wait is over; the
    // WAV it leaves still has a readable header.
    const QString wav = folder(QStringLiteral("killed")) + QStringLiteral("/left.wav");
    ZoRecordControl control;
    control.setAudioFile(wav);
    control.startRecorder(RecordAudioFormat());
    QVERIFY(control.recorderProcess()->waitForStarted(kZoWaitMs));
    control.slotRecordStart();
    QVERIFY(waitForFile(wav));
    RecordDataBlock live;
    QVERIFY(waitForLiveBlock(&live));

    QVERIFY(!control.waitForRecorderExit(200));
    QCOMPARE(control.recorderProcess()->state(), QProcess::NotRunning);
    QCOMPARE(control.recorderProcess()->exitStatus(), QProcess::CrashExit);
    QFile log(ZoTestEnv::logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("zomrecord did not exit within 200 ms, killed"));
    const WavInfo info = WavInfo::read(wav);
    QVERIFY(info.valid);
    QCOMPARE(info.sampleRate, quint32(kRate));
    QCOMPARE(int(info.channels), 2);
    QVERIFY(info.fileSize > 44);
}

void TestZomRecord::endedBySignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("caught");   // zomrecord ends as on Stop
    QTest::newRow("SIGINT") << int(SIGINT) << true;
    QTest::newRow("SIGTERM") << int(SIGTERM) << true;
    QTest::newRow("SIGKILL") << int(SIGKILL) << false;
}

void TestZomRecord::endedBySignal()
{
    // Ended from outside while recording, the recorder finishes its WAV as
    // Stop does, or vorpane does for it when it could not: what was
    // recorded stays readable. vorpane learns at once when and why, and
    // waits for no answer to Stop.
    QFETCH(int, signal);
    QFETCH(bool, caught);
    const QString wav = folder(QStringLiteral("signalled")) + QLatin1Char('/') + QTest::currentDataTag() + ".wav";
    QFile::remove(wav);
    ZoRecordControl control;
    control.setAudioFile(wav);
    control.startRecorder(RecordAudioFormat());
    ZoConsoleProcess *recorder = control.recorderProcess();
    QVERIFY(recorder->waitForStarted(kZoWaitMs));
    QSignalSpy ended(&control, &ZoRecordControl::recorderEnded);
    control.slotRecordStart();
    // Half a second of narration is on disk when the signal comes.
    constexpr qint64 kHalfSecond = kRate * kFrameBytes / 2;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(wav).size() >= kWaveHeaderBytes + kHalfSecond, kZoWaitMs);

    QCOMPARE(::kill(pid_t(recorder->processId()), signal), 0);
    QVERIFY(recorder->waitForFinished(kZoWaitMs));
    const WavInfo info = WavInfo::read(wav);
    QVERIFY(info.valid);
    QVERIFY2(info.sizesFinal(), qPrintable(QStringLiteral("data size %1 in a file of %2 bytes")
                                               .arg(info.dataSize)
                                               .arg(info.fileSize)));
    QCOMPARE(info.sampleRate, quint32(kRate));
    QCOMPARE(int(info.channels), 2);
    QVERIFY2(info.dataSize >= quint32(kHalfSecond), qPrintable(QString::number(info.dataSize)));
    if (caught) {
        // It ended as after Stop, by itself.
        QCOMPARE(recorder->exitStatus(), QProcess::NormalExit);
        QCOMPARE(recorder->exitCode(), 0);
    } else {
        QCOMPARE(recorder->exitStatus(), QProcess::CrashExit);
    }

    QCOMPARE(ended.count(), 1);
    const QString why = QStringLiteral("signal %1 (%2)").arg(signal).arg(QString::fromLocal8Bit(::strsignal(signal)));
    QVERIFY2(control.recorderEnd().startsWith(QStringLiteral("Narration stopped at ")) && control.recorderEnd().contains(why),
             qPrintable(control.recorderEnd()));
    QCOMPARE(ended.first().at(0).toString(), control.recorderEnd());
    QVERIFY2(control.narrationFailure().startsWith(control.recorderEnd()), qPrintable(control.narrationFailure()));
    const ZoTestEnv::LogMark logBefore = ZoTestEnv::logMark();
    QCOMPARE(control.stopRecord(), caught ? int(RecorderCommand::Stopped) : 0);
    const QString stopLog = ZoTestEnv::logSince(logBefore);
    QVERIFY2(stopLog.contains(QStringLiteral("zomrecord has ended, no Stop written")), qPrintable(stopLog));
}

void TestZomRecord::narrationThatCannotBeWritten()
{
    // A WAV path in a folder that is not there: nothing is recorded, and the
    // answer to Stop says so and why.
    const QString missing = folder(QStringLiteral("unwritable")) + QStringLiteral("/gone");
    QDir(missing).removeRecursively();
    const QString wav = missing + QStringLiteral("/narration.wav");
    const ZoTestEnv::LogMark logBefore = ZoTestEnv::logMark(QStringLiteral("zomrecord"));
    ZoRecordControl control;
    control.setAudioFile(wav);
    control.startRecorder(RecordAudioFormat());
    QVERIFY(control.recorderProcess()->waitForStarted(kZoWaitMs));
    control.slotRecordStart();
    // It tried to open the WAV, and tries again at every poll until Stop.
    QTRY_VERIFY_WITH_TIMEOUT(ZoTestEnv::logSince(logBefore).contains(QStringLiteral("the WAV cannot be written")),
                             kZoWaitMs);
    QTest::qWait(500);
    QCOMPARE(control.stopRecord(), int(RecorderCommand::Stopped));
    QVERIFY(control.waitForRecorderExit());
    QCOMPARE(control.recorderProcess()->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(wav));

    QCOMPARE(control.failure(), RecorderFailure::FileNotWritable);
    QCOMPARE(control.failureDetail(), ENOENT);
    const QString told = control.narrationFailure();
    QVERIFY2(told.contains(wav) && told.contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(told));
    // The log says it once, not at every retry.
    const QString logged = ZoTestEnv::logSince(logBefore);
    QVERIFY2(logged.count(QStringLiteral("paContinue  path: ") + wav) == 1, qPrintable(logged));
    QVERIFY2(logged.contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(logged));
}

ZO_TEST_MAIN_CORE_BIN(TestZomRecord)
#include "tst_zomrecord.moc"
