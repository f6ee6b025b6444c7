/*
 * Drives the task list view against a real model, a fake conversion engine, scripted message-box
 * answers and scripted file dialogs. Each test checks what one command does to task states, rows,
 * files on disk, signals and the questions asked. init builds a fresh temporary folder, engine,
 * model, view and answer script for every test function. cleanup checks that no scripted answer
 * failed and none was left unused, then tears everything down. addTask makes an empty .pptx file
 * and a task with a usable profile; select replaces the view's selection with whole rows.
 */
#include "importdirthread.h"
#include "vorpaneflags.h"
#include "zoenginefakes.h"
#include "zommessagebox.h"
#include "tasklistfixture.h"
#include "zofiledialogs.h"
#include "zoguichecks.h"
#include "zomtaskitem.h"
#include "zomtaskitemdelegate.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zomtaskstatusdelegate.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zoskinitemmodel.h"
#include "zosounddevices.h"
#include "zotestenv.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>

// The task list view: its commands with their checks and questions, the
// ways presentations come in, the whole-list commands, columns, header
// check box and the getting-started picture.
class TestTaskView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void prepareChecked_data();
    void prepareChecked();
    void startWithoutCheckedTasks();
    void startShowsNotice_data();
    void startShowsNotice();
    void noticeFollowsTheRun_data();
    void noticeFollowsTheRun();
    void quickConvertConfirmed();
    void unusableProfileIsRefused_data();
    void unusableProfileIsRefused();
    void importProgress();
    void closeDuringImport();
    void removeSelected_data();
    void removeSelected();
    void removeBusyTaskIsBounded();
    void resetDoneItems();
    void rehearseNeedsOneTask();
    void renameCurrent();
    void properties();
    void fileDialog_data();
    void fileDialog();
    void fileDialogStartsInAFolderThatExists_data();
    void fileDialogStartsInAFolderThatExists();
    void dropFilesAndFolders();
    void foreignNames_data();
    void foreignNames();
    void clearKeepsForeignFiles();
    void recycledAddress();
    void pauseAndStop();
    void headerCheckBox();
    void columnWidths_data();
    void columnWidths();
    void gridMode();
    void hotAreas_data();
    void hotAreas();
    void gettingStarted();
    void emptyListHidesHeader();

private:
    ZomTaskItem *addTask(const QString &name);
    void select(const QList<int> &rows);

    ZomTaskItemModel *m_model = nullptr;
    ZomTaskItemView *m_view = nullptr;
    ZoScriptedAnswers *m_answers = nullptr;
    QTemporaryDir *m_files = nullptr;
    ZoFakeEngine *m_engine = nullptr;
};

namespace {

// The exact question text the view must show for the scripted answer to be matched.
const QString kReconvert = QStringLiteral("Some items have been converted successfully.\nDo you want to re-convert them?");
const QString kEdited = QStringLiteral("This item is being edited. Are you sure you want to delete it?");
// "résumé" in Latin-1, as an archive made on another system leaves it, and
// the name Qt gives it.
const QByteArray kForeign("r\xE9sum\xE9");
const QString kShownForeign = QStringLiteral("r\uFFFDsum\uFFFD");


// A stand-in for the watermark dialog the main window opens for a task.
QWidget *openWatermarkDialog(ZomTaskItem *task)
{
    // WA_DeleteOnClose makes the widget delete itself when closed. A QPointer to it then turns
    // null, which removeSelected waits for when the answer is Yes.
    auto *dialog = new QWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    task->setWatermarkDialog(dialog);
    return dialog;
}

} // namespace

void TestTaskView::init()
{
    // QSignalSpy can only store the putProfileData argument once this list type is registered;
    // recycledAddress reads it back with value().
    qRegisterMetaType<QList<ZomTaskItemData *>>();
    ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default"));
    // Folder, engine, model, view and answer script are made anew for every test function. ZoPref
    // values are not reset here, so tests that depend on one set it themselves.
    m_files = new QTemporaryDir;
    m_engine = new ZoFakeEngine;
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
    m_view = new ZomTaskItemView(nullptr, false);
    m_view->setModel(m_model);
    m_view->initColumns();
    m_view->resize(800, 600);
    m_answers = new ZoScriptedAnswers;
}

void TestTaskView::cleanup()
{
    // Checked before anything is deleted: a question the script did not expect, or one answered
    // against its expectation, fails the test. So does a scripted answer that no question used.
    QVERIFY2(m_answers->failures().isEmpty(), qPrintable(m_answers->failures().join('\n')));
    QCOMPARE(m_answers->pending(), 0);
    // The view goes before its model. closeDuringImport has already deleted it and set it to null,
    // and deleting null does nothing.
    delete m_view;
    delete m_model;
    delete m_answers;
    delete m_files;
    delete m_engine;
    // An empty script lets the real file dialog open again, which
    // fileDialogStartsInAFolderThatExists also relies on mid-test.
    ZoFileDialogs::setScript({});
}

ZomTaskItem *TestTaskView::addTask(const QString &name)
{
    const QString path = m_files->path() + QLatin1Char('/') + name + QStringLiteral(".pptx");
    QFile(path).open(QIODevice::WriteOnly);
    m_model->addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
    // The new task is read from the last row, so addFileItems must have appended it before
    // returning.
    ZomTaskItem *task = m_model->getItem(m_model->index(m_model->rowCount() - 1, 0));
    // What a profile gives every task: a file type and a frame size.
    task->itemData()->profileData.values.insert({{"/ext_name", "mp4"}, {"s", "1280x720"}});
    return task;
}

void TestTaskView::select(const QList<int> &rows)
{
    // Clearing first makes this set the selection rather than add to it; an empty list leaves
    // nothing selected.
    m_view->selectionModel()->clearSelection();
    for (int row : rows)
        m_view->selectionModel()->select(m_model->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Each row: the tasks as "state:checked:succeeded" (state number, c or u,
// s when the last job succeeded), the question's answer ("" for no
// question), the continue flag; then the states afterwards and the result.
void TestTaskView::prepareChecked_data()
{
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("askReconvert");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("queued");
    // NoButton in the answer column means no question is expected at all.
    const int none = QMessageBox::NoButton;
    QTest::newRow("nothing checked") << QStringList{"1:u:", "6:u:s"} << none << true << QList<int>{1, 6} << false;
    // The row names give the state numbers: idle 1, info 0, failed 7 and abort 8 all become
    // waiting 4.
    QTest::newRow("idle, info, failed, abort become waiting")
        << QStringList{"1:c:", "0:c:", "7:c:", "8:c:"} << none << true << QList<int>{4, 4, 4, 4} << true;
    // Paused 3 becomes pending 5, while working 2 and pending 5 keep their states.
    QTest::newRow("paused becomes pending, working and pending stay")
        << QStringList{"3:c:", "2:c:", "5:c:"} << none << true << QList<int>{5, 2, 5} << true;
    QTest::newRow("two succeeded, yes: asked once, both queued")
        << QStringList{"6:c:s", "1:u:", "6:c:s"} << int(QMessageBox::Yes) << true << QList<int>{4, 1, 4} << true;
    QTest::newRow("two succeeded, no: neither queued")
        << QStringList{"6:c:s", "6:c:s"} << int(QMessageBox::No) << true << QList<int>{6, 6} << false;
    QTest::newRow("no keeps the succeeded, queues the others")
        << QStringList{"6:c:s", "1:c:"} << int(QMessageBox::No) << true << QList<int>{6, 4} << true;
    // With the continue flag false the succeeded task stays at 6 without a question, paused 3 goes
    // to 5 and failed 7 to 4.
    QTest::newRow("continue never asks") << QStringList{"6:c:s", "3:c:", "7:c:"} << none << false
                                         << QList<int>{6, 5, 4} << true;
}

void TestTaskView::prepareChecked()
{
    QFETCH(QStringList, tasks);
    QFETCH(int, answer);
    QFETCH(bool, askReconvert);
    QFETCH(QList<int>, states);
    QFETCH(bool, queued);
    QList<ZomTaskItem *> items;
    for (const QString &t : tasks) {
        const QStringList f = t.split(':');
        // The whole spec string becomes the file name, so every task of a case gets its own file.
        ZomTaskItem *task = addTask(t);
        task->setStatusData(f.at(0).toInt(), ZomTaskItem::StateRole);
        task->setCheckState(f.at(1) == "c" ? Qt::Checked : Qt::Unchecked);
        task->setLastJobSucceeded(f.at(2) == "s");
        items << task;
    }
    // A question is expected only when the case gives an answer, and the final count then requires
    // exactly one however many succeeded tasks are checked.
    if (answer != QMessageBox::NoButton)
        m_answers->expectButton(QStringLiteral("question"), answer, kReconvert, ZoPref::product_name());
    // prepareCheckedItems returns whether any task was queued.
    QCOMPARE(m_view->prepareCheckedItems(askReconvert), queued);
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items.at(i)->statusData(ZomTaskItem::StateRole).toInt(), states.at(i));
    QCOMPARE(m_answers->asked().size(), answer == QMessageBox::NoButton ? 0 : 1);
}

void TestTaskView::startWithoutCheckedTasks()
{
    addTask(QStringLiteral("a"))->setCheckState(Qt::Unchecked);
    QSignalSpy usage(m_view, &ZomTaskItemView::ciaInfoSelect);
    QSignalSpy started(m_model, &ZomTaskItemModel::tpStarted);
    // With no checked task the start does nothing: no usage signal, no run and no notice.
    m_view->startTp(false);
    QVERIFY(usage.isEmpty());
    QVERIFY(started.isEmpty());
    QVERIFY(!m_view->notice());

    // Veraz Avorava answered with Cancel starts nothing and asks nothing more.
    addTask(QStringLiteral("b"));
    m_answers->expectButton(QStringLiteral("box"), QMessageBox::Cancel);
    m_view->startQuickTp(false);
    QVERIFY(usage.isEmpty());
    // After Cancel, task b at row 1 is still Idle.
    QCOMPARE(m_model->getItem(m_model->index(1, 0))->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
}

void TestTaskView::startShowsNotice_data()
{
    QTest::addColumn<bool>("showWarning");
    QTest::addColumn<bool>("rendererUsable");
    QTest::addColumn<bool>("notice");
    QTest::newRow("shown") << true << true << true;
    QTest::newRow("switched off by the user") << false << true << false;
    QTest::newRow("renderer not usable") << true << false << false;
}

// A conversion start shows the notice without waiting for it, once: a
// second start while it is visible makes no second box.
void TestTaskView::startShowsNotice()
{
    QFETCH(bool, showWarning);
    QFETCH(bool, rendererUsable);
    QFETCH(bool, notice);
    // An existing output folder lets the start pass the output check that noticeFollowsTheRun
    // exercises.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_files->path());
    ZoPref::setValue(QStringLiteral("showwarning"), showWarning);
    // The global renderer flag is saved here and restored at the end, because later tests read it.
    const bool usable = g_pptUsable;
    g_pptUsable = rendererUsable;
    // One held script for each run this test can start, so the run stays busy until stopTp.
    m_engine->scripts = QStringList{QStringLiteral("hold"), QStringLiteral("hold")};
    addTask(QStringLiteral("a"));
    QSignalSpy usage(m_view, &ZomTaskItemView::ciaInfoSelect);
    QSignalSpy started(m_model, &ZomTaskItemModel::tpStarted);
    m_view->startTp(false);
    // A normal conversion sends the usage signal once with 0; quickConvertConfirmed sees 1 for the
    // one-step path.
    QCOMPARE(usage.count(), 1);
    QCOMPARE(usage.first().at(0).toInt(), 0);
    // The run starts after startTp returns, so the count is polled.
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(m_view->notice() != nullptr, notice);
    if (notice) {
        QVERIFY(m_view->notice()->isVisible());
        ZomMessageBox *box = m_view->notice();
        addTask(QStringLiteral("b"));
        m_view->startTp(false);
        // A second start while the notice is visible reuses the same box, and the view owns
        // exactly one of them.
        QCOMPARE(m_view->notice(), box);
        QCOMPARE(m_view->findChildren<ZomMessageBox *>().size(), 1);
    }
    m_view->stopTp();
    g_pptUsable = usable;
    // showwarning goes back to true, the value the other tests assume.
    ZoPref::setValue(QStringLiteral("showwarning"), true);
}

void TestTaskView::noticeFollowsTheRun_data()
{
    QTest::addColumn<QString>("output");   // under FILES: the test's folder
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("stop");        // the user stops the run

    QTest::newRow("new folder, its parent writable") << "FILES/new/videos" << "ok" << true << false;
    QTest::newRow("existing folder, run ends") << "FILES" << "ok" << true << false;
    QTest::newRow("existing folder, run stopped") << "FILES" << "hold" << true << true;
    QTest::newRow("folder that cannot be made") << "/proc/vorpane-out/videos" << "ok" << false << false;
}

// The notice shows only for a run that starts and goes when the run ends;
// an output folder not there yet is made when its parent lets us.
void TestTaskView::noticeFollowsTheRun()
{
    QFETCH(QString, output);
    QFETCH(QString, script);
    QFETCH(bool, runs);
    QFETCH(bool, stop);
    // FILES is replaced by this test's folder; the /proc case keeps its absolute path.
    output.replace(QLatin1String("FILES"), m_files->path());
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), output);
    ZoPref::setValue(QStringLiteral("showwarning"), true);
    const bool usable = g_pptUsable;
    g_pptUsable = true;
    m_engine->scripts = QStringList{script};
    // A deck the import reads, so the run goes to its end.
    const QString deck = m_files->path() + QStringLiteral("/talk.pptx");
    QFile file(deck);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("deck") == 4);
    file.close();
    // Unlike addTask, this passes false and no type, so the test waits on the model's import state
    // before it touches the task.
    m_model->addFileItems({deck}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    QTRY_COMPARE(m_model->importState(), 2);
    ZomTaskItem *task = m_model->getItem(m_model->index(0, 0));
    // The profile is set after the import, the same two values addTask gives.
    task->itemData()->profileData.values.insert({{"/ext_name", "mp4"}, {"s", "1280x720"}});
    // Only the folder that cannot be made expects the not-writable alert.
    if (!runs)
        m_answers->expectButton(QStringLiteral("alert"), QMessageBox::Ok,
                                QStringLiteral("Your selected path is not writable, please select again."));
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    m_view->startTp(false);

    // No answer is left pending right after startTp, so the alert is asked within the call.
    QCOMPARE(m_answers->pending(), 0);
    // The output folder exists exactly when the run starts, so the new/videos case proves it was
    // created.
    QCOMPARE(QFileInfo(output).isDir(), runs);
    QCOMPARE(m_view->notice() && m_view->notice()->isVisible(), runs);
    if (runs) {
        QVERIFY(m_view->notice()->grab().save(ZoTestEnv::artifactPath(QStringLiteral("taskviews/converting-notice.png"))));
        if (stop) {
            // For the held script, the test waits until the task is working before the user's
            // stop.
            QTRY_COMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskWorking));
            m_view->stopTp();
        } else {
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
        }
        // Whether the run ends by itself or is stopped, the notice is hidden afterwards.
        QVERIFY(!m_view->notice()->isVisible());
    } else {
        // A refused start leaves the task Idle.
        QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    }
    g_pptUsable = usable;
}

void TestTaskView::quickConvertConfirmed()
{
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_files->path());
    m_engine->scripts = QStringList{QStringLiteral("hold")};
    // The task is already Done, yet the only question is the confirmation box; the one-step path
    // asks no re-convert question.
    addTask(QStringLiteral("a"))->setStatusData(Zom::TaskDone, ZomTaskItem::StateRole);
    QSignalSpy usage(m_view, &ZomTaskItemView::ciaInfoSelect);
    m_answers->expectButton(QStringLiteral("box"), QMessageBox::Ok,
                            QStringLiteral("Veraz Avorava will automatically delete the sound effect and animation \nin "
                                           "the presentation file. Are you sure you want to do Veraz Avorava?"),
                            ZoPref::product_name());
    m_view->startQuickTp(false);
    QCOMPARE(usage.count(), 1);
    QCOMPARE(usage.first().at(0).toInt(), 1);
    // The one-step path shows no notice.
    QVERIFY(!m_view->notice());
    QCOMPARE(m_model->runPhase(), 3);
    m_view->stopTp();
}

void TestTaskView::unusableProfileIsRefused_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<bool>("withUsable");
    QTest::newRow("convert, one of two") << false << true;
    QTest::newRow("convert, the only task") << false << false;
    QTest::newRow("one step, one of two") << true << true;
}

// A task whose profile gives nothing to make is not started: the user reads
// why in a message and in the task's log, and it never ends a bare "Failed".
void TestTaskView::unusableProfileIsRefused()
{
    QFETCH(bool, quick);
    QFETCH(bool, withUsable);
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_files->path());
    m_engine->scripts = QStringList{QStringLiteral("hold")};
    if (withUsable)
        addTask(QStringLiteral("usable"));
    ZomTaskItem *broken = addTask(QStringLiteral("broken"));
    ZomProfileData &profile = broken->itemData()->profileData;
    // A profile pointing at a file that does not exist in the temporary folder, with its values
    // cleared, gives no video format.
    profile.url = m_files->path() + QStringLiteral("/gone.format.xml");
    profile.values.clear();
    const int before = broken->statusData(ZomTaskItem::StateRole).toInt();
    QSignalSpy started(m_model, &ZomTaskItemModel::tpStarted);
    const QString reason = QStringLiteral("broken.pptx cannot be converted: its profile %1 gives no video format. "
                                          "Choose another profile.")
                               .arg(profile.url);
    // The one-step path asks its confirmation first, and the refusal alert comes after it; cleanup
    // fails if either answer is unused.
    if (quick)
        m_answers->expectButton(QStringLiteral("box"), QMessageBox::Ok);
    m_answers->expectButton(QStringLiteral("alert"), QMessageBox::Ok, reason, ZoPref::product_name());
    if (quick)
        m_view->startQuickTp(false);
    else
        m_view->startTp(false);

    QCOMPARE(m_answers->pending(), 0);
    // The same reason must also be in the task's log lines, joined without separators.
    QVERIFY2(broken->itemData()->logLines.join(QString()).contains(reason),
             qPrintable(broken->itemData()->logLines.join(QString())));
    // The refused task keeps the state it had before the start.
    QCOMPARE(broken->statusData(ZomTaskItem::StateRole).toInt(), before);
    if (withUsable) {
        QTRY_COMPARE(started.count(), 1);
        // Only the usable task gets a converter from the engine.
        QCOMPARE(m_engine->converters.size(), 1);
        m_view->stopTp();
    } else {
        // Pending events get a chance to run, so a queued start would show up before the counts
        // are checked.
        QCoreApplication::processEvents();
        QCOMPARE(started.count(), 0);
        QVERIFY(m_engine->converters.isEmpty());
        QVERIFY(!m_view->notice());
    }
}

// Three files of one folder: each addition reports its count, share and
// the folder; the additions happen on the GUI thread one at a time.
void TestTaskView::importProgress()
{
    const QString folder = m_files->path() + QStringLiteral("/2010");
    QDir().mkpath(folder);
    // Three extensions (.pptx, .ppt and .pps) are all accepted from a folder.
    for (const char *name : {"x.pptx", "y.ppt", "z.pps"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("deck");
    }
    ImportDirThread thread;
    thread.view = m_view;
    thread.paths = QStringList{folder};
    QSignalSpy progress(&thread, &ImportDirThread::progressChanged);
    QList<int> rowsAtReport;
    // The thread object is the context, so no report outlives this function.
    connect(&thread, &ImportDirThread::progressChanged, &thread, [&] { rowsAtReport << m_model->rowCount(); });
    thread.start();
    QTRY_VERIFY(thread.isFinished());
    // Four reports for three files: one before any file and one after each addition.
    QTRY_COMPARE(rowsAtReport.size(), 4);
    QCOMPARE(progress.count(), 4);
    QCOMPARE(progress.at(0).at(1).toString(), QStringLiteral("0\nCalculating..."));
    // Percents are whole-number shares of three files: 1 of 3 gives 33, 2 of 3 gives 66 and 3 of 3
    // gives 100.
    const QList<int> percents{0, 33, 66, 100};
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(progress.at(i).at(0).toInt(), percents.at(i));
        const QString text = progress.at(i).at(1).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Importing folder 2010...\n\n%1 files completed.\tElapsed: ").arg(i)),
                 qPrintable(text));
    }
    // The row count seen at each report equals the files reported done, so each row is added
    // before its report arrives on the GUI thread.
    QCOMPARE(rowsAtReport, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(m_model->rowCount(), 3);
}

// Closing the list while a folder import runs: the import ends with the
// view, nothing is left running.
void TestTaskView::closeDuringImport()
{
    QStringList paths;
    // Two hundred paths, none of them a real file, keep the import running long enough to be cut
    // off by deleting the view.
    for (int i = 0; i < 200; ++i)
        paths << m_files->path() + QStringLiteral("/deck%1.pptx").arg(i);
    m_view->importDir(paths, 1, 1);
    QTRY_VERIFY(m_model->rowCount() > 0);
    delete m_view;
    m_view = nullptr;
    // The row count taken right after the view is deleted must not grow during the following wait.
    const int rows = m_model->rowCount();
    QTest::qWait(100);
    QCOMPARE(m_model->rowCount(), rows);
}

// Three selected tasks, one with its watermark dialog open and the answer to
// the question: the removal stops at the task whose deletion is declined.
void TestTaskView::removeSelected_data()
{
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    // -1 means no dialog is opened, and the answer is unused.
    QTest::newRow("no dialog") << -1 << 0 << QStringList{"keep"};
    // No on task b stops the removal there: a is gone, while b, c and keep remain.
    QTest::newRow("second edited, no") << 1 << int(QMessageBox::No) << QStringList{"b", "c", "keep"};
    QTest::newRow("second edited, yes") << 1 << int(QMessageBox::Yes) << QStringList{"keep"};
}

void TestTaskView::removeSelected()
{
    QFETCH(int, edited);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    QList<ZomTaskItem *> tasks{addTask("a"), addTask("b"), addTask("c"), addTask("keep")};
    QPointer<QWidget> dialog;
    if (edited >= 0) {
        dialog = openWatermarkDialog(tasks.at(edited));
        m_answers->expectButton(QStringLiteral("question"), answer, kEdited, ZoPref::product_name());
    }
    // The first task's work folder is captured before removal so its deletion on disk can be
    // checked.
    const QString firstFolder = tasks.first()->workFolder();
    select({0, 1, 2});
    QSignalSpy noItem(m_view, &ZomTaskItemView::hasNoItem);
    m_view->removeSelected();
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names << m_model->getItem(m_model->index(row, 0))->data(QStringLiteral("name")).toString();
    QCOMPARE(names, left);
    QVERIFY(!QDir(firstFolder).exists());
    // keep remains in every case, so the panel is not told the list is empty.
    QVERIFY(noItem.isEmpty());
    if (answer == QMessageBox::Yes)
        QTRY_VERIFY(!dialog);
    // In the No case the dialog is still open and is deleted here; in the Yes case the QPointer is
    // already null.
    delete dialog.data();

    // Removing the last task tells the panel and switches the scroll bar off.
    select({0, 1, 2, 3});
    m_view->removeSelected();
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(noItem.count(), 1);
    QCOMPARE(m_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// A busy task that will not leave its busy state: Remove waits a bounded
// time, tells the user and keeps the task.
void TestTaskView::removeBusyTaskIsBounded()
{
    ZomTaskItem *stuck = addTask(QStringLiteral("stuck"));
    stuck->setStatusData(Zom::TaskWorking, ZomTaskItem::StateRole);
    // Any state change away from Working is turned straight back, so the task never leaves its
    // busy state.
    connect(stuck, &ZomTaskItem::statusChanged, this, [](ZomTaskItem *task, Zom::TaskFile state, Zom::TaskFile) {
        if (state != Zom::TaskWorking)
            task->setStatusData(Zom::TaskWorking, ZomTaskItem::StateRole);
    });
    select({0});
    m_answers->expectButton(QStringLiteral("info"), QMessageBox::Ok);
    m_view->removeSelected();
    // After one info message the task is still in the list.
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_answers->asked().size(), 1);
}

void TestTaskView::resetDoneItems()
{
    ZomTaskItem *done = addTask(QStringLiteral("done"));
    done->setStatusData(QVariantList{int(Zom::TaskDone), int(ResultDone), 100.0}, ZomTaskItem::StatusRole);
    done->setLastJobSucceeded(true);
    ZomTaskItem *failed = addTask(QStringLiteral("failed"));
    failed->setStatusData(QVariantList{int(Zom::TaskFailed), int(ResultFailed), 10.0}, ZomTaskItem::StatusRole);
    select({0, 1});
    // Only done items are reset: the done task returns to Idle with no result and no succeeded
    // mark, while the failed task keeps its state.
    m_view->resetSelectedDoneItems();
    QCOMPARE(done->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QCOMPARE(done->statusData(ZomTaskItem::ResultRole).toInt(), int(ResultNone));
    QVERIFY(!done->lastJobSucceeded());
    QCOMPARE(failed->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    QCOMPARE(m_model->runStatus(), 1);
}

void TestTaskView::rehearseNeedsOneTask()
{
    // A machine with a microphone: nothing is asked about the narration.
    ZoSoundDevices::setProvider([] { return QStringList{QStringLiteral("Test Microphone")}; });
    // The guard puts back the default sound-device provider when the function exits, even after a
    // failed check.
    const auto devices = qScopeGuard([] { ZoSoundDevices::setProvider({}); });
    addTask(QStringLiteral("a"));
    addTask(QStringLiteral("b"));
    QSignalSpy usage(m_view, &ZomTaskItemView::ciaInfoSelect);
    select({0, 1});
    // Two selected tasks, and then none, both make rehearse do nothing.
    m_view->rehearse();
    select({});
    m_view->rehearse();
    QVERIFY(usage.isEmpty());
    QVERIFY(m_answers->asked().isEmpty());

    // A recorded task asks first; No keeps its recording and records nothing.
    ZomTaskItem *recorded = m_model->getItem(m_model->index(0, 0));
    recorded->setRecordedTask(true);
    // A segment file in the work folder stands for the recording that No has to keep.
    const QString segment = recorded->workFolder() + QStringLiteral("1.bzp");
    QFile(segment).open(QIODevice::WriteOnly);
    select({0});
    m_answers->expectButton(QStringLiteral("question"), QMessageBox::No,
                            QStringLiteral("This presentation file has been recorded,\nrecording it again will delete "
                                           "the last recording result.\nAre you sure to record it again?"),
                            ZoPref::product_name());
    m_view->rehearse();
    // The usage signal counts once even though No stops the rehearsal.
    QCOMPARE(usage.count(), 1);
    QVERIFY(recorded->isRecordedTask());
    QVERIFY(QFile::exists(segment));
    QVERIFY(!ZomTaskItem::isRecordingRunning());
}

void TestTaskView::renameCurrent()
{
    addTask(QStringLiteral("a"));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // Open editors are counted as line edits inside the viewport.
    const auto editors = [this] { return m_view->viewport()->findChildren<QLineEdit *>().size(); };
    // The focus the shown list takes makes its first row current.
    m_view->setCurrentIndex(QModelIndex());
    m_view->renameCurrentItem();   // no current task: nothing
    QCOMPARE(editors(), 0);
    // setCurrentItem makes row 0 current again.
    m_view->setCurrentItem(m_model->getItem(m_model->index(0, 0)));
    QCOMPARE(m_view->currentIndex().row(), 0);
    m_view->renameCurrentItem();
    QCOMPARE(editors(), 1);
    // The value is written into the current task's data record.
    m_view->setCurrentItemValue(QStringLiteral("note"), 7);
    QCOMPARE(m_model->getItem(m_model->index(0, 0))->itemData()->value(QStringLiteral("note")).toInt(), 7);
}

void TestTaskView::properties()
{
    addTask(QStringLiteral("q3 review"));
    addTask(QStringLiteral("other"));
    // With two tasks selected no properties dialog opens.
    select({0, 1});
    m_view->showProperties();
    QVERIFY(m_answers->asked().isEmpty());
    select({0});
    // With one task selected the dialog opens with its title built from Properties- and the file
    // name; cleanup fails if it never opened.
    m_answers->expect(QStringLiteral("ZoPPTFileInfoDlg"), ZoDialogAnswer(), QString(),
                      QStringLiteral("Properties-q3 review.pptx"));
    m_view->showProperties();
}

void TestTaskView::fileDialog_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<QStringList>("foreign");   // named in one message; empty: no message
    // The document is not added, but the folder is still remembered because a presentation came
    // from it.
    QTest::newRow("presentation and a document") << QStringList{"x.pptx", "y.doc"} << QStringList{"x"} << true
                                                 << QStringList{};
    // Chosen by name, c.PPT is dropped for its upper-case extension while d.ppsx is added.
    QTest::newRow("upper-case extension is dropped") << QStringList{"c.PPT", "d.ppsx"} << QStringList{"d"} << true
                                                     << QStringList{};
    // Nothing added means the folder is not remembered.
    QTest::newRow("nothing acceptable") << QStringList{"y.doc"} << QStringList{} << false << QStringList{};
    // An empty answer stands for a cancelled dialog.
    QTest::newRow("cancelled") << QStringList{} << QStringList{} << false << QStringList{};
    // A desktop's own chooser lists such a file and hands back the name Qt makes of it.
    QTest::newRow("a name that is no UTF-8 is told, the others come")
        << QStringList{kShownForeign + QStringLiteral(".pptx"), "x.pptx"} << QStringList{"x"} << true
        << QStringList{kShownForeign + QStringLiteral(".pptx")};
    QTest::newRow("only a name that is no UTF-8")
        << QStringList{kShownForeign + QStringLiteral(".pptx")} << QStringList{} << false
        << QStringList{kShownForeign + QStringLiteral(".pptx")};
}

void TestTaskView::fileDialog()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, added);
    QFETCH(bool, remembered);
    QFETCH(QStringList, foreign);
    const QString folder = m_files->path() + QStringLiteral("/chosen");
    QDir().mkpath(folder);
    // A file whose raw name is no UTF-8 is written into the chosen folder, so the shown-name cases
    // point at a file that exists.
    ZoTestEnv::writeForeignFile(folder, kForeign + ".pptx");
    ZoPref::setValue(QStringLiteral("last_addfile_dir"), QStringLiteral("/before"));
    const QString before = m_files->path() + QStringLiteral("/before");
    QDir().mkpath(before);
    ZoPref::setValue(QStringLiteral("last_addfile_dir"), before);
    ZoFileDialogRequest request;
    // The script keeps the request for the checks below and answers with the chosen names inside
    // the folder.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &r) {
        request = r;
        ZoFileDialogAnswer answer;
        for (const QString &name : chosen)
            answer.paths << folder + QLatin1Char('/') + name;
        return answer;
    });
    QStringList told;
    for (const QString &name : foreign)
        told << folder + QLatin1Char('/') + name;
    // Every such name is listed in one alert; no alert is expected when there are none.
    if (!told.isEmpty())
        m_answers->expectButton(QStringLiteral("alert"), QMessageBox::Ok, ZoTestEnv::foreignNamesText(told));
    m_view->addFiles(m_view, QModelIndex(), QStringLiteral("transcode"), QVariant());
    QCOMPARE(request.kind, QStringLiteral("openFiles"));
    QCOMPARE(request.caption, QStringLiteral("Select one or more files"));
    QCOMPARE(request.dir, before);
    // All Files is listed first, while the supported list is the preselected filter.
    QCOMPARE(request.filter.split(QStringLiteral(";;")).first(), QStringLiteral("All Files (*)"));
    QCOMPARE(request.selectedFilter,
             QStringLiteral("Supported Files(*.pptx *.ppt *.pptm *.ppsx *.pps *.ppsm *.potx *.potm *.pot)"));
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names << m_model->getItem(m_model->index(row, 0))->data(QStringLiteral("name")).toString();
    QCOMPARE(names, added);
    // The chosen folder replaces the remembered one only when at least one task was added.
    QCOMPARE(ZoPref::value(QStringLiteral("last_addfile_dir")).toString(),
             remembered ? folder : before);
}

void TestTaskView::fileDialogStartsInAFolderThatExists_data()
{
    QTest::addColumn<QString>("remembered");   // "" none, "gone" a folder removed since, "kept" one still there
    QTest::addColumn<bool>("documents");       // the documents folder exists
    QTest::addColumn<QString>("start");        // "home", "documents" or "kept"
    QTest::addColumn<bool>("realDialog");

    QTest::newRow("first time, no documents folder") << "" << false << "home" << true;
    QTest::newRow("first time, documents folder") << "" << true << "documents" << true;
    QTest::newRow("remembered folder removed") << "gone" << true << "documents" << false;
    QTest::newRow("remembered folder removed, no documents folder") << "gone" << false << "home" << false;
    QTest::newRow("remembered folder") << "kept" << true << "kept" << false;
}

// A start folder that is not there lands in the dialog's name box, where
// Enter then answers "File not found".
void TestTaskView::fileDialogStartsInAFolderThatExists()
{
    QFETCH(QString, remembered);
    QFETCH(bool, documents);
    QFETCH(QString, start);
    QFETCH(bool, realDialog);
    const QString documentsFolder = QDir::homePath() + QStringLiteral("/Documents");
    // The Documents folder is removed and remade so that its existence matches the case.
    QDir(documentsFolder).removeRecursively();
    if (documents)
        QVERIFY(QDir().mkpath(documentsFolder));
    const QString kept = m_files->path() + QStringLiteral("/kept");
    QDir().mkpath(kept);
    if (remembered.isEmpty())
        QSettings(ZoPref::filePath(), QSettings::IniFormat).remove(QStringLiteral("last_addfile_dir"));
    else
        ZoPref::setValue(QStringLiteral("last_addfile_dir"),
                         remembered == QLatin1String("kept") ? kept : m_files->path() + QStringLiteral("/gone"));
    // The start folder expected for the case: home, Documents or the kept folder.
    const QString expected = start == QLatin1String("home") ? QDir::homePath()
        : start == QLatin1String("documents")               ? documentsFolder
                                                            : kept;

    QString asked;
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &r) {
        asked = r.dir;
        return ZoFileDialogAnswer();
    });
    m_view->addFiles(m_view, QModelIndex(), QStringLiteral("transcode"), QVariant());
    QCOMPARE(asked, expected);
    // Only the first-time cases go on to open the real dialog.
    if (!realDialog)
        return;

    // The dialog itself: in that folder, with nothing in its name box.
    ZoFileDialogs::setScript({});
    // The watch records the dialog that opens and saves its picture under the given name.
    ZoGuiChecks::FileDialogWatch watch(QStringLiteral("taskviews/add-files-dialog.png"));
    m_view->addFiles(m_view, QModelIndex(), QStringLiteral("transcode"), QVariant());
    QVERIFY(watch.seen());
    QCOMPARE(watch.nameBox(), QString());
    QCOMPARE(watch.folder(), expected);
}

// Files and folders dropped from outside: the folder's own presentations
// (any case), a single file only with a lower-case extension, twice is twice.
void TestTaskView::dropFilesAndFolders()
{
    const QString folder = m_files->path() + QStringLiteral("/talks");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    // d.pptx lies in a subfolder, and the test expects it not to be imported; notes.txt is no
    // presentation.
    for (const char *name : {"talks/a.ppt", "talks/B.PPTX", "talks/notes.txt", "talks/sub/d.pptx", "c.PPT", "e.pptx"}) {
        QFile file(m_files->path() + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("deck");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(m_files->path() + QStringLiteral("/c.PPT")),
                  QUrl::fromLocalFile(m_files->path() + QStringLiteral("/e.pptx")),
                  QUrl::fromLocalFile(m_files->path() + QStringLiteral("/e.pptx"))});
    m_view->show();
    // Qt hands a drop to the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &enter);
    // The drop is sent only after the enter event was accepted.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &drop);
    // Dropped folders are imported asynchronously, so the row count is polled.
    QTRY_COMPARE(m_model->rowCount(), 4);
    QStringList urls;
    for (int row = 0; row < m_model->rowCount(); ++row)
        urls << QFileInfo(m_model->getItem(m_model->index(row, 0))->url()).fileName();
    // The folder's presentations come first, then the dropped files in drop order; the duplicate
    // e.pptx gives a second task.
    QCOMPARE(urls, (QStringList{"a.ppt", "B.PPTX", "e.pptx", "e.pptx"}));
    // The import of the new tasks is queued once the folder import ended.
    QTRY_VERIFY(m_view->isSortingEnabled());
    // The last task has been imported when its slide count reaches the fake import's count.
    QTRY_COMPARE(m_model->getItem(m_model->index(3, 0))->data(QStringLiteral("slider_count")).toInt(),
                 int(ZoFakeImport::slideCount));
}

// Folders imported or dropped and single files dropped whose names are no
// UTF-8 (a folder from an archive made on another system): the presentations
// among them are named in one message once the import ended, never left out
// silently nor added under a name that cannot be opened.
void TestTaskView::foreignNames_data()
{
    // "talks" holds a.pptx, résumé.pptx and résumé.txt in Latin-1, and the
    // folder "résumé" (Latin-1) holding b.pptx.
    QTest::addColumn<bool>("dropped");          // from a file manager; else as Add Folder imports
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<QStringList>("foreign");
    const QString deck = kShownForeign + QStringLiteral(".pptx");
    QTest::newRow("a folder") << false << QStringList{"talks"} << QStringList{"a.pptx"}
                              << QStringList{"talks/" + deck};
    QTest::newRow("a folder dropped") << true << QStringList{"talks"} << QStringList{"a.pptx"}
                                      << QStringList{"talks/" + deck};
    QTest::newRow("a single file dropped") << true << QStringList{"talks/" + deck, "talks/a.pptx"}
                                           << QStringList{"a.pptx"} << QStringList{"talks/" + deck};
    QTest::newRow("a folder so named dropped") << true << QStringList{"talks/" + kShownForeign} << QStringList{}
                                               << QStringList{"talks/" + kShownForeign};
    QTest::newRow("a document so named is left out like any document")
        << true << QStringList{"talks/" + kShownForeign + ".txt", "talks/a.pptx"} << QStringList{"a.pptx"}
        << QStringList{};
}

void TestTaskView::foreignNames()
{
    QFETCH(bool, dropped);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, tasks);
    QFETCH(QStringList, foreign);
    const QString talks = m_files->path() + QStringLiteral("/talks");
    // The subfolder is made under a plain name and renamed below, because its intended name can
    // only be given as raw bytes.
    QVERIFY(QDir().mkpath(talks + QStringLiteral("/made")));
    for (const char *name : {"a.pptx", "made/b.pptx"}) {
        QFile file(talks + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("deck");
    }
    ZoTestEnv::writeForeignFile(talks, kForeign + ".pptx");
    ZoTestEnv::writeForeignFile(talks, kForeign + ".txt");
    // ::rename takes the raw byte name, which a QString path cannot express.
    QVERIFY(::rename(QFile::encodeName(talks + QStringLiteral("/made")).constData(),
                     (QFile::encodeName(talks) + '/' + kForeign).constData()) == 0);
    const auto inFiles = [this](const QStringList &names) {
        QStringList result;
        for (const QString &name : names)
            result << m_files->path() + QLatin1Char('/') + name;
        return result;
    };
    if (!foreign.isEmpty())
        m_answers->expectButton(QStringLiteral("alert"), QMessageBox::Ok, ZoTestEnv::foreignNamesText(inFiles(foreign)));
    if (dropped) {
        // A file manager sends the name's own bytes, percent-encoded.
        QList<QUrl> urls;
        for (const QString &path : inFiles(paths)) {
            // The UTF-8 of the shown replacement characters is swapped for the raw bytes, so the
            // URL carries the name as it is on disk.
            const QByteArray bytes = QFile::encodeName(path).replace(kShownForeign.toUtf8(), kForeign);
            // Slashes stay unencoded, while every other byte outside the unreserved set is
            // percent-encoded.
            urls << QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
        }
        QMimeData data;
        data.setUrls(urls);
        m_view->show();
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view->viewport(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view->viewport(), &drop);
    } else {
        // Without a drop, the paths go through the same folder import that Add Folder uses.
        m_view->importDir(inFiles(paths), 1, 1);
    }
    // Sorting is switched back on when the import has ended.
    QTRY_VERIFY(m_view->isSortingEnabled());
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names << QFileInfo(m_model->getItem(m_model->index(row, 0))->url()).fileName();
    QCOMPARE(names, tasks);
}

// Clearing the list removes the tasks' own marked work folders and nothing
// else of the temporary folder.
void TestTaskView::clearKeepsForeignFiles()
{
    const QString temp = m_files->path() + QStringLiteral("/chosen-temp");
    QDir().mkpath(temp + QStringLiteral("/user-folder"));
    QFile foreign(temp + QStringLiteral("/notes.txt"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    // The temporary-folder preference points at a folder that also holds a user file and a user
    // folder, which clearing must leave alone.
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), temp);
    ZomTaskItem *a = addTask(QStringLiteral("a"));
    ZomTaskItem *b = addTask(QStringLiteral("b"));
    const QString folderA = a->workFolder();
    // b's image folder lives inside a task folder, and the check below expects that parent folder
    // to be gone as well.
    const QString folderB = b->imageFolder();
    QVERIFY(QDir(folderA).exists() && QDir(folderB).exists());
    // An invalid index removes every task.
    m_view->removeItems(QModelIndex());
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(!QDir(folderA).exists());
    QVERIFY(!QFileInfo::exists(QFileInfo(folderB).path()));
    QVERIFY(QFile::exists(temp + QStringLiteral("/notes.txt")));
    QVERIFY(QDir(temp + QStringLiteral("/user-folder")).exists());
    QVERIFY(QDir(temp).exists());
    // The preference is cleared again so later tests use the default temporary folder.
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), QVariant());
}

// A task whose record takes the place of a removed task's record is still
// a new selection for the profile panel.
void TestTaskView::recycledAddress()
{
    addTask(QStringLiteral("old"));
    // The thumbnail view shares the selection: the second view finds the
    // same tasks already sent and sends nothing more.
    ZomTaskItemView thumbnails(nullptr, true);
    thumbnails.setModel(m_model);
    thumbnails.initColumns();
    // Both views share one selection model, so one selection change reaches both.
    thumbnails.setSelectionModel(m_view->selectionModel());
    QSignalSpy put(m_view, &ZomTaskItemView::putProfileData);
    QSignalSpy putByThumbnails(&thumbnails, &ZomTaskItemView::putProfileData);
    QSignalSpy selected(&thumbnails, &ZomTaskItemView::selectionItemChanged);
    select({0});
    // Between the two views, exactly one sends the profile data.
    QCOMPARE(put.count() + putByThumbnails.count(), 1);
    // The thumbnail view reports one selected item.
    QCOMPARE(selected.last().at(0).toInt(), 1);
    put.clear();
    // The address is kept only as a number to compare; the record is never read after its removal.
    const quintptr oldRecord = quintptr(m_model->getItem(m_model->index(0, 0))->itemData());
    m_view->removeItems(QModelIndex());
    addTask(QStringLiteral("new"));
    const quintptr newRecord = quintptr(m_model->getItem(m_model->index(0, 0))->itemData());
    // Reused or not, the test passes only if the new task's selection still sends its data.
    if (oldRecord == newRecord)
        qInfo("the new task's record took the old one's address");
    select({0});
    // The profile data is sent asynchronously, so the test polls for it.
    QTRY_VERIFY(!put.isEmpty());
    const auto records = put.last().at(0).value<QList<ZomTaskItemData *>>();
    QCOMPARE(records.size(), 1);
    // The record sent belongs to the new task.
    QCOMPARE(records.first()->value(QStringLiteral("name")).toString(), QStringLiteral("new"));
}

void TestTaskView::pauseAndStop()
{
    ZomTaskItem *waiting = addTask(QStringLiteral("waiting"));
    waiting->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    ZomTaskItem *done = addTask(QStringLiteral("done"));
    done->setStatusData(Zom::TaskDone, ZomTaskItem::StateRole);
    // Pausing returns a Waiting task to Idle and leaves a Done task alone.
    m_view->pauseTp();
    QCOMPARE(waiting->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QCOMPARE(done->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
    QCOMPARE(m_model->convertButtonState(), 2);

    // Stopping a Waiting task whose slide pictures were never exported
    // (the renderer is usable) sends it back to the import.
    waiting->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    m_view->stopTp();
    QCOMPARE(waiting->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskInfo));
    // The run phase goes back to 0 after the stop.
    QCOMPARE(m_model->runPhase(), 0);
}

void TestTaskView::headerCheckBox()
{
    ZomTaskItem *idle = addTask(QStringLiteral("idle"));
    ZomTaskItem *working = addTask(QStringLiteral("working"));
    working->setStatusData(Zom::TaskWorking, ZomTaskItem::StateRole);
    // The box is found as a child of the header by its object name.
    auto *box = m_view->header()->findChild<QCheckBox *>(QStringLiteral("headerCheck"));
    QVERIFY(box);
    QVERIFY(!box->accessibleName().isEmpty());
    QSignalSpy headerCheck(m_view, &ZomTaskItemView::headerCheck);
    box->click();   // the model says Checked: uncheck all that do not run
    // Unchecking all is signalled with -1, checking all with 1.
    QCOMPARE(headerCheck.last().at(0).toInt(), -1);
    QCOMPARE(m_model->headerCheckState(), int(Qt::Unchecked));
    QCOMPARE(idle->checkState(), int(Qt::Unchecked));
    // The working task stays checked when all are unchecked.
    QCOMPARE(working->checkState(), int(Qt::Checked));
    idle->setCheckState(Qt::Unchecked);
    box->click();
    QCOMPARE(headerCheck.last().at(0).toInt(), 1);
    QCOMPARE(idle->checkState(), int(Qt::Checked));

    // Set from the main window's count: no signal.
    m_view->headerCheckUpdate(Qt::Unchecked);
    QCOMPARE(box->checkState(), Qt::Unchecked);
    // The count is still 2, so the update from outside sent no signal.
    QCOMPARE(headerCheck.count(), 2);

    // With the check-box column hidden the box is out of sight.
    m_view->setColumnHidden(0, true);
    m_view->slotRefreshLastColumnKey();
    // The box is moved to -100, 0, left of the visible header.
    QCOMPARE(box->pos(), QPoint(-100, 0));
}

void TestTaskView::columnWidths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<bool>("headerShown");
    QTest::addColumn<int>("nameWidth");   // -1: the contents' width
    QTest::addColumn<int>("statusWidth");
    // A 60-character name is clamped to 150, and the status column to 85.
    QTest::newRow("long name clamped") << QString(60, QLatin1Char('W')) << true << true << 150 << 85;
    // Even with the header hidden, a one-letter name is given 60 when widths are clamped.
    QTest::newRow("short name clamped") << "a" << true << false << 60 << 85;
    // Unclamped, both columns take their contents' width.
    QTest::newRow("unclamped") << QString(60, QLatin1Char('W')) << false << true << -1 << -1;
}

void TestTaskView::columnWidths()
{
    QFETCH(QString, name);
    QFETCH(bool, clamp);
    QFETCH(bool, headerShown);
    QFETCH(int, nameWidth);
    QFETCH(int, statusWidth);
    addTask(name);
    m_view->show();
    QHeaderView *h = m_view->header();
    h->setVisible(headerShown);
    m_view->resizeColumns(clamp);
    // The check-box and type columns are always fixed at 30, whatever the clamp.
    for (const char *key : {"_checkbox", "task_type"}) {
        const int c = m_model->columnOfKey(QLatin1String(key));
        QCOMPARE(h->sectionSize(c), 30);
        QCOMPARE(h->sectionResizeMode(c), QHeaderView::Fixed);
    }
    auto *view = static_cast<QAbstractItemView *>(m_view);
    // Contents width is the larger of the cells' size hint and the header's, counting the header
    // only while it is shown.
    const auto contents = [&](int column) {
        return qMax(view->sizeHintForColumn(column), h->isHidden() ? 0 : h->sectionSizeHint(column));
    };
    const int nameColumn = m_model->columnOfKey(QStringLiteral("name"));
    const int statusColumn = m_model->columnOfKey(QStringLiteral("status"));
    QCOMPARE(h->sectionSize(nameColumn), nameWidth < 0 ? contents(nameColumn) : nameWidth);
    QCOMPARE(h->sectionSize(statusColumn), statusWidth < 0 ? contents(statusColumn) : statusWidth);
    QCOMPARE(h->sectionResizeMode(nameColumn), QHeaderView::Interactive);
    if (!clamp)
        return;

    // A wider view gives the name column the free width; a narrower one
    // takes the loss from it, down to its contents.
    int others = 0;
    // The width of every visible column other than the name column.
    for (int i = 0; i < h->count(); ++i)
        if (i != nameColumn && !h->isSectionHidden(i))
            others += h->sectionSize(i);
    m_view->resize(1000, 600);
    // At 1000 pixels wide, the name column takes the whole viewport width left over by the other
    // columns.
    QTRY_COMPARE(h->sectionSize(nameColumn), m_view->viewport()->width() - others);
    const int wide = h->sectionSize(nameColumn);
    m_view->resize(900, 600);
    // Shrinking by 100 takes the loss from the name column but not below its contents; with wide
    // 500 and contents 300 it becomes 400.
    QTRY_COMPARE(h->sectionSize(nameColumn), qMax(wide - 100, contents(nameColumn)));
}

void TestTaskView::gridMode()
{
    ZomTaskItemDelegate *item = m_view->taskItemDelegate();
    ZomTaskStatusDelegate *status = m_view->taskStatusDelegate();
    QVERIFY(item && status);
    // The status column draws with the status delegate.
    QCOMPARE(m_view->itemDelegateForColumn(m_model->columnOfKey(QStringLiteral("status"))), status);
    // Before any mode is set, the item delegate draws no lines.
    QCOMPARE(item->lineWidth(), 0);
    m_view->setGridMode(2);
    QCOMPARE(item->gridMode(), 2);
    QCOMPARE(status->gridMode(), 2);
    QCOMPARE(item->gridColor(), QColor(224, 224, 224));
    QCOMPARE(status->lineWidth(), 1);
    // The mode in force changes nothing, not even a colour set since.
    item->setGridColor(Qt::red);
    m_view->setGridMode(2);
    QCOMPARE(item->gridColor(), QColor(Qt::red));
    // Mode 3 gives both delegates a line width of 0.
    m_view->setGridMode(3);
    QCOMPARE(item->lineWidth(), 0);
    QCOMPARE(status->lineWidth(), 0);
}

void TestTaskView::hotAreas_data()
{
    QTest::addColumn<QString>("areas");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("area");
    // Each group of four is x, y, width, height: 10,10,20,20 reaches 10 to 30 on both axes, edges
    // included.
    QTest::newRow("top-left corner") << "10,10,20,20" << QPoint(10, 10) << 0;
    QTest::newRow("bottom-right corner") << "10,10,20,20" << QPoint(30, 30) << 0;
    // 31 lies one pixel past the right edge at 30, so the point hits no area.
    QTest::newRow("beside") << "10,10,20,20" << QPoint(31, 20) << -1;
    QTest::newRow("second area") << "10,10,20,20,100,50,10,10" << QPoint(105, 55) << 1;
    // Where areas overlap, the first one listed wins.
    QTest::newRow("first of two overlapping") << "0,0,50,50,10,10,20,20" << QPoint(20, 20) << 0;
    // The trailing 5 is not a full group and is ignored, leaving one area.
    QTest::newRow("incomplete group ignored") << "1,2,3,4,5" << QPoint(2, 3) << 0;
}

void TestTaskView::hotAreas()
{
    QFETCH(QString, areas);
    QFETCH(QPoint, point);
    QFETCH(int, area);
    const QList<QRect> parsed = ZomTaskItemView::parseHotAreas(areas);
    // Integer division counts only complete groups of four: 5 numbers give 1 area.
    QCOMPARE(parsed.size(), areas.split(',').size() / 4);
    QCOMPARE(ZomTaskItemView::hotAreaAt(parsed, point), area);
}

void TestTaskView::gettingStarted()
{
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->loadGettingStartedImage();
    QVERIFY(m_view->gettingStartedPicture() && !m_view->gettingStartedPicture()->isNull());
    const QSize picture = m_view->gettingStartedPicture()->size();
    // The picture is centred across but placed at most 20 from the top; a 400 by 300 picture gives
    // 200, 20.
    QCOMPARE(m_view->gettingStartedImageOrigin(),
             QPoint((800 - picture.width()) / 2, qMin((600 - picture.height()) / 2, 20)));
    QVERIFY(!m_view->hotAreaList().isEmpty());

    // A click on area 0 opens the file dialog without a parent window.
    bool asked = false;
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &) {
        asked = true;
        return ZoFileDialogAnswer();
    });
    const QRect area = m_view->hotAreaList().first();
    // Hot areas are relative to the picture, so the origin is added; the viewport's position is
    // then subtracted to get viewport coordinates.
    const QPoint inside = area.center() + m_view->gettingStartedImageOrigin();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, inside - m_view->viewport()->pos());
    QVERIFY(asked);
    asked = false;
    // A click near the bottom-left corner, outside every area, opens nothing.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(2, 580));
    QVERIFY(!asked);
}

void TestTaskView::emptyListHidesHeader()
{
    // A fresh view with no tasks hides its header.
    QVERIFY(m_view->header()->isHidden());
    addTask(QStringLiteral("a"));
    QVERIFY(!m_view->header()->isHidden());
    // Mouse tracking is off while tasks are shown and on again once the list is empty.
    QVERIFY(!m_view->hasMouseTracking());
    m_view->removeItems(QModelIndex());
    QVERIFY(m_view->header()->isHidden());
    QVERIFY(m_view->hasMouseTracking());
}

ZO_TEST_MAIN_BIN(TestTaskView)

#include "tst_taskview.moc"
