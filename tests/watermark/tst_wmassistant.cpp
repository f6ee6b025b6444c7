/*
 * Tests the watermark edit assistant, the image presenter and the image player. Bench puts a
 * ZomWatermarkAssistant on a bare QWidget with an effect model and hands synthetic mouse events
 * straight to its handlers. The tests then check hit names, the values a drag writes into the
 * model, the emitted signals and the inline text editor. Most rows show the frame 1 : 1, so view
 * and frame points coincide. The player tests work through named child buttons and pixel grabs of
 * pictures written to temporary folders.
 */
#include "imageplayer.h"
#include "wmtestsupport.h"
#include "zoeffectmodel.h"
#include "zomwatermarkassistant.h"
#include "zotestenv.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Type name the watermark items are filed under; every model call here uses it.
const QString WM = QStringLiteral("Watermark");

// Picture watermark at frame (x, y), sized w x h, with natural size oriw x orih. keep ties
// resizing to that ratio, and minw and minh are the lower bounds a resize step must respect.
QVariantMap picture(int x, int y, int w, int h, int oriw, int orih, bool keep = true, int minw = 16, int minh = 16)
{
    return {{"wm_istextwatermark", false}, {"wm_imageurl", "/none.png"}, {"wm_hposition", x},
            {"wm_vposition", y}, {"wm_imagewidth", w}, {"wm_imageheight", h}, {"wm_imageoriw", oriw},
            {"wm_imageorih", orih}, {"wm_imagekeepratio", keep}, {"wm_imageminw", minw}, {"wm_imageminh", minh}};
}

// Text watermark reading Hello in colour (10, 20, 30); the editor test derives its expected style
// from that colour.
QVariantMap text(int x, int y, int w, int h)
{
    return {{"wm_istextwatermark", true}, {"wm_textcontent", "Hello"}, {"wm_hposition", x}, {"wm_vposition", y},
            {"wm_imagewidth", w}, {"wm_imageheight", h}, {"wm_fontcolor", QColor(10, 20, 30)}};
}

// An assistant on a plain view whose picture fills the view at the given scale.
struct Bench
{
    QWidget view;
    ZoEffectModel model;
    // Declared after view and model because members are built in declaration order, and the
    // assistant is handed the view.
    ZomWatermarkAssistant assistant{&view, nullptr};

    Bench(const QSize &frame, const QRect &area)
    {
        // Reaches two pixels past the area's last column and row: area 0,0 800x600 gives an 802 x
        // 602 view.
        view.resize(area.right() + 3, area.bottom() + 3);
        assistant.setModel(&model);
        assistant.setDrawArea(area, frame);
    }
    void add(const QVariantMap &params)
    {
        // -1 appends at the end, as the "added at the end" row below relies on.
        model.addItem(WM, params, -1);
    }
    void select(int i) { model.setCurrentSubItem(WM, i); }
    int value(const char *key, int pos = 0) const { return model.value(key, WM, pos).toInt(); }
    // Calls the handlers directly instead of posting events, so no event loop runs. Any other
    // type, such as a double click, goes to otherEvent.
    void mouse(QEvent::Type type, const QPoint &p, Qt::MouseButtons held, Qt::MouseButton button = Qt::NoButton)
    {
        QMouseEvent event(type, p, button, held, Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress:
            assistant.mousePressEvent(&event);
            break;
        case QEvent::MouseMove:
            assistant.mouseMoveEvent(&event);
            break;
        case QEvent::MouseButtonRelease:
            assistant.mouseReleaseEvent(&event);
            break;
        default:
            assistant.otherEvent(&event);
            break;
        }
    }
    // Steps are offsets added one after another: {10,5}, {-3,0} moves the pointer 7,5 in total.
    // The release happens at the last point.
    void drag(const QPoint &from, const QList<QPoint> &steps)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        QPoint p = from;
        for (const QPoint &step : steps) {
            p += step;
            mouse(QEvent::MouseMove, p, Qt::LeftButton);
        }
        mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton);
    }
};

} // namespace

class TestWmAssistant : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void mapping_data();
    void mapping();
    void skinColours_data();
    void skinColours();
    void hitTests_data();
    void hitTests();
    void hitPositionSignals();
    void dragSteps_data();
    void dragSteps();
    void resizeWritesOtherSideFirst();
    void deleteKey();
    void doubleClickEditsText();
    void editFollowsItsWatermark_data();
    void editFollowsItsWatermark();
    void editorGeometry();
    void pictureRects_data();
    void pictureRects();
    void playerPaging();
    void playerPlaysToTheEnd();
    void playerOverlayAndModes();
    void playerRoutesOnlyWhileEnabled();
};

void TestWmAssistant::initTestCase()
{
    WmTest::registerDescriptions();
}

void TestWmAssistant::mapping_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("view");
    QTest::addColumn<QPoint>("frame");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("frameDx");
    // Area 400x300 shows an 800x600 image, so each view pixel is two frame pixels. (209,169) minus
    // the area's corner (10,20) is (199,149), doubled to (398,298).
    QTest::newRow("origin") << QSize(800, 600) << QRect(10, 20, 400, 300) << QPoint(10, 20) << QPoint(0, 0) << 1 << 2;
    QTest::newRow("inside") << QSize(800, 600) << QRect(10, 20, 400, 300) << QPoint(209, 169) << QPoint(398, 298)
                            << -1 << -2;
    QTest::newRow("enlarged") << QSize(400, 300) << QRect(0, 0, 800, 600) << QPoint(9, 9) << QPoint(5, 5) << 1 << 0;
    // With no image or a null area every point maps to the origin and a distance of 5 scales to 0.
    QTest::newRow("no image") << QSize(0, 0) << QRect(0, 0, 800, 600) << QPoint(9, 9) << QPoint(0, 0) << 5 << 0;
    QTest::newRow("null area") << QSize(800, 600) << QRect() << QPoint(9, 9) << QPoint(0, 0) << 5 << 0;
}

void TestWmAssistant::mapping()
{
    QFETCH(QSize, image);
    QFETCH(QRect, area);
    QFETCH(QPoint, view);
    QFETCH(QPoint, frame);
    QFETCH(int, dx);
    QFETCH(int, frameDx);
    QCOMPARE(ZomEffectEditAssistant::mapToFrame(image, area, view), frame);
    // Only these rows round-trip. "enlarged" sends (9,9) to (5,5), which would map back to another
    // point, and the last two send everything to (0,0).
    if (QTest::currentDataTag() == QByteArray("inside") || QTest::currentDataTag() == QByteArray("origin"))
        QCOMPARE(ZomEffectEditAssistant::mapFromFrame(image, area, frame), view);
    QCOMPARE(ZomEffectEditAssistant::scaleDx(image, area, dx), frameDx);
    // The same dx is fed to scaleDy because every row scales both axes alike.
    QCOMPARE(ZomEffectEditAssistant::scaleDy(image, area, dx), frameDx);
    // A 3-4-5 triangle: 3² + 4² = 25, with no square root taken.
    QCOMPARE(ZomEffectEditAssistant::distanceSquared(QPoint(1, 2), QPoint(4, 6)), 25);
}

void TestWmAssistant::skinColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("three values") << "0,128,255" << QColor(0, 128, 255);
    // Fewer than three values, or any value outside 0..255, gives an invalid colour.
    QTest::newRow("two values") << "0,128" << QColor();
    QTest::newRow("out of range") << "0,128,256" << QColor();
    QTest::newRow("negative") << "-1,0,0" << QColor();
    QTest::newRow("empty") << "" << QColor();
    // A part that is not a number reads as 0. An empty part is skipped, so 10,,20,30 still yields
    // three values.
    QTest::newRow("not a number") << "10,x,30" << QColor(10, 0, 30);
    QTest::newRow("empty part dropped") << "10,,20,30" << QColor(10, 20, 30);
}

void TestWmAssistant::skinColours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(ZomEffectEditAssistant::colorFromSkinValue(text), colour);
    // Without a skin the defaults hold.
    QWidget view;
    ZomWatermarkAssistant assistant(&view, nullptr);
    QCOMPARE(assistant.helplineColor(), QColor(255, 0, 0));
    QCOMPARE(assistant.activeItemColor(), QColor(Qt::darkGreen));
}

void TestWmAssistant::hitTests_data()
{
    QTest::addColumn<bool>("isText");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("hit");
    // The watermark spans frame 100..299 x 100..199; the view shows the frame 1 : 1.
    QTest::newRow("vertical help line") << false << true << QPoint(105, 400) << "wmhhandle";
    QTest::newRow("beyond the line") << false << true << QPoint(106, 400) << "hit_none";
    QTest::newRow("horizontal help line") << false << true << QPoint(500, 95) << "wmvhandle";
    QTest::newRow("inside") << false << true << QPoint(200, 150) << "wminside";
    // Handles reach 2 pixels past the last pixel, so (301,201) is the bottom-right corner and y
    // 202 is beyond the frame.
    QTest::newRow("corner") << false << true << QPoint(301, 201) << "wmrb";
    // (295,196) lies 4 and 3 from the last pixel (299,199), squared 25, so it is still a corner
    // hit. (293,201) gives 36 + 4 = 40 and falls back to the bottom edge.
    QTest::newRow("corner at distance 5") << false << true << QPoint(295, 196) << "wmrb";
    QTest::newRow("off the corner") << false << true << QPoint(293, 201) << "wmbmid";
    QTest::newRow("bottom edge") << false << true << QPoint(200, 201) << "wmbmid";
    QTest::newRow("right edge") << false << true << QPoint(301, 150) << "wmrm";
    QTest::newRow("beyond the grown frame") << false << true << QPoint(200, 202) << "hit_none";
    QTest::newRow("outside") << false << true << QPoint(500, 500) << "hit_none";
    // Text watermarks have no resize handles, so their corner counts as inside.
    QTest::newRow("text inside") << true << true << QPoint(200, 150) << "wminside";
    QTest::newRow("text corner") << true << true << QPoint(299, 199) << "wminside";
    QTest::newRow("text help line") << true << true << QPoint(103, 150) << "wmhhandle";
    // An unchecked watermark gives no hit, even at its centre.
    QTest::newRow("unchecked") << false << false << QPoint(200, 150) << "hit_none";
}

void TestWmAssistant::hitTests()
{
    QFETCH(bool, isText);
    QFETCH(bool, checked);
    QFETCH(QPoint, point);
    QFETCH(QString, hit);
    Bench b(QSize(800, 600), QRect(0, 0, 800, 600));
    QVariantMap params = isText ? text(100, 100, 200, 100) : picture(100, 100, 200, 100, 400, 200);
    params.insert("_checkstate", checked);
    b.add(params);
    b.select(0);
    // Selecting through the model makes the item current in the assistant.
    QCOMPARE(b.assistant.currentItem(), 0);
    QCOMPARE(b.assistant.hitTest(point), hit);
}

void TestWmAssistant::hitPositionSignals()
{
    Bench b(QSize(800, 600), QRect(0, 0, 800, 600));
    b.add(picture(100, 100, 200, 100, 400, 200));
    b.select(0);
    QSignalSpy hits(&b.assistant, &ZomEffectEditAssistant::hitposChanged);
    QSignalSpy steps(&b.assistant, &ZomEffectEditAssistant::posChanged);
    // Moves with no button held only update the hit name and the cursor.
    b.mouse(QEvent::MouseMove, QPoint(200, 150), Qt::NoButton);
    QCOMPARE(b.view.cursor().shape(), Qt::PointingHandCursor);
    b.mouse(QEvent::MouseMove, QPoint(900, 150), Qt::NoButton);
    b.mouse(QEvent::MouseMove, QPoint(950, 150), Qt::NoButton);
    // hitposChanged fires only when the name changes: once on entering, once on leaving, and not
    // for the second move outside.
    QCOMPARE(hits.count(), 2);
    QCOMPARE(hits.last().at(0).toString(), QStringLiteral("hit_none"));
    QCOMPARE(b.view.cursor().shape(), Qt::ArrowCursor);
    // A drag keeps its hit outside the picture and goes on stepping.
    b.mouse(QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    b.mouse(QEvent::MouseMove, QPoint(850, 650), Qt::LeftButton);
    QCOMPARE(steps.count(), 1);
    QCOMPARE(steps.at(0).at(0).toString(), QStringLiteral("wminside"));
    // The second argument matches the pointer's y, 650.
    QCOMPARE(steps.at(0).at(1).toInt(), 650);
    QCOMPARE(b.assistant.hitPosition(), QStringLiteral("wminside"));
    // A right-button press changes no hit.
    b.mouse(QEvent::MouseButtonRelease, QPoint(850, 650), Qt::NoButton, Qt::LeftButton);
    const QString before = b.assistant.hitPosition();
    // Presses on the vertical help line at the picture's current x, which the drag above moved.
    b.mouse(QEvent::MouseButtonPress, QPoint(b.value("wm_hposition"), 400), Qt::RightButton, Qt::RightButton);
    QCOMPARE(b.assistant.hitPosition(), before);
}

void TestWmAssistant::dragSteps_data()
{
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QList<QPoint>>("steps");
    QTest::addColumn<QRect>("result");
    const QSize f(800, 600);
    const QRect a(0, 0, 800, 600);
    // The offsets add up to (7,5), so the picture goes from (100,100) to (107,105) at the same
    // size.
    QTest::newRow("move") << picture(100, 100, 200, 100, 400, 200) << f << a << QPoint(200, 150)
                          << QList<QPoint>{{10, 5}, {-3, 0}} << QRect(107, 105, 200, 100);
    // Grabbing the vertical help line moves the whole picture too.
    QTest::newRow("move by the help line") << picture(100, 100, 200, 100, 400, 200) << f << a << QPoint(100, 400)
                                           << QList<QPoint>{{4, 6}} << QRect(104, 106, 200, 100);
    // Positions are not clamped to the frame, so the picture may reach (-90,-90).
    QTest::newRow("move outside") << picture(10, 10, 200, 100, 400, 200) << f << a << QPoint(100, 50)
                                  << QList<QPoint>{{-100, -100}} << QRect(-90, -90, 200, 100);
    // The ratio is 2:1 from the natural 400x200, so widening by 10 to 210 makes the height 105.
    QTest::newRow("right edge keeps ratio") << picture(100, 100, 200, 100, 400, 200) << f << a << QPoint(301, 150)
                                            << QList<QPoint>{{10, 0}} << QRect(100, 100, 210, 105);
    QTest::newRow("bottom edge free") << picture(100, 100, 200, 100, 400, 200, false) << f << a << QPoint(200, 201)
                                      << QList<QPoint>{{0, 20}} << QRect(100, 100, 200, 120);
    // With the ratio kept, the larger part of the step decides. Here -7 in height gives 93 and
    // width 2 x 93 = 186. In the next row +7 in width gives 207 and height 103.
    QTest::newRow("corner, ratio, height step") << picture(100, 100, 200, 100, 400, 200) << f << a
                                                << QPoint(301, 201) << QList<QPoint>{{3, -7}}
                                                << QRect(100, 100, 186, 93);
    QTest::newRow("corner, ratio, width step") << picture(100, 100, 200, 100, 400, 200) << f << a
                                               << QPoint(301, 201) << QList<QPoint>{{7, -3}}
                                               << QRect(100, 100, 207, 103);
    // Without the ratio both sides follow the step: 200 + 7 and 100 - 3.
    QTest::newRow("corner, free, both") << picture(100, 100, 200, 100, 400, 200, false) << f << a
                                        << QPoint(301, 201) << QList<QPoint>{{7, -3}} << QRect(100, 100, 207, 97);
    // With minima of 0, a width of 200 - 500 stops at 8.
    QTest::newRow("minimum 8") << picture(100, 100, 200, 100, 400, 200, false, 0, 0) << f << a << QPoint(301, 150)
                               << QList<QPoint>{{-500, 0}} << QRect(100, 100, 8, 100);
    // Minimum width 50, starting from 60. The first -7 gives 53; the second would give 46 and is
    // dropped whole rather than clamped to 50.
    QTest::newRow("step below the minimum dropped")
        << picture(100, 100, 60, 100, 400, 200, false, 50, 16) << f << a << QPoint(161, 150)
        << QList<QPoint>{{-7, 0}, {-7, 0}} << QRect(100, 100, 53, 100);
    QTest::newRow("enlarged view") << picture(100, 100, 50, 40, 50, 40) << QSize(320, 240) << QRect(0, 0, 640, 480)
                                   << QPoint(250, 240) << QList<QPoint>{{1, 1}, {1, 0}} << QRect(102, 101, 50, 40);
    // Frame 1600x1200 shown at 800x600: the view step (3,-1) doubles to (6,-2), moving the picture
    // to (106,98).
    QTest::newRow("reduced view") << picture(100, 100, 50, 40, 50, 40) << QSize(1600, 1200)
                                  << QRect(0, 0, 800, 600) << QPoint(60, 60) << QList<QPoint>{{3, -1}}
                                  << QRect(106, 98, 50, 40);
    // Keep ratio is on, but with a natural size of 0x0 the sides change freely: +10 in width, then
    // +10 in height, gives 60x50.
    QTest::newRow("natural size 0") << picture(100, 100, 50, 40, 0, 0) << f << a << QPoint(151, 141)
                                    << QList<QPoint>{{10, 0}, {0, 10}} << QRect(100, 100, 60, 50);
}

void TestWmAssistant::dragSteps()
{
    QFETCH(QVariantMap, params);
    QFETCH(QSize, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, grab);
    QFETCH(QList<QPoint>, steps);
    QFETCH(QRect, result);
    Bench b(frame, area);
    b.add(params);
    b.select(0);
    b.drag(grab, steps);
    // Reads back the four values the drag wrote into the model.
    QCOMPARE(QRect(b.value("wm_hposition"), b.value("wm_vposition"), b.value("wm_imagewidth"),
                   b.value("wm_imageheight")),
             result);
}

void TestWmAssistant::resizeWritesOtherSideFirst()
{
    Bench b(QSize(800, 600), QRect(0, 0, 800, 600));
    b.add(picture(100, 100, 200, 100, 400, 200));
    b.select(0);
    QStringList keys;
    connect(&b.model, &ZoEffectModel::effectDataChanged, this,
            [&](const QString &, const QString &key, const QVariant &v, int) {
                keys << QStringLiteral("%1=%2").arg(key, v.toString());
            });
    b.drag(QPoint(301, 150), {QPoint(10, 0)});
    // Dragging the right edge by 10 writes the derived height, 105, before the width, 210.
    QCOMPARE(keys, (QStringList{"wm_imageheight=105", "wm_imagewidth=210"}));
}

void TestWmAssistant::deleteKey()
{
    Bench b(QSize(800, 600), QRect(0, 0, 800, 600));
    b.add(picture(100, 100, 200, 100, 400, 200));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Nothing is current yet, so Delete removes nothing.
    b.assistant.keyPressEvent(&del);                 // nothing current
    QCOMPARE(b.model.childCount(WM), 1);
    // A press inside the picture makes it current.
    b.mouse(QEvent::MouseButtonPress, QPoint(150, 150), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(b.assistant.currentItem(), 0);
    b.assistant.keyPressEvent(&del);
    QCOMPARE(b.model.childCount(WM), 0);
    QCOMPARE(b.assistant.currentItem(), -1);
    // With no item left, the assistant clears its picture rectangle and image size.
    QVERIFY(b.assistant.pictureRect().isNull());
    QCOMPARE(b.assistant.imageSize(), QSize(0, 0));
}

void TestWmAssistant::doubleClickEditsText()
{
    Bench b(QSize(800, 600), QRect(0, 0, 800, 600));
    b.add(text(300, 300, 80, 30));
    b.add(picture(100, 100, 100, 100, 100, 100));
    b.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.view));
    QSignalSpy selected(&b.model, &ZoEffectModel::currentSubItemChanged);
    // Double-clicking the picture only selects it; the editor stays hidden.
    b.mouse(QEvent::MouseButtonDblClick, QPoint(150, 150), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(b.assistant.currentItem(), 1);
    QVERIFY(!b.assistant.editor()->isVisible());
    // (320,310) lies inside the text at (300,300) sized 80x30, which is row 0.
    b.mouse(QEvent::MouseButtonDblClick, QPoint(320, 310), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(b.assistant.currentItem(), 0);
    QCOMPARE(selected.count(), 2);
    QLineEdit *editor = b.assistant.editor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->objectName(), QStringLiteral("textWatermarkEditor"));
    // wm_ingnore marks the watermark being edited while the editor is open.
    QVERIFY(b.model.value("wm_ingnore", WM, 0).toBool());
    // The background is each channel of the text colour (10,20,30) taken from 255, giving
    // (245,235,225).
    QVERIFY(editor->styleSheet().contains("color: rgb(10, 20, 30); \t\t\tbackground-color: rgb(245, 235, 225)"));
    // Each keystroke is written straight into the model.
    QTest::keyClicks(editor, "!");
    QCOMPARE(b.model.value("wm_textcontent", WM, 0).toString(), QStringLiteral("Hello!"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QVERIFY(!b.model.value("wm_ingnore", WM, 0).toBool());
    // Once finished the editor no longer writes into the model.
    editor->setText("late");
    QCOMPARE(b.model.value("wm_textcontent", WM, 0).toString(), QStringLiteral("Hello!"));
}

void TestWmAssistant::editFollowsItsWatermark_data()
{
    // B (row 1 of A, B, C) is being edited when the rows change under it.
    QTest::addColumn<QString>("change");
    // Columns: the change, its two row arguments, and the row B should be at afterwards, or -1
    // when B is gone.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("editedRow");
    QTest::newRow("added in front") << "add" << 0 << 0 << 2;
    QTest::newRow("added at the end") << "add" << -1 << 0 << 1;
    QTest::newRow("row before deleted") << "delete" << 0 << 0 << 0;
    QTest::newRow("row after deleted") << "delete" << 2 << 0 << 1;
    QTest::newRow("edited one deleted") << "delete" << 1 << 0 << -1;
    // moveItem(first, second) takes the row at second to first, so (0,1) brings B to the top.
    QTest::newRow("moved up") << "move" << 0 << 1 << 0;
    QTest::newRow("moved down") << "move" << 2 << 1 << 2;
    QTest::newRow("another moved in front") << "move" << 0 << 2 << 2;
    // Moving B onto its own row leaves everything as it was.
    QTest::newRow("refused move") << "move" << 1 << 1 << 1;
}

void TestWmAssistant::editFollowsItsWatermark()
{
    QFETCH(QString, change);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, editedRow);
    Bench b(QSize(800, 600), QRect(0, 0, 800, 600));
    QStringList expected{"A", "B", "C"};
    for (int i = 0; i < expected.size(); ++i) {
        // A, B and C sit at y 100, 200 and 300, each 80x30.
        QVariantMap params = text(100, 100 + 100 * i, 80, 30);
        params.insert("wm_textcontent", expected.at(i));
        b.add(params);
    }
    b.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.view));
    // (120,210) lies inside B, so its editor opens.
    b.mouse(QEvent::MouseButtonDblClick, QPoint(120, 210), Qt::LeftButton, Qt::LeftButton);
    QLineEdit *editor = b.assistant.editor();
    QVERIFY(editor->isVisible());
    // B now reads B1 in the model.
    QTest::keyClicks(editor, "1");

    if (change == QLatin1String("add")) {
        QVariantMap params = text(500, 500, 80, 30);
        params.insert("wm_textcontent", "N");
        b.model.addItem(WM, params, first);
        // -1 appends, so N goes at the end of the expected list.
        expected.insert(first == -1 ? expected.size() : first, "N");
    } else if (change == QLatin1String("delete")) {
        b.model.deleteItem(WM, first);
        expected.removeAt(first);
    } else {
        b.model.moveItem(WM, first, second);
        // Mirrors the model change in the expected texts.
        expected.move(second, first);
    }
    QCOMPARE(b.assistant.currentItem(), editedRow);
    QCOMPARE(editor->isVisible(), editedRow != -1);
    for (int i = 0; i < b.model.childCount(WM); ++i)
        QCOMPARE(b.model.value("wm_ingnore", WM, i).toBool(), i == editedRow);

    // Typing goes on into the edited watermark only, and the end of the edit
    // gives it back to the renderer.
    QTest::keyClicks(editor, "2");
    QTest::keyClick(editor, Qt::Key_Return);
    // B gets 1 before the change and 2 after it; with B deleted the 2 goes nowhere.
    if (editedRow != -1)
        expected[editedRow] = "B12";
    QStringList texts;
    for (int i = 0; i < b.model.childCount(WM); ++i) {
        texts << b.model.value("wm_textcontent", WM, i).toString();
        QVERIFY2(!b.model.value("wm_ingnore", WM, i).toBool(), qPrintable(texts.last()));
    }
    QCOMPARE(texts, expected);
    // -1 is the type item itself, which is never marked.
    QVERIFY(!b.model.value("wm_ingnore", WM, -1).toBool());
}

void TestWmAssistant::editorGeometry()
{
    // The picture rectangle is 400 wide at x 10: the editor's right edge stays within 400 - 5.
    Bench b(QSize(800, 600), QRect(10, 0, 400, 300));
    // An 800x600 frame in a 400x300 area at x 10 is drawn at half scale, so this text at (100,100)
    // shows at (60,50), where the editor is placed.
    b.add(text(100, 100, 40, 20));
    // Frame x 700 shows at view x 360. An editor there would run past the area, so its right edge
    // is held at 395.
    b.add(text(700, 200, 40, 20));
    b.view.show();
    b.mouse(QEvent::MouseButtonDblClick, QPoint(70, 55), Qt::LeftButton, Qt::LeftButton);
    QLineEdit *editor = b.assistant.editor();
    QCOMPARE(editor->geometry(), QRect(60, 50, 162, 11));
    // (370,105) maps back to frame (720,210), inside the second text.
    b.mouse(QEvent::MouseButtonDblClick, QPoint(370, 105), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(b.assistant.currentItem(), 1);
    QCOMPARE(editor->geometry().left(), 360);
    QCOMPARE(editor->geometry().right(), 395);
}

void TestWmAssistant::pictureRects_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("rect");
    // An 800x400 picture in a 100x100 view keeps its 2:1 ratio: 96 wide and 48 high, centred with
    // margins of 2 and 26.
    QTest::newRow("100 x 100") << QSize(100, 100) << QSize(800, 400) << QRect(QPoint(2, 26), QPoint(97, 73));
    // One more row of view height moves only the bottom, by one.
    QTest::newRow("100 x 101") << QSize(100, 101) << QSize(800, 400) << QRect(QPoint(2, 26), QPoint(97, 74));
    QTest::newRow("tall picture") << QSize(100, 100) << QSize(400, 800) << QRect(QPoint(26, 2), QPoint(73, 97));
}

void TestWmAssistant::pictureRects()
{
    QFETCH(QSize, view);
    QFETCH(QSize, image);
    QFETCH(QRect, rect);
    QTemporaryDir dir;
    const QString path = WmTest::writePicture(dir.path(), "p.png", image, Qt::gray);
    ImagePresenter presenter(nullptr);
    presenter.resize(view);
    presenter.setImage(path);
    QCOMPARE(presenter.pictureRect(), rect);
    QCOMPARE(presenter.imageSize(), image);
    // A missing file clears both the rectangle and the size.
    presenter.setImage(dir.path() + "/missing.png");
    QVERIFY(presenter.pictureRect().isNull());
    QCOMPARE(presenter.imageSize(), QSize(0, 0));
    // Without an aspect ratio the height equals the width; at 4:3 a width of 40 gives 30.
    QCOMPARE(presenter.heightForWidth(40), 40);
    presenter.setAspectRatio(4, 3);
    QCOMPARE(presenter.heightForWidth(40), 30);
}

void TestWmAssistant::playerPaging()
{
    ImagePlayer player(nullptr);
    auto *label = player.findChild<QLabel *>("iamgeshowprogressLabel");
    auto *prev = player.findChild<QToolButton *>("preImageBtn");
    auto *next = player.findChild<QToolButton *>("nextImageBtn");
    ZoEffectModel model;
    // An empty slide list shows 0 / 0 with both buttons disabled.
    player.setData({}, &model);
    QCOMPARE(player.currentIndex(), 0);
    QCOMPARE(label->text(), QStringLiteral("0 / 0"));
    QVERIFY(!prev->isEnabled() && !next->isEnabled());

    QTemporaryDir dir;
    QStringList slides;
    for (int i = 0; i < 3; ++i)
        slides << WmTest::writePicture(dir.path(), QStringLiteral("%1.png").arg(i + 1), QSize(80, 60), Qt::gray);
    player.setData(slides, &model);
    // Slides count from 1.
    QCOMPARE(player.currentIndex(), 1);
    QCOMPARE(label->text(), QStringLiteral("1 / 3"));
    QVERIFY(!prev->isEnabled() && next->isEnabled());
    // Previous at the first slide stays put; next at the last slide does the same further down.
    prev->click();
    QCOMPARE(player.currentIndex(), 1);
    next->click();
    next->click();
    QCOMPARE(player.currentIndex(), 3);
    QVERIFY(prev->isEnabled() && !next->isEnabled());
    next->click();
    QCOMPARE(player.currentIndex(), 3);
    QCOMPARE(player.frameSize(), QSize(80, 60));
    // The progress slider follows the index.
    QCOMPARE(player.findChild<QSlider *>("iamgeshowprogressSlider")->value(), 3);
}

void TestWmAssistant::playerPlaysToTheEnd()
{
    QTemporaryDir dir;
    QStringList slides;
    for (int i = 0; i < 5; ++i)
        slides << WmTest::writePicture(dir.path(), QStringLiteral("%1.png").arg(i + 1), QSize(80, 60), Qt::gray);
    ImagePlayer player(nullptr);
    ZoEffectModel model;
    player.setData(slides, &model);
    // Playback starts from slide 3 of 5.
    player.findChild<QSlider *>("iamgeshowprogressSlider")->setValue(3);
    auto *play = player.findChild<QToolButton *>("playBtn");
    auto *pause = player.findChild<QToolButton *>("pauseBtn");
    auto *stop = player.findChild<QToolButton *>("stopBtn");
    QVERIFY(!stop->isEnabled());
    play->click();
    QVERIFY(play->isHidden() && !pause->isHidden() && stop->isEnabled());
    QList<int> shown;
    for (int i = 0; i < 3; ++i) {
        // Calls the timer slot directly so that each step is taken exactly when the test asks.
        player.slotPlaytimer();
        shown << player.currentIndex();
    }
    // After slide 5 the player returns to 1 and stops: play shows again and stop is disabled.
    QCOMPARE(shown, (QList<int>{4, 5, 1}));
    QVERIFY(!play->isHidden() && pause->isHidden() && !stop->isEnabled());
    // The timer itself steps on.
    play->click();
    // Now the real timer runs and steps from 1 to 2.
    QTRY_COMPARE_WITH_TIMEOUT(player.currentIndex(), 2, kZoWaitMs);
    pause->click();
    QVERIFY(!play->isHidden() && stop->isEnabled());
}

void TestWmAssistant::playerOverlayAndModes()
{
    QTemporaryDir dir;
    const QString slide = WmTest::writePicture(dir.path(), "1.png", QSize(400, 300), QColor(0, 0, 200));
    const QString logo = WmTest::writePicture(dir.path(), "logo.png", QSize(40, 30), QColor(250, 0, 0));
    ImagePlayer player(nullptr);
    player.resize(500, 460);
    ZoEffectModel model;
    QVariantMap params = picture(100, 100, 80, 60, 40, 30);
    params.insert("wm_imageurl", logo);
    model.addItem(WM, params);
    player.setData({slide}, &model);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    // Its cacheKey changes whenever the overlay is rendered again.
    QVERIFY(!player.overlay().isNull());
    const qint64 before = player.overlay().cacheKey();
    model.setValue("wm_textcontent", "x", WM, -1);          // type item, other key: no render
    QCOMPARE(player.overlay().cacheKey(), before);
    // A value on the watermark item itself renders again.
    model.setValue("wm_hposition", 120, WM, 0);
    QVERIFY(player.overlay().cacheKey() != before);

    // The edit view shows the picture where the model has it, and the help lines.
    model.setCurrentSubItem(WM, 0);
    ImagePresenter *view = player.editView();
    QImage shot = view->grab().toImage();
    const QRect area = view->pictureRect();
    // The logo now sits at (120,100) sized 80x60, so (160,130) is its centre, where the red logo
    // must show.
    const QPoint centre = ZomEffectEditAssistant::mapFromFrame(QSize(400, 300), area, QPoint(160, 130));
    QCOMPARE(QColor(shot.pixel(centre)).red() > 200, true);
    // The picture's top-left corner; the vertical help line through its x is checked near the top
    // of the view.
    const QPoint corner = ZomEffectEditAssistant::mapFromFrame(QSize(400, 300), area, QPoint(120, 100));
    QCOMPARE(QColor(shot.pixel(corner.x(), 5)), QColor(255, 0, 0));     // vertical help line across the view
    WmTest::saveScreenshot(&player, "watermark-player-preview");

    auto *compare = player.findChild<QToolButton *>("compareShowBtn");
    auto *edit = player.findChild<QToolButton *>("editShowBtn");
    compare->click();
    QVERIFY(player.isCompareMode());
    QVERIFY(player.sourceView()->isVisible());
    QVERIFY(!compare->isEnabled() && edit->isEnabled());
    QVERIFY(player.editView()->sizePolicy().hasHeightForWidth());
    QTest::qWait(1);
    const QImage source = player.sourceView()->grab().toImage();
    const QRect sourceArea = player.sourceView()->pictureRect();
    // The source view shows the slide alone, so the same spot shows the blue slide.
    const QPoint s = ZomEffectEditAssistant::mapFromFrame(QSize(400, 300), sourceArea, QPoint(160, 130));
    QCOMPARE(QColor(source.pixel(s)).blue() > 150, true);               // no watermark on the left
    WmTest::saveScreenshot(&player, "watermark-player-compare");
    edit->click();
    QVERIFY(!player.isCompareMode());
    QVERIFY(player.sourceView()->isHidden());
}

void TestWmAssistant::playerRoutesOnlyWhileEnabled()
{
    QTemporaryDir dir;
    const QString slide = WmTest::writePicture(dir.path(), "1.png", QSize(400, 300), Qt::gray);
    ImagePlayer player(nullptr);
    player.resize(500, 460);
    ZoEffectModel model;
    model.addItem(WM, picture(100, 100, 80, 60, 40, 30));
    player.setData({slide}, &model);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    player.editView()->grab();                                         // paints: the drawing area is known
    ImagePresenter *view = player.editView();
    // (140,130) lies inside the watermark at (100,100) sized 80x60.
    const QPoint inside = ZomEffectEditAssistant::mapFromFrame(QSize(400, 300), view->pictureRect(), QPoint(140, 130));
    // Unchecking through the type item (-1) keeps a click from selecting.
    model.setValue("_checkstate", false, WM, -1);
    QTest::mouseClick(view, Qt::LeftButton, {}, inside);
    QCOMPARE(player.assistant()->currentItem(), -1);
    model.setValue("_checkstate", true, WM, -1);
    player.findChild<QToolButton *>("compareShowBtn")->click();
    QTest::mouseClick(view, Qt::LeftButton, {}, inside);
    QCOMPARE(player.assistant()->currentItem(), -1);                    // compare mode: no assistant
    player.findChild<QToolButton *>("editShowBtn")->click();
    // Paints again so the edit view's rectangle is up to date before mapping.
    view->grab();
    const QPoint again = ZomEffectEditAssistant::mapFromFrame(QSize(400, 300), view->pictureRect(), QPoint(140, 130));
    QTest::mouseClick(view, Qt::LeftButton, {}, again);
    QCOMPARE(player.assistant()->currentItem(), 0);
}

ZO_TEST_MAIN_BIN(TestWmAssistant)
#include "tst_wmassistant.moc"
