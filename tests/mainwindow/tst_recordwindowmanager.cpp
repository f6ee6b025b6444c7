#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "zobracket.h"
#include "zoclock.h"
#include "zodisplaytools.h"
#include "zofiledialogs.h"
#include "zomballoonbtn.h"
#include "zomballoonlabel.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zorecordwidget.h"
#include "zomediafixtures.h"
#include "zorecordcontrol.h"
#include "zorecordhint.h"
#include "zoprogressstatusbar.h"
#include "zoscriptedanswers.h"
#include "zotestmounts.h"
#include "vorpaneunits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace MainWindowTestKit;
namespace Fx = ZoPresentationFixtures;
namespace Mx = ZoMediaFixtures;

// A presentation recorded from the main window under a real window manager
// (openbox), driven through the X server as a presenter drives it: the
// record panel and its shortcut balloon stay above the full-screen show for
// the whole recording while the show keeps the keyboard, and the window
// comes back where it stood, with that place kept in the settings. A
// recorder that ends during the recording is noticed at once, and so is a
// recording whose files cannot be written (a small tmpfs in the test's own
// mount namespace stands for a full disk: root is needed, else that case
// skips, saying so), which then fails its task.
class TestRecordWindowManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void panelStaysOverTheShow();
    void windowComesBackWhereItStood();
    void recorderThatEndsIsTold_data();
    void recorderThatEndsIsTold();
    void recordingThatCannotBeWrittenFails_data();
    void recordingThatCannotBeWrittenFails();

private:
    void showWindow();
    ZomTaskItem *importDeck();
    bool startRecording();
    bool recordByKey(qint64 *pressedAt = nullptr);
    QWidget *frame() const { return m_window->widgetFrame(); }

    QProcess m_windowManager;
    QTemporaryDir m_out;
    QString m_deck;
    std::unique_ptr<MainWindow> m_window;
    QWidget *m_show = nullptr;
    ZoRecordWidget *m_panel = nullptr;
};

using ZoDisplayTools::outputOf;
using ZoDisplayTools::succeeds;

namespace {

QString g_namespaceProblem;

int logCount(const QByteArray &line)
{
    QFile log(ZoTestEnv::logPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll().count(line) : 0;
}

// The share of the picture's pixels that are not black.
double litShare(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    qint64 lit = 0;
    for (int y = 0; y < rgb.height(); y += 4) {
        for (int x = 0; x < rgb.width(); x += 4) {
            const QRgb p = rgb.pixel(x, y);
            lit += qRed(p) + qGreen(p) + qBlue(p) > 60 ? 1 : 0;
        }
    }
    const qint64 looked = qint64((rgb.height() + 3) / 4) * ((rgb.width() + 3) / 4);
    return looked == 0 ? 0 : double(lit) / looked;
}

bool xdotool(const QStringList &args)
{
    return succeeds(QStringLiteral("xdotool"), args);
}

// The window manager's stacking order of its windows, bottom first.
QList<WId> stacking()
{
    const QString out = outputOf(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> ids;
    const int hash = out.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return ids;
    for (const QString &part : out.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << WId(part.trimmed().toULongLong(nullptr, 16));
    return ids;
}

QString stackingText()
{
    QStringList names;
    const QList<WId> ids = stacking();
    for (WId id : ids) {
        QString name = QStringLiteral("0x%1").arg(id, 0, 16);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->internalWinId() == id)
                name += QLatin1Char('(') + (w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                                                     : w->objectName()) + QLatin1Char(')');
        }
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

bool managed(QWidget *window)
{
    return stacking().contains(window->winId());
}

// True when the window manager stacks upper above lower.
bool stackedAbove(QWidget *upper, QWidget *lower)
{
    const QList<WId> ids = stacking();
    const int u = ids.indexOf(upper->winId());
    const int l = ids.indexOf(lower->winId());
    return u >= 0 && l >= 0 && u > l;
}

WId focusedWindow()
{
    return WId(outputOf(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULongLong());
}

// Where the X server has the window's client area: its place on the screen and its size.
QRect clientRect(WId id)
{
    const QString out = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    const auto field = [&out](const QString &name) {
        const int at = out.indexOf(name);
        return at < 0 ? -1 : out.mid(at + name.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return QRect(field(QStringLiteral("Absolute upper-left X:")), field(QStringLiteral("Absolute upper-left Y:")),
                 field(QStringLiteral("Width:")), field(QStringLiteral("Height:")));
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A real click of the mouse through the X server at the widget's centre.
bool clickOnScreen(QWidget *widget)
{
    // From where the X server has the window: Qt's own idea of it can lag
    // behind the window manager on a loaded machine.
    QWidget *window = widget->window();
    const QPoint at = clientRect(window->winId()).topLeft() + widget->mapTo(window, widget->rect().center());
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool pressKeys(const QString &keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

QWidget *topLevel(const char *objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(objectName) && w->isVisible())
            return w;
    }
    return nullptr;
}

QImage screenPicture()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of the window's pixels on the screen that differ from what the
// show alone has there: 0 when the show covers the window.
double visibleShare(QWidget *window, QWidget *show, const QImage &screen)
{
    const QImage slide = show->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Where the X server has the window, as on the screen's picture: Qt's
    // own idea of it can lag behind the window manager on a loaded machine.
    const QRect area = clientRect(window->winId()) & screen.rect() & show->geometry();
    if (area.isEmpty())
        return 0;
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = screen.pixel(x, y);
            const QRgb b = slide.pixel(x - show->x(), y - show->y());
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24)
                ++differing;
        }
    }
    return double(differing) / (area.width() * area.height());
}

bool saveScreen(const QImage &screen, const QString &name)
{
    return screen.save(ZoTestEnv::artifactPath(QStringLiteral("gui/%1.png").arg(name)));
}

// Waits up to 5 s for a fifth of the window to show on the screen over the
// show; saves the screen's picture for people to look at, and says how much
// of the window it showed.
double shownOverShow(QWidget *window, QWidget *show, const QString &name)
{
    QElapsedTimer waited;
    waited.start();
    QImage picture;
    double share = 0;
    for (;;) {
        picture = screenPicture();
        share = visibleShare(window, show, picture);
        if (share > 0.2 || waited.elapsed() > kZoWaitMs)
            break;
        QTest::qWait(100);
    }
    saveScreen(picture, name);
    return share;
}

// The program's own child of that name (zomrecord), 0 when there is none.
pid_t childProcess(const QByteArray &name)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('(');
        const int close = line.lastIndexOf(')');
        if (open < 0 || close < open || line.mid(open + 1, close - open - 1) != name)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toInt() == int(::getpid()))
            return pid;
    }
    return 0;
}

// Where the tone of the narration ends in the video, in steps of 50 ms
// back from the video's end to `from`: the end of the last window that
// sounds. A break of the capture that the recorder filled with silence
// does not end it.
double toneEnd(const QString &video, double from, double seconds)
{
    double at = seconds;
    while (at - 0.05 >= from && Mx::meanVolume(video, at - 0.05, 0.05) <= -30)
        at -= 0.05;
    return at;
}

// The seconds of sound zomrecord has written to the WAV so far, by the
// byte rate of the header it writes first; 0 before it has.
double capturedSeconds(const QString &wav)
{
    QFile file(wav);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(44) : QByteArray();
    const quint32 byteRate = header.size() == 44 ? qFromLittleEndian<quint32>(header.constData() + 28) : 0;
    return byteRate ? double(file.size() - header.size()) / byteRate : 0;
}

// When the window was given the key: what it does on a press happens
// between that press and its release reaching it.
class KeyMoments : public QObject
{
public:
    KeyMoments(QWidget *window, int key) : m_key(key) { window->installEventFilter(this); }
    QVector<ZoBracket> presses;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((press || event->type() == QEvent::KeyRelease) && static_cast<QKeyEvent *>(event)->key() == m_key) {
            if (press)
                presses.append({ZoClock::monotonicMs(), -1});
            else if (!presses.isEmpty())
                presses.last().to = ZoClock::monotonicMs();
        }
        return false;
    }

private:
    const int m_key;
};

} // namespace

void TestRecordWindowManager::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(Fx::useRealRenderer(), "LibreOffice must be installed for the recording test");
    g_pptUsable = true;
    qputenv("VORPANE_CAPTURE", "synthetic");
    const QString failure = ZoDisplayTools::startWindowManager(m_windowManager);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Three slides: the show stays on while the test steps through it.
    m_deck = Fx::timedDeck({0, 0, 0}, {}, QStringLiteral("pptx"));
    QVERIFY(!m_deck.isEmpty());
}

void TestRecordWindowManager::cleanupTestCase()
{
    m_windowManager.terminate();
    m_windowManager.waitForFinished(kZoWaitMs);
}

void TestRecordWindowManager::init()
{
    resetPrefs();
    ZoPref::setValue(QStringLiteral("showwarning"), false);
}

void TestRecordWindowManager::cleanup()
{
    // A test that failed during its recording ends it without converting.
    if (ZomTaskItem::isRecordingRunning()) {
        ZoScriptedAnswers answers;
        answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Abort);
        pressKeys(QStringLiteral("ctrl+shift+s"));
        QTRY_VERIFY_WITH_TIMEOUT(!ZomTaskItem::isRecordingRunning(), kZoWaitMs);
    }
    closeWindow(m_window);
    ZoFileDialogs::setScript({});
    m_show = nullptr;
    m_panel = nullptr;
}

// The main window as the program shows it, once the window manager has it.
void TestRecordWindowManager::showWindow()
{
    m_window = makeWindow();
    m_window->show(true);
    auto *box = m_window->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"));
    box->lineEdit()->setText(m_out.path());
    QTRY_VERIFY_WITH_TIMEOUT(managed(frame()), kZoWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(frame()));
}

ZomTaskItem *TestRecordWindowManager::importDeck()
{
    addThroughChooser(m_window.get(), {m_deck});
    ZomTaskItemModel *model = taskModel(m_window.get());
    [&] { QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, kZoWaitMs); }();
    if (model->rowCount() != 1)
        return nullptr;
    ZomTaskItem *task = taskAt(m_window.get(), 0);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(task->isSlidesExported(), kZoRenderWaitMs); }();
    currentView(m_window.get())->selectionModel()->select(model->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return task->isSlidesExported() ? task : nullptr;
}

// Presentation Record of the selected task, up to the show and its panel
// managed by the window manager, the main window gone.
bool TestRecordWindowManager::startRecording()
{
    clickButton(m_window.get(), "shootBtn");
    if (QTest::currentTestFailed())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2 * kZoWaitMs) {
        m_show = topLevel("ZoShowWindow");
        m_panel = qobject_cast<ZoRecordWidget *>(topLevel("recordWnd"));
        if (m_show && m_panel && managed(m_show) && managed(m_panel) && !frame()->isVisible()
            && focusedWindow() == m_show->winId())
            return true;
        QTest::qWait(100);
    }
    QTest::qFail(qPrintable(QStringLiteral("no focused show with its panel, the window gone: %1, the focus at 0x%2")
                                .arg(stackingText())
                                .arg(focusedWindow(), 0, 16)),
                 __FILE__, __LINE__);
    return false;
}

// Presentation Record started, and recording by the presenter's key;
// pressedAt, when given, takes the moment before the key.
bool TestRecordWindowManager::recordByKey(qint64 *pressedAt)
{
    if (!startRecording())
        return false;
    if (pressedAt)
        *pressedAt = ZoClock::monotonicMs();
    if (!pressKeys(QStringLiteral("ctrl+shift+r")))
        return false;
    [] { QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs); }();
    return ZoRecordWidget::panelState() == ZoRecordWidget::Recording;
}

void TestRecordWindowManager::panelStaysOverTheShow()
{
    showWindow();
    QVERIFY(importDeck());
    ZoScriptedAnswers answers;
    QVERIFY(startRecording());
    QWidget *show = m_show;
    ZoRecordWidget *panel = m_panel;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(show->geometry(), screen);

    // Before anything is recorded: the panel over the show, the show with the keys.
    double share = shownOverShow(panel, show, QStringLiteral("record-panel-over-show"));
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(panel, show), qPrintable(stackingText()), kZoWaitMs);
    QVERIFY2(share > 0.2, qPrintable(QStringLiteral("%1 of the panel on the screen; the panel at %2 for the X server, "
                                                    "at %3 for Qt")
                                         .arg(share)
                                         .arg(rectText(clientRect(panel->winId())), rectText(panel->frameGeometry()))));
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), show->winId(), kZoWaitMs);

    // Record by a click on the panel's button as the presenter sees it.
    auto *record = panel->findChild<QToolButton *>(QStringLiteral("recordPlayBtn"));
    QVERIFY(clickOnScreen(record));
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), show->winId(), kZoWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(panel, show), qPrintable(stackingText()), kZoWaitMs);

    // The keys go to the show: the next slide.
    const QImage first = show->grab().toImage();
    QVERIFY(pressKeys(QStringLiteral("Right")));
    QTRY_VERIFY_WITH_TIMEOUT(show->grab().toImage() != first, kZoWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(panel, show), qPrintable(stackingText()), kZoWaitMs);

    // The shortcut balloon over the show too, and the keys still with the show.
    ZomBalloonBtn *tip = panel->balloonButton();
    QVERIFY(clickOnScreen(tip));
    ZomBalloonLabel *balloon = tip->balloon();
    QTRY_VERIFY_WITH_TIMEOUT(balloon->isVisible() && managed(balloon), kZoWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(balloon, show), qPrintable(stackingText()), kZoWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(panel, show), qPrintable(stackingText()), kZoWaitMs);
    share = shownOverShow(balloon, show, QStringLiteral("record-balloon-over-show"));
    QVERIFY2(share > 0.2, qPrintable(QStringLiteral("%1 of the balloon on the screen").arg(share)));
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), show->winId(), kZoWaitMs);

    // A click on the show brings it forward; the panel stays over it.
    const QImage second = show->grab().toImage();
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.width() / 3),
                     QString::number(screen.height() / 3), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(show->grab().toImage() != second, kZoWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(panel, show), qPrintable(stackingText()), kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), show->winId(), kZoWaitMs);

    // Hidden and shown again by its key, the panel comes back over the show.
    QVERIFY(pressKeys(QStringLiteral("ctrl+shift+h")));
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible() && !managed(panel), kZoWaitMs);
    QVERIFY(pressKeys(QStringLiteral("ctrl+shift+h")));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && managed(panel), kZoWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(panel, show), qPrintable(stackingText()), kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), show->winId(), kZoWaitMs);

    // Pause by a click on the panel: the show goes on having the keys.
    QVERIFY(clickOnScreen(panel->findChild<QToolButton *>(QStringLiteral("recordPauseBtn"))));
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::NotRecording), kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), show->winId(), kZoWaitMs);
    share = shownOverShow(panel, show, QStringLiteral("record-panel-paused"));
    QVERIFY2(share > 0.2, qPrintable(QStringLiteral("%1 of the panel on the screen").arg(share)));

    // Stop on the panel ends the recording.
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Abort);
    QVERIFY(clickOnScreen(panel->findChild<QToolButton *>(QStringLiteral("recordStopBtn"))));
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!ZomTaskItem::isRecordingRunning(), kZoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(frame()->isVisible(), kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
}

void TestRecordWindowManager::windowComesBackWhereItStood()
{
    showWindow();
    const WId id = frame()->winId();
    // The presenter put the window somewhere of their own, through the window manager.
    QVERIFY(succeeds(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(id),
                                                QStringLiteral("-e"), QStringLiteral("0,231,259,900,600")}));
    QTRY_VERIFY_WITH_TIMEOUT(clientRect(id).size() == QSize(900, 600) && frame()->geometry() == clientRect(id), kZoWaitMs);
    const QRect placed = clientRect(id);
    const QRect placedFrame = frame()->frameGeometry();
    qInfo("the window stands at %d,%d (frame %d,%d), %dx%d", placed.x(), placed.y(), placedFrame.x(), placedFrame.y(),
          placed.width(), placed.height());
    QVERIFY(placed.topLeft() != QPoint(0, 0));

    ZomTaskItem *task = importDeck();
    QVERIFY(task);
    ZoScriptedAnswers answers;
    QVERIFY(recordByKey());
    QTest::qWait(1200);
    QVERIFY(pressKeys(QStringLiteral("Right")));
    QTest::qWait(1200);
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save);
    QVERIFY(pressKeys(QStringLiteral("ctrl+shift+s")));
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskDone, kZoRenderWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));

    // Back at its place, with its size: the client area and the frame.
    QTRY_VERIFY_WITH_TIMEOUT(frame()->isVisible() && managed(frame()), kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(clientRect(id), placed, kZoWaitMs);
    QVERIFY(saveScreen(screenPicture(), QStringLiteral("record-window-back")));
    QTRY_COMPARE_WITH_TIMEOUT(frame()->frameGeometry(), placedFrame, kZoWaitMs);
    QCOMPARE(frame()->geometry(), placed);

    // The settings keep the place: a later start shows the window there.
    QTRY_COMPARE_WITH_TIMEOUT(taskModel(m_window.get())->runPhase(), 0, kZoWaitMs);
    m_window->updateUiNow();
    QCloseEvent close;
    QCoreApplication::sendEvent(m_window.get(), &close);
    QVERIFY(close.isAccepted());
    closeWindow(m_window);
    QTRY_VERIFY(!stacking().contains(id));
    showWindow();
    QTRY_COMPARE_WITH_TIMEOUT(clientRect(frame()->winId()), placed, kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame()->frameGeometry(), placedFrame, kZoWaitMs);

    // A window placed from the settings comes back there too, after a show
    // stopped before anything was recorded.
    QVERIFY(importDeck());
    QVERIFY(startRecording());
    QVERIFY(pressKeys(QStringLiteral("ctrl+shift+s")));
    QTRY_VERIFY_WITH_TIMEOUT(!ZomTaskItem::isRecordingRunning(), kZoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(frame()->isVisible() && managed(frame()), kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(clientRect(frame()->winId()), placed, kZoWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame()->frameGeometry(), placedFrame, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
}

void TestRecordWindowManager::recorderThatEndsIsTold_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("terminated, as the system ends a program") << int(SIGTERM);
    QTest::newRow("killed, as a crash or the out-of-memory killer") << int(SIGKILL);
}

// zomrecord ends while the presenter records: the panel says at once that
// the narration stopped, the show goes on, Stop answers at once, and the
// video has the narration up to the recorder's end and the slides as shown.
void TestRecordWindowManager::recorderThatEndsIsTold()
{
    QFETCH(int, signal);
    const QString why = QStringLiteral("signal %1 (%2)").arg(signal).arg(QString::fromLocal8Bit(::strsignal(signal)));
    showWindow();
    ZomTaskItem *task = importDeck();
    QVERIFY(task);
    ZoScriptedAnswers answers;
    // The show's time starts between the key and the panel recording; its
    // slides change between a key's press and release, the narration ends
    // between the signal and the panel telling it, the show is held
    // between Stop and the recording's end.
    ZoBracket start;
    QVERIFY(recordByKey(&start.from));
    start.to = ZoClock::monotonicMs();
    KeyMoments rights(m_show, Qt::Key_Right);
    // The narration's first sound, captured by the time its WAV has some.
    const QString wav = task->recordAudioPath();
    QTRY_VERIFY_WITH_TIMEOUT(capturedSeconds(wav) > 0, kZoWaitMs);
    const ZoBracket firstSound{start.from, ZoClock::monotonicMs()};
    QTest::qWait(1200);
    QVERIFY(pressKeys(QStringLiteral("Right")));
    QTest::qWait(1000);

    const pid_t recorder = childProcess("zomrecord");
    QVERIFY(recorder > 0);
    const double captured = capturedSeconds(wav);
    ZoBracket ended;
    ended.from = ZoClock::monotonicMs();
    QCOMPARE(::kill(recorder, signal), 0);

    // Told during the show, where the panel shows the narration.
    auto *stopped = m_panel->findChild<QLabel *>(QStringLiteral("narrationStopped"));
    QVERIFY2(stopped, "the panel has no place to say that the narration stopped");
    QTRY_VERIFY_WITH_TIMEOUT(stopped->isVisible(), kZoWaitMs);
    ended.to = ZoClock::monotonicMs();
    const qint64 toldAfter = ended.to - ended.from;
    QVERIFY2(toldAfter < 2000, qPrintable(QStringLiteral("told %1 ms after the recorder ended").arg(toldAfter)));
    QCOMPARE(stopped->text(), QStringLiteral("Narration stopped"));
    QVERIFY2(stopped->toolTip().startsWith(QStringLiteral("Narration stopped at ")) && stopped->toolTip().contains(why),
             qPrintable(stopped->toolTip()));
    QVERIFY(m_show->isVisible());
    QCOMPARE(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording));
    QTest::qWait(300);
    const QImage screen = screenPicture();
    QVERIFY(saveScreen(screen, QStringLiteral("record-narration-stopped")));
    QVERIFY(m_panel->grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/record-panel-narration-stopped.png"))));

    // The show goes on and is recorded; Stop answers at once.
    QTest::qWait(700);
    QVERIFY(pressKeys(QStringLiteral("Right")));
    QTest::qWait(1000);
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save);
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, QString(), ZoPref::product_name());
    // The question opens with the window; the recording is over when the
    // task has its result. Both are noted as they happen: the question and
    // the alert hold the test's own waits.
    qint64 askedAt = -1;
    qint64 convertAt = -1;
    ZoBracket held;
    QObject timing;
    connect(m_panel, &ZoRecordWidget::ShowMainWindow, &timing, [&] { askedAt = ZoClock::monotonicMs(); });
    connect(m_panel, &ZoRecordWidget::RehearseResult, &timing, [&] { convertAt = ZoClock::monotonicMs(); });
    connect(task, &ZomTaskItem::Rehearsefinished, &timing, [&] { held.to = ZoClock::monotonicMs(); });
    held.from = ZoClock::monotonicMs();
    QVERIFY(pressKeys(QStringLiteral("ctrl+shift+s")));
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    qInfo("recorder ended, told after %lld ms; Stop asked after %lld ms, converted after %lld ms, the recording over "
          "after %lld ms",
          toldAfter, askedAt - held.from, convertAt - held.from, held.to - held.from);
    QVERIFY2(askedAt >= 0 && askedAt - held.from < 2000, qPrintable(QString::number(askedAt - held.from)));
    QVERIFY2(convertAt >= 0 && held.to >= convertAt && held.to - convertAt < ZoRecordControl::stopAnswerTimeoutMs / 2,
             qPrintable(QStringLiteral("Convert at %1 ms, over at %2 ms").arg(convertAt).arg(held.to)));

    // The alert and the task's log say when and why the narration stopped,
    // in whole seconds of the show's time.
    const QString told = answers.asked().last().text;
    qInfo("told: %s", qPrintable(told));
    const QRegularExpressionMatch at = QRegularExpression(QStringLiteral("^Narration stopped at (\\d\\d):(\\d\\d):(\\d\\d) "))
                                           .match(told);
    QVERIFY2(at.hasMatch() && told.contains(why), qPrintable(told));
    const int toldSeconds = at.captured(1).toInt() * 3600 + at.captured(2).toInt() * 60 + at.captured(3).toInt();
    const ZoSpan endedAt = between(start, ended);
    QVERIFY2(toldSeconds >= std::floor(endedAt.least) && toldSeconds <= endedAt.most,
             qPrintable(QStringLiteral("%1, ended at %2 to %3 s").arg(told).arg(endedAt.least).arg(endedAt.most)));
    QVERIFY2(task->itemData()->logLines.join(QString()).contains(told.toHtmlEscaped()),
             qPrintable(task->itemData()->logLines.join(QString())));

    // The video: the slides as shown, the narration from its first sound up
    // to the recorder's end, with all it had written by then.
    QTRY_VERIFY_WITH_TIMEOUT(task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskDone, kZoRenderWaitMs);
    const QString video = task->outputFilePath();
    const QJsonObject info = Mx::probe(video);
    const QJsonObject picture = Mx::stream(info, QStringLiteral("video"));
    const double seconds = Mx::streamSeconds(picture);
    const QStringList rate = picture.value(QStringLiteral("r_frame_rate")).toString().split(QLatin1Char('/'));
    const double fps = rate.size() == 2 && rate.at(1).toDouble() > 0 ? rate.at(0).toDouble() / rate.at(1).toDouble() : 0;
    QVector<double> changes;
    QStringList changeTimes;
    for (int frame : Mx::pictureChanges(video)) {
        changes << frame / fps;
        changeTimes << QString::number(changes.last(), 'f', 2);
    }
    const ZoSpan soundFrom = between(start, firstSound);
    double onset = -1;
    for (double t = 0; t < soundFrom.most + 0.1 && onset < 0; t += 0.02) {
        if (Mx::meanVolume(video, t, 0.02) > -30)
            onset = t;
    }
    const double end = onset < 0 ? -1 : toneEnd(video, onset, seconds);
    const ZoSpan shown = between(start, held);
    QCOMPARE(rights.presses.size(), 2);
    const ZoSpan second = between(start, rights.presses.at(0));
    const ZoSpan third = between(start, rights.presses.at(1));
    qInfo("video %.2f s of %.2f to %.2f s shown, slides change at %s s (shown at %.2f to %.2f, %.2f to %.2f s); "
          "tone %.2f to %.2f s, first captured by %.2f s, %.2f s of it before the recorder ended at %.2f to %.2f s",
          seconds, shown.least, shown.most, qPrintable(changeTimes.join(QLatin1Char(','))), second.least, second.most,
          third.least, third.most, onset, end, soundFrom.most, captured, endedAt.least, endedAt.most);
    // The pictures within a frame; the tone's ends are found in steps of 20
    // and 50 ms.
    const double frame = 1 / fps;
    QVERIFY2(shown.holds(seconds, frame), qPrintable(QString::number(seconds)));
    QCOMPARE(changes.size(), 2);
    QVERIFY(second.holds(changes.at(0), frame) && third.holds(changes.at(1), frame));
    QVERIFY2(onset >= 0 && soundFrom.holds(onset, 0.02), qPrintable(QString::number(onset)));
    QVERIFY2(end >= onset + captured - 0.07 && end <= endedAt.most + 0.05,
             qPrintable(QStringLiteral("tone %1 to %2 s, %3 s of it written before the recorder ended at %4 to %5 s")
                            .arg(onset)
                            .arg(end)
                            .arg(captured)
                            .arg(endedAt.least)
                            .arg(endedAt.most)));
    QVERIFY(Mx::meanVolume(video, end + 0.1, seconds - end - 0.2) < -60);
}

void TestRecordWindowManager::recordingThatCannotBeWrittenFails_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("cause");
    QTest::newRow("work folder removed") << false << QStringLiteral("the folder is gone");
    QTest::newRow("disk full during the show") << true << QStringLiteral("its disk is full");
}

// The recording's files cannot be written: the task's work folder is removed
// while the show is open, before Record, or its disk fills up while the
// presenter records. The panel says so at once and the show goes on showing
// its slides; Stop and Convert then fail the task, with the reason in its Log
// and the status bar counting the failure. No video, no after-done action,
// and no folder is made in place of the one that went.
void TestRecordWindowManager::recordingThatCannotBeWrittenFails()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, cause);
    if (diskFull && !ZoTestMounts::ownNamespace())
        QSKIP(qPrintable(QStringLiteral("no small file system can be made: %1").arg(g_namespaceProblem)));
    showWindow();
    action(m_window.get(), "actionShutdown_Computer")->trigger();
    const QByteArray dryRunLine("power action: systemctl poweroff (dry run)");
    const int dryRunsBefore = logCount(dryRunLine);
    ZomTaskItem *task = importDeck();
    QVERIFY(task);
    const QString work = task->workFolder();
    // The disk the recording's files go to: a small one of its own.
    auto unmount = qScopeGuard([&] {
        if (diskFull)
            ZoTestMounts::unmount(work);
    });
    if (diskFull) {
        QString why;
        QVERIFY2(ZoTestMounts::mountTmpfs(work, 16, false, &why), qPrintable(why));
    }
    const auto outputs = [this] {
        return QDir(m_out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList outputsBefore = outputs();
    ZoScriptedAnswers answers;
    QVERIFY(startRecording());
    const QString temp = Vorpaneunits::GetTempFolder();
    const auto taskFolders = [&temp] { return QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    QElapsedTimer sinceLost;
    sinceLost.start();
    if (!diskFull)
        QVERIFY(QDir(work).removeRecursively());
    const QStringList foldersBefore = taskFolders();
    QVERIFY(pressKeys(QStringLiteral("ctrl+shift+r")));
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);
    QTest::qWait(1000);
    if (diskFull) {
        QVERIFY(!ZoTestMounts::fillUp(work).isEmpty());
        sinceLost.start();
    }

    // Told during the show, where the panel shows the narration.
    auto *notice = m_panel->findChild<QLabel *>(QStringLiteral("recordFilesFailed"));
    QVERIFY2(notice, "the panel has no place to say that the recording's files cannot be written");
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), kZoWaitMs);
    qInfo("told %lld ms after the files were lost", sinceLost.elapsed());
    const QString told = QStringLiteral("The recording's files cannot be written to %1: %2.")
                             .arg(QDir::toNativeSeparators(work), cause);
    QCOMPARE(notice->text(), QStringLiteral("Cannot save recording"));
    QVERIFY2(notice->toolTip().startsWith(told), qPrintable(notice->toolTip()));
    QCOMPARE(notice->accessibleDescription(), notice->toolTip());
    QVERIFY(m_panel->findChild<ZoRecordHint *>()->isHidden());

    // The show goes on showing its slides: the next one, not a black screen.
    QVERIFY(m_show->isVisible());
    const QImage first = m_show->grab().toImage();
    QVERIFY(pressKeys(QStringLiteral("Right")));
    QTRY_VERIFY_WITH_TIMEOUT(m_show->grab().toImage() != first, kZoWaitMs);
    const double lit = litShare(m_show->grab().toImage());
    QVERIFY2(lit > 0.2, qPrintable(QStringLiteral("%1 of the second slide is not black").arg(lit)));
    QTest::qWait(300);
    QVERIFY(saveScreen(screenPicture(), QStringLiteral("record-files-failed-%1").arg(diskFull ? "disk" : "folder")));
    QVERIFY(m_panel->grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/record-panel-files-failed.png"))));

    // Stop, Convert: the task fails and says why.
    QTest::qWait(500);
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save);
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, QString(), ZoPref::product_name());
    QVERIFY(pressKeys(QStringLiteral("ctrl+shift+s")));
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    const QString reason = QStringLiteral("The recording of %1 ended with an error: its files could not be written to "
                                          "%2: %3.")
                               .arg(m_deck, QDir::toNativeSeparators(work), cause);
    const QString alert = answers.asked().last().text;
    QVERIFY2(alert.startsWith(reason), qPrintable(alert));
    QTRY_VERIFY_WITH_TIMEOUT(!ZomTaskItem::isRecordingRunning(), kZoWaitMs);
    ZomTaskItemModel *model = taskModel(m_window.get());
    QTRY_COMPARE_WITH_TIMEOUT(model->runPhase(), 0, kZoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(frame()->isVisible(), kZoWaitMs);
    QCOMPARE(taskState(m_window.get(), 0), int(Zom::TaskFailed));
    QVERIFY(!task->isRecordedTask());
    const QString log = task->itemData()->logLines.join(QString());
    QVERIFY2(log.contains(alert.toHtmlEscaped()), qPrintable(log));
    m_window->updateUiNow();
    auto *status = m_window->findChild<ZoProgressStatusBar *>()->findChild<QLabel *>(QStringLiteral("progressLabel"));
    const QString statusText = status->toolTip().isEmpty() ? status->text() : status->toolTip();
    QCOMPARE(statusText, QStringLiteral("Conversion ended. 1 task failed; its Log tells why."));

    // Nothing made: no video, no folder, no shut down.
    QCOMPARE(outputs(), outputsBefore);
    QCOMPARE(taskFolders(), foldersBefore);
    if (!diskFull)
        QVERIFY(!QFileInfo::exists(work));
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toInt(), 0);
    QTest::qWait(500);   // the window's answer to the run's end is queued
    QCOMPARE(logCount(dryRunLine), dryRunsBefore);
    // The window is ready for the next run.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->findChild<QAbstractButton *>(QStringLiteral("startBtn"))->isEnabled()
                                 && !m_window->findChild<QAbstractButton *>(QStringLiteral("stopBtn"))->isEnabled(),
                             kZoWaitMs);
    QVERIFY(saveScreen(screenPicture(), QStringLiteral("record-files-failed-window")));
}

int main(int argc, char *argv[])
{
    // While the process has one thread: every thread and program it starts
    // later sees the test's mounts.
    ZoTestMounts::enterOwnNamespace(&g_namespaceProblem);
    return MainWindowTestKit::runWindowTest<TestRecordWindowManager>(argc, argv);
}

#include "tst_recordwindowmanager.moc"
