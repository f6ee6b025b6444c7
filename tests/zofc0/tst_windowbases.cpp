/*
 * Qt Test cases for the framework's window base classes. A ZoMainWindow lives inside a separate
 * top-level frame widget that carries its visibility, closing, geometry and title. ZoDialog and
 * ZoWidget share the sticky-title and retranslation behaviour with it through ZoWidgetHelper. The
 * Counting* classes in the anonymous namespace record how often closeEvent and retranslate reach
 * them, so a test can check that events sent to the frame or widget arrive at the window. Geometry
 * is saved with saveFrameGeometry and checked through ZoPref under a key built from the object
 * name, so each row and each class uses its own name.
 */
#include "zodesktop.h"
#include "zodialog.h"
#include "zomainwindow.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"
#include "zowidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <memory>

// Each private slot is one Qt Test case; a slot with a _data twin runs once for every row that
// twin adds.
class TestWindowBases : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowLivesInItsFrame();
    void refusedFrameCloseKeepsTheWindow();
    void stickyTitle_data();
    void stickyTitle();
    void frameGeometryRoundTrip_data();
    void frameGeometryRoundTrip();
    void fixedSizeDialog();
    void frameworkActions();
};

namespace {

// Main window whose refuseClose flag lets a test veto closing, with counters for close requests
// and retranslations.
class CountingWindow : public ZoMainWindow
{
public:
    bool refuseClose = false;
    int closeRequests = 0;
    int retranslations = 0;

    // Counts the call, then still runs the base retranslate so the framework's own texts update as
    // usual.
    void retranslate() override
    {
        ++retranslations;
        ZoMainWindow::retranslate();
    }

protected:
    // Counts every close that reaches the window, refused ones included; ignoring the event is
    // what makes the frame's close() return false.
    void closeEvent(QCloseEvent *event) override
    {
        ++closeRequests;
        if (refuseClose)
            event->ignore();
        else
            ZoMainWindow::closeEvent(event);
    }
};

// Dialog that only counts retranslate calls; the inherited constructors let fixedSizeDialog pass a
// parent and window flags.
class CountingDialog : public ZoDialog
{
public:
    using ZoDialog::ZoDialog;
    int retranslations = 0;
    void retranslate() override { ++retranslations; }
};

// Plain framework widget that only counts retranslate calls, for the widget row of stickyTitle.
class CountingWidget : public ZoWidget
{
public:
    int retranslations = 0;
    void retranslate() override { ++retranslations; }
};

} // namespace

// Checks that the window is a child of its frame: the frame is the top-level window, the window's
// visibility follows the frame's, and deleting the window destroys the frame too.
void TestWindowBases::mainWindowLivesInItsFrame()
{
    auto *window = new CountingWindow;
    QPointer<QWidget> frame = window->widgetFrame();
    QVERIFY(frame);
    QVERIFY(frame->isWindow());
    QVERIFY(!window->isWindow());
    QCOMPARE(window->nativeParentWidget(), frame.data());
    QCOMPARE(window->window(), frame.data());

    window->show(true);
    // The wait is on the frame, since the window itself is not a top-level window and is never
    // exposed on its own.
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QVERIFY(window->isVisible());
    // Hiding the frame hides the window with it, as Run Background does.
    frame->hide();
    QVERIFY(!window->isVisible());
    frame->show();
    QVERIFY(window->isVisible());

    // QPointer clears itself when its widget is destroyed, so a null frame proves it went with the
    // window.
    delete window;
    QVERIFY(!frame);
}

// Closing the frame must ask the window through closeEvent: an ignored event keeps both visible,
// an accepted one hides the frame.
void TestWindowBases::refusedFrameCloseKeepsTheWindow()
{
    CountingWindow window;
    window.show(false);
    QWidget *frame = window.widgetFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));

    window.refuseClose = true;
    // A refused close makes QWidget::close return false, and the count shows the request reached
    // the window exactly once.
    QVERIFY(!frame->close());
    QCOMPARE(window.closeRequests, 1);
    QVERIFY(frame->isVisible());
    QVERIFY(window.isVisible());

    window.refuseClose = false;
    // The second close brings the count to 2, so each frame close reaches closeEvent once.
    QVERIFY(frame->close());
    QCOMPARE(window.closeRequests, 2);
    QVERIFY(!frame->isVisible());
    // Shown again, the frame still carries the window.
    window.show(false);
    QVERIFY(window.isVisible());
}

void TestWindowBases::stickyTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("main window") << "main window";
    QTest::newRow("dialog") << "dialog";
    QTest::newRow("widget") << "widget";
}

// For each row, owner keeps the object alive while helper and retranslations point into that same
// object, so one body tests all three base classes.
void TestWindowBases::stickyTitle()
{
    QFETCH(QString, kind);
    std::unique_ptr<QWidget> owner;
    ZoWidgetHelper *helper = nullptr;
    int *retranslations = nullptr;
    if (kind == QLatin1String("main window")) {
        auto *w = new CountingWindow;
        owner.reset(w);
        helper = w;
        retranslations = &w->retranslations;
    } else if (kind == QLatin1String("dialog")) {
        auto *w = new CountingDialog;
        owner.reset(w);
        helper = w;
        retranslations = &w->retranslations;
    } else {
        auto *w = new CountingWidget;
        owner.reset(w);
        helper = w;
        retranslations = &w->retranslations;
    }
    // For the unparented dialog and widget window() is the widget itself; for the main window it
    // is the frame, as the first test checks.
    QWidget *widget = owner.get();

    // Without a sticky title the frame follows the widget.
    widget->setWindowTitle(QStringLiteral("Before"));
    QCOMPARE(widget->window()->windowTitle(), QStringLiteral("Before"));

    // setAllWindowTitle sets the title on both the widget and its window, and the following checks
    // show it then stays.
    helper->setAllWindowTitle(QStringLiteral("Sticky"));
    QCOMPARE(widget->windowTitle(), QStringLiteral("Sticky"));
    QCOMPARE(widget->window()->windowTitle(), QStringLiteral("Sticky"));

    // What a form's retranslateUi does.
    widget->setWindowTitle(QStringLiteral("Dialog"));
    // After the sticky title, a plain setWindowTitle no longer changes either title.
    QCOMPARE(widget->windowTitle(), QStringLiteral("Sticky"));
    QCOMPARE(widget->window()->windowTitle(), QStringLiteral("Sticky"));

    // A LanguageChange sent straight to the widget must call retranslate exactly once and still
    // leave the sticky title.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(widget, &change);
    QCOMPARE(*retranslations, 1);
    QCOMPARE(widget->windowTitle(), QStringLiteral("Sticky"));
}

void TestWindowBases::frameGeometryRoundTrip_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("restore switched off") << false;
}

// Saves a frame's geometry under the object's name, then checks that a new window with the same
// name restores it only when restore is switched on, and that a dialog restores it without being
// asked.
void TestWindowBases::frameGeometryRoundTrip()
{
    QFETCH(bool, restore);
    // The row's bool becomes part of the name, "geometryWindow1" or "geometryWindow0", so the two
    // rows never share a preference key.
    const QString name = QStringLiteral("geometryWindow") + QString::number(restore);
    const QRect placed(40, 50, 500, 320);
    {
        CountingWindow window;
        window.setObjectName(name);
        window.show(true);
        QWidget *frame = window.widgetFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        frame->setGeometry(placed);
        // QTRY_COMPARE keeps polling, since the window system may apply the new geometry only
        // after the event loop runs.
        QTRY_COMPARE(frame->geometry(), placed);
        window.saveFrameGeometry(true, true, true, false);
    }
    // The first window was destroyed at the end of the scope; its key must still be there for the
    // second window to read.
    QVERIFY(ZoPref::hasKey(name + QStringLiteral("_frame_geometry")));

    CountingWindow window;
    window.setObjectName(name);
    window.enableRestoreFrameGeometry(restore, restore, restore);
    QWidget *frame = window.widgetFrame();
    // Resized before show: the row without restore must keep exactly this 300x200.
    frame->resize(300, 200);
    window.show(true);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    if (restore) {
        QCOMPARE(frame->geometry(), placed);
    } else {
        QCOMPARE(frame->size(), QSize(300, 200));
    }

    // A dialog restores at its first show as well.
    {
        ZoDialog dialog;
        dialog.setObjectName(QStringLiteral("geometryDialog"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setGeometry(QRect(70, 80, 260, 140));
        QTRY_COMPARE(dialog.geometry(), QRect(70, 80, 260, 140));
        dialog.saveFrameGeometry(true, true, true, false);
    }
    ZoDialog dialog;
    dialog.setObjectName(QStringLiteral("geometryDialog"));
    dialog.show();
    // Compared right after show with no wait, so the dialog must take its saved rectangle during
    // show itself.
    QCOMPARE(dialog.geometry(), QRect(70, 80, 260, 140));
}

// Checks that the fixed-size hint pins a dialog's minimum and maximum size to its size hint on
// show, that setSizingEnabled(true) keeps such a dialog resizable, and that adjustSizeV2 refits a
// fixed dialog to new content.
void TestWindowBases::fixedSizeDialog()
{
    // Gives a dialog a layout with one label so that its size hint has a real width and height.
    const auto fill = [](ZoDialog &dialog) {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("A line of text that sets the width"), &dialog));
    };
    ZoDialog fixed(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    fill(fixed);
    fixed.show();
    QCOMPARE(fixed.minimumSize(), fixed.sizeHint());
    QCOMPARE(fixed.maximumSize(), fixed.sizeHint());

    ZoDialog sizable(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Set before the content and show; the dialog then keeps a maximum different from its size
    // hint.
    sizable.setSizingEnabled(true);
    fill(sizable);
    sizable.show();
    QVERIFY(sizable.maximumSize() != sizable.sizeHint());

    // New content: adjustSizeV2 fixes the new size.
    fixed.layout()->addWidget(new QLabel(QStringLiteral("second\nthird\nfourth"), &fixed));
    // The three-line label grows the size hint; adjustSizeV2 must move both the fixed bounds and
    // the current size to it.
    fixed.adjustSizeV2();
    QCOMPARE(fixed.maximumSize(), fixed.sizeHint());
    QCOMPARE(fixed.size(), fixed.sizeHint());
}

// Builds menus named menuFile and menuHelp before initialize; the checks expect Exit as File's
// last entry and Help, About and CheckUpdate as Help's only entries, in that order.
void TestWindowBases::frameworkActions()
{
    CountingWindow window;
    auto *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    file->addAction(QStringLiteral("Open"));
    auto *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    window.initialize();

    QAction *exit = window.frameworkAction(ZoMainWindow::Exit);
    QCOMPARE(file->actions().last(), exit);
    QCOMPARE(help->actions(), (QList<QAction *>{window.frameworkAction(ZoMainWindow::Help),
                                                 window.frameworkAction(ZoMainWindow::About),
                                                 window.frameworkAction(ZoMainWindow::CheckUpdate)}));
    QCOMPARE(exit->text(), QStringLiteral("E&xit"));

    // No update server: the refresh hides the check.
    QVERIFY(window.frameworkAction(ZoMainWindow::CheckUpdate)->isVisible());
    // CheckUpdate starts visible and updateUiNow hides it, as no update server is set in the test.
    window.updateUiNow();
    QVERIFY(!window.frameworkAction(ZoMainWindow::CheckUpdate)->isVisible());

    QList<QUrl> opened;
    // The opener catches the URL the Help action asks to open; it is reset to empty at once so
    // later code opens nothing through it.
    ZoDesktop::setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    window.frameworkAction(ZoMainWindow::Help)->trigger();
    ZoDesktop::setOpener({});
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(ZoPref::appDir() + QStringLiteral("/help/tips.html"))});

    {
        // The scripted answer clicks Ok on the About box and records what was shown; zero pending
        // proves the expected box appeared.
        ZoScriptedAnswers answers;
        answers.expectButton(QStringLiteral("info"), QMessageBox::Ok, QString(), QStringLiteral("About vorpane"));
        window.frameworkAction(ZoMainWindow::About)->trigger();
        QCOMPARE(answers.pending(), 0);
        QVERIFY(answers.asked().value(0).text.startsWith(QStringLiteral("vorpane\nVersion ")));
    }

    window.show(false);
    QVERIFY(QTest::qWaitForWindowExposed(window.widgetFrame()));
    // Exit closes through the frame: one closeEvent reaches the window and the frame ends hidden.
    exit->trigger();
    QCOMPARE(window.closeRequests, 1);
    QVERIFY(!window.widgetFrame()->isVisible());
}

ZO_TEST_MAIN(TestWindowBases)
#include "tst_windowbases.moc"
