// The drawing of slide pictures by drawing processes: a process that dies
// is replaced once, a second death or a refusal fails the drawing, a cancel
// or a hold reaches the processes, and nothing half-written stays.

#include "zoprocessgroup.h"
#include "zorenderfailure.h"
#include "zoslidepainter.h"
#include "zostandinhost.h"
#include "zotestenv.h"

#include <QDir>
#include <QImageReader>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <unistd.h>

namespace {

// VORPANE_DRAW_CRASH for the drawing processes of one test.
auto crashWith(const QByteArray &value)
{
    qputenv("VORPANE_DRAW_CRASH", value);
    return qScopeGuard([] { qunsetenv("VORPANE_DRAW_CRASH"); });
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

// Every drawing process of a job with that many pages has started and stands.
bool allStopped(int pages)
{
    const QList<pid_t> children = ZoProcessGroup::childrenOf(::getpid());
    const int processes = std::max(1, std::min({8, QThread::idealThreadCount(), (pages + 5) / 6}));
    return children.size() == processes && std::all_of(children.begin(), children.end(), [](pid_t pid) {
        return ZoProcessGroup::processState(pid) == 'T';
    });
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

    void cleanup()
    {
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

    // A job's Pause stops its drawing processes, also those that start while
    // it holds; Resume lets them go on, Stop ends them standing.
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
        QTRY_VERIFY_WITH_TIMEOUT(allStopped(m_pages), 10000);
        // Another folder's hold and release leave them standing.
        ZoSlidePainter::holdDrawings(m_dir.path() + QStringLiteral("/elsewhere"), true);
        ZoSlidePainter::holdDrawings(m_dir.path() + QStringLiteral("/elsewhere"), false);
        QVERIFY(allStopped(m_pages));
        if (thenCancel)
            cancel = true;
        else
            ZoSlidePainter::holdDrawings(work, false);
        join.dismiss();
        drawing.join();
        QCOMPARE(drawn, !thenCancel);
        if (!thenCancel)
            QCOMPARE(progress, oneTo(m_pages));
        QVERIFY(noDrawingProcess());
        QCOMPARE(leftOver(j.folder), QStringList());
    }
};

ZO_TEST_MAIN_CORE_BIN(TestSlidePainter)

#include "tst_slidepainter.moc"
