// Prints the renderer's costs for a generated 12-slide deck beside the
// soffice --convert-to pdf + pdftoppm route, measured in the same run.
// Not a test: run through bench/renderer_bench.sh.

#include "zokarvexinterface.h"
#include "zopresentationfixtures.h"
#include "zorendercache.h"
#include "zoslidepainter.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

// Prints one row of the report: the label padded to 52 columns, the time with one decimal, then
// the optional target text. Callers pass -1 as the time when the measured step failed, so a
// failure shows as -1.0 ms instead of a misleading figure.
void line(const char *what, double ms, const char *target = "")
{
    std::printf("%-52s %9.1f ms  %s\n", what, ms, target);
}

// Runs a program to its end and returns the wall-clock time in milliseconds, process start-up
// included. *ok is true only when it finished within 300000 ms, exited normally and returned code
// 0. The time is returned even when *ok is false.
double timeRun(const QString &program, const QStringList &args, bool *ok)
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    // Its error output goes straight to this program's stderr, so soffice or pdftoppm messages are
    // seen during the run.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    *ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Standard output is read and thrown away.
    p.readAllStandardOutput();
    // Nanoseconds to milliseconds: 1.5e9 ns gives 1500.0 ms.
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir work;
    // Puts the render cache inside the temporary directory before any renderer object exists, so
    // every run starts with an empty cache and the first open below really renders.
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(work.path() + QStringLiteral("/cache")));
    const QString deck = ZoPresentationFixtures::plainDeck(12);
    if (deck.isEmpty()) {
        std::fprintf(stderr, "the 12-slide deck could not be made\n");
        return 1;
    }
    // A warm-up open makes the private LibreOffice profile (paid once per user).
    const QString warm = work.path() + QStringLiteral("/warm.pptx");
    const QString source = work.path() + QStringLiteral("/deck.pptx");
    // The same deck under two names: the warm-up opens warm.pptx, so the timed first open of
    // deck.pptx is of a file the warm-up never opened.
    QFile::copy(deck, warm);
    QFile::copy(deck, source);
    ZoKarvexInterface *k = createKarvex();
    k->setPowerPointMode(true);
    SlideShowInfo info;
    std::memset(&info, 0, sizeof info);
    if (!k->openPresentation(warm, &info)) {
        std::fprintf(stderr, "LibreOffice is not usable\n");
        return 1;
    }
    destroyKarvex(&k);

    std::printf("12-slide deck, %d threads\n\n", QThread::idealThreadCount());
    k = createKarvex();
    k->setPowerPointMode(true);
    QElapsedTimer clock;
    clock.start();
    const bool opened = k->openPresentation(source, &info);
    const double firstOpen = double(clock.nsecsElapsed()) / 1e6;
    // 12 is the slide count the fixture was asked for; any other count means the open went wrong.
    if (!opened || info.slideCount != 12) {
        std::fprintf(stderr, "the deck did not open\n");
        return 1;
    }
    line("first open (copy, marionelhost info, package, pdf)", firstOpen, "target <= 1200 ms");
    // The open stores the time of each of its parts in info.json under "ms". If the file is
    // missing or unreadable, fromJson yields an empty object and every part prints 0.0.
    QFile infoFile(ZoRenderCache::cacheDir() + QStringLiteral("/entries/") + ZoRenderCache::entryKey(source)
                   + QStringLiteral("/info.json"));
    infoFile.open(QIODevice::ReadOnly);
    const QJsonObject ms = QJsonDocument::fromJson(infoFile.readAll()).object().value(QStringLiteral("ms")).toObject();
    for (const char *part : {"init", "load", "pdf", "package"})
        line(qPrintable(QStringLiteral("  run part: %1").arg(QLatin1String(part))), ms.value(QLatin1String(part)).toDouble());
    destroyKarvex(&k);

    k = createKarvex();
    k->setPowerPointMode(true);
    clock.restart();
    // Same file, unchanged since the open above, so this time is the cache's answer rather than a
    // render.
    k->openPresentation(source, &info);
    line("second open of the unchanged file (cache)", double(clock.nsecsElapsed()) / 1e6, "target < 50 ms");

    clock.restart();
    const bool exported = k->exportSlides(source, work.path() + QStringLiteral("/bmp"), QStringLiteral("bmp"), 1280, 720);
    // Kept for the ratio against pdftoppm at the end.
    const double export1280 = double(clock.nsecsElapsed()) / 1e6;
    line("12 pictures 1280x720 BMP (exportSlides)", exported ? export1280 : -1, "target <= 400 ms");
    clock.restart();
    k->exportSlides(source, work.path() + QStringLiteral("/small"), QStringLiteral("bmp"), 640, 360);
    line("12 pictures 640x360 BMP", double(clock.nsecsElapsed()) / 1e6);

    ZoRenderEntry entry;
    // The cache entry is opened directly to get its PDF, so the PNG frames are painted straight
    // from it, as a show's frames are, without going through exportSlides.
    ZoRenderCache::open(source, nullptr, &entry);
    ZoPaintJob png;
    png.pdf = entry.pdf();
    png.count = 12;
    png.size = QSize(1280, 720);
    png.folder = work.path() + QStringLiteral("/png");
    png.format = QStringLiteral("png");
    QString error;
    clock.restart();
    ZoSlidePainter::paint(png, &error);
    line("12 frames 1280x720 PNG (a show's frames)", double(clock.nsecsElapsed()) / 1e6, "target <= 400 ms");
    destroyKarvex(&k);

    // The reference route, on its own warm profile.
    std::printf("\nreference: soffice --convert-to pdf + pdftoppm\n");
    // soffice gets a profile of its own inside the temporary directory, passed as a file URL, as
    // -env:UserInstallation needs.
    const QString profile = QUrl::fromLocalFile(work.path() + QStringLiteral("/soffice-profile")).toString();
    const QStringList convert = {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                 work.path() + QStringLiteral("/ref"), source};
    bool ok = false;
    // The first run only creates that profile; its time is discarded and ok is overwritten by the
    // timed run after it.
    timeRun(QStringLiteral("soffice"), convert, &ok);   // makes the profile
    const double refConvert = timeRun(QStringLiteral("soffice"), convert, &ok);
    line("soffice --convert-to pdf", ok ? refConvert : -1);
    // Above 1 means the renderer's first open was slower than a bare soffice conversion: 1200 ms
    // against 800 ms prints 1.50.
    std::printf("%-52s %9.2f\n", "ratio first open / soffice", firstOpen / refConvert);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) {
        std::printf("pdftoppm not installed (Debian package poppler-utils): no picture reference\n");
        return 0;
    }
    // soffice names its output after the source, so deck.pptx becomes ref/deck.pdf; pdftoppm
    // writes its pages under the ref/page prefix.
    const double refPictures = timeRun(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-scale-to-x"), QStringLiteral("1280"),
                                                  QStringLiteral("-scale-to-y"), QStringLiteral("720"),
                                                  work.path() + QStringLiteral("/ref/deck.pdf"),
                                                  work.path() + QStringLiteral("/ref/page")},
                                       &ok);
    line("pdftoppm 12 pages 1280x720 PNG", ok ? refPictures : -1);
    std::printf("%-52s %9.2f\n", "ratio exportSlides / pdftoppm", export1280 / refPictures);
    return 0;
}
