// The painter on its own, for race checkers: draws a PDF as an import's
// 640x359 BMP pictures and as a conversion's 1280x720 PNG frames, several of
// each at once, ROUNDS times. The target paint_race is the plain build, for
// valgrind's helgrind or drd, which see every library. For ThreadSanitizer, by hand:
//   g++ -std=c++17 -g -O1 -fsanitize=thread -fPIC $(pkg-config --cflags Qt5Gui poppler-qt5)
//       -Imarionel tests/marionel/paint_race.cpp marionel/zoslidepainter.cpp
//       $(pkg-config --libs Qt5Gui poppler-qt5) -o paint_race      (one line)
// (our code instrumented; Poppler and Qt are not: it sees their races only where
// our code touches the memory). Usage: paint_race PDF PAGES FOLDER [ROUNDS 3] [EACH 2]

#include "zoslidepainter.h"

#include <QGuiApplication>

#include <cstdio>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: paint_race PDF PAGES FOLDER [ROUNDS] [EACH]\n");
        return 2;
    }
    const int rounds = args.value(4, QStringLiteral("3")).toInt();
    const int each = args.value(5, QStringLiteral("2")).toInt();
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::thread> drawings;
        std::vector<int> results(size_t(2 * each), 1);
        for (int i = 0; i < 2 * each; ++i) {
            drawings.emplace_back([&, i] {
                const bool import = i % 2 == 0;
                ZoPaintJob job;
                job.pdf = args.at(1);
                job.count = args.at(2).toInt();
                job.size = import ? QSize(640, 359) : QSize(1280, 720);
                job.format = import ? QStringLiteral("bmp") : QStringLiteral("png");
                job.folder = QStringLiteral("%1/%2-%3").arg(args.at(3), job.format).arg(i);
                QString error;
                results[size_t(i)] = ZoSlidePainter::paint(job, &error) ? 1 : 0;
            });
        }
        for (std::thread &t : drawings)
            t.join();
        for (int ok : results)
            failed += ok ? 0 : 1;
    }
    std::printf("failed drawings %d\n", failed);
    return failed ? 1 : 0;
}
