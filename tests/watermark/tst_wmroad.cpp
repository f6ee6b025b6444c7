#include "imageplayer.h"
#include "pptsummarythread.h"
#include "qtcolorcombobox.h"
#include "watermarksettingdlg.h"
#include "wmtestsupport.h"
#include "zoeffectmodel.h"
#include "zofiledialogs.h"
#include "zokarvexinterface.h"
#include "zomediafixtures.h"
#include "zomwatermarkassistant.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"
#include "zolistitemwidget.h"
#include "zowatermarksettingwidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace Fx = ZoPresentationFixtures;

namespace {

const QString WM = QStringLiteral("Watermark");
const QSize kVideo(320, 240);
const QColor kPictureColour(0, 160, 255);
const QColor kTextColour(Qt::magenta);

QImage frameAt(const QString &video, double seconds, const QString &png)
{
    ZoMediaFixtures::ffmpeg({QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"), video,
                             QStringLiteral("-frames:v"), QStringLiteral("1"), png});
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

int channelDiff(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

QColor meanColour(const QImage &image, const QRect &rect)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The box around the pixels close to the colour.
QRect colourBox(const QImage &image, const QColor &colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (channelDiff(image.pixel(x, y), colour.rgb()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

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
    void dragInView(ImagePresenter *view, const QPoint &from, const QPoint &step, int count);
    QPoint stepFor(const QRect &area, const QSize &frame, const QPoint &frameOffset, int count) const;
    QString convertShow(const QString &presentation, ZoEffectModel *model);
    QString convertQuick(const QStringList &slides, ZoEffectModel *model);
    void checkFrame(const QImage &frame, const QImage &overlay, const QImage &slide, const QRect &pictureBox,
                    const char *which);
    ZomProfileData profile() const;

    QTemporaryDir m_dir;
};

void TestWmRoad::initTestCase()
{
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
    ZoKarvexInterface *k = createKarvex();
    const bool usable = k->isAutomationUsable();
    destroyKarvex(&k);
    QVERIFY2(usable, "LibreOffice must be installed for the end-to-end tests");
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

QPoint TestWmRoad::stepFor(const QRect &area, const QSize &frame, const QPoint &frameOffset, int count) const
{
    return QPoint(qRound(double(frameOffset.x()) / count * area.width() / frame.width()),
                  qRound(double(frameOffset.y()) / count * area.height() / frame.height()));
}

void TestWmRoad::dragInView(ImagePresenter *view, const QPoint &from, const QPoint &step, int count)
{
    QTest::mouseMove(view, from);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QPoint p = from;
    for (int i = 0; i < count; ++i) {
        p += step;
        QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, p);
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

void TestWmRoad::checkFrame(const QImage &frame, const QImage &overlay, const QImage &slide, const QRect &pictureBox,
                            const char *which)
{
    QCOMPARE(frame.size(), kVideo);
    // The picture's inside has the picture's colour.
    const QColor inside = meanColour(frame, pictureBox.adjusted(3, 3, -3, -3));
    QVERIFY2(channelDiff(inside.rgb(), kPictureColour.rgb()) < 45, which);
    // Where the overlay is opaque the frame shows it; elsewhere the slide.
    qint64 onDiff = 0, onCount = 0, offDiff = 0, offCount = 0, textCount = 0;
    for (int y = 0; y < kVideo.height(); ++y) {
        for (int x = 0; x < kVideo.width(); ++x) {
            const QRgb o = overlay.pixel(x, y);
            if (qAlpha(o) == 255) {
                onDiff += channelDiff(frame.pixel(x, y), o);
                ++onCount;
                if (channelDiff(o, kTextColour.rgb()) < 30)
                    ++textCount;
            } else if (qAlpha(o) == 0 && (x + y) % 5 == 0) {
                offDiff += channelDiff(frame.pixel(x, y), slide.pixel(x, y));
                ++offCount;
            }
        }
    }
    QVERIFY2(textCount > 100, which);
    QVERIFY2(onDiff / onCount < 70, qPrintable(QStringLiteral("%1 on %2").arg(which).arg(onDiff / onCount)));
    QVERIFY2(offDiff / offCount < 30, qPrintable(QStringLiteral("%1 off %2").arg(which).arg(offDiff / offCount)));
}

void TestWmRoad::placedWatermarksReachTheVideo()
{
    const QString pptx = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!pptx.isEmpty());
    const QStringList slides = importSlides(pptx);
    QCOMPARE(slides.size(), 2);
    const QSize frameSize(640, 480);
    QCOMPARE(QImage(slides.first()).size(), frameSize);
    const QString logo = WmTest::writePicture(m_dir.path(), "logo.png", QSize(120, 80), kPictureColour);

    // The editor, as the main window opens it for the task.
    ZoEffectModel task;
    bool applied = false;
    auto *dlg = new WatermarkSettingDlg(nullptr, QStringLiteral("deck"));
    connect(dlg, &WatermarkSettingDlg::apply, this, [&](ZoEffectModel *m) { takeOver(task, applied, m); });
    auto *copy = new ZoEffectModel;
    copy->operator=(task);
    dlg->setData(slides, copy);
    dlg->resize(980, 620);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));

    // A text watermark, typed in its row, bold magenta 40 pt.
    QTest::mouseClick(dlg->findChild<QToolButton *>("addTextWmBtn"), Qt::LeftButton);
    auto *rowEditor = dlg->panel()->findChild<QLineEdit *>("waterLineEdit");
    QTest::keyClicks(rowEditor, "VORPANE");
    QTest::keyClick(rowEditor, Qt::Key_Return);
    dlg->panel()->findChild<QSpinBox *>("sizeSpinBox")->setValue(40);
    auto *style = dlg->panel()->findChild<QComboBox *>("styleComboBox");
    style->setCurrentIndex(2);
    emit style->activated(2);
    auto *colours = dlg->panel()->findChild<QtColorComboBox *>("colorComboBox");
    colours->setCurrentColor(kTextColour);
    emit colours->QComboBox::activated(colours->currentIndex());
    QCOMPARE(copy->value("wm_fontcolor", WM, 0).value<QColor>(), kTextColour);
    QCOMPARE(copy->value("wm_hposition", WM, 0).toInt(), 64);

    // A picture watermark.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &) {
        ZoFileDialogAnswer a;
        a.paths << logo;
        return a;
    });
    QTest::mouseClick(dlg->findChild<QToolButton *>("addImageWmBtn"), Qt::LeftButton);
    ZoFileDialogs::setScript({});
    QCOMPARE(copy->childCount(WM), 2);
    const QPoint pictureStart(copy->value("wm_hposition", WM, 0).toInt(), copy->value("wm_vposition", WM, 0).toInt());
    QCOMPARE(pictureStart, QPoint(94, 78));

    // Both placed with the mouse on the preview.
    ImagePresenter *view = dlg->player()->editView();
    view->grab();
    const QRect area = view->pictureRect();
    const int steps = 8;
    const QPoint pictureStep = stepFor(area, frameSize, QPoint(400, -40), steps);
    dragInView(view, ZomEffectEditAssistant::mapFromFrame(frameSize, area, pictureStart + QPoint(60, 40)), pictureStep,
               steps);
    const QPoint pictureAt = pictureStart + steps * QPoint(ZomEffectEditAssistant::scaleDx(frameSize, area, pictureStep.x()),
                                                           ZomEffectEditAssistant::scaleDy(frameSize, area, pictureStep.y()));
    QCOMPARE(QPoint(copy->value("wm_hposition", WM, 0).toInt(), copy->value("wm_vposition", WM, 0).toInt()), pictureAt);

    const QPoint textStart(64, 48);
    const QPoint textStep = stepFor(area, frameSize, QPoint(20, 240), steps);
    dragInView(view, ZomEffectEditAssistant::mapFromFrame(frameSize, area, textStart + QPoint(30, 20)), textStep, steps);
    QCOMPARE(dlg->player()->assistant()->currentItem(), 1);
    QCOMPARE(dlg->panel()->listWidget()->currentRow(), 1);
    const QPoint textAt = textStart + steps * QPoint(ZomEffectEditAssistant::scaleDx(frameSize, area, textStep.x()),
                                                     ZomEffectEditAssistant::scaleDy(frameSize, area, textStep.y()));
    QCOMPARE(QPoint(copy->value("wm_hposition", WM, 1).toInt(), copy->value("wm_vposition", WM, 1).toInt()), textAt);
    view->grab();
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
    const QRect pictureBox(pictureAt / 2, QSize(60, 40));

    ZoEffectModel forShow;
    forShow = task;
    const QString show = convertShow(pptx, &forShow);
    QVERIFY(!show.isEmpty());
    const QImage showFrame = frameAt(show, 1.0, m_dir.path() + QStringLiteral("/show.png"));
    checkFrame(showFrame, overlay, slide, pictureBox, "conversion");

    ZoEffectModel forQuick;
    forQuick = task;
    const QString quick = convertQuick(slides, &forQuick);
    QVERIFY(!quick.isEmpty());
    const QImage quickFrame = frameAt(quick, 1.0, m_dir.path() + QStringLiteral("/quick.png"));
    checkFrame(quickFrame, overlay, slide, pictureBox, "quick");

    // Both ways put the picture on the same pixels.
    const QRect showBox = colourBox(showFrame, kPictureColour);
    const QRect quickBox = colourBox(quickFrame, kPictureColour);
    QVERIFY2(qAbs(showBox.left() - pictureBox.left()) <= 1 && qAbs(showBox.top() - pictureBox.top()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(showBox.left()).arg(showBox.top())));
    QVERIFY(qAbs(showBox.left() - quickBox.left()) <= 1 && qAbs(showBox.top() - quickBox.top()) <= 1);
    QVERIFY(qAbs(showBox.width() - quickBox.width()) <= 2 && qAbs(showBox.height() - quickBox.height()) <= 2);
    showFrame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-road-video.png"));
    quickFrame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-road-quick.png"));
}

ZO_TEST_MAIN_BIN(TestWmRoad)
#include "tst_wmroad.moc"
