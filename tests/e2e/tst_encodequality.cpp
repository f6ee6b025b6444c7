// The encoder settings tranzo picks for slide pictures must not cost what the
// user sees: the shipped MP4 profile's video lasts exactly the show, every
// slide's middle frame matches the slide as marionel draws it, and the file is
// no larger than ffmpeg's own defaults make it from the same pictures.

#include "pptsummarythread.h"
#include "zomediafixtures.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprofilemanager.h"
#include "zotestenv.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>

using namespace ZoMediaFixtures;

namespace {

const int kSlides = 6; // the deck below
const int kSecondsPerSlide = 3;
const double kFps = 25;

// ffmpeg's SSIM ("All:") of two pictures of one size; -1 when it cannot tell.
double ssim(const QString &a, const QString &b)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("ffmpeg", {"-hide_banner", "-nostdin", "-i", a, "-i", b, "-lavfi",
                       "[0:v]format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]ssim", "-f", "null", "-"});
    p.waitForFinished(60000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("All:([0-9.]+)")).match(QString::fromUtf8(p.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

class TestEncodeQuality : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void slidesKeepTheirLookLengthAndSize();

private:
    QTemporaryDir m_dir;
    QString m_deck;
    ZoProfileManager m_manager;
};

void TestEncodeQuality::initTestCase()
{
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    m_deck = ZoPresentationFixtures::timedDeck({0, 0, 0, 0, 0, 0}, {}, "pptx");
    QVERIFY(!m_deck.isEmpty());

    m_manager.setLanguage("en");
    m_manager.load(ZoPref::appDir() + "/profiles");
}

void TestEncodeQuality::slidesKeepTheirLookLengthAndSize()
{
    ZomProfileData pd;
    pd.url = m_manager.profileUrlByName("mpeg4h264");
    QVERIFY(!pd.url.isEmpty());
    m_manager.fillProfileData(&pd);
    // The profile's 4:3 size fits the deck without bars, so frames and pictures compare whole.
    pd.values.insert("s", "1024x768");
    pd.userItem.usePPTTime = false;
    pd.userItem.duration = kSecondsPerSlide;
    pd.userItem.mute = true;
    pd.userItem.usePPTSound = false;
    pd.userItem.soundEffect = false;
    const QSize size(1024, 768);

    const QString work = m_dir.path() + "/work/";
    ZoPref::setValue("comboBoxDestOutput_history", m_dir.path() + "/out");
    int slides = 0;
    QSize pictureSize;
    {
        PPTSummaryThread import;
        connect(&import, &PPTSummaryThread::GetItemSummaryFinished, this,
                [&](const QString &, const QString &, int w, int h, int count, bool) {
                    pictureSize = QSize(w, h);
                    slides = count;
                });
        import.addItems({m_deck}, {work + "image"}, {"q_0"}, 0, {size});
        import.start();
        while (!import.wait(20))
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QCOMPARE(slides, kSlides);
    QCOMPARE(pictureSize, size);

    // The encoder's own ffmpeg line comes back in the log, so the same pictures can be encoded
    // again with ffmpeg's defaults for the size comparison.
    qputenv("VORPANE_TOOLS_TRACE", "1");
    QString log;
    ZoPPTConveter converter(&pd, work, 0, 0);
    connect(&converter, &ZoPPTConveter::logAdvise, this,
            [&log](const QByteArray &text, bool) { log += QString::fromUtf8(text); });
    SampleSettings settings;
    settings.secondsPerSlide = kSecondsPerSlide;
    settings.width = size.width();
    settings.height = size.height();
    converter.setSampleTask(m_deck, "slides.mp4", settings);
    converter.setSampleSize(size.width(), size.height());
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    converter.on_SummaryThreadFinished();
    QVERIFY(finished.wait(kZoRenderWaitMs));
    qunsetenv("VORPANE_TOOLS_TRACE");
    QVERIFY2(finished.at(0).at(0).toInt() == 0, qPrintable(log.right(3000)));
    const QString video = converter.outputFile();

    QCOMPARE(decodedFrames(video), int(kSlides * kSecondsPerSlide * kFps));

    for (int i = 1; i <= kSlides; ++i) {
        const int middle = int(((i - 0.5) * kSecondsPerSlide) * kFps);
        const QString frame = m_dir.path() + QStringLiteral("/frame%1.png").arg(i);
        QVERIFY(ffmpeg({"-i", video, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(middle), "-frames:v", "1", frame}));
        const double s = ssim(frame, work + QStringLiteral("image/%1.bmp").arg(i));
        qInfo("slide %d: SSIM %.4f", i, s);
        QVERIFY2(s >= 0.98, qPrintable(QStringLiteral("slide %1: SSIM %2").arg(i).arg(s)));
    }

    // The pictures-to-video line, with the settings chosen for slides taken out again.
    const QRegularExpression traceLine(QStringLiteral("ffmpeg (-hide_banner[^\\r\\n]*-preset superfast[^\\r\\n]*)"));
    const QRegularExpressionMatch m = traceLine.match(log);
    QVERIFY2(m.hasMatch(), qPrintable(log.right(3000)));
    QStringList args = QProcess::splitCommand(m.captured(1));
    args.removeLast();
    for (const char *setting : {"-preset", "-x264-params", "-g"}) {
        const int at = args.indexOf(QLatin1String(setting));
        QVERIFY2(at >= 0, setting);
        args.erase(args.begin() + at, args.begin() + at + 2);
    }
    // tranzo's joined segment list went with its run; the show's own list holds the same frames.
    const int list = args.indexOf(QRegularExpression(QStringLiteral(".*/segments\\.ffconcat")));
    QVERIFY2(list > 0, qPrintable(args.join(' ')));
    args[list] = work + "1.bzp";
    // Without audio there is no merge: the video file is what the line made.
    const QString defaults = m_dir.path() + "/defaults.mp4";
    QProcess ff;
    ff.setProcessChannelMode(QProcess::MergedChannels);
    ff.start("ffmpeg", args << defaults);
    QVERIFY(ff.waitForFinished(300000));
    QVERIFY2(ff.exitCode() == 0, qPrintable(QString::fromUtf8(ff.readAll()).right(2000)));
    const QJsonObject ours = stream(probe(video), "video");
    const QJsonObject theirs = stream(probe(defaults), "video");
    const qint64 oursBits = ours.value("bit_rate").toString().toLongLong();
    const qint64 theirBits = theirs.value("bit_rate").toString().toLongLong();
    qInfo("video bit rate: %lld with the slide settings, %lld with the defaults", oursBits, theirBits);
    QVERIFY2(oursBits > 0 && oursBits <= theirBits,
             qPrintable(QStringLiteral("video bit rate %1 with the slide settings, %2 with the defaults")
                            .arg(oursBits).arg(theirBits)));
}

ZO_TEST_MAIN_BIN(TestEncodeQuality)
#include "tst_encodequality.moc"
