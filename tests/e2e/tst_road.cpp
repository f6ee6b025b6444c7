/*
 * Runs the import and the conversion for real on rendered presentations and checks the files that
 * come out. import hands one presentation to PPTSummaryThread, spins the event loop until the
 * thread ends, and returns the slide count, picture size and whether the deck has its own timings.
 * convert builds a profile from a value map and user settings, starts ZoPPTConveter and waits for
 * its finish signal. Each test writes a deck with known timings and hidden slides, then checks
 * codecs, size, duration and, once, keyframe times against figures worked out from those timings.
 */
#include "zotestenv.h"
#include "zomediafixtures.h"
#include "pptsummarythread.h"
#include "zomsgbus.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoslideblocks.h"

#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <cmath>

namespace Fx = ZoPresentationFixtures;
using namespace ZoMediaFixtures;

namespace {

// The main window's message-only window, as the import reports to it.
class SlideMsgWindow : public ZoMsgReceiver
{
public:
    // Takes the class and window names of the main window's receiver; the import is handed its id
    // through addItems.
    SlideMsgWindow()
        : ZoMsgReceiver(QStringLiteral("SlideMsgClass"), QStringLiteral("SlideMsgWindow"))
    {
    }
    qintptr message(uint msg, quintptr wParam, const QVariant &lParam) override
    {
        // Keeps only slide export progress, in arrival order: wParam is the percent, lParam the
        // task key.
        if (msg == SlideExportProgressMsg)
            reports << qMakePair(int(wParam), lParam.toByteArray());
        return 0;
    }
    QList<QPair<int, QByteArray>> reports;
};

QVariantMap valueMap(const QString &kind)
{
    // Keys shared by every kind; mp4 and avi add their own codec and container keys, and any other
    // kind becomes WMV in an ASF container.
    QVariantMap v{{"s", "320x240"}, {"r", "25"}, {"zoom", "0"}, {"aspect", "Auto"}, {"ar", "44100"}, {"ac", "2"}};
    if (kind == QLatin1String("mp4")) {
        v.insert({{"/h264", "41"}, {"b/", "800k"}, {"ab", "128k"}, {"acodec", "aac"}, {"f", "mp4"},
                  {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}, {"/name", "MP4"}});
    } else if (kind == QLatin1String("avi")) {
        v.insert({{"b/", "800k"}, {"ab", "128k"}, {"f", "avi"}, {"/ext_name", "avi"}, {"/name", "AVI"}});
    } else {
        v.insert({{"b/", "800k"}, {"ab", "128k"}, {"acodec", "wmav2"}, {"f", "asf"}, {"/ext_name", "wmv"},
                  {"/name", "WMV"}});
    }
    return v;
}

struct Imported
{
    // The zero and empty defaults are what import returns for an item the thread removed.
    int count = 0;
    QSize size;
    bool ownTimings = false;
};

} // namespace

class TestRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void importAndConvert();
    void userTimingWithoutOwnTimings();
    void otherFormatsAndProfiles_data();
    void otherFormatsAndProfiles();

private:
    Imported import(const QString &presentation, const QString &folder, SlideMsgWindow *window = nullptr);
    QString convert(const QString &presentation, const QVariantMap &values, const ProfileUserItem &user,
                    const QString &target);

    QTemporaryDir m_dir;
    QString m_music;
};

void TestRoad::initTestCase()
{
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    // The saved output folder preference is pointed inside the temporary directory before any
    // conversion runs.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
    m_music = m_dir.path() + QStringLiteral("/music.wav");
    // Background music used by the conversions that set backGroundFileName.
    writeWav(m_music, 2.5, 330, 22050);
}

Imported TestRoad::import(const QString &presentation, const QString &folder, SlideMsgWindow *window)
{
    PPTSummaryThread thread;
    Imported result;
    // Any removeItem emission means the import dropped the presentation; import then returns a
    // default Imported with count 0.
    QSignalSpy removed(&thread, &PPTSummaryThread::removeItem);
    connect(&thread, &PPTSummaryThread::GetItemSummaryFinished, this,
            [&](const QString &, const QString &, int w, int h, int count, bool own) {
                result = {count, QSize(w, h), own};
            });
    // A single item; 0 is passed as the window id when no receiver is given.
    thread.addItems({presentation}, {folder}, {QStringLiteral("1212101010101_0")}, window ? window->id() : 0,
                    {QSize(640, 480)});
    thread.start();
    // wait(20) returns false while the thread still runs; processing events in between delivers
    // its queued signals to the lambda and the spy in this thread.
    while (!thread.wait(20))
        QCoreApplication::processEvents();
    // One more pass delivers signals queued just before the thread ended.
    QCoreApplication::processEvents();
    if (!removed.isEmpty())
        return {};
    return result;
}

QString TestRoad::convert(const QString &presentation, const QVariantMap &values, const ProfileUserItem &user,
                          const QString &target)
{
    // Each target has its own work folder, so the data rows never share intermediate files.
    const QString work = m_dir.path() + QStringLiteral("/work-%1/").arg(target);
    QDir().mkpath(work);
    ZomProfileData profile;
    profile.values = values;
    profile.userItem = user;
    ZoPPTConveter converter(&profile, work, 0, 0);
    SampleSettings settings;
    // -1 when the deck's own timings are used, otherwise the user's seconds per slide.
    settings.secondsPerSlide = user.usePPTTime ? -1 : user.duration;
    settings.width = 320;
    settings.height = 240;
    converter.setSampleTask(presentation, target, settings);
    converter.setSampleSize(320, 240);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy errors(&converter, &ZoPPTConveter::convertError);
    QSignalSpy sampleErrors(&converter, &ZoPPTConveter::SampleError);
    converter.start();
    converter.on_SummaryThreadFinished();     // the import is idle: open the gate
    // A timeout, or a first convertFinished argument other than 0, is a failure: the errors are
    // logged and an empty path is returned, which callers reject with QVERIFY.
    if (!finished.wait(kZoRenderWaitMs) || finished.at(0).at(0).toInt() != 0) {
        qWarning() << "conversion failed" << errors << sampleErrors;
        return {};
    }
    return converter.outputFile();
}

void TestRoad::importAndConvert()
{
    // Eight slides, the fourth hidden: shown 1 + 2 + 2 + 1 + 2 + 1 + 1 = 10 s. (LibreOffice
    // writes whole seconds into .pptx; fractions are the renderer tests' business.)
    const QString pptx = Fx::timedDeck({1, 2, 2, 3, 1, 2, 1, 1}, {3}, QStringLiteral("pptx"));
    QVERIFY(!pptx.isEmpty());
    SlideMsgWindow window;
    const QString pictures = m_dir.path() + QStringLiteral("/import/image");
    const Imported info = import(pptx, pictures, &window);
    // Eight slides with one hidden leave seven pictures, 1.bmp to 7.bmp, and no 8.bmp.
    QCOMPARE(info.count, 7);
    QCOMPARE(info.size, QSize(640, 480));
    QVERIFY(info.ownTimings);
    for (int i = 1; i <= 7; ++i) {
        const QImage picture(pictures + QStringLiteral("/%1.bmp").arg(i));
        QCOMPARE(picture.size(), QSize(640, 480));
    }
    QVERIFY(!QFile::exists(pictures + QStringLiteral("/8.bmp")));
    QTRY_COMPARE(window.reports.size(), 7);
    QList<int> percent;
    for (const auto &r : qAsConst(window.reports)) {
        QCOMPARE(r.second, QByteArray("1212101010101_0"));
        percent << r.first;
    }
    // Seven reports, each i*100/7 truncated: 100/7 gives 14, 400/7 gives 57 and 700/7 gives 100.
    QCOMPARE(percent, (QList<int>{14, 28, 42, 57, 71, 85, 100}));

    ProfileUserItem user;
    // The deck's own timings drive the video; the presentation's sound is off and the music loops
    // under it.
    user.usePPTTime = true;
    user.usePPTSound = false;
    user.backGroundFileName = m_music;
    user.LoopPlay = true;
    const QString out = convert(pptx, valueMap(QStringLiteral("mp4")), user, QStringLiteral("road.mp4"));
    QVERIFY(!out.isEmpty());
    const QJsonObject info2 = probe(out);
    const QJsonObject video = stream(info2, QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    QCOMPARE(video.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), 240);
    // Ten seconds, within 0.04 s plus a little slack for rounding.
    QVERIFY2(qAbs(streamSeconds(video) - 10.0) <= 0.04 + 1e-6, qPrintable(QString::number(streamSeconds(video))));
    QCOMPARE(stream(info2, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    // A player's keyframe seek lands on each slide's first frame.
    const QList<double> missing = startsWithoutKeyframe(keyframeTimes(out), {0, 1, 3, 5, 6, 8, 9}, 0.02 + 1e-3);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no keyframe at %1 s").arg(missing.value(0))));
}

void TestRoad::userTimingWithoutOwnTimings()
{
    // Four untimed slides with index 2 hidden leave three, so three slides at the user's 3 s each
    // give 9 s.
    const QString untimed = Fx::timedDeck({0, 0, 0, 0}, {2}, QStringLiteral("pptx"));
    QVERIFY(!untimed.isEmpty());
    const Imported info = import(untimed, m_dir.path() + QStringLiteral("/untimed/image"));
    QCOMPARE(info.count, 3);
    QVERIFY(!info.ownTimings);
    ProfileUserItem user;
    user.usePPTTime = false;
    user.duration = 3;
    user.mute = false;
    const QString out = convert(untimed, valueMap(QStringLiteral("mp4")), user, QStringLiteral("untimed.mp4"));
    QVERIFY(!out.isEmpty());
    const QJsonObject info2 = probe(out);
    QVERIFY(qAbs(streamSeconds(stream(info2, QStringLiteral("video"))) - 9.0) <= 0.04 + 1e-6);
    // No background file is set here, and the video must come out without an audio stream.
    QVERIFY(stream(info2, QStringLiteral("audio")).isEmpty());
}

void TestRoad::otherFormatsAndProfiles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    // Each row gives the input format, the profile kind and the codecs the probe must report.
    QTest::newRow("ppt to avi") << "ppt" << "avi" << "msmpeg4v2" << "mp3";
    QTest::newRow("ppsx to wmv") << "ppsx" << "wmv" << "wmv2" << "wmav2";
}

void TestRoad::otherFormatsAndProfiles()
{
    QFETCH(QString, format);
    QFETCH(QString, profile);
    QFETCH(QString, videoCodec);
    QFETCH(QString, audioCodec);
    // Three timed slides and none hidden: 1 + 2 + 1 = 4 s, the length checked below.
    const QString presentation = Fx::timedDeck({1, 2, 1}, {}, format);
    QVERIFY(!presentation.isEmpty());
    const Imported info = import(presentation, m_dir.path() + QStringLiteral("/%1/image").arg(format));
    QCOMPARE(info.count, 3);
    ProfileUserItem user;
    user.usePPTTime = true;
    user.usePPTSound = false;
    user.backGroundFileName = m_music;
    const QString out = convert(presentation, valueMap(profile), user, QStringLiteral("deck.%1").arg(profile));
    QVERIFY(!out.isEmpty());
    const QJsonObject probed = probe(out);
    const QJsonObject video = stream(probed, QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), videoCodec);
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
    QCOMPARE(stream(probed, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(), audioCodec);
    const double length = probed.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    // The container's length includes the audio encoder's last frame.
    QVERIFY2(length >= 4.0 - 0.04 && length <= 4.0 + 0.15, qPrintable(QString::number(length)));
}

ZO_TEST_MAIN_BIN(TestRoad)
#include "tst_road.moc"
