/*
 * End-to-end checks through the real main window with a real slide renderer. Decks are added
 * through a scripted file dialog, and the watermark editor is opened by the window's toolbar
 * button. Watermarks are placed and the tasks are converted. A frame taken from each output video
 * at 1 second must show the picture and the text where the editor put them, scaled into the slide
 * area. One window, output folder and dialog answerer, set up in initTestCase, serve every case,
 * so the later cases clear the task list first. m_asked collects each question any dialog asked,
 * and the cases compare its size to count confirmations.
 */
#include "mainwindowtestkit.h"

#include "imageplayer.h"
#include "vorpaneflags.h"
#include "watermarksettingdlg.h"
#include "wmtestsupport.h"
#include "zodesktop.h"
#include "zoeffectmodel.h"
#include "zofiledialogs.h"
#include "zolistitemwidget.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zotestenv.h"
#include "zowatermarksettingwidget.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace MainWindowTestKit;
namespace Fx = ZoPresentationFixtures;

namespace {

// The item type under which the watermark values are read.
const QString WM = QStringLiteral("Watermark");

// The slide inside a video frame: everything that is not the black bars.
QRect slideArea(const QImage &frame)
{
    // The union of all pixels that differ from black by more than 90, which is taken as the slide
    // inside the bars.
    QRect box;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (WmTest::channelDiff(frame.pixel(x, y), qRgb(0, 0, 0)) > 90)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int countNear(const QImage &frame, const QRect &area, const QColor &colour)
{
    int n = 0;
    // The loops are clamped to the frame, so areas widened past its edges can be passed in.
    for (int y = qMax(0, area.top()); y <= qMin(frame.height() - 1, area.bottom()); ++y) {
        for (int x = qMax(0, area.left()); x <= qMin(frame.width() - 1, area.right()); ++x) {
            if (WmTest::channelDiff(frame.pixel(x, y), colour.rgb()) < 90)
                ++n;
        }
    }
    return n;
}

QRect scaled(const QRect &frameRect, const QRect &slide, double scale)
{
    // Maps a rect from the editor's frame into the video. It scales by the slide's scale and
    // offsets by the slide's top-left corner. With the slide at (160,0) and a scale of 1.5,
    // (20,350 120x80) becomes (190,525 180x120).
    return QRect(slide.left() + qRound(frameRect.left() * scale), slide.top() + qRound(frameRect.top() * scale),
                 qRound(frameRect.width() * scale), qRound(frameRect.height() * scale));
}

} // namespace

// The watermark editor opened from the real window for a real task, the
// task converted and quickly converted by the window.
class TestWmWindowRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void watermarkFromTheWindow();
    void applyToAllDuringRun();
    void applyToAllAcrossShapes();

private:
    // Row lookups in the shared window's task model.
    ZomTaskItem *task(int row) const { return taskAt(m_window.get(), row); }
    int state(int row) const { return taskState(m_window.get(), row); }
    void click(const char *name);
    void addDecks(const QStringList &paths);
    // The picture and the text where the editor put them on its frame, scaled into the slide.
    void checkPlacement(const QImage &frame, const QRect &picture, const QRect &text, QRect *pictureBox,
                        const QSize &editorFrame = QSize(640, 480));
    WatermarkSettingDlg *openEditor(int row);
    // Settings > Apply to All Items in the editor, confirmed.
    void applyToAll(WatermarkSettingDlg *dlg);

    // One window for all cases, created in initTestCase and closed in cleanupTestCase.
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;
    // Each question a dialog asked, as "kind: text", in order.
    QStringList m_asked;
};

void TestWmWindowRoad::initTestCase()
{
    // Every case needs the real renderer, so the run stops here without it.
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    g_pptUsable = true;
    resetPrefs();
    // The warning preference is turned off, and the desktop opener only returns true, so nothing
    // outside the run opens.
    ZoPref::setValue(QStringLiteral("showwarning"), false);
    ZoDesktop::setOpener([](const QUrl &) { return true; });
    m_window = makeWindow();
    m_window->show(false);
    auto *box = m_window->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/out")));
    // Converted files go to "out" inside the temporary folder.
    box->lineEdit()->setText(m_dir.path() + QStringLiteral("/out"));
    // Every question is answered with Yes or OK and remembered, so none can hang the run.
    ZoDialog::setAnswerer([this](const ZoDialogRequest &request) {
        m_asked << request.kind + QStringLiteral(": ") + request.text;
        ZoDialogAnswer a;
        // Yes when the question offers it, otherwise Ok.
        a.button = (request.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        a.accepted = true;
        return a;
    });
}

void TestWmWindowRoad::cleanupTestCase()
{
    // The window closes first, and then the scripted hooks are reset.
    closeWindow(m_window);
    ZoDialog::setAnswerer({});
    ZoFileDialogs::setScript({});
    ZoDesktop::setOpener({});
}

void TestWmWindowRoad::click(const char *name)
{
    // UI state is refreshed first so the enabled check below sees the current state. A failed
    // QVERIFY2 returns only from click, so callers check currentTestFailed when it matters.
    m_window->updateUiNow();
    auto *b = m_window->findChild<QToolButton *>(QLatin1String(name));
    QVERIFY2(b && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

void TestWmWindowRoad::addDecks(const QStringList &paths)
{
    // Only an "openFiles" request gets the paths; any other file dialog gets an empty answer.
    ZoFileDialogs::setScript([paths](const ZoFileDialogRequest &request) {
        ZoFileDialogAnswer answer;
        if (request.kind == QLatin1String("openFiles"))
            answer.paths = paths;
        return answer;
    });
    click("addBtn");
    ZoFileDialogs::setScript({});
    // Waits until a row exists for each path, then until every task has exported its slides.
    QTRY_COMPARE_WITH_TIMEOUT(taskModel(m_window.get())->rowCount(), paths.size(), kZoWaitMs);
    for (int row = 0; row < paths.size(); ++row)
        QTRY_VERIFY_WITH_TIMEOUT(task(row)->isSlidesExported(), kZoRenderWaitMs);
}

void TestWmWindowRoad::checkPlacement(const QImage &frame, const QRect &picture, const QRect &text, QRect *pictureBox,
                                      const QSize &editorFrame)
{
    const QRect slide = slideArea(frame);
    // The slide must fill more than half the frame's width, so a nearly empty frame fails early.
    QVERIFY(slide.width() > frame.width() / 2);
    // Dividing by the editor's width, this holds when the slide's height is within 3 pixels of
    // what the editor frame's ratio predicts. A 1440x1080 slide against 640x480 gives 0.
    QVERIFY2(qAbs(slide.width() * editorFrame.height() - slide.height() * editorFrame.width())
                 <= 3 * editorFrame.width(),
             qPrintable(QStringLiteral("slide %1 x %2, editor frame %3 x %4")
                            .arg(slide.width()).arg(slide.height())
                            .arg(editorFrame.width()).arg(editorFrame.height())));
    const double scale = double(slide.width()) / editorFrame.width();
    const QRect expected = scaled(picture, slide, scale);
    const QRect box = WmTest::colourBox(frame, WmTest::PictureColour);
    // At least 2 pixels, and more as the slide is scaled up: a scale of 1.5 allows 3.
    const int tolerance = qMax(2, qRound(scale * 2));
    QVERIFY2(qAbs(box.left() - expected.left()) <= tolerance && qAbs(box.top() - expected.top()) <= tolerance
                 && qAbs(box.right() - expected.right()) <= tolerance
                 && qAbs(box.bottom() - expected.bottom()) <= tolerance,
             qPrintable(QStringLiteral("picture at %1,%2 %3x%4, editor put it at %5,%6 %7x%8")
                            .arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height())
                            .arg(expected.left()).arg(expected.top()).arg(expected.width()).arg(expected.height())));
    // The text's pixels lie where the editor put the text, and nowhere else.
    const QRect textArea = scaled(text, slide, scale);
    // The text area is widened by 2 pixels on each side before counting.
    const int inside = countNear(frame, textArea.adjusted(-2, -2, 2, 2), WmTest::TextColour);
    const int all = countNear(frame, frame.rect(), WmTest::TextColour);
    // At least a tenth of the text's box must be covered by text-coloured pixels.
    QVERIFY2(inside > textArea.width() * textArea.height() / 10, qPrintable(QString::number(inside)));
    // Text-coloured pixels outside the box must number under 5% of those inside.
    QVERIFY2(all - inside < inside / 20, qPrintable(QStringLiteral("%1 of %2").arg(all - inside).arg(all)));
    *pictureBox = box;
}

void TestWmWindowRoad::watermarkFromTheWindow()
{
    const QString deck = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    addDecks({deck});
    // The watermark button works on the selected task.
    currentView(m_window.get())->selectAll();

    // The editor of the selected task, opened by the window's button.
    click("waterMarkBtn");
    WatermarkSettingDlg *dlg = nullptr;
    QTRY_VERIFY((dlg = m_window->findChild<WatermarkSettingDlg *>()) && dlg->isVisible());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Watermark - ") + QFileInfo(deck).completeBaseName());
    // A fixed size, so the editor's frame and the placements match between runs.
    dlg->resize(980, 620);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    const QString logo = WmTest::writePicture(m_dir.path(), QStringLiteral("logo.png"), QSize(120, 80),
                                              WmTest::PictureColour);
    // Returns where the two watermarks were placed on the editor's frame.
    const WmTest::Placement placed = WmTest::placeTwoWatermarks(dlg, logo);
    WmTest::saveScreenshot(dlg, QStringLiteral("watermark-window-editor"));
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
    QTRY_VERIFY(!m_window->findChild<WatermarkSettingDlg *>());   // closed and disposed of

    ZoEffectModel *model = task(0)->effectModel();
    QVERIFY(model->hasWatermark);
    // Item 0 is the picture and item 1 is the text; the text's box size comes from item 1's stored
    // width and height.
    QCOMPARE(model->childCount(WM), 2);
    const QRect picture(placed.picture, placed.pictureSize);
    const QRect text(placed.text, QSize(model->value(QStringLiteral("wm_imagewidth"), WM, 1).toInt(),
                                        model->value(QStringLiteral("wm_imageheight"), WM, 1).toInt()));

    // Converted by the window.
    click("startBtn");
    // Starting the run must ask nothing.
    QCOMPARE(m_asked, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(state(0), int(Zom::TaskDone), kZoRenderWaitMs);
    const QString converted = task(0)->outputFilePath();
    QVERIFY(QFile::exists(converted));
    const QImage frame = WmTest::frameAt(converted, 1.0, m_dir.path() + QStringLiteral("/window.png"));
    QVERIFY(!frame.isNull());
    frame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-window-video.png"));
    QRect convertedBox;
    checkPlacement(frame, picture, text, &convertedBox);
    // The quick pass below compares against convertedBox, which is only set when the check passed.
    if (QTest::currentTestFailed())
        return;

    // Veraz Avorava of the same task puts them on the same pixels.
    QVERIFY(QFile::rename(converted, converted + QStringLiteral(".first")));
    action(m_window.get(), "actionCheck_All")->trigger();     // a finished task is unchecked
    auto *quickButton = m_window->findChild<QToolButton *>(QStringLiteral("quickConvertBtn"));
    // The comma expression refreshes the UI on each retry before the enabled state is read.
    QTRY_VERIFY_WITH_TIMEOUT((m_window->updateUiNow(), quickButton->isEnabled()), kZoWaitMs);   // the run has ended
    click("quickConvertBtn");
    // The quick conversion asks, and asks again about the task converted before.
    QVERIFY2(m_asked.size() == 2, qPrintable(m_asked.join(" | ")));
    QTRY_VERIFY_WITH_TIMEOUT(state(0) == Zom::TaskDone && QFile::exists(task(0)->outputFilePath()), kZoRenderWaitMs);
    const QImage quick = WmTest::frameAt(task(0)->outputFilePath(), 1.0, m_dir.path() + QStringLiteral("/quick.png"));
    quick.save(WmTest::artifactsDir() + QStringLiteral("/watermark-window-quick.png"));
    QCOMPARE(quick.size(), frame.size());
    QRect quickBox;
    checkPlacement(quick, picture, text, &quickBox);
    // The quick output must put the picture within 2 pixels of where the full conversion put it.
    QVERIFY(qAbs(quickBox.left() - convertedBox.left()) <= 2 && qAbs(quickBox.top() - convertedBox.top()) <= 2);
}

void TestWmWindowRoad::applyToAllDuringRun()
{
    action(m_window.get(), "actionClear")->trigger();
    QCOMPARE(taskModel(m_window.get())->rowCount(), 0);
    const QString deck = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    QStringList decks;
    // Three copies of one deck under different titles, so each task has its own file.
    for (const char *title : {"Quarterly figures", "Team meeting", "Product launch"}) {
        decks << m_dir.filePath(QLatin1String(title) + QStringLiteral(".pptx"));
        QVERIFY(QFile::copy(deck, decks.last()));
    }
    addDecks(decks);

    // The watermark is made in the editor of the second task, which stays open.
    ZomTaskItemView *view = currentView(m_window.get());
    // Row 1 alone is selected, so the editor opens for the second task.
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    click("waterMarkBtn");
    WatermarkSettingDlg *dlg = nullptr;
    QTRY_VERIFY((dlg = m_window->findChild<WatermarkSettingDlg *>()) && dlg->isVisible());
    dlg->resize(980, 620);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    const QString logo = WmTest::writePicture(m_dir.path(), QStringLiteral("logo.png"), QSize(120, 80),
                                              WmTest::PictureColour);
    const WmTest::Placement placed = WmTest::placeTwoWatermarks(dlg, logo);

    // Applied to all while the first task converts and the others wait.
    action(m_window.get(), "actionCheck_All")->trigger();
    // The run starts with task 0 working and the other two waiting while the editor is still open.
    click("startBtn");
    QTRY_COMPARE(state(0), int(Zom::TaskWorking));
    QCOMPARE(state(1), int(Zom::TaskWaiting));
    QCOMPARE(state(2), int(Zom::TaskWaiting));
    // Applying to all must leave every task's state as it was.
    applyToAll(dlg);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(state(0), int(Zom::TaskWorking));
    QCOMPARE(state(1), int(Zom::TaskWaiting));
    QCOMPARE(state(2), int(Zom::TaskWaiting));
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
    QTRY_VERIFY(!m_window->findChild<WatermarkSettingDlg *>());
    QCOMPARE(state(1), int(Zom::TaskWaiting));
    // The running task's log must mention "next conversion".
    QVERIFY(task(0)->itemData()->logLines.join(QString()).contains(QLatin1String("next conversion")));

    for (int row = 0; row < 3; ++row)
        QTRY_COMPARE_WITH_TIMEOUT(state(row), int(Zom::TaskDone), kZoRenderWaitMs);
    ZoEffectModel *model = task(1)->effectModel();
    QCOMPARE(model->childCount(WM), 2);
    const QRect picture(placed.picture, placed.pictureSize);
    const QRect text(placed.text, QSize(model->value(QStringLiteral("wm_imagewidth"), WM, 1).toInt(),
                                        model->value(QStringLiteral("wm_imageheight"), WM, 1).toInt()));
    for (int row = 0; row < 3; ++row) {
        const QImage frame = WmTest::frameAt(task(row)->outputFilePath(), 1.0,
                                             m_dir.path() + QStringLiteral("/run%1.png").arg(row));
        QVERIFY2(!frame.isNull(), qPrintable(task(row)->outputFilePath()));
        frame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-run-task%1.png").arg(row + 1));
        // Task 0 had already started, so its frame must show no picture.
        if (row == 0) {
            // Its conversion had started without a watermark and kept going so.
            QVERIFY(WmTest::colourBox(frame, WmTest::PictureColour).isEmpty());
            continue;
        }
        QRect box;
        checkPlacement(frame, picture, text, &box);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestWmWindowRoad::applyToAll(WatermarkSettingDlg *dlg)
{
    QAction *applyAll = nullptr;
    // Looks for the action among the panel's child actions by its text; if several match, the last
    // one is used.
    for (QAction *a : dlg->panel()->findChildren<QAction *>()) {
        if (a->text() == QLatin1String("Apply to All Items"))
            applyAll = a;
    }
    QVERIFY(applyAll && applyAll->isEnabled());
    // Cleared first, so exactly one question, the confirmation, is counted.
    m_asked.clear();
    applyAll->trigger();
    QCOMPARE(m_asked.size(), 1);
}

WatermarkSettingDlg *TestWmWindowRoad::openEditor(int row)
{
    ZomTaskItemView *view = currentView(m_window.get());
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    click("waterMarkBtn");
    WatermarkSettingDlg *dlg = nullptr;
    // QTRY_VERIFY returns on failure, which a function returning a pointer cannot do. The lambda
    // absorbs that return, dlg stays null, and callers check it.
    [&] { QTRY_VERIFY((dlg = m_window->findChild<WatermarkSettingDlg *>()) && dlg->isVisible()); }();
    return dlg;
}

// A watermark made on a 4:3 deck and applied to all: the 16:9 deck's editor
// shows it where that deck's video gets it, and the 2:1 picture stays 2:1.
void TestWmWindowRoad::applyToAllAcrossShapes()
{
    action(m_window.get(), "actionClear")->trigger();
    QCOMPARE(taskModel(m_window.get())->rowCount(), 0);
    QVector<Fx::Slide> slides;
    for (int i = 0; i < 2; ++i) {
        Fx::Slide s;
        // Each slide gets its own marker colour.
        s.marker = QColor::fromHsv(90 + i * 45, 200, 220);
        s.text = QStringLiteral("Slide %1").arg(i + 1);
        // "PT2S" is an ISO 8601 duration of 2 seconds.
        s.duration = QStringLiteral("PT2S");
        slides << s;
    }
    const QByteArray fourByThree = Fx::flatXml(slides, QString());
    QByteArray wide = fourByThree;
    // Widens only the page width, by a factor of about 4/3 (33.867 / 25.4). The check after it
    // confirms the string was found and replaced.
    wide.replace("fo:page-width=\"25.4cm\"", "fo:page-width=\"33.867cm\"");
    QVERIFY(wide != fourByThree);
    const QStringList decks{Fx::convert(fourByThree, QStringLiteral("pptx")), Fx::convert(wide, QStringLiteral("pptx"))};
    QVERIFY(!decks.contains(QString()));
    QStringList named;
    for (const char *title : {"Board 4x3", "Board 16x9"}) {
        named << m_dir.filePath(QLatin1String(title) + QStringLiteral(".pptx"));
        // named.size() - 1 is the index of the deck just appended.
        QVERIFY(QFile::copy(decks.at(named.size() - 1), named.last()));
    }
    addDecks(named);

    WatermarkSettingDlg *dlg = openEditor(0);
    QVERIFY(dlg);
    dlg->resize(980, 620);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    const QSize fourFrame = dlg->player()->frameSize();
    // The 4:3 frame's cross products may differ by at most 8.
    QVERIFY2(qAbs(fourFrame.width() * 3 - fourFrame.height() * 4) <= 8,
             qPrintable(QStringLiteral("4:3 frame %1 x %2").arg(fourFrame.width()).arg(fourFrame.height())));
    const QString logo = WmTest::writePicture(m_dir.path(), QStringLiteral("logo2to1.png"), QSize(200, 100),
                                              WmTest::PictureColour);
    // A bold text and the picture, placed by typing their positions.
    WmTest::addTextWatermark(dlg, QStringLiteral("CONFIDENTIAL"));
    WmTest::styleMarkerText(dlg);
    WmTest::addPictureWatermark(dlg, logo);
    QCOMPARE(dlg->model()->value(QStringLiteral("wm_imageurl"), WM, 0).toString(), logo);
    QVERIFY(dlg->model()->value(QStringLiteral("wm_imagekeepratio"), WM, 0).toBool());
    ZoEffectListWidget *list = dlg->panel()->listWidget();
    auto *vertical = dlg->panel()->findChild<QSpinBox *>(QStringLiteral("vPosSpinBox"));
    auto *horizontal = dlg->panel()->findChild<QSpinBox *>(QStringLiteral("hPosSpinBox"));
    // Editor positions (20, 350) and (164, 308), given for a 640x480 frame, are scaled to the
    // actual frame. For 800x600 they become (25, 437) and (205, 385) with integer division. Index
    // 0 is the picture, as the check on wm_imageurl above shows.
    const QPoint places[] = {QPoint(fourFrame.width() * 20 / 640, fourFrame.height() * 350 / 480),
                             QPoint(fourFrame.width() * 164 / 640, fourFrame.height() * 308 / 480)};
    for (int row = 0; row < 2; ++row) {
        list->setCurrentRow(row);
        vertical->setValue(places[row].y());
        horizontal->setValue(places[row].x());
        // The spin boxes write straight into the model of the current row.
        QCOMPARE(dlg->model()->value(QStringLiteral("wm_vposition"), WM, row).toInt(), places[row].y());
        QCOMPARE(dlg->model()->value(QStringLiteral("wm_hposition"), WM, row).toInt(), places[row].x());
    }
    applyToAll(dlg);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
    QTRY_VERIFY(!m_window->findChild<WatermarkSettingDlg *>());

    // What each task's editor shows, in its own frame's pixels.
    struct Shown
    {
        QSize frame;
        QRect picture;
        QRect text;
    };
    QVector<Shown> shown;
    for (int row = 0; row < 2; ++row) {
        dlg = openEditor(row);
        QVERIFY(dlg);
        ZoEffectModel *model = dlg->model();
        QCOMPARE(model->childCount(WM), 2);
        // Builds the box of the item at pos from its stored position and size.
        auto rectOf = [model](int pos) {
            return QRect(model->value(QStringLiteral("wm_hposition"), WM, pos).toInt(),
                         model->value(QStringLiteral("wm_vposition"), WM, pos).toInt(),
                         model->value(QStringLiteral("wm_imagewidth"), WM, pos).toInt(),
                         model->value(QStringLiteral("wm_imageheight"), WM, pos).toInt());
        };
        // Each task's frame, with the picture at item 0 and the text at item 1, as its own editor
        // shows them.
        shown.append(Shown{dlg->player()->frameSize(), rectOf(0), rectOf(1)});
        if (row == 1) {
            QVERIFY2(qAbs(shown.last().frame.width() * 9 - shown.last().frame.height() * 16) <= 16,
                     qPrintable(QStringLiteral("16:9 frame %1 x %2")
                                    .arg(shown.last().frame.width()).arg(shown.last().frame.height())));
            // The editor as it fits each screen: 1280 x 1024 and 800 x 600.
            const QPair<QString, QSize> screens[] = {{QStringLiteral("1280x1024"), QSize(1100, 800)},
                                                     {QStringLiteral("800x600"), QSize(780, 540)}};
            for (const auto &screen : screens) {
                dlg->resize(screen.second);
                QVERIFY(QTest::qWaitForWindowExposed(dlg));
                QTRY_COMPARE(dlg->size(), screen.second);
                WmTest::saveScreenshot(dlg, QStringLiteral("watermark-16x9-after-apply-all-") + screen.first);
            }
        }
        // Cancel closes the editor without changing the task.
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("buttonCancel")), Qt::LeftButton);
        QTRY_VERIFY(!m_window->findChild<WatermarkSettingDlg *>());
    }

    action(m_window.get(), "actionCheck_All")->trigger();
    click("startBtn");
    for (int row = 0; row < 2; ++row)
        QTRY_COMPARE_WITH_TIMEOUT(state(row), int(Zom::TaskDone), kZoRenderWaitMs);
    for (int row = 0; row < 2; ++row) {
        const QImage frame = WmTest::frameAt(task(row)->outputFilePath(), 1.0,
                                             m_dir.path() + QStringLiteral("/shape%1.png").arg(row));
        QVERIFY2(!frame.isNull(), qPrintable(task(row)->outputFilePath()));
        frame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-shape-task%1.png").arg(row + 1));
        QRect box;
        // Each task is checked against its own editor frame, not the 640x480 default.
        checkPlacement(frame, shown.at(row).picture, shown.at(row).text, &box, shown.at(row).frame);
        if (QTest::currentTestFailed())
            return;
        // Edges blur by a pixel in the video: the height within two of half the width.
        QVERIFY2(qAbs(box.height() - box.width() / 2.0) <= 2,
                 qPrintable(QStringLiteral("task %1: the 2:1 picture is %2 x %3 in the video")
                                .arg(row + 1).arg(box.width()).arg(box.height())));
    }
    // Placed inside the 4:3 slide, both stay inside every slide.
    for (int row = 0; row < 2; ++row) {
        // The picture and the text must both fit inside the frame of each task's editor.
        const QRect frameRect(QPoint(0, 0), shown.at(row).frame);
        QVERIFY2(frameRect.contains(shown.at(row).picture) && frameRect.contains(shown.at(row).text),
                 qPrintable(QStringLiteral("task %1: picture %2,%3 and text %4,%5 %6x%7 on a %8 x %9 frame")
                                .arg(row + 1).arg(shown.at(row).picture.x()).arg(shown.at(row).picture.y())
                                .arg(shown.at(row).text.x()).arg(shown.at(row).text.y())
                                .arg(shown.at(row).text.width()).arg(shown.at(row).text.height())
                                .arg(shown.at(row).frame.width()).arg(shown.at(row).frame.height())));
    }
}

ZO_TEST_MAIN_BIN(TestWmWindowRoad)
#include "tst_wmwindowroad.moc"
