// The drawing of slide pictures by drawing processes: a process that dies
// is replaced once, a second death or a refusal fails the drawing, a cancel
// or a hold reaches the processes, and nothing half-written stays. The
// processes stay for the next drawing and end with this process.

#include "zodrawpool.h"
#include "zoprocessgroup.h"
#include "zorenderfailure.h"
#include "zoslidepainter.h"
#include "zostandinhost.h"
#include "zotestenv.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// VORPANE_DRAW_CRASH for the drawing processes of one test: the processes
// started before it end.
auto crashWith(const QByteArray &value)
{
    qputenv("VORPANE_DRAW_CRASH", value);
    ZoDrawPool::instance().endIdle();
    return qScopeGuard([] {
        qunsetenv("VORPANE_DRAW_CRASH");
        ZoDrawPool::instance().endIdle();
    });
}

QStringList leftOver(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files);
}

QVector<int> oneTo(int n)
{
    QVector<int> all;
    for (int i = 1; i <= n; ++i)
        all << i;
    return all;
}

// 24 bits a pixel, no alpha: BMP's bit count, PNG's colour type 2 at 8 bits.
bool is24BitRgb(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(30);
    if (head.startsWith("BM"))
        return head.size() >= 30 && quint8(head.at(28)) == 24 && head.at(29) == 0;
    return head.size() >= 26 && head.mid(12, 4) == "IHDR" && head.at(24) == 8 && head.at(25) == 2;
}

bool noDrawingProcess()
{
    return ZoProcessGroup::childrenOf(::getpid()).isEmpty();
}

// The one drawing process is there and stands (stopped), or runs.
bool oneStopped(bool stopped = true)
{
    const QList<pid_t> children = ZoProcessGroup::childrenOf(::getpid());
    return children.size() == 1 && (ZoProcessGroup::processState(children.first()) == 'T') == stopped;
}

bool gone(const QList<pid_t> &pids)
{
    return std::all_of(pids.begin(), pids.end(), [](pid_t pid) {
        const char state = ZoProcessGroup::processState(pid);
        return state == 0 || state == 'Z';
    });
}

// In a process of its own: has a drawing process wait for a drawing, or
// stand in a held drawing into the folder, says "ready" and waits to be killed.
int waitToBeKilled(const QString &pdf, const QString &folder, bool held)
{
    if (held) {
        ZoPaintJob j;
        j.pdf = pdf;
        j.count = 20;
        j.size = QSize(320, 240);
        j.folder = folder;
        j.format = QStringLiteral("png");
        ZoSlidePainter::holdDrawings(folder, true);
        std::thread([j] {
            QString why;
            ZoSlidePainter::paint(j, &why);
        }).detach();
    } else {
        ZoSlidePainter::prepare();
    }
    while (!oneStopped(held))
        QThread::msleep(20);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

class TestSlidePainter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_pdf;
    int m_pages = 20;
    int m_run = 0;

    ZoPaintJob job(const QString &format, QVector<int> *progress)
    {
        ZoPaintJob j;
        j.pdf = m_pdf;
        j.count = m_pages;
        j.size = QSize(320, 240);
        j.folder = m_dir.path() + QStringLiteral("/run%1").arg(++m_run);
        j.format = format;
        j.progress = [progress](int n) { *progress << n; };
        return j;
    }

private slots:
    void initTestCase()
    {
        m_pdf = m_dir.path() + QStringLiteral("/deck.pdf");
        QVERIFY(ZoStandInHost::writePdf(m_pdf, m_pages, Qt::red));
    }

    // Only idle processes stay after a drawing.
    void cleanup()
    {
        ZoDrawPool::instance().endIdle();
        QVERIFY(noDrawingProcess());
    }

    void deaths_data()
    {
        QTest::addColumn<QByteArray>("crash");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("signal");
        // Each process ends itself just before its last page; with a marker
        // file only the first to make it does.
        QTest::newRow("none") << QByteArray() << "png" << QString() << 0;
        QTest::newRow("one death") << QByteArray("11:%1") << "bmp" << QString() << 0;
        QTest::newRow("every process dies twice")
            << QByteArray("11") << "png" << QStringLiteral("the drawing process ended with signal 11") << 11;
        QTest::newRow("another signal")
            << QByteArray("6") << "bmp" << QStringLiteral("the drawing process ended with signal 6") << 6;
    }

    void deaths()
    {
        QFETCH(QByteArray, crash);
        QFETCH(QString, format);
        QFETCH(QString, error);
        QFETCH(int, signal);
        const auto unset = crashWith(crash.replace("%1", QFile::encodeName(m_dir.path() + QStringLiteral("/marker%1").arg(m_run))));
        ZoRenderFailure::clear();
        QVector<int> progress;
        const ZoPaintJob j = job(format, &progress);
        QString why;
        const bool drawn = ZoSlidePainter::paint(j, &why);
        QCOMPARE(why, error);
        QCOMPARE(drawn, error.isEmpty());
        QCOMPARE(leftOver(j.folder), QStringList());
        const QStringList pictures = QDir(j.folder).entryList({QStringLiteral("*.") + format}, QDir::Files);
        if (drawn) {
            QCOMPARE(progress, oneTo(m_pages));
            QCOMPARE(pictures.size(), m_pages);
            for (int i = 1; i <= m_pages; ++i) {
                const QString path = QStringLiteral("%1/%2.%3").arg(j.folder).arg(i).arg(format);
                QCOMPARE(QImageReader(path).size(), QSize(320, 240));
                QVERIFY2(is24BitRgb(path), qPrintable(path));
            }
            return;
        }
        QCOMPARE(ZoRenderFailure::last().cause, ZoRenderFailure::DrawingStopped);
        QCOMPARE(ZoRenderFailure::last().signal, signal);
        QCOMPARE(ZoRenderFailure::last().drawingStoppedText(),
                 QStringLiteral("The slide pictures could not be drawn: the drawing process ended with signal %1.").arg(signal));
        // What was finished stays, reported in order.
        QCOMPARE(progress, oneTo(progress.size()));
        QVERIFY(pictures.size() >= progress.size());
        QVERIFY(pictures.size() < m_pages);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("blocked");   // a folder where this picture goes
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("systemError");
        const QString garbage = m_dir.path() + QStringLiteral("/garbage.pdf");
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a pdf");
        f.close();
        QTest::newRow("not a pdf") << garbage << 3 << QString() << QStringLiteral("pdf not usable: %1").arg(garbage) << 0;
        QTest::newRow("too few pages") << m_pdf << m_pages + 1 << QString() << QStringLiteral("pdf not usable: %1").arg(m_pdf) << 0;
        QTest::newRow("picture not written") << m_pdf << m_pages << QStringLiteral("2.png")
                                             << QStringLiteral("picture not written: %1/2.png") << int(EISDIR);
    }

    // A process that refuses fails the drawing at once, with its reason.
    void refusals()
    {
        QFETCH(QString, pdf);
        QFETCH(int, count);
        QFETCH(QString, blocked);
        QFETCH(QString, error);
        QFETCH(int, systemError);
        QVector<int> progress;
        ZoPaintJob j = job(QStringLiteral("png"), &progress);
        j.pdf = pdf;
        j.count = count;
        if (!blocked.isEmpty())
            QVERIFY(QDir().mkpath(j.folder + QLatin1Char('/') + blocked));
        ZoRenderFailure::clear();
        QString why;
        int errorNumber = -1;
        QVERIFY(!ZoSlidePainter::paint(j, &why, &errorNumber));
        QCOMPARE(why, error.contains(QLatin1String("%1")) ? error.arg(j.folder) : error);
        QCOMPARE(errorNumber, systemError);
        QCOMPARE(ZoRenderFailure::last().cause, ZoRenderFailure::Unreadable);
        QCOMPARE(leftOver(j.folder), QStringList());
    }

    void cancelEndsTheProcesses()
    {
        std::atomic<bool> cancel{false};
        QVector<int> progress;
        ZoPaintJob j = job(QStringLiteral("png"), &progress);
        j.size = QSize(1920, 1440);
        j.progress = [&](int n) {
            progress << n;
            cancel = true;
        };
        j.cancel = &cancel;
        QString why;
        QVERIFY(!ZoSlidePainter::paint(j, &why));
        QCOMPARE(why, QStringLiteral("drawing cancelled"));
        QVERIFY(noDrawingProcess());
        QCOMPARE(leftOver(j.folder), QStringList());
        QCOMPARE(progress, oneTo(progress.size()));
    }

    // A job's Pause stops its drawing process, also one that starts while it
    // holds; Resume lets it go on, Stop ends it standing.
    void holdStopsTheProcesses_data()
    {
        QTest::addColumn<bool>("thenCancel");
        QTest::newRow("released") << false;
        QTest::newRow("cancelled while held") << true;
    }

    void holdStopsTheProcesses()
    {
        QFETCH(bool, thenCancel);
        std::atomic<bool> cancel{false};
        QVector<int> progress;
        ZoPaintJob j = job(QStringLiteral("png"), &progress);
        j.cancel = &cancel;
        const QString work = QFileInfo(j.folder).path();
        ZoSlidePainter::holdDrawings(work, true);
        auto release = qScopeGuard([&] { ZoSlidePainter::holdDrawings(work, false); });
        bool drawn = false;
        QString why;
        std::thread drawing([&] { drawn = ZoSlidePainter::paint(j, &why); });
        auto join = qScopeGuard([&] {
            cancel = true;
            drawing.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(oneStopped(), 10000);
        // Another folder's hold and release leave it standing.
        ZoSlidePainter::holdDrawings(m_dir.path() + QStringLiteral("/elsewhere"), true);
        ZoSlidePainter::holdDrawings(m_dir.path() + QStringLiteral("/elsewhere"), false);
        QVERIFY(oneStopped());
        if (thenCancel)
            cancel = true;
        else
            ZoSlidePainter::holdDrawings(work, false);
        join.dismiss();
        drawing.join();
        QCOMPARE(drawn, !thenCancel);
        if (!thenCancel)
            QCOMPARE(progress, oneTo(m_pages));
        // Released, it may wait for the next drawing, running; stopped, it was killed.
        if (thenCancel)
            QVERIFY(noDrawingProcess());
        else
            QVERIFY(!oneStopped());
        QCOMPARE(leftOver(j.folder), QStringList());
    }

    // The next drawing, also of another size and format into another folder,
    // is drawn by the same process when it follows at once. Two drawings at
    // once have a process each.
    void processStaysForTheNextDrawing()
    {
        QVector<int> progress;
        QString why;
        QVERIFY2(ZoSlidePainter::paint(job(QStringLiteral("png"), &progress), &why), qPrintable(why));
        const QList<pid_t> first = ZoProcessGroup::childrenOf(::getpid());
        QCOMPARE(first.size(), 1);
        progress.clear();
        ZoPaintJob other = job(QStringLiteral("bmp"), &progress);
        other.size = QSize(640, 359);
        QVERIFY2(ZoSlidePainter::paint(other, &why), qPrintable(why));
        QCOMPARE(progress, oneTo(m_pages));
        QCOMPARE(QImageReader(other.folder + QStringLiteral("/7.bmp")).size(), QSize(640, 359));
        QCOMPARE(ZoProcessGroup::childrenOf(::getpid()), first);

        QVector<int> progressA, progressB;
        const ZoPaintJob a = job(QStringLiteral("png"), &progressA);
        const ZoPaintJob b = job(QStringLiteral("png"), &progressB);
        bool drawnA = false;
        QString whyA;
        std::thread drawingA([&] { drawnA = ZoSlidePainter::paint(a, &whyA); });
        const bool drawnB = ZoSlidePainter::paint(b, &why);
        drawingA.join();
        QVERIFY2(drawnA && drawnB, qPrintable(whyA + why));
        QCOMPARE(progressA, oneTo(m_pages));
        QCOMPARE(progressB, oneTo(m_pages));
        QVERIFY(ZoProcessGroup::childrenOf(::getpid()).size() <= 2);

        // Soon after, a process that drew ends: the heap the drawing grew goes
        // back to the system.
        QTRY_VERIFY_WITH_TIMEOUT(noDrawingProcess(), 10000);

        // A drawing started beforehand finds one waiting, or on its way.
        ZoDrawPool::instance().endIdle();
        ZoSlidePainter::prepare();
        QTRY_COMPARE(ZoProcessGroup::childrenOf(::getpid()).size(), 1);
    }

    // The tests end the waiting processes while work goes on (a changed
    // environment, a count of processes): a drawing still gets a process
    // that lives, never one being ended, and waits for none in vain.
    void endingTheWaitingOnesSparesEveryDrawing()
    {
        const auto deaths = [] { return ZoTestEnv::logText(QString()).count(QLatin1String("ended with signal")); };
        const int deathsBefore = deaths();
        std::atomic<bool> drawing{true};
        std::thread ender([&drawing] {
            while (drawing) {
                ZoSlidePainter::prepare();
                ZoDrawPool::instance().endIdle();
            }
        });
        auto stop = qScopeGuard([&] {
            drawing = false;
            ender.join();
        });
        for (int i = 0; i < 8; ++i) {
            QVector<int> progress;
            QString why;
            QVERIFY2(ZoSlidePainter::paint(job(QStringLiteral("png"), &progress), &why), qPrintable(why));
            QCOMPARE(progress, oneTo(m_pages));
        }
        stop.dismiss();
        drawing = false;
        ender.join();
        QVERIFY2(deaths() == deathsBefore, qPrintable(ZoTestEnv::logTail()));
    }

    // A killed program leaves no drawing process behind: neither one waiting
    // for a drawing, nor one a Pause stopped.
    void killedProgramLeavesNone_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("waiting") << false;
        QTest::newRow("stopped by a hold") << true;
    }

    void killedProgramLeavesNone()
    {
        QFETCH(bool, held);
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--wait-to-be-killed"), m_pdf, m_dir.path() + QStringLiteral("/run%1").arg(++m_run),
                       held ? QStringLiteral("held") : QStringLiteral("waiting")});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine() || program.state() != QProcess::Running, 30000);
        QCOMPARE(program.readLine(), QByteArray("ready\n"));
        const QList<pid_t> pids = ZoProcessGroup::childrenOf(pid_t(program.processId()));
        QCOMPARE(pids.size(), 1);
        QVERIFY(!gone(pids));
        program.kill();
        QVERIFY(program.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(gone(pids), 10000);
    }
};

int main(int argc, char *argv[])
{
    ZoTestEnv zoTestEnv(ZoTestEnv::BuildAppDir);
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--wait-to-be-killed") == 0)
        return waitToBeKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), qstrcmp(argv[4], "held") == 0);
    TestSlidePainter tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_slidepainter.moc"
