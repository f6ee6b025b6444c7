/*
 * Drives the real main window, backed by the engine fakes, through a fixed walk and saves a
 * picture at each step. initTestCase builds and shows the window and points its output folder at a
 * temporary directory. walk then runs the steps in order, each building on the one before: tasks
 * must exist before the views are switched and the runs started. Questions are answered Yes by a
 * global answerer, which shotOfModal clears while a real dialog is up and sets again afterwards.
 * cleanupTestCase closes the window before deleting the engine and clears both global dialog
 * hooks.
 */
#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "zodialog.h"
#include "zoenginefakes.h"
#include "zofiledialogs.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopref.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace MainWindowTestKit;

// The real main window on a real display with the engine's fakes, walked
// through its main states; a picture of each for people to look at. Only
// structure is asserted.
class TestGuiSmoke : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void walk();

private:
    void addTasks();
    void run(const QStringList &scripts, const std::function<bool()> &reached);
    QString shotOfModal(const char *slot, const QString &name);
    QString shotOfScreen(const QString &name);
    void click(const char *name);
    static void answerYes();

    // Holds the decks written by addTasks and the output folder, and is removed together with the
    // test object.
    QTemporaryDir m_dir;
    // Created in initTestCase and deleted in cleanupTestCase, only after the window has been
    // closed.
    ZoFakeEngine *m_engine = nullptr;
    std::unique_ptr<MainWindow> m_window;
};

void TestGuiSmoke::initTestCase()
{
    // Screen grabs and window exposure need a real X11 display, so any other platform fails here
    // before anything is built.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    resetPrefs();
    // Both availability flags are set before makeWindow, so the window is built with them already
    // in place.
    g_pptUsable = true;
    setPowerPointAvailable(true);
    // Installed before the window exists, so a question raised while it is built or shown is
    // answered instead of blocking.
    answerYes();
    m_engine = new ZoFakeEngine;
    m_window = makeWindow();
    m_window->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(m_window->widgetFrame()));
    auto *box = m_window->findChild<QComboBox *>(QStringLiteral("comboBoxDestOutput"));
    QVERIFY(box && box->lineEdit());
    // The output folder is the temporary directory, so every file the runs write goes away with
    // the test.
    box->lineEdit()->setText(m_dir.path());
}

// Questions of the run are answered Yes without a window.
void TestGuiSmoke::answerYes()
{
    ZoDialog::setAnswerer([](const ZoDialogRequest &) {
        ZoDialogAnswer answer;
        answer.button = QMessageBox::Yes;
        answer.accepted = true;
        return answer;
    });
}

void TestGuiSmoke::cleanupTestCase()
{
    // The window goes first, while the engine it was built with still exists.
    closeWindow(m_window);
    delete m_engine;
    ZoDialog::setAnswerer({});
    ZoFileDialogs::setScript({});
}

void TestGuiSmoke::click(const char *name)
{
    clickButton(m_window.get(), name);
}

void TestGuiSmoke::addTasks()
{
    QStringList decks;
    for (const char *name : {"Quarterly figures.pptx", "Team meeting.pptx", "Product launch.pptx"}) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        // Each deck is only the four bytes "deck"; the check fails if the file cannot be opened or
        // fully written.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("deck") == 4);
        decks << file.fileName();
    }
    addThroughChooser(m_window.get(), decks);
    ZomTaskItemModel *model = taskModel(m_window.get());
    // Waits up to kZoWaitMs for all three rows, then for each row's slides to be exported, so the
    // views have pictures to show.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, kZoWaitMs);
    for (int row = 0; row < 3; ++row)
        QTRY_VERIFY_WITH_TIMEOUT(taskAt(m_window.get(), row)->isSlidesExported(), kZoWaitMs);
}

void TestGuiSmoke::run(const QStringList &scripts, const std::function<bool()> &reached)
{
    // The scripts are set before the click, so the run that the click starts sees them.
    m_engine->scripts = scripts;
    click("startBtn");
    // reached is polled until it returns true or kZoWaitMs runs out; updateUiNow then makes the
    // window show that state before any picture is taken.
    QTRY_VERIFY_WITH_TIMEOUT(reached(), kZoWaitMs);
    m_window->updateUiNow();
}

// The window the slot opens, modal or not: pictured and closed.
QString TestGuiSmoke::shotOfModal(const char *slot, const QString &name)
{
    // Top-level windows visible before the slot runs; any visible one that is not in this set
    // afterwards counts as the slot's window.
    QSet<QWidget *> before;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            before << top;
    }
    QString path;
    QStringList shown;
    bool taking = false;
    // Returns true once a picture has been saved; taking stops a nested call from picturing the
    // same window twice.
    const auto take = [&] {
        if (taking || !path.isEmpty())
            return !path.isEmpty();
        // An active modal widget is taken first; otherwise the first new visible top-level that is
        // not a popup. QPointer turns null if the window is deleted during the waits.
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!dialog && top->isVisible() && !before.contains(top) && top->windowType() != Qt::Popup)
                dialog = top;
        }
        if (!dialog)
            return false;
        taking = true;   // the waits below run the timer again
        (void)QTest::qWaitForWindowExposed(dialog);   // a late one is still pictured
        QTest::qWait(200);   // the first paint of its children
        if (dialog) {
            path = saveShot(dialog, name);
            shown = texts(dialog);
            dialog->close();
        }
        taking = false;
        return !path.isEmpty();
    };
    // A modal dialog's exec blocks invoke below; this timer fires inside that nested event loop
    // every 100 ms, pictures the dialog and closes it, and that is what lets invoke return.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (take())
            poll.stop();
    });
    poll.start(100);
    ZoDialog::setAnswerer({});   // this window is shown for real
    invoke(m_window.get(), slot);
    // Questions go back to being answered Yes for the rest of the walk.
    answerYes();
    // A window that is not modal lets invoke return at once; up to 100 polls of 100 ms, about 10
    // s, give it time to appear.
    for (int wait = 0; wait < 100 && !take(); ++wait)
        QTest::qWait(100);
    if (path.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("no window for %1").arg(name)), __FILE__, __LINE__);
    // The window's texts, one per line, so callers can look for a label such as OK.
    return shown.join(QLatin1Char('\n'));
}

// Pop-ups are windows of their own: the screen shows them with the window.
QString TestGuiSmoke::shotOfScreen(const QString &name)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Window id 0 grabs the whole screen, which includes the popup's separate window.
    const QPixmap picture = screen->grabWindow(0);
    // saveShot of the main window only yields the file path; the screen picture is then saved over
    // that same file.
    const QString path = QFileInfo(saveShot(m_window.get(), name)).absoluteFilePath();
    // Fails when the grab is empty, is not the full screen size, or cannot be written.
    if (picture.isNull() || picture.size() != screen->size() || !picture.save(path))
        QTest::qFail(qPrintable(QStringLiteral("no picture of %1").arg(name)), __FILE__, __LINE__);
    return path;
}

void TestGuiSmoke::walk()
{
    MainWindow *w = m_window.get();
    ZomTaskItemModel *model = taskModel(w);
    const auto state = [w](int row) { return taskState(w, row); };

    w->updateUiNow();
    // With no tasks the view must show a non-empty getting-started picture.
    QVERIFY(currentView(w)->gettingStartedPicture() && !currentView(w)->gettingStartedPicture()->isNull());
    saveShot(w, QStringLiteral("01-empty"));

    addTasks();
    click("listButton");
    QCOMPARE(currentView(w), listView(w));
    // Row 0 is selected as a whole row, which the next check requires to bring up the property
    // panel.
    currentView(w)->selectionModel()->select(model->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->updateUiNow();
    QVERIFY(child(w, "ProfilePropertyWidget")->isVisible());
    saveShot(w, QStringLiteral("02-list"));

    click("iconButton");
    w->updateUiNow();
    QCOMPARE(currentView(w), iconView(w));
    saveShot(w, QStringLiteral("03-thumbnails"));

    // A run held part way, then stopped; then a run to its end.
    run({QStringLiteral("hold"), QStringLiteral("hold"), QStringLiteral("hold")},
        [&] { return state(0) == Zom::TaskWorking; });
    // Three holding scripts keep the run working; the 300 ms pause lets progress paint before the
    // picture.
    QTest::qWait(300);
    w->updateUiNow();
    saveShot(w, QStringLiteral("04-converting"));
    click("stopBtn");
    // The next run starts only after the stop has taken row 0 out of its working state.
    QTRY_VERIFY_WITH_TIMEOUT(state(0) != Zom::TaskWorking, kZoWaitMs);
    // An empty script list lets the run complete; rows 0 and 2 being done covers the first and the
    // last of the three tasks.
    run({}, [&] { return state(0) == Zom::TaskDone && state(2) == Zom::TaskDone; });
    saveShot(w, QStringLiteral("05-done"));

    auto *profiles = w->findChild<QComboBox *>(QStringLiteral("profileComboBox"));
    QVERIFY(profiles);
    profiles->showPopup();
    QTRY_VERIFY(profiles->view()->isVisible());
    // The list is visible before this pause; the pause gives it time to paint before the screen
    // grab.
    QTest::qWait(300);
    shotOfScreen(QStringLiteral("06-profile-popup"));
    profiles->hidePopup();

    // Preferences must show an OK label; the other two windows only need to show some text.
    QVERIFY(shotOfModal("on_preferences", QStringLiteral("07-preferences")).contains(QStringLiteral("OK")));
    QVERIFY(!shotOfModal("on_WaterMark", QStringLiteral("08-watermark")).isEmpty());
    QVERIFY(!shotOfModal("on_properties", QStringLiteral("12-properties")).isEmpty());
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestGuiSmoke>(argc, argv);
}

#include "tst_gui_smoke.moc"
