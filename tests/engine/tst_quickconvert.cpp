/*
 * Runs the slide-to-video converter end to end on generated bitmap slides that carry a text and an
 * image watermark, then checks the finished video, its thumbnail and what is left behind. The
 * first test records the slides' SHA-1 sums and renders the watermark overlay on its own at the
 * slide size, then compares a decoded frame with that overlay pixel by pixel. The second stops a
 * long encode as soon as the output folder changes, and checks that the folder, the slides and the
 * backup folder are as before. initTestCase has to run first: it needs the tranzo tool in the app
 * folder, installs the watermark effect descriptions and points the output-folder history at a
 * temporary folder.
 */
#include "zotestenv.h"
#include "effectdescription.h"
#include "zoeffectmodel.h"
#include "zomediafixtures.h"
#include "zopptconveter.h"
#include "zopref.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

namespace {

// Effect name under which every watermark item is added to a model.
const QString WM = QStringLiteral("Watermark");

// Used to prove that a slide picture is byte for byte the same after the converter has run.
QByteArray checksum(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Seeks before -i, so ffmpeg jumps straight to the time and writes that one frame to png; ARGB32
// makes pixel() values comparable with the overlay's.
QImage frameAt(const QString &video, double seconds, const QString &png)
{
    ZoMediaFixtures::ffmpeg({QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"), video,
                             QStringLiteral("-frames:v"), QStringLiteral("1"), png});
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// Sum of the absolute colour differences, 0 to 765, alpha ignored; (255,0,0) against (200,10,0)
// gives 55 + 10 + 0 = 65.
int channelDiff(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

} // namespace

class TestQuickConvert : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void watermarkedSlidesBecomeVideo();
    void stopLeavesSlidesAndFolderAsTheyWere();

private:
    QTemporaryDir m_dir;
};

void TestQuickConvert::initTestCase()
{
    QVERIFY(QFile::exists(ZoPref::appDir() + QStringLiteral("/tranzo")));
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
    // The output folder's name holds an ampersand and quotes; the stop test lists this same
    // folder.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out & 'more'"));
}

void TestQuickConvert::watermarkedSlidesBecomeVideo()
{
    // The work folder's name mixes an apostrophe, double quotes, an ampersand and a non-ASCII
    // letter; the slides go in its image subfolder.
    const QString work = m_dir.path() + QString::fromUtf8("/Ann's \"work\" & ä/");
    QDir().mkpath(work + QStringLiteral("image"));
    const QSize size(640, 480);
    QStringList slides;
    QMap<QString, QByteArray> sums;
    const QList<QColor> colours{QColor(30, 60, 120), QColor(40, 110, 40), QColor(90, 40, 90)};
    for (int i = 0; i < colours.size(); ++i) {
        QImage img(size, QImage::Format_RGB888);
        img.fill(colours.at(i));
        const QString path = work + QStringLiteral("image/%1.bmp").arg(i + 1);
        QVERIFY(img.save(path));
        slides << path;
        sums.insert(path, checksum(path));
    }
    const QString logo = m_dir.path() + QStringLiteral("/logo.png");
    QImage red(120, 80, QImage::Format_ARGB32);
    red.fill(Qt::red);
    red.save(logo);

    ZoEffectModel model;
    QVERIFY(model.addItem(WM, {{"wm_istextwatermark", true}, {"wm_textcontent", "VORPANE"}, {"wm_fontsize", 48},
                               {"wm_fontcolor", QColor(Qt::white)}, {"wm_hposition", 40}, {"wm_vposition", 40}}));
    // The logo covers x 480 to 600 and y 360 to 440 of the 640x480 slide, which the centre check
    // below relies on.
    QVERIFY(model.addItem(WM, {{"wm_istextwatermark", false}, {"wm_imageurl", logo}, {"wm_hposition", 480},
                               {"wm_vposition", 360}, {"wm_imagewidth", 120}, {"wm_imageheight", 80},
                               {"wm_imageoriw", 120}, {"wm_imageorih", 80}}));
    // Positions are given against this reference size; it equals the slide size, so 40 or 480
    // means slide pixels.
    model.referenceWidth = size.width();
    model.referenceHeight = size.height();
    // What the frames must show: the overlay at the slide size.
    ZoEffectModel expectedModel;
    // The overlay is rendered from a copy, leaving the model handed to the converter as it was set
    // up.
    expectedModel = model;
    const QString overlayPath = m_dir.path() + QStringLiteral("/expected.png");
    QVERIFY(expectedModel.saveWatermarkOverlay(overlayPath, size));
    const QImage overlay = QImage(overlayPath).convertToFormat(QImage::Format_ARGB32);

    ZomProfileData profile;
    profile.userItem.usePPTTime = false;
    // One second a slide, so three slides make about three seconds, and the frame at 1.5 s falls
    // on the second slide, hence colours.at(1) below.
    profile.userItem.duration = 1;
    profile.values = {{"s", "640x480"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"}, {"r", "25"},
                      {"b/", "2000k"}, {"f", "mp4"}, {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}};
    ZoPPTConveter converter(&profile, work, 0, 0);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy started(&converter, &ZoPPTConveter::convertStarted);
    QList<int> pictures;
    QList<double> progress;
    // Each slide's number arrives with a total of 3; the order must be 1, 2, 3.
    connect(&converter, &ZoPPTConveter::convertSlidesIndex, this, [&](int n, int count) {
        QCOMPARE(count, 3);
        pictures << n;
    });
    connect(&converter, &ZoPPTConveter::convertProgress, this, [&](double v) { progress << v; });
    converter.setSlideImages(slides, size.width(), size.height(), QStringLiteral("quick.mp4"));
    converter.setWatermarkModel(&model);
    converter.convertSlideImages();
    converter.makeThumbnail(true);
    // The name is read while the conversion still runs; the test then waits for code 0.
    const QString out = converter.outputFile();
    QVERIFY(finished.wait(kZoRenderWaitMs));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QCOMPARE(started.count(), 1);
    QCOMPARE(pictures, (QList<int>{1, 2, 3}));
    QCOMPARE(progress.last(), 1.0);

    // The thumbnail sits beside the video under the same name.
    const QString thumb = out.left(out.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".THM");
    // The name swaps the extension for .THM, so ".../quick.mp4" gives ".../quick.THM"; it is
    // polled because it can appear after the finished signal.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(thumb).size() > 0, kZoWaitMs);
    QCOMPARE(QImage(thumb, "JPG").size(), QSize(160, 120));

    // The slide pictures are back as they were.
    for (const QString &path : slides)
        QCOMPARE(checksum(path), sums.value(path));
    // No slide bitmap may be left in the image_bak folder after the run.
    QVERIFY(QDir(work + QStringLiteral("image_bak")).entryList({QStringLiteral("*.bmp")}).isEmpty());

    // Every frame shows both watermarks where the overlay has them.
    const QImage frame = frameAt(out, 1.5, m_dir.path() + QStringLiteral("/frame.png"));
    QCOMPARE(frame.size(), size);
    // Fully opaque overlay pixels are compared with the overlay's colour, fully transparent ones
    // with the slide colour, taking only every seventh diagonal to keep it cheap; half-transparent
    // edge pixels count in neither sum.
    qint64 onDiff = 0, onCount = 0, offDiff = 0, offCount = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb o = overlay.pixel(x, y);
            if (qAlpha(o) == 255) {
                onDiff += channelDiff(frame.pixel(x, y), o);
                ++onCount;
            } else if (qAlpha(o) == 0 && (x + y) % 7 == 0) {
                offDiff += channelDiff(frame.pixel(x, y), colours.at(1).rgb());
                ++offCount;
            }
        }
    }
    // The logo alone is 120 × 80 = 9600 opaque pixels, so more than that proves the text is there
    // too.
    QVERIFY(onCount > 120 * 80);          // the picture and the text
    // The limits on the average difference leave room for lossy encoding.
    QVERIFY2(onDiff / onCount < 60, qPrintable(QString::number(onDiff / onCount)));
    QVERIFY2(offDiff / offCount < 30, qPrintable(QString::number(offDiff / offCount)));
    // (540, 400) lies inside the logo's rectangle, so it must read red.
    const QRgb centre = frame.pixel(540, 400);
    QVERIFY(qRed(centre) > 180 && qGreen(centre) < 80 && qBlue(centre) < 80);
}

void TestQuickConvert::stopLeavesSlidesAndFolderAsTheyWere()
{
    const QString work = m_dir.path() + QStringLiteral("/stopped/");
    const QString out = m_dir.path() + QStringLiteral("/out & 'more'");
    QDir().mkpath(work + QStringLiteral("image"));
    QDir().mkpath(out);
    const QSize size(640, 480);
    QStringList slides;
    QMap<QString, QByteArray> sums;
    for (int i = 0; i < 3; ++i) {
        QImage img(size, QImage::Format_RGB888);
        img.fill(QColor::fromHsv(i * 100, 180, 160));
        const QString path = work + QStringLiteral("image/%1.bmp").arg(i + 1);
        QVERIFY(img.save(path));
        slides << path;
        sums.insert(path, checksum(path));
    }
    ZoEffectModel model;
    QVERIFY(model.addItem(WM, {{"wm_istextwatermark", true}, {"wm_textcontent", "VORPANE"}, {"wm_fontsize", 48},
                               {"wm_fontcolor", QColor(Qt::white)}, {"wm_hposition", 40}, {"wm_vposition", 40}}));
    model.referenceWidth = size.width();
    model.referenceHeight = size.height();

    // Long slides: the encode is still at work when it is stopped.
    ZomProfileData profile;
    profile.userItem.usePPTTime = false;
    // A hundred seconds a slide keeps the encode at work long enough to be stopped.
    profile.userItem.duration = 100;
    profile.values = {{"s", "640x480"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"}, {"r", "25"},
                      {"b/", "2000k"}, {"f", "mp4"}, {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}};
    // Hidden files count, so a partly written output shows up as a change.
    const auto entries = [&out] {
        return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QStringList before = entries();
    ZoPPTConveter converter(&profile, work, 0, 0);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.setSlideImages(slides, size.width(), size.height(), QStringLiteral("stopped.mp4"));
    converter.setWatermarkModel(&model);
    converter.convertSlideImages();
    // A changed listing means the encode has started writing; stopping then must remove what it
    // wrote.
    QTRY_VERIFY_WITH_TIMEOUT(entries() != before, kZoWaitMs);
    QVERIFY2(finished.isEmpty(), "the encode ended first");
    converter.stop();
    QCOMPARE(entries(), before);
    for (const QString &path : slides)
        QCOMPARE(checksum(path), sums.value(path));
    QVERIFY(QDir(work + QStringLiteral("image_bak")).entryList({QStringLiteral("*.bmp")}).isEmpty());
    // Stopping sends no finished signal.
    QVERIFY(finished.isEmpty());
}

ZO_TEST_MAIN_BIN(TestQuickConvert)
#include "tst_quickconvert.moc"
