/*
 * Renders the task list, the thumbnail cards, the empty list and the properties dialog, saves each
 * picture as a test artifact, and checks its structure: the header's visibility, full column
 * titles, the card count, visible status words and accessible names. initTestCase sets the skin
 * and columns on the shared model once. fillTasks then adds three decks with drawn slide bitmaps
 * and fixed states, and every test except emptyList calls it first. fillTasks reads its tasks back
 * by rows 0 to 2, so the shared model has to be empty when it runs. properties shows no view, so
 * it empties the model itself at its end.
 */
#include "tasklistfixture.h"
#include "zoguichecks.h"
#include "zoitemwidget.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptfileinfodlg.h"
#include "zoplatform.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QtTest>

// The task views as a user sees them: the list with three tasks (one of
// them converting), the thumbnail cards and the empty list. The pictures
// are saved for people to look at; the test checks their structure.
class TestTaskScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listView();
    void thumbnailView();
    void emptyList();
    void properties();

private:
    void fillTasks();

    QTemporaryDir m_dir;
    ZomTaskItemModel m_model;   // filled anew per view: a view empties its model when it goes
};

// Runs once before all tests. The skin is selected and verified first, then the columns and the
// skin's icons are set on the shared model that every later fill reuses.
void TestTaskScreens::initTestCase()
{
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
    addTaskListColumns(&m_model);
    m_model.loadSkinIcons();
}

// Three decks with drawn slide pictures: one done, one converting at 45 %,
// one waiting.
void TestTaskScreens::fillTasks()
{
    // names and colours are read together by t, so both lists need the same length.
    const QStringList names{"Quarterly review", "Product launch 2026", "Team onboarding"};
    const QList<QColor> colours{QColor(47, 127, 209), QColor(208, 48, 48), QColor(60, 154, 60)};
    for (int t = 0; t < names.size(); ++t) {
        const QString path = m_dir.path() + QLatin1Char('/') + names.at(t) + QStringLiteral(".pptx");
        // An empty file on disk is enough for addFileItems. The temporary QFile closes it when it
        // goes out of scope.
        QFile(path).open(QIODevice::WriteOnly);
        m_model.addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"),
                             true);
        // Reading the task back at row t assumes the model was empty before the first pass, so
        // each new task lands at row t.
        ZomTaskItem *task = m_model.getItem(m_model.index(t, 0));
        const QString folder = task->imageFolder();
        // The pictures are written as 1.bmp to 4.bmp, appended directly to imageFolder().
        for (int n = 1; n <= 4; ++n) {
            // Each slide is 320 by 240, the size passed to setSlideInfo below with a count of 4,
            // so the pictures and the recorded slide info agree.
            QImage slide(320, 240, QImage::Format_RGB32);
            slide.fill(Qt::white);
            QPainter p(&slide);
            p.fillRect(0, 0, 320, 50, colours.at(t));
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
            p.drawText(QRect(0, 0, 320, 50), Qt::AlignCenter, names.at(t));
            p.setPen(Qt::darkGray);
            p.drawText(QRect(0, 60, 320, 180), Qt::AlignCenter, QStringLiteral("Slide %1").arg(n));
            // Painting has to end before save reads the image.
            p.end();
            slide.save(folder + QStringLiteral("%1.bmp").arg(n));
        }
        // The export is marked with the stamp of the task's own deck file, tying the saved
        // pictures to that file.
        task->setSlidesExported(ZoPlatform::fileStamp(task->url()));
        task->setSlideInfo(320, 240, 4);
        // Durations differ per task: t = 0, 1 and 2 give 00:00:20.00, 00:00:28.00 and 00:00:36.00.
        task->itemData()->setValue(QStringLiteral("duration"), QStringLiteral("00:00:%1.00").arg(20 + 8 * t));
        task->itemData()->profileData.url = QStringLiteral("MP4 Video");
        task->setTargetName(QStringLiteral("MP4 Video"));
    }
    ZomTaskItem *done = m_model.getItem(m_model.index(0, 0));
    // The status list is state, result and percent. Row 0 ends done at 100, row 1 is converting at
    // 45, and row 2 only gets a Waiting state.
    done->setStatusData(QVariantList{int(Zom::TaskDone), int(ResultDone), 100.0}, ZomTaskItem::StatusRole);
    done->itemData()->setValue(QStringLiteral("outsize"), 2456789);
    ZomTaskItem *working = m_model.getItem(m_model.index(1, 0));
    working->setStatusData(QVariantList{int(Zom::TaskWorking), int(ResultNone), 45.0}, ZomTaskItem::StatusRole);
    ZomTaskItem *waiting = m_model.getItem(m_model.index(2, 0));
    waiting->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
}

void TestTaskScreens::listView()
{
    fillTasks();
    // false gives the list form; thumbnailView passes true for cards.
    ZomTaskItemView view(nullptr, false);
    view.setModel(&m_model);
    view.initColumns();
    view.resize(700, 220);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // As after adding files; the window then grows and the name takes the room.
    view.resizeColumns(true);
    view.resize(1000, 220);
    QApplication::processEvents();
    // Grid mode 2 is the mode whose grey grid lines the view tests check in gridMode.
    view.setGridMode(2);
    view.slotRefreshLastColumnKey();
    view.selectionModel()->select(m_model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
    QVERIFY(!view.header()->isHidden());
    // Every column shows its whole header text.
    for (int c = 0; c < view.header()->count(); ++c) {
        if (view.header()->isSectionHidden(c))
            continue;
        const QString title = m_model.headerData(c, Qt::Horizontal).toString();
        // The section must be at least as wide as its title in the view's font; the failing title
        // is printed.
        QVERIFY2(view.header()->sectionSize(c) >= view.fontMetrics().horizontalAdvance(title),
                 qPrintable(title));
    }
    const QPixmap shot = view.grab();
    // grab has to cover the whole widget at its resized 1000 by 220.
    QCOMPARE(shot.size(), view.size());
    QVERIFY(shot.save(ZoTestEnv::artifactPath(QStringLiteral("taskviews/list.png"))));
    QVERIFY2(ZoGuiChecks::controlsWithoutAccessibleName(&view).isEmpty(),
             qPrintable(ZoGuiChecks::controlsWithoutAccessibleName(&view).join(", ")));
}

void TestTaskScreens::thumbnailView()
{
    fillTasks();
    ZomTaskItemView view(nullptr, true);
    view.setModel(&m_model);
    view.initColumns();
    view.resize(700, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.resizeColumns(false);
    // With Rows, selecting column 8 of row 1 selects the whole converting row.
    view.selectionModel()->select(m_model.index(1, 8), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The cards are child widgets made after the view is shown, so the test waits until all three
    // exist.
    QTRY_COMPARE(view.viewport()->findChildren<ZoItemWidget *>().size(), 3);
    // The progress signal carries 0.45, matching the 45 % status set in fillTasks, so the card
    // shows the same progress as the list.
    emit m_model.getItem(m_model.index(1, 0))->ConvertingProgress(0.45);
    for (ZoItemWidget *card : view.viewport()->findChildren<ZoItemWidget *>())
        card->on_ShowSlide(1);
    // A short wait lets the cards repaint before the grab.
    QTest::qWait(50);
    const QPixmap shot = view.grab();
    QCOMPARE(shot.size(), view.size());
    QVERIFY(shot.save(ZoTestEnv::artifactPath(QStringLiteral("taskviews/thumbnails.png"))));
    QVERIFY2(ZoGuiChecks::controlsWithoutAccessibleName(&view).isEmpty(),
             qPrintable(ZoGuiChecks::controlsWithoutAccessibleName(&view).join(", ")));
    const QStringList texts = ZoGuiChecks::visibleTexts(&view);
    QVERIFY(texts.contains(QStringLiteral("Converting")));
    QVERIFY(texts.contains(QStringLiteral("Done")));
}

void TestTaskScreens::emptyList()
{
    // A model of its own, never filled, so this test does not depend on what the shared model
    // holds.
    ZomTaskItemModel empty;
    addTaskListColumns(&empty);
    ZomTaskItemView view(nullptr, false);
    view.setModel(&empty);
    view.initColumns();
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.loadGettingStartedImage();
    QVERIFY(view.gettingStartedPicture() && !view.gettingStartedPicture()->isNull());
    // A list with no rows hides its header.
    QVERIFY(view.header()->isHidden());
    QVERIFY(view.grab().save(ZoTestEnv::artifactPath(QStringLiteral("taskviews/empty.png"))));
}

void TestTaskScreens::properties()
{
    fillTasks();
    // The dialog is opened for the converting task at row 1.
    ZoPPTFileInfoDlg dialog(m_model.getItem(m_model.index(1, 0)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(ZoTestEnv::artifactPath(QStringLiteral("taskviews/properties.png"))));
    QVERIFY2(ZoGuiChecks::controlsWithoutAccessibleName(&dialog).isEmpty(),
             qPrintable(ZoGuiChecks::controlsWithoutAccessibleName(&dialog).join(", ")));
    // No view was made here to empty the model, so its rows are removed explicitly before the next
    // test fills it.
    m_model.removeRows(0, m_model.rowCount());
}

ZO_TEST_MAIN_BIN(TestTaskScreens)

#include "tst_taskscreens.moc"
