// Times the adapters hand to ffmpeg and read from their own command lines:
// ffmpeg refuses a number with an exponent, and reads -ss and -t in clock
// forms as well as in seconds.
#include "tooltext.h"
#include "zotestenv.h"

#include <QtTest>

class TestToolText : public QObject
{
    Q_OBJECT

private slots:
    void writtenTimes_data();
    void writtenTimes();
    void readTimes_data();
    void readTimes();
};

// Each row pairs a double with the text that ToolText::number and ToolText::seconds must write for
// it; no row expects an exponent, so values from 1e-6 up to 1e15 come out as plain digits.
void TestToolText::writtenTimes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("seconds");

    // Rounding noise near zero, about 4e-16 here and its negative below, must print as a bare 0
    // rather than a tiny fraction.
    QTest::newRow("leftover of a subtraction") << (3.3000000000000003 - 3.3) << "0" << "0";
    QTest::newRow("negative leftover") << (3.3 - 3.3000000000000003) << "0" << "0";
    QTest::newRow("slide start after a cut") << (4.4 - 3.3) << "1.1" << "1.1";
    QTest::newRow("whole") << 75.0 << "75" << "75";
    QTest::newRow("half") << 2.5 << "2.5" << "2.5";
    // A repeating fraction is cut to nine decimals: 1/30 gives 0.033333333.
    QTest::newRow("a frame at 30 fps") << 1.0 / 30 << "0.033333333" << "0.033333333";
    QTest::newRow("a microsecond") << 1e-6 << "0.000001" << "0.000001";
    QTest::newRow("a volume of 1/256") << 1.0 / 256 << "0.00390625" << "0.00390625";
    QTest::newRow("ten hours") << 36000.25 << "36000.25" << "36000.25";
    QTest::newRow("large") << 1e15 << "1000000000000000" << "1000000000000000";
    // The two writers differ only on negatives: number keeps the sign, while seconds gives 0.
    QTest::newRow("negative") << -2.5 << "-2.5" << "0";
}

void TestToolText::writtenTimes()
{
    QFETCH(double, value);
    QFETCH(QString, number);
    QFETCH(QString, seconds);
    QCOMPARE(ToolText::number(value), number);
    QCOMPARE(ToolText::seconds(value), seconds);
}

// Rows pair a text with whether ToolText::parseSeconds accepts it and, if so, the seconds it
// yields.
void TestToolText::readTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("seconds");

    QTest::newRow("seconds") << "3.3" << true << 3.3;
    QTest::newRow("whole seconds") << "90" << true << 90.0;
    QTest::newRow("seconds with a bare point") << "2." << true << 2.0;
    QTest::newRow("unit s") << "2.5s" << true << 2.5;
    QTest::newRow("unit ms") << "1500ms" << true << 1.5;
    QTest::newRow("unit us") << "250000us" << true << 0.25;
    QTest::newRow("HH:MM:SS") << "00:01:00" << true << 60.0;
    // Clock fields add up: 01:02:03.5 is 3600 + 120 + 3.5 = 3723.5; hours have no upper bound,
    // while minutes and seconds must stay below 60.
    QTest::newRow("HH:MM:SS.frac") << "01:02:03.5" << true << 3723.5;
    QTest::newRow("hours beyond a day") << "100:00:00" << true << 360000.0;
    QTest::newRow("MM:SS") << "1:05" << true << 65.0;
    QTest::newRow("MM:SS.frac") << "02:03.25" << true << 123.25;
    QTest::newRow("negative seconds") << "-1.5" << true << -1.5;
    QTest::newRow("negative clock") << "-00:00:01" << true << -1.0;
    QTest::newRow("surrounding blanks") << " 4 " << true << 4.0;
    QTest::newRow("minutes of 60") << "00:60:00" << false << 0.0;
    QTest::newRow("seconds of 60") << "1:60" << false << 0.0;
    // An exponent, a missing leading digit or a unit other than s, ms and us is refused.
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("no leading digit") << ".5" << false << 0.0;
    QTest::newRow("unknown unit") << "5min" << false << 0.0;
    QTest::newRow("words") << "soon" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestToolText::readTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, seconds);
    // No readable row expects this value, so a parser that accepts a text without writing *read
    // fails the comparison.
    double read = -12345;
    QCOMPARE(ToolText::parseSeconds(text, &read), readable);
    // The value is checked only for accepted texts, within 1e-9 for rounding; a failure shows it
    // with 17 significant digits.
    if (readable)
        QVERIFY2(qAbs(read - seconds) < 1e-9, qPrintable(QString::number(read, 'g', 17)));
}

ZO_TEST_MAIN_CORE(TestToolText)
#include "tst_tooltext.moc"
