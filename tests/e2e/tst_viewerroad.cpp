// The road from presentation to video in viewer mode: the import through
// the player's handshake, the show advanced by the program's timer.

#include "pptinfoparser.h"
#include "pptsummarythread.h"
#include "vorpaneflags.h"
#include "zomediafixtures.h"
#include "zomsgbus.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoslideblocks.h"
#include "zotestenv.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>

namespace Fx = ZoPresentationFixtures;
namespace Media = ZoMediaFixtures;

namespace {

// Seconds each slide is shown; convert uses it as both the user's duration and the sample setting,
// and checkTimedShow measures against it.
constexpr int SecondsPerSlide = 1;
// Task key handed to the import; ProgressWindow ignores progress that carries any other key.
const QByteArray TaskKey("1212101010101_0");

class ProgressWindow : public ZoMsgReceiver
{
public:
    ProgressWindow() : ZoMsgReceiver(QStringLiteral("SlideMsgClass"), QStringLiteral("SlideMsgWindow")) {}
    qintptr message(uint msg, quintptr wParam, const QVariant &lParam) override
    {
        if (msg == SlideExportProgressMsg && lParam.toByteArray() == TaskKey)
            percents << int(wParam);
        return 0;
    }
    QList<int> percents;
};

struct Imported
{
    // ownTimings starts true, so if the finish signal never arrives the !ownTimings checks fail
    // instead of passing.
    bool removed = false;
    int count = 0;
    QSize size;
    bool ownTimings = true;
};

QVector<double> segmentSeconds(const QString &segment)
{
    // Collects every "duration <seconds>" line; mid(9) skips the nine characters of "duration ". A
    // missing file gives an empty vector, which fails the size check in checkTimedShow.
    QVector<double> seconds;
    QFile f(segment);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("duration "))
                seconds << line.mid(9).toDouble();
    return seconds;
}

QVariantMap profileValues(const QString &container, const QString &audioCodec)
{
    // wmv maps to the asf format; mp4 adds h264 and a pixel format; an empty audio codec leaves
    // acodec out, as the avi row does.
    QVariantMap v{{"s", "320x240"}, {"r", "25"}, {"zoom", "0"}, {"aspect", "Auto"}, {"ar", "44100"}, {"ac", "2"},
                  {"b/", "800k"}, {"ab", "128k"}, {"f", container == QLatin1String("wmv") ? QStringLiteral("asf") : container}};
    if (container == QLatin1String("mp4"))
        v.insert({{"/h264", "41"}, {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}, {"/name", "MP4"}});
    else if (container == QLatin1String("avi"))
        v.insert({{"/ext_name", "avi"}, {"/name", "AVI"}});
    else
        v.insert({{"/ext_name", "wmv"}, {"/name", "WMV"}});
    if (!audioCodec.isEmpty())
        v.insert(QStringLiteral("acodec"), audioCodec);
    return v;
}

} // namespace

class TestViewerRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void importAndConvert();
    void otherFormats_data();
    void otherFormats();

private:
    Imported import(const QString &presentation, const QString &folder, ProgressWindow *window = nullptr);
    // The video, the slides the show reported and the show's segment.
    QString convert(const QString &presentation, const QVariantMap &values, const QString &target,
                    QList<int> *slides, QVector<double> *segment);
    void checkTimedShow(const QList<int> &slides, const QVector<double> &segment, int count, const QJsonObject &video);

    QTemporaryDir m_dir;
    QString m_music;
};

void TestViewerRoad::initTestCase()
{
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    // Forced as a user forces it, detected as start-up detects it.
    qputenv("VORPANE_FORCE_VIEWER", "1");
    g_pptUsable = PPTInfoParser::isPPTAutomationUsable();
    QVERIFY(!g_pptUsable);
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
    m_music = m_dir.path() + QStringLiteral("/music.wav");
    Media::writeWav(m_music, 2.5, 330, 22050);
}

Imported TestViewerRoad::import(const QString &presentation, const QString &folder, ProgressWindow *window)
{
    PPTSummaryThread thread;
    Imported result;
    // Any removeItem emission marks the result removed; the tests check that flag before trusting
    // the count.
    connect(&thread, &PPTSummaryThread::removeItem, this, [&] { result.removed = true; });
    connect(&thread, &PPTSummaryThread::GetItemSummaryFinished, this,
            [&](const QString &, const QString &, int w, int h, int count, bool own) {
                result.count = count;
                result.size = QSize(w, h);
                result.ownTimings = own;
            });
    thread.addItems({presentation}, {folder}, {QString::fromLatin1(TaskKey)}, window ? window->id() : 0, {QSize(640, 480)});
    thread.start();
    // The same wait loop as in the other road test: queued signals from the thread are delivered
    // here between the 20 ms waits.
    while (!thread.wait(20))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return result;
}

QString TestViewerRoad::convert(const QString &presentation, const QVariantMap &values, const QString &target,
                                QList<int> *slides, QVector<double> *segment)
{
    const QString work = m_dir.path() + QStringLiteral("/work-%1/").arg(target);
    QDir().mkpath(work);
    ZomProfileData profile;
    profile.values = values;
    // The deck's own timings are ignored: every slide gets SecondsPerSlide, with looped music and
    // no presentation sound.
    profile.userItem.usePPTTime = false;
    profile.userItem.duration = SecondsPerSlide;
    profile.userItem.usePPTSound = false;
    profile.userItem.backGroundFileName = m_music;
    profile.userItem.LoopPlay = true;
    ZoPPTConveter converter(&profile, work, 0, 0);
    SampleSettings settings;
    settings.secondsPerSlide = SecondsPerSlide;
    settings.width = 320;
    settings.height = 240;
    converter.setSampleTask(presentation, target, settings);
    converter.setSampleSize(320, 240);
    // Records each index reported by convertSlidesIndex, in order, for checkTimedShow.
    connect(&converter, &ZoPPTConveter::convertSlidesIndex, this, [slides](int index, int) { *slides << index; });
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy errors(&converter, &ZoPPTConveter::convertError);
    converter.start();
    converter.on_SummaryThreadFinished();     // the import is idle: open the gate
    if (!finished.wait(kZoRenderWaitMs) || finished.at(0).at(0).toInt() != 0) {
        qWarning() << "conversion failed" << errors;
        return {};
    }
    *segment = segmentSeconds(work + QStringLiteral("1.bzp"));
    return converter.outputFile();
}

// Each slide shown once, in order, for exactly the chosen seconds however
// late the program's timer looked; the video as long as the show.
void TestViewerRoad::checkTimedShow(const QList<int> &slides, const QVector<double> &segment, int count,
                                    const QJsonObject &video)
{
    QList<int> expected;
    for (int i = 1; i <= count; ++i)
        expected << i;
    // Slides 1 to count, each exactly once and in order; a repeated or skipped slide makes the
    // lists differ.
    QCOMPARE(slides, expected);
    QCOMPARE(segment.size(), count);
    for (double seconds : segment)
        QVERIFY2(qAbs(seconds - SecondsPerSlide) < 1e-6, qPrintable(QString::number(seconds)));
    // Within a frame; ASF stores its stream length one tick longer still.
    const double length = Media::streamSeconds(video);
    // For seven 1 s slides the stream must lie within 0.085 s of 7 s: two frames at 25 fps, 0.08
    // s, plus 5 ms.
    QVERIFY2(qAbs(length - count * SecondsPerSlide) <= 2.0 / 25 + 0.005,
             qPrintable(QStringLiteral("%1 against %2").arg(length).arg(count * SecondsPerSlide)));
}

void TestViewerRoad::importAndConvert()
{
    // Eight slides, the fourth hidden; their own timings do not count here.
    const QString pptx = Fx::timedDeck({1, 2, 2, 3, 1, 2, 1, 1}, {3}, QStringLiteral("pptx"));
    QVERIFY(!pptx.isEmpty());
    ProgressWindow window;
    const QString pictures = m_dir.path() + QStringLiteral("/import/image");
    const Imported info = import(pptx, pictures, &window);
    QVERIFY(!info.removed);
    QCOMPARE(info.count, 7);
    QCOMPARE(info.size, QSize(640, 480));
    // In viewer mode the import reports no own timings, even though this deck has them.
    QVERIFY(!info.ownTimings);
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(QImage(pictures + QStringLiteral("/%1.bmp").arg(i)).size(), QSize(640, 480));
    QVERIFY(!QFile::exists(pictures + QStringLiteral("/8.bmp")));
    // The same seven percents as the import reports outside viewer mode; QTRY waits for messages
    // that arrive late.
    QTRY_COMPARE(window.percents, (QList<int>{14, 28, 42, 57, 71, 85, 100}));
    // The player's windows went with the import.
    QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("MsgInfoClass"), QStringLiteral("MsgInfoWindow")), ZoWinId(0));

    QList<int> slides;
    QVector<double> segment;
    const QString out = convert(pptx, profileValues(QStringLiteral("mp4"), QStringLiteral("aac")),
                                QStringLiteral("road.mp4"), &slides, &segment);
    QVERIFY(!out.isEmpty());
    const QJsonObject probed = Media::probe(out);
    const QJsonObject video = Media::stream(probed, QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    QCOMPARE(video.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), 240);
    QCOMPARE(Media::stream(probed, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
             QStringLiteral("aac"));
    // Seven shown slides at 1 s each.
    checkTimedShow(slides, segment, 7, video);
    // No window of class MsgClass may remain once the conversion has finished.
    QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("MsgClass"), QStringLiteral("MsgWindow")), ZoWinId(0));
}

void TestViewerRoad::otherFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<QString>("videoCodec");
    // The avi row gives no audio codec, so profileValues leaves acodec out; otherFormats still
    // requires an audio stream to be present.
    QTest::newRow("ppt to avi") << "ppt" << "avi" << "" << "msmpeg4v2";
    QTest::newRow("ppsx to wmv") << "ppsx" << "wmv" << "wmav2" << "wmv2";
}

void TestViewerRoad::otherFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, profile);
    QFETCH(QString, audioCodec);
    QFETCH(QString, videoCodec);
    const QString presentation = Fx::timedDeck({1, 2, 1}, {}, format);
    QVERIFY(!presentation.isEmpty());
    const Imported info = import(presentation, m_dir.path() + QStringLiteral("/%1/image").arg(format));
    QVERIFY(!info.removed);
    QCOMPARE(info.count, 3);
    // The deck is timed 1, 2, 1, yet viewer mode must report it as having no timings of its own.
    QVERIFY(!info.ownTimings);
    QList<int> slides;
    QVector<double> segment;
    const QString out = convert(presentation, profileValues(profile, audioCodec), QStringLiteral("deck.%1").arg(profile),
                                &slides, &segment);
    QVERIFY(!out.isEmpty());
    const QJsonObject probed = Media::probe(out);
    const QJsonObject video = Media::stream(probed, QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), videoCodec);
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
    QVERIFY(!Media::stream(probed, QStringLiteral("audio")).isEmpty());
    // Three slides at 1 s each, so the video must last about 3 s.
    checkTimedShow(slides, segment, 3, video);
}

ZO_TEST_MAIN_BIN(TestViewerRoad)
#include "tst_viewerroad.moc"
