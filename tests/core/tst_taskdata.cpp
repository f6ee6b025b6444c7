/*
 * Pins down the task record ZomTaskItemData, its profile and status parts, and the free formatting
 * and parsing functions they use. Most slots are QTest data tables: each row feeds one call and
 * states its expected result. The copy test changes the source after assigning it, to show that
 * the copy holds its own state. Times are handled in hundredths of a second throughout.
 */
#include "zotestenv.h"
#include "zomtaskitemdata.h"
#include "zotexts.h"

#include <QDir>

class TestTaskData : public QObject
{
    Q_OBJECT
private slots:
    void newRecordDefaults();
    void copiesEverything();
    void sizeText_data();
    void sizeText();
    void timeText_data();
    void timeText();
    void parseTime_data();
    void parseTime();
    void baseNames_data();
    void baseNames();
    void nameAndOutputFileName();
    void clippedDuration_data();
    void clippedDuration();
    void presetKey();
    void valueTexts();
    void statusVariant();
};

// A default-constructed record is the state every new task starts from, before any value is set.
void TestTaskData::newRecordDefaults()
{
    const ZomTaskItemData d;
    QVERIFY(d.info.isEmpty());
    QVERIFY(d.profileData.builtIn);
    QCOMPARE(d.profileData.userItem.frameRate, QStringLiteral("30"));
    QCOMPARE(d.profileData.userItem.duration, 2);
    QVERIFY(d.profileData.userItem.usePPTTime && d.profileData.userItem.mute && !d.profileData.userItem.soundEffect);
    QVERIFY(!d.profileData.userItem.panelShown);
    QVERIFY(d.logLines.isEmpty());
    QCOMPARE(d.status.result, -1);
    QCOMPARE(d.status.state, int(Zom::TaskIdle));
    QCOMPARE(d.status.progress, -1.0);
    const SampleSettings s;
    QCOMPARE(s.secondsPerSlide, 5);
    QCOMPARE(s.fourth, 25);
    const RecordAudioFormat f;
    QCOMPARE(f.sampleRate, 44100);
    QCOMPARE(f.channels, 2);
    QCOMPARE(f.bitCount, 16);
}

void TestTaskData::copiesEverything()
{
    ZomTaskItemData a;
    a.setValue(QStringLiteral("url"), QStringLiteral("/t/q3.pptx"));
    a.profileData.values.insert(QStringLiteral("/ext_name"), QStringLiteral("wmv"));
    a.profileData.userItem.fileName = QStringLiteral("mine");
    a.logLines << QStringLiteral("<b>x</b>");
    a.status.state = Zom::TaskWorking;
    a.status.progress = 40;
    ZomTaskItemData b;
    // After the assignment, a is changed. b must keep the old log line and state, so the copy
    // shares neither the list nor the status with its source.
    b = a;
    a.logLines.clear();
    a.status.state = Zom::TaskIdle;
    QCOMPARE(b.url(), QStringLiteral("/t/q3.pptx"));
    // The output name joins userItem.fileName with the "/ext_name" profile value: "mine" and "wmv"
    // give "mine.wmv".
    QCOMPARE(b.outputFileName(), QStringLiteral("mine.wmv"));
    QCOMPARE(b.logLines.size(), 1);
    QCOMPARE(b.status.state, int(Zom::TaskWorking));
    QCOMPARE(b.status.progress, 40.0);
}

void TestTaskData::sizeText_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    // Below 1024 the size is printed as a whole number with the unit right after it.
    QTest::newRow("512") << qint64(512) << "B" << "512B";
    QTest::newRow("1023") << qint64(1023) << "B" << "1023B";
    // From 1024 on, the size is scaled and printed with two decimals and a blank: 1536 / 1024
    // gives 1.50 KB.
    QTest::newRow("1024") << qint64(1024) << "B" << "1.00 KB";
    QTest::newRow("1536") << qint64(1536) << "B" << "1.50 KB";
    // The GB range runs up to 1000 rather than 1024. 1073741823999 is one byte under 1000 × 1024³
    // and still rounds to 1000.00 GB, while 1073741824000 switches to TB.
    QTest::newRow("just below T") << qint64(1073741823999LL) << "B" << "1000.00 GB";
    QTest::newRow("T") << qint64(1073741824000LL) << "B" << "1.00 TB";
    // With unit "b" the same prefixes are used, followed by the lower-case unit: 2 × 1048576 gives
    // 2.00 Mb.
    QTest::newRow("bits") << qint64(2 * 1048576) << "b" << "2.00 Mb";
}

void TestTaskData::sizeText()
{
    QFETCH(qint64, size);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    QCOMPARE(formatSizeText(size, unit, 2), text);
}

void TestTaskData::timeText_data()
{
    QTest::addColumn<qint64>("t");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("text");
    // 6150 hundredths are 61.50 s, which is 1 minute 1.50 seconds. With whole set, the fraction is
    // dropped.
    QTest::newRow("whole") << qint64(6150) << true << "00:01:01";
    QTest::newRow("hundredths") << qint64(6150) << false << "00:01:01.50";
    // 360000000 hundredths are 3600000 s, or 1000 hours. The hour field is not capped at two
    // digits.
    QTest::newRow("1000 hours") << qint64(360000000) << false << "1000:00:00.00";
    QTest::newRow("zero") << qint64(0) << false << "00:00:00.00";
}

void TestTaskData::timeText()
{
    QFETCH(qint64, t);
    QFETCH(bool, whole);
    QFETCH(QString, text);
    QCOMPARE(formatTimeText(t, whole), text);
}

void TestTaskData::parseTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hundredths");
    // parseTimeText returns hundredths. A bare number is seconds, so "12" gives 1200.
    QTest::newRow("seconds") << "12" << qint64(1200);
    // A single fraction digit counts as tenths.
    QTest::newRow("one digit is tenths") << "1.5" << qint64(150);
    QTest::newRow("two digits") << "1.50" << qint64(150);
    QTest::newRow("leading zero") << "1.05" << qint64(105);
    // Only the first two fraction digits count, so "1.059" gives 105.
    QTest::newRow("only two digits count") << "1.059" << qint64(105);
    QTest::newRow("empty") << "" << qint64(0);
    // 1 h + 2 min + 3.45 s is 3723.45 s, which is 372345 hundredths.
    QTest::newRow("full") << "01:02:03.45" << qint64(372345);
    // With four fields only the last three are read as hours, minutes and seconds: 2 h 3 min 4 s
    // is 7384 s, or 738400.
    QTest::newRow("four fields") << "1:2:3:4" << qint64(738400);
    // Fields that are not numbers yield 0, as does empty text.
    QTest::newRow("garbage") << "ab:cd" << qint64(0);
}

void TestTaskData::parseTime()
{
    QFETCH(QString, text);
    QFETCH(qint64, hundredths);
    QCOMPARE(parseTimeText(text), hundredths);
}

void TestTaskData::baseNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("base");
    QTest::newRow("path") << "/talks/q3.pptx" << "file" << "q3";
    // "%2F" is decoded to "/" before the folder is cut off. Only the last extension goes, so
    // "q3.final.pptx" gives "q3.final".
    QTest::newRow("encoded") << "%2Ftalks%2Fq3.final.pptx" << "file" << "q3.final";
    // Backslashes are not treated as separators, so everything up to the extension is kept.
    QTest::newRow("backslashes kept") << "C:\\talks\\q3.pptx" << "file" << "C:\\talks\\q3";
    // A scheme other than a file path gives an empty base name.
    QTest::newRow("other scheme") << "dvd://disc/a.vob" << "dvd" << "";
    // An existing folder is reported with scheme "folder" and an empty base name.
    QTest::newRow("folder") << QDir::tempPath() << "folder" << "";
}

void TestTaskData::baseNames()
{
    QFETCH(QString, url);
    QFETCH(QString, scheme);
    QFETCH(QString, base);
    QCOMPARE(urlScheme(url), scheme);
    QCOMPARE(urlBaseName(url), base);
}

void TestTaskData::nameAndOutputFileName()
{
    ZomTaskItemData d;
    d.setValue(QStringLiteral("url"), QStringLiteral("/talks/q3.pptx"));
    d.profileData.values.insert(QStringLiteral("/ext_name"), QStringLiteral("wmv"));
    QCOMPARE(d.name(), QStringLiteral("q3"));
    QCOMPARE(d.outputFileName(), QStringLiteral("q3.wmv"));
    // An explicit name replaces the one taken from the URL. ':' and '?' become '_' in the output
    // file name.
    d.setValue(QStringLiteral("name"), QStringLiteral("a:b?c"));
    QCOMPARE(d.outputFileName(), QStringLiteral("a_b_c.wmv"));
    // An empty name stays empty and does not fall back to the URL's base name.
    d.setValue(QStringLiteral("name"), QString());
    QCOMPARE(d.name(), QString());
}

void TestTaskData::clippedDuration_data()
{
    QTest::addColumn<QString>("ss");
    QTest::addColumn<QString>("t");
    QTest::addColumn<qint64>("clipped");
    // The duration 00:01:00 is 6000 hundredths. Without "ss" or "t", all of it counts.
    QTest::newRow("whole") << "" << "" << qint64(6000);
    QTest::newRow("start") << "00:00:10" << "" << qint64(5000);
    // "ss" of 10 s leaves 50 s, and "t" of 20 s caps that at 2000.
    QTest::newRow("start and length") << "00:00:10" << "00:00:20" << qint64(2000);
    // Starting at 50 s leaves only 10 s, so a "t" of 20 s gives 1000.
    QTest::newRow("length past end") << "00:00:50" << "00:00:20" << qint64(1000);
    // A start past the end gives 0, never a negative length.
    QTest::newRow("start past end") << "00:02:00" << "" << qint64(0);
}

void TestTaskData::clippedDuration()
{
    QFETCH(QString, ss);
    QFETCH(QString, t);
    QFETCH(qint64, clipped);
    ZomTaskItemData d;
    d.setValue(QStringLiteral("duration"), QStringLiteral("00:01:00"));
    if (!ss.isEmpty())
        d.profileData.values.insert(QStringLiteral("ss"), ss);
    if (!t.isEmpty())
        d.profileData.values.insert(QStringLiteral("t"), t);
    QCOMPARE(d.clippedDuration(), clipped);
}

void TestTaskData::presetKey()
{
    ZomProfileData p;
    p.url = QStringLiteral("profiles/mpeg4h264.format.xml");
    p.presets.insert(QStringLiteral("video"), {{QStringLiteral("value"), QStringLiteral("hq")}});
    // presetKey joins the profile url with the "value" of each named preset, tab-separated. The
    // absent "audio" preset adds an empty field after its tab.
    QCOMPARE(p.presetKey({QStringLiteral("video"), QStringLiteral("audio")}),
             QStringLiteral("profiles/mpeg4h264.format.xml\thq\t"));
}

void TestTaskData::valueTexts()
{
    ZomTaskItemData d;
    // A value that was never set gives empty text.
    QCOMPARE(d.valueText(QStringLiteral("bitrate")), QString());
    d.setValue(QStringLiteral("outsize"), 1536);
    d.setValue(QStringLiteral("long_name"), QStringLiteral("MPEG-4"));
    d.setValue(QStringLiteral("slider_count"), 8);
    // "outsize" is shown as a size, so 1536 gives "1.50 KB".
    QCOMPARE(d.valueText(QStringLiteral("outsize")), QStringLiteral("1.50 KB"));
    // The "format" text is read from the "long_name" value.
    QCOMPARE(d.valueText(QStringLiteral("format")), QStringLiteral("MPEG-4"));
    QCOMPARE(d.valueText(QStringLiteral("slider_count")), QStringLiteral("8"));
}

void TestTaskData::statusVariant()
{
    ZomTaskStatus s;
    s.state = Zom::TaskPaused;
    s.result = ResultDone;
    s.progress = 12.5;
    // toVariant packs state, result and progress, in that order, into a three-item list.
    QCOMPARE(s.toVariant(), QVariant(QVariantList{3, 4, 12.5}));
    ZomTaskStatus t;
    t.fromVariant(QVariantList{1, 2});          // wrong form: unchanged
    QCOMPARE(t.state, int(Zom::TaskIdle));
    t.fromVariant(s.toVariant());
    QCOMPARE(t.state, int(Zom::TaskPaused));
    QCOMPARE(t.result, int(ResultDone));
    // Pending counts as busy but Waiting does not. Paused counts as suspended but Working does
    // not.
    QVERIFY(ZomTaskStatus::isBusyState(Zom::TaskPending) && !ZomTaskStatus::isBusyState(Zom::TaskWaiting));
    QVERIFY(ZomTaskStatus::isSuspendedState(Zom::TaskPaused) && !ZomTaskStatus::isSuspendedState(Zom::TaskWorking));
}

ZO_TEST_MAIN_CORE(TestTaskData)
#include "tst_taskdata.moc"
