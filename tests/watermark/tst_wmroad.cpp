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

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace Fx = ZoPresentationFixtures;

namespace {

const QString WM = QStringLiteral("Watermark");
const QSize kVideo(320, 240);

// What the task does with the dialog's apply(): the task's model becomes a copy
// whose reference size is the size the editor rendered at.
void takeOver(ZoEffectModel &task, bool &applied, ZoEffectModel *edited)
{
    if (!edited->hasWatermark)
        return;
    task = *edited;
    task.referenceWidth = edited->renderWidth;
    task.referenceHeight = edited->renderHeight;
    applied = true;
}

} // namespace

class TestWmRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void placedWatermarksReachTheVideo();

private:
    QStringList importSlides(const QString &presentation);
    QString convertShow(const QString &presentation, ZoEffectModel *model);
    QString convertQuick(const QStringList &slides, ZoEffectModel *model);
    ZomProfileData profile() const;

    QTemporaryDir m_dir;
};

void TestWmRoad::initTestCase()
{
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
    int count = 0;
    connect(&thread, &PPTSummaryThread::GetItemSummaryFinished, this,
            [&](const QString &, const QString &, int, int, int n, bool) { count = n; });
    thread.addItems({presentation}, {folder}, {QStringLiteral("1212101010101_0")}, 0, {QSize(640, 480)});
    thread.start();
    while (!thread.wait(20))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QStringList slides;
    for (int i = 1; i <= count; ++i)
        slides << folder + QStringLiteral("/%1.bmp").arg(i);
    return slides;
}

ZomProfileData TestWmRoad::profile() const
{
    ZomProfileData p;
    p.values = {{"s", "320x240"}, {"r", "25"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"}, {"b/", "2000k"},
                {"f", "mp4"}, {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}, {"/name", "MP4"}};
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
    converter.on_SummaryThreadFinished();
    if (!finished.wait(240000) || finished.at(0).at(0).toInt() != 0)
        return {};
    return converter.outputFile();
}

QString TestWmRoad::convertQuick(const QStringList &slides, ZoEffectModel *model)
{
    const QString work = m_dir.path() + QStringLiteral("/task/");
    ZomProfileData data = profile();
    data.userItem.usePPTTime = false;
    data.userItem.duration = 2;
    ZoPPTConveter converter(&data, work, 0, 0);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.setSlideImages(slides, 640, 480, QStringLiteral("quick.mp4"));
    converter.setWatermarkModel(model);
    converter.convertSlideImages();
    const QString out = converter.outputFile();
    if (!finished.wait(120000) || finished.at(0).at(0).toInt() != 0)
        return {};
    return out;
}

void TestWmRoad::placedWatermarksReachTheVideo()
{
    const QString pptx = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!pptx.isEmpty());
    const QStringList slides = importSlides(pptx);
    QCOMPARE(slides.size(), 2);
    const QSize frameSize(640, 480);
    QCOMPARE(QImage(slides.first()).size(), frameSize);
    const QString logo = WmTest::writePicture(m_dir.path(), "logo.png", QSize(120, 80), WmTest::PictureColour);

    // The editor, as the main window opens it for the task.
    ZoEffectModel task;
    bool applied = false;
    auto *dlg = new WatermarkSettingDlg(nullptr, QStringLiteral("deck"));
    connect(dlg, &WatermarkSettingDlg::apply, this, [&](ZoEffectModel *m) { takeOver(task, applied, m); });
    auto *copy = new ZoEffectModel;
    *copy = task;
    dlg->setData(slides, copy);
    dlg->resize(980, 620);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));

    // A text watermark and a picture, both placed with the mouse on the preview.
    const WmTest::Placement placed = WmTest::placeTwoWatermarks(dlg, logo);
    QCOMPARE(copy->childCount(WM), 2);
    QCOMPARE(copy->value("wm_fontcolor", WM, 1).value<QColor>(), WmTest::TextColour);
    QCOMPARE(placed.pictureSize, QSize(120, 80));
    QVERIFY(placed.picture.x() > 400 && placed.text.y() > 250);     // both really moved
    QCOMPARE(QPoint(copy->value("wm_hposition", WM, 0).toInt(), copy->value("wm_vposition", WM, 0).toInt()),
             placed.picture);
    QCOMPARE(QPoint(copy->value("wm_hposition", WM, 1).toInt(), copy->value("wm_vposition", WM, 1).toInt()),
             placed.text);
    QCOMPARE(dlg->player()->assistant()->currentItem(), 1);
    QCOMPARE(dlg->panel()->listWidget()->currentRow(), 1);
    WmTest::saveScreenshot(dlg, "watermark-road-editor");

    QTest::mouseClick(dlg->findChild<QPushButton *>("buttonOK"), Qt::LeftButton);
    QVERIFY(applied);
    QVERIFY(!dlg->isVisible());
    delete dlg;
    QCOMPARE(task.referenceWidth, 640);
    QCOMPARE(task.childCount(WM), 2);

    // What the frames must show: the overlay at the video's size.
    ZoEffectModel expected;
    expected = task;
    const QString overlayPath = m_dir.path() + QStringLiteral("/expected.png");
    QVERIFY(expected.saveWatermarkOverlay(overlayPath, kVideo));
    const QImage overlay = QImage(overlayPath).convertToFormat(QImage::Format_ARGB32);
    const QImage slide = QImage(slides.first()).scaled(kVideo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    const QRect pictureBox(placed.picture / 2, placed.pictureSize / 2);

    ZoEffectModel forShow;
    forShow = task;
    const QString show = convertShow(pptx, &forShow);
    QVERIFY(!show.isEmpty());
    const QImage showFrame = WmTest::frameAt(show, 1.0, m_dir.path() + QStringLiteral("/show.png"));
    QCOMPARE(showFrame.size(), kVideo);
    QCOMPARE(WmTest::compareFrame(showFrame, overlay, slide, pictureBox), QString());

    ZoEffectModel forQuick;
    forQuick = task;
    const QString quick = convertQuick(slides, &forQuick);
    QVERIFY(!quick.isEmpty());
    const QImage quickFrame = WmTest::frameAt(quick, 1.0, m_dir.path() + QStringLiteral("/quick.png"));
    QCOMPARE(quickFrame.size(), kVideo);
    QCOMPARE(WmTest::compareFrame(quickFrame, overlay, slide, pictureBox), QString());

    // Both ways put the picture on the same pixels.
    const QRect showBox = WmTest::colourBox(showFrame, WmTest::PictureColour);
    const QRect quickBox = WmTest::colourBox(quickFrame, WmTest::PictureColour);
    QVERIFY2(qAbs(showBox.left() - pictureBox.left()) <= 1 && qAbs(showBox.top() - pictureBox.top()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(showBox.left()).arg(showBox.top())));
    QVERIFY(qAbs(showBox.left() - quickBox.left()) <= 1 && qAbs(showBox.top() - quickBox.top()) <= 1);
    QVERIFY(qAbs(showBox.width() - quickBox.width()) <= 2 && qAbs(showBox.height() - quickBox.height()) <= 2);
    showFrame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-road-video.png"));
    quickFrame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-road-quick.png"));
}

ZO_TEST_MAIN_BIN(TestWmRoad)
#include "tst_wmroad.moc"
