/*
 * Drives a MainWindow built through MainWindowTestKit on the offscreen platform and checks what
 * the user and the preference store see. That covers the panels and menu entries, the first frame
 * size, presentations named on the command line and their alerts, the after-done power actions,
 * the usage counter string, the GPU panel and profile badges, task folder cleanup and the output
 * folder box. init empties the preferences, marks the renderer usable and routes every URL the
 * window opens into m_opened; cleanup puts the real desktop opener and power runner back. Dialogs
 * are answered by ZoScriptedAnswers, and each test checks its failures and pending count after the
 * call that should raise them.
 */
#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zoenginefakes.h"
#include "zodesktop.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopower.h"
#include "zopptconveter.h"
#include "zoskinitemmodel.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zoproductinfo.h"
#include "zogpuacceleratormgr.h"
#include "zogroupitemview.h"
#include "zoguichecks.h"
#include "zoitemlistbox.h"
#include "zoprofilecombobox.h"
#include "zoprofilemodel.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace MainWindowTestKit;

// The window's frame, persistence, commands, after-done actions, GPU panel
// and usage counters, offscreen.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartAndPersistence_data();
    void firstStartAndPersistence();
    void firstStartSizes();
    void menusAsBuilt();
    void bringToFront_data();
    void bringToFront();
    void presentationsFromCommandLine_data();
    void presentationsFromCommandLine();
    void notFoundMessageOnScreen_data();
    void notFoundMessageOnScreen();
    void afterDone_data();
    void afterDone();
    void usageCounters_data();
    void usageCounters();
    void usageCountersCountEvents();
    void gpuPanel_data();
    void gpuPanel();
    void gpuPanelOffWhenNotOffered();
    void gpuIndicator();
    void profileBadgesFollowDetection_data();
    void profileBadgesFollowDetection();
    void onlyMarkedTaskFoldersAreRemoved();
    void openOutputFolder_data();
    void openOutputFolder();
    void deleteRecordingWithoutSelection();
    void typedOutputFolderIsTakenBeforeStart_data();
    void typedOutputFolderIsTakenBeforeStart();
    void typedFolderIsKeptAsTyped_data();
    void typedFolderIsKeptAsTyped();

private:
    // URLs the window asked the desktop to open, in order. The opener that init installs records
    // them and reports success, so nothing is launched.
    QList<QUrl> m_opened;
};

void TestMainWindow::init()
{
    resetPrefs();
    // Rows that switch g_pptUsable off leave the global that way; init sets it back before every
    // test function and data row.
    g_pptUsable = true;
    setPowerPointAvailable(true);
    m_opened.clear();
    ZoDesktop::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestMainWindow::cleanup()
{
    // Passing empty functions restores the real desktop opener and power runner, which some tests
    // replace with recorders.
    ZoDesktop::setOpener({});
    ZoPower::setRunner({});
}

void TestMainWindow::firstStartAndPersistence_data()
{
    QTest::addColumn<QVariant>("visible");      // stored for the four panels; invalid: never stored
    QTest::addColumn<QVariant>("grid");         // "taskview_grid"; invalid: never stored
    QTest::addColumn<QVariant>("firstRun");     // "FirstRun"; invalid: never stored
    QTest::addColumn<bool>("pptUsable");
    QTest::addColumn<QString>("checkedGrid");
    QTest::addColumn<bool>("updateCheckSwitchedOn");

    // A fresh user gets all panels shown, the grid hidden and the automatic update check switched
    // on.
    QTest::newRow("fresh user") << QVariant() << QVariant() << QVariant() << true << "actionHideGrid" << true;
    QTest::newRow("panels shown, vertical lines") << QVariant(true) << QVariant(0) << QVariant("0") << true
                                                  << "actionShowVLine" << false;
    QTest::newRow("panels hidden, horizontal lines") << QVariant(false) << QVariant(1) << QVariant("0") << true
                                                     << "actionShowHLine" << false;
    // When FirstRun is stored as anything but "0", the start counts as a first one and switches
    // the update check on despite the stored false; afterwards FirstRun reads "0" in every row.
    QTest::newRow("grid, FirstRun default") << QVariant(true) << QVariant(2) << QVariant("default") << true
                                            << "actionShowGrid" << true;
    QTest::newRow("hide grid, FirstRun other text") << QVariant(true) << QVariant(3) << QVariant("x") << true
                                                    << "actionHideGrid" << true;
    // Grid values outside 0 to 2 select actionHideGrid, the same choice as a stored 3, and 3 is
    // what ends up stored.
    QTest::newRow("unknown grid 7") << QVariant(true) << QVariant(7) << QVariant("0") << true << "actionHideGrid"
                                    << false;
    // Without a renderer the list view becomes the current view; in every other row the current
    // view is not the list view.
    QTest::newRow("no renderer") << QVariant(true) << QVariant(2) << QVariant("0") << false << "actionShowGrid"
                                 << false;
}

void TestMainWindow::firstStartAndPersistence()
{
    QFETCH(QVariant, visible);
    QFETCH(QVariant, grid);
    QFETCH(QVariant, firstRun);
    QFETCH(bool, pptUsable);
    QFETCH(QString, checkedGrid);
    QFETCH(bool, updateCheckSwitchedOn);

    const char *keys[] = {"right_frame_visible", "status_frame_visible", "output_frame_visible", "commandbar_visible"};
    if (visible.isValid()) {
        for (const char *key : keys)
            ZoPref::setValue(QLatin1String(key), visible);
    }
    if (grid.isValid())
        ZoPref::setValue(QStringLiteral("taskview_grid"), grid);
    if (firstRun.isValid())
        ZoPref::setValue(QStringLiteral("FirstRun"), firstRun);
    // The stored 3 does not survive: the window starts with actionDo_nothing checked and writes 0
    // back.
    ZoPref::setValue(QStringLiteral("property_afterdone"), 3);
    ZoPref::setValue(QStringLiteral("taskviewlisttype"), false);
    ZoPref::setValue(QStringLiteral("zofc_auto_check_update"), false);
    g_pptUsable = pptUsable;

    auto w = makeWindow();
    // Panels count as shown when nothing was stored, so the fresh-user row expects all four
    // actions checked.
    const bool shown = !visible.isValid() || visible.toBool();
    for (const char *name : {"actionViewRightFrame", "actionViewStatusFrame", "actionViewOutputFrame", "actionViewToolBar"})
        QCOMPARE(action(w.get(), name)->isChecked(), shown);
    QVERIFY(action(w.get(), checkedGrid.toLatin1().constData())->isChecked());
    QVERIFY(action(w.get(), "actionDo_nothing")->isChecked());
    QCOMPARE(ZoPref::value(QStringLiteral("property_afterdone")).toInt(), 0);
    QCOMPARE(ZoPref::value(QStringLiteral("FirstRun")).toString(), QStringLiteral("0"));
    QCOMPARE(w->autoCheckUpdate(), updateCheckSwitchedOn);
    QCOMPARE(currentView(w.get()) == listView(w.get()), !pptUsable);
    // actionRun_Background exists but stays invisible in every row.
    QVERIFY(!action(w.get(), "actionRun_Background")->isVisible());

    // Action states reach the widgets only at a refresh; updateUiNow runs one immediately so that
    // the hidden flags can be checked.
    w->updateUiNow();
    for (const char *name : {"rightFrame", "statusFrame", "outputFrame", "toolBar"})
        QCOMPARE(child(w.get(), name)->isHidden(), !shown);

    // A panel switched off is hidden at the next refresh and stored at the end.
    action(w.get(), "actionViewRightFrame")->setChecked(false);
    w->updateUiNow();
    QVERIFY(child(w.get(), "rightFrame")->isHidden());
    // Destroying the window writes the panel and grid states to the store, so the store is read
    // only after the reset.
    w.reset();
    QCOMPARE(ZoPref::value(QStringLiteral("right_frame_visible")).toBool(), false);
    QCOMPARE(ZoPref::value(QStringLiteral("status_frame_visible")).toBool(), shown);
    // Worked cases: grid 1 stores 1; grid 7, grid 3 and a grid never stored all store 3.
    const int expectedGrid = grid.isValid() && grid.toInt() >= 0 && grid.toInt() <= 2 ? grid.toInt() : 3;
    QCOMPARE(ZoPref::value(QStringLiteral("taskview_grid")).toInt(), expectedGrid);
}

void TestMainWindow::firstStartSizes()
{
    auto w = makeWindow();
    // A first start sizes the frame to 820x560, above the 800x520 minimum; the size hint is
    // 800x600.
    QCOMPARE(w->widgetFrame()->frameGeometry().size(), QSize(820, 560));
    QCOMPARE(w->minimumSize(), QSize(800, 520));
    QCOMPARE(w->widgetFrame()->windowTitle(), QStringLiteral("vorpane"));
    QCOMPARE(w->sizeHint(), QSize(800, 600));
    // No web panel: the calls that would show or hide it change nothing.
    w->updateAdFrameVisibility();
    QVERIFY(!child(w.get(), "adFrame"));
    auto *splitter = w->findChild<QSplitter *>(QStringLiteral("splitter"));
    // The handle in front of rightFrame is disabled, so the right panel cannot be dragged to
    // another width.
    QVERIFY(!splitter->handle(1)->isEnabled());
    QCOMPARE(splitter->widget(1)->objectName(), QStringLiteral("rightFrame"));
    w.reset();

    // A later start leaves the frame to its stored geometry.
    auto again = makeWindow();
    // The first window stored its geometry when it was destroyed; the second start only has to
    // come up at a size other than the first-start size.
    QVERIFY(again->widgetFrame()->frameGeometry().size() != QSize(820, 560));
}

void TestMainWindow::menusAsBuilt()
{
    auto w = makeWindow();
    QMenu *tools = w->findChild<QMenu *>(QStringLiteral("menuTools"));
    // The Tools menu holds exactly a separator, the play-output entry and the preferences entry,
    // in that order.
    QCOMPARE(tools->actions().size(), 3);
    QVERIFY(tools->actions().at(0)->isSeparator());
    QCOMPARE(tools->actions().at(1), action(w.get(), "actionPlayoutputvideo"));
    QCOMPARE(tools->actions().at(2), action(w.get(), "actionPrefence"));

    QStringList bar;
    for (QAction *a : w->menuBar()->actions())
        bar << a->text();
    // Menu titles are compared with their mnemonic ampersands; Tools is the only title without
    // one.
    QCOMPARE(bar, QStringList({"&File", "&Edit", "&Actions", "Tools", "&Help"}));

    auto *save = w->findChild<QToolButton *>(QStringLiteral("saveProfileButton"));
    QStringList entries;
    for (QAction *a : save->menu()->actions())
        entries << a->text();
    QCOMPARE(entries, QStringList({"&Save As...", "S&ave", "&Rename", "&Delete"}));
    // The save button runs its default action on the left part and opens the menu from its arrow,
    // and it is not flat.
    QCOMPARE(save->popupMode(), QToolButton::MenuButtonPopup);
    QVERIFY(!save->autoRaise());
    auto *add = w->findChild<QToolButton *>(QStringLiteral("addBtn"));
    QCOMPARE(add->menu()->actions().size(), 3);
    QCOMPARE(add->menu()->actions().at(2), action(w.get(), "actionImportDir"));
    // This counts every QAction child whose object name starts with "action", so adding or
    // removing one changes the number.
    QCOMPARE(w->findChildren<QAction *>(QRegularExpression(QStringLiteral("^action"))).size(), 46);

    // Every control of the window's own rows can be named by assistive technology.
    for (QAbstractButton *button : child(w.get(), "leftPane")->findChildren<QAbstractButton *>()) {
        // Buttons hidden in the window and Qt's internal buttons, whose names begin with qt_, are
        // skipped.
        if (!button->isVisibleTo(w.get()) || button->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString name = button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
        // Worked case: a button whose text is "&" and has no accessible name is empty once the
        // ampersand is removed and the text trimmed, so it fails with its object name.
        QVERIFY2(!name.remove(QLatin1Char('&')).trimmed().isEmpty(), qPrintable(button->objectName()));
    }
}

void TestMainWindow::bringToFront_data()
{
    QTest::addColumn<QString>("frameState");
    QTest::addColumn<qintptr>("lParam");
    QTest::addColumn<bool>("broughtBack");
    // Four frame states times two lParam values give eight rows; only 54321 brings the frame back,
    // while 54322 must leave it hidden or minimised as it was.
    for (const char *state : {"hidden", "minimised", "hidden while minimised", "shown"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, 54321").arg(QLatin1String(state)))) << state << qintptr(54321) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, 54322").arg(QLatin1String(state)))) << state << qintptr(54322) << false;
    }
}

void TestMainWindow::bringToFront()
{
    QFETCH(QString, frameState);
    QFETCH(qintptr, lParam);
    QFETCH(bool, broughtBack);
    auto w = makeWindow();
    w->show(false);
    QWidget *frame = w->widgetFrame();
    // The state is read from its two ends: "hidden while minimised" both minimises and hides, and
    // "shown" does neither.
    const bool hidden = frameState.startsWith(QLatin1String("hidden"));
    const bool minimised = frameState.endsWith(QLatin1String("minimised"));
    // Minimising comes first, so the combined row hides a frame that is already minimised.
    if (minimised)
        frame->showMinimized();
    // on_workBackground is the window's own path to the background, and it hides the frame.
    if (hidden)
        invoke(w.get(), "on_workBackground");
    QCOMPARE(frame->isHidden(), hidden);

    // The call returns false in every row; whether the frame came back is read from the frame
    // afterwards.
    QVERIFY(!w->platformMessage(34002, 12345, lParam));
    if (broughtBack) {
        QVERIFY(!frame->isHidden());
        QVERIFY(!frame->isMinimized());
    } else {
        QCOMPARE(frame->isHidden(), hidden);
        QCOMPARE(frame->isMinimized(), minimised);
    }
    // Without a system tray (as offscreen) the window makes no icon, neither
    // at its start nor when it goes to the background or comes back.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(!w->findChild<QSystemTrayIcon *>());
}

namespace {

// "résumé.pptx" in Latin-1, as an archive made on another system leaves it,
// and the name Qt gives it (and hands to the program from its command line).
const QByteArray kForeignDeck("r\xE9sum\xE9.pptx");
const QString kShownForeignDeck = QStringLiteral("r\uFFFDsum\uFFFD.pptx");

// Numbers start at 1: numbered("gone%1.pptx", 3) gives gone1.pptx, gone2.pptx and gone3.pptx.
QStringList numbered(const char *pattern, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QString::fromLatin1(pattern).arg(i);
    return names;
}

} // namespace

void TestMainWindow::presentationsFromCommandLine_data()
{
    // Names in a folder holding a.pptx, b.ppsx, notes.txt, the folder sub and
    // a deck whose name is no UTF-8.
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<QStringList>("notFound");     // named in one message; empty: no message
    QTest::addColumn<QString>("moreNotFound");     // the message's line after the first ten
    QTest::addColumn<QStringList>("foreign");      // named in one message before; empty: no message
    // The window keeps the order it was given and adds one task for each time a name appears.
    QTest::newRow("in the order named") << QStringList{"b.ppsx", "a.pptx"} << QStringList{"b.ppsx", "a.pptx"}
                                        << QStringList{} << QString() << QStringList{};
    // A file without a presentation extension is left out silently, with no alert.
    QTest::newRow("a document is left out, as in the file dialog")
        << QStringList{"notes.txt", "a.pptx"} << QStringList{"a.pptx"} << QStringList{} << QString()
        << QStringList{};
    // Every missing name goes into a single alert, and the files that exist are still added.
    QTest::newRow("missing files are named, the others come")
        << QStringList{"gone.pptx", "a.pptx", "gone.ppt"} << QStringList{"a.pptx"}
        << QStringList{"gone.pptx", "gone.ppt"} << QString() << QStringList{};
    // A folder is reported as not found, like a missing file.
    QTest::newRow("a folder is no presentation file") << QStringList{"sub"} << QStringList{} << QStringList{"sub"}
                                                      << QString() << QStringList{};
    QTest::newRow("twice is twice, as in the file dialog")
        << QStringList{"a.pptx", "a.pptx"} << QStringList{"a.pptx", "a.pptx"} << QStringList{} << QString()
        << QStringList{};
    QTest::newRow("nothing named") << QStringList{} << QStringList{} << QStringList{} << QString() << QStringList{};
    QTest::newRow("ten missing names are all named")
        << numbered("gone%1.pptx", 10) << QStringList{} << numbered("gone%1.pptx", 10) << QString()
        << QStringList{};
    // Up to ten missing paths are listed. Beyond that, the alert lists the first ten and a line
    // with the rest: 200 names give "and 190 more".
    QTest::newRow("of 200 missing names the first ten are named")
        << numbered("gone%1.pptx", 200) << QStringList{} << numbered("gone%1.pptx", 10)
        << QStringLiteral("and 190 more") << QStringList{};
    // A file whose name is not valid UTF-8 gets an alert of its own, raised before the not-found
    // one, and is not added.
    QTest::newRow("a name that is no UTF-8 is told as such, the others come")
        << QStringList{kShownForeignDeck, "a.pptx"} << QStringList{"a.pptx"} << QStringList{} << QString()
        << QStringList{kShownForeignDeck};
    // A missing .ppt whose shown name matches the foreign deck is reported only as not found,
    // while the foreign .pptx still gets the UTF-8 alert; neither is added.
    QTest::newRow("a missing name Qt shows alike is only missing")
        << QStringList{QStringLiteral("r\uFFFDsum\uFFFD.ppt"), kShownForeignDeck} << QStringList{}
        << QStringList{QStringLiteral("r\uFFFDsum\uFFFD.ppt")} << QString() << QStringList{kShownForeignDeck};
}

void TestMainWindow::presentationsFromCommandLine()
{
    QFETCH(QStringList, named);
    QFETCH(QStringList, tasks);
    QFETCH(QStringList, notFound);
    QFETCH(QString, moreNotFound);
    QFETCH(QStringList, foreign);
    QTemporaryDir dir;
    // notes.txt has an extension the window does not accept as a presentation.
    for (const char *name : {"a.pptx", "b.ppsx", "notes.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("deck");
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // writeForeignFile creates the file under its raw Latin-1 name and returns the path as Qt
    // shows it, which must be the folder plus kShownForeignDeck.
    QCOMPARE(ZoTestEnv::writeForeignFile(dir.path(), kForeignDeck), dir.filePath(kShownForeignDeck));
    const auto paths = [&dir](const QStringList &names) {
        QStringList result;
        for (const QString &name : names)
            result << dir.filePath(name);
        return result;
    };

    // Declared before the window, so the fake engine is destroyed only after closeWindow has ended
    // the window.
    ZoFakeEngine engine;
    auto w = makeWindow();
    ZoScriptedAnswers answers;
    if (!foreign.isEmpty())
        answers.expect(QStringLiteral("alert"), ZoDialogAnswer{QMessageBox::Ok, {}, true},
                       ZoTestEnv::foreignNamesText(paths(foreign)), ZoPref::product_name());
    // Each alert is answered OK and its full text is checked: the paths one per line, an "and N
    // more" line when needed, then the fixed two-line notice, with the product name as the title.
    if (!notFound.isEmpty()) {
        QStringList lines = paths(notFound);
        if (!moreNotFound.isEmpty())
            lines << moreNotFound;
        answers.expect(QStringLiteral("alert"), ZoDialogAnswer{QMessageBox::Ok, {}, true},
                       lines.join(QLatin1Char('\n'))
                           + QStringLiteral("\nFile not found.\nPlease verify the correct file name was given."),
                       ZoPref::product_name());
    }
    w->addPresentations(paths(named));
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);

    QStringList urls;
    for (int row = 0; row < taskModel(w.get())->rowCount(); ++row)
        urls << taskAt(w.get(), row)->url();
    // Tasks are compared by URL and row order against the expected names turned into absolute
    // paths.
    QCOMPARE(urls, paths(tasks));
    // They are tasks like any other: imported, checked, ready to convert.
    for (int row = 0; row < urls.size(); ++row) {
        // QTRY waits for each import to finish; a finished task is idle and checked, ready to
        // convert.
        QTRY_COMPARE(taskState(w.get(), row), int(Zom::TaskIdle));
        QCOMPARE(taskAt(w.get(), row)->checkState(), Qt::Checked);
    }
    closeWindow(w);
}

// The messages as the user meets them, with the real box: on the screen
// with their OK button, however many names they carry.
void TestMainWindow::notFoundMessageOnScreen_data()
{
    QTest::addColumn<int>("missingCount");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("shotName");
    QTest::addColumn<QString>("shows");
    // The same pattern the body uses to build its names, so each row can quote the first or the
    // tenth path exactly.
    const QString talk = QDir::tempPath() + QStringLiteral("/talks/quarterly review, final%1.pptx");
    QTest::newRow("one missing name") << 1 << false << "command-line-not-found"
                                      << talk.arg(1) + QStringLiteral("\nFile not found.");
    // With 200 names the alert shows name 10 as its last path, then "and 190 more", then the
    // notice.
    QTest::newRow("200 missing names") << 200 << false << "command-line-200-not-found"
                                       << talk.arg(10) + QStringLiteral("\nand 190 more\nFile not found.");
    QTest::newRow("a name that is no UTF-8")
        << 0 << true << "command-line-not-utf8"
        << QStringLiteral("the name of %1 is not valid UTF-8; rename the file")
               .arg(QDir::tempPath() + QStringLiteral("/talks/") + kShownForeignDeck);
}

void TestMainWindow::notFoundMessageOnScreen()
{
    QFETCH(int, missingCount);
    QFETCH(bool, foreign);
    QFETCH(QString, shotName);
    QFETCH(QString, shows);
    auto w = makeWindow();
    w->show(false);
    QStringList named;
    for (int i = 1; i <= missingCount; ++i)
        named << QDir::tempPath() + QStringLiteral("/talks/quarterly review, final%1.pptx").arg(i);
    if (foreign) {
        QVERIFY(QDir().mkpath(QDir::tempPath() + QStringLiteral("/talks")));
        named << ZoTestEnv::writeForeignFile(QDir::tempPath() + QStringLiteral("/talks"), kForeignDeck);
    }
    QString shot;
    QStringList unnamed;
    QString text;
    QRect box, ok;
    bool textCut = true;
    // addPresentations blocks in the modal box's event loop, so a 20 ms timer looks for the box
    // from inside that loop and clicks OK for the user.
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Returns and tries again on the next tick while no modal widget exists or it is not yet
        // exposed.
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return;
        look.stop();
        // Everything is captured before the click, because the dialog closes once OK is pressed.
        shot = saveShot(dialog, shotName);
        unnamed = ZoGuiChecks::controlsWithoutAccessibleName(dialog);
        text = ZoGuiChecks::visibleTexts(dialog).join(QLatin1Char('\n'));
        box = dialog->frameGeometry();
        // A text too tall for the screen scrolls instead of losing lines.
        const QLabel *label = dialog->findChild<QLabel *>(QStringLiteral("textLabel"));
        // The label counts as cut when it is shorter than the height it needs at its width; a
        // missing label also counts as cut, so the check after the call fails.
        textCut = !label || label->height() < label->heightForWidth(label->width());
        QPushButton *button = dialog->findChild<QPushButton *>();
        QVERIFY(button);
        // The button's rectangle is taken in global coordinates, so it can be compared with the
        // screen's available area.
        ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    look.start(20);
    // Returns only after the timer has clicked OK, so the values captured inside the lambda are
    // filled by then.
    w->addPresentations(named);
    QVERIFY(!shot.isEmpty());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    QVERIFY2(text.contains(shows), qPrintable(text));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(box.width()).arg(box.height())
                                                  .arg(box.x()).arg(box.y())));
    QVERIFY(screen.contains(ok));
    QVERIFY(!textCut);
    // No name in any row can be added, so the list stays empty.
    QCOMPARE(taskModel(w.get())->rowCount(), 0);
}

void TestMainWindow::afterDone_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("afterDoneFlag");
    QTest::addColumn<int>("code");        // the power-state code, -1 none
    // The data traces afterDoneCode: index 0 gives -1, index 1 gives 0, 2 gives 4, 3 gives 1, 4
    // gives 2, and any other index, here 7, gives -1.
    QTest::newRow("do nothing") << 0 << true << -1;
    QTest::newRow("exit program") << 1 << true << 0;
    QTest::newRow("shut down") << 2 << true << 4;
    QTest::newRow("stand by") << 3 << true << 1;
    QTest::newRow("hibernate") << 4 << true << 2;
    QTest::newRow("unknown index") << 7 << true << -1;
    // With afterdone_bool stored as 0 the choice is kept, but nothing is run when the tasks
    // finish.
    QTest::newRow("shut down, run declined the action") << 2 << false << 4;
}

void TestMainWindow::afterDone()
{
    QFETCH(int, index);
    QFETCH(bool, afterDoneFlag);
    QFETCH(int, code);
    // The static mapping is checked before any window exists.
    QCOMPARE(MainWindow::afterDoneCode(index), code);

    auto w = makeWindow();
    const char *names[] = {"actionDo_nothing", "actionQuit_Application", "actionShutdown_Computer", "actionStandby",
                           "actionHiberate"};
    // Indexes 0 to 4 are chosen through their menu actions, which must behave as one exclusive
    // group and store the index; index 7 has no action and goes into the store directly.
    if (index < 5) {
        action(w.get(), names[index])->trigger();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(action(w.get(), names[i])->isChecked(), i == index);
        QCOMPARE(ZoPref::value(QStringLiteral("property_afterdone")).toInt(), index);
    } else {
        ZoPref::setValue(QStringLiteral("property_afterdone"), index);
    }
    ZoPref::setValue(QStringLiteral("afterdone_bool"), afterDoneFlag ? 1 : 0);

    QList<int> ran;
    // Records power codes instead of running anything, and reports success.
    ZoPower::setRunner([&ran](int c, const QStringList &) {
        ran << c;
        return true;
    });
    // An action runs only for a known code with the flag set; it is preceded by a ZoPowerState
    // box, which the script answers OK.
    const bool runs = code >= 0 && afterDoneFlag;
    ZoScriptedAnswers answers;
    if (runs)
        answers.expectButton(QStringLiteral("ZoPowerState"), QMessageBox::Ok);
    invoke(w.get(), "slot_TasksFinished");
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(ran, runs ? QList<int>{code} : QList<int>{});
}

void TestMainWindow::usageCounters_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("pptUsable");
    QTest::addColumn<QString>("after");        // the stored text after construction

    // Fields run from a0 to a12. On a fresh store with a renderer, construction leaves a3 at 2 and
    // a12 at 1; without one it puts the 2 into a2 and sets a12 to 0.
    QTest::newRow("fresh user") << QString() << true
                                << "a0=0&a1=0&a2=0&a3=2&a4=0&a5=0&a6=0&a7=0&a8=0&a9=0&a10=0&a11=0&a12=1";
    QTest::newRow("fresh user without renderer")
        << QString() << false << "a0=0&a1=0&a2=2&a3=0&a4=0&a5=0&a6=0&a7=0&a8=0&a9=0&a10=0&a11=0&a12=0";
    // Unknown keys and empty parts are dropped and known values kept; the text is rewritten with
    // all thirteen fields in order.
    QTest::newRow("junk and empty parts") << "a5=7&junk=1&&a0=3" << true
                                          << "a0=3&a1=0&a2=0&a3=2&a4=0&a5=7&a6=0&a7=0&a8=0&a9=0&a10=0&a11=0&a12=1";
    // a1 without an equals sign and the non-number a4=x both come out as 0, while a6=12 and a11=5
    // are kept.
    QTest::newRow("part without equals sign and non-numbers")
        << "a1&a4=x&a6=12&a11=5" << true << "a0=0&a1=0&a2=0&a3=2&a4=0&a5=0&a6=12&a7=0&a8=0&a9=0&a10=0&a11=5&a12=1";
    QTest::newRow("as the previous run wrote it")
        << "a0=1&a1=2&a2=3&a3=4&a4=5&a5=6&a6=7&a7=8&a8=9&a9=10&a10=11&a11=12&a12=1" << true
        << "a0=1&a1=2&a2=3&a3=5&a4=5&a5=6&a6=7&a7=8&a8=9&a9=10&a10=11&a11=12&a12=1";
}

void TestMainWindow::usageCounters()
{
    QFETCH(QString, stored);
    QFETCH(bool, pptUsable);
    QFETCH(QString, after);
    // An empty row value means the key is never written, which is the fresh-user case.
    if (!stored.isEmpty())
        ZoPref::setValue(QStringLiteral("TansforSuccessItem"), stored);
    g_pptUsable = pptUsable;
    auto w = makeWindow();
    QCOMPARE(ZoPref::value(QStringLiteral("TansforSuccessItem")).toString(), after);
}

void TestMainWindow::usageCountersCountEvents()
{
    auto w = makeWindow();
    const QString before = ZoPref::value(QStringLiteral("TansforSuccessItem")).toString();
    QMetaObject::invokeMethod(w.get(), "slotciaInfoSelect", Q_ARG(int, 5));
    // Selecting info 5 leaves the counters as they were.
    QCOMPARE(ZoPref::value(QStringLiteral("TansforSuccessItem")).toString(), before);
    QMetaObject::invokeMethod(w.get(), "slotciaInfoSelect", Q_ARG(int, 1));
    QMetaObject::invokeMethod(w.get(), "slotCiaStaticticCovert", Q_ARG(bool, false));
    QMetaObject::invokeMethod(w.get(), "on_CiaModelConvertProfile", Q_ARG(int, 3));
    QMetaObject::invokeMethod(w.get(), "on_CiaModelConvertProfile", Q_ARG(int, 4));
    // Compared with the values written at construction, the four calls raise a1, a4 and a10 by one
    // each; a3 and a12 keep their values from construction.
    QCOMPARE(ZoPref::value(QStringLiteral("TansforSuccessItem")).toString(),
             QStringLiteral("a0=0&a1=1&a2=0&a3=2&a4=1&a5=0&a6=0&a7=0&a8=0&a9=0&a10=1&a11=0&a12=1"));
}

void TestMainWindow::gpuPanel_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("cudaEnabled");
    QTest::addColumn<bool>("atiEnabled");
    QTest::addColumn<bool>("cudaHidden");
    QTest::addColumn<bool>("atiHidden");
    QTest::addColumn<bool>("useGpu");
    QTest::addColumn<QString>("notice");        // a part of the notice, empty: none

    // Columns: detected state (0 CUDA, 1 ATI, 2 no card, as the row names give them), error, first
    // run, then the expected button states, the stored GPU use and part of the notice.
    QTest::newRow("CUDA ready, first run") << 0 << 0 << true << true << false << false << true << true
                                           << "Your computer supports CUDA";
    // On a later run the card's button is enabled but GPU use stays off, and no notice is shown.
    QTest::newRow("CUDA ready, later run") << 0 << 0 << false << true << false << false << true << false << "";
    QTest::newRow("CUDA driver missing, first run")
        << 0 << 1 << true << false << false << false << false << false
        << "The driver of your graphics card needs to be upgraded to support CUDA accelerating technology";
    // ATI rows hide the CUDA button and show the ATI one.
    QTest::newRow("ATI ready, first run") << 1 << 0 << true << false << true << true << false << true
                                          << "Your computer supports ATI Stream";
    QTest::newRow("ATI codec missing, first run")
        << 1 << 1 << true << false << false << false << false << false
        << "You need to upgrade the driver of the graphics card and install the latest AMD Media Codec Package.";
    // With no card, neither button is enabled and no notice appears, even on a first run.
    QTest::newRow("no card, first run") << 2 << 0 << true << false << false << false << false << false << "";
}

void TestMainWindow::gpuPanel()
{
    QFETCH(int, state);
    QFETCH(int, err);
    QFETCH(bool, firstRun);
    QFETCH(bool, cudaEnabled);
    QFETCH(bool, atiEnabled);
    QFETCH(bool, cudaHidden);
    QFETCH(bool, atiHidden);
    QFETCH(bool, useGpu);
    QFETCH(QString, notice);

    resetPrefs(true);
    qputenv("VORPANE_CARDPROBE_ANSWER", "0");
    auto w = makeWindow();
    // The detection started by the window answers "no card" here.
    QTRY_VERIFY_WITH_TIMEOUT(ZoPref::hasKey(QStringLiteral("encode_gpuaccelector_first")), kZoWaitMs);
    // GPU use is cleared so that only slotGUPTestApply can switch it on.
    ZoPref::setValue(QStringLiteral("usegpuaccelector"), false);
    if (firstRun) {
        QSettings store(ZoPref::filePath(), QSettings::IniFormat);
        // Removing the marker from the store's file makes the coming apply behave as on a first
        // run.
        store.remove(QStringLiteral("encode_gpuaccelector_first"));
        store.sync();
    }
    m_opened.clear();
    ZoScriptedAnswers answers;
    if (!notice.isEmpty())
        answers.expectButton(QStringLiteral("box"), QMessageBox::Ok);
    // The state and error are passed straight to the window's slot, as a detection result would
    // deliver them.
    QMetaObject::invokeMethod(w.get(), "slotGUPTestApply", Q_ARG(int, state), Q_ARG(int, err));
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    if (!notice.isEmpty()) {
        QVERIFY2(answers.asked().first().text.contains(notice), qPrintable(answers.asked().first().text));
        // Each notice also opens the local GPU help page through the desktop opener.
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first(), QUrl::fromLocalFile(ZoPref::appDir() + QStringLiteral("/help/gpu.html")));
        if (err == 0)
            QVERIFY(answers.asked().first().text.contains(state == 0 ? QLatin1String("cuba.png") : QLatin1String("ati.png")));
    } else {
        QVERIFY(m_opened.isEmpty());
    }
    auto *cuda = w->findChild<QToolButton *>(QStringLiteral("btnCuda"));
    auto *ati = w->findChild<QToolButton *>(QStringLiteral("btnATI"));
    QCOMPARE(cuda->isEnabled(), cudaEnabled);
    QCOMPARE(ati->isEnabled(), atiEnabled);
    QCOMPARE(cuda->isHidden(), cudaHidden);
    QCOMPARE(ati->isHidden(), atiHidden);
    QCOMPARE(ZoPref::value(QStringLiteral("usegpuaccelector")).toBool(), useGpu);
    QVERIFY(ZoPref::hasKey(QStringLiteral("encode_gpuaccelector_first")));
    // The enabled button, if there is one, shows GPU use in its check state and in its tooltip.
    QToolButton *shown = cudaEnabled ? cuda : atiEnabled ? ati : nullptr;
    if (shown) {
        QCOMPARE(shown->isChecked(), useGpu);
        QVERIFY(shown->toolTip().startsWith(useGpu ? QLatin1String("Disable") : QLatin1String("Enable")));
        // The preferences switch GPU use off through the visible button.
        QMetaObject::invokeMethod(w.get(), "slotUseGPUAccelerationChanged", Q_ARG(bool, !useGpu));
        QCOMPARE(shown->isChecked(), !useGpu);
        QCOMPARE(ZoPref::value(QStringLiteral("usegpuaccelector")).toBool(), !useGpu);
    } else {
        // With no button enabled, the CUDA button's tooltip reports that the card is unsupported.
        QVERIFY(cuda->toolTip().contains(QLatin1String("Unsupported")));
    }
    // The environment variable stays set for the whole process, so it is removed before later
    // tests run.
    qunsetenv("VORPANE_CARDPROBE_ANSWER");
}

void TestMainWindow::gpuPanelOffWhenNotOffered()
{
    // resetPrefs without true keeps detection off, so the six panel widgets stay hidden and no
    // first-run marker is written.
    auto w = makeWindow();
    for (const char *name : {"labelGpuAccelerator", "btnCuda", "btnATI", "btnPreferences", "cudagifLabel", "atigifLabel"})
        QVERIFY2(child(w.get(), name)->isHidden(), name);
    QCOMPARE(ZoPref::value(QStringLiteral("need_support_cuda")).toBool(), false);
    QVERIFY(!ZoPref::hasKey(QStringLiteral("encode_gpuaccelector_first")));
}

void TestMainWindow::gpuIndicator()
{
    resetPrefs(true);
    qputenv("VORPANE_CARDPROBE_ANSWER", "0");
    auto w = makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(ZoPref::hasKey(QStringLiteral("encode_gpuaccelector_first")), kZoWaitMs);
    qunsetenv("VORPANE_CARDPROBE_ANSWER");
    // As a detection that found a CUDA card stores it.
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), 0);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), 0);
    ZoPref::setValue(QStringLiteral("usegpuaccelector"), true);
    QMetaObject::invokeMethod(w.get(), "slotGUPTestApply", Q_ARG(int, 0), Q_ARG(int, 0));
    auto *cuda = w->findChild<QToolButton *>(QStringLiteral("btnCuda"));
    auto *animation = w->findChild<QLabel *>(QStringLiteral("cudagifLabel"));
    // Shown only now, so isVisible reflects the state that the apply call set.
    w->show(false);
    QVERIFY(cuda->isVisible() && cuda->isChecked());

    // The converter encodes on the card: the skin's animation takes the button's place.
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
    QObject *converter = ZoPPTConveter::instance();
    // item_gpu on the converter singleton is what slotChangeGPUState reacts to.
    converter->setProperty("item_gpu", true);
    invoke(w.get(), "slotChangeGPUState");
    QVERIFY(cuda->isHidden());
    QVERIFY(!animation->isHidden());
    QVERIFY(animation->movie());
    // Size and tooltip are fixed values for the CUDA animation.
    QCOMPARE(animation->size(), QSize(40, 28));
    QCOMPARE(animation->toolTip(), QStringLiteral("Disable NVIDIA GPU Acceleration"));

    // Back on the processor: the button returns.
    converter->setProperty("item_gpu", false);
    invoke(w.get(), "slotChangeGPUState");
    QVERIFY(animation->isHidden());
    QVERIFY(!cuda->isHidden());

    // GPU use switched off: an encode on the card changes nothing.
    cuda->setChecked(false);
    converter->setProperty("item_gpu", true);
    invoke(w.get(), "slotChangeGPUState");
    QVERIFY(!cuda->isHidden());
    QVERIFY(animation->isHidden());
    // The converter is a singleton and keeps the property, so it is reset for later tests.
    converter->setProperty("item_gpu", false);
}

void TestMainWindow::profileBadgesFollowDetection_data()
{
    QTest::addColumn<QByteArray>("probeAnswer");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("badge");         // the picture beside the H.264 profiles; empty: none
    // Probe answers 0, 1 and 2 come out as detected states 2, 0 and 1.
    QTest::newRow("no card") << QByteArray("0") << 2 << QString();
    QTest::newRow("CUDA card") << QByteArray("1") << 0 << QStringLiteral("cuba.png");
    QTest::newRow("ATI card") << QByteArray("2") << 1 << QStringLiteral("ati.png");
}

void TestMainWindow::profileBadgesFollowDetection()
{
    QFETCH(QByteArray, probeAnswer);
    QFETCH(int, state);
    QFETCH(QString, badge);
    // No detection has answered yet on this computer; not the first run, so no notice.
    resetPrefs(true);
    ZoPref::setValue(QStringLiteral("encode_gpuaccelector_first"), false);
    // No card type is stored, so no earlier detection result exists.
    QVERIFY(!ZoPref::hasKey(QStringLiteral("useGpuAcceleratorType")));
    qputenv("VORPANE_CARDPROBE_ANSWER", probeAnswer);
    // The spy exists before the window is built, so it sees the first detection result the window
    // starts.
    QSignalSpy detected(ZoGPuAcceleratorMgr::instance(), &ZoGPuAcceleratorMgr::detectGPUACceleratorFinished);
    auto w = makeWindow();
    w->show(false);
    QVERIFY(detected.wait(kZoWaitMs));
    qunsetenv("VORPANE_CARDPROBE_ANSWER");
    // In the no-card row, a detected state other than 2 means a real card was recognised anyway;
    // the row is skipped rather than failed.
    if (state == 2 && detected.first().first().toInt() != 2)
        QSKIP("this computer has a graphics card the tables know");
    QCOMPARE(detected.first().first().toInt(), state);

    // The roles the badges are drawn from, on every row of the Profile box.
    const QStringList h264{QStringLiteral("mpeg4h264.format.xml"), QStringLiteral("iphone_h264.format.xml"),
                           QStringLiteral("ipod_h264.format.xml")};
    auto *model = w->findChild<ZoProfileModel *>();
    QVERIFY(model);
    int h264Rows = 0;
    // Groups are the top rows and profiles their children. Only the three H.264 format files get
    // CudaRole and AtiRole set to booleans for the detected card; on every other profile both
    // roles are unset.
    for (int g = 0; g < model->rowCount(); ++g) {
        const QStandardItem *group = model->item(g);
        for (int row = 0; row < group->rowCount(); ++row) {
            const QStandardItem *profile = group->child(row);
            const QString url = profile->data(ZoProfileModel::KeyRole).toString();
            const QVariantList roles{profile->data(ZoProfileModel::CudaRole), profile->data(ZoProfileModel::AtiRole)};
            if (h264.contains(QFileInfo(url).fileName())) {
                ++h264Rows;
                QCOMPARE(roles, (QVariantList{state == 0, state == 1}));
            } else {
                QCOMPARE(roles, (QVariantList{QVariant(), QVariant()}));
            }
        }
    }
    // At least one row is needed for each H.264 file name, and more rows are allowed.
    QVERIFY(h264Rows >= h264.size());

    // As drawn in the open popup: the group of the current profile.
    auto *combo = w->findChild<ZoProfileComboBox *>(QStringLiteral("profileComboBox"));
    QVERIFY(combo);
    combo->showPopup();
    auto *view = qobject_cast<ZoGroupItemView *>(combo->view());
    QVERIFY(view);
    QTRY_VERIFY(view->isVisible());
    ZoItemListBox *pane = view->profilePane();
    QTRY_VERIFY(pane->count() > 0);
    // A short wait lets the pane paint before its viewport is grabbed.
    QTest::qWait(50);
    const QImage shot = pane->viewport()->grab().toImage();
    saveShot(pane, QStringLiteral("profile-badges-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    const QString badges = ZoPref::skinDir() + QStringLiteral("/app_vorpane/profile/");
    int h264Shown = 0;
    for (int row = 0; row < pane->count(); ++row) {
        const QRect rect = pane->visualItemRect(pane->item(row));
        // Rows scrolled out of the viewport are not in the grabbed picture, so they are skipped.
        if (!pane->viewport()->rect().contains(rect))
            continue;
        const auto *profile = static_cast<const QStandardItem *>(
            pane->item(row)->data(ZoGroupItemView::ItemRole).value<void *>());
        const bool isH264 = h264.contains(QFileInfo(profile->data(ZoProfileModel::KeyRole).toString()).fileName());
        h264Shown += isH264;
        // The badge is looked for 25 pixels to the left of the row's right edge, at its top.
        const QPoint corner(rect.right() - 25, rect.top());
        for (const QString &picture : {QStringLiteral("cuba.png"), QStringLiteral("ati.png")})
            QVERIFY2(ZoGuiChecks::showsPicture(shot, corner, badges + picture) == (isH264 && picture == badge),
                     qPrintable(QStringLiteral("%1 beside %2").arg(picture, profile->text())));
    }
    QVERIFY(h264Shown > 0);
    combo->hidePopup();
}

void TestMainWindow::onlyMarkedTaskFoldersAreRemoved()
{
    QTemporaryDir dir;
    const QString current = dir.filePath(QStringLiteral("current"));
    const QString listed = dir.filePath(QStringLiteral("listed"));
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    // A task folder holds frames/1.png; only folders with the .vorpane-task marker count as the
    // window's own.
    auto makeTask = [](const QString &root, const QString &name, bool marked) {
        const QString folder = root + QLatin1Char('/') + name;
        QDir().mkpath(folder + QStringLiteral("/frames"));
        QFile(folder + QStringLiteral("/frames/1.png")).open(QIODevice::WriteOnly);
        if (marked)
            QFile(folder + QStringLiteral("/.vorpane-task")).open(QIODevice::WriteOnly);
        return folder;
    };
    // Setup: marked tasks directly inside the current and the listed temp folder, an unmarked
    // photos folder holding a marked task one level down, an empty chosen folder and a loose log
    // file.
    const QString task1 = makeTask(current, QStringLiteral("1212101010101_1"), true);
    const QString task2 = makeTask(listed, QStringLiteral("1212101010101_2"), true);
    const QString foreignFolder = makeTask(current, QStringLiteral("photos"), false);
    const QString deeper = makeTask(current + QStringLiteral("/photos"), QStringLiteral("nested_task"), true);
    QDir().mkpath(chosen);
    QFile log(current + QStringLiteral("/notes.log"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), current);
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history_list"), QStringList{listed, chosen});

    // A window is built and destroyed at once; the checks that follow only look at the files.
    makeWindow().reset();
    // Only marked tasks directly inside a known temp folder go. The folders themselves, the log,
    // the unmarked photos folder and the marked task nested inside it all stay.
    QVERIFY(!QDir(task1).exists());
    QVERIFY(!QDir(task2).exists());
    QVERIFY(QDir(current).exists());
    QVERIFY(QDir(listed).exists());
    QVERIFY(QDir(chosen).exists());
    QVERIFY(QFile::exists(current + QStringLiteral("/notes.log")));
    QVERIFY(QFile::exists(foreignFolder + QStringLiteral("/frames/1.png")));
    QVERIFY(QDir(deeper).exists());
}

void TestMainWindow::openOutputFolder_data()
{
    QTest::addColumn<QString>("text");        // relative to the test folder unless absolute
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<bool>("opens");
    // Absolute rows are placed under the test folder; only out exists beforehand.
    QTest::newRow("existing folder") << "out" << true << true;
    // A missing absolute folder is created before it is opened.
    QTest::newRow("missing folder is made") << "new/deeper" << true << true;
    // Relative or empty text gets an info box naming the text, and nothing is opened.
    QTest::newRow("relative text") << "relative/out" << false << false;
    QTest::newRow("empty text") << "" << false << false;
}

void TestMainWindow::openOutputFolder()
{
    QFETCH(QString, text);
    QFETCH(bool, absolute);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    const QString folder = absolute ? dir.filePath(text) : text;
    auto w = makeWindow();
    auto *box = w->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    box->setEditText(folder);
    ZoScriptedAnswers answers;
    if (!opens)
        answers.expect(QStringLiteral("info"), ZoDialogAnswer{QMessageBox::Ok, {}, true},
                       QStringLiteral("Cannot open %1.\nThe path is unavailable.").arg(folder));
    // The working directory is recorded so the check below can show that the relative text was not
    // created there.
    const QString before = QDir::currentPath();
    invoke(w.get(), "openOutFolder");
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_opened.size(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(m_opened.first(), QUrl::fromLocalFile(folder));
        QVERIFY(QDir(folder).exists());
    } else if (!text.isEmpty()) {
        QVERIFY(!QDir(before + QLatin1Char('/') + text).exists());
    }
}

void TestMainWindow::deleteRecordingWithoutSelection()
{
    auto w = makeWindow();
    ZoScriptedAnswers answers;     // no question may be asked
    invoke(w.get(), "on_DelRehearsal");
    QCOMPARE(answers.failures(), QStringList());
    QVERIFY(answers.asked().isEmpty());
}

void TestMainWindow::typedOutputFolderIsTakenBeforeStart_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("valid");
    // Each slot is run once with a valid absolute folder and once with relative text.
    for (const char *slot : {"on_start", "on_quickConvert"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, valid folder").arg(QLatin1String(slot)))) << slot << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, relative text").arg(QLatin1String(slot)))) << slot << false;
    }
}

void TestMainWindow::typedOutputFolderIsTakenBeforeStart()
{
    QFETCH(QString, slot);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    ZoFakeEngine engine;
    engine.scripts = QStringList{QStringLiteral("hold")};
    auto w = makeWindow();
    // A task ready to convert: only the folder decides whether it starts.
    const QString deck = dir.filePath(QStringLiteral("deck.pptx"));
    QFile file(deck);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("deck");
    file.close();
    // The deck goes straight into the model instead of through the chooser; QTRY then waits for
    // the import to leave it idle.
    taskModel(w.get())->addFileItems({deck}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    QTRY_COMPARE(taskState(w.get(), 0), int(Zom::TaskIdle));

    const QString previous = ZoPref::value(QStringLiteral("comboBoxDestOutput_history")).toString();
    auto *box = w->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    const QString typed = valid ? dir.filePath(QStringLiteral("typed")) : QStringLiteral("typed/here");
    // The typed folder exists in both rows; in the invalid row the text is relative, so an
    // existing folder alone does not make it accepted.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("typed"))));
    box->lineEdit()->setText(typed);
    ZoScriptedAnswers answers;
    // Relative text raises an alert and nothing starts; a valid folder starts the task, and quick
    // convert first asks a question of its own, answered OK.
    if (!valid)
        answers.expect(QStringLiteral("alert"), ZoDialogAnswer{QMessageBox::Ok, {}, true});
    else if (slot == QLatin1String("on_quickConvert"))
        answers.expectButton(QStringLiteral("box"), QMessageBox::Ok);     // the view's own question
    // ciaInfoSelect from the current view is counted as the sign that a conversion started.
    QSignalSpy started(currentView(w.get()), &ZomTaskItemView::ciaInfoSelect);
    invoke(w.get(), slot.toLatin1().constData());
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    const QString stored = ZoPref::value(QStringLiteral("comboBoxDestOutput_history")).toString();
    // Compared after cleanPath, so separators and trailing slashes do not matter; the stored
    // history changes only when the text is accepted.
    QCOMPARE(QDir::cleanPath(stored), QDir::cleanPath(valid ? typed : previous));
    QCOMPARE(started.count(), valid ? 1 : 0);
    if (valid)
        QTRY_COMPARE(taskState(w.get(), 0), int(Zom::TaskWorking));
    else
        QCOMPARE(taskState(w.get(), 0), int(Zom::TaskIdle));
    closeWindow(w);
}

void TestMainWindow::typedFolderIsKeptAsTyped_data()
{
    // Typed into the box whose list holds "Videos"; folder names differ by case.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pick");        // the first match offered is chosen with Down
    QTest::addColumn<QString>("used");
    // Letter case is kept: "videos" must not become the list's "Videos", and a prefix stays as
    // typed unless the offered match is picked.
    QTest::newRow("differs only in case from an entry") << "videos" << false << "videos";
    QTest::newRow("prefix of an entry") << "Vid" << false << "Vid";
    QTest::newRow("an entry") << "Videos" << false << "Videos";
    QTest::newRow("no entry alike") << "out" << false << "out";
    QTest::newRow("prefix, the entry offered chosen") << "Vid" << true << "Videos";
}

void TestMainWindow::typedFolderIsKeptAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, pick);
    QFETCH(QString, used);
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("Videos"));
    const QString folder = dir.filePath(used);
    QVERIFY(QDir().mkpath(entry) && QDir().mkpath(folder));
    const QString key = QStringLiteral("comboBoxDestOutput_history");
    ZoPref::setValue(key, entry);
    // The current entry and the history list are stored before the window is built and reads them.
    ZoPref::setValue(key + QStringLiteral("_list"), QStringList{entry, dir.filePath(QStringLiteral("Music"))});
    auto w = makeWindow();
    w->show(false);
    // The keys below go through the window handle, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(w->widgetFrame()));
    auto *box = w->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    QCOMPARE(box->currentText(), entry);

    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // Selecting all first makes the typed path replace the entry instead of being appended to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), dir.filePath(typed));
    // Through the window, as a user's keys: to the list of matches when it is open.
    if (pick)
        QTest::keyClick(box->window()->windowHandle(), Qt::Key_Down);
    // Leaving the box with Tab commits the text; the checks wait until focus has gone and the
    // store holds the folder.
    QTest::keyClick(box->window()->windowHandle(), Qt::Key_Tab);
    QTRY_VERIFY(!box->hasFocus());
    QTRY_COMPARE(ZoPref::value(key).toString(), folder);
    QCOMPARE(box->currentText(), folder);
    // The folder that was used moves to the top of the list, while the original entry stays in the
    // list with its own case.
    QCOMPARE(box->itemText(0), folder);
    QVERIFY(box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0);
    closeWindow(w);
}

ZO_TEST_MAIN_BIN(TestMainWindow)
#include "tst_mainwindow.moc"
