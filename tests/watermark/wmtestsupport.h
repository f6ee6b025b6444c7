#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;
class WatermarkSettingDlg;

// Shared pieces of the watermark editor tests.
namespace WmTest {

// Writes a picture of one colour and answers its path.
QString writePicture(const QString &folder, const QString &name, const QSize &size, const QColor &colour);
// The folder screenshots go to: VORPANE_TEST_ARTIFACTS, else the build's test-artifacts, plus "/gui".
QString artifactsDir();
// Grabs the widget into artifactsDir()/name.png and answers the path.
QString saveScreenshot(QWidget *widget, const QString &name);
// Registers the watermark description table once.
void registerDescriptions();

int channelDiff(QRgb a, QRgb b);
QColor meanColour(const QImage &image, const QRect &rect);
// The box around the pixels close to the colour.
QRect colourBox(const QImage &image, const QColor &colour);
// One frame of a video at the time, through ffmpeg.
QImage frameAt(const QString &video, double seconds, const QString &png);

// Where the user put the two watermarks, in frame pixels.
struct Placement
{
    QPoint picture;
    QSize pictureSize;
    QPoint text;
};
extern const QColor PictureColour;
extern const QColor TextColour;
// Adds a text watermark with the panel's button and types its text into the new row.
void addTextWatermark(WatermarkSettingDlg *dlg, const QString &text);
// Adds the picture at path with the panel's button, through the file dialog.
void addPictureWatermark(WatermarkSettingDlg *dlg, const QString &path);
// The current text watermark in bold 40 pt, in TextColour.
void styleMarkerText(WatermarkSettingDlg *dlg);
// In an open dialog whose model has no watermark yet: adds a bold magenta
// text "VORPANE" and the picture at logo, then drags the picture up and to
// the right and the text down with the mouse on the preview.
Placement placeTwoWatermarks(WatermarkSettingDlg *dlg, const QString &logo);
// Empty when the frame shows the overlay where it is opaque, the slide
// elsewhere and the picture's colour inside box; otherwise what differs.
QString compareFrame(const QImage &frame, const QImage &overlay, const QImage &slide, const QRect &box);

} // namespace WmTest
