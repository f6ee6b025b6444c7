// Concurrent slide drawing in one process, for bench/draw_stress.sh:
//   draw_stress deck [N]                         prints the path of a generated 16:9 deck of N
//                                                slides (default 120)
//   draw_stress draw DECK FOLDER IMPORTS CONVERSIONS
//                                                draws the deck IMPORTS times as an import's
//                                                640x359 BMP pictures (exportSlides) and
//                                                CONVERSIONS times as a conversion's 1280x720 PNG
//                                                frames (the show's frames), all at once, each on
//                                                its own thread, into FOLDER/import-i and
//                                                FOLDER/frames-i; prints "drawings N" and
//                                                "failed drawings K" and ends 1 when one failed
// Not a test: it only goes through the renderer's public entry points, so it
// drives whatever draws the pictures, threads or processes.

#include "zokarvexinterface.h"
#include "zopresentationfixtures.h"
#include "zorendercache.h"
#include "zoshowfiles.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QString wideDeck(int slides)
{
    namespace Fx = ZoPresentationFixtures;
    QVector<Fx::Slide> deck;
    for (int i = 0; i < slides; ++i) {
        Fx::Slide s;
        s.marker = QColor::fromHsv((i * 45) % 360, 200, 220);
        s.text = QStringLiteral("Slide %1 of a wide deck drawn by many at once").arg(i + 1);
        deck << s;
    }
    QByteArray flat = Fx::flatXml(deck, QString());
    flat.replace("fo:page-width=\"25.4cm\"", "fo:page-width=\"33.867cm\"");
    return Fx::convert(flat, QStringLiteral("pptx"));
}

// Lets every drawing start at the same moment.
class StartLine
{
public:
    explicit StartLine(int count) : m_waiting(count) {}
    void arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_waiting == 0)
            m_all.notify_all();
        else
            m_all.wait(lock, [this] { return m_waiting == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_all;
    int m_waiting;
};

int draw(const QString &deck, const QString &folder, int imports, int conversions)
{
    ZoRenderEntry entry;
    if (!ZoRenderCache::open(deck, nullptr, &entry)) {
        std::fprintf(stderr, "the deck did not open\n");
        return 2;
    }
    StartLine start(imports + conversions);
    std::atomic<int> failed{0};
    std::vector<std::thread> drawings;
    for (int i = 1; i <= imports; ++i) {
        drawings.emplace_back([&, i] {
            ZoKarvexInterface *karvex = createKarvex();
            karvex->setPowerPointMode(true);
            start.arrive();
            if (!karvex->exportSlides(deck, QStringLiteral("%1/import-%2").arg(folder).arg(i), QStringLiteral("bmp"),
                                      640, 359))
                ++failed;
            destroyKarvex(&karvex);
        });
    }
    for (int i = 1; i <= conversions; ++i) {
        drawings.emplace_back([&, i] {
            start.arrive();
            QString error;
            if (!ZoShowFiles::makeFrames(entry, QStringLiteral("%1/frames-%2").arg(folder).arg(i), QSize(1280, 720),
                                         nullptr, nullptr, &error)) {
                std::fprintf(stderr, "frames %d: %s\n", i, qPrintable(error));
                ++failed;
            }
        });
    }
    for (std::thread &t : drawings)
        t.join();
    std::printf("drawings %d\n", imports + conversions);
    std::printf("failed drawings %d\n", failed.load());
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool makeDeck = argc > 1 && qstrcmp(argv[1], "deck") == 0;
    // Only the deck is made in a test environment (the build's fixture cache);
    // a drawing keeps the caller's TMPDIR, where its log is read.
    std::unique_ptr<ZoTestEnv> env(makeDeck ? new ZoTestEnv(ZoTestEnv::BuildAppDir) : nullptr);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (makeDeck) {
        const QString deck = wideDeck(args.size() > 2 ? qMax(1, args.at(2).toInt()) : 120);
        std::printf("%s\n", qPrintable(deck));
        return deck.isEmpty() ? 1 : 0;
    }
    if (args.value(1) != QLatin1String("draw") || args.size() < 6) {
        std::fprintf(stderr, "usage: draw_stress deck [N] | draw_stress draw DECK FOLDER IMPORTS CONVERSIONS\n");
        return 2;
    }
    return draw(args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toInt());
}
