/*
 * Checks, offscreen, which widgets and actions the main window enables for a given task list,
 * selection, run phase and button state, and how the start and Veraz Avorava buttons resume a
 * paused run. It also checks that message 1825, posted to the slide message window, reaches only
 * the task whose key matches, and that a click or Space toggles a task's check with Start, the
 * status bar, the check-all box and accessibility following. Tasks are put straight into the model
 * by addTask, or imported from deck files by showTwoUncheckedTasks. init resets preferences, turns
 * the renderer on and installs a dialog answerer that answers No; cleanup removes the answerer
 * after each test function.
 */
#include "mainwindowtestkit.h"

#include "slidemsgreceiver.h"
#include "vorpaneflags.h"
#include "zo.h"
#include "zodialog.h"
#include "zoitemwidget.h"
#include "zomsgbus.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopref.h"
#include "zoenginefakes.h"
#include "zoprofilecombobox.h"
#include "zoprogressstatusbar.h"
#include "zotestenv.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QtTest>

#include <thread>

using namespace MainWindowTestKit;

namespace {

// One row as addTask builds it: its state value, whether its check box is set, and whether it is a
// recorded task.
struct Task
{
    int state;
    bool checked;
    bool recorded;
};

// The refresh's 12 widgets and 20 enabled actions, in the order it sets them.
const char *const kWidgets[] = {"removeBtn", "shootBtn", "waterMarkBtn", "quickConvertBtn", "startBtn", "pauseBtn",
                                "stopBtn", "profileComboBox", "saveProfileButton", "browseButton",
                                "comboBoxDestOutput", "ProfilePropertyWidget"};
// Each name here is looked up with "action" in front of it, so "Remove" finds actionRemove.
// enabledNames lists the widgets first and then these, in array order, so every expected string in
// actionState_data keeps that order.
const char *const kActions[] = {"Properties", "Remove", "RemoveInvalidItems", "Clear", "Rename", "Select_All",
                                "Check_All", "Uncheck_All", "Pause", "Stop", "Start_Transcoding", "Quick_Convert",
                                "Pause_Selected_Tasks", "Stop_Selected_Tasks", "Rehearse", "Add_watermark",
                                "DelRehearsal", "Playoutputvideo", "Check", "UnCheck"};

// Where a cell's check box is, laid out by the style as the cell's delegate
// lays it out to take the click.
QRect checkBoxRect(QAbstractItemView *view, const QModelIndex &index)
{
    // The subclass only makes the protected initStyleOption public, so the option gets the index's
    // check state and features just as the delegate would fill them.
    struct Layout : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    };
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    // visualRect is in viewport coordinates, so the rectangle returned is also meant for clicks on
    // the viewport.
    option.rect = view->visualRect(index);
    Layout().initStyleOption(&option, index);
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

} // namespace

// QList<Task> has to be a meta type to be used as a QTest data column.
Q_DECLARE_METATYPE(QList<Task>)

// The action and button state, the 1825 and resume rewiring, offscreen.
class TestMainWindowState : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void actionState_data();
    void actionState();
    void resumeRewiring_data();
    void resumeRewiring();
    void slideExportProgress_data();
    void slideExportProgress();
    void oneClickTogglesATaskCheck();
    void spaceChecksTheCurrentTask_data();
    void spaceChecksTheCurrentTask();

private:
    static ZomTaskItem *addTask(MainWindow *w, const Task &task);
    // Shows the window with two imported tasks, both unchecked, in the list
    // or in the thumbnails.
    static void showTwoUncheckedTasks(MainWindow *w, const QString &folder, bool list);
    // The status bar's line with its tool tip.
    static QString checkedText(MainWindow *w);
    static QString enabledNames(MainWindow *w);
};

void TestMainWindowState::init()
{
    resetPrefs();
    // The renderer is usable by default; actionState turns it off again for its "renderer
    // unusable" row after the window is made.
    g_pptUsable = true;
    setPowerPointAvailable(true);
    // Questions a start would ask of an empty list are declined.
    ZoDialog::setAnswerer([](const ZoDialogRequest &) {
        ZoDialogAnswer answer;
        // Every question is answered No, whatever it asks.
        answer.button = QMessageBox::No;
        return answer;
    });
}

void TestMainWindowState::cleanup()
{
    // The answerer installed in init is replaced by an empty one after each test function.
    ZoDialog::setAnswerer({});
}

ZomTaskItem *TestMainWindowState::addTask(MainWindow *w, const Task &task)
{
    ZomTaskItemModel *model = taskModel(w);
    // The new row is always appended at the end, and its number names its URL: row 0 gets
    // /talks/deck1.pptx.
    const int row = model->rowCount();
    model->insertRow(row);
    ZomTaskItem *item = taskAt(w, row);
    item->setUrl(QStringLiteral("/talks/deck%1.pptx").arg(row + 1));
    item->setCheckState(task.checked ? Qt::Checked : Qt::Unchecked);
    item->setRecordedTask(task.recorded);
    // The state is set last, after the URL, the check and the recorded flag.
    item->setStatusData(task.state, ZomTaskItem::StateRole);
    // The item is returned, so that slideExportProgress can connect to its progress signal.
    return item;
}

void TestMainWindowState::showTwoUncheckedTasks(MainWindow *w, const QString &folder, bool list)
{
    w->show(false);
    ZomTaskItemModel *model = taskModel(w);
    const QStringList decks = writeDeckFiles(folder, {QStringLiteral("first"), QStringLiteral("second")});
    // A failing QCOMPARE or QVERIFY here returns only from this helper, so both callers check
    // QTest::currentTestFailed() right after calling it.
    QCOMPARE(decks.size(), 2);
    model->addFileItems(decks, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    QTRY_COMPARE(model->rowCount(), 2);
    QTRY_COMPARE(taskState(w, 0), int(Zom::TaskIdle));
    QTRY_COMPARE(taskState(w, 1), int(Zom::TaskIdle));
    // Both tasks are unchecked through the model's check column, whatever state the import left
    // them in.
    const int checkColumn = model->columnOfKey(QStringLiteral("_checkbox"));
    for (int row = 0; row < 2; ++row)
        model->setData(model->index(row, checkColumn), Qt::Unchecked, Qt::CheckStateRole);
    ZomTaskItemView *view = list ? listView(w) : iconView(w);
    // The view is switched by its button, as a user would do it, and only when it isn't already
    // the current view.
    if (currentView(w) != view)
        clickButton(w, list ? "listButton" : "iconButton");
    QTRY_COMPARE(currentView(w), view);
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // With nothing checked, the status line has to read "Checked: 0" and Start has to be disabled;
    // the tests build on that starting point.
    QTRY_VERIFY2(checkedText(w).contains(QLatin1String("Checked: 0")), qPrintable(checkedText(w)));
    QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("startBtn"))->isEnabled());
}

QString TestMainWindowState::checkedText(MainWindow *w)
{
    // The first QLabel under the status bar; its text and tool tip are joined with a space, so a
    // match can come from either one.
    auto *line = w->findChild<ZoProgressStatusBar *>(QStringLiteral("statusBar"))->findChild<QLabel *>();
    return line->text() + QLatin1Char(' ') + line->toolTip();
}

// Gives the names of the enabled widgets and actions as one space-separated string. A widget that
// isn't found is skipped, while every action is expected to exist. For the "empty list" row the
// result is just the five tool names.
QString TestMainWindowState::enabledNames(MainWindow *w)
{
    QStringList on;
    for (const char *name : kWidgets) {
        QWidget *widget = child(w, name);
        if (widget && widget->isEnabled())
            on << QLatin1String(name);
    }
    for (const char *name : kActions) {
        if (action(w, qPrintable(QStringLiteral("action") + QLatin1String(name)))->isEnabled())
            on << QLatin1String(name);
    }
    return on.join(QLatin1Char(' '));
}

void TestMainWindowState::actionState_data()
{
    QTest::addColumn<QList<Task>>("tasks");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("runPhase");
    QTest::addColumn<int>("buttonState");
    QTest::addColumn<bool>("quick");          // the run was started by Veraz Avorava
    QTest::addColumn<bool>("pptAvailable");
    QTest::addColumn<QString>("enabled");

    // These five widgets are enabled in every row whose run phase is 0; the paused rows keep only
    // three of them, and the working rows keep none.
    const QString tools = QStringLiteral("profileComboBox saveProfileButton browseButton comboBoxDestOutput "
                                         "ProfilePropertyWidget");
    // Every task here is checked except unchecked, and none of them is recorded.
    const Task idle{Zom::TaskIdle, true, false};
    const Task unchecked{Zom::TaskIdle, false, false};
    const Task done{Zom::TaskDone, true, false};
    const Task working{Zom::TaskWorking, true, false};
    const Task paused{Zom::TaskPaused, true, false};
    const Task pending{Zom::TaskPending, true, false};

    // With no tasks, only the five tools are on.
    QTest::newRow("empty list") << QList<Task>{} << QList<int>{} << 0 << 0 << false << true << tools;
    QTest::newRow("tasks, none selected")
        << QList<Task>{idle, idle} << QList<int>{} << 0 << 0 << false << true
        << "quickConvertBtn startBtn " + tools
               + " RemoveInvalidItems Clear Select_All Uncheck_All Start_Transcoding Quick_Convert";
    // Selecting a single checked idle task adds the per-task buttons and actions, including
    // UnCheck. Select_All drops out because every task is already selected.
    QTest::newRow("one idle checked task selected")
        << QList<Task>{idle} << QList<int>{0} << 0 << 0 << false << true
        << "removeBtn shootBtn quickConvertBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Rename Uncheck_All Start_Transcoding Quick_Convert "
                 "Rehearse UnCheck";
    // Selecting the unchecked task brings in Check, and Check_All and Select_All, because the
    // other task isn't checked or selected.
    QTest::newRow("unchecked task selected")
        << QList<Task>{unchecked, idle} << QList<int>{0} << 0 << 0 << false << true
        << "removeBtn shootBtn quickConvertBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Rename Select_All Check_All Uncheck_All "
                 "Start_Transcoding Quick_Convert Rehearse Check";
    // A pending task loses Rename and UnCheck, but it can still be rehearsed.
    QTest::newRow("pending task selected")
        << QList<Task>{pending} << QList<int>{0} << 0 << 0 << false << true
        << "removeBtn shootBtn quickConvertBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Uncheck_All Start_Transcoding Quick_Convert Rehearse";
    // While a task works, only pause, stop and the actions that don't change the list stay
    // enabled.
    QTest::newRow("working task selected, run active")
        << QList<Task>{working} << QList<int>{0} << 2 << 1 << false << true
        << "pauseBtn stopBtn Properties RemoveInvalidItems Uncheck_All Pause Stop Pause_Selected_Tasks "
           "Stop_Selected_Tasks";
    // A paused normal run resumes with Start, so Start_Transcoding stays enabled and Quick_Convert
    // does not.
    QTest::newRow("paused normal run")
        << QList<Task>{paused, idle} << QList<int>{} << 2 << 2 << false << true
        << "startBtn stopBtn profileComboBox saveProfileButton ProfilePropertyWidget RemoveInvalidItems Select_All "
           "Uncheck_All Stop Start_Transcoding Stop_Selected_Tasks";
    // The same pause in a run of Veraz Avorava swaps in quickConvertBtn and Quick_Convert in place
    // of Start.
    QTest::newRow("paused run of Veraz Avorava")
        << QList<Task>{paused, idle} << QList<int>{} << 3 << 2 << true << true
        << "quickConvertBtn stopBtn profileComboBox saveProfileButton ProfilePropertyWidget RemoveInvalidItems "
           "Select_All Uncheck_All Stop Quick_Convert Stop_Selected_Tasks";
    // With the renderer unusable, shootBtn, quickConvertBtn, Quick_Convert and Rehearse all drop
    // out.
    QTest::newRow("renderer unusable")
        << QList<Task>{idle} << QList<int>{0} << 0 << 0 << false << false
        << "removeBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Rename Uncheck_All Start_Transcoding UnCheck";
    // A recorded task adds DelRehearsal, and once it is done, Playoutputvideo as well.
    QTest::newRow("recorded task idle")
        << QList<Task>{{Zom::TaskIdle, true, true}} << QList<int>{0} << 0 << 0 << false << true
        << "removeBtn shootBtn quickConvertBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Rename Uncheck_All Start_Transcoding Quick_Convert "
                 "Rehearse DelRehearsal UnCheck";
    QTest::newRow("recorded task done")
        << QList<Task>{{Zom::TaskDone, true, true}} << QList<int>{0} << 0 << 0 << false << true
        << "removeBtn shootBtn quickConvertBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Rename Uncheck_All Start_Transcoding Quick_Convert "
                 "Rehearse DelRehearsal Playoutputvideo UnCheck";
    QTest::newRow("recorded task aborted")
        << QList<Task>{{Zom::TaskAbort, true, true}} << QList<int>{0} << 0 << 0 << false << true
        << "removeBtn shootBtn quickConvertBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Rename Uncheck_All Start_Transcoding Quick_Convert "
                 "Rehearse DelRehearsal UnCheck";
    QTest::newRow("recorded task working")
        << QList<Task>{{Zom::TaskWorking, true, true}} << QList<int>{0} << 2 << 1 << false << true
        << "pauseBtn stopBtn Properties RemoveInvalidItems Uncheck_All Pause Stop Pause_Selected_Tasks "
           "Stop_Selected_Tasks";
    QTest::newRow("one done task selected")
        << QList<Task>{done, done} << QList<int>{1} << 0 << 0 << false << true
        << "removeBtn shootBtn quickConvertBtn startBtn " + tools
               + " Properties Remove RemoveInvalidItems Clear Rename Select_All Uncheck_All Start_Transcoding "
                 "Quick_Convert Rehearse Playoutputvideo UnCheck";
    // With two tasks selected, the actions for a single task go away: Properties, Rename, Rehearse
    // and Playoutputvideo.
    QTest::newRow("every task selected, two done")
        << QList<Task>{done, done} << QList<int>{0, 1} << 0 << 0 << false << true
        << "removeBtn quickConvertBtn startBtn " + tools
               + " Remove RemoveInvalidItems Clear Uncheck_All Start_Transcoding Quick_Convert UnCheck";
}

void TestMainWindowState::actionState()
{
    QFETCH(QList<Task>, tasks);
    QFETCH(QList<int>, selected);
    QFETCH(int, runPhase);
    QFETCH(int, buttonState);
    QFETCH(bool, quick);
    QFETCH(bool, pptAvailable);
    QFETCH(QString, enabled);

    auto w = makeWindow();
    // Only the paused Veraz Avorava row takes this path; its expected set has Quick_Convert where
    // the normal paused row has Start_Transcoding.
    if (quick)
        invoke(w.get(), "on_quickConvert");     // an empty list: nothing starts
    setPowerPointAvailable(pptAvailable);
    for (const Task &task : tasks)
        addTask(w.get(), task);
    ZomTaskItemModel *model = taskModel(w.get());
    // The run phase and the convert button state are set straight on the model, without running
    // any task.
    model->setRunPhase(runPhase);
    model->changeConvertBtnStatus(buttonState);
    // The refresh runs once with the tasks in place and again after the selection, so the state
    // compared is the one for the selected rows.
    w->updateUiNow();
    for (int row : selected)
        currentView(w.get())->selectionModel()->select(model->index(row, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->updateUiNow();
    QCOMPARE(enabledNames(w.get()), enabled);

    QAction *play = action(w.get(), "actionPlayoutputvideo");
    // Playoutputvideo is bold exactly when it is enabled.
    QCOMPARE(play->font().weight(), play->isEnabled() ? int(QFont::Bold) : int(QFont::Normal));
    // An unusable renderer keeps the list view current and both view buttons hidden and disabled.
    if (!pptAvailable) {
        QCOMPARE(currentView(w.get()), listView(w.get()));
        QVERIFY(child(w.get(), "listButton")->isHidden() && !child(w.get(), "listButton")->isEnabled());
        QVERIFY(child(w.get(), "iconButton")->isHidden() && !child(w.get(), "iconButton")->isEnabled());
    }
    if (tasks.isEmpty())
        QCOMPARE(model->headerCheckState(), 0);
    // Save, Rename and Delete need a user profile; every shipped one is built in.
    for (QAction *entry : w->findChild<QToolButton *>(QStringLiteral("saveProfileButton"))->menu()->actions())
        QCOMPARE(entry->isEnabled(), entry->text() == QLatin1String("&Save As..."));
}

void TestMainWindowState::resumeRewiring_data()
{
    QTest::addColumn<bool>("quick");
    QTest::newRow("normal run paused") << false;
    QTest::newRow("Veraz Avorava paused") << true;
}

void TestMainWindowState::resumeRewiring()
{
    QFETCH(bool, quick);
    auto w = makeWindow();
    invoke(w.get(), quick ? "on_quickConvert" : "on_start");     // an empty list: nothing starts
    QToolButton *button = w->findChild<QToolButton *>(QLatin1String(quick ? "quickConvertBtn" : "startBtn"));
    // click() does nothing on a disabled button, and the empty list leaves it disabled, so it is
    // enabled by hand before each click.
    button->setEnabled(true);
    ZomTaskItemModel *model = taskModel(w.get());

    // While paused the button resumes: no new run, so "afterdone_bool" stays.
    QMetaObject::invokeMethod(w.get(), "slotConvertButtonStatus", Q_ARG(int, 2));
    // 0 is set beforehand, so any new run would show up as 1.
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 0);
    model->setRunPhase(2);
    button->click();
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toInt(), 0);
    // Resuming a run of Veraz Avorava moves the phase to 3, while a normal resume leaves it at 2.
    QCOMPARE(model->runPhase(), quick ? 3 : 2);

    // Any other state gives the button its own command back, once.
    model->setRunPhase(0);
    // Two status changes follow each other; the click after them must still run the button's own
    // command, and just once.
    QMetaObject::invokeMethod(w.get(), "slotConvertButtonStatus", Q_ARG(int, 4));
    QMetaObject::invokeMethod(w.get(), "slotConvertButtonStatus", Q_ARG(int, 1));
    button->setEnabled(true);
    button->click();
    // afterdone_bool becomes 1, which shows that the button's own command ran; with the list
    // empty, no run phase begins.
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toInt(), 1);
    QCOMPARE(model->runPhase(), 0);
}

void TestMainWindowState::slideExportProgress_data()
{
    QTest::addColumn<QString>("key");        // "%2": the second task's key
    QTest::addColumn<bool>("fromThread");
    QTest::addColumn<QList<double>>("reported");   // per task, -1 none
    // Each list holds the progress that each of the three tasks heard, with -1 for none; the 50
    // that is sent arrives as 0.5.
    QTest::newRow("second task") << "%2" << false << QList<double>{-1, 0.5, -1};
    QTest::newRow("second task, posted from a thread") << "%2" << true << QList<double>{-1, 0.5, -1};
    // The second task's key followed by "_9": a key that only begins with a task's key must reach
    // no task.
    QTest::newRow("a key that only begins with a task's key") << "%2_9" << false << QList<double>{-1, -1, -1};
    QTest::newRow("unknown key") << "0101010101010_77" << false << QList<double>{-1, -1, -1};
}

void TestMainWindowState::slideExportProgress()
{
    QFETCH(QString, key);
    QFETCH(bool, fromThread);
    QFETCH(QList<double>, reported);
    auto w = makeWindow();
    QList<ZomTaskItem *> items;
    QList<double> got;
    for (int i = 0; i < 3; ++i) {
        items << addTask(w.get(), {Zom::TaskIdle, true, false});
        // Each task's slot starts at -1 and is written only by that task's ImportingProgress
        // signal.
        got << -1;
        connect(items.last(), &ZomTaskItem::ImportingProgress, this, [&got, i](double value) { got[i] = value; });
    }
    const ZoWinId id = ZoMsgBus::findWindow(QStringLiteral("SlideMsgClass"), QStringLiteral("SlideMsgWindow"));
    QCOMPARE(id, w->GetSlideMsgHWND());
    // The window found by its class and title is the one the main window reports, and it is not
    // zero.
    QVERIFY(id != 0);
    // "%2" in the row's key is replaced by the second task's key, and the result is sent as
    // Latin-1 bytes.
    const QByteArray bytes = QString(key).replace(QLatin1String("%2"), items.at(1)->key()).toLatin1();
    if (fromThread) {
        // The message is posted from another thread, which is joined before the events are run, so
        // delivery has to cross threads.
        std::thread poster([id, bytes] { ZoMsgBus::postMessage(id, 1825, 50, bytes); });
        poster.join();
    } else {
        QVERIFY(ZoMsgBus::postMessage(id, 1825, 50, bytes));
    }
    // The posted message is delivered here, while got is still in scope for the lambdas that write
    // to it.
    QCoreApplication::processEvents();
    QCOMPARE(got, reported);
    // Other messages get the default answer.
    QCOMPARE(ZoMsgBus::sendMessage(id, 1826, 50, bytes), qintptr(0));

    // Without a view nothing is touched, and nothing breaks.
    SlideMsgReceiver lonely;
    // A receiver made alone, with no view, answers 1825 with 0.
    QCOMPARE(lonely.message(1825, 50, bytes), qintptr(0));
}

// In the list a click on a task's check box, or Space on the cell, checks
// an unchecked task and unchecks a checked one; Convert, the status bar, the
// check-all box and a screen reader follow that one click.
void TestMainWindowState::oneClickTogglesATaskCheck()
{
    QTemporaryDir dir;
    ZoFakeEngine engine;
    auto w = makeWindow();
    showTwoUncheckedTasks(w.get(), dir.path(), true);
    // The helper's failure doesn't stop this function by itself, so it stops here.
    if (QTest::currentTestFailed())
        return;
    ZomTaskItemModel *model = taskModel(w.get());
    const int checkColumn = model->columnOfKey(QStringLiteral("_checkbox"));
    ZomTaskItemView *list = listView(w.get());
    auto *start = w->findChild<QToolButton *>(QStringLiteral("startBtn"));
    // The check-all box lives in the list's header, under the name headerCheck.
    auto *checkAll = list->header()->findChild<QCheckBox *>(QStringLiteral("headerCheck"));
    const auto statusText = [&w] { return checkedText(w.get()); };

    struct Step
    {
        int row;
        bool space;         // Space on the cell, or else a click on the box
        bool checked[2];    // the two tasks afterwards
    };
    // Starting with both unchecked, the states go {T,F}, {T,T}, {T,F}, {F,F}, {F,T}, {F,F}. Each
    // step flips exactly one task, so a click that toggled twice or toggled the wrong row would
    // fail.
    const Step steps[] = {{0, false, {true, false}}, {1, false, {true, true}}, {1, true, {true, false}},
                          {0, false, {false, false}}, {1, true, {false, true}}, {1, false, {false, false}}};
    for (const Step &step : steps) {
        const QModelIndex box = model->index(step.row, checkColumn);
        if (step.space) {
            list->setCurrentIndex(box);
            QTest::keyClick(list, Qt::Key_Space);
        } else {
            // The box is clicked where the style places it, and it must lie inside the viewport so
            // the click lands on it.
            const QRect place = checkBoxRect(list, box);
            QVERIFY(list->viewport()->rect().contains(place));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        }
        const QString what = QStringLiteral("%1 on task %2").arg(step.space ? "Space" : "click").arg(step.row);
        // The number of tasks checked after the step, for example 1 after the first step.
        const int count = int(step.checked[0]) + int(step.checked[1]);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex cell = model->index(row, checkColumn);
            QCOMPARE(model->data(cell, Qt::CheckStateRole).toInt(),
                     step.checked[row] ? int(Qt::Checked) : int(Qt::Unchecked));
            // A screen reader's cell at the same row and column has to report the same check state
            // as the model.
            QAccessibleInterface *heard =
                QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(row, checkColumn);
            QVERIFY2(heard && heard->state().checked == step.checked[row], qPrintable(what));
        }
        QTRY_VERIFY2(start->isEnabled() == (count > 0), qPrintable(what));
        QTRY_VERIFY2(statusText().contains(QStringLiteral("Checked: %1").arg(count)),
                     qPrintable(what + QLatin1String(": ") + statusText()));
        // The check-all box and the model's header state are checked only when both tasks are.
        QTRY_COMPARE(checkAll->checkState(), count == 2 ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(model->headerCheckState(), count == 2 ? int(Qt::Checked) : int(Qt::Unchecked));
    }
    closeWindow(w);
}

void TestMainWindowState::spaceChecksTheCurrentTask_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("list, after a click on a name") << true;
    QTest::newRow("thumbnails, keyboard only") << false;
}

// Space checks or unchecks the current task whatever cell of its row is
// current: the keyboard user's way to the check box. Convert, the status
// bar and a screen reader follow each press; Space in a name being edited
// is a space of the name.
void TestMainWindowState::spaceChecksTheCurrentTask()
{
    QFETCH(bool, list);
    QTemporaryDir dir;
    ZoFakeEngine engine;
    auto w = makeWindow();
    showTwoUncheckedTasks(w.get(), dir.path(), list);
    if (QTest::currentTestFailed())
        return;
    ZomTaskItemModel *model = taskModel(w.get());
    const int checkColumn = model->columnOfKey(QStringLiteral("_checkbox"));
    const int nameColumn = model->columnOfKey(QStringLiteral("name"));
    ZomTaskItemView *view = currentView(w.get());
    auto *start = w->findChild<QToolButton *>(QStringLiteral("startBtn"));
    // The card of a row in the thumbnails; the cast gives null for anything that is not a
    // ZoItemWidget.
    const auto card = [view](int row) { return qobject_cast<ZoItemWidget *>(view->cardOfRow(row)); };
    // What a screen reader finds on the task's check box now.
    const auto readerSays = [&](int row) {
        QAccessibleInterface *box = nullptr;
        // In the list the reader's table cell is read, and on a card its iconCheck box; if there
        // is no interface, the result is false.
        if (list)
            box = QAccessible::queryAccessibleInterface(view)->tableInterface()->cellAt(row, checkColumn);
        else if (card(row))
            box = QAccessible::queryAccessibleInterface(card(row)->findChild<QCheckBox *>(QStringLiteral("iconCheck")));
        return box && box->state().checked;
    };
    if (list) {
        // A click on the name of a task that is not yet selected takes the
        // row without opening the name for editing.
        view->selectionModel()->clearSelection();
        const QRect name = view->visualRect(model->index(0, nameColumn));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, name.center());
        // The current cell is the name cell, not the check column, which shows that Space works
        // from any cell of the row.
        QCOMPARE(view->currentIndex(), model->index(0, nameColumn));
    } else {
        QTRY_VERIFY(card(0) && card(1));
        // In the thumbnails only the keyboard is used: focus comes by Tab, and Home makes row 0
        // current.
        view->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->currentIndex().row(), 0);
    }

    struct Step
    {
        Qt::Key key;
        bool checked[2];    // the two tasks afterwards
    };
    // Starting with both unchecked, Space checks task 0, Down moves to task 1, Space twice checks
    // and then unchecks it, Up goes back, and Space unchecks task 0.
    const Step steps[] = {{Qt::Key_Space, {true, false}}, {Qt::Key_Down, {true, false}},
                          {Qt::Key_Space, {true, true}},  {Qt::Key_Space, {true, false}},
                          {Qt::Key_Up, {true, false}},    {Qt::Key_Space, {false, false}}};
    int n = 0;
    for (const Step &step : steps) {
        const QString what = QStringLiteral("key %1 of %2 (%3)")
                                 .arg(++n)
                                 .arg(std::size(steps))
                                 .arg(step.key == Qt::Key_Space ? "Space" : "arrow");
        QTest::keyClick(view, step.key);
        // Focus staying on the view shows that the key opened no name editor.
        QVERIFY2(QApplication::focusWidget() == view, qPrintable(what));   // no name was opened
        const int count = int(step.checked[0]) + int(step.checked[1]);
        for (int row = 0; row < 2; ++row) {
            const QString task = what + QStringLiteral(", task %1").arg(row);
            QVERIFY2(model->data(model->index(row, checkColumn), Qt::CheckStateRole).toInt()
                         == (step.checked[row] ? int(Qt::Checked) : int(Qt::Unchecked)),
                     qPrintable(task));
            QTRY_VERIFY2(readerSays(row) == step.checked[row], qPrintable(task));
        }
        QTRY_VERIFY2(start->isEnabled() == (count > 0), qPrintable(what));
        QTRY_VERIFY2(checkedText(w.get()).contains(QStringLiteral("Checked: %1").arg(count)),
                     qPrintable(what + QLatin1String(": ") + checkedText(w.get())));
    }

    // In a name being edited Space is a space of the name.
    QLineEdit *editor = nullptr;
    if (list) {
        // In the list, F2 opens the editor for the current cell.
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY(editor = qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    } else {
        editor = card(0)->nameField();
        QTest::mouseClick(editor, Qt::LeftButton);
    }
    QVERIFY(editor);
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // The cursor goes to the end with nothing selected, so the space is added rather than
    // replacing text.
    editor->end(false);
    const QString before = editor->text();
    QTest::keyClick(editor, Qt::Key_Space);
    QCOMPARE(editor->text(), before + QLatin1Char(' '));
    // The last step left both tasks unchecked, and a space typed in the name must not change that.
    for (int row = 0; row < 2; ++row)
        QCOMPARE(model->data(model->index(row, checkColumn), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Escape drops the edit, so the task's name stays as it was.
    QTest::keyClick(editor, Qt::Key_Escape);
    closeWindow(w);
}

ZO_TEST_MAIN_BIN(TestMainWindowState)
#include "tst_mainwindowstate.moc"
