/*
 * Checks that a watermark made on one frame shape lands in the same place when carried to a deck
 * of another shape. A source model holds one text or picture item and renders its preview at the
 * "made" size. A copy then takes the source's render size as its reference size, as Apply to All
 * Items leaves it. From that copy two results are compared. The first is the overlay saved at
 * twice the "shown" frame, as the video gets it. The second is what the setting dialog shows after
 * opening it on a slide of the shown size. Helpers in the anonymous namespace find coloured boxes
 * in images and compare rectangles with a tolerance.
 */
#include "imageplayer.h"
#include "watermarksettingdlg.h"
#include "wmtestsupport.h"
#include "zoeffectmodel.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QDir>
#include <QFont>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The item type under which every value is read and written.
const QString WM = QStringLiteral("Watermark");
const QColor TextRed(255, 0, 0);

// Reads the position of item 0, the only item these cases create.
QPoint positionOf(ZoEffectModel *model)
{
    return QPoint(model->value(QStringLiteral("wm_hposition"), WM, 0).toInt(),
                  model->value(QStringLiteral("wm_vposition"), WM, 0).toInt());
}

QSize pictureSizeOf(ZoEffectModel *model)
{
    return QSize(model->value(QStringLiteral("wm_imagewidth"), WM, 0).toInt(),
                 model->value(QStringLiteral("wm_imageheight"), WM, 0).toInt());
}

// The box around the opaque pixels of the colour in an overlay.
QRect overlayBox(const QImage &overlay, const QColor &colour)
{
    // The box grows by a 1x1 rectangle for each matching pixel. It stays an empty QRect when no
    // pixel matches.
    QRect box;
    for (int y = 0; y < overlay.height(); ++y) {
        for (int x = 0; x < overlay.width(); ++x) {
            const QRgb p = overlay.pixel(x, y);
            // A pixel counts when it is more than half opaque and its channelDiff from the colour
            // is under 90.
            if (qAlpha(p) > 128 && WmTest::channelDiff(p, colour.rgb()) < 90)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QString describe(const QRect &r)
{
    // Gives "nothing" for an empty rect, or "left,top widthxheight", for the failure messages.
    return r.isEmpty() ? QStringLiteral("nothing")
                       : QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

bool near(const QRect &a, const QRect &b, int tolerance)
{
    // Two empty rects match and one empty against one non-empty does not, so a missing drawing
    // fails instead of passing on loose edges.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    // Every edge must lie within the tolerance. right() and bottom() are the last pixel inside, so
    // a change in size also counts.
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance
           && qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

QRect scaledRect(const QRect &r, double k)
{
    // The origin and the size are scaled and rounded separately: (10,20 30x15) at 2 gives (20,40
    // 60x30). An empty rect stays as it is.
    return r.isEmpty() ? r : QRect(qRound(r.left() * k), qRound(r.top() * k), qRound(r.width() * k),
                                   qRound(r.height() * k));
}

} // namespace

// A watermark made on the slides of one deck and carried to a deck of
// another shape: its editor shows it where that deck's video gets it, and a
// picture that keeps its ratio keeps its shape in both.
class TestWmShape : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void carriedToAnotherShape_data();
    void carriedToAnotherShape();

private:
    // Lives as long as the test object and holds the logo and one folder for each shown size. Rows
    // with the same shown size reuse, and overwrite, the same folder.
    QTemporaryDir m_dir;
    // Path of the 200x100 picture, a 2:1 shape, used by every picture row.
    QString m_logo;
};

void TestWmShape::initTestCase()
{
    WmTest::registerDescriptions();
    // The setting dialog opened later needs the "default" skin loaded.
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin("default"));
    m_logo = WmTest::writePicture(m_dir.path(), QStringLiteral("logo.png"), QSize(200, 100), WmTest::PictureColour);
    QVERIFY(!m_logo.isEmpty());
}

void TestWmShape::carriedToAnotherShape_data()
{
    QTest::addColumn<QSize>("made");        // frame the watermark was placed on
    QTest::addColumn<QSize>("shown");       // frame of the deck it is carried to
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("keepRatio");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");        // a picture's size; a text's point size as width
    QTest::addColumn<QPoint>("expectedPosition");
    QTest::addColumn<QSize>("expectedSize");

    // The expected values follow one pattern. Positions scale along each axis on their own: 308 ×
    // 360/480 = 231, and 350 × 0.75 = 262.5, which becomes 262. Text size and kept-ratio pictures
    // scale by the smaller of the two axis factors: 640×480 to 640×360 gives min(1, 0.75), so 40
    // becomes 30 and 200x100 becomes 150x75. The opposite way gives min(1, 4/3) = 1, so the size
    // stays. Free pictures scale each axis: 75 × 4/3 = 100.
    const QSize four(640, 480), wide(640, 360);
    QTest::newRow("text 4:3 to 16:9") << four << wide << true << true << QPoint(164, 308) << QSize(40, 0)
                                      << QPoint(164, 231) << QSize(30, 0);
    QTest::newRow("picture kept 4:3 to 16:9") << four << wide << false << true << QPoint(20, 350) << QSize(200, 100)
                                              << QPoint(20, 262) << QSize(150, 75);
    QTest::newRow("picture free 4:3 to 16:9") << four << wide << false << false << QPoint(20, 350)
                                              << QSize(200, 100) << QPoint(20, 262) << QSize(200, 75);
    QTest::newRow("text 16:9 to 4:3") << wide << four << true << true << QPoint(164, 231) << QSize(30, 0)
                                      << QPoint(164, 308) << QSize(30, 0);
    QTest::newRow("picture kept 16:9 to 4:3") << wide << four << false << true << QPoint(20, 262) << QSize(150, 75)
                                              << QPoint(20, 349) << QSize(150, 75);
    QTest::newRow("picture free 16:9 to 4:3") << wide << four << false << false << QPoint(20, 262)
                                              << QSize(150, 75) << QPoint(20, 349) << QSize(150, 100);
    // Here the width shrinks: x 700 × 0.75 = 525, y is unchanged, and the size scales by 0.75.
    QTest::newRow("picture kept 16:9 to narrower 4:3") << QSize(960, 540) << QSize(720, 540) << false << true
                                                       << QPoint(700, 400) << QSize(200, 100) << QPoint(525, 400)
                                                       << QSize(150, 75);
    // The same shape at 1.5 times: (30, 525) and 300x150.
    QTest::newRow("picture kept, same shape larger") << four << QSize(960, 720) << false << true << QPoint(20, 350)
                                                     << QSize(200, 100) << QPoint(30, 525) << QSize(300, 150);
    QTest::newRow("text, same frame") << four << four << true << true << QPoint(164, 308) << QSize(40, 0)
                                      << QPoint(164, 308) << QSize(40, 0);
    // A bottom of 285 + 75 = 360 ends exactly on the 16:9 frame's edge.
    QTest::newRow("picture at the bottom right edge 4:3 to 16:9") << four << wide << false << true << QPoint(440, 380)
                                                                  << QSize(200, 100) << QPoint(440, 285)
                                                                  << QSize(150, 75);
    QTest::newRow("text at the far edges 4:3 to 16:9") << four << wide << true << true << QPoint(640, 480)
                                                       << QSize(40, 0) << QPoint(640, 360) << QSize(30, 0);
    // Scaling by 4/3 alone would put y at -480; this row expects -400 instead.
    QTest::newRow("picture above the top, clamped 16:9 to 4:3") << wide << four << false << true << QPoint(20, -360)
                                                                 << QSize(150, 75) << QPoint(20, -400)
                                                                 << QSize(150, 75);
}

void TestWmShape::carriedToAnotherShape()
{
    QFETCH(QSize, made);
    QFETCH(QSize, shown);
    QFETCH(bool, text);
    QFETCH(bool, keepRatio);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QPoint, expectedPosition);
    QFETCH(QSize, expectedSize);

    // The watermark as the editor of the first deck left it.
    ZoEffectModel source;
    // The keys the editor writes for one item; the branches below add the text fields or the
    // picture fields.
    QVariantMap params{{QStringLiteral("wm_hposition"), position.x()},
                       {QStringLiteral("wm_vposition"), position.y()},
                       {QStringLiteral("wm_istextwatermark"), text},
                       {QStringLiteral("wm_imagekeepratio"), keepRatio}};
    if (text) {
        QFont font(QStringLiteral("DejaVu Sans"));
        params.insert(QStringLiteral("wm_textcontent"), QStringLiteral("CONFIDENTIAL"));
        params.insert(QStringLiteral("wm_fontname"), font);
        params.insert(QStringLiteral("wm_fontsize"), size.width());
        params.insert(QStringLiteral("wm_fontstyle"), QStringLiteral("Bold"));
        params.insert(QStringLiteral("wm_fontcolor"), TextRed);
    } else {
        params.insert(QStringLiteral("wm_imageurl"), m_logo);
        params.insert(QStringLiteral("wm_imagewidth"), size.width());
        params.insert(QStringLiteral("wm_imageheight"), size.height());
        params.insert(QStringLiteral("wm_imageoriw"), 200);
        params.insert(QStringLiteral("wm_imageorih"), 100);
    }
    // The case goes on only if the item was accepted.
    QVERIFY(source.addItem(WM, params));
    // Called for what it does to the model, not for the image. The source's renderWidth and
    // renderHeight are read just after.
    source.getWatermarkImage(made.width(), made.height());   // its preview

    // What every task holds after Apply to All Items.
    ZoEffectModel task;
    // Copies the source as a whole, then sets the copy's reference size to the frame the source
    // was rendered on.
    task = source;
    task.referenceWidth = source.renderWidth;
    task.referenceHeight = source.renderHeight;

    // One folder per shown size, such as ".../640x360", holds the slide and the overlay.
    const QString folder = m_dir.path() + QStringLiteral("/%1x%2").arg(shown.width()).arg(shown.height());
    QVERIFY(QDir().mkpath(folder));
    const QColor colour = text ? TextRed : WmTest::PictureColour;
    // The overlay of that deck's video, at twice the frame size, as the converter asks for it.
    const double k = 2.0;
    const QString overlayPath = folder + QStringLiteral("/overlay.png");
    // Nothing drawn writes no overlay.
    const bool saved = task.saveWatermarkOverlay(overlayPath, shown * k);
    // When no overlay was saved, videoBox stays empty, and near() later requires the preview box
    // to be empty too.
    const QRect videoBox = saved ? overlayBox(QImage(overlayPath).convertToFormat(QImage::Format_ARGB32), colour)
                                 : QRect();
    // Its shape, where no edge of the video cuts it.
    if (!text && keepRatio && QRect(QPoint(1, 1), shown * k - QSize(2, 2)).contains(videoBox)) {
        // At twice the frame size, the width must be within 2 pixels of twice the height.
        QVERIFY2(qAbs(videoBox.width() - 2 * videoBox.height()) <= 2,
                 qPrintable(QStringLiteral("the 2:1 picture is %1 in the video").arg(describe(videoBox))));
    }

    // The editor of the deck it was carried to.
    const QString slide = WmTest::writePicture(folder, QStringLiteral("1.bmp"), shown, QColor(200, 200, 200));
    WatermarkSettingDlg dlg(nullptr, QStringLiteral("deck"));
    // The dialog gets its own copy of the carried model.
    auto *opened = new ZoEffectModel;
    *opened = task;
    dlg.setData({slide}, opened);
    // Read after setData, so this is the position the dialog chose for this slide's frame, not the
    // stored one.
    const QPoint previewPosition = positionOf(dlg.model());
    QCOMPARE(previewPosition, expectedPosition);
    QRect previewBox;
    const QImage preview = dlg.player()->overlay().toImage().convertToFormat(QImage::Format_ARGB32);
    if (text) {
        const int previewFontSize = dlg.model()->value(QStringLiteral("wm_fontsize"), WM, 0).toInt();
        QCOMPARE(previewFontSize, expectedSize.width());
        previewBox = overlayBox(preview, colour);
        // The text's box is its position plus the wm_imagewidth and wm_imageheight stored for it.
        const QRect textRect(expectedPosition, pictureSizeOf(dlg.model()));
        // Text placed wholly off the frame must draw nothing. Otherwise its pixels must stay
        // within one pixel around its box.
        const bool outside = !textRect.intersects(QRect(QPoint(0, 0), shown));
        QVERIFY2(outside ? previewBox.isEmpty() : textRect.adjusted(-1, -1, 1, 1).contains(previewBox),
                 qPrintable(QStringLiteral("the preview drew the text at %1, outside its place %2")
                                .arg(describe(previewBox), describe(textRect))));
    } else {
        const QSize previewSize = pictureSizeOf(dlg.model());
        QCOMPARE(previewSize, expectedSize);
        previewBox = overlayBox(preview, colour);
        // The expected box is clipped to the frame. In the row above the top, (20,-400) 150x75
        // lies wholly above a 640x480 frame, so the preview must be empty.
        const QRect expectedBox = QRect(expectedPosition, expectedSize) & QRect(QPoint(0, 0), shown);
        QVERIFY2(near(previewBox, expectedBox, 1),
                 qPrintable(QStringLiteral("the preview drew the picture at %1, its place is %2")
                                .arg(describe(previewBox), describe(expectedBox))));
    }

    // The preview box doubled is where the overlay at twice the frame should have the watermark.
    const QRect wanted = scaledRect(previewBox, k);
    // Text glyphs at twice the size come out up to a few per cent wider.
    QVERIFY2(near(videoBox, wanted, text ? 4 + wanted.width() / 50 : 2),
             qPrintable(QStringLiteral("the video has the watermark at %1, the preview shows it at %2")
                            .arg(describe(videoBox), describe(wanted))));
}

ZO_TEST_MAIN_BIN(TestWmShape)
#include "tst_wmshape.moc"
