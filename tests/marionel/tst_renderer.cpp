// The renderer through its interface, with LibreOffice: opening each
// format, pictures, a sampling run, the cache and failures.

#include "zodrawpool.h"
#include "zokarvexinterface.h"
#include "zonamedblock.h"
#include "zoprocessgroup.h"
#include "zopresentationfixtures.h"
#include "zorendercache.h"
#include "zoslideblocks.h"
#include "zorenderertestkit.h"
#include "zotestenv.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPdfWriter>
#include <QPainter>
#include <QPointer>
#include <QApplication>
#include <QWidget>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace Fx = ZoPresentationFixtures;

namespace {

// Collects every value the progress callback receives, in order; exportPictures clears it right
// before an export and expects exactly 1, 2, 3 for a three-slide deck.
QVector<int> g_progress;
void onProgress(int n)
{
    g_progress << n;
}

// Stores a copy of each note, not the pointer, so the notes can still be read after the show has
// ended.
QVector<SlideChangeNote> g_notes;
void onSlideChanged(SlideChangeNote *note)
{
    g_notes << *note;
}

using Karvex = KarvexGuard;

// The drawing processes waiting for the next drawing left aside.
bool noChildLeft()
{
    // The idle drawing processes are ended first; otherwise a process left waiting for the next
    // drawing would count as a leftover child and a clean failure would look like a leak.
    ZoDrawPool::instance().endIdle();
    // An empty list of children of this process means no drawing process outlived the call.
    return ZoProcessGroup::childrenOf(::getpid()).isEmpty();
}

// Population variance of the gray levels, taken as the mean of the squares minus the square of the
// mean. A uniform picture gives exactly 0. A picture that is half 0 and half 255 gives 32512.5 -
// 127.5² = 16256.25.
double variance(const QImage &image)
{
    double sum = 0, sum2 = 0;
    const int n = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double g = qGray(image.pixel(x, y));
            sum += g;
            sum2 += g * g;
        }
    return sum2 / n - (sum / n) * (sum / n);
}

// Each channel must lie within 39 of the target, so smoothed or slightly shifted colours still
// match. For example, (230, 20, 10) is near red, while (200, 0, 0) is not, since 255 - 200 = 55.
bool near(QRgb pixel, const QColor &c)
{
    return std::abs(qRed(pixel) - c.red()) < 40 && std::abs(qGreen(pixel) - c.green()) < 40
        && std::abs(qBlue(pixel) - c.blue()) < 40;
}

// White in the outer two rows and columns: no page outline.
bool cleanBorder(const QImage &image)
{
    // Top two and bottom two rows; any pixel darker than gray 250 counts as a drawn outline.
    for (int x = 0; x < image.width(); ++x)
        for (int y : {0, 1, image.height() - 2, image.height() - 1})
            if (qGray(image.pixel(x, y)) < 250)
                return false;
    // Left two and right two columns, checked the same way.
    for (int y = 0; y < image.height(); ++y)
        for (int x : {0, 1, image.width() - 2, image.width() - 1})
            if (qGray(image.pixel(x, y)) < 250)
                return false;
    return true;
}

// The seconds of each entry of a segment list.
QVector<double> segmentDurations(const QString &bzp)
{
    QFile f(bzp);
    QVector<double> seconds;
    // An unreadable file gives an empty list. Each "duration 2.5" line yields 2.5, since mid(9)
    // skips the nine characters of "duration ".
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("duration "))
                seconds << line.mid(9).toDouble();
    return seconds;
}

} // namespace

// Each private slot is one Qt test, and each slot ending in _data supplies the rows for the slot
// of the same name.
class TestRenderer : public QObject
{
    Q_OBJECT

private:
    // Scratch folder for the whole run, removed with the object because QTemporaryDir removes its
    // folder on destruction by default.
    QTemporaryDir m_work;

    // Copies source to a path relative to the scratch folder, creating subfolders as needed. The
    // old target is removed first because QFile::copy will not overwrite an existing file. Returns
    // an empty string when the copy fails.
    QString copyAs(const QString &source, const QString &name)
    {
        const QString target = m_work.path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        return QFile::copy(source, target) ? target : QString();
    }

private slots:
    void initTestCase()
    {
        // Set before any KarvexGuard exists, so every later open uses one cache folder under the
        // build directory.
        qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
        Karvex k;
        // Without a usable LibreOffice the whole class is skipped rather than failing slot by
        // slot.
        if (!k->isAutomationUsable())
            QSKIP("LibreOffice is not usable here");
    }

    void openEachFormat_data()
    {
        // The format picks the fixture file, and ownTimings is what the import must report; only
        // the untimed pptx row expects false.
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("ownTimings");
        QTest::newRow("pptx") << "pptx" << true;
        QTest::newRow("ppt") << "ppt" << true;
        QTest::newRow("ppsx") << "ppsx" << true;
        QTest::newRow("odp") << "odp" << true;
        QTest::newRow("pptx useTimings=0") << "pptx-untimed" << false;
        QTest::newRow("pptx fractional advances") << "pptx-fractional" << true;
    }
    void openEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(bool, ownTimings);
        const QString deck = Fx::standardDeck(format);
        QVERIFY2(!deck.isEmpty(), "fixture");
        Karvex k;
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(deck, &info));
        QCOMPARE(info.slideCount, 3);          // the hidden slide is not counted
        // 720 / 10 in and 540 / 7.5 in both give 72 units per inch.
        QCOMPARE(info.width, 720);             // 10 x 7.5 in
        QCOMPARE(info.height, 540);
        QCOMPARE(info.hasOwnTimings, ownTimings);
    }

    void openWithoutTimingsAndOddNames()
    {
        // A two-slide deck with no timings, copied below into a folder and file name with spaces,
        // an apostrophe, accents and a CJK character.
        const QString plain = Fx::plainDeck(2);
        QVERIFY(!plain.isEmpty());
        const QString odd = copyAs(plain, QStringLiteral("a folder/Bj\u00f6rk's d\u00e9j\u00e0 vu \u4e2d.pptx"));
        QVERIFY(!odd.isEmpty());
        // A cache folder with the same kind of name, where a stray file lies
        // in place of LibreOffice's profile: the cache is ours to mend.
        const QByteArray cache = qgetenv("VORPANE_RENDER_CACHE");
        const QString oddCache = m_work.path() + QStringLiteral("/c\u00e4che 'x'");
        QVERIFY(QDir().mkpath(oddCache));
        QFile stray(oddCache + QStringLiteral("/lok-profile"));
        QVERIFY(stray.open(QIODevice::WriteOnly) && stray.write("not a profile") > 0);
        stray.close();
        // Set before the guard is made, then restored on the line right after the open and before
        // any QVERIFY, because a failing QVERIFY returns at once and would leave later tests
        // pointed at this odd cache.
        qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(oddCache));
        Karvex k;
        SlideShowInfo info = freshInfo();
        const bool opened = k->openPresentation(odd, &info);
        qputenv("VORPANE_RENDER_CACHE", cache);
        QVERIFY(opened);
        // The stray file must have been replaced by a profile folder.
        QVERIFY(QFileInfo(oddCache + QStringLiteral("/lok-profile")).isDir());
        QCOMPARE(info.slideCount, 2);
        QVERIFY(!info.hasOwnTimings);
        // The uppercase "BMP" is accepted here, and pictures are numbered from 1.
        QVERIFY(k->exportSlides(odd, m_work.path() + QStringLiteral("/odd pictures"), QStringLiteral("BMP"), 320, 240));
        QVERIFY(QFileInfo::exists(m_work.path() + QStringLiteral("/odd pictures/2.bmp")));
    }

    void failuresEndCleanly_data()
    {
        // Every row names a kind of bad input, and each must fail the same way.
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("random bytes") << "random";
        QTest::newRow("truncated package") << "truncated";
        QTest::newRow("drawing named .ppt") << "drawing";
        QTest::newRow("password") << "password";
    }
    void failuresEndCleanly()
    {
        QFETCH(QString, kind);
        // Every kind uses the .pptx name whatever its content. The old file is removed so that the
        // "missing" kind really has no file.
        const QString path = m_work.path() + QStringLiteral("/bad-%1.pptx").arg(kind);
        QFile::remove(path);
        // For "empty", opening for writing and writing nothing leaves a zero-byte file.
        if (kind == QLatin1String("empty") || kind == QLatin1String("random") || kind == QLatin1String("truncated")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("random")) {
                // A fixed formula, so each run writes the same 20000 bytes.
                QByteArray bytes(20000, '\0');
                for (int i = 0; i < bytes.size(); ++i)
                    bytes[i] = char((i * 7919 + 13) % 251);
                f.write(bytes);
            } else if (kind == QLatin1String("truncated")) {
                QFile whole(Fx::standardDeck(QStringLiteral("pptx")));
                QVERIFY(whole.open(QIODevice::ReadOnly));
                // The first half of a valid package: the file starts right but is cut off.
                f.write(whole.readAll().left(int(whole.size() / 2)));
            }
        } else if (kind == QLatin1String("drawing")) {
            const QString drawing = Fx::drawingFile();
            QVERIFY(!drawing.isEmpty());
            QVERIFY(QFile::copy(drawing, path));
        } else if (kind == QLatin1String("password")) {
            const QString locked = Fx::passwordDeck();
            // The locked fixture can be absent, so the row is skipped rather than failed.
            if (locked.isEmpty())
                QSKIP("python3-uno is missing: no password-protected fixture");
            QVERIFY(QFile::copy(locked, path));
        }
        // The open queues behind the other tests' renders: its end is bound by
        // the render limit, not by how busy the machine is.
        Karvex k;
        SlideShowInfo info = freshInfo();
        // The open must fail, leave no child process, and a later export of the same file must
        // fail too.
        QVERIFY(!k->openPresentation(path, &info));
        QVERIFY(noChildLeft());
        QVERIFY(!k->exportSlides(path, m_work.path() + QStringLiteral("/none"), QStringLiteral("bmp"), 64, 48));
    }

    void exportPictures_data()
    {
        // Requested size and the picture size it must give. The 0x0 row falls back to 96 dpi on a
        // 10 x 7.5 in slide: 10 × 96 = 960 and 7.5 × 96 = 720. The 500x480 row shows an off-ratio
        // request is kept exactly.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("640x480") << 640 << 480 << QSize(640, 480);
        QTest::newRow("480x360") << 480 << 360 << QSize(480, 360);
        QTest::newRow("off ratio 500x480") << 500 << 480 << QSize(500, 480);
        QTest::newRow("0x0 is 96 dpi") << 0 << 0 << QSize(960, 720);
    }
    void exportPictures()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, expected);
        const QString deck = Fx::standardDeck(QStringLiteral("pptx"));
        // One folder per requested size, so rows never see each other's pictures.
        const QString folder = m_work.path() + QStringLiteral("/pictures-%1x%2").arg(width).arg(height);
        QDir().mkpath(folder);
        // Empty stale files 4.bmp and 7.bmp are planted; the name list checked later allows only
        // 1-3.bmp, so the export must remove them.
        for (const char *stale : {"4.bmp", "7.bmp"}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(stale));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Karvex k;
        k->setProgressCallback(onProgress);
        // Cleared after the callback is set and before the open, so only this export's calls are
        // counted.
        g_progress.clear();
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(deck, &info));
        QVERIFY(k->exportSlides(deck, folder, QStringLiteral("bmp"), width, height));
        // One call per shown slide, counting up from 1.
        QCOMPARE(g_progress, QVector<int>({1, 2, 3}));
        QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names, QStringList({"1.bmp", "2.bmp", "3.bmp"}));

        const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
        QVector<QImage> pictures;
        for (int i = 1; i <= 3; ++i) {
            // The reader's format checks that the content is really BMP, not just the extension.
            QImageReader reader(folder + QStringLiteral("/%1.bmp").arg(i));
            QCOMPARE(reader.format(), QByteArray("bmp"));
            QImage image = reader.read();
            QCOMPARE(image.size(), expected);
            QCOMPARE(image.depth() == 32 || image.depth() == 24, true);
            pictures << image;
        }
        QFile bmp(folder + QStringLiteral("/1.bmp"));
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        const QByteArray header = bmp.read(30);
        // In a BMP file the bits-per-pixel field sits at byte 28 (14-byte file header plus 14
        // bytes into the info header); the pictures must be 24-bit on disk even though QImage may
        // load them as 32-bit.
        QCOMPARE(int(uchar(header.at(28))), 24);   // bits per pixel

        // The marker of each shown slide, the hidden slide's nowhere.
        const QPoint marker(int(expected.width() * 7 / 25.4), int(expected.height() * 6 / 19.05));
        QVERIFY(near(pictures[0].pixel(marker), red));
        QVERIFY(near(pictures[1].pixel(marker), blue));
        for (const QImage &p : pictures)
            QVERIFY(!near(p.pixel(marker), green));
        // Slide 1 has drawn content, so its gray levels must spread.
        QVERIFY(variance(pictures[0]) > 100);
        // The empty title placeholder leaves a white slide: no outline, no prompt.
        QVERIFY(cleanBorder(pictures[2]));
        // Exactly zero: every pixel of slide 3 has the same gray.
        QCOMPARE(variance(pictures[2]), 0.0);
        QVERIFY(cleanBorder(pictures[0]));
    }

    void exportRefusesOtherFormats()
    {
        Karvex k;
        const QString deck = Fx::standardDeck(QStringLiteral("pptx"));
        // A PNG request and an 8x8 size must both be refused.
        QVERIFY(!k->exportSlides(deck, m_work.path() + QStringLiteral("/png"), QStringLiteral("png"), 64, 48));
        QVERIFY(!k->exportSlides(deck, m_work.path() + QStringLiteral("/tiny"), QStringLiteral("bmp"), 8, 8));
    }

    void samplingRun_data()
    {
        // secondsPerSlide of -1 plays the deck's own timings; tolerance is the allowed difference
        // in seconds for each entry.
        QTest::addColumn<QString>("format");
        QTest::addColumn<float>("secondsPerSlide");
        QTest::addColumn<QVector<double>>("durations");
        QTest::addColumn<double>("tolerance");
        // LibreOffice's own .pptx export writes whole seconds (2.5 becomes 3).
        QTest::newRow("pptx own timings") << "pptx" << -1.0f << QVector<double>{3, 3, 2} << 0.0;
        QTest::newRow("pptx 5 s") << "pptx" << 5.0f << QVector<double>{5, 5, 5} << 0.0;
        // Its .ppt export writes units of 1/1024 s: 3 s reads back as 3.072 s.
        QTest::newRow("ppt own timings") << "ppt" << -1.0f << QVector<double>{3.072, 3.072, 2} << 0.001;
        QTest::newRow("odp fractional") << "odp" << -1.0f << QVector<double>{3, 2.5, 2} << 0.0;
        // LibreOffice reads these as 2, 1 and 0 s; the source package has the
        // milliseconds (the hidden slide's 9.9 s must not shift them).
        QTest::newRow("pptx fractional advances") << "pptx-fractional" << -1.0f << QVector<double>{2.5, 1.75, 0.4} << 0.0;
    }
    void samplingRun()
    {
        QFETCH(QString, format);
        QFETCH(float, secondsPerSlide);
        QFETCH(QVector<double>, durations);
        QFETCH(double, tolerance);
        const QString deck = Fx::standardDeck(format);
        QVERIFY(!deck.isEmpty());
        // The folder name carries the seconds, so the own-timings rows land in
        // "show-<format>--1/".
        const QString folder = m_work.path() + QStringLiteral("/show-%1-%2/").arg(format).arg(secondsPerSlide);
        QDir().mkpath(folder);

        // The third argument of prepareShowBlock is false in every sampled run and true only in
        // recordedShow.
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        SlideShowBlock *b = prepareShowBlock(block, folder, false);
        QVERIFY(b);

        Karvex k;
        g_notes.clear();
        // The notes are cleared and the player is started before the open and the play, so each
        // slide change of this show reaches onSlideChanged.
        k->startPlayer(onSlideChanged, deck, 0, true);
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(deck, &info));
        QVERIFY(k->playShow(deck, 540, 720, secondsPerSlide, false));
        // A second play while the first is running must be refused.
        QVERIFY(!k->playShow(deck, 540, 720, secondsPerSlide, false));   // one show at a time
        // Waits until state 3 or an error, bounded by kZoWaitMs.
        QTRY_VERIFY_WITH_TIMEOUT(b->state == 3 || b->error != 0, kZoWaitMs);
        if (b->error != 0) {
            QFile log(ZoTestEnv::logPath());
            log.open(QIODevice::ReadOnly);
            // Prints the last 1500 characters of the log so a failed run shows its cause before
            // the comparison fails.
            qWarning("%s", log.readAll().right(1500).constData());
        }
        QCOMPARE(b->error, 0);

        // One note per shown slide, and none for the hidden one; atFirst and atLast mark only the
        // first and third.
        QCOMPARE(g_notes.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(g_notes[i].flags, int(SlideIndexValid));
            QCOMPARE(g_notes[i].slideIndex, i + 1);
            QCOMPARE(g_notes[i].atFirst, i == 0);
            QCOMPARE(g_notes[i].atLast, i == 2);
        }
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(QImageReader(folder + QStringLiteral("frames/%1.png").arg(i)).size(), QSize(320, 240));

        QFile bzp(folder + QStringLiteral("1.bzp"));
        QVERIFY(bzp.open(QIODevice::ReadOnly | QIODevice::Text));
        // SkipEmptyParts drops the empty piece after the final newline, so last() below is the
        // real last entry.
        const QStringList lines = QString::fromUtf8(bzp.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header of an ffmpeg concat list.
        QCOMPARE(lines.first(), QStringLiteral("ffconcat version 1.0"));
        QVector<double> seen;
        double total = 0;
        // The durations are summed to compare with the block's own total at the end.
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("duration "))) {
                seen << line.mid(9).toDouble();
                total += seen.last();
            }
        QCOMPARE(seen.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::abs(seen[i] - durations[i]) <= tolerance + 1e-9, qPrintable(lines.join('|')));
        // The list ends "file X", "duration d", "file X": the last frame is named again after its
        // duration.
        QCOMPARE(lines.last(), lines.at(lines.size() - 3));   // the last frame repeated
        QVERIFY(lines.at(1).contains(QStringLiteral("frames/1.png")));
        QVERIFY(std::abs(b->duration - total) < 0.001);

        // The transition sound of slide 1 at the start.
        QFile dat(folder + QStringLiteral("1.dat"));
        QVERIFY(dat.open(QIODevice::ReadOnly));
        const QByteArray records = dat.readAll();
        QCOMPARE(records.size() % 528, 0);
        QVERIFY(records.size() >= 528);
        qint32 slide;
        float start;
        // memcpy reads the fields without assuming the byte array is aligned for int or float.
        std::memcpy(&slide, records.constData(), 4);
        std::memcpy(&start, records.constData() + 4, 4);
        QCOMPARE(slide, 1);
        QCOMPARE(start, 0.0f);
        // fromUtf8 on a char pointer reads up to the terminating zero inside the record.
        const QString soundPath = QString::fromUtf8(records.constData() + 8);
        QVERIFY2(QFileInfo(soundPath).size() > 0, qPrintable(soundPath));
        QVERIFY(soundPath.startsWith(folder + QStringLiteral("media/s1_a1.")));

        const QString cmd = folder + QStringLiteral("cmd.txt");
        // The command file is checked only for pptx and only when a video can be made; for every
        // other run it must not exist.
        if (format == QLatin1String("pptx") && Fx::canMakeVideo()) {
            QFile f(cmd);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QStringList cmdLines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            QCOMPARE(cmdLines.at(0), QStringLiteral("-i \"%1\"").arg(folder + QStringLiteral("1.bzp")));
            // The video of slide 2 starts 0.5 s into it and runs to its end;
            // 14 cm, 10 cm, 8 x 4.5 cm of a 25.4 x 19.05 cm slide at 320 x 240.
            const double slideStart = durations[0];
            const QString expected = QStringLiteral("-ifo \"%1media/s2_v1.mp4\" -starttimeinbzp %2 -durationinbzp %3 -rect 176,126,101,57")
                                         .arg(folder, QString::number(slideStart + 0.5, 'f', 2),
                                              QString::number(durations[1] - 0.5, 'f', 2));
            QCOMPARE(cmdLines.at(1), expected);
            QCOMPARE(cmdLines.at(2), QStringLiteral("-options"));
            QVERIFY(QFileInfo(folder + QStringLiteral("media/s2_v1.mp4")).size() > 0);
        } else {
            QVERIFY(!QFileInfo::exists(cmd));
        }
    }

    // Advances as other programs write them, which LibreOffice drops or cuts
    // to whole seconds: the import's own-timings answer and the seconds a
    // sampled show gives each shown slide.
    void advancesOfEachForm_data()
    {
        // One transition element per slide (an empty string gives no transition), the indexes of
        // hidden slides, the expected own-timings answer, and the seconds of each shown slide.
        QTest::addColumn<QStringList>("transitions");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<bool>("ownTimings");
        QTest::addColumn<QVector<double>>("durations");
        // %1 is advTm in milliseconds, so 1500 must come back as 1.5 s.
        const QString fade = QStringLiteral("<p:transition spd=\"med\" advClick=\"0\" advTm=\"%1\"><p:fade/></p:transition>");
        const QString bare = QStringLiteral("<p:transition advClick=\"0\" advTm=\"%1\"/>");
        QTest::newRow("bare, advClick given or left out")
            << QStringList{bare.arg(1500), QStringLiteral("<p:transition advTm=\"3000\"/>")} << QList<int>{} << true
            << QVector<double>{1.5, 3};
        QTest::newRow("speed given") << QStringList{QStringLiteral("<p:transition spd=\"slow\" advClick=\"0\" advTm=\"2250\"/>")}
                                     << QList<int>{} << true << QVector<double>{2.25};
        QTest::newRow("an effect child") << QStringList{fade.arg(2250)} << QList<int>{} << true << QVector<double>{2.25};
        QTest::newRow("AlternateContent, with and without an effect")
            << QStringList{QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"slow\""
                                          " p14:dur=\"1200\" advClick=\"0\" advTm=\"1250\"><p14:vortex dir=\"r\"/>"
                                          "</p:transition></mc:Choice><mc:Fallback><p:transition spd=\"slow\" advClick=\"0\""
                                          " advTm=\"1250\"><p:fade/></p:transition></mc:Fallback></mc:AlternateContent>"),
                           QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"med\""
                                          " p14:dur=\"700\" advClick=\"0\" advTm=\"1500\"/></mc:Choice><mc:Fallback>"
                                          "<p:transition spd=\"med\" advClick=\"0\" advTm=\"1500\"/></mc:Fallback>"
                                          "</mc:AlternateContent>")}
            << QList<int>{} << true << QVector<double>{1.25, 1.5};
        QTest::newRow("advClick 1 with advTm") << QStringList{QStringLiteral("<p:transition advClick=\"1\" advTm=\"2500\"/>")}
                                               << QList<int>{} << true << QVector<double>{2.5};
        // With no advTm on any slide the deck has no own timings, and each slide gets 2 s.
        QTest::newRow("no advTm") << QStringList{QStringLiteral("<p:transition spd=\"med\" advClick=\"0\"><p:fade/></p:transition>"),
                                                 QStringLiteral("<p:transition advClick=\"1\"/>"), QString()}
                                  << QList<int>{} << false << QVector<double>{2, 2, 2};
        // Slide 1 is hidden, so its 9 s appear nowhere and only 1.5 and 2.5 remain.
        QTest::newRow("hidden slide between") << QStringList{bare.arg(1500), bare.arg(9000), fade.arg(2500)} << QList<int>{1}
                                              << true << QVector<double>{1.5, 2.5};
    }
    void advancesOfEachForm()
    {
        QFETCH(QStringList, transitions);
        QFETCH(QList<int>, hidden);
        QFETCH(bool, ownTimings);
        QFETCH(QVector<double>, durations);
        const QString deck = Fx::transitionsDeck(transitions, hidden);
        QVERIFY2(!deck.isEmpty(), "fixture");
        // The folder is named after the data tag with spaces turned into underscores; other
        // characters such as commas stay.
        const QString folder = m_work.path() + QStringLiteral("/forms-%1/").arg(QTest::currentDataTag()).replace(' ', '_');
        QDir().mkpath(folder);
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        SlideShowBlock *b = prepareShowBlock(block, folder, false);
        QVERIFY(b);

        Karvex k;
        k->startPlayer(onSlideChanged, deck, 0, true);
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(deck, &info));
        // The count must match the shown slides only, hidden ones left out.
        QCOMPARE(info.slideCount, durations.size());
        QCOMPARE(info.hasOwnTimings, ownTimings);
        // -1 plays the deck's own timings, which yields the 2 s fallback in the "no advTm" row.
        QVERIFY(k->playShow(deck, 540, 720, -1, false));
        QTRY_VERIFY_WITH_TIMEOUT(b->state == 3 || b->error != 0, kZoWaitMs);
        QCOMPARE(b->error, 0);
        const QVector<double> seen = segmentDurations(folder + QStringLiteral("1.bzp"));
        QStringList shown;
        for (double d : seen)
            shown << QString::number(d);
        QCOMPARE(seen.size(), durations.size());
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(std::abs(seen.at(i) - durations.at(i)) < 1e-6, qPrintable(shown.join(QStringLiteral(", "))));
        // The block's total must equal the sum of the rows, for example 1.5 + 3 = 4.5.
        QVERIFY(std::abs(b->duration - std::accumulate(durations.cbegin(), durations.cend(), 0.0)) < 0.001);
    }

    void recordedShow()
    {
        const QString deck = Fx::standardDeck(QStringLiteral("pptx"));
        const QString folder = m_work.path() + QStringLiteral("/recorded/");
        ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
        // Same block key as the sampled runs, but with true as the third argument.
        SlideShowBlock *b = prepareShowBlock(block, folder, true);
        QVERIFY(b);

        Karvex k;
        g_notes.clear();
        k->startPlayer(onSlideChanged, deck, 0, true);
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(deck, &info));
        QVERIFY(k->playShow(deck, 540, 720, -1, true));
        QWidget *window = visibleShowWindow();
        QVERIFY(window);
        // The QPointer becomes null once the widget is deleted, which the QTRY below waits for.
        const QPointer<QWidget> guard(window);
        // Expected states: 2 at start, 1 after setShowState(1), 2 after setShowState(2), 1 after
        // the P key, 0 after Escape.
        QVector<int> states{k->showState()};
        k->setShowState(1);
        states << k->showState();
        QTest::qWait(150);
        // Moves to slide 2 while playing, which the first segment records.
        QTest::keyClick(window, Qt::Key_Right);
        QTest::qWait(150);
        k->setShowState(2);
        states << k->showState();
        QTest::keyClick(window, Qt::Key_Left);    // moved while paused: nothing recorded
        QTest::keyClick(window, Qt::Key_Right);
        QTest::qWait(100);
        QTest::keyClick(window, Qt::Key_P);       // the show's own play key
        states << k->showState();
        QTest::qWait(150);
        // Moves from 2 to 3 in the second play run. Together with the earlier keys the notes read
        // 1, 2, 1, 2, 3.
        QTest::keyClick(window, Qt::Key_Space);
        QTest::qWait(100);
        QTest::keyClick(window, Qt::Key_Escape);
        states << k->showState();
        QCOMPARE(states, QVector<int>({2, 1, 2, 1, 0}));
        QCOMPARE(b->state, 3);
        QTRY_VERIFY(guard.isNull());   // the window is gone

        QVector<int> slides;
        for (const SlideChangeNote &n : g_notes)
            slides << n.slideIndex;
        QCOMPARE(slides, QVector<int>({1, 2, 1, 2, 3}));
        // Two play runs, two segments: slides 1, 2 and then 2, 3.
        double total = 0;
        QStringList shown;
        // Each segment ends by repeating its last file, so segment 1 lists 1, 2, 2 and segment 2
        // lists 2, 3, 3.
        for (int n = 1; n <= 2; ++n) {
            QFile bzp(folder + QStringLiteral("%1.bzp").arg(n));
            QVERIFY(bzp.open(QIODevice::ReadOnly));
            for (const QString &line : QString::fromUtf8(bzp.readAll()).split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("duration ")))
                    total += line.mid(9).toDouble();
                else if (line.startsWith(QLatin1String("file ")))
                    shown << line.section(QLatin1Char('/'), -1);
            }
        }
        // Only two play runs took place, so no third segment may exist.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("3.bzp")));
        QCOMPARE(shown, QStringList({"1.png'", "2.png'", "2.png'", "2.png'", "3.png'", "3.png'"}));
        QVERIFY(std::abs(b->duration - total) < 0.001);
        QVERIFY(QFileInfo(folder + QStringLiteral("1.dat")).size() >= 528);   // slide 1's sound, played

        // A show ended by destroyKarvex still leaves complete files; one that
        // never played leaves an empty 1.dat and no segment.
        for (bool played : {true, false}) {
            // The same key and folder give back the same block, and the round that follows must
            // reset its state and files.
            QVERIFY(prepareShowBlock(block, folder, true) == b);
            Karvex again;
            QVERIFY(again->openPresentation(deck, &info));
            QVERIFY(again->playShow(deck, 540, 720, -1, true));
            if (played) {
                again->setShowState(1);
                QTest::qWait(100);
            }
            // Ends the show by destroying the guard instead of pressing Escape.
            destroyKarvex(&again.k);
            // The show's window goes with the show, played or not.
            const auto showWindowLeft = [] {
                const QWidgetList windows = QApplication::topLevelWidgets();
                return std::any_of(windows.begin(), windows.end(), [](QWidget *w) {
                    return w->objectName() == QLatin1String("ZoShowWindow");
                });
            };
            QTRY_VERIFY2(!showWindowLeft(), "the show window stayed after the show ended");
            QCOMPARE(b->state, 3);
            // The unplayed round must leave no 1.bzp, so the files of the played round must not
            // survive into it.
            QCOMPARE(QFileInfo::exists(folder + QStringLiteral("1.bzp")), played);
            QCOMPARE(QFileInfo(folder + QStringLiteral("1.dat")).size() > 0, played);
            if (!played)
                QCOMPARE(b->duration, 0.0f);
        }
    }

    void secondOpenComesFromCache()
    {
        // Copied into a folder of its own, so its cache key does not depend on any other test's
        // file.
        const QString deck = copyAs(Fx::plainDeck(2), QStringLiteral("cache/deck.pptx"));
        const int before = ZoRenderCache::hostRuns();
        {
            Karvex k;
            SlideShowInfo info = freshInfo();
            QVERIFY(k->openPresentation(deck, &info));
            QVERIFY(k->openPresentation(deck, &info));
        }
        // Two opens of the same deck cost one host run; the second comes from the cache.
        QCOMPARE(ZoRenderCache::hostRuns(), before + 1);
        // One entry folder per deck key, holding exactly the converted deck, its PDF and
        // info.json.
        const QString entry = ZoRenderCache::cacheDir() + QStringLiteral("/entries/") + ZoRenderCache::entryKey(deck);
        QCOMPARE(QDir(entry).entryList(QDir::Files, QDir::Name),
                 QStringList({"deck.odp", "deck.pdf", "info.json"}));
        // Only this deck's own work folder: tests running beside this one build theirs.
        QVERIFY(QDir(ZoRenderCache::cacheDir() + QStringLiteral("/entries"))
                    .entryList({ZoRenderCache::entryKey(deck) + QStringLiteral(".part-*")}, QDir::Dirs)
                    .isEmpty());

        // A broken entry is built again by one run: the PDF gone, then a PDF
        // with one page too few.
        QVERIFY(QFile::remove(entry + QStringLiteral("/deck.pdf")));
        Karvex k;
        SlideShowInfo info = freshInfo();
        QVERIFY(k->openPresentation(deck, &info));
        QCOMPARE(ZoRenderCache::hostRuns(), before + 2);
        {
            QPdfWriter pdf(entry + QStringLiteral("/deck.pdf"));
            QPainter painter(&pdf);
            painter.drawText(100, 100, QStringLiteral("one page"));
        }
        QVERIFY(k->openPresentation(deck, &info));
        // The PDF has fewer pages than the deck's two slides, so the entry is rebuilt by one more
        // run.
        QCOMPARE(ZoRenderCache::hostRuns(), before + 3);
        // After the rebuild the count comes from the deck again, not from the broken PDF.
        QCOMPARE(info.slideCount, 2);

        // A changed file is a new version.
        QFile::remove(deck);
        // Same path, different content: a three-slide deck must give a new entry and one more run.
        QVERIFY(QFile::copy(Fx::plainDeck(3), deck));
        QVERIFY(k->openPresentation(deck, &info));
        QCOMPARE(info.slideCount, 3);
        QCOMPARE(ZoRenderCache::hostRuns(), before + 4);
    }
};

// Builds the main function that runs the test object.
ZO_TEST_MAIN_BIN(TestRenderer)
#include "tst_renderer.moc"
