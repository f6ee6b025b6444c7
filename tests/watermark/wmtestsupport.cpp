/*
 * Helpers for the watermark editor tests: they write one-colour pictures and screenshots, measure
 * colours in images, pull single video frames through ffmpeg, and drive a WatermarkSettingDlg with
 * clicks, typing and mouse drags. placeTwoWatermarks builds on addTextWatermark, styleMarkerText
 * and addPictureWatermark, reading each start position from the dialog's model right after the add
 * and then dragging on the preview. compareFrame checks a rendered frame against an overlay image,
 * a slide image and the picture's box, using channelDiff and meanColour with fixed tolerances.
 */
#include "wmtestsupport.h"

#include "effectdescription.h"
#include "imageplayer.h"
#include "qtcolorcombobox.h"
#include "watermarksettingdlg.h"
#include "zoeffectmodel.h"
#include "zofiledialogs.h"
#include "zolistitemwidget.h"
#include "zomediafixtures.h"
#include "zomwatermarkassistant.h"
#include "zotestenv.h"
#include "zowatermarksettingwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace WmTest {

QString writePicture(const QString &folder, const QString &name, const QSize &size, const QColor &colour)
{
    // An empty string is answered when saving fails, so callers can test the result.
    QDir().mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    return image.save(path) ? path : QString();
}

QString artifactsDir()
{
    QString root = qEnvironmentVariable("VORPANE_TEST_ARTIFACTS");
    if (root.isEmpty())
        root = ZoTestEnv::buildDir() + QStringLiteral("/test-artifacts");
    const QString dir = root + QStringLiteral("/gui");
    QDir().mkpath(dir);
    return dir;
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = artifactsDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    // The result of save is not checked: the path is answered even when no file was written.
    widget->grab().save(path);
    return path;
}

void registerDescriptions()
{
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
}

} // namespace WmTest

namespace WmTest {

const QColor PictureColour(0, 160, 255);
const QColor TextColour(Qt::magenta);

int channelDiff(QRgb a, QRgb b)
{
    // Alpha is ignored and the sum ranges from 0 to 765; PictureColour (0,160,255) against magenta
    // (255,0,255) gives 255 + 160 + 0 = 415.
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

QColor meanColour(const QImage &image, const QRect &rect)
{
    // The bottom and right edges are inclusive, and the caller must keep rect inside the image; an
    // empty rect leaves n at zero and answers an invalid QColor. Integer division truncates each
    // mean.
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

QRect colourBox(const QImage &image, const QColor &colour)
{
    // Each matching pixel, within 60 of the colour, is united into the box; with no match the box
    // stays null.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (channelDiff(image.pixel(x, y), colour.rgb()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage frameAt(const QString &video, double seconds, const QString &png)
{
    // With -ss before -i, ffmpeg seeks in the input and -frames:v 1 writes a single frame to png,
    // which is then read back; a failed read gives a null image.
    ZoMediaFixtures::ffmpeg({QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"), video,
                             QStringLiteral("-frames:v"), QStringLiteral("1"), png});
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

namespace {

// The group name that every wm_ key is read under.
const QString WM = QStringLiteral("Watermark");

QPoint stepFor(const QRect &area, const QSize &frame, const QPoint &frameOffset, int count)
{
    // The offset is divided by count, then scaled from frame to widget pixels: offset x 400, count
    // 8, area width 640, frame width 1280 gives 400/8*640/1280 = 25 per step. Rounding per step is
    // why drag answers the offset its steps really make.
    return QPoint(qRound(double(frameOffset.x()) / count * area.width() / frame.width()),
                  qRound(double(frameOffset.y()) / count * area.height() / frame.height()));
}

// Presses at from, moves count steps with the button held, releases; answers
// the offset in frame pixels that the steps make.
QPoint drag(ImagePresenter *view, const QSize &frame, const QPoint &frameFrom, const QPoint &frameOffset, int count)
{
    const QRect area = view->pictureRect();
    const QPoint step = stepFor(area, frame, frameOffset, count);
    QPoint p = ZomEffectEditAssistant::mapFromFrame(frame, area, frameFrom);
    QTest::mouseMove(view, p);
    QTest::mousePress(view, Qt::LeftButton, {}, p);
    for (int i = 0; i < count; ++i) {
        p += step;
        // Buttons reports the left button held while button is NoButton, as for a move during a
        // drag.
        QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, p);
    // One step is scaled back to frame pixels and multiplied by count: 25 widget pixels in the
    // example give 50, times 8 = 400.
    return count * QPoint(ZomEffectEditAssistant::scaleDx(frame, area, step.x()),
                          ZomEffectEditAssistant::scaleDy(frame, area, step.y()));
}

QPoint position(ZoEffectModel *model, int pos)
{
    return QPoint(model->value(QStringLiteral("wm_hposition"), WM, pos).toInt(),
                  model->value(QStringLiteral("wm_vposition"), WM, pos).toInt());
}

} // namespace

void addTextWatermark(WatermarkSettingDlg *dlg, const QString &text)
{
    QTest::mouseClick(dlg->findChild<QToolButton *>(QStringLiteral("addTextWmBtn")), Qt::LeftButton);
    // The new row is current and editing; every text row has an editor of that name.
    ZoEffectListWidget *list = dlg->panel()->listWidget();
    auto *rowEditor = list->itemWidget(list->currentItem())->findChild<QLineEdit *>(QStringLiteral("waterLineEdit"));
    // Return ends editing so the typed text is committed to the row.
    QTest::keyClicks(rowEditor, text);
    QTest::keyClick(rowEditor, Qt::Key_Return);
}

void addPictureWatermark(WatermarkSettingDlg *dlg, const QString &path)
{
    // The script answers the next file dialog with path instead of showing one; capturing path by
    // reference holds only because the script is cleared before the function returns.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &) {
        ZoFileDialogAnswer a;
        a.paths << path;
        return a;
    });
    QTest::mouseClick(dlg->findChild<QToolButton *>(QStringLiteral("addImageWmBtn")), Qt::LeftButton);
    // Clearing keeps later dialogs from getting this answer.
    ZoFileDialogs::setScript({});
}

void styleMarkerText(WatermarkSettingDlg *dlg)
{
    dlg->panel()->findChild<QSpinBox *>(QStringLiteral("sizeSpinBox"))->setValue(40);
    auto *style = dlg->panel()->findChild<QComboBox *>(QStringLiteral("styleComboBox"));
    // activated is emitted by hand because setCurrentIndex does not emit it; Qt sends it only for
    // a user's choice.
    style->setCurrentIndex(2);
    emit style->activated(2);
    auto *colours = dlg->panel()->findChild<QtColorComboBox *>(QStringLiteral("colorComboBox"));
    colours->setCurrentColor(TextColour);
    // Qualified with QComboBox so the base class's activated signal with an index is emitted.
    emit colours->QComboBox::activated(colours->currentIndex());
}

Placement placeTwoWatermarks(WatermarkSettingDlg *dlg, const QString &logo)
{
    Placement placed;
    ZoEffectModel *model = dlg->model();
    ImagePresenter *view = dlg->player()->editView();
    const QSize frame = dlg->player()->frameSize();

    addTextWatermark(dlg, QStringLiteral("VORPANE"));
    styleMarkerText(dlg);
    // Row 0 is read right after each add, so each start is that of the watermark just added.
    const QPoint textStart = position(model, 0);

    addPictureWatermark(dlg, logo);
    const QPoint pictureStart = position(model, 0);
    placed.pictureSize = QSize(model->value(QStringLiteral("wm_imagewidth"), WM, 0).toInt(),
                               model->value(QStringLiteral("wm_imageheight"), WM, 0).toInt());

    view->grab();                       // the preview has painted: its geometry is known
    // The picture is pressed at its centre and moved 5/8 of the frame right and 1/12 up in 8
    // steps: a 1280x720 frame gives an offset of (800, -60).
    placed.picture = pictureStart
                     + drag(view, frame, pictureStart + QPoint(placed.pictureSize.width() / 2, placed.pictureSize.height() / 2),
                            QPoint(frame.width() * 5 / 8, -frame.height() / 12), 8);
    // The text is pressed 30 by 20 inside its start and moved 1/32 right and half the height down:
    // (40, 360) for 1280x720.
    placed.text = textStart + drag(view, frame, textStart + QPoint(30, 20), QPoint(frame.width() / 32, frame.height() / 2), 8);
    view->grab();
    return placed;
}

QString compareFrame(const QImage &frame, const QImage &overlay, const QImage &slide, const QRect &box)
{
    // Shrinking the box by 3 pixels on each side keeps its edge pixels out of the mean.
    const QColor inside = meanColour(frame, box.adjusted(3, 3, -3, -3));
    if (channelDiff(inside.rgb(), PictureColour.rgb()) >= 45)
        return QStringLiteral("picture region %1").arg(inside.name());
    // Frame, overlay and slide must share a size, since the loop runs over the frame's. Opaque
    // overlay pixels are compared with the overlay, fully transparent ones with the slide on every
    // fifth diagonal, where (x + y) % 5 is 0; partly transparent ones are skipped.
    qint64 onDiff = 0, onCount = 0, offDiff = 0, offCount = 0, textCount = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb o = overlay.pixel(x, y);
            if (qAlpha(o) == 255) {
                onDiff += channelDiff(frame.pixel(x, y), o);
                ++onCount;
                // Only opaque pixels within 30 of TextColour count as text; more than 100 are
                // required.
                if (channelDiff(o, TextColour.rgb()) < 30)
                    ++textCount;
            } else if (qAlpha(o) == 0 && (x + y) % 5 == 0) {
                offDiff += channelDiff(frame.pixel(x, y), slide.pixel(x, y));
                ++offCount;
            }
        }
    }
    if (textCount <= 100)
        return QStringLiteral("text pixels %1").arg(textCount);
    // A zero count fails the check and is reported as -1.
    if (onCount == 0 || onDiff / onCount >= 70)
        return QStringLiteral("overlay differs by %1").arg(onCount ? onDiff / onCount : -1);
    if (offCount == 0 || offDiff / offCount >= 30)
        return QStringLiteral("slide differs by %1").arg(offCount ? offDiff / offCount : -1);
    return QString();
}

} // namespace WmTest
