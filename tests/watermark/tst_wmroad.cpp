/*
 * End-to-end tests that follow watermarks from the editor dialog into rendered video. Each test
 * imports slides from a generated presentation, opens the editor on a copy of an empty task model,
 * and edits it with simulated mouse and key input. Clicking OK emits apply, and takeOver copies
 * the result into the task. Copies of the task then drive a conversion from the presentation or
 * from the slide images, and the frame at 1 s is compared with the overlay the model renders
 * itself. All work and output goes under m_dir, and initTestCase must pass first because it checks
 * for the renderer and sets the skin.
 */
#include "imageplayer.h"
#include "pptsummarythread.h"
#include "watermarksettingdlg.h"
#include "wmtestsupport.h"
#include "zoeffectmodel.h"
#include "zolistitemwidget.h"
#include "zomwatermarkassistant.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"
#include "zowatermarksettingwidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace Fx = ZoPresentationFixtures;

namespace {

// Group name used by every value() and childCount() lookup of a watermark entry.
const QString WM = QStringLiteral("Watermark");
// Matches the profile's "s" value of 320x240, which is half of the 640x480 slide images, so editor
// coordinates halve in the video.
const QSize kVideo(320, 240);

// What the task does with the dialog's apply(): the task's model becomes a copy
// whose reference size is the size the editor rendered at.
void takeOver(ZoEffectModel &task, bool &applied, ZoEffectModel *edited)
{
    // A model without a watermark leaves both task and applied untouched, so the tests'
    // QVERIFY(applied) would then fail.
    if (!edited->hasWatermark)
        return;
    task = *edited;
    // The reference size is the editor's render size, not the copied reference fields; the first
    // test expects a width of 640 here.
    task.referenceWidth = edited->renderWidth;
    task.referenceHeight = edited->renderHeight;
    applied = true;
}

} // namespace

// Each slot builds its own task, dialog and conversions; only m_dir and the settings made in
// initTestCase carry over between slots.
class TestWmRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void placedWatermarksReachTheVideo();
    void inPlaceEditReachesTheVideo();

private:
    QStringList importSlides(const QString &presentation);
    QString convertShow(const QString &presentation, ZoEffectModel *model);
    QString convertQuick(const QStringList &slides, ZoEffectModel *model);
    // The frame at 1 s of the quick conversion of a copy of the task's model; null on failure.
    QImage quickFrame(const QStringList &slides, const ZoEffectModel &task, const QString &name);
    // The task's overlay at the video's size.
    QImage expectedOverlay(const ZoEffectModel &task, const QString &name);
    // The editor on a copy of the task, as the main window opens it; its apply goes to the task.
    WatermarkSettingDlg *openEditor(const QStringList &slides, ZoEffectModel &task, bool &applied);
    ZomProfileData profile() const;

    // Holds the imported slides, work folders, videos and PNGs of every test; it is removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestWmRoad::initTestCase()
{
    // Without the real renderer the whole test case stops here, before any slot runs.
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    QVERIFY(QFile::exists(ZoPref::appDir() + QStringLiteral("/tranzo")));
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
    WmTest::registerDescriptions();
    ZoSkinItemModel::instance()->setCurrentSkin("default");
}

QStringList TestWmRoad::importSlides(const QString &presentation)
{
    const QString folder = m_dir.path() + QStringLiteral("/task/image");
    PPTSummaryThread thread;
    // Stays 0 if the finished signal never arrives, which makes the returned list empty.
    int count = 0;
    connect(&thread, &PPTSummaryThread::GetItemSummaryFinished, this,
            [&](const QString &, const QString &, int, int, int n, bool) { count = n; });
    // One presentation, one output folder and one 640x480 size; the slot counts them as slide
    // images.
    thread.addItems({presentation}, {folder}, {QStringLiteral("1212101010101_0")}, 0, {QSize(640, 480)});
    thread.start();
    // wait(20) returns false while the thread runs, so the loop keeps delivering queued signals to
    // the lambda until the thread ends.
    while (!thread.wait(20))
        QCoreApplication::processEvents();
    // Delivers any signal still queued after the thread has finished, so count is final before it
    // is used.
    QCoreApplication::processEvents();
    QStringList slides;
    // Slides are expected as 1.bmp up to count.bmp in the import folder.
    for (int i = 1; i <= count; ++i)
        slides << folder + QStringLiteral("/%1.bmp").arg(i);
    return slides;
}

ZomProfileData TestWmRoad::profile() const
{
    ZomProfileData p;
    // A 320x240, 25 fps MP4 profile; its size must agree with kVideo for the frame comparisons.
    p.values = {{"s", "320x240"}, {"r", "25"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"}, {"b/", "2000k"},
                {"f", "mp4"}, {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}, {"/name", "MP4"}};
    // Takes timings from the presentation; convertQuick switches this off and uses a fixed
    // duration instead.
    p.userItem.usePPTTime = true;
    p.userItem.usePPTSound = false;
    return p;
}

QString TestWmRoad::convertShow(const QString &presentation, ZoEffectModel *model)
{
    const QString work = m_dir.path() + QStringLiteral("/work-show/");
    QDir().mkpath(work);
    ZomProfileData data = profile();
    ZoPPTConveter converter(&data, work, 0, 0);
    SampleSettings settings;
    settings.secondsPerSlide = -1;
    settings.width = kVideo.width();
    settings.height = kVideo.height();
    converter.setSampleTask(presentation, QStringLiteral("show.mp4"), settings);
    converter.setSampleSize(kVideo.width(), kVideo.height());
    converter.setWatermarkModel(model);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    // Called directly right after start(), before waiting for convertFinished.
    converter.on_SummaryThreadFinished();
    // Returns an empty path on timeout or on a nonzero first signal argument; callers check
    // isEmpty().
    if (!finished.wait(kZoRenderWaitMs) || finished.at(0).at(0).toInt() != 0)
        return {};
    return converter.outputFile();
}

QString TestWmRoad::convertQuick(const QStringList &slides, ZoEffectModel *model)
{
    const QString work = m_dir.path() + QStringLiteral("/task/");
    ZomProfileData data = profile();
    // Each slide lasts 2 s, so the frame taken at 1 s falls on the first slide.
    data.userItem.usePPTTime = false;
    data.userItem.duration = 2;
    ZoPPTConveter converter(&data, work, 0, 0);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.setSlideImages(slides, 640, 480, QStringLiteral("quick.mp4"));
    converter.setWatermarkModel(model);
    converter.convertSlideImages();
    // The output path is read before the wait; an empty string is still returned if the conversion
    // fails.
    const QString out = converter.outputFile();
    if (!finished.wait(kZoRenderWaitMs) || finished.at(0).at(0).toInt() != 0)
        return {};
    return out;
}

QImage TestWmRoad::quickFrame(const QStringList &slides, const ZoEffectModel &task, const QString &name)
{
    ZoEffectModel forQuick;
    // The converter gets a pointer to this local copy, so task can be passed as const.
    forQuick = task;
    const QString quick = convertQuick(slides, &forQuick);
    if (quick.isEmpty())
        return QImage();
    // Returns the frame at 1.0 s and also saves it as name.png in m_dir.
    return WmTest::frameAt(quick, 1.0, m_dir.path() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QImage TestWmRoad::expectedOverlay(const ZoEffectModel &task, const QString &name)
{
    ZoEffectModel expected;
    expected = task;
    const QString path = m_dir.path() + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed save gives a null image, which the callers check for; otherwise the PNG is reloaded
    // as ARGB32 for comparison.
    if (!expected.saveWatermarkOverlay(path, kVideo))
        return QImage();
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

WatermarkSettingDlg *TestWmRoad::openEditor(const QStringList &slides, ZoEffectModel &task, bool &applied)
{
    auto *dlg = new WatermarkSettingDlg(nullptr, QStringLiteral("deck"));
    // The lambda keeps references to task and applied, so both must outlive the dialog; the tests
    // delete it before returning.
    connect(dlg, &WatermarkSettingDlg::apply, this, [&](ZoEffectModel *m) { takeOver(task, applied, m); });
    auto *copy = new ZoEffectModel;
    *copy = task;
    dlg->setData(slides, copy);
    dlg->resize(980, 620);
    dlg->show();
    return dlg;
}

void TestWmRoad::placedWatermarksReachTheVideo()
{
    // The deck must import as two slides, as the next checks require.
    const QString pptx = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!pptx.isEmpty());
    const QStringList slides = importSlides(pptx);
    QCOMPARE(slides.size(), 2);
    const QSize frameSize(640, 480);
    QCOMPARE(QImage(slides.first()).size(), frameSize);
    const QString logo = WmTest::writePicture(m_dir.path(), "logo.png", QSize(120, 80), WmTest::PictureColour);

    ZoEffectModel task;
    bool applied = false;
    WatermarkSettingDlg *dlg = openEditor(slides, task, applied);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    // The model the dialog edits; the checks before OK read it, not task.
    ZoEffectModel *copy = dlg->model();

    // A text watermark and a picture, both placed with the mouse on the preview.
    const WmTest::Placement placed = WmTest::placeTwoWatermarks(dlg, logo);
    QCOMPARE(copy->childCount(WM), 2);
    // Index 1 is the text and index 0 the picture, as the position checks below show.
    QCOMPARE(copy->value("wm_fontcolor", WM, 1).value<QColor>(), WmTest::TextColour);
    QCOMPARE(placed.pictureSize, QSize(120, 80));
    // Positions are in 640x480 frame coordinates, so these bounds prove both items were dragged
    // away from their starting places.
    QVERIFY(placed.picture.x() > 400 && placed.text.y() > 250);     // both really moved
    QCOMPARE(QPoint(copy->value("wm_hposition", WM, 0).toInt(), copy->value("wm_vposition", WM, 0).toInt()),
             placed.picture);
    QCOMPARE(QPoint(copy->value("wm_hposition", WM, 1).toInt(), copy->value("wm_vposition", WM, 1).toInt()),
             placed.text);
    // The text added last stays selected in both the preview and the list.
    QCOMPARE(dlg->player()->assistant()->currentItem(), 1);
    QCOMPARE(dlg->panel()->listWidget()->currentRow(), 1);
    WmTest::saveScreenshot(dlg, "watermark-road-editor");

    QTest::mouseClick(dlg->findChild<QPushButton *>("buttonOK"), Qt::LeftButton);
    QVERIFY(applied);
    QVERIFY(!dlg->isVisible());
    delete dlg;
    // Proves takeOver used the editor's render width, equal to the 640-pixel slide width.
    QCOMPARE(task.referenceWidth, 640);
    QCOMPARE(task.childCount(WM), 2);

    // What the frames must show: the overlay at the video's size.
    const QImage overlay = expectedOverlay(task, QStringLiteral("expected"));
    QVERIFY(!overlay.isNull());
    // The background the frames are compared with is the first slide scaled to the video size.
    const QImage slide = QImage(slides.first()).scaled(kVideo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    // Halves the editor's position and size for the video; the 120x80 logo becomes a 60x40 box.
    const QRect pictureBox(placed.picture / 2, placed.pictureSize / 2);

    ZoEffectModel forShow;
    forShow = task;
    const QString show = convertShow(pptx, &forShow);
    QVERIFY(!show.isEmpty());
    const QImage showFrame = WmTest::frameAt(show, 1.0, m_dir.path() + QStringLiteral("/show.png"));
    QCOMPARE(showFrame.size(), kVideo);
    // compareFrame returns an empty string on a match, otherwise a message that QCOMPARE prints.
    QCOMPARE(WmTest::compareFrame(showFrame, overlay, slide, pictureBox), QString());

    const QImage quick = quickFrame(slides, task, QStringLiteral("quick"));
    QCOMPARE(quick.size(), kVideo);
    QCOMPARE(WmTest::compareFrame(quick, overlay, slide, pictureBox), QString());

    // Both ways put the picture on the same pixels.
    const QRect showBox = WmTest::colourBox(showFrame, WmTest::PictureColour);
    const QRect quickBox = WmTest::colourBox(quick, WmTest::PictureColour);
    // The picture's colour box must land within 1 pixel of the expected corner; the message gives
    // the corner found.
    QVERIFY2(qAbs(showBox.left() - pictureBox.left()) <= 1 && qAbs(showBox.top() - pictureBox.top()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(showBox.left()).arg(showBox.top())));
    QVERIFY(qAbs(showBox.left() - quickBox.left()) <= 1 && qAbs(showBox.top() - quickBox.top()) <= 1);
    // Both conversions must also agree on the picture's size within 2 pixels.
    QVERIFY(qAbs(showBox.width() - quickBox.width()) <= 2 && qAbs(showBox.height() - quickBox.height()) <= 2);
    showFrame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-road-video.png"));
    quick.save(WmTest::artifactsDir() + QStringLiteral("/watermark-road-quick.png"));
}

void TestWmRoad::inPlaceEditReachesTheVideo()
{
    const QString pptx = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!pptx.isEmpty());
    const QStringList slides = importSlides(pptx);
    QCOMPARE(slides.size(), 2);

    ZoEffectModel task;
    bool applied = false;
    WatermarkSettingDlg *dlg = openEditor(slides, task, applied);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    ZoEffectModel *copy = dlg->model();

    // A big magenta text, its words completed in place on the preview.
    WmTest::addTextWatermark(dlg, QStringLiteral("VOR"));
    WmTest::styleMarkerText(dlg);
    ImagePresenter *view = dlg->player()->editView();
    view->grab();
    const QPoint corner(copy->value("wm_hposition", WM, 0).toInt(), copy->value("wm_vposition", WM, 0).toInt());
    // Double-clicks 5 pixels inside the text's top-left corner, mapped from frame coordinates to
    // the view's widget coordinates.
    QTest::mouseDClick(view, Qt::LeftButton, {},
                       ZomEffectEditAssistant::mapFromFrame(dlg->player()->frameSize(), view->pictureRect(),
                                                            corner + QPoint(5, 5)));
    QLineEdit *editor = dlg->player()->assistant()->editor();
    QVERIFY(editor->isVisible());
    // Appended to the existing word, giving "VORPANE".
    QTest::keyClicks(editor, QStringLiteral("PANE"));
    // A second text is added while the first is still being edited.
    WmTest::addTextWatermark(dlg, QStringLiteral("draft"));
    view->grab();
    WmTest::saveScreenshot(dlg, "watermark-road-inplace-editor");
    // The edit typed before the second text was added is kept on the watermark at index 1.
    QCOMPARE(copy->value("wm_textcontent", WM, 1).toString(), QStringLiteral("VORPANE"));

    QTest::mouseClick(dlg->findChild<QPushButton *>("buttonOK"), Qt::LeftButton);
    QVERIFY(applied);
    delete dlg;

    const QImage frame = quickFrame(slides, task, QStringLiteral("inplace"));
    QCOMPARE(frame.size(), kVideo);
    frame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-road-inplace-video.png"));

    // The edited text is in the video, where and as wide as the editor drew it.
    const QRect drawn = WmTest::colourBox(expectedOverlay(task, QStringLiteral("inplace-expected")),
                                          WmTest::TextColour);
    const QRect shown = WmTest::colourBox(frame, WmTest::TextColour);
    // The text watermark's size as stored in the model after apply.
    const QSize textSize(task.value("wm_imagewidth", WM, 1).toInt(), task.value("wm_imageheight", WM, 1).toInt());
    // Guards against a colour box of only a few stray pixels: it must be wider than a quarter of
    // the text's size.
    QVERIFY2(drawn.width() > textSize.width() / 4, qPrintable(QString::number(drawn.width())));
    // The encoder's colour subsampling eats a little of the letters' edges.
    QVERIFY2(drawn.adjusted(-2, -2, 2, 2).contains(shown) && shown.width() * 100 >= drawn.width() * 85
                 && shown.height() * 100 >= drawn.height() * 85,
             qPrintable(QStringLiteral("text at %1,%2 %3x%4, drawn at %5,%6 %7x%8")
                            .arg(shown.left()).arg(shown.top()).arg(shown.width()).arg(shown.height())
                            .arg(drawn.left()).arg(drawn.top()).arg(drawn.width()).arg(drawn.height())));
}

ZO_TEST_MAIN_BIN(TestWmRoad)
#include "tst_wmroad.moc"
