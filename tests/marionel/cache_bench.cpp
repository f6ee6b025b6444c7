// Prints how much the render cache holds after a deck with a sizable sound is
// edited and opened again, as an import does after each save.
// Not a test: run through bench/cache_bench.sh.

#include "zocachetrim.h"
#include "zokarvexinterface.h"
#include "zomediafixtures.h"
#include "zopresentationfixtures.h"
#include "zorendercache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace Fx = ZoPresentationFixtures;

namespace {

bool open(const QString &deck)
{
    ZoKarvexInterface *k = createKarvex();
    k->setPowerPointMode(true);
    SlideShowInfo info;
    std::memset(&info, 0, sizeof info);
    const bool opened = k->openPresentation(deck, &info);
    destroyKarvex(&k);
    return opened;
}

// A save by the presentation program: the same bytes in a new file.
bool save(const QString &from, const QString &deck)
{
    QFile::remove(deck);
    return QFile::copy(from, deck);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int edits = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    QTemporaryDir work;
    const QString sound = work.path() + QStringLiteral("/long.wav");
    ZoMediaFixtures::writeWav(sound, 240, 440, 44100, 2);
    QVector<Fx::Slide> slides(3);
    slides[0].text = QStringLiteral("with a long sound");
    slides[0].transitionSound = true;
    const QString made = Fx::convert(Fx::flatXml(slides, sound), QStringLiteral("pptx"));
    if (made.isEmpty()) {
        std::fprintf(stderr, "the deck could not be made\n");
        return 1;
    }
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(work.path() + QStringLiteral("/cache")));
    const QString deck = work.path() + QStringLiteral("/deck.pptx");
    const QString entries = ZoRenderCache::cacheDir() + QStringLiteral("/entries");
    std::printf("deck %.1f MB\n", QFileInfo(made).size() / 1e6);
    for (int n = 0; n <= edits; ++n) {
        if (!save(made, deck) || !open(deck)) {
            std::fprintf(stderr, "version %d did not open\n", n);
            return 1;
        }
        if (n == 0 || n == edits) {
            const int count = QDir(entries).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
            std::printf("after %2d edits: %d entries, %.1f MB\n", n, count, ZoCacheTrim::bytesUnder(entries) / 1e6);
        }
    }
    return 0;
}
