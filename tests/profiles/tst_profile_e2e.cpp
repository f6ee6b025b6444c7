// Every shipped profile converts a generated deck through the real engine,
// once with looped music and once in one step, and ffprobe reads back what
// the profile promises.

#include "profiletestfiles.h"
#include "pptsummarythread.h"
#include "zomediafixtures.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprofilemanager.h"
#include "zotestenv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>

#include <cmath>

using namespace ZoMediaFixtures;

namespace {

// The promises of one profile, compared with ffprobe's report in checkVideo; the rows in
// convertsWithEachProfile_data fill the members by position in brace lists, so their order must
// stay as declared.
struct Expected
{
    QString format;        // ffprobe's format_name starts with it
    QString brand;         // major_brand, empty for no MP4
    QString videoCodec;
    QString videoProfile;  // empty: not checked
    int level = 0;         // 0: not checked
    QSize size;
    double fps = 25;
    QString audioCodec;
    int sampleRate = 44100;
    // moovFirst requires the moov box before mdat, keepsVideo requires the merge log line about
    // keeping the video stream, and thumbnail makes the test write and check .THM pictures.
    bool moovFirst = false;
    bool keepsVideo = false;
    bool thumbnail = false;
};

// Top-level box types of an MP4 file, in order.
QStringList topLevelBoxes(const QString &path)
{
    // Walks the file box by box: each header holds a 4-byte big-endian size and a 4-byte type, and
    // the next box starts size bytes later; for example a 32-byte ftyp at 0 puts the next box at
    // 32.
    QFile file(path);
    QStringList boxes;
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 pos = 0;
    // A header needs at least 8 bytes, so a tail shorter than that ends the walk.
    while (pos + 8 <= file.size()) {
        file.seek(pos);
        // Sixteen bytes are read so that the 64-bit size after the type is at hand; near the end
        // of the file fewer may come back, which the size check below allows for.
        const QByteArray header = file.read(16);
        quint64 size = qFromBigEndian<quint32>(header.constData());
        boxes << QString::fromLatin1(header.mid(4, 4));
        // Size 1 means the real size is the 64-bit value at offset 8; size 0 means the box runs to
        // the end of the file, so no later box can follow.
        if (size == 1 && header.size() == 16)
            size = qFromBigEndian<quint64>(header.constData() + 8);
        else if (size == 0)
            break;
        // A size below 8 would not move pos past its own header and the loop would never end.
        if (size < 8)
            break;
        pos += qint64(size);
    }
    return boxes;
}

// Decodes the whole file to the null muxer with errors-only output; returns an empty string for a
// clean decode, otherwise ffmpeg's messages, with "exit N" in front for a non-zero exit code.
QString decodeErrors(const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    p.waitForFinished(kZoRenderWaitMs);
    const QString out = QString::fromUtf8(p.readAll()).trimmed();
    return p.exitCode() == 0 ? out : QStringLiteral("exit %1 %2").arg(p.exitCode()).arg(out);
}

// Three 16:9 slides with text and a marker each, no timings, no media.
QString wideDeck()
{
    namespace Fx = ZoPresentationFixtures;
    // slides.size() is read before each append, so the texts are numbered 1, 2 and 3.
    QVector<Fx::Slide> slides;
    for (const QColor &colour : {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 40, 200)}) {
        Fx::Slide slide;
        slide.marker = colour;
        slide.text = QStringLiteral("Slide %1 of a wide deck").arg(slides.size() + 1);
        slides << slide;
    }
    QByteArray flat = Fx::flatXml(slides, QString());
    // Widens the page in the flat XML before conversion, so the deck comes out wide; the aspect
    // check in convertsWithEachProfile expects 16:9 pictures from it.
    flat.replace("fo:page-width=\"25.4cm\"", "fo:page-width=\"33.867cm\"");
    return Fx::convert(flat, "pptx");
}

} // namespace

// Lets QTest store Expected in a data column and read it back with QFETCH.
Q_DECLARE_METATYPE(Expected)

class TestProfileE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void convertsWithEachProfile_data();
    void convertsWithEachProfile();

private:
    bool runUntilFinished(ZoPPTConveter &converter, const std::function<void()> &start, QString &log);
    void checkVideo(const QString &file, const Expected &e, bool withAudio, const QString &brand);

    QTemporaryDir m_dir;
    QString m_deck;
    QString m_music;
    ZoProfileManager m_manager;
};

void TestProfileE2e::initTestCase()
{
    // Every row depends on the deck, so the whole test stops without the real renderer.
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    m_deck = wideDeck();
    QVERIFY(!m_deck.isEmpty());
    m_music = m_dir.path() + "/tone.mp3";
    // A 2-second stereo tone, shorter than the 6-second show, so the conversion has to loop it to
    // reach the full length.
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=2:sample_rate=44100", "-ac", "2", m_music}));
    m_manager.setLanguage("en");
    m_manager.load(ZoPref::appDir() + "/profiles");
}

void TestProfileE2e::convertsWithEachProfile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Expected>("e");
    const QSize vga(640, 480);
    QTest::newRow("avi") << "avi" << Expected{"avi", "", "msmpeg4v2", "", 0, vga, 25, "mp3", 44100, false, false, false};
    QTest::newRow("wmv") << "wmv" << Expected{"asf", "", "wmv2", "", 0, vga, 25, "wmav2", 44100, false, true, false};
    QTest::newRow("mpeg4h264") << "mpeg4h264"
                               << Expected{"mov,mp4", "isom", "h264", "High", 41, {1280, 720}, 25, "aac", 44100,
                                           true, false, false};
    QTest::newRow("ipod_h264") << "ipod_h264"
                               << Expected{"mov,mp4", "M4V ", "h264", "Constrained Baseline", 30, {320, 240}, 25,
                                           "aac", 44100, true, false, false};
    QTest::newRow("iphone_h264") << "iphone_h264"
                                 << Expected{"mov,mp4", "isom", "h264", "Constrained Baseline", 30, {480, 320}, 25,
                                             "aac", 44100, true, false, false};
    QTest::newRow("mp4v") << "mp4v"
                          << Expected{"mov,mp4", "isom", "mpeg4", "Simple Profile", 0, vga, 25, "aac", 44100, true,
                                      true, false};
    QTest::newRow("psp") << "psp"
                         << Expected{"mov,mp4", "MSNV", "mpeg4", "Simple Profile", 0, {320, 240}, 29.97, "aac", 48000,
                                     false, true, true};
}

bool TestProfileE2e::runUntilFinished(ZoPPTConveter &converter, const std::function<void()> &start, QString &log)
{
    // The spy and the log connection are set up before start so that nothing emitted during start
    // is missed; success means the first argument of the first convertFinished is 0.
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    connect(&converter, &ZoPPTConveter::logAdvise, this,
            [&log](const QByteArray &text, bool) { log += QString::fromUtf8(text); });
    start();
    if (!finished.wait(kZoRenderWaitMs) || finished.at(0).at(0).toInt() != 0) {
        // Only the last 2000 characters of the collected log are printed, which keeps a failing
        // run readable.
        qWarning().noquote() << "conversion failed:" << log.right(2000);
        return false;
    }
    return true;
}

// The brand is passed apart from e because the one-step run can give a different major_brand from
// the profile's.
void TestProfileE2e::checkVideo(const QString &file, const Expected &e, bool withAudio, const QString &brand)
{
    QVERIFY2(QFile::exists(file), qPrintable(file));
    const QJsonObject info = probe(file);
    const QJsonObject format = info.value("format").toObject();
    QVERIFY2(format.value("format_name").toString().startsWith(e.format), qPrintable(format.value("format_name").toString()));
    if (!brand.isEmpty())
        QCOMPARE(format.value("tags").toObject().value("major_brand").toString(), brand);
    const QJsonObject video = stream(info, "video");
    QCOMPARE(video.value("codec_name").toString(), e.videoCodec);
    if (!e.videoProfile.isEmpty())
        QCOMPARE(video.value("profile").toString(), e.videoProfile);
    if (e.level)
        QCOMPARE(video.value("level").toInt(), e.level);
    // pix_fmt is checked for every codec except wmv2.
    if (e.videoCodec != "wmv2")
        QCOMPARE(video.value("pix_fmt").toString(), QString("yuv420p"));
    QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), e.size);
    const int frames = decodedFrames(file);
    // Three slides at 2 seconds each make 6 seconds, so at 25 fps the stream must hold 150 frames,
    // give or take one; psp at 29.97 fps gives lround(179.82), which is 180.
    QVERIFY2(std::abs(frames - std::lround(6 * e.fps)) <= 1, qPrintable(QString::number(frames)));
    const QJsonObject audio = stream(info, "audio");
    if (withAudio) {
        QCOMPARE(audio.value("codec_name").toString(), e.audioCodec);
        // ffprobe reports sample_rate as a JSON string, hence toString before toInt.
        QCOMPARE(audio.value("sample_rate").toString().toInt(), e.sampleRate);
        QCOMPARE(audio.value("channels").toInt(), 2);
        // Both the audio stream and the container must last 6 seconds within 0.1 s, which shows
        // the 2-second tone was looped and cut to the show.
        QVERIFY2(std::abs(streamSeconds(audio) - 6.0) <= 0.1, qPrintable(QString::number(streamSeconds(audio))));
        const double length = format.value("duration").toString().toDouble();
        QVERIFY2(std::abs(length - 6.0) <= 0.1, qPrintable(QString::number(length)));
    } else {
        // The one-step run must produce no audio stream at all.
        QVERIFY(audio.isEmpty());
    }
    if (e.moovFirst) {
        const QStringList boxes = topLevelBoxes(file);
        // If mdat were missing, indexOf would return -1 and the check would fail, as it would with
        // moov after mdat.
        QVERIFY2(boxes.contains("moov") && boxes.indexOf("moov") < boxes.indexOf("mdat"), qPrintable(boxes.join(' ')));
    }
    const QString errors = decodeErrors(file);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void TestProfileE2e::convertsWithEachProfile()
{
    QFETCH(QString, name);
    QFETCH(Expected, e);
    ZomProfileData pd;
    pd.url = m_manager.profileUrlByName(name);
    QVERIFY(!pd.url.isEmpty());
    m_manager.fillProfileData(&pd);
    // The user settings give 2 seconds per slide with no slide timings or slide sounds, and the
    // 2-second tone as looped background music.
    pd.userItem.usePPTTime = false;
    pd.userItem.duration = 2;
    pd.userItem.mute = true;
    pd.userItem.usePPTSound = false;
    pd.userItem.LoopPlay = true;
    pd.userItem.soundEffect = false;
    pd.userItem.backGroundFileName = m_music;
    const QString ext = pd.values.value("/ext_name").toString();
    // The profile's s value looks like "640x480"; a missing value gives a 0x0 size because value()
    // returns an empty string for an absent entry.
    const QStringList sizeText = pd.values.value("s").toString().split('x');
    const QSize size(sizeText.value(0).toInt(), sizeText.value(1).toInt());

    // The import, as the task list runs it, at the profile's size.
    const QString work = m_dir.path() + '/' + name + '/';
    // The destination history is pointed into this row's work folder before the import runs.
    ZoPref::setValue("comboBoxDestOutput_history", work + "out");
    QSize pictureSize;
    int slides = 0;
    {
        // The thread lives in its own scope so that it is destroyed before the results are
        // checked; waiting in 20 ms slices while processing events lets its queued finished signal
        // reach the lambda.
        PPTSummaryThread import;
        connect(&import, &PPTSummaryThread::GetItemSummaryFinished, this,
                [&](const QString &, const QString &, int w, int h, int count, bool) {
                    pictureSize = QSize(w, h);
                    slides = count;
                });
        import.addItems({m_deck}, {work + "image"}, {name + "_0"}, 0, {size});
        import.start();
        while (!import.wait(20))
            QCoreApplication::processEvents();
        // One more pass delivers anything posted after the thread stopped.
        QCoreApplication::processEvents();
    }
    QCOMPARE(slides, 3);
    // The pictures keep the slides' 16:9; the frame fitting adds the bars.
    QVERIFY2(qAbs(double(pictureSize.width()) / pictureSize.height() - 16.0 / 9) < 0.02,
             qPrintable(QStringLiteral("%1x%2").arg(pictureSize.width()).arg(pictureSize.height())));

    // The normal conversion: the show sampled, the music looped and merged.
    QString log;
    ZoPPTConveter normal(&pd, work, 0, 0);
    SampleSettings settings;
    settings.secondsPerSlide = 2;
    settings.width = size.width();
    settings.height = size.height();
    normal.setSampleTask(m_deck, "talk." + ext, settings);
    normal.setSampleSize(pictureSize.width(), pictureSize.height());
    // on_SummaryThreadFinished is called right after start, inside the lambda, so the spy is
    // already listening when the conversion goes on from there.
    QVERIFY(runUntilFinished(normal, [&normal] {
        normal.start();
        normal.on_SummaryThreadFinished();
    }, log));
    const QString talk = normal.outputFile();
    QCOMPARE(QFileInfo(talk).fileName(), "talk." + ext);
    checkVideo(talk, e, true, e.brand);
    if (e.keepsVideo) {
        // Profiles marked keepsVideo must log that the merge kept the video stream of this codec.
        const QString line = "tranzo: merge keeps the video stream (" + e.videoCodec + ')';
        QVERIFY2(log.contains(line), qPrintable(log.right(3000)));
    }
    // A frame from the middle of the show is saved to the artifacts folder for a person to look
    // at.
    QVERIFY(ffmpeg({"-ss", "3", "-i", talk, "-frames:v", "1",
                    ProfileTestFiles::artifactsDir() + "/profile-e2e-" + name + ".png"}));
    if (e.thumbnail)
        normal.makeThumbnail(false);

    // The one-step run from the imported pictures: same video, no audio.
    QString quickLog;
    ZoPPTConveter quick(&pd, work, 0, 0);
    QStringList pictures;
    // The import named its pictures 1.bmp to N.bmp in the image folder.
    for (int i = 1; i <= slides; ++i)
        pictures << work + QStringLiteral("image/%1.bmp").arg(i);
    quick.setSlideImages(pictures, pictureSize.width(), pictureSize.height(), "quick." + ext);
    QVERIFY(runUntilFinished(quick, [&quick] { quick.convertSlideImages(); }, quickLog));
    // The psp muxer needs an audio stream: without one the file is a plain MP4.
    checkVideo(quick.outputFile(), e, false, e.brand.isEmpty() ? QString() : e.moovFirst ? e.brand : QString("isom"));
    if (!e.thumbnail)
        return;
    // Each video gets a .THM picture next to it; QTRY polls until one 160 pixels wide can be
    // probed, and the picture must then be a 160x120 MJPEG.
    quick.makeThumbnail(true);
    for (const QString &video : {talk, quick.outputFile()}) {
        const QString thm = video.left(video.lastIndexOf('.')) + ".THM";
        QTRY_VERIFY_WITH_TIMEOUT(stream(probe(thm), "video").value("width").toInt() == 160, kZoWaitMs);
        const QJsonObject picture = stream(probe(thm), "video");
        QCOMPARE(picture.value("codec_name").toString(), QString("mjpeg"));
        QCOMPARE(picture.value("height").toInt(), 120);
    }
}

ZO_TEST_MAIN_BIN(TestProfileE2e)
#include "tst_profile_e2e.moc"
