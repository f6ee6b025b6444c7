/*
 * Checks two things in the main window: that Tab, Shift+Tab and their Ctrl forms carry the
 * keyboard focus out of the task list and back again, and that the Log window opens inside the
 * screen's free area and closes on Escape. Each row starts from reset preferences and builds its
 * own window from the test kit. The Tab test first adds three small deck files under ZoFakeEngine
 * and waits for all of them to be idle before it moves the focus. The placement test moves the
 * main window's frame before showing it. It then saves a picture of the screen for each row.
 */
#include "mainwindowtestkit.h"

#include "logwidget.h"
#include "vorpaneflags.h"
#include "zoenginefakes.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopref.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace MainWindowTestKit;

// The keyboard in and out of the task list, and the windows the main window
// opens: where they come up and how they go.
class TestMainWindowFocus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void tabLeavesTheTaskList_data();
    void tabLeavesTheTaskList();
    void logWindowOnScreen_data();
    void logWindowOnScreen();
};

namespace {

// The primary screen's geometry without the areas the window system keeps for itself. Every
// placement check below is measured against this rectangle.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// Each row starts from default preferences with presentation support reported usable and
// available, so whatever ran before cannot change how the window is built.
void TestMainWindowFocus::init()
{
    resetPrefs();
    g_pptUsable = true;
    setPowerPointAvailable(true);
}

// Four starts times four keys make sixteen rows, such as "thumbnails, from the card name,
// Ctrl+Shift+Tab". The key and modifiers are stored as int and cast back in the test.
void TestMainWindowFocus::tabLeavesTheTaskList_data()
{
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QString>("from");   // the list itself, a thumbnail card, or the card's name
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("forward");
    // Shift+Tab is sent as Key_Backtab with Shift held. The forward column tells the test which
    // key should bring the focus back.
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool forward;
    } keys[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, true},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, true},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    // List mode is tried only from the list itself. Thumbnail mode is tried from the list, from
    // the middle row's card and from that card's name field.
    const struct
    {
        bool list;
        const char *from;
    } starts[] = {{true, "list"}, {false, "list"}, {false, "card"}, {false, "card name"}};
    for (const auto &start : starts) {
        for (const auto &k : keys)
            QTest::newRow(qPrintable(QStringLiteral("%1, from the %2, %3")
                                         .arg(start.list ? "list" : "thumbnails", start.from, k.name)))
                << start.list << QString::fromLatin1(start.from) << int(k.key) << int(k.modifiers) << k.forward;
    }
}

void TestMainWindowFocus::tabLeavesTheTaskList()
{
    QFETCH(bool, listMode);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, forward);

    // The view type is set before the window is made, so the window opens in that view; the object
    // name check below confirms it.
    ZoPref::setValue(QStringLiteral("taskviewlisttype"), listMode);
    ZoFakeEngine engine;
    auto w = makeWindow();
    w->show(false);
    // The window must be active, or setFocus does not make a widget the application's focus widget
    // and the focus checks cannot hold.
    QVERIFY(QTest::qWaitForWindowActive(w->widgetFrame()));
    QTemporaryDir dir;
    QStringList decks;
    for (const char *name : {"first.pptx", "second.pptx", "third.pptx"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        // Each file holds the four bytes "deck". The row fails at once if the file cannot be
        // opened or the write comes up short.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("deck") == 4);
        decks << file.fileName();
    }
    w->addPresentations(decks);
    for (int row = 0; row < decks.size(); ++row)
        QTRY_COMPARE(taskState(w.get(), row), int(Zom::TaskIdle));

    ZomTaskItemView *view = currentView(w.get());
    QCOMPARE(view->objectName(), listMode ? QStringLiteral("listItemView") : QStringLiteral("iconItemView"));
    view->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), view);
    // The arrows move between the rows; the user works in the middle one,
    // in the list or on its card.
    view->setCurrentIndex(view->model()->index(1, 0));
    // Down then Up shows that the arrows move between rows inside the view, and it leaves row 1,
    // the middle of three, as the current row.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 2);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), 1);
    QWidget *start = view;
    if (from != QLatin1String("list")) {
        // Looks through every column of the row for an index widget. It returns null while the
        // card has not been made, and the cast gives both returns one type.
        const auto cardOf = [view](int row) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                if (QWidget *card = view->indexWidget(view->model()->index(row, column)))
                    return card;
            }
            return static_cast<QWidget *>(nullptr);
        };
        // The card may come later than the row, so the test waits for it before taking it.
        QTRY_VERIFY(cardOf(1));
        QWidget *card = cardOf(1);
        start = card;
        if (from == QLatin1String("card name")) {
            start = card->findChild<QLineEdit *>(QStringLiteral("nameDisplay"));
            QVERIFY(start);
            // The name field is clicked first, as a user would click it, and then given the focus
            // explicitly.
            QTest::mouseClick(start, Qt::LeftButton);
        }
        start->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
    }

    // The key leaves the list; no other row is renamed or taken.
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Whatever now has the focus must sit outside the view; on failure the message names the
    // widget's object name and class.
    QWidget *next = QApplication::focusWidget();
    QVERIFY(next);
    QVERIFY2(next != view && !view->isAncestorOf(next),
             qPrintable(next->objectName() + QLatin1Char(' ') + QString::fromLatin1(next->metaObject()->className())));
    // In list mode no line editor in the view may stay visible, which shows the key did not start
    // or leave open a rename.
    if (listMode) {
        for (const QLineEdit *editor : view->findChildren<QLineEdit *>())
            QVERIFY(!editor->isVisible());
    }
    // The current row still being 1 shows the key took no other row.
    QCOMPARE(view->currentIndex().row(), 1);

    // The opposite key comes straight back to the list.
    QTest::keyClick(next, forward ? Qt::Key_Backtab : Qt::Key_Tab, forward ? Qt::ShiftModifier : Qt::NoModifier);
    // The focus must land on the view itself, not on a card, with the same row current.
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->currentIndex().row(), 1);
    closeWindow(w);
}

// Example: with 1000 px of free width, x = 0.5 puts the frame 500 px from the area's left edge.
// Values above 1 push it partly off the screen, where only containment is checked.
void TestMainWindowFocus::logWindowOnScreen_data()
{
    // Where the main window's frame lies, as fractions of the free room on
    // the screen (1: at the right or bottom edge; beyond: partly off it).
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<bool>("centred");   // the Log window comes up over the middle of the main window
    QTest::newRow("top left") << QPointF(0, 0) << true;
    QTest::newRow("in the middle") << QPointF(0.5, 0.5) << true;
    QTest::newRow("low on the screen") << QPointF(0, 1) << true;
    QTest::newRow("partly below the screen") << QPointF(0.2, 1.6) << false;
    QTest::newRow("partly right of the screen") << QPointF(2.5, 0.3) << false;
}

void TestMainWindowFocus::logWindowOnScreen()
{
    QFETCH(QPointF, place);
    QFETCH(bool, centred);
    auto w = makeWindow();
    QWidget *frame = w->widgetFrame();
    const QRect area = availableArea();
    // The room is the free area minus the frame's size and can be zero or negative. qMax with 40
    // keeps the off-screen rows off the screen: with zero room, x = 2.5 moves the frame qRound(2.5
    // × 40) = 100 px past the right edge.
    const QSize room = area.size() - frame->frameGeometry().size();
    frame->move(area.topLeft()
                + QPoint(qRound(place.x() * qMax(room.width(), 40)), qRound(place.y() * qMax(room.height(), 40))));
    w->show(false);
    // The frame must be exposed before the Log button is clicked, so that its geometry is final.
    QVERIFY(QTest::qWaitForWindowExposed(frame));

    clickButton(w.get(), "logButton");
    // The Log widget is a child of the window, but isWindow requires it to come up as a window of
    // its own.
    auto *log = w->findChild<LogWidget *>();
    QVERIFY(log);
    QVERIFY(QTest::qWaitForWindowExposed(log));
    QVERIFY(log->isWindow());
    const QRect placed = log->frameGeometry();
    // The Log window's whole frame must lie inside the free area; on failure the message prints
    // both rectangles.
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5,%6 %7x%8")
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())
                                                   .arg(area.x())
                                                   .arg(area.y())
                                                   .arg(area.width())
                                                   .arg(area.height())));
    // The centres are compared exactly only in rows where there is room to centre the Log window.
    if (centred)
        QCOMPARE(placed.center(), frame->frameGeometry().center());

    // The screen as the user sees it: the main window, the Log window over it.
    QImage screen(area.size(), QImage::Format_RGB32);
    // Dark grey marks the parts of the screen that no window covers.
    screen.fill(Qt::darkGray);
    {
        QPainter painter(&screen);
        // Both grabs are placed relative to the area's top left. The Log window is painted second,
        // so it lies over the main window as on the screen.
        painter.drawPixmap(frame->frameGeometry().topLeft() - area.topLeft(), frame->grab());
        painter.drawPixmap(placed.topLeft() - area.topLeft(), log->grab());
    }
    // The data tag with spaces turned into dashes names the file, so "top left" is saved as
    // gui/log-window-top-left.png.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(screen.save(ZoTestEnv::artifactPath(QStringLiteral("gui/log-window-") + name + QStringLiteral(".png"))));

    // Escape closes it, wherever the focus is inside it.
    QWidget *inside = log->focusWidget() ? log->focusWidget() : log;
    // Escape goes to the focused widget inside the Log window, or to the window itself when
    // nothing inside has the focus.
    QTest::keyClick(inside, Qt::Key_Escape);
    QVERIFY(!log->isVisible());
    closeWindow(w);
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestMainWindowFocus>(argc, argv);
}

#include "tst_mainwindowfocus.moc"
