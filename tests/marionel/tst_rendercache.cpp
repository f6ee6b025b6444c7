// The renderer's side of a run with stand-in host programs: time limit,
// cancel, a wrong page count, stopping a show while frames are drawn, which
// file versions, LibreOffice builds, font sets and frames the cache holds
// apart, and what it lets go to stay small.

#include "zocachetrim.h"
#include "zodrawpool.h"
#include "zokarvexinterface.h"
#include "zomediafixtures.h"
#include "zonamedblock.h"
#include "zoplatform.h"
#include "zoprocessgroup.h"
#include "zorendercache.h"
#include "zopresentationfixtures.h"
#include "zoshowfiles.h"
#include "zoslideblocks.h"
#include "zostandinhost.h"
#include "zotestenv.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtTest>

#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

// The suite's render time limit comes back when the test ends, failed or not.
auto oneSecondRenderLimit()
{
    // Keeps the previous value, even an empty one, and sets a one-second limit. The guard restores
    // it when it goes out of scope, so callers must hold it in a named variable or the limit would
    // end at once.
    const QByteArray kept = qgetenv("VORPANE_RENDER_TIMEOUT");
    qputenv("VORPANE_RENDER_TIMEOUT", "1");
    return qScopeGuard([kept] { qputenv("VORPANE_RENDER_TIMEOUT", kept); });
}

const QColor Red(200, 30, 30);
const QColor Green(30, 160, 30);

SlideShowInfo freshInfo()
{
    SlideShowInfo info;
    // Zeroing the struct gives defined fields to read even after a failed open.
    std::memset(&info, 0, sizeof info);
    return info;
}

// The big mark of a 320 x 240 frame of a stand-in page.
bool markedWith(const QString &frame, const QColor &mark)
{
    // Samples the pixel at (60, 50) of the frame. For example, a pixel of (205, 28, 35) still
    // counts as Red.
    const QColor c = QImage(frame).pixelColor(60, 50);
    return qAbs(c.red() - mark.red()) < 12 && qAbs(c.green() - mark.green()) < 12 && qAbs(c.blue() - mark.blue()) < 12;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The kernel stamps change times from a clock that moves in ticks of a few
// milliseconds; a person's edits are never that close.
void letTheFileClockTick()
{
    // A 25 ms pause lets the next change get a later change time than the build that came before
    // it.
    QTest::qSleep(25);
}

QStringList entryFolders()
{
    // Names only, for comparison with entryKey values.
    return QDir(ZoRenderCache::cacheDir() + QStringLiteral("/entries")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// One of the fonts the system has, to be copied into the user's own folder.
QString installedFont()
{
    // The first *.ttf found below /usr/share/fonts, searching subfolders. It is empty when the
    // system has none, which entryFollowsTheFonts checks.
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The drawing processes waiting for the next drawing left aside.
bool nothingLeft(const QString &cache)
{
    // Idle drawing processes are ended first so they are not counted as children. True only when
    // no entry folder is left and this process has no child processes.
    ZoDrawPool::instance().endIdle();
    const QStringList left = QDir(cache + QStringLiteral("/entries")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return left.isEmpty() && ZoProcessGroup::childrenOf(::getpid()).isEmpty();
}

} // namespace

class TestRenderCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_app, m_deck, m_prepared, m_soffice;
    const QString m_usualLo = QStringLiteral("7.4.7.2");
    QString m_lo = m_usualLo;

    // A stand-in host: answers like marionelhost with prepared files.
    void answeringHost(int pdfPages, int packagePages, const QByteArray &before = QByteArray(),
                       const QColor &mark = Red)
    {
        // The host answers pdfPages PDF pages, packagePages package pages and version m_lo. It
        // runs the before lines first and marks its pages with mark.
        QVERIFY(ZoStandInHost::install(m_app, m_prepared, pdfPages, packagePages, m_lo, before, mark));
    }

    // The stand-in soffice and the host answer this LibreOffice version.
    void useLibreOffice(const QString &version)
    {
        m_lo = version;
        // m_lo is set first, so a host installed afterwards answers the same version as soffice.
        QVERIFY(ZoStandInHost::writeScript(m_soffice, QStringLiteral("echo 'LibreOffice %1 40(Build:2)'").arg(version).toUtf8()));
        qputenv("VORPANE_SOFFICE", QFile::encodeName(m_soffice));
    }

    static bool openEntry(const QString &deck, ZoRenderEntry *entry)
    {
        // Opens the cache entry of a deck with nullptr as the second argument.
        return ZoRenderCache::open(deck, nullptr, entry);
    }

    void useNewCache()
    {
        // The counter lives for the whole run, so each call gives a fresh cacheN folder and no
        // entry carries over between tests.
        static int n = 0;
        qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(m_dir.path() + QStringLiteral("/cache%1").arg(++n)));
    }

private slots:
    void initTestCase()
    {
        m_app = qEnvironmentVariable("VORPANE_APP_DIR");
        m_prepared = m_dir.path() + QStringLiteral("/prepared");
        QDir().mkpath(m_prepared);
        m_soffice = m_dir.path() + QStringLiteral("/soffice");
        useLibreOffice(m_lo);
        m_deck = m_dir.path() + QStringLiteral("/deck.pptx");
        QFile deck(m_deck);
        QVERIFY(deck.open(QIODevice::WriteOnly));
        deck.write("not looked at by the stand-in host");
    }

    // Runs after each test function. failedVersionProbeIsAskedAgain points VORPANE_SOFFICE at
    // another script, so it is reset even when the version was not changed.
    void cleanup()
    {
        if (m_lo != m_usualLo)
            useLibreOffice(m_usualLo);
        qputenv("VORPANE_SOFFICE", QFile::encodeName(m_soffice));
    }

    void timeLimitKillsTheRun()
    {
        useNewCache();
        // The host starts a 60-second sleep and waits for it, so only the render limit can end the
        // run early.
        QVERIFY(ZoStandInHost::writeScript(m_app + QStringLiteral("/marionelhost"), "sleep 60 & wait"));
        const auto limit = oneSecondRenderLimit();
        ZoKarvexInterface *k = createKarvex();
        QElapsedTimer clock;
        clock.start();
        SlideShowInfo info = freshInfo();
        // With a one-second limit the open fails. The 45 s bound below leaves ample room while
        // staying far under the host's 60 s.
        QVERIFY(!k->openPresentation(m_deck, &info));
        // Ended by its limit, long before the host's own 60 s.
        QVERIFY2(clock.elapsed() < 45000, qPrintable(QString::number(clock.elapsed())));
        destroyKarvex(&k);
        // The killed run must leave neither an entry folder nor a child process behind.
        QVERIFY(nothingLeft(ZoRenderCache::cacheDir()));
    }

    void closeCancelsTheRun()
    {
        useNewCache();
        QVERIFY(ZoStandInHost::writeScript(m_app + QStringLiteral("/marionelhost"), "sleep 60 & wait"));
        ZoKarvexInterface *k = createKarvex();
        // Starts as true, so the check below fails if the open thread never stores its result.
        bool opened = true;
        QElapsedTimer clock;
        clock.start();
        std::thread opener([&] {
            SlideShowInfo info = freshInfo();
            opened = k->openPresentation(m_deck, &info);
        });
        QTest::qWait(300);
        // close is called from the test thread while openPresentation waits in the other thread.
        k->close();
        opener.join();
        QVERIFY(!opened);
        // Cancelled, long before the host's own 60 s.
        QVERIFY2(clock.elapsed() < 45000, qPrintable(QString::number(clock.elapsed())));
        destroyKarvex(&k);
        QVERIFY(nothingLeft(ZoRenderCache::cacheDir()));
    }

    void pageCountsMustAgree_data()
    {
        QTest::addColumn<int>("pdfPages");
        QTest::addColumn<int>("packagePages");
        QTest::addColumn<bool>("opens");
        QTest::newRow("agree") << 3 << 3 << true;
        QTest::newRow("pdf one page short") << 2 << 3 << false;
        QTest::newRow("pdf one page more") << 4 << 3 << false;
    }
    // The open fails whenever the PDF and package page counts differ, whichever is larger, and the
    // failed entry is removed. On agreement the deck opens with 3 slides and width 720, without
    // its own timings.
    void pageCountsMustAgree()
    {
        QFETCH(int, pdfPages);
        QFETCH(int, packagePages);
        QFETCH(bool, opens);
        useNewCache();
        answeringHost(pdfPages, packagePages);
        ZoKarvexInterface *k = createKarvex();
        SlideShowInfo info = freshInfo();
        QCOMPARE(k->openPresentation(m_deck, &info), opens);
        destroyKarvex(&k);
        if (opens) {
            QCOMPARE(info.slideCount, 3);
            QCOMPARE(info.width, 720);
            QVERIFY(!info.hasOwnTimings);
        } else {
            QVERIFY(nothingLeft(ZoRenderCache::cacheDir()));
        }
    }

    void twoThreadsOpenOneNewFile()
    {
        useNewCache();
        // The host sleeps 0.3 s before answering, so both opens are underway at once.
        answeringHost(3, 3, "sleep 0.3\n");
        bool opened[2] = {false, false};
        auto open = [this](bool *result) {
            ZoKarvexInterface *k = createKarvex();
            SlideShowInfo info = freshInfo();
            *result = k->openPresentation(m_deck, &info) && info.slideCount == 3;
            destroyKarvex(&k);
        };
        std::thread first(open, &opened[0]);
        std::thread second(open, &opened[1]);
        first.join();
        second.join();
        QVERIFY(opened[0] && opened[1]);
        const QStringList entries =
            QDir(ZoRenderCache::cacheDir() + QStringLiteral("/entries")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Both opens succeed and share exactly one entry folder, named by entryKey.
        QCOMPARE(entries, QStringList{ZoRenderCache::entryKey(m_deck)});
    }

    // The viewer's import may go on only with the deck open.
    void viewerReadinessOpensTheDeck()
    {
        useNewCache();
        answeringHost(3, 2);   // the PDF's pages are not the shown slides
        const int runs = ZoRenderCache::hostRuns();
        ZoKarvexInterface *k = createKarvex();
        k->setPowerPointMode(false);
        // A missing file still lets startPlayer return true, but the player is not ready and no
        // host run is made.
        QVERIFY(k->startPlayer(nullptr, m_dir.path() + QStringLiteral("/missing.pptx"), 0, true));
        QVERIFY(!k->isReady());
        QCOMPARE(ZoRenderCache::hostRuns(), runs);
        // With a PDF of 3 pages against 2 shown slides the build fails: not ready, and nothing is
        // left behind.
        QVERIFY(k->startPlayer(nullptr, m_deck, 0, true));
        QVERIFY(!k->isReady());
        QVERIFY(nothingLeft(qEnvironmentVariable("VORPANE_RENDER_CACHE")));
        answeringHost(3, 3);
        QVERIFY(k->isReady());
        // Two runs: the build that failed and the one isReady made after the host was fixed.
        QCOMPARE(ZoRenderCache::hostRuns(), runs + 2);
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(m_deck, &info));   // from the cache
        QCOMPARE(info.slideCount, 3);
        QCOMPARE(ZoRenderCache::hostRuns(), runs + 2);
        k->close();
        destroyKarvex(&k);
    }

    void missingHostFails()
    {
        useNewCache();
        // With the host removed the open fails. Later tests write the host again through
        // answeringHost.
        QFile::remove(m_app + QStringLiteral("/marionelhost"));
        ZoKarvexInterface *k = createKarvex();
        SlideShowInfo info = freshInfo();
        QVERIFY(!k->openPresentation(m_deck, &info));
        destroyKarvex(&k);
    }

    void destroyStopsTheFrames()
    {
        useNewCache();
        // 150 pages give the show enough frames that destroying the instance interrupts the
        // drawing.
        const int pages = 150;
        answeringHost(pages, pages);
        const QString folder = m_dir.path() + QStringLiteral("/show/");
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        QVERIFY(block.attachOrCreate(ZoSlideBlocks::BlockSize));
        auto *b = static_cast<SlideShowBlock *>(block.data());
        // The shared block is zeroed before the size and record folder are written, so a non-zero
        // state or error afterwards comes from the show.
        std::memset(b, 0, sizeof *b);
        b->width = 1920;
        b->height = 1440;
        QVERIFY(block.writeUtf16(offsetof(SlideShowBlock, recordFolder), 256, folder));

        ZoKarvexInterface *k = createKarvex();
        k->setPowerPointMode(true);
        k->startPlayer(nullptr, m_deck, 0, true);
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(m_deck, &info));
        QVERIFY(k->playShow(m_deck, 540, 720, 2, false));
        destroyKarvex(&k);
        QVERIFY(!k);
        const int frames = QDir(folder + QStringLiteral("frames")).entryList({QStringLiteral("*.png")}).size();
        // Fewer frames than pages show that the drawing stopped. No .part files and no 1.bzp may
        // be left.
        QVERIFY(frames < pages);
        QVERIFY(QDir(folder + QStringLiteral("frames")).entryList({QStringLiteral("*.part")}).isEmpty());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("1.bzp")));
        // Destroying the instance must leave the block's state and error at 0.
        QCOMPARE(b->state, 0);
        QCOMPARE(b->error, 0);

        // The next show of the process may start.
        ZoKarvexInterface *again = createKarvex();
        QVERIFY(again->openPresentation(m_deck, &info));
        QVERIFY(again->playShow(m_deck, 540, 720, 2, false));
        destroyKarvex(&again);
    }

    // Reading the deck must not rebuild it. Any change of content must, even with size and
    // modification time kept.
    void fileVersions_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("builtAgain");
        QTest::newRow("unchanged") << "none" << false;
        QTest::newRow("read") << "read" << false;
        QTest::newRow("rewritten") << "rewrite" << true;
        QTest::newRow("rewritten in place, size and time kept") << "in place" << true;
        QTest::newRow("replaced by a copy keeping size and time") << "copy" << true;
    }
    void fileVersions()
    {
        QFETCH(QString, change);
        QFETCH(bool, builtAgain);
        useNewCache();
        answeringHost(3, 3);
        const QString deck = m_dir.filePath(QStringLiteral("versions.pptx"));
        const QByteArray other = "the second version";
        QVERIFY(writeFile(deck, "the first version!"));
        ZoRenderEntry entry;
        QVERIFY(openEntry(deck, &entry));
        const int runs = ZoRenderCache::hostRuns();
        letTheFileClockTick();
        if (change == QLatin1String("read")) {
            QFile f(deck);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().isEmpty());
        } else if (change == QLatin1String("rewrite")) {
            QVERIFY(writeFile(deck, other + " and more"));
        } else if (change == QLatin1String("in place")) {
            QVERIFY(ZoMediaFixtures::overwriteKeepingTimes(deck, other));
        } else if (change == QLatin1String("copy")) {
            QVERIFY(ZoMediaFixtures::replaceKeepingTimes(deck, other));
        }
        if (change == QLatin1String("in place") || change == QLatin1String("copy"))
            QCOMPARE(QFileInfo(deck).size(), qint64(other.size()));
        QVERIFY(openEntry(deck, &entry));
        QCOMPARE(ZoRenderCache::hostRuns() - runs, builtAgain ? 1 : 0);
    }

    // Installing the font a deck lacks must reach its slides.
    void entryFollowsTheFonts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("builtAgain");
        QTest::newRow("fonts unchanged") << "none" << false;
        QTest::newRow("font added to the user's folder") << "add" << true;
        QTest::newRow("font taken away") << "remove" << true;
    }
    void entryFollowsTheFonts()
    {
        QFETCH(QString, change);
        QFETCH(bool, builtAgain);
        useNewCache();
        answeringHost(3, 3);
        const QString font = installedFont();
        QVERIFY(!font.isEmpty());
        const QString userFonts = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/fonts");
        const QString copy = userFonts + QStringLiteral("/added.ttf");
        QDir(userFonts).removeRecursively();
        QVERIFY(QDir().mkpath(userFonts));
        // For the remove row the font is in the user folder before the first open, so taking it
        // away is the change.
        if (change == QLatin1String("remove"))
            QVERIFY(QFile::copy(font, copy));
        ZoRenderEntry entry;
        QVERIFY(openEntry(m_deck, &entry));
        const int runs = ZoRenderCache::hostRuns();
        letTheFileClockTick();
        if (change == QLatin1String("add"))
            QVERIFY(QFile::copy(font, copy));
        else if (change == QLatin1String("remove"))
            QVERIFY(QFile::remove(copy));
        // The open after the change rebuilds once; the open after that uses the rebuilt entry.
        QVERIFY(openEntry(m_deck, &entry));
        QCOMPARE(ZoRenderCache::hostRuns() - runs, builtAgain ? 1 : 0);
        QVERIFY(openEntry(m_deck, &entry));
        QCOMPARE(ZoRenderCache::hostRuns() - runs, builtAgain ? 1 : 0);
        QDir(userFonts).removeRecursively();
    }

    void olderVersionsMakeRoom_data()
    {
        QTest::addColumn<bool>("olderInUse");
        QTest::newRow("older version released") << false;
        QTest::newRow("older version still in use") << true;
    }
    void olderVersionsMakeRoom()
    {
        QFETCH(bool, olderInUse);
        useNewCache();
        answeringHost(3, 3);
        const QString deck = m_dir.filePath(QStringLiteral("edited.pptx"));
        QVERIFY(writeFile(deck, "the first version"));
        ZoRenderEntry older;
        QVERIFY(openEntry(deck, &older));
        const QString olderFolder = QFileInfo(older.folder).fileName();
        // Assigning an empty entry releases the older version before the deck is rewritten.
        if (!olderInUse)
            older = ZoRenderEntry();
        letTheFileClockTick();
        QVERIFY(writeFile(deck, "the second version"));
        ZoRenderEntry newer;
        QVERIFY(openEntry(deck, &newer));
        QStringList expected{ZoRenderCache::entryKey(deck)};
        if (olderInUse)
            expected << olderFolder;
        expected.sort();
        // A released older version is gone after the newer one opens. One still held keeps its
        // folder beside the newer entry's.
        QCOMPARE(entryFolders(), expected);
    }

    // Each row: the decks opened in turn (a "+" keeps that one in use to the
    // end) and the entries left when two of them fit.
    void cacheStaysUnderItsLimit_data()
    {
        QTest::addColumn<QStringList>("opens");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("least recently used goes first") << QStringList{"a", "b", "c"} << QStringList{"b", "c"};
        QTest::newRow("a use keeps an entry") << QStringList{"a", "b", "a", "c"} << QStringList{"a", "c"};
        QTest::newRow("an entry in use stays") << QStringList{"+a", "b", "c"} << QStringList{"a", "c"};
    }
    void cacheStaysUnderItsLimit()
    {
        QFETCH(QStringList, opens);
        QFETCH(QStringList, left);
        useNewCache();
        answeringHost(3, 3);
        QVector<ZoRenderEntry> held;
        for (const QString &open : opens) {
            // The last character is the deck name, so "+a" opens a.pptx. Each deck file is written
            // once, so reopening it finds the same entry.
            const QString name = open.right(1);
            const QString deck = m_dir.filePath(name + QStringLiteral(".pptx"));
            if (!QFileInfo::exists(deck))
                QVERIFY(writeFile(deck, name.toUtf8()));
            ZoRenderEntry entry;
            QVERIFY(openEntry(deck, &entry));
            if (open.startsWith(QLatin1Char('+')))
                held << entry;
            // Set once, after the first open: 2.5 times the size of one entry, so two entries fit
            // and a third does not. In the row a, b, a, c, reopening a leaves b least recently
            // used, so opening c drops b.
            if (qEnvironmentVariableIsEmpty("VORPANE_RENDER_CACHE_LIMIT"))
                qputenv("VORPANE_RENDER_CACHE_LIMIT", QByteArray::number(ZoCacheTrim::bytesUnder(entry.folder) * 5 / 2));
            letTheFileClockTick();
        }
        // Unset so the limit does not reach later tests.
        qunsetenv("VORPANE_RENDER_CACHE_LIMIT");
        QStringList expected;
        for (const QString &name : left)
            expected << ZoRenderCache::entryKey(m_dir.filePath(name + QStringLiteral(".pptx")));
        expected.sort();
        QCOMPARE(entryFolders(), expected);
    }

    void entryOfAnotherLibreOfficeIsBuiltAgain()
    {
        useNewCache();
        answeringHost(3, 3);
        ZoRenderEntry entry;
        QVERIFY(openEntry(m_deck, &entry));
        const int runs = ZoRenderCache::hostRuns();
        useLibreOffice(QStringLiteral("24.2.7.2"));
        answeringHost(3, 3);
        QVERIFY(openEntry(m_deck, &entry));
        QCOMPARE(ZoRenderCache::hostRuns(), runs + 1);
        QCOMPARE(entry.lo, QStringLiteral("24.2.7.2"));
        QVERIFY(openEntry(m_deck, &entry));
        QCOMPARE(ZoRenderCache::hostRuns(), runs + 1);
    }

    void failedVersionProbeIsAskedAgain()
    {
        useNewCache();
        answeringHost(3, 3);
        // The script stays as it is, so nothing of the installation changes.
        const QString ready = m_dir.filePath(QStringLiteral("soffice-ready"));
        const QString flaky = m_dir.filePath(QStringLiteral("flaky/soffice"));
        QDir().mkpath(QFileInfo(flaky).path());
        // The script fails until the ready file exists and answers with the current version
        // afterwards.
        QVERIFY(ZoStandInHost::writeScript(flaky, QStringLiteral("[ -e '%1' ] || exit 1\necho 'LibreOffice %2 40(Build:2)'")
                                       .arg(ready, m_lo).toUtf8()));
        qputenv("VORPANE_SOFFICE", QFile::encodeName(flaky));
        ZoKarvexInterface *k = createKarvex();
        SlideShowInfo info = freshInfo();
        QVERIFY(!k->isAutomationUsable());
        QVERIFY(!k->openPresentation(m_deck, &info));
        QVERIFY(writeFile(ready, QByteArray()));
        // A failed probe is not kept: once the file exists, automation becomes usable and the deck
        // opens without a new installation.
        QVERIFY(k->isAutomationUsable());
        QVERIFY(k->openPresentation(m_deck, &info));
        QCOMPARE(info.slideCount, 3);
        destroyKarvex(&k);
    }

    // A task's folder keeps its frames from one conversion to the next.
    void framesFollowTheirEntry_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("drawnAgain");
        QTest::newRow("unchanged") << "none" << false;
        QTest::newRow("deck rewritten, size and time kept") << "deck" << true;
        QTest::newRow("entry built again") << "entry" << true;
    }
    void framesFollowTheirEntry()
    {
        QFETCH(QString, change);
        QFETCH(bool, drawnAgain);
        useNewCache();
        answeringHost(3, 3, QByteArray(), Red);
        const QString deck = m_dir.filePath(QStringLiteral("framed.pptx"));
        QVERIFY(writeFile(deck, "the first version!"));
        QTemporaryDir frames;
        const QSize size(320, 240);
        QString error;
        ZoRenderEntry entry;
        QVERIFY(openEntry(deck, &entry));
        // The first conversion draws three frames marked Red.
        QVERIFY2(ZoShowFiles::makeFrames(entry, frames.path(), size, {}, nullptr, &error), qPrintable(error));
        QVERIFY(markedWith(frames.filePath(QStringLiteral("1.png")), Red));
        const QString firstFrame = ZoPlatform::fileStamp(frames.filePath(QStringLiteral("1.png")));

        // The host now marks Green, so frames drawn again can be told from the kept ones.
        answeringHost(3, 3, QByteArray(), Green);
        letTheFileClockTick();
        if (change == QLatin1String("deck"))
            QVERIFY(ZoMediaFixtures::overwriteKeepingTimes(deck, "the second version"));
        else if (change == QLatin1String("entry"))
            QVERIFY(QFile::remove(entry.pdf()));
        QVERIFY(openEntry(deck, &entry));
        QList<int> progress;
        QVERIFY2(ZoShowFiles::makeFrames(entry, frames.path(), size, [&](int n) { progress << n; }, nullptr, &error),
                 qPrintable(error));
        // The progress callback reports every page in order, whether the frames were kept or drawn
        // again.
        QCOMPARE(progress, (QList<int>{1, 2, 3}));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(markedWith(frames.filePath(QStringLiteral("%1.png").arg(i)), drawnAgain ? Green : Red));
        // The stamp of frame 1 changes exactly when the frames are drawn again.
        QCOMPARE(ZoPlatform::fileStamp(frames.filePath(QStringLiteral("1.png"))) != firstFrame, drawnAgain);
    }

    // What the cache holds is the program's own and disposable: whatever of
    // it cannot be used is made anew and the deck opens. Spoils of an entry
    // come after its first open, the others before it.
    void unusableCacheMadeAnew_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<bool>("ofEntry");
        QTest::newRow("info.json without twips") << "no twips" << true;
        QTest::newRow("twips a text") << "twips text" << true;
        QTest::newRow("twips one number") << "twips short" << true;
        QTest::newRow("pages a text") << "pages text" << true;
        QTest::newRow("no LibreOffice version") << "no lo" << true;
        QTest::newRow("a source slide a number") << "slide number" << true;
        QTest::newRow("info.json an array") << "info array" << true;
        QTest::newRow("info.json not JSON") << "info garbage" << true;
        QTest::newRow("the entry a file") << "entry file" << true;
        QTest::newRow("the entry's lock a folder") << "entry lock folder" << true;
        QTest::newRow("the LibreOffice profile a file") << "profile file" << false;
        QTest::newRow("the LibreOffice profile's lock a folder") << "profile lock folder" << false;
        QTest::newRow("the entries folder a file") << "entries file" << false;
        QTest::newRow("the cache folder a file") << "cache file" << false;
    }
    // Rows with ofEntry spoil the entry after a first open; the others spoil the cache before any
    // open. In every row exactly one host run follows.
    void unusableCacheMadeAnew()
    {
        QFETCH(QString, spoil);
        QFETCH(bool, ofEntry);
        useNewCache();
        // As marionelhost: it makes its profile folder and takes the lock beside it.
        answeringHost(3, 3, "mkdir -p \"$4\" || exit 3\n[ ! -d \"$4.lock\" ] || exit 3\n");
        // A lock that cannot be taken ends the wait at the time limit's end.
        const auto limit = oneSecondRenderLimit();
        const QString cache = ZoRenderCache::cacheDir();
        const QString folder = cache + QStringLiteral("/entries/") + ZoRenderCache::entryKey(m_deck);
        const QString info = folder + QStringLiteral("/info.json");
        // Reads info.json, applies the change to its object and writes it back.
        const auto changeInfo = [&info](const std::function<void(QJsonObject *)> &change) {
            QFile f(info);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            f.close();
            change(&o);
            QVERIFY(writeFile(info, QJsonDocument(o).toJson()));
        };
        ZoRenderEntry entry;
        if (ofEntry)
            QVERIFY(openEntry(m_deck, &entry));
        const int runs = ZoRenderCache::hostRuns();
        if (spoil == QLatin1String("no twips")) {
            changeInfo([](QJsonObject *o) { o->remove(QStringLiteral("twips")); });
        } else if (spoil == QLatin1String("twips text")) {
            changeInfo([](QJsonObject *o) { o->insert(QStringLiteral("twips"), QStringLiteral("14400x10800")); });
        } else if (spoil == QLatin1String("twips short")) {
            changeInfo([](QJsonObject *o) { o->insert(QStringLiteral("twips"), QJsonArray{14400}); });
        } else if (spoil == QLatin1String("pages text")) {
            changeInfo([](QJsonObject *o) { o->insert(QStringLiteral("pages"), QStringLiteral("3")); });
        } else if (spoil == QLatin1String("no lo")) {
            changeInfo([](QJsonObject *o) { o->remove(QStringLiteral("lo")); });
        } else if (spoil == QLatin1String("slide number")) {
            changeInfo([](QJsonObject *o) { o->insert(QStringLiteral("sourceSlides"), QJsonArray{1, 2, 3}); });
        } else if (spoil == QLatin1String("info array")) {
            QVERIFY(writeFile(info, "[1, 2, 3]"));
        } else if (spoil == QLatin1String("info garbage")) {
            QVERIFY(writeFile(info, "{\"pages\": 3, \"twi"));
        } else if (spoil == QLatin1String("entry file")) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(writeFile(folder, "not a folder"));
        } else if (spoil == QLatin1String("entry lock folder")) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir().mkpath(folder + QStringLiteral(".lock/inside")));
        } else if (spoil == QLatin1String("profile file")) {
            QVERIFY(QDir().mkpath(cache));
            QVERIFY(writeFile(cache + QStringLiteral("/lok-profile"), "not a folder"));
        } else if (spoil == QLatin1String("profile lock folder")) {
            QVERIFY(QDir().mkpath(cache + QStringLiteral("/lok-profile.lock")));
        } else if (spoil == QLatin1String("entries file")) {
            QVERIFY(QDir().mkpath(cache));
            QVERIFY(writeFile(cache + QStringLiteral("/entries"), "not a folder"));
        } else if (spoil == QLatin1String("cache file")) {
            QVERIFY(QDir().mkpath(QFileInfo(cache).path()));
            QVERIFY(writeFile(cache, "not a folder"));
        }

        // Whatever the spoil, the deck opens with one host run, 3 pages, twips 14400 by 10800, the
        // usual folder and a profile folder.
        const bool opened = openEntry(m_deck, &entry);
        QVERIFY(opened);
        QCOMPARE(ZoRenderCache::hostRuns(), runs + 1);
        QCOMPARE(entry.pages, 3);
        QCOMPARE(entry.twips, QSize(14400, 10800));
        QCOMPARE(entry.folder, folder);
        QVERIFY(QFileInfo(cache + QStringLiteral("/lok-profile")).isDir());
        // Built anew, the entry is used from then on.
        QVERIFY(openEntry(m_deck, &entry));
        QCOMPARE(ZoRenderCache::hostRuns(), runs + 1);
    }
};

ZO_TEST_MAIN_CORE(TestRenderCache)
#include "tst_rendercache.moc"
