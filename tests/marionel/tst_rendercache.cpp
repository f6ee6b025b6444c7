// The renderer's side of a run with stand-in host programs: time limit,
// cancel, a wrong page count, and stopping a show while frames are drawn.

#include "zokarvexinterface.h"
#include "zonamedblock.h"
#include "zoprocessgroup.h"
#include "zorendercache.h"
#include "zopresentationfixtures.h"
#include "zoslideblocks.h"
#include "zotestenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

bool writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool writePdf(const QString &path, int pages)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(720, 540), QPageSize::Point));
    pdf.setResolution(72);
    QPainter painter(&pdf);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            pdf.newPage();
        painter.fillRect(QRect(20, 20, 300, 200), QColor(200, 30, 30));
        painter.fillRect(QRect(20 + 4 * i, 300, 40, 40), QColor(30, 30, 200));
    }
    return painter.end();
}

bool writePackage(const QString &path, int pages)
{
    QString content = QStringLiteral(
        "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"><office:body><office:presentation>");
    for (int i = 0; i < pages; ++i)
        content += QStringLiteral("<draw:page/>");
    content += QStringLiteral("</office:presentation></office:body></office:document-content>");
    return ZoPresentationFixtures::writeZip(path, {{QStringLiteral("content.xml"), content.toUtf8()}});
}

SlideShowInfo freshInfo()
{
    SlideShowInfo info;
    std::memset(&info, 0, sizeof info);
    return info;
}

bool nothingLeft(const QString &cache)
{
    const QStringList left = QDir(cache + QStringLiteral("/entries")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return left.isEmpty() && ZoProcessGroup::childrenOf(::getpid()).isEmpty();
}

} // namespace

class TestRenderCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_app, m_deck, m_prepared;

    // A stand-in host: answers like marionelhost with prepared files.
    void answeringHost(int pdfPages, int packagePages, const QByteArray &before = QByteArray())
    {
        QVERIFY(writePdf(m_prepared + QStringLiteral("/deck.pdf"), pdfPages));
        QVERIFY(writePackage(m_prepared + QStringLiteral("/deck.odp"), packagePages));
        QVERIFY(writeScript(m_app + QStringLiteral("/marionelhost"),
                            before + QStringLiteral("for a; do entry=\"$a\"; done\n"
                                           "cp '%1/deck.pdf' '%1/deck.odp' \"$entry/\"\n"
                                           "echo '{\"pages\":%2,\"twips\":[14400,10800],\"points\":[720,540],\"lo\":\"7.4\",\"ms\":{}}'")
                                .arg(m_prepared)
                                .arg(packagePages)
                                .toUtf8()));
    }

    void useNewCache()
    {
        static int n = 0;
        qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(m_dir.path() + QStringLiteral("/cache%1").arg(++n)));
    }

private slots:
    void initTestCase()
    {
        m_app = qEnvironmentVariable("VORPANE_APP_DIR");
        m_prepared = m_dir.path() + QStringLiteral("/prepared");
        QDir().mkpath(m_prepared);
        const QString soffice = m_dir.path() + QStringLiteral("/soffice");
        QVERIFY(writeScript(soffice, "echo 'LibreOffice 7.4.7.2 40(Build:2)'"));
        qputenv("VORPANE_SOFFICE", QFile::encodeName(soffice));
        m_deck = m_dir.path() + QStringLiteral("/deck.pptx");
        QFile deck(m_deck);
        QVERIFY(deck.open(QIODevice::WriteOnly));
        deck.write("not looked at by the stand-in host");
    }

    void timeLimitKillsTheRun()
    {
        useNewCache();
        QVERIFY(writeScript(m_app + QStringLiteral("/marionelhost"), "sleep 60 & wait"));
        qputenv("VORPANE_RENDER_TIMEOUT", "1");
        ZoKarvexInterface *k = createKarvex();
        QElapsedTimer clock;
        clock.start();
        SlideShowInfo info = freshInfo();
        QVERIFY(!k->openPresentation(m_deck, &info));
        QVERIFY(clock.elapsed() < 1000 + 5000 + 3000);
        destroyKarvex(&k);
        qunsetenv("VORPANE_RENDER_TIMEOUT");
        QVERIFY(nothingLeft(ZoRenderCache::cacheDir()));
    }

    void closeCancelsTheRun()
    {
        useNewCache();
        QVERIFY(writeScript(m_app + QStringLiteral("/marionelhost"), "sleep 60 & wait"));
        ZoKarvexInterface *k = createKarvex();
        bool opened = true;
        QElapsedTimer clock;
        clock.start();
        std::thread opener([&] {
            SlideShowInfo info = freshInfo();
            opened = k->openPresentation(m_deck, &info);
        });
        QTest::qWait(300);
        k->close();
        opener.join();
        QVERIFY(!opened);
        QVERIFY(clock.elapsed() < 5000);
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
        QVERIFY(k->startPlayer(nullptr, m_dir.path() + QStringLiteral("/missing.pptx"), 0, true));
        QVERIFY(!k->isReady());
        QCOMPARE(ZoRenderCache::hostRuns(), runs);
        QVERIFY(k->startPlayer(nullptr, m_deck, 0, true));
        QVERIFY(!k->isReady());
        QVERIFY(nothingLeft(qEnvironmentVariable("VORPANE_RENDER_CACHE")));
        answeringHost(3, 3);
        QVERIFY(k->isReady());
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
        QFile::remove(m_app + QStringLiteral("/marionelhost"));
        ZoKarvexInterface *k = createKarvex();
        SlideShowInfo info = freshInfo();
        QVERIFY(!k->openPresentation(m_deck, &info));
        destroyKarvex(&k);
    }

    void destroyStopsTheFrames()
    {
        useNewCache();
        const int pages = 150;
        answeringHost(pages, pages);
        const QString folder = m_dir.path() + QStringLiteral("/show/");
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        QVERIFY(block.attachOrCreate(ZoSlideBlocks::BlockSize));
        auto *b = static_cast<SlideShowBlock *>(block.data());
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
        QVERIFY(frames < pages);
        QVERIFY(QDir(folder + QStringLiteral("frames")).entryList({QStringLiteral("*.part")}).isEmpty());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("1.bzp")));
        QCOMPARE(b->state, 0);
        QCOMPARE(b->error, 0);

        // The next show of the process may start.
        ZoKarvexInterface *again = createKarvex();
        QVERIFY(again->openPresentation(m_deck, &info));
        QVERIFY(again->playShow(m_deck, 540, 720, 2, false));
        destroyKarvex(&again);
    }
};

ZO_TEST_MAIN_CORE(TestRenderCache)
#include "tst_rendercache.moc"
