#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "watermarksettingdlg.h"
#include "wmtestsupport.h"
#include "zodesktop.h"
#include "zoeffectmodel.h"
#include "zofiledialogs.h"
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
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace MainWindowTestKit;
namespace Fx = ZoPresentationFixtures;

namespace {

const QString WM = QStringLiteral("Watermark");

// The slide inside a video frame: everything that is not the black bars.
QRect slideArea(const QImage &frame)
{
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

private:
    ZomTaskItem *task(int row) const { return taskAt(m_window.get(), row); }
    int state(int row) const { return taskState(m_window.get(), row); }
    void click(const char *name);
    void addDecks(const QStringList &paths);
    // The picture and the text where the editor put them, scaled into the slide.
    void checkPlacement(const QImage &frame, const QRect &picture, const QRect &text, QRect *pictureBox);

    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;
    QStringList m_asked;
};

void TestWmWindowRoad::initTestCase()
{
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    g_pptUsable = true;
    resetPrefs();
    ZoPref::setValue(QStringLiteral("showwarning"), false);
    ZoDesktop::setOpener([](const QUrl &) { return true; });
    m_window = makeWindow();
    m_window->show(false);
    auto *box = m_window->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/out")));
    box->lineEdit()->setText(m_dir.path() + QStringLiteral("/out"));
    // Every question is answered with Yes or OK and remembered, so none can hang the run.
    ZoDialog::setAnswerer([this](const ZoDialogRequest &request) {
        m_asked << request.kind + QStringLiteral(": ") + request.text;
        ZoDialogAnswer a;
        a.button = (request.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        a.accepted = true;
        return a;
    });
}

void TestWmWindowRoad::cleanupTestCase()
{
    closeWindow(m_window);
    ZoDialog::setAnswerer({});
    ZoFileDialogs::setScript({});
    ZoDesktop::setOpener({});
}

void TestWmWindowRoad::click(const char *name)
{
    m_window->updateUiNow();
    auto *b = m_window->findChild<QToolButton *>(QLatin1String(name));
    QVERIFY2(b && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

void TestWmWindowRoad::addDecks(const QStringList &paths)
{
    ZoFileDialogs::setScript([paths](const ZoFileDialogRequest &request) {
        ZoFileDialogAnswer answer;
        if (request.kind == QLatin1String("openFiles"))
            answer.paths = paths;
        return answer;
    });
    click("addBtn");
    ZoFileDialogs::setScript({});
    QTRY_COMPARE_WITH_TIMEOUT(taskModel(m_window.get())->rowCount(), paths.size(), kZoWaitMs);
    for (int row = 0; row < paths.size(); ++row)
        QTRY_VERIFY_WITH_TIMEOUT(task(row)->isSlidesExported(), 240000);
}

void TestWmWindowRoad::checkPlacement(const QImage &frame, const QRect &picture, const QRect &text, QRect *pictureBox)
{
    const QRect slide = slideArea(frame);
    QVERIFY(slide.width() > frame.width() / 2);
    QVERIFY2(qAbs(slide.width() * 3 - slide.height() * 4) <= 12,
             qPrintable(QStringLiteral("slide %1 x %2").arg(slide.width()).arg(slide.height())));
    const double scale = slide.width() / 640.0;
    const QRect expected = scaled(picture, slide, scale);
    const QRect box = WmTest::colourBox(frame, WmTest::PictureColour);
    const int tolerance = qMax(2, qRound(scale * 2));
    QVERIFY2(qAbs(box.left() - expected.left()) <= tolerance && qAbs(box.top() - expected.top()) <= tolerance
                 && qAbs(box.right() - expected.right()) <= tolerance
                 && qAbs(box.bottom() - expected.bottom()) <= tolerance,
             qPrintable(QStringLiteral("picture at %1,%2 %3x%4, editor put it at %5,%6 %7x%8")
                            .arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height())
                            .arg(expected.left()).arg(expected.top()).arg(expected.width()).arg(expected.height())));
    // The text's pixels lie where the editor put the text, and nowhere else.
    const QRect textArea = scaled(text, slide, scale);
    const int inside = countNear(frame, textArea.adjusted(-2, -2, 2, 2), WmTest::TextColour);
    const int all = countNear(frame, frame.rect(), WmTest::TextColour);
    QVERIFY2(inside > textArea.width() * textArea.height() / 10, qPrintable(QString::number(inside)));
    QVERIFY2(all - inside < inside / 20, qPrintable(QStringLiteral("%1 of %2").arg(all - inside).arg(all)));
    *pictureBox = box;
}

void TestWmWindowRoad::watermarkFromTheWindow()
{
    const QString deck = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    addDecks({deck});
    currentView(m_window.get())->selectAll();

    // The editor of the selected task, opened by the window's button.
    click("waterMarkBtn");
    WatermarkSettingDlg *dlg = nullptr;
    QTRY_VERIFY((dlg = m_window->findChild<WatermarkSettingDlg *>()) && dlg->isVisible());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Watermark - ") + QFileInfo(deck).completeBaseName());
    dlg->resize(980, 620);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    const QString logo = WmTest::writePicture(m_dir.path(), QStringLiteral("logo.png"), QSize(120, 80),
                                              WmTest::PictureColour);
    const WmTest::Placement placed = WmTest::placeTwoWatermarks(dlg, logo);
    WmTest::saveScreenshot(dlg, QStringLiteral("watermark-window-editor"));
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
    QTRY_VERIFY(!m_window->findChild<WatermarkSettingDlg *>());   // closed and disposed of

    ZoEffectModel *model = task(0)->effectModel();
    QVERIFY(model->hasWatermark);
    QCOMPARE(model->childCount(WM), 2);
    const QRect picture(placed.picture, placed.pictureSize);
    const QRect text(placed.text, QSize(model->value(QStringLiteral("wm_imagewidth"), WM, 1).toInt(),
                                        model->value(QStringLiteral("wm_imageheight"), WM, 1).toInt()));

    // Converted by the window.
    click("startBtn");
    QCOMPARE(m_asked, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(state(0), int(Zom::TaskDone), 200000);
    const QString converted = task(0)->outputFilePath();
    QVERIFY(QFile::exists(converted));
    const QImage frame = WmTest::frameAt(converted, 1.0, m_dir.path() + QStringLiteral("/window.png"));
    QVERIFY(!frame.isNull());
    frame.save(WmTest::artifactsDir() + QStringLiteral("/watermark-window-video.png"));
    QRect convertedBox;
    checkPlacement(frame, picture, text, &convertedBox);
    if (QTest::currentTestFailed())
        return;

    // Veraz Avorava of the same task puts them on the same pixels.
    QVERIFY(QFile::rename(converted, converted + QStringLiteral(".first")));
    action(m_window.get(), "actionCheck_All")->trigger();     // a finished task is unchecked
    auto *quickButton = m_window->findChild<QToolButton *>(QStringLiteral("quickConvertBtn"));
    QTRY_VERIFY_WITH_TIMEOUT((m_window->updateUiNow(), quickButton->isEnabled()), 60000);   // the run has ended
    click("quickConvertBtn");
    // The quick conversion asks, and asks again about the task converted before.
    QVERIFY2(m_asked.size() == 2, qPrintable(m_asked.join(" | ")));
    QTRY_VERIFY_WITH_TIMEOUT(state(0) == Zom::TaskDone && QFile::exists(task(0)->outputFilePath()), 200000);
    const QImage quick = WmTest::frameAt(task(0)->outputFilePath(), 1.0, m_dir.path() + QStringLiteral("/quick.png"));
    quick.save(WmTest::artifactsDir() + QStringLiteral("/watermark-window-quick.png"));
    QCOMPARE(quick.size(), frame.size());
    QRect quickBox;
    checkPlacement(quick, picture, text, &quickBox);
    QVERIFY(qAbs(quickBox.left() - convertedBox.left()) <= 2 && qAbs(quickBox.top() - convertedBox.top()) <= 2);
}

void TestWmWindowRoad::applyToAllDuringRun()
{
    action(m_window.get(), "actionClear")->trigger();
    QCOMPARE(taskModel(m_window.get())->rowCount(), 0);
    const QString deck = Fx::timedDeck({2, 2}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    QStringList decks;
    for (const char *title : {"Quarterly figures", "Team meeting", "Product launch"}) {
        decks << m_dir.filePath(QLatin1String(title) + QStringLiteral(".pptx"));
        QVERIFY(QFile::copy(deck, decks.last()));
    }
    addDecks(decks);

    // The watermark is made in the editor of the second task, which stays open.
    ZomTaskItemView *view = currentView(m_window.get());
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
    click("startBtn");
    QTRY_COMPARE(state(0), int(Zom::TaskWorking));
    QCOMPARE(state(1), int(Zom::TaskWaiting));
    QCOMPARE(state(2), int(Zom::TaskWaiting));
    QAction *applyAll = nullptr;
    for (QAction *a : dlg->panel()->findChildren<QAction *>()) {
        if (a->text() == QLatin1String("Apply to All Items"))
            applyAll = a;
    }
    QVERIFY(applyAll && applyAll->isEnabled());
    m_asked.clear();
    applyAll->trigger();
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(state(0), int(Zom::TaskWorking));
    QCOMPARE(state(1), int(Zom::TaskWaiting));
    QCOMPARE(state(2), int(Zom::TaskWaiting));
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
    QTRY_VERIFY(!m_window->findChild<WatermarkSettingDlg *>());
    QCOMPARE(state(1), int(Zom::TaskWaiting));
    QVERIFY(task(0)->itemData()->logLines.join(QString()).contains(QLatin1String("next conversion")));

    for (int row = 0; row < 3; ++row)
        QTRY_COMPARE_WITH_TIMEOUT(state(row), int(Zom::TaskDone), 300000);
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

ZO_TEST_MAIN_BIN(TestWmWindowRoad)
#include "tst_wmwindowroad.moc"
