/*
 * Tests the log writer. It checks that an entry is cut at 1023 bytes, that the file rotates into a
 * second ".2" file once it reaches 8192 bytes, and the position-line format. It also checks that
 * the line ending can be changed and that entries from several threads are never interleaved. init
 * deletes both log files and sets "\r\n" before each test; cleanup restores "\r\n" for tests that
 * change it.
 */
#include "zotestenv.h"
#include "zolog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <thread>
#include <vector>

class TestLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryIsCutAt1023Bytes_data();
    void entryIsCutAt1023Bytes();
    void rotatesAtExactly8192Bytes();
    void positionLineFormat();
    void recorderLineEnding();
    void concurrentEntriesStayWhole();

private:
    QString current() const;
    QString previous() const;
    QByteArray read(const QString &path) const;
};

QString TestLog::current() const
{
    return ZoTestEnv::logPath();
}

QString TestLog::previous() const
{
    QString p = current();
    // The previous file's path is the current path with its last '1' turned into '2'.
    p.replace(p.lastIndexOf(QLatin1Char('1')), 1, QLatin1Char('2'));
    return p;
}

QByteArray TestLog::read(const QString &path) const
{
    QFile f(path);
    // A missing file reads as empty, which the rotation checks rely on.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestLog::init()
{
    QFile::remove(current());
    QFile::remove(previous());
    setLogLineEnding("\r\n");
}

void TestLog::cleanup()
{
    setLogLineEnding("\r\n");
}

void TestLog::entryIsCutAt1023Bytes_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("written");
    // The limit applies to the text only; the line ending is added after it.
    QTest::newRow("1022") << 1022 << 1022;
    QTest::newRow("1023 whole") << 1023 << 1023;
    QTest::newRow("1024 cut") << 1024 << 1023;
    QTest::newRow("5000 cut") << 5000 << 1023;
}

void TestLog::entryIsCutAt1023Bytes()
{
    QFETCH(int, length);
    QFETCH(int, written);
    const QByteArray text(length, 'x');
    QVERIFY(writeLog("%s", text.constData()));
    QCOMPARE(read(current()), QByteArray(written, 'x') + "\r\n");
}

void TestLog::rotatesAtExactly8192Bytes()
{
    // 8 entries of 1021 + 2 bytes = 8184; then one of 5 + 2 = 8191 stays.
    const QByteArray big(1021, 'a');
    for (int i = 0; i < 8; ++i)
        writeLog("%s", big.constData());
    writeLog("%s", "bbbbb");
    // At 8191 bytes the file has not yet rotated.
    QCOMPARE(QFileInfo(current()).size(), qint64(8191));
    QVERIFY(!QFile::exists(previous()));
    // One more byte reaches 8192: the file moves to ".2.log".
    writeLog("%s", "");
    QVERIFY(!QFile::exists(current()));
    // The entry that crosses 8192 stays in the rotated file (8191 + 2 = 8193), and no current file
    // exists until the next write.
    QCOMPARE(QFileInfo(previous()).size(), qint64(8193));
    // The next entry starts a new current file; a later rotation replaces the old ".2.log".
    writeLog("%s", "fresh");
    QCOMPARE(read(current()), QByteArray("fresh\r\n"));
    for (int i = 0; i < 8; ++i)
        writeLog("%s", big.constData());
    writeLog("%s", "x");
    QVERIFY(!QFile::exists(current()));
    // 7 + 8 × 1023 = 8191, and "x\r\n" takes it past 8192. The second rotation replaces the
    // earlier ".2" file, which now begins with "fresh".
    QVERIFY(read(previous()).startsWith("fresh\r\n"));
}

void TestLog::positionLineFormat()
{
    // errno appears at the end of the position line as eight hex digits.
    errno = 0x2a;
    ZO_LOG_POS("ZoConsoleProcess::pause");
    writeLog("%s", "");
    const QByteArray text = read(current());
    // One line ending closes the position line and another closes the empty entry that follows it.
    const QRegularExpression re(QStringLiteral(
        "^\\./tst_log\\.cpp\\((\\d+)\\): in ZoConsoleProcess::pause : \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d 0000002a\\r\\n\\r\\n$"));
    const auto match = re.match(QString::fromUtf8(text));
    QVERIFY2(match.hasMatch(), text.constData());
    QVERIFY(match.captured(1).toInt() > 0);
}

void TestLog::recorderLineEnding()
{
    setLogLineEnding("\n");
    writeLog("record path too long: %s", "/x");
    writeLog("%s", "");
    QCOMPARE(read(current()), QByteArray("record path too long: /x\n\n"));
}

void TestLog::concurrentEntriesStayWhole()
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // 4 threads × 200 entries of 53 bytes each overflow 8192 several times. Only the last two
        // files survive, so the test checks each kept line and that at least one exists.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                writeLog("thread %d entry %03d %s", t, i, "................................");
        });
    }
    for (auto &th : threads)
        th.join();
    const QByteArray all = read(previous()) + read(current());
    // Splitting on '\n' leaves each "\r\n" line ending in '\r', which the pattern expects.
    const QList<QByteArray> lines = all.split('\n');
    int whole = 0;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        QVERIFY2(QRegularExpression(QStringLiteral("^thread \\d entry \\d{3} \\.{32}\\r$"))
                     .match(QString::fromLatin1(line)).hasMatch(), line.constData());
        ++whole;
    }
    QVERIFY(whole > 0);
}

ZO_TEST_MAIN_CORE(TestLog)
#include "tst_log.moc"
