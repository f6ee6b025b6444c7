#include "mainwindowtestkit.h"

#include "logwidget.h"
#include "zoenginefakes.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTextEdit>
#include <QtTest>

using namespace MainWindowTestKit;

// The main window and the Log window on the screen they open on: their
// first size and their smallest size lie within the free area of that
// screen. Run headless (the offscreen screen is 800 x 600) and on X
// displays of 800 x 600 and 1280 x 1024 under a window manager, whose
// title bar and borders count too.
class TestMainWindowScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void mainWindowFitsTheScreen();
    void logWindowShowsTheSelectedTaskOnScreen();

private:
    QProcess m_windowManager;
    bool m_framed = false;   // a window manager draws title bars and borders
};

namespace {

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect freeArea(QWidget *window)
{
    return window->screen()->availableGeometry();
}

QString screenName()
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1-%2x%3").arg(QGuiApplication::platformName()).arg(size.width()).arg(size.height());
}

// The whole screen where a window manager draws frames, else the window.
void saveScreen(QWidget *window, const QString &name)
{
    const QString path = ZoTestEnv::artifactPath(QStringLiteral("gui/%1-%2.png").arg(name, screenName()));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    else
        window->grab().save(path);
}

// Every shown widget under the window that sticks out of its parent, so
// that the window cuts it: only the content of a scroll area's viewport may
// run past its foot, where the area scrolls to it. A word-wrapped label
// lower than its text needs at its width is cut too.
QStringList cutWidgets(QWidget *window)
{
    QStringList cut;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (!widget->isVisible() || widget->window() != window->window())
            continue;
        QWidget *parent = widget->parentWidget();
        const QRect inParent = widget->geometry();
        const QRect room = parent->rect();
        auto *area = qobject_cast<QAbstractScrollArea *>(parent->parentWidget());
        const bool scrolled = area && area->viewport() == parent
                              && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        const bool fits = scrolled ? inParent.left() >= room.left() && inParent.right() <= room.right()
                                   : room.contains(inParent);
        auto *label = qobject_cast<QLabel *>(widget);
        const bool tall = !label || !label->wordWrap() || label->height() >= label->heightForWidth(label->width());
        if (!fits || !tall) {
            const QString text = label ? label->text() : QString();
            cut << QStringLiteral("%1 \"%2\"%3 at %4 in %5 %6")
                       .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
                            text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(text.left(30)),
                            describe(inParent), parent->objectName(), describe(room));
        }
    }
    return cut;
}

bool decorated(QWidget *window)
{
    return window->frameGeometry() != window->geometry();
}

} // namespace

void TestMainWindowScreen::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY2(m_windowManager.waitForStarted(), "openbox is missing (scripts/install-deps.sh installs it)");
    QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-m")}) == 0, kZoWaitMs);
    m_framed = true;
}

void TestMainWindowScreen::cleanupTestCase()
{
    if (m_windowManager.state() == QProcess::NotRunning)
        return;
    m_windowManager.terminate();
    m_windowManager.waitForFinished(kZoWaitMs);
}

void TestMainWindowScreen::init()
{
    resetPrefs();
}

void TestMainWindowScreen::mainWindowFitsTheScreen()
{
    auto w = makeWindow();
    QWidget *frame = w->widgetFrame();
    w->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    if (m_framed)
        QTRY_VERIFY_WITH_TIMEOUT(decorated(frame), kZoWaitMs);
    const QRect area = freeArea(frame);
    QTRY_VERIFY2_WITH_TIMEOUT(area.contains(frame->frameGeometry()),
                              qPrintable(QStringLiteral("the window %1 lies within the free area %2")
                                             .arg(describe(frame->frameGeometry()), describe(area))),
                              kZoWaitMs);
    // The window as big as on the first start where the screen has room.
    const QSize first(820, 560);
    if (area.width() >= first.width() + 100 && area.height() >= first.height() + 100)
        QCOMPARE(frame->frameGeometry().size(), first);
    w->updateUiNow();
    saveScreen(frame, QStringLiteral("main-window-first"));
    QTRY_VERIFY2_WITH_TIMEOUT(cutWidgets(w.get()).isEmpty(),
                              qPrintable(QStringLiteral("in the first window nothing is cut: ")
                                         + cutWidgets(w.get()).join(QStringLiteral("; "))),
                              kZoWaitMs);

    // Made as small as it goes, it still fits, and nothing inside is cut
    // off: the window's content is no bigger than the frame.
    const QSize decoration = frame->frameGeometry().size() - frame->size();
    const QSize smallest = frame->minimumSize() + decoration;
    QVERIFY2(smallest.width() <= area.width() && smallest.height() <= area.height(),
             qPrintable(QStringLiteral("the smallest window %1x%2 fits the free area %3")
                            .arg(smallest.width()).arg(smallest.height()).arg(describe(area))));
    frame->resize(frame->minimumSize());
    QTRY_COMPARE_WITH_TIMEOUT(frame->size(), frame->minimumSize(), kZoWaitMs);
    QCOMPARE(w->size(), frame->size());
    for (const char *name : {"startBtn", "browseButton", "openButton", "logButton", "profileComboBox"}) {
        QWidget *control = child(w.get(), name);
        const QRect inWindow(control->mapTo(w.get(), QPoint(0, 0)), control->size());
        QVERIFY2(!control->isVisible() || w->rect().contains(inWindow),
                 qPrintable(QStringLiteral("%1 at %2 lies inside the window %3x%4")
                                .arg(QLatin1String(name), describe(inWindow))
                                .arg(w->width()).arg(w->height())));
    }
    saveScreen(frame, QStringLiteral("main-window-smallest"));
    QTRY_VERIFY2_WITH_TIMEOUT(cutWidgets(w.get()).isEmpty(),
                              qPrintable(QStringLiteral("in the smallest window nothing is cut: ")
                                         + cutWidgets(w.get()).join(QStringLiteral("; "))),
                              kZoWaitMs);
    closeWindow(w);
}

void TestMainWindowScreen::logWindowShowsTheSelectedTaskOnScreen()
{
    QTemporaryDir dir;
    ZoFakeEngine engine;
    auto w = makeWindow();
    QWidget *frame = w->widgetFrame();
    w->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QStringList decks;
    for (const char *name : {"first", "second", "third"}) {
        decks << dir.filePath(QLatin1String(name) + QStringLiteral(".pptx"));
        QFile file(decks.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("deck");
    }
    ZomTaskItemModel *model = taskModel(w.get());
    model->addFileItems(decks, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    QTRY_COMPARE(model->rowCount(), 3);
    QTRY_COMPARE(taskState(w.get(), 2), int(Zom::TaskIdle));
    // A very long name, as a rename can give it.
    const QString longName = QString(260, QLatin1Char('w'));
    taskAt(w.get(), 1)->itemData()->setValue(QStringLiteral("name"), longName);
    taskAt(w.get(), 1)->itemData()->logLines = QStringList{QStringLiteral("<b>the second task's line</b>")};
    ZomTaskItemView *view = currentView(w.get());
    view->setCurrentIndex(model->index(1, 0));
    view->selectionModel()->select(model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    for (int opening = 1; opening <= 2; ++opening) {
        invoke(w.get(), "on_showLogWindow");
        auto *log = w->findChild<LogWidget *>();
        QVERIFY(log);
        QVERIFY(QTest::qWaitForWindowExposed(log));
        if (m_framed)
            QTRY_VERIFY_WITH_TIMEOUT(decorated(log), kZoWaitMs);
        auto *chooser = log->findChild<QComboBox *>(QStringLiteral("chooser"));
        QCOMPARE(chooser->currentText(), longName);
        QVERIFY(log->findChild<QTextEdit *>(QStringLiteral("textView"))->toPlainText().contains(
            QStringLiteral("the second task's line")));
        const QRect area = freeArea(log);
        QTRY_VERIFY2_WITH_TIMEOUT(area.contains(log->frameGeometry()),
                                  qPrintable(QStringLiteral("opening %1: the Log window %2 lies within the free area %3")
                                                 .arg(opening)
                                                 .arg(describe(log->frameGeometry()), describe(area))),
                                  kZoWaitMs);
        saveScreen(log, QStringLiteral("log-window-%1").arg(opening));
        log->close();
        QTRY_VERIFY(!log->isVisible());
    }

    // Another task selected while the Log window is closed: it opens on that one.
    view->setCurrentIndex(model->index(2, 0));
    view->selectionModel()->select(model->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    invoke(w.get(), "on_showLogWindow");
    QCOMPARE(w->findChild<LogWidget *>()->findChild<QComboBox *>(QStringLiteral("chooser"))->currentText(),
             QStringLiteral("third"));
    closeWindow(w);
}

int main(int argc, char *argv[])
{
    return runWindowTest<TestMainWindowScreen>(argc, argv);
}

#include "tst_mainwindowscreen.moc"
