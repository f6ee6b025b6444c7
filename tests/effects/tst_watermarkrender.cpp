/*
 * Rendering tests for the watermark model. Each builds text and picture children through addText
 * and addPicture, renders with getWatermarkImage or getScaledWatermarkImage, and checks the
 * pixels, the sizes and positions written back into the model, and the signals those writes emit.
 * Further slots cover picturesReadable, saveWatermarkOverlay writing a PNG overlay, and
 * stampImageFile drawing the watermark onto an image file in place or into a new file. Picture
 * fixtures go into one temporary directory owned by the test object. collectWarnings gathers
 * warnings while it is installed as the message handler around calls that must stay silent.
 */
#include "effectsignalrecorder.h"
#include "zoeffectmodel.h"
#include "zotestenv.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QtEndian>

namespace {

const QString WM = QStringLiteral("Watermark");

// Unites a one-pixel rect for every pixel with nonzero alpha, giving the smallest rect around
// everything drawn. A fully clear image gives an empty rect.
QRect paintedBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Returns the highest alpha found anywhere in the image, or 0 for a fully clear image.
int maxAlpha(const QImage &image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = qMax(best, qAlpha(image.pixel(x, y)));
    return best;
}

// Entries in extra replace base entries with the same key. The return value is childCount - 1, the
// index an appended child gets.
int addText(ZoEffectModel &model, const QString &text, int x, int y, const QVariantMap &extra = {})
{
    QVariantMap params{{QStringLiteral("wm_istextwatermark"), true},
                       {QStringLiteral("wm_textcontent"), text},
                       {QStringLiteral("wm_hposition"), x},
                       {QStringLiteral("wm_vposition"), y}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        params.insert(it.key(), it.value());
    model.addItem(WM, params);
    return model.childCount(WM) - 1;
}

// The rect's width and height go into wm_imagewidth and wm_imageheight, which the renderer fills
// with the picture.
int addPicture(ZoEffectModel &model, const QString &path, const QRect &rect, const QVariantMap &extra = {})
{
    QVariantMap params{{QStringLiteral("wm_istextwatermark"), false},
                       {QStringLiteral("wm_imageurl"), path},
                       {QStringLiteral("wm_hposition"), rect.x()},
                       {QStringLiteral("wm_vposition"), rect.y()},
                       {QStringLiteral("wm_imagewidth"), rect.width()},
                       {QStringLiteral("wm_imageheight"), rect.height()}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        params.insert(it.key(), it.value());
    model.addItem(WM, params);
    return model.childCount(WM) - 1;
}

// Reads back the rect the model stores for a child. For text, a render writes the measured size
// into the width and height keys, as measuringSignalsOnce shows.
QRect storedRect(const ZoEffectModel &model, int pos)
{
    return QRect(model.value(QStringLiteral("wm_hposition"), WM, pos).toInt(),
                 model.value(QStringLiteral("wm_vposition"), WM, pos).toInt(),
                 model.value(QStringLiteral("wm_imagewidth"), WM, pos).toInt(),
                 model.value(QStringLiteral("wm_imageheight"), WM, pos).toInt());
}

// Shared by every slot that installs collectWarnings. Each of those slots clears it first.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug and info output is ignored. Warning, critical and fatal messages are kept.
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << text;
}

} // namespace

// All slots share m_dir. initTestCase checks that it exists and installs the watermark table.
class TestWatermarkRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void nothingToDraw_data();
    void nothingToDraw();
    void textLandsAtPosition_data();
    void textLandsAtPosition();
    void textFontAndColour();
    void pictureFillsItsRect();
    void transparency_data();
    void transparency();
    void firstChildOnTop();
    void missingPictureIsSkipped();
    void unreadablePictureIsNamed_data();
    void unreadablePictureIsNamed();
    void scaledRenderMovesModel();
    void quietRenderLeavesModel();
    void measuringSignalsOnce();
    void scalingGuards_data();
    void scalingGuards();
    void overlayPngIsRgbaAtSize();
    void stampChangesOnlyWatermark();
    void stampRescalesOnce();
    void stampFailures();
    void fileOperationsOffGuiThread();

private:
    // Writes a solid-colour ARGB picture of the given size into the temporary directory and
    // returns its path. A failed save only warns, so the test that uses the picture fails later.
    QString picture(const QString &name, const QSize &size, const QColor &colour);
    QTemporaryDir m_dir;
};

void TestWatermarkRender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
}

QString TestWatermarkRender::picture(const QString &name, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(name);
    if (!image.save(path))
        qWarning("cannot write fixture %s", qPrintable(path));
    return path;
}

// The setup word "text" adds Mark at 10,10, "empty" adds an empty text, and "at x y" places Mark
// at x,y. untick-type, untick-child and editing then change the model.
void TestWatermarkRender::nothingToDraw_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("no watermark") << "" << QSize(200, 100);
    QTest::newRow("type item unticked") << "text untick-type" << QSize(200, 100);
    QTest::newRow("only child unticked") << "text untick-child" << QSize(200, 100);
    QTest::newRow("empty text") << "empty" << QSize(200, 100);
    QTest::newRow("text being edited") << "text editing" << QSize(200, 100);
    // A text starting exactly at the canvas width or height lies wholly outside the 200x100
    // canvas, and so does one starting at -400.
    QTest::newRow("text at the right edge") << "at 200 10" << QSize(200, 100);
    QTest::newRow("text at the bottom edge") << "at 10 100" << QSize(200, 100);
    QTest::newRow("text left of the canvas") << "at -400 10" << QSize(200, 100);
    QTest::newRow("text above the canvas") << "at 10 -400" << QSize(200, 100);
    // An empty canvas or one without height gives nothing, even for a visible text.
    QTest::newRow("empty canvas") << "text" << QSize(0, 0);
    QTest::newRow("canvas without height") << "text" << QSize(200, 0);
}

void TestWatermarkRender::nothingToDraw()
{
    QFETCH(QString, setup);
    QFETCH(QSize, canvas);
    ZoEffectModel model;
    const QStringList s = setup.split(QLatin1Char(' '));
    if (s.at(0) == QLatin1String("text"))
        addText(model, QStringLiteral("Mark"), 10, 10);
    else if (s.at(0) == QLatin1String("empty"))
        addText(model, QString(), 10, 10);
    else if (s.at(0) == QLatin1String("at"))
        addText(model, QStringLiteral("Mark"), s.at(1).toInt(), s.at(2).toInt());
    if (setup.contains(QLatin1String("untick-type")))
        model.setValue(QStringLiteral("_checkstate"), false, WM, -1);
    if (setup.contains(QLatin1String("untick-child")))
        model.setValue(QStringLiteral("_checkstate"), false, WM, 0);
    // Setting wm_ingnore to true marks the text as being edited, and the test expects such a child
    // not to be drawn.
    if (setup.contains(QLatin1String("editing")))
        model.setValue(QStringLiteral("wm_ingnore"), true, WM, 0);

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // hasWatermark is set beforehand so that its being false after the call proves the render
    // cleared it.
    model.hasWatermark = true;
    const QPixmap image = model.getWatermarkImage(canvas.width(), canvas.height());
    const bool noneBefore = !model.hasWatermark;
    // The overlay is requested at the reference size, so any refusal below comes from having
    // nothing to draw.
    model.referenceWidth = canvas.width();
    model.referenceHeight = canvas.height();
    const QString path = m_dir.filePath(QStringLiteral("none.png"));
    const bool saved = model.saveWatermarkOverlay(path, canvas);
    qInstallMessageHandler(previous);

    QVERIFY(image.isNull());
    QVERIFY(noneBefore);
    // The render size is recorded even when nothing is drawn.
    QCOMPARE(model.renderWidth, canvas.width());
    QCOMPARE(model.renderHeight, canvas.height());
    // No overlay file is written when nothing is drawn, and none of these cases may log a warning.
    QVERIFY(!saved);
    QVERIFY(!QFile::exists(path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char(10))));
}

void TestWatermarkRender::textLandsAtPosition_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("near the top left") << QPoint(30, 30);
    QTest::newRow("middle") << QPoint(150, 90);
    QTest::newRow("bottom right") << QPoint(260, 170);
}

void TestWatermarkRender::textLandsAtPosition()
{
    QFETCH(QPoint, at);
    const QPoint base(5, 5);
    ZoEffectModel model;
    // The first render at base 5,5 measures the text and stores its size in the model.
    addText(model, QStringLiteral("WMark"), base.x(), base.y());
    const QImage first = model.getWatermarkImage(400, 240).toImage();
    QVERIFY(model.hasWatermark);
    const QRect measured = storedRect(model, 0);
    // A single line of text is wider than it is tall and more than 10 pixels high.
    QVERIFY(measured.width() > measured.height());
    QVERIFY(measured.height() > 10);
    const QRect firstBounds = paintedBounds(first);
    QVERIFY(!firstBounds.isEmpty());
    // Every painted pixel lies inside the stored rect.
    QVERIFY(measured.contains(firstBounds));

    // Moving the text by at - base shifts the painted pixels by exactly that offset, for example
    // (30,30) moves them by (25,25). The stored size does not change.
    model.setValue(QStringLiteral("wm_hposition"), at.x(), WM, 0);
    model.setValue(QStringLiteral("wm_vposition"), at.y(), WM, 0);
    const QImage moved = model.getWatermarkImage(400, 240).toImage();
    QCOMPARE(paintedBounds(moved), firstBounds.translated(at - base));
    QCOMPARE(storedRect(model, 0).size(), measured.size());
}

void TestWatermarkRender::textFontAndColour()
{
    // Each case builds its own model so measurements do not affect one another. It returns the
    // stored size together with the rendered image.
    auto measure = [](const QVariantMap &extra) {
        ZoEffectModel model;
        addText(model, QStringLiteral("Watermark"), 0, 0, extra);
        const QImage image = model.getWatermarkImage(600, 200).toImage();
        return qMakePair(storedRect(model, 0).size(), image);
    };
    const auto regular = measure({});
    const auto big = measure({{QStringLiteral("wm_fontsize"), 40}});
    const auto bold = measure({{QStringLiteral("wm_fontstyle"), QStringLiteral("Bold")}});
    // Doubling the font size from the default 20 to 40 has to give between 1.7 and 2.3 times the
    // width. A bold face has to be wider than regular.
    const double ratio = double(big.first.width()) / regular.first.width();
    QVERIFY2(ratio > 1.7 && ratio < 2.3, qPrintable(QString::number(ratio)));
    QVERIFY(bold.first.width() > regular.first.width());

    // White by default; another colour is drawn as given.
    const auto red = measure({{QStringLiteral("wm_fontcolor"), QColor(Qt::red)}});
    // Counts fully opaque pure white pixels in the default render and pure red ones in the red
    // render. More than 20 of each shows the colour is used as given.
    int whiteish = 0;
    int redish = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 600; ++x) {
            const QColor w = regular.second.pixelColor(x, y);
            const QColor r = red.second.pixelColor(x, y);
            whiteish += w.alpha() == 255 && w.red() == 255 && w.green() == 255 && w.blue() == 255;
            redish += r.alpha() == 255 && r.red() == 255 && r.green() == 0 && r.blue() == 0;
        }
    QVERIFY(whiteish > 20);
    QVERIFY(redish > 20);
}

void TestWatermarkRender::pictureFillsItsRect()
{
    ZoEffectModel model;
    const QRect rect(100, 50, 80, 40);
    // A 40x20 picture drawn into an 80x40 rect is stretched to fill it exactly, so the bounds
    // match and the corners and centre are red.
    addPicture(model, picture(QStringLiteral("red.png"), QSize(40, 20), Qt::red), rect);
    const QImage image = model.getWatermarkImage(300, 200).toImage();
    QCOMPARE(paintedBounds(image), rect);
    QCOMPARE(image.pixelColor(rect.center()), QColor(Qt::red));
    QCOMPARE(image.pixelColor(rect.topLeft()), QColor(Qt::red));
    QCOMPARE(image.pixelColor(rect.bottomRight()), QColor(Qt::red));
    QCOMPARE(storedRect(model, 0), rect);   // an unscaled render keeps the model as it is
}

void TestWatermarkRender::transparency_data()
{
    QTest::addColumn<int>("transparency");
    QTest::addColumn<int>("alpha");
    // Expected alphas are 255 at 0 percent, 205 at 20, 128 at 50, and 1 rather than 0 at full
    // transparency.
    QTest::newRow("opaque") << 0 << 255;
    QTest::newRow("20 percent") << 20 << 205;
    QTest::newRow("half") << 50 << 128;
    QTest::newRow("full keeps alpha 1") << 100 << 1;
}

void TestWatermarkRender::transparency()
{
    QFETCH(int, transparency);
    QFETCH(int, alpha);
    const QVariantMap extra{{QStringLiteral("wm_transparency"), transparency}};

    // The picture's own alpha is replaced, not multiplied.
    QImage halfClear(20, 20, QImage::Format_ARGB32);
    halfClear.fill(QColor(0, 0, 255, 60));
    const QString path = m_dir.filePath(QStringLiteral("clear.png"));
    QVERIFY(halfClear.save(path));
    ZoEffectModel pictureModel;
    addPicture(pictureModel, path, QRect(10, 10, 40, 40), extra);
    const QImage pictureImage = pictureModel.getWatermarkImage(100, 100).toImage();
    // (30,30) lies inside the 40x40 rect at 10,10. The source alpha of 60 plays no part in the
    // result.
    QCOMPARE(qAlpha(pictureImage.pixel(30, 30)), alpha);

    ZoEffectModel textModel;
    addText(textModel, QStringLiteral("IIII"), 10, 10, extra);
    const QImage textImage = textModel.getWatermarkImage(200, 100).toImage();
    QVERIFY(textModel.hasWatermark);
    // The text's strongest pixel must have exactly the same alpha as the picture.
    QCOMPARE(maxAlpha(textImage), alpha);
}

void TestWatermarkRender::firstChildOnTop()
{
    ZoEffectModel model;
    // The two rects overlap from 30 to 59 on both axes. Child 0, red, is drawn over child 1.
    addPicture(model, picture(QStringLiteral("top.png"), QSize(10, 10), Qt::red), QRect(10, 10, 50, 50));
    addPicture(model, picture(QStringLiteral("under.png"), QSize(10, 10), Qt::blue), QRect(30, 30, 50, 50));
    QImage image = model.getWatermarkImage(100, 100).toImage();
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::red));
    QCOMPARE(image.pixelColor(70, 70), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(15, 15), QColor(Qt::red));

    // After the move, blue is child 0 and covers the overlap.
    QVERIFY(model.moveItem(WM, 0, 1));
    image = model.getWatermarkImage(100, 100).toImage();
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::blue));

    // Unticking child 0, now blue, hides it, so red shows again at 40,40 and 70,70 is clear.
    model.setValue(QStringLiteral("_checkstate"), false, WM, 0);
    image = model.getWatermarkImage(100, 100).toImage();
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::red));
    QCOMPARE(qAlpha(image.pixel(70, 70)), 0);
}

void TestWatermarkRender::missingPictureIsSkipped()
{
    ZoEffectModel model;
    // A missing picture draws nothing, so the render returns a null pixmap.
    addPicture(model, m_dir.filePath(QStringLiteral("gone.png")), QRect(0, 0, 50, 50));
    QVERIFY(model.getWatermarkImage(100, 100).isNull());
    // A readable picture next to it is drawn on its own, with only its rect painted.
    addPicture(model, picture(QStringLiteral("green.png"), QSize(5, 5), Qt::green), QRect(60, 60, 20, 20));
    const QImage image = model.getWatermarkImage(100, 100).toImage();
    QCOMPARE(paintedBounds(image), QRect(60, 60, 20, 20));

    // A loaded picture counts as drawn even when it lies off the canvas.
    ZoEffectModel offCanvas;
    addPicture(offCanvas, picture(QStringLiteral("green.png"), QSize(5, 5), Qt::green), QRect(500, 500, 20, 20));
    const QPixmap empty = offCanvas.getWatermarkImage(100, 100);
    QVERIFY(!empty.isNull());
    QVERIFY(paintedBounds(empty.toImage()).isEmpty());
}

void TestWatermarkRender::unreadablePictureIsNamed_data()
{
    // Each watermark of the list: "ok" a picture, "gone" a missing one, "text"
    // a file that is no picture, "words" a text watermark; "-off" unticks it.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("typeTicked");
    QTest::addColumn<QString>("named");   // the file the answer names, empty when readable
    QTest::addColumn<QString>("why");
    QTest::newRow("picture there") << "ok words" << true << "" << "";
    // The why column must appear inside the reason. An empty why matches any reason, so "not a
    // picture" only needs the reason to be non-empty.
    QTest::newRow("picture gone") << "gone" << true << "gone.png" << "No such file or directory";
    QTest::newRow("second of two gone") << "ok gone" << true << "gone.png" << "No such file or directory";
    QTest::newRow("not a picture") << "words text" << true << "notes.png" << "";
    // Unticked children, and every child when the type item is unticked, are not checked, so
    // picturesReadable passes.
    QTest::newRow("gone but unticked") << "ok gone-off" << true << "" << "";
    QTest::newRow("watermarks unticked") << "gone" << false << "" << "";
}

// What the renderer would silently leave out is named, with why.
void TestWatermarkRender::unreadablePictureIsNamed()
{
    QFETCH(QString, setup);
    QFETCH(bool, typeTicked);
    QFETCH(QString, named);
    QFETCH(QString, why);
    QFile notes(m_dir.filePath(QStringLiteral("notes.png")));
    // A text file with a .png name exists on disk but cannot be read as a picture.
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("minutes of the meeting\n") > 0);
    notes.close();
    const QString paths[] = {picture(QStringLiteral("ok.png"), QSize(5, 5), Qt::green),
                             m_dir.filePath(QStringLiteral("gone.png")), notes.fileName()};
    ZoEffectModel model;
    for (const QString &entry : setup.split(QLatin1Char(' '))) {
        // The part before "-" picks the kind of watermark, and a "-off" suffix unticks the child
        // just added.
        const QString kind = entry.section(QLatin1Char('-'), 0, 0);
        if (kind == QLatin1String("words"))
            addText(model, QStringLiteral("Mark"), 10, 10);
        else
            addPicture(model, paths[QStringList{"ok", "gone", "text"}.indexOf(kind)], QRect(0, 0, 20, 20));
        if (entry.endsWith(QLatin1String("-off")))
            model.setValue(QStringLiteral("_checkstate"), false, WM, model.childCount(WM) - 1);
    }
    if (!typeTicked)
        model.setValue(QStringLiteral("_checkstate"), false, WM, -1);

    QString path, reason;
    // A true result comes with an empty path and reason. A false one names the unreadable file and
    // gives a reason.
    QCOMPARE(model.picturesReadable(&path, &reason), named.isEmpty());
    QCOMPARE(QFileInfo(path).fileName(), named);
    QCOMPARE(reason.isEmpty(), named.isEmpty());
    QVERIFY2(reason.contains(why), qPrintable(reason));
}

void TestWatermarkRender::scaledRenderMovesModel()
{
    ZoEffectModel model;
    addText(model, QStringLiteral("Scaled"), 30, 30);
    addPicture(model, picture(QStringLiteral("pic.png"), QSize(10, 5), Qt::yellow), QRect(200, 100, 100, 50));
    // An unscaled render first measures the text and records 480x270 as the render size.
    model.getWatermarkImage(480, 270);
    const QSize textSize = storedRect(model, 0).size();
    // The recorder starts after measuring, so it sees only the writes made by the scaled render.
    EffectSignalRecorder recorder(&model);

    // Rendering 480x270 content at 960x540 doubles every stored value: font size 20 becomes 40,
    // the text origin 30,30 becomes 60,60, and the picture rect 200,100,100,50 becomes
    // 400,200,200,100.
    const QImage image = model.getScaledWatermarkImage(480, 270, 960, 540).toImage();
    QCOMPARE(image.size(), QSize(960, 540));
    QCOMPARE(model.renderWidth, 480);   // only unscaled renders record their size
    QCOMPARE(model.renderHeight, 270);
    QCOMPARE(model.value(QStringLiteral("wm_fontsize"), WM, 0), QVariant(40));
    QCOMPARE(storedRect(model, 0).topLeft(), QPoint(60, 60));
    const QSize scaledText = storedRect(model, 0).size();
    QVERIFY(scaledText.width() > 1.7 * textSize.width() && scaledText.width() < 2.3 * textSize.width());
    QCOMPARE(storedRect(model, 1), QRect(400, 200, 200, 100));
    // 500,250 lies inside the doubled picture. 399 is the column just left of it, and row 300 is
    // just below its last row, 299.
    QCOMPARE(image.pixelColor(500, 250), QColor(Qt::yellow));
    QCOMPARE(qAlpha(image.pixel(399, 250)), 0);
    QCOMPARE(qAlpha(image.pixel(500, 300)), 0);

    // Children are visited last to first; each stores in a fixed order.
    QStringList keys;
    // Each data row becomes key@position, using the third and fifth fields.
    for (const QString &row : recorder.rows)
        keys << row.section(QLatin1Char('|'), 2, 2) + QLatin1Char('@') + row.section(QLatin1Char('|'), 4, 4);
    QCOMPARE(keys, (QStringList{"wm_hposition@1", "wm_vposition@1", "wm_imagewidth@1", "wm_imageheight@1",
                                "wm_fontsize@0", "wm_hposition@0", "wm_vposition@0", "wm_imagewidth@0",
                                "wm_imageheight@0"}));
}

void TestWatermarkRender::quietRenderLeavesModel()
{
    ZoEffectModel model;
    addText(model, QStringLiteral("Quiet"), 30, 30);
    addPicture(model, picture(QStringLiteral("pic.png"), QSize(10, 5), Qt::yellow), QRect(200, 100, 100, 50));
    const QVariantMap before0 = model.item(WM, 0)->itemData();
    const QVariantMap before1 = model.item(WM, 1)->itemData();
    EffectSignalRecorder recorder(&model);
    // With quietRender set, neither kind of render writes to the model or emits a signal.
    model.quietRender = true;
    QVERIFY(!model.getWatermarkImage(480, 270).isNull());
    QVERIFY(!model.getScaledWatermarkImage(480, 270, 960, 540).isNull());
    QCOMPARE(recorder.rows, QStringList());
    QCOMPARE(model.item(WM, 0)->itemData(), before0);
    QCOMPARE(model.item(WM, 1)->itemData(), before1);
}

void TestWatermarkRender::measuringSignalsOnce()
{
    ZoEffectModel model;
    addText(model, QStringLiteral("Once"), 10, 10);
    EffectSignalRecorder recorder(&model);
    // The first render measures the text and stores width and height, emitting one signal for
    // each. Later renders at the same size, including a scaled one with equal sizes, emit nothing.
    model.getWatermarkImage(300, 100);
    const QRect measured = storedRect(model, 0);
    QCOMPARE(recorder.take(), (QStringList{QStringLiteral("data|Watermark|wm_imagewidth|%1|0").arg(measured.width()),
                                           QStringLiteral("data|Watermark|wm_imageheight|%1|0").arg(measured.height())}));
    model.getWatermarkImage(300, 100);
    model.getScaledWatermarkImage(300, 100, 300, 100);
    QCOMPARE(recorder.rows, QStringList());
}

void TestWatermarkRender::scalingGuards_data()
{
    QTest::addColumn<QSize>("reference");
    QTest::addColumn<QSize>("target");
    // A reference of zero or below on an axis leaves that axis unscaled. A target without width or
    // height gives no image.
    QTest::newRow("no reference") << QSize(0, 0) << QSize(320, 180);
    QTest::newRow("unset reference") << QSize(-1, -1) << QSize(320, 180);
    QTest::newRow("reference without height") << QSize(480, 0) << QSize(320, 180);
    QTest::newRow("empty target") << QSize(480, 270) << QSize(0, 0);
    QTest::newRow("target without width") << QSize(480, 270) << QSize(0, 180);
    QTest::newRow("negative target") << QSize(480, 270) << QSize(-4, -4);
    QTest::newRow("one pixel target") << QSize(480, 270) << QSize(1, 1);
    // Odd sizes check that scaled positions are truncated: 40 * 97 / 481 gives 8 and 20 * 55 / 271
    // gives 4.
    QTest::newRow("odd sizes") << QSize(481, 271) << QSize(97, 55);
    // Scaling up, 40 * 1281 / 97 = 528.2 becomes 528 and 20 * 721 / 55 = 262.2 becomes 262.
    QTest::newRow("odd up") << QSize(97, 55) << QSize(1281, 721);
}

void TestWatermarkRender::scalingGuards()
{
    QFETCH(QSize, reference);
    QFETCH(QSize, target);
    ZoEffectModel model;
    addText(model, QStringLiteral("Guard"), 30, 30);
    addPicture(model, picture(QStringLiteral("pic.png"), QSize(10, 5), Qt::yellow), QRect(40, 20, 100, 50));

    warnings.clear();
    // The handler is installed only around the call, so any warning a degenerate size causes is
    // caught there.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const QPixmap image = model.getScaledWatermarkImage(reference.width(), reference.height(), target.width(),
                                                        target.height());
    qInstallMessageHandler(previous);

    QCOMPARE(warnings, QStringList());
    const bool emptyTarget = target.width() <= 0 || target.height() <= 0;
    QCOMPARE(image.isNull(), emptyTarget);   // the picture always counts as drawn
    QCOMPARE(model.hasWatermark, !emptyTarget);
    if (emptyTarget)
        return;
    QCOMPARE(image.size(), target);
    // Scaling down to one pixel must not push the font size below 1.
    QVERIFY(model.value(QStringLiteral("wm_fontsize"), WM, 0).toInt() >= 1);
    // An axis without a usable reference keeps its positions.
    if (reference.width() <= 0)
        QCOMPARE(storedRect(model, 1).x(), 40);
    if (reference.height() <= 0)
        QCOMPARE(storedRect(model, 1).y(), 20);
    // Positions scale by target over reference on each axis, and the int conversion truncates the
    // result.
    if (reference.width() > 0 && reference.height() > 0)
        QCOMPARE(storedRect(model, 1).topLeft(),
                 QPoint(int(40 * double(target.width()) / reference.width()),
                        int(20 * double(target.height()) / reference.height())));
}

void TestWatermarkRender::overlayPngIsRgbaAtSize()
{
    ZoEffectModel model;
    addPicture(model, picture(QStringLiteral("pic.png"), QSize(10, 5), Qt::yellow), QRect(10, 20, 50, 30));
    addText(model, QStringLiteral("Black"), 100, 100, {{QStringLiteral("wm_fontcolor"), QColor(Qt::black)}});
    // Rendering at 321x241 records that size, and it then becomes the reference, so saving at
    // 642x482 doubles every rect.
    model.getWatermarkImage(321, 241);
    model.referenceWidth = model.renderWidth;
    model.referenceHeight = model.renderHeight;
    const QVariantMap before0 = model.item(WM, 0)->itemData();
    const QVariantMap before1 = model.item(WM, 1)->itemData();
    EffectSignalRecorder recorder(&model);

    const QString path = m_dir.filePath(QStringLiteral("overlay.png"));
    // Saving emits no signals, changes no data, and leaves quietRender false.
    QVERIFY(model.saveWatermarkOverlay(path, QSize(642, 482)));
    QVERIFY(!model.quietRender);
    QCOMPARE(recorder.rows, QStringList());
    QCOMPARE(model.item(WM, 0)->itemData(), before0);
    QCOMPARE(model.item(WM, 1)->itemData(), before1);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 26 bytes reach past the IHDR chunk's width, height, bit depth and colour type.
    const QByteArray head = file.read(26);
    // The eight-byte PNG signature comes first. Width and height are big-endian at offsets 16 and
    // 20.
    QVERIFY(head.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(head.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(qFromBigEndian<quint32>(head.constData() + 16), 642u);
    QCOMPARE(qFromBigEndian<quint32>(head.constData() + 20), 482u);
    QCOMPARE(int(head.at(24)), 8);    // bits per channel
    QCOMPARE(int(head.at(25)), 6);    // red, green, blue and alpha

    const QImage overlay(path);
    // The picture rect 10,20,50,30 doubled is 20,40,100,60, so 70,70 is yellow and 19,40 is clear.
    QCOMPARE(overlay.pixelColor(20 + 50, 40 + 30), QColor(Qt::yellow));
    QCOMPARE(qAlpha(overlay.pixel(19, 40)), 0);
    // 120,100 lies just right of and just below the doubled picture.
    QCOMPARE(qAlpha(overlay.pixel(120, 100)), 0);
    // Black text is part of the overlay too.
    const QImage textArea = overlay.copy(200, 200, 300, 120);
    int solid = 0;
    for (int y = 0; y < textArea.height(); ++y)
        for (int x = 0; x < textArea.width(); ++x)
            if (textArea.pixelColor(x, y) == QColor(Qt::black))
                ++solid;
    QVERIFY2(solid > 20, qPrintable(QString::number(solid)));
}

void TestWatermarkRender::stampChangesOnlyWatermark()
{
    QImage slide(320, 240, QImage::Format_RGB32);
    // The colour varies with both x and y, so a stray change outside the rect would show up.
    for (int y = 0; y < slide.height(); ++y)
        for (int x = 0; x < slide.width(); ++x)
            slide.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
    const QString source = m_dir.filePath(QStringLiteral("1.bmp"));
    QVERIFY(slide.save(source));
    const QImage original(source);

    ZoEffectModel model;
    const QRect rect(50, 40, 60, 30);
    addPicture(model, picture(QStringLiteral("red.png"), QSize(6, 3), Qt::red), rect);
    // Source and target are the same path, so the stamped image replaces the slide file.
    QVERIFY(model.stampImageFile(source, source));
    // Without a rescale the slide's size is recorded as the render size, and needRescale stays
    // false.
    QCOMPARE(model.renderWidth, 320);
    QCOMPARE(model.renderHeight, 240);
    QVERIFY(!model.needRescale);

    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(30);
    QVERIFY(head.startsWith("BM"));
    // Offset 28 of a BMP header holds the bits per pixel. 24 means the file is written without
    // alpha.
    QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 28), quint16(24));
    const QImage stamped(source);
    QCOMPARE(stamped.size(), original.size());
    int changedOutside = 0;
    int unchangedInside = 0;
    for (int y = 0; y < stamped.height(); ++y)
        for (int x = 0; x < stamped.width(); ++x) {
            const bool same = stamped.pixel(x, y) == original.pixel(x, y);
            if (rect.contains(x, y))
                unchangedInside += same && qRgb(255, 0, 0) != original.pixel(x, y);
            else
                changedOutside += !same;
        }
    QCOMPARE(changedOutside, 0);
    QCOMPARE(unchangedInside, 0);
    QCOMPARE(stamped.pixel(rect.center()), qRgb(255, 0, 0));
}

void TestWatermarkRender::stampRescalesOnce()
{
    QImage slide(320, 240, QImage::Format_RGB32);
    slide.fill(Qt::black);
    const QString first = m_dir.filePath(QStringLiteral("a.bmp"));
    const QString second = m_dir.filePath(QStringLiteral("b.bmp"));
    QVERIFY(slide.save(first) && slide.save(second));

    ZoEffectModel model;
    addPicture(model, picture(QStringLiteral("white.png"), QSize(4, 2), Qt::white), QRect(25, 20, 30, 15));
    // A 160x120 reference against 320x240 slides scales everything by 2, so 25,20,30,15 becomes
    // 50,40,60,30.
    model.referenceWidth = 160;
    model.referenceHeight = 120;
    model.needRescale = true;
    QVERIFY(model.stampImageFile(first, first));
    // The first stamp sets the reference to the slide size and clears needRescale, so the second
    // stamp draws the stored rect unchanged.
    QVERIFY(!model.needRescale);
    QCOMPARE(model.referenceWidth, 320);
    QCOMPARE(model.referenceHeight, 240);
    // A scaled stamp leaves the render size unset.
    QCOMPARE(model.renderWidth, -1);
    QCOMPARE(storedRect(model, 0), QRect(50, 40, 60, 30));
    QVERIFY(model.stampImageFile(second, second));
    QCOMPARE(storedRect(model, 0), QRect(50, 40, 60, 30));
    for (const QString &path : {first, second}) {
        const QImage stamped(path);
        QCOMPARE(stamped.pixelColor(50, 40), QColor(Qt::white));
        // 109,69 is the rect's last pixel, and 110 is the first column outside it.
        QCOMPARE(stamped.pixelColor(109, 69), QColor(Qt::white));
        QCOMPARE(stamped.pixelColor(49, 40), QColor(Qt::black));
        QCOMPARE(stamped.pixelColor(110, 69), QColor(Qt::black));
    }

    // A reference already equal to the picture goes the unscaled way and
    // still ends the rescale.
    model.needRescale = true;
    // The reference now equals the slide, so the render size is recorded and the rect stays as it
    // is.
    QVERIFY(model.stampImageFile(first, first));
    QVERIFY(!model.needRescale);
    QCOMPARE(model.renderWidth, 320);
    QCOMPARE(storedRect(model, 0), QRect(50, 40, 60, 30));
}

void TestWatermarkRender::stampFailures()
{
    QImage slide(64, 48, QImage::Format_RGB32);
    slide.fill(Qt::gray);
    const QString source = m_dir.filePath(QStringLiteral("plain.bmp"));
    QVERIFY(slide.save(source));
    const QString target = m_dir.filePath(QStringLiteral("out.bmp"));

    ZoEffectModel empty;
    // A model without watermarks fails and writes no file.
    QVERIFY(!empty.stampImageFile(source, target));
    QVERIFY(!QFile::exists(target));

    ZoEffectModel model;
    addPicture(model, picture(QStringLiteral("red.png"), QSize(4, 4), Qt::red), QRect(2, 2, 8, 8));
    // A missing source fails without creating the target.
    QVERIFY(!model.stampImageFile(m_dir.filePath(QStringLiteral("missing.bmp")), target));
    QVERIFY(!QFile::exists(target));
    QVERIFY(model.stampImageFile(source, target));
    QCOMPARE(QImage(target).pixelColor(5, 5), QColor(Qt::red));
    // Writing to another path leaves the source file unchanged.
    QCOMPARE(QImage(source).pixelColor(5, 5), QColor(Qt::gray));
}

void TestWatermarkRender::fileOperationsOffGuiThread()
{
    QImage slide(200, 100, QImage::Format_RGB32);
    slide.fill(Qt::black);
    const QString path = m_dir.filePath(QStringLiteral("thread.bmp"));
    QVERIFY(slide.save(path));
    ZoEffectModel model;
    addText(model, QStringLiteral("Thread"), 10, 10);
    // A 100x50 reference against 200x100 output doubles the font from 20 to 40 once the stamp
    // rescales.
    model.referenceWidth = 100;
    model.referenceHeight = 50;
    bool stamped = false;
    bool saved = false;
    // Both file operations run on a worker thread, and the test expects each to succeed there.
    QScopedPointer<QThread> worker(QThread::create([&] {
        saved = model.saveWatermarkOverlay(m_dir.filePath(QStringLiteral("thread.png")), QSize(200, 100));
        // needRescale makes the stamp scale the model itself, which the font size of 40 then
        // shows.
        model.needRescale = true;
        stamped = model.stampImageFile(path, path);
    }));
    worker->start();
    // kZoWaitMs bounds the wait, so a hanging worker fails the test instead of blocking it.
    QVERIFY(worker->wait(kZoWaitMs));
    QVERIFY(saved && stamped);
    QCOMPARE(model.value(QStringLiteral("wm_fontsize"), WM, 0), QVariant(40));
    QVERIFY(!paintedBounds(QImage(m_dir.filePath(QStringLiteral("thread.png")))).isEmpty());
}

ZO_TEST_MAIN(TestWatermarkRender)
#include "tst_watermarkrender.moc"
