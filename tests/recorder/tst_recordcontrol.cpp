/*
 * Tests ZoRecordControl and the control and data block formats without starting a recorder
 * process. Serialized bytes are compared with hex literals and then parsed back. What the control
 * writes is read back from the shared block itself. ZoRecordTimeline is fed scripted events.
 * blockBytes attaches to the named block under its lock, so a test sees what a recorder would
 * read. logText rereads the whole log each time, so log checks count matches before and after an
 * action.
 */
#include "zoclock.h"
#include "zonamedblock.h"
#include "zorecordcontrol.h"
#include "zotestenv.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

// vorpane's side of the recorder protocol without a recorder: the bytes of
// the control block, the path limit, the Record/resume rule and the
// narration's place on the show's timeline.
class TestRecordControl : public QObject
{
    Q_OBJECT

private slots:
    void controlBlockBytes_data();
    void controlBlockBytes();
    void dataBlockBytes();
    void constructionWritesIdle();
    void pathLimit_data();
    void pathLimit();
    void recordSentOnce();
    void recorderArguments();
    void recordedSeconds_data();
    void recordedSeconds();
};

namespace {

// Reads the whole log from its start. A file that cannot be opened reads as empty text.
QString logText()
{
    QFile file(ZoTestEnv::logPath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The bytes at the start of the control block.
QByteArray blockBytes(int length)
{
    ZoNamedBlock block(QString::fromLatin1(RecordControlBlock::key));
    // When there is no block to attach to, an empty array comes back, and it compares unequal to
    // any expected bytes.
    if (!block.attach())
        return {};
    // The copy is taken under the block's lock, so a writer holding the lock cannot leave a
    // half-written command in it.
    block.lock();
    const QByteArray bytes(static_cast<const char *>(block.constData()), length);
    block.unlock();
    block.detach();
    return bytes;
}

} // namespace

void TestRecordControl::controlBlockBytes_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("moment");    // stopAt with Stop, captureStart with Stopped
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("detail");
    QTest::addColumn<int>("signal");       // with Stopped: the signal that ended the recorder
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("Idle") << -1 << QString() << qint64(-1) << 0 << 0 << 0 << QByteArray("ffffffff");
    QTest::newRow("Record") << 0 << QStringLiteral("ab") << qint64(-1) << 0 << 0 << 0
                            << QByteArray("00000000" "00000004" "00610062");
    QTest::newRow("Record, non-Latin-1") << 0 << QStringLiteral("é録") << qint64(-1) << 0 << 0 << 0
                                         << QByteArray("00000000" "00000004" "00e99332");
    QTest::newRow("Stop") << 2 << QString() << qint64(-1) << 0 << 0 << 0 << QByteArray("00000002" "ffffffffffffffff");
    QTest::newRow("Stop at a moment") << 2 << QString() << qint64(5000) << 0 << 0 << 0
                                      << QByteArray("00000002" "0000000000001388");
    QTest::newRow("Stopped") << 3 << QString() << qint64(1234) << 0 << 0 << 0
                             << QByteArray("00000003" "00000000000004d2" "00000000" "00000000" "00000000");
    QTest::newRow("Stopped, nothing captured") << 3 << QString() << qint64(-1) << 4 << 0 << 0
                                               << QByteArray("00000003" "ffffffffffffffff" "00000004" "00000000" "00000000");
    QTest::newRow("Stopped, WAV not writable") << 3 << QString() << qint64(-1) << 1 << 2 << 0
                                               << QByteArray("00000003" "ffffffffffffffff" "00000001" "00000002" "00000000");
    QTest::newRow("Stopped, ended by SIGTERM") << 3 << QString() << qint64(1234) << 0 << 0 << 15
                                               << QByteArray("00000003" "00000000000004d2" "00000000" "00000000" "0000000f");
}

void TestRecordControl::controlBlockBytes()
{
    QFETCH(int, command);
    QFETCH(QString, path);
    QFETCH(qint64, moment);
    QFETCH(int, failure);
    QFETCH(int, detail);
    QFETCH(int, signal);
    QFETCH(QByteArray, hex);
    RecordControlBlock contents;
    contents.command = RecorderCommand(command);
    contents.path = path;
    // The moment column goes into stopAt for Stop rows and into captureStart for every other row.
    // The read-back check at the end picks the same field.
    if (contents.command == RecorderCommand::Stop)
        contents.stopAt = moment;
    else
        contents.captureStart = moment;
    contents.failure = RecorderFailure(failure);
    contents.failureDetail = detail;
    contents.endSignal = signal;
    const QByteArray bytes = contents.serialize();
    QCOMPARE(bytes.toHex(), hex);

    // Bytes left over from an earlier, longer command do not disturb a read.
    const QByteArray padded = bytes + QByteArray(RecordControlBlock::size - bytes.size(), '\x55');
    const RecordControlBlock parsed = RecordControlBlock::parse(padded.constData(), padded.size());
    QCOMPARE(int(parsed.command), command);
    QCOMPARE(parsed.path, path);
    QCOMPARE(contents.command == RecorderCommand::Stop ? parsed.stopAt : parsed.captureStart, moment);
    // Failure, detail and end signal are expected back only for Stopped (command 3). For every
    // other command they must parse as zero, although the padding is not zero.
    QCOMPARE(int(parsed.failure), command == 3 ? failure : 0);
    QCOMPARE(parsed.failureDetail, command == 3 ? detail : 0);
    QCOMPARE(parsed.endSignal, command == 3 ? signal : 0);
}

void TestRecordControl::dataBlockBytes()
{
    const QByteArray pcm("\x01\x02\x03\x04", 4);
    const QByteArray bytes = RecordDataBlock::serialize(16, 1, 22050, pcm.constData(), pcm.size());
    QCOMPARE(bytes.toHex(), QByteArray("00000010" "00000001" "00005622" "00000004" "00000004" "01020304"));
    RecordDataBlock parsed;
    QVERIFY(RecordDataBlock::parse(bytes.constData(), bytes.size(), &parsed));
    QCOMPARE(parsed.bitCount, 16);
    QCOMPARE(parsed.channels, 1);
    QCOMPARE(parsed.sampleRate, 22050);
    QCOMPARE(parsed.pcm, pcm);
    // A block cut short or announcing more than it holds is refused.
    QVERIFY(!RecordDataBlock::parse(bytes.constData(), bytes.size() - 1, &parsed));
    QVERIFY(!RecordDataBlock::parse(bytes.constData(), RecordDataBlock::pcmOffset - 1, &parsed));
    // So is one made but not filled yet (the recorder fills it after making it).
    const QByteArray unfilled(bytes.size(), '\0');
    QVERIFY(!RecordDataBlock::parse(unfilled.constData(), unfilled.size(), &parsed));
}

void TestRecordControl::constructionWritesIdle()
{
    // Building the control creates the block and writes Idle into it.
    ZoRecordControl control;
    QVERIFY(control.isAttached());
    QCOMPARE(control.readAnswer(), RecorderCommand::Idle);
    // The Idle word, as in the Idle row of controlBlockBytes, then zeros for the rest of the
    // command area.
    QCOMPARE(blockBytes(RecordControlBlock::size),
             QByteArray::fromHex("ffffffff") + QByteArray(RecordControlBlock::size - 4, '\0'));
}

void TestRecordControl::pathLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fits");
    QTest::newRow("130 characters") << 130 << true;
    QTest::newRow("131 characters") << 131 << false;
}

void TestRecordControl::pathLimit()
{
    QFETCH(int, length);
    QFETCH(bool, fits);
    // One slash, length - 5 copies of é and ".wav" make exactly length characters, e.g. 1 + 125 +
    // 4 = 130. The limit is thus tested with non-ASCII characters.
    const QString path = QStringLiteral("/") + QString(length - 5, QChar(0x00e9)) + QStringLiteral(".wav");
    QCOMPARE(path.size(), length);

    ZoRecordControl control;
    QSignalSpy started(&control, &ZoRecordControl::recordStarted);
    control.setAudioFile(path);
    QCOMPARE(control.checkAudioFile(), fits);
    // A path that does not fit is logged with its full text. A path that fits leaves no such line.
    QCOMPARE(logText().contains(QStringLiteral("record path too long: ") + path), !fits);

    // Record is sent, the started signal fires and the timeline gets a record start only when the
    // path fit. Otherwise the block keeps the Idle written at construction.
    control.slotRecordStart();
    QCOMPARE(started.count(), fits ? 1 : 0);
    const RecordControlBlock contents = RecordControlBlock::parse(blockBytes(RecordControlBlock::size).constData(),
                                                                  RecordControlBlock::size);
    QCOMPARE(contents.command, fits ? RecorderCommand::Record : RecorderCommand::Idle);
    QCOMPARE(contents.path, fits ? path : QString());
    QCOMPARE(control.timeline().hasRecordStart(), fits);
    // The block itself refuses what does not fit.
    QCOMPARE(control.writeCommand(RecorderCommand::Record, path), fits);

    // The recorder's holds lie past the longest command: each keeps the
    // other. The ring keeps the latest holds, oldest first, a resume written
    // to its own hold.
    ZoNamedBlock block(QString::fromLatin1(RecordControlBlock::key));
    QVERIFY(block.attach());
    QCOMPARE(block.size(), RecordControlBlock::blockSize);
    // Holds 1 to 6 are more than the ring keeps. Writing hold 6 again with a resume at 6500
    // updates its own slot instead of adding one.
    for (qint32 n = 1; n <= 6; ++n)
        QVERIFY(RecordControlBlock::writeHold(block, {n, 1000 * n, -1}));
    QVERIFY(RecordControlBlock::writeHold(block, {6, 6000, 6500}));
    const RecordControlBlock both = RecordControlBlock::readFrom(block);
    QCOMPARE(both.path, fits ? path : QString());
    // The numbers checked, 3 to 6, can only pass when holdSlots is four, so holds 1 and 2 have
    // dropped out.
    QCOMPARE(both.holds.size(), RecordControlBlock::holdSlots);
    for (int i = 0; i < both.holds.size(); ++i) {
        QCOMPARE(both.holds.at(i).number, 3 + i);
        QCOMPARE(both.holds.at(i).pausedAt, qint64(1000 * (3 + i)));
    }
    // Index 2 is hold 5, which was never resumed and so is not ended.
    QVERIFY(!both.holds.at(2).ended());
    QCOMPARE(both.holds.last().resumedAt, qint64(6500));
    // Writing a command after the holds leaves the hold area untouched, as the unchanged resume of
    // hold 6 shows.
    QVERIFY(control.writeCommand(RecorderCommand::Stop));
    QCOMPARE(RecordControlBlock::readFrom(block).holds.last().resumedAt, qint64(6500));
    // A hold numbered 0 is refused.
    QVERIFY(!RecordControlBlock::writeHold(block, {0, 7000, -1}));
    // A block of the commands' size alone holds no hold.
    const RecordControlBlock small = RecordControlBlock::parse(blockBytes(RecordControlBlock::blockSize).constData(),
                                                               RecordControlBlock::size);
    QVERIFY(small.holds.isEmpty());
}

void TestRecordControl::recordSentOnce()
{
    // Play, pause, play again: only the first play sends Record.
    ZoRecordControl control;
    control.setAudioFile(QDir::tempPath() + QStringLiteral("/once.wav"));
    // The clock is read before the start so the record start can be checked to be no earlier. The
    // qint32 difference stays correct when the unsigned clock wraps.
    const quint32 before = ZoClock::ms();
    control.slotRecordStart();
    QVERIFY(control.recorderStarted());
    QCOMPARE(control.readAnswer(), RecorderCommand::Record);
    const ZoRecordTimeline timeline = control.timeline();
    QVERIFY(timeline.hasRecordStart());
    QVERIFY(qint32(timeline.recordStartTime() - before) >= 0);

    // Idle is written by hand, so a second Record, if one were sent, would show in readAnswer.
    QVERIFY(control.writeCommand(RecorderCommand::Idle));
    control.slotRecordPause();
    control.slotRecordStart();
    QCOMPARE(control.readAnswer(), RecorderCommand::Idle);
    QCOMPARE(control.timeline().recordStartTime(), timeline.recordStartTime());
}

void TestRecordControl::recorderArguments()
{
    ZoRecordControl control;
    // The three options vorpane passes to zomrecord, in this order.
    QCOMPARE(control.recorderArguments(),
             QStringList({QStringLiteral("-samplerate=44100"), QStringLiteral("-bitcount=16"),
                          QStringLiteral("-channels=2")}));
}

void TestRecordControl::recordedSeconds_data()
{
    // Each event is "<what>@<clock ms>"; the clock is the unsigned one.
    QTest::addColumn<QString>("events");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("logged");
    // The show plays from 1000 and the capture starts at 1250, which gives 0.25 s of show time
    // before the narration.
    QTest::newRow("capture after the show's start") << "play@1000 record@1200 capture@1250" << 0.25 << false;
    // 100 ms of show time before the pause plus 50 ms after the second play give 0.15 s.
    QTest::newRow("pause before the capture got going")
        << "play@1000 pause@1100 play@3100 record@3100 capture@3150" << 0.15 << false;
    // The capture starts 540 ms into the show. The pause and play after it do not change that.
    QTest::newRow("pause after the capture start") << "play@1000 record@1500 capture@1540 pause@2000 play@5000"
                                                   << 0.54 << false;
    // Repeated notes are ignored: 400 ms before the pause plus 600 ms after the play at 2400 give
    // 1.0.
    QTest::newRow("repeated notes while playing and paused")
        << "play@1000 play@1300 pause@1400 pause@1900 play@2400 play@2700 capture@3000" << 1.0 << false;
    QTest::newRow("still paused at the capture start") << "play@1000 pause@1500 capture@2500" << 0.5 << false;
    QTest::newRow("no capture start: the Record time, logged") << "play@1000 record@1800" << 0.8 << true;
    QTest::newRow("show never played") << "record@100 capture@150" << 0.0 << false;
    // The first play comes 1000 ms before the clock wraps to zero, so a capture at 704 is 1704 ms
    // into the show.
    QTest::newRow("clock wraps") << "play@4294966296 record@600 capture@704" << 1.704 << false;
    // A capture before any play counts as zero seconds.
    QTest::newRow("capture before the show's start") << "record@500 capture@600 play@1000" << 0.0 << false;
    QTest::newRow("nothing recorded") << "play@1000" << 0.0 << false;
}

void TestRecordControl::recordedSeconds()
{
    QFETCH(QString, events);
    QFETCH(double, seconds);
    QFETCH(bool, logged);
    ZoRecordTimeline timeline;
    // Events are split at spaces and then at "@". Any name other than play, pause or record is
    // taken as the capture start.
    for (const QString &event : events.split(QLatin1Char(' '))) {
        const QStringList parts = event.split(QLatin1Char('@'));
        const quint32 at = parts.at(1).toUInt();
        if (parts.at(0) == QLatin1String("play"))
            timeline.noteShowPlaying(at);
        else if (parts.at(0) == QLatin1String("pause"))
            timeline.noteShowPaused(at);
        else if (parts.at(0) == QLatin1String("record"))
            timeline.noteRecordStart(at);
        else
            timeline.noteCaptureStart(at);
    }
    // Counting before and after isolates the lines this row adds to the shared log.
    const int logLines = logText().count(QStringLiteral("no capture start"));
    QCOMPARE(timeline.recordedSeconds(), seconds);
    QCOMPARE(logText().count(QStringLiteral("no capture start")) - logLines, logged ? 1 : 0);
}

ZO_TEST_MAIN_CORE(TestRecordControl)
#include "tst_recordcontrol.moc"
