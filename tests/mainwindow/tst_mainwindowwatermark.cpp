/*
 * Exercises the main window's side of the watermark editor against a fresh window built in init
 * for every test. Tasks are appended to the window's task model, and a row is selected before the
 * on_WaterMark slot is invoked by name. The dialog that slot creates is found by comparing the
 * window's children before and after the call. The tests cover opening, applying to one task or to
 * all while a run with a fake engine is going on, the one-row selection rule, retranslation and
 * closing.
 */
#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "watermarksettingdlg.h"
#include "zoeffectmodel.h"
#include "zoenginefakes.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopref.h"
#include "zotestenv.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace MainWindowTestKit;

namespace {

// Words the dialog's title in German once switched on.
class Rewording : public QTranslator
{
public:
    // Stays false until the test has installed the translator, so only the LanguageChange it sends
    // itself sees the German wording.
    bool on = false;
    // A QTranslator with nothing loaded reports itself empty; this one claims content so it is
    // consulted like a real translation.
    bool isEmpty() const override { return false; }
    // Matches only the exact context "WatermarkSettingDlg" and source "Watermark"; every other
    // lookup gets no translation.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (on && qstrcmp(context, "WatermarkSettingDlg") == 0 && qstrcmp(source, "Watermark") == 0)
            return QStringLiteral("Wasserzeichen");
        // A null string means "not translated", so the caller falls back to the source text.
        return QString();
    }
};

} // namespace

// The window's side of the watermark editor: one dialog per task, the
// working copies, applying to one task or to all, closing and retranslating.
class TestMainWindowWatermark : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void openForTask();
    void applyToAllKeepsRunningTasks();
    void appliedWatermarkReachesTheRun_data();
    void appliedWatermarkReachesTheRun();
    void applyToSelectedNeedsOneRow();
    void closingClosesEveryDialog();

private:
    // Appends a new row at the end of the task model and gives it a URL and a state under
    // StateRole.
    ZomTaskItem *addTask(const QString &url, int state);
    // Replaces the current view's selection with whole rows.
    void select(const QList<int> &rows);
    // Returns the dialog that opening created for the row, or null if none appeared.
    WatermarkSettingDlg *open(int row);
    static void addTextWatermark(ZoEffectModel *model, const QString &text);
    // The texts of a model's watermarks joined by "+"; empty for none.
    static QString texts(const ZoEffectModel *model);

    // Reassigned in init, which destroys the previous test's window before the next one is used.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowWatermark::init()
{
    // Starts every test from reset preferences so values stored by an earlier test do not carry
    // over.
    resetPrefs();
    // Tasks count as ready for the editor without exported pictures.
    g_pptUsable = false;
    setPowerPointAvailable(true);
    m_window = makeWindow();
}

ZomTaskItem *TestMainWindowWatermark::addTask(const QString &url, int state)
{
    ZomTaskItemModel *model = taskModel(m_window.get());
    // The current row count is the index of the appended row: the third call on an empty model
    // inserts row 2.
    const int row = model->rowCount();
    model->insertRow(row);
    ZomTaskItem *item = taskAt(m_window.get(), row);
    item->setUrl(url);
    item->setStatusData(state, ZomTaskItem::StateRole);
    return item;
}

void TestMainWindowWatermark::select(const QList<int> &rows)
{
    ZomTaskItemView *view = currentView(m_window.get());
    // Clearing first makes the selection exactly the given rows: select({0, 1}) followed by
    // select({1}) leaves only row 1 selected.
    view->selectionModel()->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

WatermarkSettingDlg *TestMainWindowWatermark::open(int row)
{
    select({row});
    // Several dialogs can be open at once, so the set before the call is kept to tell the new one
    // apart.
    const QList<WatermarkSettingDlg *> before = m_window->findChildren<WatermarkSettingDlg *>();
    invoke(m_window.get(), "on_WaterMark");
    for (WatermarkSettingDlg *dialog : m_window->findChildren<WatermarkSettingDlg *>()) {
        if (!before.contains(dialog))
            return dialog;
    }
    // Reached when the slot created no dialog; callers check the result with QVERIFY.
    return nullptr;
}

void TestMainWindowWatermark::addTextWatermark(ZoEffectModel *model, const QString &text)
{
    // A failing QVERIFY here returns only from this helper; the calling test goes on but is
    // already marked as failed.
    QVERIFY(model->addItem(QStringLiteral("Watermark"),
                           {{QStringLiteral("wm_istextwatermark"), true}, {QStringLiteral("wm_textcontent"), text}}));
    // Marks the model as carrying a watermark, in addition to the item added above.
    model->hasWatermark = true;
}

void TestMainWindowWatermark::openForTask()
{
    addTask(QStringLiteral("/talks/q3.review.pptx"), Zom::TaskIdle);
    select({0});
    // Refreshes the action states right away, so the enabled checks see the current selection.
    m_window->updateUiNow();
    QVERIFY(action(m_window.get(), "actionAdd_watermark")->isEnabled());
    WatermarkSettingDlg *dialog = open(0);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The title is checked against the file's base name, without its directory or extension.
    QVERIFY2(dialog->windowTitle().contains(QLatin1String("q3.review")), qPrintable(dialog->windowTitle()));
    // A task that never had a watermark opens on a new model.
    QCOMPARE(dialog->model()->childCount(QStringLiteral("Watermark")), 0);
    m_window->updateUiNow();
    // With its dialog open the task cannot open a second one, and the list
    // cannot be cleared.
    QVERIFY(!action(m_window.get(), "actionAdd_watermark")->isEnabled());
    QVERIFY(!action(m_window.get(), "actionClear")->isEnabled());

    // Closing the dialog gives the task back.
    QPointer<WatermarkSettingDlg> closing(dialog);
    dialog->close();
    // The dialog is not deleted the moment it closes, so the guarded pointer is polled while
    // events run until it becomes null.
    QTRY_VERIFY(!closing);
    m_window->updateUiNow();
    QVERIFY(action(m_window.get(), "actionClear")->isEnabled());
}

void TestMainWindowWatermark::applyToAllKeepsRunningTasks()
{
    addTask(QStringLiteral("/talks/working.pptx"), Zom::TaskWorking);
    addTask(QStringLiteral("/talks/waiting.pptx"), Zom::TaskWaiting);
    addTask(QStringLiteral("/talks/done.pptx"), Zom::TaskDone);
    // Each open call selects its own row first, so every task gets its own dialog.
    WatermarkSettingDlg *first = open(0);
    WatermarkSettingDlg *second = open(1);
    WatermarkSettingDlg *third = open(2);
    QVERIFY(first && second && third);
    ZoEffectModel *firstCopy = first->model();
    ZoEffectModel *ownCopy = second->model();

    addTextWatermark(ownCopy, QStringLiteral("draft"));
    QMetaObject::invokeMethod(second, "applyAll");
    // Run right after applyAll, as in the other apply-to-all test below.
    ownCopy->applyToItems(QStringLiteral("Watermark"), -1, 0);

    ZomTaskItemModel *model = taskModel(m_window.get());
    // Every row ends up with exactly one watermark, "draft", whatever state its task was in.
    for (int row = 0; row < 3; ++row) {
        ZomTaskItem *item = model->getItem(model->index(row, 0));
        QCOMPARE(item->effectModel()->childCount(QStringLiteral("Watermark")), 1);
        QCOMPARE(item->effectModel()->value(QStringLiteral("wm_textcontent"), QStringLiteral("Watermark"), 0).toString(),
                 QStringLiteral("draft"));
    }
    // Only the task at rest goes back to Idle; the others stay in their run.
    QCOMPARE(model->getItem(model->index(0, 0))->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskWorking));
    QCOMPARE(model->getItem(model->index(1, 0))->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskWaiting));
    QCOMPARE(model->getItem(model->index(2, 0))->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    // The other open dialogs show the new watermark; the applying one keeps its copy.
    QVERIFY(first->model() != firstCopy);
    QCOMPARE(first->model()->childCount(QStringLiteral("Watermark")), 1);
    QCOMPARE(third->model()->childCount(QStringLiteral("Watermark")), 1);
    QCOMPARE(second->model(), ownCopy);

    // A model without a watermark changes nothing.
    ZoEffectModel empty;
    // A model with no watermark item, applied to row 0, leaves that row's single watermark in
    // place.
    QMetaObject::invokeMethod(m_window.get(), "applyWaterMarkToItemData", Q_ARG(ZoEffectModel *, &empty), Q_ARG(int, 0));
    QCOMPARE(model->getItem(model->index(0, 0))->effectModel()->childCount(QStringLiteral("Watermark")), 1);
}

QString TestMainWindowWatermark::texts(const ZoEffectModel *model)
{
    QStringList all;
    // A null model and a model without watermarks both give an empty string; watermarks "old" then
    // "draft" give "old+draft".
    for (int i = 0; model && i < model->childCount(QStringLiteral("Watermark")); ++i)
        all << model->value(QStringLiteral("wm_textcontent"), QStringLiteral("Watermark"), i).toString();
    return all.join(QLatin1Char('+'));
}

void TestMainWindowWatermark::appliedWatermarkReachesTheRun_data()
{
    // Three tasks in a run: the first converts, the others wait. A watermark
    // comes from the dialog of one of them, applied to all or with its own
    // Apply button; the first may have had a watermark when it started.
    QTest::addColumn<bool>("toAll");
    QTest::addColumn<int>("dialogRow");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QStringList>("jobs");
    // The jobs column lists, in run order, the watermark texts each converter received, joined as
    // texts() does.
    QTest::newRow("to all, first bare") << true << 1 << false << QStringList{"", "draft", "draft"};
    QTest::newRow("to all, first with its own") << true << 1 << true << QStringList{"old", "draft", "draft"};
    // Row 0's dialog opens after it got "old", so its copy starts with "old" and adds "draft". The
    // waiting tasks receive "old+draft", while the running job keeps "old".
    QTest::newRow("to all from the converting task") << true << 0 << true
                                                     << QStringList{"old", "old+draft", "old+draft"};
    // Apply in the dialog of row 2 reaches only row 2.
    QTest::newRow("Apply of a waiting task") << false << 2 << false << QStringList{"", "", "draft"};
    // Apply in the converting task's dialog leaves its running job on "old" and gives the waiting
    // ones nothing.
    QTest::newRow("Apply of the converting task") << false << 0 << true << QStringList{"old", "", ""};
}

void TestMainWindowWatermark::appliedWatermarkReachesTheRun()
{
    QFETCH(bool, toAll);
    QFETCH(int, dialogRow);
    QFETCH(bool, earlier);
    QFETCH(QStringList, jobs);
    QTemporaryDir dir;
    // Output and temp folders point into the temporary directory, so the run writes nothing
    // outside it.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), dir.path());
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), dir.path() + QStringLiteral("/temp"));
    ZoFakeEngine engine;
    // One script per job; each converter is ended below by emitting convertFinished by hand.
    engine.scripts = QStringList{"hold", "hold", "hold"};
    ZomTaskItemModel *model = taskModel(m_window.get());
    QStringList decks;
    for (const char *name : {"Quarterly figures.pptx", "Team meeting.pptx", "Product launch.pptx"}) {
        QFile deck(dir.filePath(QLatin1String(name)));
        // Each deck must exist with its four bytes written before the files are imported.
        QVERIFY(deck.open(QIODevice::WriteOnly) && deck.write("deck") == 4);
        decks << deck.fileName();
    }
    model->addFileItems(decks, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    // The import finishes asynchronously, so the state is polled before the row count is checked.
    QTRY_COMPARE(model->importState(), 2);
    QCOMPARE(model->rowCount(), 3);
    if (earlier) {
        ZoEffectModel old;
        addTextWatermark(&old, QStringLiteral("old"));
        // Given before the dialog opens, so a dialog on row 0 starts from a copy that already
        // holds "old".
        taskAt(m_window.get(), 0)->setModelWaterMark(&old);
    }
    WatermarkSettingDlg *dialog = open(dialogRow);
    QVERIFY(dialog);
    // All three tasks are set to waiting before the run starts; starting it makes only row 0 the
    // converting one.
    for (int row = 0; row < 3; ++row)
        taskAt(m_window.get(), row)->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    model->start(false);
    QCOMPARE(taskState(m_window.get(), 0), int(Zom::TaskWorking));

    addTextWatermark(dialog->model(), QStringLiteral("draft"));
    if (toAll) {
        QMetaObject::invokeMethod(dialog, "applyAll");
        dialog->model()->applyToItems(QStringLiteral("Watermark"), -1, 0);
    } else {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("buttonApply")), Qt::LeftButton);
    }
    // Nobody leaves the run and nothing starts twice.
    QCOMPARE(taskState(m_window.get(), 0), int(Zom::TaskWorking));
    QCOMPARE(taskState(m_window.get(), 1), int(Zom::TaskWaiting));
    QCOMPARE(taskState(m_window.get(), 2), int(Zom::TaskWaiting));
    // Applying during the run creates no extra converter beyond the one already running.
    QCOMPARE(engine.converters.size(), 1);
    // The converting task says that its conversion goes on as it started.
    const bool firstGotOne = toAll || dialogRow == 0;
    QCOMPARE(taskAt(m_window.get(), 0)->itemData()->logLines.join(QString()).contains(QLatin1String("next conversion")),
             firstGotOne);

    QStringList handed;
    // Finishing each converter lets the next job start, so the loop waits for converter job + 1 to
    // appear before reading its watermark.
    for (int job = 0; job < 3; ++job) {
        QTRY_COMPARE(engine.converters.size(), job + 1);
        ZoFakeConverter *converter = engine.converters.at(job);
        QVERIFY(converter);
        handed << texts(converter->watermark);
        emit converter->convertFinished(0, QProcess::NormalExit);
        QCOMPARE(taskState(m_window.get(), job), int(Zom::TaskDone));
    }
    QCOMPARE(handed, jobs);
    // What the first task was given stays for its next conversion.
    if (firstGotOne)
        QCOMPARE(texts(taskAt(m_window.get(), 0)->effectModel()), texts(dialog->model()));
}

void TestMainWindowWatermark::applyToSelectedNeedsOneRow()
{
    addTask(QStringLiteral("/talks/a.pptx"), Zom::TaskIdle);
    addTask(QStringLiteral("/talks/b.pptx"), Zom::TaskIdle);
    ZoEffectModel edited;
    addTextWatermark(&edited, QStringLiteral("mine"));
    select({0, 1});
    // With two rows selected, applying changes nothing: row 0 stays without a watermark.
    QMetaObject::invokeMethod(m_window.get(), "applyWaterMarkToItemData", Q_ARG(ZoEffectModel *, &edited), Q_ARG(int, 1));
    ZomTaskItemModel *model = taskModel(m_window.get());
    QCOMPARE(model->getItem(model->index(0, 0))->effectModel()->childCount(QStringLiteral("Watermark")), 0);
    select({1});
    // With exactly one row selected, only that row receives the watermark.
    QMetaObject::invokeMethod(m_window.get(), "applyWaterMarkToItemData", Q_ARG(ZoEffectModel *, &edited), Q_ARG(int, 1));
    QCOMPARE(model->getItem(model->index(0, 0))->effectModel()->childCount(QStringLiteral("Watermark")), 0);
    QCOMPARE(model->getItem(model->index(1, 0))->effectModel()->childCount(QStringLiteral("Watermark")), 1);
}

void TestMainWindowWatermark::closingClosesEveryDialog()
{
    addTask(QStringLiteral("/talks/a.pptx"), Zom::TaskIdle);
    addTask(QStringLiteral("/talks/b.pptx"), Zom::TaskIdle);
    QPointer<WatermarkSettingDlg> a(open(0));
    QPointer<WatermarkSettingDlg> b(open(1));
    QVERIFY(a && b);
    // The title joins the dialog's caption and the file's base name with " - ".
    QCOMPARE(a->windowTitle(), QStringLiteral("Watermark - a"));
    // The window's language change reaches the open dialogs: the new
    // wording comes only through the window.
    Rewording german;
    // Installing a translator leads to a language change that is handled while processing events,
    // and at that point the flag is still false. The wording first appears with the event sent to
    // the window alone, so the dialogs can only learn of it through the window.
    QCoreApplication::installTranslator(&german);
    QCoreApplication::processEvents();
    german.on = true;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_window.get(), &change);
    QCOMPARE(a->windowTitle(), QStringLiteral("Wasserzeichen - a"));
    QCOMPARE(b->windowTitle(), QStringLiteral("Wasserzeichen - b"));
    // Removed before the stack object goes out of scope, so the application keeps no pointer to
    // it.
    QCoreApplication::removeTranslator(&german);

    QElapsedTimer timer;
    timer.start();
    // Closing the frame does not return until at least two seconds have passed.
    m_window->widgetFrame()->close();
    // The dialogs get their time to finish before the layout is stored.
    QVERIFY(timer.elapsed() >= 2000);
    // The dialogs are deleted only later, through the event loop, so their pointers are polled
    // until both are null.
    QTRY_VERIFY(!a && !b);
}

ZO_TEST_MAIN_BIN(TestMainWindowWatermark)
#include "tst_mainwindowwatermark.moc"
