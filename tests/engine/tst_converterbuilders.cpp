/*
 * Tests the argument and file builders of the converter engine, and how its start, stop and pause
 * calls behave when nothing can run. A shared temporary directory holds a per-slot "work/" folder,
 * which init() empties before each slot, and an "out" folder set as the output-destination
 * preference. AudioClipBuilder is checked against result files from writeResultFile and WAV
 * fixtures, ParseVideoCmdFile against short command texts, and ZoPPTConveter against profile
 * values for mix, picture-video, merge and slide-list output. The later slots read QSignalSpy
 * counts right after start(), convertSlideImages() or pause() returns, so they rely on those paths
 * signalling before the call returns.
 */
#include "zotestenv.h"
#include "resultfilewriter.h"
#include "zomediafixtures.h"
#include "audioclipbuilder.h"
#include "videocmdfile.h"
#include "vorpaneflags.h"
#include "zoplatform.h"
#include "zopptconveter.h"
#include "zopref.h"

#include <QDataStream>
#include <QDir>
#include <QSignalSpy>
#include <QThread>

#include <cstring>

using ZoMediaFixtures::writeWav;

namespace {

// Creates or truncates the file and writes content; the default single byte keeps it non-empty.
// The parent folder must already exist, which is why oneStepThatCannotStartRestoresPictures makes
// image/ first.
void touch(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

} // namespace

class TestConverterBuilders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void resultFile();
    void loopedBackground();
    void narrationAtOffset();
    void slideClips();
    void narrationOfUnknownLengthStays();
    void nothingToMix();
    void cmdFile_data();
    void cmdFile();
    void audioMixArguments();
    void recordingWithoutNarrationMixesSilence_data();
    void recordingWithoutNarrationMixesSilence();
    void pictureVideoArguments();
    void pictureVideoWithCommandFile();
    void mergeArguments();
    void slideListExact();
    void slideListEscapesPaths();
    void outputNamesAreUnique();
    void missingProgramEndsTask();
    void startWorksOnlyWhenIdle();
    void oneStepThatCannotStartRestoresPictures();
    void recordedShowOutOfRange_data();
    void recordedShowOutOfRange();
    void pauseWhileNothingRuns();

private:
    // Lives as long as the test object, so anything outside work/, such as the out folder,
    // persists from one slot to the next.
    QTemporaryDir m_dir;
    // Ends in a slash so file names can be appended directly.
    QString m_work;
};

void TestConverterBuilders::init()
{
    m_work = m_dir.path() + QStringLiteral("/work/");
    // Removing and then recreating the folder gives each slot an empty work folder; out/ is left
    // as it was.
    QDir(m_work).removeRecursively();
    QDir().mkpath(m_work);
    // Sends output files to <temp>/out, the folder outputNamesAreUnique expects names in.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
}

void TestConverterBuilders::resultFile()
{
    const QString dat = m_work + QStringLiteral("1.dat");
    // Two records: the first is stored at 3.0 s yet is expected back as 0.0, while the second
    // keeps 1.5 s and its non-ASCII, blank-containing path survives the UTF-8 round trip.
    writeResultFile(dat, {{3.0f, QStringLiteral("/a.wav")}, {1.5f, QString::fromUtf8("/ä b.wav")}});
    AudioClipBuilder b(dat, 10, QString(), false, true);
    QVERIFY(b.loadResultFile());
    QCOMPARE(b.entries().size(), 2);
    QCOMPARE(b.entries().at(0).startTime, 0.0f);
    QCOMPARE(b.entries().at(1).startTime, 1.5f);
    QCOMPARE(b.entries().at(1).filePath(), QString::fromUtf8("/ä b.wav"));

    // One 528-byte record plus 472 junk bytes makes 1000 bytes, not a multiple of 528, so loading
    // must fail.
    writeResultFile(dat, {{1.0f, QStringLiteral("/a.wav")}}, 472);    // 1000 bytes
    QVERIFY(!AudioClipBuilder(dat, 10, QString(), false, true).loadResultFile());
    // A zero-length file loads successfully with no entries, unlike the missing file below, which
    // fails.
    writeResultFile(dat, {});
    AudioClipBuilder empty(dat, 10, QString(), false, true);
    QVERIFY(empty.loadResultFile());
    QVERIFY(empty.entries().isEmpty());
    QVERIFY(!AudioClipBuilder(m_work + QStringLiteral("none.dat"), 10, QString(), false, true).loadResultFile());
}

void TestConverterBuilders::loopedBackground()
{
    AudioClipBuilder b(QString(), 75, QString(), true, false);
    const QString music = m_dir.path() + QStringLiteral("/m.mp3");
    // Worked case: 30000 ms clips across a 75000 ms show start at 0, 30 and 60 s; a fourth at 90 s
    // would pass the end. The whole result is one string with a leading space.
    QCOMPARE(b.backgroundClipArgument(music, 30000, 75000, true),
             QStringLiteral(" -ms 0.000 -i %1 -ms 30.000 -i %1 -ms 60.000 -i %1").arg(ZoPlatform::quoted(music)));
    // A total length of 0 yields no background argument at all.
    QCOMPARE(b.backgroundClipArgument(music, 30000, 0, true), QString());
    // A long path is never cut.
    const QString longPath = QStringLiteral("/") + QString(600, QLatin1Char('a')) + QStringLiteral(".mp3");
    QVERIFY(b.backgroundClipArgument(longPath, 30000, 20000, true).contains(longPath));
}

void TestConverterBuilders::narrationAtOffset()
{
    const QString wav = m_work + QStringLiteral("voice.wav");
    writeWav(wav, 3.0);
    AudioClipBuilder b(QString(), 10, wav, false, false);
    b.setStartOffset(2.5);
    // The first six items are a silent "mute" base track as long as the show (10 becomes "10.00");
    // the narration follows as a single combined string carrying its 2.5-second offset.
    QCOMPARE(b.buildArguments(), (QStringList{"-ms", "0", "-t", "10.00", "-i", "\"mute\"",
                                              QStringLiteral(" -ms 2.5 -i %1").arg(ZoPlatform::quoted(wav))}));
}

void TestConverterBuilders::slideClips()
{
    const QString a = m_work + QStringLiteral("a.wav"), c = m_work + QStringLiteral("c.wav");
    touch(a);
    touch(c);
    const QString dat = m_work + QStringLiteral("1.dat");
    // Four entries for a 60-second show: a at 0, a file that does not exist at 12.5, c at 40, and
    // a again at 60.
    writeResultFile(dat, {{0, a}, {12.5f, m_work + QStringLiteral("missing.wav")}, {40, c}, {60, a}});
    AudioClipBuilder b(dat, 60, QString(), false, true);
    // Clip a runs 12.50 s, up to the next entry's start, even though that entry is dropped for its
    // missing file; c runs from 40 s to the 60-second end (20.00); the entry at 60 contributes
    // nothing.
    QCOMPARE(b.buildArguments(),
             (QStringList{"-ms", "0", "-t", "60.00", "-i", "\"mute\"",
                          "-ms", "0.00", "-t", "\"12.50\"", "-i", ZoPlatform::quoted(a),
                          "-ms", "40.00", "-t", "\"20.00\"", "-i", ZoPlatform::quoted(c)}));
}

void TestConverterBuilders::narrationOfUnknownLengthStays()
{
    // The probe cannot measure it and the header says nothing: the clip still goes in.
    const QString voice = m_work + QStringLiteral("voice.raw");
    // 100 zero bytes, which is not a WAV file.
    touch(voice, QByteArray(100, '\0'));
    AudioClipBuilder b(QString(), 10, voice, false, false);
    b.setStartOffset(1);
    const QStringList args = b.buildArguments();
    // Six mute-track items plus one narration string.
    QCOMPARE(args.size(), 7);
    QVERIFY(args.last().contains(voice));
    // A looped background needs its length.
    AudioClipBuilder looped(QString(), 10, voice, true, false);
    // The same file used as a looped background yields an empty argument list.
    QVERIFY(looped.buildArguments().isEmpty());
}

void TestConverterBuilders::nothingToMix()
{
    AudioClipBuilder b(m_work + QStringLiteral("none.dat"), 10, QString(), false, true);
    // A missing result file and no narration leave nothing to mix, so no arguments are built.
    QVERIFY(b.buildArguments().isEmpty());
}

void TestConverterBuilders::cmdFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    // The path after -ifo comes back quoted after -i, the -starttimeinbzp value comes back after
    // -ms, and -ms precedes -i whichever order the line uses.
    QTest::newRow("quoted path with blank") << "-ifo \"/My Videos/a.wmv\" -starttimeinbzp 12.5\n"
                                            << QStringList{"-ms", "12.5", "-i", "\"/My Videos/a.wmv\""};
    QTest::newRow("start first") << "-starttimeinbzp 4 -ifo /b.avi\n" << QStringList{"-ms", "4", "-i", "\"/b.avi\""};
    QTest::newRow("leading white space") << "   -ifo /c.avi -starttimeinbzp 1\n"
                                         << QStringList{"-ms", "1", "-i", "\"/c.avi\""};
    // A line whose first token is neither option contributes nothing.
    QTest::newRow("other first token") << "x -ifo /c.avi\n" << QStringList{};
    // Parsing stops at the first empty line, so the second entry is never read.
    QTest::newRow("empty line ends") << "-ifo /a.avi -starttimeinbzp 1\n\n-ifo /b.avi -starttimeinbzp 2\n"
                                     << QStringList{"-ms", "1", "-i", "\"/a.avi\""};
}

void TestConverterBuilders::cmdFile()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    touch(m_work + QStringLiteral("cmd.txt"), text.toUtf8());
    QCOMPARE(ParseVideoCmdFile(m_work + QStringLiteral("cmd.txt")), entries);
    // A missing command file gives an empty list.
    QVERIFY(ParseVideoCmdFile(m_work + QStringLiteral("missing.txt")).isEmpty());
}

void TestConverterBuilders::audioMixArguments()
{
    ZomProfileData profile;
    profile.userItem.usePPTSound = false;
    profile.userItem.LoopPlay = false;
    profile.userItem.soundEffect = true;
    const QString music = m_work + QStringLiteral("music.wav");
    writeWav(music, 2);
    profile.userItem.backGroundFileName = music;
    // The last constructor argument, 12, is the show length seen in the mute track's "-t 12.00".
    ZoPPTConveter converter(&profile, m_work, 0, 12);
    converter.setRecordResult({}, m_work + QStringLiteral("1.dat"), QString(), QSize(320, 240),
                              {0, music, false, true}, QStringLiteral("t.mp4"));
    const QStringList args = converter.audioMixArguments();
    const int rate = args.indexOf(QStringLiteral("-ar"));
    QVERIFY(rate > 0);
    QCOMPARE(args.at(rate + 1), QStringLiteral("44100"));
    // "-@" comes first, then the six-item mute base track.
    QCOMPARE(args.mid(0, 7), (QStringList{"-@", "-ms", "0", "-t", "12.00", "-i", "\"mute\""}));
    // Here "-threads" and its count are separate items, unlike the picture-video arguments.
    QCOMPARE(args.at(args.indexOf(QStringLiteral("-threads")) + 1), QString::number(QThread::idealThreadCount()));
    QVERIFY(args.contains(QStringLiteral("\"2 (Stereo)\"")));
    QCOMPARE(args.at(args.size() - 2), QStringLiteral("-y"));
    // The mix output is a quoted .wav inside the work folder, directly after "-y".
    QVERIFY(args.last().startsWith(QLatin1Char('"') + m_work) && args.last().endsWith(QStringLiteral(".wav\"")));
}

void TestConverterBuilders::recordingWithoutNarrationMixesSilence_data()
{
    QTest::addColumn<QString>("narration");   // what stands at the narration's path
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("mixed");
    // "header" writes a WAV of zero length, "none" leaves the path empty, "folder" puts a
    // directory there; an unrecorded show passes no narration path at all.
    QTest::newRow("nothing captured, no microphone") << "header" << true << true;
    QTest::newRow("never written") << "none" << true << true;
    QTest::newRow("a folder where it goes") << "folder" << true << true;
    QTest::newRow("no recording") << "none" << false << false;
}

// Every recorded show gets a sound track as long as the show, whether or not
// its narration was written.
void TestConverterBuilders::recordingWithoutNarrationMixesSilence()
{
    QFETCH(QString, narration);
    QFETCH(bool, recorded);
    QFETCH(bool, mixed);
    const QString wav = m_work + QStringLiteral("voice.wav");
    // Only the header case leaves a readable narration file at the path.
    if (narration == QLatin1String("header"))
        writeWav(wav, 0);
    else if (narration == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(wav));
    ZomProfileData profile;
    profile.userItem.mute = false;
    ZoPPTConveter converter(&profile, m_work, 0, 12);
    converter.setRecordResult({}, m_work + QStringLiteral("1.dat"), recorded ? wav : QString(), QSize(320, 240),
                              {0, QString(), false, false}, QStringLiteral("t.mp4"));
    const QStringList args = converter.audioMixArguments();
    if (!mixed) {
        QVERIFY2(args.isEmpty(), qPrintable(args.join(QLatin1Char(' '))));
        return;
    }
    QCOMPARE(args.mid(0, 7), (QStringList{"-@", "-ms", "0", "-t", "12.00", "-i", "\"mute\""}));
    // The narration argument appears only when a real WAV stands at its path; otherwise the mute
    // track alone fills the show's length.
    QCOMPARE(args.contains(QStringLiteral(" -ms 0 -i %1").arg(ZoPlatform::quoted(wav))), narration == "header");
    QVERIFY(args.last().endsWith(QStringLiteral(".wav\"")));
}

void TestConverterBuilders::pictureVideoArguments()
{
    ZomProfileData profile;
    profile.values = {{"s", "1280x720"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"}, {"r", "25"},
                      {"/ext_name", "mp4"}};
    ZoPPTConveter converter(&profile, m_work, 0, 10);
    const QString s1 = m_work + QStringLiteral("1.bzp"), s2 = m_work + QStringLiteral("2 b.bzp");
    converter.setRecordResult({s1, s2}, QString(), QString(), QSize(1024, 768), {}, QStringLiteral("t.mp4"));
    const QStringList args = converter.pictureVideoArguments();
    // The thread count is a single "-threads N" item here, and each slide segment gets its own
    // quoted -i.
    QCOMPARE(args.mid(0, 8), (QStringList{"-@", "-zoom", "0", "-i", ZoPlatform::quoted(s1), "-i",
                                          ZoPlatform::quoted(s2),
                                          QStringLiteral("-threads %1").arg(QThread::idealThreadCount())}));
    const int s = args.indexOf(QStringLiteral("-s"));
    // Worked case: 1024x768 slides fitted to a 720 height are 1024*720/768 = 960 wide, and
    // (1280-960)/2 = 160 pixels of padding go on each side.
    QCOMPARE(args.mid(s, 6), (QStringList{"-s", "960x720", "-padleft", "160", "-padright", "160"}));
    QCOMPARE(args.mid(s + 6, 6), (QStringList{"-vcodec", "h264", "-level", "41", "-r", "25"}));
    // For mp4 output "-an" sits third from last, ahead of the output arguments.
    QCOMPARE(args.at(args.size() - 3), QStringLiteral("-an"));
    QVERIFY(args.last().endsWith(QStringLiteral(".mp4\"")));

    // The converter holds a pointer to profile, so values changed here are seen by the next call
    // on the same converter.
    profile.values.insert(QStringLiteral("/ext_name"), QStringLiteral("wmv"));
    profile.values.insert(QStringLiteral("f"), QStringLiteral("psp"));
    const QStringList wmv = converter.pictureVideoArguments();
    QVERIFY(!wmv.contains(QStringLiteral("-an")));
    // wmv output drops "-an" and is expected to use wmv2 with asf, even though "f" is set to psp.
    QCOMPARE(wmv.mid(wmv.size() - 6, 4), (QStringList{"-vcodec", "wmv2", "-f", "asf"}));
}

void TestConverterBuilders::pictureVideoWithCommandFile()
{
    ZomProfileData profile;
    profile.values = {{"s", "640x480"}, {"/ext_name", "mp4"}};
    touch(m_work + QStringLiteral("cmd.txt"), "-ifo /v.avi -starttimeinbzp 1\n");
    ZoPPTConveter converter(&profile, m_work, 0, 10);
    converter.setRecordResult({m_work + QStringLiteral("1.bzp")}, QString(), QString(), QSize(640, 480), {},
                              QStringLiteral("t.mp4"));
    const QStringList args = converter.pictureVideoArguments();
    // With cmd.txt present in the work folder, the whole argument list collapses to that file's
    // quoted path.
    QCOMPARE(args, QStringList{ZoPlatform::quoted(m_work + QStringLiteral("cmd.txt"))});
    QFile f(m_work + QStringLiteral("cmd.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The builder's options are appended after the existing line, beginning with the size, and end
    // with the quoted output path and a trailing space.
    QVERIFY(text.startsWith("-ifo /v.avi -starttimeinbzp 1\n-s 640x480 "));
    QVERIFY(text.endsWith(".mp4\" "));
}

void TestConverterBuilders::mergeArguments()
{
    ZomProfileData profile;
    profile.values = {{"ab", "128k"}, {"acodec", "aac"}, {"/h264", "41"}};
    ZoPPTConveter converter(&profile, m_work, 0, 10);
    // Expected order: both inputs, video copied, the profile's "-ab" and "-acodec" values, a
    // further "-ab 256K", then "-y" and the output; "/h264" adds nothing here.
    QCOMPARE(converter.mergeArguments(QStringLiteral("/w/v.mp4"), QStringLiteral("/w/a.wav"), QStringLiteral("/o/t.mp4")),
             (QStringList{"-@", "-i", "\"/w/v.mp4\"", "-i", "\"/w/a.wav\"", "-vcodec", "copy", "-ab", "128k",
                          "-acodec", "aac", "-ab", "256K", "-y", "\"/o/t.mp4\""}));
}

void TestConverterBuilders::slideListExact()
{
    ZomProfileData profile;
    profile.userItem.usePPTTime = false;
    profile.userItem.duration = 5;
    profile.values = {{"s", "1280x720"}, {"zoom", "0"}, {"aspect", "Auto"}};
    ZoPPTConveter converter(&profile, m_work, 0, 0);
    converter.setSlideImages({"/w/image/1.bmp", "/w/image/2.bmp", "/w/image/3.bmp"}, 1024, 768,
                             QStringLiteral("t.mp4"));
    // The spy must exist before writeSlideList(), which is where durationTime is emitted.
    QSignalSpy duration(&converter, &ZoPPTConveter::durationTime);
    const QString path = converter.writeSlideList();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Main>\n"
                            "<File id=\"0\" fullpath=\"/w/image/1.bmp\" timedelay=\"5\" size=\"960x720\" padleft=\"160\" padright=\"160\" />\n"
                            "<File id=\"1\" fullpath=\"/w/image/2.bmp\" timedelay=\"5\" size=\"960x720\" padleft=\"160\" padright=\"160\" />\n"
                            "<File id=\"2\" fullpath=\"/w/image/3.bmp\" timedelay=\"5\" size=\"960x720\" padleft=\"160\" padright=\"160\" />\n"
                            "</Main>\n"));
    QCOMPARE(duration.count(), 1);
    // Three slides at 5 seconds each give 15.0.
    QCOMPARE(duration.at(0).at(0).toDouble(), 15.0);
    QCOMPARE(duration.at(0).at(1).toBool(), false);

    // Own timings or 0 write 2 seconds; an empty aspect text writes the aspect.
    ZomProfileData own;
    // zoom 2 produces aspect and crop attributes at the full 1280x720 size instead of padding.
    own.values = {{"s", "1280x720"}, {"zoom", "2"}};
    ZoPPTConveter second(&own, m_work, 0, 0);
    second.setSlideImages({"/w/1.bmp"}, 1024, 768, QStringLiteral("t.mp4"));
    QFile g(second.writeSlideList());
    QVERIFY(g.open(QIODevice::ReadOnly));
    QVERIFY(g.readAll().contains("timedelay=\"2\" size=\"1280x720\" aspect=\"1.7778\" croptop=\"96\" cropbottom=\"96\" />"));
}

void TestConverterBuilders::slideListEscapesPaths()
{
    ZomProfileData profile;
    ZoPPTConveter converter(&profile, m_work, 0, 0);
    // The path holds all five XML special characters.
    const QString odd = QString::fromUtf8("/w/Tom & \"Jerry\" <it's>/1.bmp");
    converter.setSlideImages({odd}, 640, 480, QStringLiteral("t.mp4"));
    QFile f(converter.writeSlideList());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QString read;
    while (!xml.atEnd()) {
        // Keeps the fullpath of the last File element read.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("File"))
            read = xml.attributes().value(QStringLiteral("fullpath")).toString();
    }
    // Any character left unescaped would either stop the reader with an error or change the value
    // read back.
    QVERIFY(!xml.hasError());
    QCOMPARE(read, odd);
}

void TestConverterBuilders::outputNamesAreUnique()
{
    ZomProfileData profile;
    ZoPPTConveter converter(&profile, m_work, 0, 0);
    converter.setSlideImages({}, 0, 0, QStringLiteral("talk.mp4"));
    const QString first = converter.makeOutputFile();
    // The first name is the plain file name inside the out folder.
    QCOMPARE(first, m_dir.path() + QStringLiteral("/out/talk.mp4"));
    touch(first);
    // Once that file exists, "_0" is inserted before the extension.
    QCOMPARE(converter.makeOutputFile(), m_dir.path() + QStringLiteral("/out/talk_0.mp4"));
}

void TestConverterBuilders::missingProgramEndsTask()
{
    // The fixture app folder holds no programs: the task must end, not hang.
    ZomProfileData profile;
    // An empty result file holds no clip entries.
    touch(m_work + QStringLiteral("1.dat"), QByteArray());
    touch(m_work + QStringLiteral("1.bzp"));
    ZoPPTConveter converter(&profile, m_work, 0, 5);
    converter.setRecordResult({m_work + QStringLiteral("1.bzp")}, m_work + QStringLiteral("1.dat"), QString(),
                              QSize(320, 240), {}, QStringLiteral("t.mp4"));
    QSignalSpy error(&converter, &ZoPPTConveter::convertError);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    QCOMPARE(error.count(), 1);
    // Expected pair (-2, 4), unlike the (-1, 4) of the missing segment below.
    QCOMPARE(error.at(0), (QVariantList{-2, 4}));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), -2);

    // A missing segment ends phase 3 with an error too.
    ZoPPTConveter missing(&profile, m_work, 0, 5);
    // 9.bzp is never created.
    missing.setRecordResult({m_work + QStringLiteral("9.bzp")}, m_work + QStringLiteral("1.dat"), QString(),
                            QSize(320, 240), {}, QStringLiteral("t.mp4"));
    QSignalSpy missingError(&missing, &ZoPPTConveter::convertError);
    missing.start();
    QCOMPARE(missingError.count(), 1);
    QCOMPARE(missingError.at(0), (QVariantList{-1, 4}));
}

void TestConverterBuilders::oneStepThatCannotStartRestoresPictures()
{
    QDir().mkpath(m_work + QStringLiteral("image"));
    const QString slide = m_work + QStringLiteral("image/1.bmp");
    touch(slide, "picture");
    ZomProfileData profile;
    ZoPPTConveter converter(&profile, m_work, 0, 0);
    converter.setSlideImages({slide}, 640, 480, QStringLiteral("t.mp4"));
    QString overlay;
    // With no watermark image, the single conversion step cannot start.
    QVERIFY(!converter.getWaterMarkImage(overlay));     // no watermark model
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.convertSlideImages();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), -2);
    QFile f(slide);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The slide has its original bytes again and image_bak is left with no .bmp files.
    QCOMPARE(f.readAll(), QByteArray("picture"));
    QVERIFY(QDir(m_work + QStringLiteral("image_bak")).entryList({QStringLiteral("*.bmp")}).isEmpty());
    // Once finished, a further call emits no second convertFinished.
    converter.convertSlideImages();        // a second start does nothing
    QCOMPARE(finished.count(), 1);
}

void TestConverterBuilders::startWorksOnlyWhenIdle()
{
    ZomProfileData profile;
    ZoPPTConveter converter(&profile, m_work, 0, 5);
    converter.setRecordResult({}, m_work + QStringLiteral("none.dat"), QString(), QSize(), {}, QStringLiteral("t.mp4"));
    // Stopping before the first start leaves start() unable to begin any phase.
    converter.stop();
    QSignalSpy phases(&converter, &ZoPPTConveter::convertPhaseChaned);
    converter.start();
    QCOMPARE(phases.count(), 0);
}

void TestConverterBuilders::recordedShowOutOfRange_data()
{
    QTest::addColumn<double>("duration");
    QTest::newRow("zero") << 0.0;
    // Both a zero-length show and a two-hour show are rejected before any program runs.
    QTest::newRow("two hours") << 7200.0;
}

void TestConverterBuilders::recordedShowOutOfRange()
{
    QFETCH(double, duration);
    ZomProfileData profile;
    touch(m_work + QStringLiteral("1.dat"), QByteArray());
    ZoPPTConveter converter(&profile, m_work, 0, duration);
    converter.setRecordResult({}, m_work + QStringLiteral("1.dat"), QString(), QSize(320, 240), {},
                              QStringLiteral("t.mp4"));
    QSignalSpy error(&converter, &ZoPPTConveter::convertError);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    QCOMPARE(error.count(), 1);
    // Expected error pair (-1, 2), followed by convertFinished with -1.
    QCOMPARE(error.at(0), (QVariantList{-1, 2}));
    QCOMPARE(finished.at(0).at(0).toInt(), -1);
}

void TestConverterBuilders::pauseWhileNothingRuns()
{
    ZomProfileData profile;
    ZoPPTConveter converter(&profile, m_work, 0, 5);
    QSignalSpy pending(&converter, &ZoPPTConveter::ExportPicturePause);
    // Pausing with no program running still emits ExportPicturePause once.
    converter.pause();
    QCOMPARE(pending.count(), 1);
    QCOMPARE(converter.state(), 2);     // the first program waits for Resume
    converter.resume();
    QCOMPARE(converter.state(), 0);
}

ZO_TEST_MAIN_CORE(TestConverterBuilders)
#include "tst_converterbuilders.moc"
