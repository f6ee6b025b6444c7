#include "zotestenv.h"
#include "zomediafixtures.h"
#include "zonamedblock.h"
#include "zoplatform.h"
#include "zoprocessgroup.h"
#include "zoregistry.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void quotedSurvivesSplitCommand_data();
    void quotedSurvivesSplitCommand();
    void runCaptureCollectsOutputAndExitCode();
    void runCaptureDeliversLines();
    void runCaptureTimeoutKillsWholeGroup();
    void runCaptureCancel();
    void runCaptureMissingProgram();
    void namedBlockFreshAfterStaleHolder();
    void namedBlockFieldsRefuseOverlongValues();
    void registryValues();
    void bytesAvailableOfMissingSubfolder();
    void fileStampTellsVersionsApart();
};

void TestPlatform::quotedSurvivesSplitCommand_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/tmp/a.mp4";
    QTest::newRow("spaces") << "/tmp/my talks/a b.mp4";
    QTest::newRow("quote") << "/tmp/say \"hi\"/x.mp4";
    QTest::newRow("apostrophe and letters") << QString::fromUtf8("/tmp/Ann's Zürich/ä ö.wav");
    QTest::newRow("injection attempt") << "/tmp/x\" -y \"/etc/passwd";
}

void TestPlatform::quotedSurvivesSplitCommand()
{
    QFETCH(QString, path);
    const QString line = ZoPlatform::quoted(QStringLiteral("/bin/prog")) + QLatin1Char(' ') + QStringLiteral("-i ")
        + ZoPlatform::quoted(path) + QLatin1Char(' ');
    const QStringList split = QProcess::splitCommand(line);
    QCOMPARE(split, (QStringList{QStringLiteral("/bin/prog"), QStringLiteral("-i"), path}));
}

void TestPlatform::runCaptureCollectsOutputAndExitCode()
{
    const auto r = ZoPlatform::runCapture({QStringLiteral("sh"), QStringLiteral("-c"),
                                           QStringLiteral("echo out; echo err >&2; exit 3")}, 10000);
    QVERIFY(r.started);
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.standardOutput, QByteArray("out\n"));
    QCOMPARE(r.standardErrorTail, QByteArray("err\n"));
    QVERIFY(!r.succeeded());
}

void TestPlatform::runCaptureDeliversLines()
{
    QStringList lines;
    const auto r = ZoPlatform::runCapture({QStringLiteral("printf"), QStringLiteral("a\\r\\nb\\nlast")}, 10000,
                                          [&](const QByteArray &line) { lines << QString::fromUtf8(line); });
    QVERIFY(r.succeeded());
    QCOMPARE(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("last")}));
    QVERIFY(r.standardOutput.isEmpty());
}

void TestPlatform::runCaptureTimeoutKillsWholeGroup()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("grandchild.pid"));
    QElapsedTimer clock;
    clock.start();
    // The grandchild keeps the pipes open; the group kill must end it too.
    const auto r = ZoPlatform::runCapture(
        {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile)},
        500);
    QVERIFY(r.timedOut);
    QVERIFY(clock.elapsed() < 10000);
    QFile f(pidFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const pid_t grandchild = pid_t(f.readAll().trimmed().toInt());
    QVERIFY(grandchild > 0);
    QTRY_VERIFY(ZoProcessGroup::processState(grandchild) == 0 || ZoProcessGroup::processState(grandchild) == 'Z');
}

void TestPlatform::runCaptureCancel()
{
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        QThread::msleep(300);
        cancel = true;
    });
    const auto r = ZoPlatform::runCapture({QStringLiteral("sleep"), QStringLiteral("30")}, 60000, {}, &cancel);
    canceller.join();
    QVERIFY(r.cancelled);
    QCOMPARE(r.signal, SIGKILL);
}

void TestPlatform::runCaptureMissingProgram()
{
    const auto r = ZoPlatform::runCapture({QStringLiteral("/nonexistent/program")}, 5000);
    QVERIFY(!r.started);
    QVERIFY(!r.succeeded());
}

void TestPlatform::namedBlockFreshAfterStaleHolder()
{
    const QString key = QStringLiteral("VORPANE_TEST_BLOCK_%1").arg(QCoreApplication::applicationPid());
    ZoNamedBlock first(key);
    QVERIFY(first.createFresh(268));
    QVERIFY(first.write8Bit(0, 16, "Record"));
    // A live holder: the second creator reuses the block, zeroed.
    ZoNamedBlock second(key);
    QVERIFY(second.createFresh(268));
    QCOMPARE(second.read8Bit(0, 16), QByteArray());
    QVERIFY(second.write8Bit(0, 16, "Idle"));
    QCOMPARE(first.read8Bit(0, 16), QByteArray("Idle"));
    ZoNamedBlock third(key);
    QVERIFY(third.attachOrCreate(268));
    QCOMPARE(third.read8Bit(0, 16), QByteArray("Idle"));
}

void TestPlatform::namedBlockFieldsRefuseOverlongValues()
{
    ZoNamedBlock block(QStringLiteral("VORPANE_TEST_FIELDS_%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(block.createFresh(64));
    QVERIFY(block.writeUtf16(0, 4, QStringLiteral("abc")));
    QVERIFY(!block.writeUtf16(0, 4, QStringLiteral("abcd")));    // no room for the NUL
    QCOMPARE(block.readUtf16(0, 4), QStringLiteral("abc"));
    QVERIFY(!block.write8Bit(60, 8, "x"));                         // past the block's end
    QVERIFY(!block.write8Bit(-1, 4, "x"));
    QVERIFY(block.write8Bit(32, 8, QByteArray::fromHex("c3a4")));
    QCOMPARE(block.read8Bit(32, 8), QByteArray::fromHex("c3a4"));
}

void TestPlatform::registryValues()
{
    const QString key = QStringLiteral("HKCU\\Software\\Microsoft\\Office\\12.0\\Common\\Gfx");
    QVERIFY(!ZoRegistry::openKey(key));
    QVERIFY(ZoRegistry::createKey(key));
    QVERIFY(ZoRegistry::openKey(QStringLiteral("HKCU/Software/Microsoft/Office/12.0/Common/Gfx")));
    QVERIFY(ZoRegistry::writeDword(key, QStringLiteral("DisableHardware"), 1));
    quint32 v = 0;
    QVERIFY(ZoRegistry::readDword(key, QStringLiteral("DisableHardware"), &v));
    QCOMPARE(v, 1u);
    QVERIFY(!ZoRegistry::readDword(key, QStringLiteral("Missing"), &v));

    const QString mapper = QStringLiteral("HKCU\\Software\\Microsoft\\Multimedia\\Sound Mapper");
    ZoRegistry::setDefaultedValue(mapper, QStringLiteral("Record"), [](QString *value) {
        *value = QStringLiteral("default device");
        return true;
    });
    QString text;
    QVERIFY(ZoRegistry::readString(mapper, QStringLiteral("Record"), &text));
    QCOMPARE(text, QStringLiteral("default device"));
    QVERIFY(ZoRegistry::writeString(mapper, QStringLiteral("Record"), QStringLiteral("USB mic")));
    QVERIFY(ZoRegistry::readString(mapper, QStringLiteral("Record"), &text));
    QCOMPARE(text, QStringLiteral("USB mic"));

    const QString clsid = QStringLiteral("HKCR\\CLSID\\{X}\\ProgID");
    bool usable = false;
    ZoRegistry::setVirtualValue(clsid, QString(), [&usable](QString *value) {
        *value = QStringLiteral("PowerPoint.Application.12");
        return usable;
    });
    QVERIFY(!ZoRegistry::readString(clsid, QString(), &text));
    usable = true;
    QVERIFY(ZoRegistry::readString(clsid, QString(), &text));
    QCOMPARE(text, QStringLiteral("PowerPoint.Application.12"));
    QVERIFY(!ZoRegistry::writeString(clsid, QString(), QStringLiteral("other")));
}

void TestPlatform::bytesAvailableOfMissingSubfolder()
{
    QTemporaryDir dir;
    const qint64 here = ZoPlatform::bytesAvailable(dir.path());
    QVERIFY(here > 0);
    QVERIFY(ZoPlatform::bytesAvailable(dir.filePath(QStringLiteral("not/yet/made"))) > 0);
    QCOMPARE(ZoPlatform::bytesAvailable(QString()), qint64(-1));
}

void TestPlatform::fileStampTellsVersionsApart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.pptx"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("first version");
    }
    const QString first = ZoPlatform::fileStamp(path);
    QVERIFY(!first.isEmpty());
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("first version"));
    }
    QCOMPARE(ZoPlatform::fileStamp(path), first);
    // Change times move in clock ticks of a few milliseconds.
    QTest::qSleep(25);
    QVERIFY(ZoMediaFixtures::overwriteKeepingTimes(path, "other version"));
    QCOMPARE(QFileInfo(path).size(), qint64(13));
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QVERIFY(ZoPlatform::fileStamp(path) != first);
    QCOMPARE(ZoPlatform::fileStamp(dir.filePath(QStringLiteral("missing.pptx"))), QString());
}

ZO_TEST_MAIN_CORE(TestPlatform)
#include "tst_platform.moc"
