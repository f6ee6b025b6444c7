#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "zodialog.h"
#include "zodrawpool.h"
#include "zomediafixtures.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zomtaskitemmodel.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprocessgroup.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <unistd.h>

using namespace MainWindowTestKit;
namespace Fx = ZoPresentationFixtures;

// The window, with the real renderer and encoder, while the drawing
// processes that make a show's frames die: the window and the run go on,
// one death costs nothing, two fail the task with the reason in its Log.
// The drawing program ends itself with SIGSEGV where VORPANE_DRAW_CRASH asks.
class TestMainWindowDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneDeathLeavesTheVideo();
    void secondDeathFailsTheTask();

private:
    // Adds the deck, then converts it with drawing processes crashing as asked.
    void convert(const QString &deck, const QByteArray &crash);
    QString taskLog() const { return taskAt(m_window.get(), 0)->itemData()->logLines.join(QString()); }
    static bool noChildLeft();

    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_out;
    QStringList m_dialogs;
};

void TestMainWindowDrawing::initTestCase()
{
    QVERIFY2(Fx::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    g_pptUsable = true;
}

void TestMainWindowDrawing::init()
{
    resetPrefs();
    ZoPref::setValue(QStringLiteral("showwarning"), false);
    m_dialogs.clear();
    ZoDialog::setAnswerer([this](const ZoDialogRequest &request) {
        m_dialogs << request.text;
        ZoDialogAnswer answer;
        answer.button = QMessageBox::Ok;
        answer.accepted = true;
        return answer;
    });
    m_window = makeWindow();
    m_window->show(false);
    m_window->findChild<ZoPPTComboBox *>(QStringLiteral("comboBoxDestOutput"))->lineEdit()->setText(m_out.path());
}

void TestMainWindowDrawing::cleanup()
{
    qunsetenv("VORPANE_DRAW_CRASH");
    ZoDrawPool::instance().endIdle();
    closeWindow(m_window);
    ZoDialog::setAnswerer({});
}

// The drawing processes waiting for the next drawing left aside.
bool TestMainWindowDrawing::noChildLeft()
{
    ZoDrawPool::instance().endIdle();
    for (pid_t pid : ZoProcessGroup::childrenOf(::getpid())) {
        const char s = ZoProcessGroup::processState(pid);
        if (s != 0 && s != 'Z')
            return false;
    }
    return true;
}

void TestMainWindowDrawing::convert(const QString &deck, const QByteArray &crash)
{
    QVERIFY(!deck.isEmpty());
    addThroughChooser(m_window.get(), {deck});
    waitImported(m_window.get(), 1);
    // Only the show's frames are drawn by processes set to crash: those the
    // import left end, the next ones start with it.
    qputenv("VORPANE_DRAW_CRASH", crash);
    ZoDrawPool::instance().endIdle();
    clickButton(m_window.get(), "startBtn");
    QTRY_VERIFY_WITH_TIMEOUT(taskState(m_window.get(), 0) == Zom::TaskDone
                                 || taskState(m_window.get(), 0) == Zom::TaskFailed,
                             kZoRenderWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(taskModel(m_window.get())->runPhase() == 0, kZoWaitMs);
}

void TestMainWindowDrawing::oneDeathLeavesTheVideo()
{
    const QString marker = m_out.filePath(QStringLiteral("crashed"));
    // 2 + 1 + 3 + 1 + 2 + 1 = 10 s (LibreOffice writes whole seconds into .pptx).
    convert(Fx::timedDeck({2, 1, 3, 1, 2, 1}, {}, QStringLiteral("pptx")), "11:" + QFile::encodeName(marker));
    QVERIFY2(taskState(m_window.get(), 0) == Zom::TaskDone, qPrintable(taskLog()));
    QVERIFY(QFileInfo::exists(marker));   // one drawing process did die
    const QString output = taskAt(m_window.get(), 0)->outputFilePath();
    const QJsonObject video = ZoMediaFixtures::stream(ZoMediaFixtures::probe(output), QStringLiteral("video"));
    QVERIFY2(!video.isEmpty(), qPrintable(output));
    const double seconds = ZoMediaFixtures::streamSeconds(video);
    QVERIFY2(std::abs(seconds - 10.0) <= 0.04 + 1e-6, qPrintable(QString::number(seconds)));
    QVERIFY(!taskLog().contains(QLatin1String("could not be drawn")));
    QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), kZoWaitMs);
}

void TestMainWindowDrawing::secondDeathFailsTheTask()
{
    convert(Fx::timedDeck({2, 2, 2}, {}, QStringLiteral("pptx")), "11");
    QCOMPARE(taskState(m_window.get(), 0), int(Zom::TaskFailed));
    const QString log = taskLog();
    QVERIFY2(log.contains(QLatin1String("The slide pictures could not be drawn: the drawing process ended with signal 11.")),
             qPrintable(log));
    QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), kZoWaitMs);
    m_window->updateUiNow();
    saveShot(m_window.get(), QStringLiteral("drawing-failed"));

    // The window goes on: the same task converts once the drawing works.
    qunsetenv("VORPANE_DRAW_CRASH");
    ZoDrawPool::instance().endIdle();
    clickButton(m_window.get(), "startBtn");
    QTRY_COMPARE_WITH_TIMEOUT(taskState(m_window.get(), 0), int(Zom::TaskDone), kZoRenderWaitMs);
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestMainWindowDrawing>(argc, argv);
}

#include "tst_mainwindowdrawing.moc"
