// Every slide change of a show starts a keyframe, whatever the encoder's
// scene-cut detection makes of the pictures: slides of one template differ
// too little to count as a cut, and short ones come too soon after the last.
#include "engineparsers.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zomediafixtures.h"
#include "zotestenv.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

// Slides of one template: white, the same title bar, a few dark "text lines"
// whose lengths differ from slide to slide.
QStringList writeAlikeSlides(const QString &folder, int count, const char *format)
{
    // The folder is created first so that every save below has somewhere to land; if any save
    // fails, the whole list comes back empty, and initTestCase tests for exactly that.
    QDir().mkpath(folder);
    QStringList paths;
    // Pictures are numbered from 1. The number n only changes the line lengths below, so the title
    // bar and the white ground are the same on every slide.
    for (int n = 1; n <= count; ++n) {
        QImage img(320, 240, QImage::Format_RGB888);
        img.fill(Qt::white);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 310; ++x)
                img.setPixel(x, y, qRgb(40, 70, 140));
        for (int line = 0; line < 3; ++line) {
            const int length = 60 + ((n * 37 + line * 53) % 180);
            // Each line is 10 rows tall and the lines sit 30 rows apart: rows 60–69, 90–99 and
            // 120–129.
            for (int y = 60 + line * 30; y < 70 + line * 30; ++y)
                for (int x = 30; x < 30 + length; ++x)
                    img.setPixel(x, y, qRgb(30, 30, 30));
        }
        // The file extension is the lowercased format, so "PNG" writes 1.png, 2.png and so on, and
        // "BMP" writes 1.bmp.
        paths << QStringLiteral("%1/%2.%3").arg(folder).arg(n).arg(QString::fromLatin1(format).toLower());
        if (!img.save(paths.last(), format))
            return {};
    }
    return paths;
}

// Each start is the running sum of the durations before its slide, so the last duration never
// shows up. For example, {0.4, 0.62, 0.44, 1.01} gives {0, 0.4, 1.02, 1.46}.
QList<double> startsOf(const QList<double> &durations)
{
    QList<double> starts;
    double t = 0;
    for (double d : durations) {
        starts << t;
        t += d;
    }
    return starts;
}

} // namespace

// There is one data-driven check. Each row gives a command line to run, the slide starts that must
// be keyframes, and whether the keyframes must be those starts and nothing more.
class TestSlideKeyframes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyframeAtEverySlideStart_data();
    void keyframeAtEverySlideStart();

private:
    QScopedPointer<ToolFixtures> m_fx;
    // Maps fixture keys to file paths. The rows write a key in braces, such as {alike1} or {out},
    // and expandLine replaces it with the path.
    QMap<QString, QString> m_paths;
};

void TestSlideKeyframes::initTestCase()
{
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    const QString w = m_fx->work() + QStringLiteral("keys/");
    const QStringList alike = writeAlikeSlides(w + QStringLiteral("alike"), 5, "PNG");
    const QStringList alikeBmp = writeAlikeSlides(w + QStringLiteral("image"), 3, "BMP");
    const QStringList distinct = ToolFixtures::writePictures(w + QStringLiteral("distinct"), 4, QSize(320, 240), "PNG");
    QVERIFY(!alike.isEmpty() && !alikeBmp.isEmpty() && !distinct.isEmpty());

    // The path is recorded under its key before the segment is written, and the write result is
    // returned so that QVERIFY can check it.
    const auto segment = [&](const QString &key, const QStringList &frames, const QList<double> &durations) {
        m_paths.insert(key, w + key + QStringLiteral(".bzp"));
        return ToolFixtures::writeSegment(m_paths.value(key), frames, durations);
    };
    // A show in two segments, the picture unchanged across the join (a recording's segments).
    QVERIFY(segment(QStringLiteral("alike1"), alike.mid(0, 3), {2.0, 1.5, 3.0}));
    // alike2 opens on alike.at(2), the same picture that ends alike1, so nothing changes at the
    // join at 6.5 s. The starts are therefore 0, 2.0, 3.5 and, after 6.5 + 0.5, 7.0. No keyframe
    // is expected at the join.
    QVERIFY(segment(QStringLiteral("alike2"), {alike.at(2), alike.at(3)}, {0.5, 2.5}));
    // At 25 fps a frame lasts 0.04 s, so the starts 1.02 s and 1.46 s fall at 25.5 and 36.5
    // frames, halfway between two frames.
    QVERIFY(segment(QStringLiteral("short"), distinct, {0.4, 0.62, 0.44, 1.01}));
    // The third slide starts at 1.1 + 2.2 = 3.3000000000000003 s.
    QVERIFY(segment(QStringLiteral("offset"), distinct, {1.1, 2.2, 1.1, 1.5}));
    m_paths.insert(QStringLiteral("list"), w + QStringLiteral("list.xml"));
    QVERIFY(ToolFixtures::writeSlideList(m_paths.value(QStringLiteral("list")), alikeBmp, {1.5, 2.0, 1.0},
                                         QStringLiteral("size=\"320x240\"")));
    // Two moving video segments of 1.5 s and 1.0 s; their only slide starts are 0 and 1.5.
    m_paths.insert(QStringLiteral("v2a"), w + QStringLiteral("v2/1.bzp"));
    m_paths.insert(QStringLiteral("v2b"), w + QStringLiteral("v2/2.bzp"));
    QVERIFY(ToolFixtures::makeVideoSegment(m_paths.value(QStringLiteral("v2a")), QSize(320, 240), 1.5));
    QVERIFY(ToolFixtures::makeVideoSegment(m_paths.value(QStringLiteral("v2b")), QSize(320, 240), 1.0));
    // This video is placed inside a slide by the pixweave command file that
    // keyframeAtEverySlideStart writes.
    m_paths.insert(QStringLiteral("embedded"), w + QStringLiteral("media/s2_v1.mp4"));
    QVERIFY(ToolFixtures::makeVideo(m_paths.value(QStringLiteral("embedded")), QSize(160, 120), 1.0, false));
    m_paths.insert(QStringLiteral("out"), m_fx->output() + QStringLiteral("/keys.mp4"));
    m_paths.insert(QStringLiteral("cmd"), w + QStringLiteral("cmd.txt"));
}

// exact: the keyframes are the slide starts and nothing else (still pictures
// give the encoder no other reason for one); otherwise they include them.
void TestSlideKeyframes::keyframeAtEverySlideStart_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<double>>("starts");
    QTest::addColumn<bool>("exact");

    // The tail ends in {out}, so each row writes to whatever output path the test picks for it.
    const QString h264 = QStringLiteral("-vcodec h264 -level 41 -ab 128k -ac 2 -acodec aac -ar 44100 -b 800k -f mp4 "
                                        "-movflags +faststart -pix_fmt yuv420p -profile:v high -r 25 -an -y {out} ");
    const QString alikeShow = QStringLiteral("{tranzo} -@ -zoom 0 -i {alike1} -i {alike2} -threads 2 -s 320x240 ");
    const QList<double> alikeStarts = {0, 2.0, 3.5, 7.0};

    QTest::newRow("h264, slides of one template, two segments") << alikeShow + h264 << alikeStarts << true;
    QTest::newRow("h264, short slides, changes off the frame grid")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {short} -threads 2 -s 320x240 ") + h264
        << startsOf({0.4, 0.62, 0.44, 1.01}) << true;
    // Keyframe times count from the cut, whichever way the start is written.
    const QString offsetShow = QStringLiteral("{tranzo} -@ -zoom 0 -i {offset} -threads 2 -s 320x240 ") + h264;
    // The offset slides start at 0, 1.1, 3.3 and 4.4. Cutting at 3.3 leaves 3.3 and 4.4, which
    // count from the cut as 0 and 1.1.
    QTest::newRow("h264, cut where a slide starts, in seconds")
        << offsetShow + QStringLiteral("-ss 3.3") << QList<double>{0, 1.1} << true;
    QTest::newRow("h264, cut as HH:MM:SS.frac")
        << offsetShow + QStringLiteral("-ss 00:00:01.1") << QList<double>{0, 2.2, 3.3} << true;
    // 2.2 s falls inside the second slide, which runs from 1.1 to 3.3. The cut point itself still
    // counts as a start, followed by 3.3 − 2.2 = 1.1 and 4.4 − 2.2 = 2.2.
    QTest::newRow("h264, cut as MM:SS")
        << offsetShow + QStringLiteral("-ss 00:02.2") << QList<double>{0, 1.1, 2.2} << true;
    // 1100 ms is the same cut as 00:00:01.1, so the expected starts are the same.
    QTest::newRow("h264, cut in milliseconds")
        << offsetShow + QStringLiteral("-ss 1100ms") << QList<double>{0, 2.2, 3.3} << true;
    QTest::newRow("h264, one-step slide list")
        << QStringLiteral("{tranzo} -@ -zoom 0 -p {list} ") + h264 << startsOf({1.5, 2.0, 1.0}) << true;
    QTest::newRow("h264, a profile's own keyframe distance")
        << alikeShow + QStringLiteral("-g 250 ") + h264 << alikeStarts << true;
    // With exact false, the slide starts must be among the keyframes, but extra keyframes are
    // allowed.
    QTest::newRow("mpeg4 (psp)")
        << alikeShow + QStringLiteral("-ab 128k -ac 2 -acodec aac -ar 48000 -b 768k -pix_fmt yuv420p -r 29.97 "
                                      "-vcodec mpeg4 -an -y {out} ")
        << alikeStarts << false;
    QTest::newRow("msmpeg4v2 (avi)")
        << alikeShow + QStringLiteral("-vcodec msmpeg4v2 -b 1800k -f avi -r 25 -an -y {out} ") << alikeStarts << false;
    QTest::newRow("h264 from video segments")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {v2a} -i {v2b} -threads 2 ") + h264 << QList<double>{0, 1.5} << false;
    // The command file uses alike1 and alike2, so its starts are those of alikeShow.
    QTest::newRow("pixweave, a video inside a slide") << QStringLiteral("{pixweave} {cmd} ") << alikeStarts << false;
}

void TestSlideKeyframes::keyframeAtEverySlideStart()
{
    QFETCH(QString, line);
    QFETCH(QList<double>, starts);
    QFETCH(bool, exact);

    // Only this local copy gets the .avi name, so m_paths keeps {out} as .mp4 for the rows that
    // follow.
    QString out = m_paths.value(QStringLiteral("out"));
    if (line.contains(QLatin1String("-f avi")))
        out.replace(QLatin1String(".mp4"), QLatin1String(".avi"));
    QMap<QString, QString> paths = m_paths;
    paths.insert(QStringLiteral("out"), out);
    QFile::remove(out);
    // The command file names the two alike segments and the embedded video at 2.50 s for 1.00 s.
    // The options text is expanded with the local paths, so {out} resolves to this row's output.
    if (line.contains(QLatin1String("{cmd}"))) {
        const QString cmd = QStringLiteral("-i %1\n-i %2\n-ifo %3 -starttimeinbzp 2.50 -durationinbzp 1.00 -rect 40,30,160,120\n"
                                           "-options\n")
                                .arg(EngineParsers::quotePath(m_paths.value(QStringLiteral("alike1"))),
                                     EngineParsers::quotePath(m_paths.value(QStringLiteral("alike2"))),
                                     EngineParsers::quotePath(m_paths.value(QStringLiteral("embedded"))))
            + ToolFixtures::expandLine(QStringLiteral("-s 320x240 -vcodec h264 -level 41 -b 800k -f mp4 -pix_fmt yuv420p "
                                                      "-r 25 -an -y {out} "),
                                       paths);
        QVERIFY(ToolFixtures::writeText(m_paths.value(QStringLiteral("cmd")), cmd.toUtf8()));
    }

    const ToolProcess::Run run = ToolProcess::runLine(ToolFixtures::expandLine(line, paths));
    QVERIFY2(!run.crashed && run.exitCode == 0, run.err.constData());
    const ToolProcess::Media m = ToolProcess::probe(out);
    const ToolProcess::Stream *v = m.first(QStringLiteral("video"));
    // The frame rate has to be known and non-zero because it sets the tolerance below.
    QVERIFY(v && v->frameRate > 0);

    const QList<double> keys = ZoMediaFixtures::keyframeTimes(out);
    QString seen;
    for (double k : keys)
        seen += QString::number(k) + QLatin1Char(' ');
    // The frame that first shows the slide: its start rounded to the frame grid.
    const QList<double> missing = ZoMediaFixtures::startsWithoutKeyframe(keys, starts, 0.5 / v->frameRate + 1e-3);
    // The tolerance is half a frame plus 1 ms. At 25 fps that is 0.021 s, so a start at 1.02 s is
    // matched by a keyframe at either 1.00 s or 1.04 s.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no keyframe at %1 s; keyframes at %2").arg(missing.value(0)).arg(seen)));
    // With every start matched and the counts equal, the encoder may not add any keyframe of its
    // own.
    if (exact)
        QVERIFY2(keys.size() == starts.size(), qPrintable(QStringLiteral("keyframes at %1").arg(seen)));
}

ZO_TEST_MAIN_CORE_BIN(TestSlideKeyframes)
#include "tst_slidekeyframes.moc"
