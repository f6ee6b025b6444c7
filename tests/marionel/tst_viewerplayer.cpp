// The viewer player driven as the program drives it: the import handshake
// of "SLIDEHEIGHTWIDTH" and a show advanced by messages, with LibreOffice.

#include "zokarvexinterface.h"
#include "zomsgbus.h"
#include "zonamedblock.h"
#include "zopresentationfixtures.h"
#include "zoslideblocks.h"
#include "zorenderertestkit.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <cstring>

namespace Fx = ZoPresentationFixtures;

namespace {

// Counts the slide-change callbacks that startShow hands to startPlayer; timerShow sets it to 0
// before its show, and both show tests expect it to stay 0 afterwards.
int g_notes = 0;
void onSlideChanged(SlideChangeNote *)
{
    ++g_notes;
}

// Every test in this file uses this guard; showEndsWithoutTheEndPair reaches its member k directly
// to destroy the interface while the guard is still in scope.
struct ViewerKarvex : KarvexGuard
{
    ViewerKarvex() : KarvexGuard(false) {}
};

// The player's four window ids, 0 until found; allGone is checked both before the player is
// resumed and after it closes.
struct Windows
{
    ZoWinId msg = 0, info = 0, screen = 0, pane = 0;
    bool allGone() const
    {
        return !ZoMsgBus::isWindow(msg) && !ZoMsgBus::isWindow(info) && !ZoMsgBus::isWindow(screen)
            && !ZoMsgBus::isWindow(pane);
    }
};

// Searches afresh on each call, so the tests poll it with QTRY until the windows exist; the pane
// is looked up as a child of whatever screen window was found.
Windows findWindows()
{
    Windows w;
    w.msg = ZoMsgBus::findWindow(QStringLiteral("MsgClass"), QStringLiteral("MsgWindow"));
    w.info = ZoMsgBus::findWindow(QStringLiteral("MsgInfoClass"), QStringLiteral("MsgInfoWindow"));
    w.screen = ZoMsgBus::findWindow(QStringLiteral("screenClass"));
    w.pane = ZoMsgBus::findChild(w.screen, QStringLiteral("paneClassDC"));
    return w;
}

// Takes the text after the 9 characters of "duration " on each matching line, so "duration 0.62"
// gives 0.62. A file that cannot be opened gives an empty vector, which then fails the callers'
// size checks.
QVector<double> segmentDurations(const QString &path)
{
    QVector<double> seconds;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("duration ")))
                seconds << line.mid(9).toDouble();
    return seconds;
}

} // namespace

// All tests play the deck that initTestCase makes, and each one writes into its own folder under
// m_work.
class TestViewerPlayer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;
    QString m_deck;

    // A sampled or recorded show of the deck, started as the sampling
    // thread starts it in viewer mode; null when a step fails.
    SlideShowBlock *startShow(KarvexGuard &k, ZoNamedBlock &block, const QString &folder, bool record)
    {
        // The checks are chained with ||, so the first failing step skips the rest and the caller
        // gets null; the deck must report 3 slides and no timings of its own.
        SlideShowBlock *b = prepareShowBlock(block, folder, record);
        ZoPlayerHandle handle = k->startPlayer(onSlideChanged, m_deck, 0, true);
        SlideShowInfo info = freshInfo();
        // No own timings: the program's timer or the presenter advances.
        if (!b || !k->openPresentation(m_deck, &info) || info.slideCount != 3 || info.hasOwnTimings
            || !k->playShow(m_deck, 540, 720, 1, record) || !resumePlayer(handle))
            return nullptr;
        return b;
    }

private slots:
    void initTestCase()
    {
        qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
        // The interface is made only for the usability check and destroyed before QSKIP; skipping
        // in initTestCase skips every test in the class.
        ZoKarvexInterface *k = createKarvex();
        const bool usable = k->isAutomationUsable();
        destroyKarvex(&k);
        if (!usable)
            QSKIP("LibreOffice is not usable here");
        m_deck = Fx::standardDeck(QStringLiteral("pptx"));
        QVERIFY(!m_deck.isEmpty());
    }

    void importHandshake()
    {
        const QString folder = m_work.path() + QStringLiteral("/import pictures");
        QDir().mkpath(folder);
        // An empty 4.bmp left from an earlier export; the listing after the export must show only
        // 1.bmp to 3.bmp, so the export has to remove pictures beyond the deck's count.
        QFile stale(folder + QStringLiteral("/4.bmp"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        ZoNamedBlock sizeBlock(QString::fromLatin1(ZoSlideBlocks::SizeBlockKey));
        QVERIFY(sizeBlock.attachOrCreate(ZoSlideBlocks::BlockSize));
        auto *b = static_cast<SlideSizeBlock *>(sizeBlock.data());
        // Zeroed first so that windowReady, exportDone and the size fields read back only what the
        // player writes into them.
        std::memset(b, 0, sizeof *b);
        QVERIFY(sizeBlock.write8Bit(offsetof(SlideSizeBlock, pictureFolder), ZoSlideBlocks::PictureFolderBytes,
                                    folder.toUtf8()));

        ZoPlayerHandle handle = nullptr;
        Windows w;
        {
            ViewerKarvex k;
            // The handle outlives the guard, so that resumePlayer can be shown to fail once the
            // player is gone.
            handle = k->startPlayer(nullptr, m_deck, 0, true);
            QVERIFY(handle);
            QVERIFY(findWindows().allGone());   // made, not started
            QVERIFY(k->isReady());
            QVERIFY(resumePlayer(handle));
            QTRY_VERIFY(ZoMsgBus::isWindow(findWindows().info));
            w = findWindows();
            QVERIFY(ZoMsgBus::isWindow(w.msg));
            QVERIFY(ZoMsgBus::isWindow(w.pane));
            QCOMPARE(int(b->windowReady), 1);
            QCOMPARE(b->slideCount, 3);
            QCOMPARE(QSize(b->width, b->height), QSize(640, 480));
            QCOMPARE(b->exportHint, 0);

            // The nudge is taken and ignored; the export starts with the second start.
            ZoMsgBus::sendMessage(w.pane, 6, 1);
            ZoMsgBus::sendMessage(w.info, PlayerStartExportMsg);
            // Ending the show right after the first start must not start the export, so exportDone
            // is still 0 after 200 ms.
            ZoMsgBus::sendMessage(w.info, PlayerEndShowMsg);
            QTest::qWait(200);
            QCOMPARE(int(b->exportDone), 0);
            ZoMsgBus::sendMessage(w.info, PlayerStartExportMsg);
            QTRY_COMPARE_WITH_TIMEOUT(int(b->exportDone), 1, kZoWaitMs);
            QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"1.bmp", "2.bmp", "3.bmp"}));
            for (int i = 1; i <= 3; ++i)
                QCOMPARE(QImageReader(folder + QStringLiteral("/%1.bmp").arg(i)).size(), QSize(640, 480));
            // Sent only after the pictures have been checked; close then has to remove all four
            // windows.
            ZoMsgBus::sendMessage(w.info, PlayerFinishExportMsg);
            k->close();
            QVERIFY(w.allGone());
        }
        QVERIFY(!resumePlayer(handle));   // its player is gone
    }

    void timerShow()
    {
        const QString folder = m_work.path() + QStringLiteral("/show/");
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        ViewerKarvex k;
        g_notes = 0;
        SlideShowBlock *b = startShow(k, block, folder, false);
        QVERIFY(b);
        QCOMPARE(b->slideCount, 3);
        // The frames are already on disk when startShow returns, before any play message has been
        // posted.
        QCOMPARE(QImageReader(folder + QStringLiteral("frames/3.png")).size(), QSize(320, 240));
        QTRY_VERIFY(ZoMsgBus::isWindow(findWindows().msg));
        const Windows w = findWindows();

        // Posted rather than sent, so the message is handled later and the test polls
        // timerAdvance.
        QVERIFY(ZoMsgBus::postMessage(w.msg, PlayerPlayMsg));
        // The player's thread shows slide 1 before it starts its time: the
        // waits below begin once the whole play message is done.
        QTRY_COMPARE(int(b->timerAdvance), 1);
        QCOMPARE(b->currentSlide, 1);
        // Slides shown for 0.6, 0.3 and 0.1 s; the time after the last one
        // is over does not count.
        const int shown[] = {600, 300, 100};
        // Traced: after 600 ms a tick and a next show slide 2; after 300 ms, slide 3; after 100 ms
        // the next finds no further slide, so it stays on 3 and finished becomes 1.
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(shown[i]);
            ZoMsgBus::sendMessage(w.msg, PlayerTickMsg);
            ZoMsgBus::sendMessage(w.msg, PlayerNextSlideMsg);
            QCOMPARE(b->currentSlide, i < 2 ? i + 2 : 3);
            QCOMPARE(int(b->finished), i < 2 ? 0 : 1);
        }
        QTest::qWait(1500);
        ZoMsgBus::sendMessage(w.msg, PlayerNextSlideMsg);
        QCOMPARE(b->state, 0);   // the files come with the end
        ZoMsgBus::sendMessage(w.msg, PlayerEndShowMsg);
        ZoMsgBus::sendMessage(w.msg, PlayerCloseMsg);
        // Only after the end message and the close together does the state reach 3.
        QCOMPARE(b->state, 3);
        QCOMPARE(b->error, 0);

        const QVector<double> seconds = segmentDurations(folder + QStringLiteral("1.bzp"));
        QCOMPARE(seconds.size(), 3);
        double total = 0;
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(seconds[i] >= shown[i] / 1000.0, qPrintable(QString::number(seconds[i])));
            total += seconds[i];
        }
        QVERIFY2(seconds[2] < 1.5, qPrintable(QString::number(seconds[2])));
        // The block's duration is the sum of the three segments to within a millisecond, about 1.0
        // s plus message delays.
        QVERIFY(qAbs(b->duration - total) < 0.001);
        QCOMPARE(QFileInfo(folder + QStringLiteral("1.dat")).size(), 528);   // slide 1's sound
        QCOMPARE(g_notes, 0);   // the viewer reports through the block only
        k->close();
        QVERIFY(w.allGone());
    }

    // Recorded in viewer mode: the presenter moves through the show window,
    // the record panel's play and pause come as messages.
    void recordedShow()
    {
        const QString folder = m_work.path() + QStringLiteral("/recorded/");
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        ViewerKarvex k;
        SlideShowBlock *b = startShow(k, block, folder, true);
        QVERIFY(b);
        QWidget *window = visibleShowWindow();
        QVERIFY(window);
        // The QPointer turns null when the window is deleted after Escape, so the test can wait
        // for that without touching a freed widget.
        const QPointer<QWidget> guard(window);
        QCOMPARE(b->currentSlide, 1);
        QTRY_VERIFY(ZoMsgBus::isWindow(findWindows().msg));
        const ZoWinId msg = findWindows().msg;

        ZoMsgBus::postMessage(msg, PlayerPauseMsg);
        QTest::keyClick(window, Qt::Key_Right);   // moved while paused: not recorded
        QTRY_COMPARE(b->currentSlide, 2);
        ZoMsgBus::postMessage(msg, PlayerPlayMsg);
        // The 200 ms wait starts only once the show reports state 1, so slide 2's segment must
        // last at least 0.2 s.
        QTRY_COMPARE(k->showState(), 1);
        QTest::qWait(200);
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(b->currentSlide, 3);
        QTest::qWait(100);
        // Sent rather than posted, so the pause has taken effect and showState reads 2 at once.
        ZoMsgBus::sendMessage(msg, PlayerPauseMsg);
        QCOMPARE(k->showState(), 2);
        QCOMPARE(int(b->timerAdvance), 0);   // the presenter advances, not the program
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(b->state, 3);
        QTRY_VERIFY(guard.isNull());
        const QVector<double> seconds = segmentDurations(folder + QStringLiteral("1.bzp"));
        QCOMPARE(seconds.size(), 2);    // one play run: slides 2 and 3
        // Traced: 200 ms on slide 2, then 100 ms on slide 3 before the pause, giving segments of
        // at least 0.2 s and 0.1 s.
        QVERIFY(seconds[0] >= 0.2 && seconds[1] >= 0.1);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("2.bzp")));
        QCOMPARE(g_notes, 0);
    }

    void showEndsWithoutTheEndPair_data()
    {
        QTest::addColumn<bool>("played");
        QTest::newRow("ended before playing") << false;
        QTest::newRow("destroyed while playing") << true;
    }
    // Neither the end nor the close message is sent; destroying the interface alone must bring the
    // state to 3, remove the windows and leave the files that were written.
    void showEndsWithoutTheEndPair()
    {
        QFETCH(bool, played);
        const QString folder = m_work.path() + QStringLiteral("/ended-%1/").arg(played);
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        ViewerKarvex k;
        SlideShowBlock *b = startShow(k, block, folder, false);
        QVERIFY(b);
        QTRY_VERIFY(ZoMsgBus::isWindow(findWindows().msg));
        if (played) {
            ZoMsgBus::postMessage(findWindows().msg, PlayerPlayMsg);
            QTRY_COMPARE(b->currentSlide, 1);
            QTest::qWait(100);
        }
        // Destroys the interface held by the guard directly, with no end-of-show messages first.
        destroyKarvex(&k.k);
        QCOMPARE(b->state, 3);
        QVERIFY(findWindows().allGone());
        // 1.bzp exists only if the show was played, while 1.dat is written in both cases; when
        // nothing was played the duration stays 0.
        QCOMPARE(QFileInfo::exists(folder + QStringLiteral("1.bzp")), played);
        QCOMPARE(QFileInfo::exists(folder + QStringLiteral("1.dat")), true);
        if (!played)
            QCOMPARE(b->duration, 0.0f);
    }
};

ZO_TEST_MAIN_BIN(TestViewerPlayer)
#include "tst_viewerplayer.moc"
