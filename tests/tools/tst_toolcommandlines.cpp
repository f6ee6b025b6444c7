// Every example command line of the tools' contract, split the way the
// converter splits it and run through the real programs; the outputs are
// checked with ffprobe and the captured texts with the converter's parsers.
#include "engineparsers.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zotestenv.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

using namespace EngineParsers;

namespace {

// Holds one row's expectations of the produced file and of the texts the run prints. An empty
// codec means the file must have no stream of that kind, not that the stream goes unchecked.
struct Expect
{
    QString output;          // fixture key of the produced file
    QString vcodec;          // empty: no video stream
    QSize size;
    // With fps at 0 the frame rate is not compared. Any row that checks a duration needs fps above
    // 0, because the allowed error is 1/fps.
    double fps = 0;
    double duration = -1;    // -1: not checked
    QString acodec;          // empty: no audio stream
    int sampleRate = 0;
    QString format;          // part of ffprobe's format name; empty: not checked
    QString parse;           // segment, pictures, encode, mix or none
    // For segment runs, this is the show length GetPtoVTime must read. For pictures runs, it is
    // the count of picture blocks, numbered 1 to int(total). For mixes, it is the length the last
    // progress time is scaled by.
    double total = 0;        // what the converter's parsers must read
    // This text must appear somewhere in stderr; when it is empty, that check is skipped.
    QString stderrHas;
    double silentUntil = 0;  // mixes: nothing before this second
    // The peak level in the 0.1 s from each of these times must be above −30.
    QList<double> soundAt;   // mixes: sound around these seconds
};

} // namespace

// Registering Expect is what lets QTest use it as a data column.
Q_DECLARE_METATYPE(Expect)

class TestToolCommandLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exampleLine_data();
    void exampleLine();
    void framing_data();
    void framing();

private:
    QString expand(const QString &line) const { return ToolFixtures::expandLine(line, m_paths); }
    void checkTexts(const Expect &e, const ToolProcess::Run &run);

    QScopedPointer<ToolFixtures> m_fx;
    QMap<QString, QString> m_paths;
};

// 1.0 + 1.5 from seg1 plus 0.75 from seg2 gives 3.25.
static const double kShow = 3.25;     // the two segments together
// 1 + 1 + 1.5 gives 3.5.
static const double kSlides = 3.5;    // the slide list

void TestToolCommandLines::initTestCase()
{
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    const QString w = m_fx->work();
    const QString out = m_fx->output() + QLatin1Char('/');
    const QSize pic(320, 240);

    // seg1 gets the first two pictures and seg2 the third, so picture 1 is on screen from 0 to 1.0
    // s.
    const QStringList frames = ToolFixtures::writePictures(w + QStringLiteral("frames"), 3, pic, "PNG");
    const QStringList bmps = ToolFixtures::writePictures(w + QStringLiteral("image"), 3, pic, "BMP");
    QVERIFY(!frames.isEmpty() && !bmps.isEmpty());
    m_paths.insert(QStringLiteral("seg1"), w + QStringLiteral("1.bzp"));
    m_paths.insert(QStringLiteral("seg2"), w + QStringLiteral("2.bzp"));
    QVERIFY(ToolFixtures::writeSegment(m_paths[QStringLiteral("seg1")], frames.mid(0, 2), {1.0, 1.5}));
    QVERIFY(ToolFixtures::writeSegment(m_paths[QStringLiteral("seg2")], frames.mid(2, 1), {0.75}));
    m_paths.insert(QStringLiteral("overlay"), w + QStringLiteral("1212101515120_5.png"));
    QVERIFY(ToolFixtures::writeOverlay(m_paths[QStringLiteral("overlay")], pic));
    m_paths.insert(QStringLiteral("list"), w + QStringLiteral("1212101515125_9.xml"));
    // The pads make the width 56 + 320 + 56 = 432, which is why the one-step rows expect 432x240.
    QVERIFY(ToolFixtures::writeSlideList(m_paths[QStringLiteral("list")], bmps, {1, 1, 1.5},
                                         QStringLiteral("size=\"320x240\" padleft=\"56\" padright=\"56\"")));

    m_paths.insert(QStringLiteral("music"), m_fx->music() + QStringLiteral("/bg 'loop'.mp3"));
    // The clip is 1.2 s long, matching the −ms steps of 0, 1.200 and 2.400 in the looped-music
    // row. Three copies reach 3.6 s, past the 3.25 s show.
    QVERIFY(ToolFixtures::makeSine(m_paths[QStringLiteral("music")], 1.2, 440));
    m_paths.insert(QStringLiteral("s1"), w + QStringLiteral("media/s1_a1.wav"));
    m_paths.insert(QStringLiteral("s2"), w + QStringLiteral("media/s2_a1.wav"));
    m_paths.insert(QStringLiteral("s4"), w + QStringLiteral("media/s4_a1.wav"));
    m_paths.insert(QStringLiteral("narration"), w + QStringLiteral("1212101500001_3.wav"));
    m_paths.insert(QStringLiteral("embedded"), w + QStringLiteral("media/s3_v1.mp4"));
    QVERIFY(ToolFixtures::makeSine(m_paths[QStringLiteral("s1")], 1.0, 500));
    // s2 lasts 3.0 s, but the slide-sounds row trims it with −t 1.75.
    QVERIFY(ToolFixtures::makeSine(m_paths[QStringLiteral("s2")], 3.0, 600));
    QVERIFY(ToolFixtures::makeSine(m_paths[QStringLiteral("s4")], 0.5, 700));
    // The narration lasts 2.0 s and starts at 0.5 s in its row, so it ends at 2.5 s; the checks at
    // 0.6 and 2.4 fall inside it.
    QVERIFY(ToolFixtures::makeSine(m_paths[QStringLiteral("narration")], 2.0, 300));
    QVERIFY(ToolFixtures::makeVideo(m_paths[QStringLiteral("embedded")], QSize(160, 120), 1.5, true));
    m_paths.insert(QStringLiteral("v2seg1"), w + QStringLiteral("v2/1.bzp"));
    m_paths.insert(QStringLiteral("v2seg2"), w + QStringLiteral("v2/2.bzp"));
    // 1.5 + 1.0 gives the 2.5 s that the video-segments row expects.
    QVERIFY(ToolFixtures::makeVideoSegment(m_paths[QStringLiteral("v2seg1")], pic, 1.5));
    QVERIFY(ToolFixtures::makeVideoSegment(m_paths[QStringLiteral("v2seg2")], pic, 1.0));

    // Intermediate files go in the work folder and the final files in the output folder. Each key
    // is the file name itself, so rows write, for example, {v_h264.mp4}.
    const QStringList produced = {
        QStringLiteral("v_h264.mp4"), QStringLiteral("v_avi.avi"), QStringLiteral("v_wmv.wmv"),
        QStringLiteral("v_psp.mp4"), QStringLiteral("v_mp4v.mp4"), QStringLiteral("v_pix.mp4"), QStringLiteral("v_v2.mp4"),
        QStringLiteral("mix_music.wav"), QStringLiteral("mix_slides.wav"), QStringLiteral("mix_narration.wav"),
        QStringLiteral("mix_video.wav")};
    for (const QString &name : produced)
        m_paths.insert(name, w + name);
    for (const QString &name : {QStringLiteral("talk.THM"), QStringLiteral("talk2.THM"), QStringLiteral("talk.mp4"),
                                QStringLiteral("talk_psp_one.mp4"), QStringLiteral("talk_merge.mp4"),
                                QStringLiteral("talk.avi"), QStringLiteral("talk.wmv"), QStringLiteral("talk_psp.mp4")})
        m_paths.insert(name, out + name);

    // cmd.txt as the player leaves it, with the converter's options text appended.
    m_paths.insert(QStringLiteral("cmd"), w + QStringLiteral("cmd.txt"));
    // The embedded video plays from 1.50 s for 1.25 s, ending at 2.75 s, inside the 3.25 s show.
    // Its options write to {v_pix.mp4}, which the pixweave row then probes.
    const QString cmd = QStringLiteral("-i %1\n-i %2\n-ifo %3 -starttimeinbzp 1.50 -durationinbzp 1.25 -rect 40,30,160,120\n"
                                       "-options\n")
                            .arg(quotePath(m_paths[QStringLiteral("seg1")]), quotePath(m_paths[QStringLiteral("seg2")]),
                                 quotePath(m_paths[QStringLiteral("embedded")]))
        + expand(QStringLiteral("-s 320x240 -padleft 56 -padright 56 -vcodec h264 -level 41 -ab 128k -ac 2 -acodec aac "
                                "-ar 44100 -b 4000k -f mp4 -movflags +faststart -pix_fmt yuv420p -profile:v high -r 25 "
                                "-an -y {v_pix.mp4} "));
    QVERIFY(ToolFixtures::writeText(m_paths[QStringLiteral("cmd")], cmd.toUtf8()));
}


void TestToolCommandLines::exampleLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Expect>("expect");

    // The shared tails stop before −an, −y and the output, which each row adds itself.
    const QString h264 = QStringLiteral("-vcodec h264 -level 41 -ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 "
                                        "-movflags +faststart -pix_fmt yuv420p -profile:v high -r 25");
    // The merge tails leave out −vcodec because the merge rows pass −vcodec copy themselves.
    const QString h264Merge = QStringLiteral("-ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 -movflags +faststart "
                                             "-pix_fmt yuv420p -profile:v high -r 25");
    const QString avi = QStringLiteral("-vcodec msmpeg4v2 -ab 128k -ac 2 -acodec mp3 -ar 44100 -b 1800k -f avi -r 25");
    const QString aviMerge = QStringLiteral("-acodec mp3 -ab 128k -ac 2 -acodec mp3 -ar 44100 -b 1800k -f avi -r 25");
    const QString wmv = QStringLiteral("-ab 128k -ac 2 -acodec wmav2 -ar 44100 -b 1800k -f asf -r 25 -vcodec wmv2");
    const QString psp = QStringLiteral("-ab 128k -ac 2 -acodec aac -ar 48000 -b 768k -pix_fmt yuv420p -r 29.97 -vcodec mpeg4");
    const QString pspMerge = QStringLiteral("-ab 128k -ac 2 -acodec aac -ar 48000 -b 768k -i mute -map 0:0 -map 1:0 -f psp "
                                            "-pix_fmt yuv420p -r 29.97 -vcodec mpeg4");
    const QString mp4v = QStringLiteral("-ab 128k -ac 2 -acodec aac -ar 44100 -b 1800k -f mp4 -movflags +faststart "
                                        "-pix_fmt yuv420p -r 25 -vcodec mpeg4");
    const QString segments = QStringLiteral("{tranzo} -@ -zoom 0 -i {seg1} -i {seg2} -threads 4 -sws_flags +mmx+mmx2 ");
    // pcm_s16le at 44100 Hz is exactly what mix() expects of the result.
    const QString mixTail = QStringLiteral(" -ac \"2 (Stereo)\" -acodec pcm_s16le -ar 44100 -threads 4 -vn -vol 256 -y ");

    // video() leaves acodec empty, so these outputs must have no audio stream. That includes the
    // psp rows, which run without −an.
    auto video = [](const char *out, const char *codec, QSize size, double fps, double duration, const char *format,
                    const char *parse, double total) {
        Expect e;
        e.output = QLatin1String(out);
        e.vcodec = QLatin1String(codec);
        e.size = size;
        e.fps = fps;
        e.duration = duration;
        e.format = QLatin1String(format);
        e.parse = QLatin1String(parse);
        e.total = total;
        return e;
    };
    // A mix must have no video stream. fps is set to 25 only so that the duration check has a
    // tolerance of 1/25 = 0.04 s.
    auto mix = [](const char *out, double silentUntil, const QList<double> &soundAt) {
        Expect e;
        e.silentUntil = silentUntil;
        e.soundAt = soundAt;
        e.output = QLatin1String(out);
        e.acodec = QStringLiteral("pcm_s16le");
        e.sampleRate = 44100;
        e.duration = kShow;
        e.fps = 25;
        e.format = QStringLiteral("wav");
        e.parse = QStringLiteral("mix");
        e.total = kShow;
        return e;
    };
    // A merge must run for the whole show. Its parse kind only checks the first progress line, so
    // total stays 0.
    auto merged = [&video](const char *out, const char *codec, QSize size, double fps, const char *acodec, int rate,
                           const char *format, const char *stderrHas) {
        Expect e = video(out, codec, size, fps, kShow, format, "encode", 0);
        e.acodec = QLatin1String(acodec);
        e.sampleRate = rate;
        e.stderrHas = QLatin1String(stderrHas);
        return e;
    };

    // pictures to video, segment form
    QTest::newRow("h264 segments with overlay")
        << segments + QStringLiteral("-s 320x240 -padleft 56 -padright 56 -mts -wmf {overlay} ") + h264
               + QStringLiteral(" -an -y {v_h264.mp4} ")
        << video("v_h264.mp4", "h264", QSize(432, 240), 25, kShow, "mp4", "segment", kShow);
    QTest::newRow("avi segments")
        << segments + QStringLiteral("-s 320x240 ") + avi + QStringLiteral(" -an -y {v_avi.avi} ")
        << video("v_avi.avi", "msmpeg4v2", QSize(320, 240), 25, kShow, "avi", "segment", kShow);
    QTest::newRow("wmv segments")
        << segments + QStringLiteral("-s 320x240 ") + wmv + QStringLiteral(" -an -vcodec wmv2 -f asf -y {v_wmv.wmv} ")
        << video("v_wmv.wmv", "wmv2", QSize(320, 240), 25, kShow, "asf", "segment", kShow);
    QTest::newRow("psp segments (no -an)")
        << segments + QStringLiteral("-s 320x240 ") + psp + QStringLiteral(" -y {v_psp.mp4} ")
        << video("v_psp.mp4", "mpeg4", QSize(320, 240), 29.97, kShow, "mp4", "segment", kShow);
    QTest::newRow("mp4v segments")
        << segments + QStringLiteral("-s 320x240 ") + mp4v + QStringLiteral(" -an -y {v_mp4v.mp4} ")
        << video("v_mp4v.mp4", "mpeg4", QSize(320, 240), 25, kShow, "mp4", "segment", kShow);
    // Only the 2.5 s of the two video segments make up this show, not kShow.
    QTest::newRow("h264 from video segments")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {v2seg1} -i {v2seg2} -threads 4 -s 320x240 -padleft 56 -padright 56 ")
               + h264 + QStringLiteral(" -an -y {v_v2.mp4} ")
        << video("v_v2.mp4", "h264", QSize(432, 240), 25, 2.5, "mp4", "segment", 2.5);
    QTest::newRow("pixweave command file")
        << QStringLiteral("{pixweave} {cmd} ")
        << video("v_pix.mp4", "h264", QSize(432, 240), 25, kShow, "mp4", "segment", kShow);

    // thumbnails
    QTest::newRow("thumbnail from segments")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg1} -i {seg2} -f image2 -vcodec mjpeg -vframes 5 -s 160x120 -an -y {talk.THM} ")
        << video("talk.THM", "mjpeg", QSize(160, 120), 0, -1, "", "none", 0);
    // −vframes is 5, but the list has three pictures, so the stderr blocks must be numbered 1 to
    // 3. Frame rate and duration go unchecked.
    QTest::newRow("thumbnail from slide list")
        << QStringLiteral("{tranzo} -@ -zoom 0 -p {list} -f image2 -vcodec mjpeg -vframes 5 -s 160x120 -an -y {talk2.THM} ")
        << video("talk2.THM", "mjpeg", QSize(160, 120), 0, -1, "", "pictures", 3);

    // one-step runs
    QTest::newRow("one-step h264")
        << QStringLiteral("{tranzo} -@ -zoom 0 -p {list} ") + h264 + QStringLiteral(" -an -y {talk.mp4} ")
        << video("talk.mp4", "h264", QSize(432, 240), 25, kSlides, "mp4", "pictures", 3);
    QTest::newRow("one-step psp (no -an, no sound)")
        << QStringLiteral("{tranzo} -@ -zoom 0 -p {list} ") + psp + QStringLiteral(" -y {talk_psp_one.mp4} ")
        << video("talk_psp_one.mp4", "mpeg4", QSize(432, 240), 29.97, kSlides, "mp4", "pictures", 3);

    // audio mixing
    QTest::newRow("sonmerge looped music")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 3.25 -i \"mute\"  -ms 0.000 -i {music} -ms 1.200 -i {music} "
                          "-ms 2.400 -i {music}") + mixTail + QStringLiteral("{mix_music.wav} ")
        << mix("mix_music.wav", 0, {0.2, 1.5, 3.0});
    // The clips start at 0.00, 1.00 and 2.75 s. The sample at 3.0 s falls in s4, which plays from
    // 2.75 s for 0.50 s.
    QTest::newRow("sonmerge slide sounds")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 3.25 -i \"mute\" -ms 0.00 -t \"1.00\" -i {s1} -ms 1.00 -t \"1.75\" "
                          "-i {s2} -ms 2.75 -t \"0.50\" -i {s4}") + mixTail + QStringLiteral("{mix_slides.wav} ")
        << mix("mix_slides.wav", 0, {0.2, 1.5, 3.0});
    // Nothing may be heard before 0.5 s, where the narration begins.
    QTest::newRow("sonmerge narration")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 3.25 -i \"mute\"  -ms 0.5 -i {narration}") + mixTail
               + QStringLiteral("{mix_narration.wav} ")
        << mix("mix_narration.wav", 0.5, {0.6, 2.4});
    QTest::newRow("sonmerge embedded video sound")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 3.25 -i \"mute\" -ms 1.50 -i {embedded}") + mixTail
               + QStringLiteral("{mix_video.wav} ")
        << mix("mix_video.wav", 1.5, {1.6, 2.9});

    // merges (the intermediates and mixes come from the rows above)
    QTest::newRow("merge h264")
        << QStringLiteral("{tranzo} -@ -i {v_h264.mp4} -i {mix_music.wav} -vcodec copy ") + h264Merge
               + QStringLiteral(" -ab 256K -y {talk_merge.mp4} ")
        << merged("talk_merge.mp4", "h264", QSize(432, 240), 25, "aac", 44100, "mp4", "");
    QTest::newRow("merge avi")
        << QStringLiteral("{tranzo} -@ -i {v_avi.avi} -i {mix_slides.wav} -vcodec copy ") + aviMerge
               + QStringLiteral(" -ab 256K -y {talk.avi} ")
        << merged("talk.avi", "msmpeg4v2", QSize(320, 240), 25, "mp3", 44100, "avi", "");
    QTest::newRow("merge wmv")
        << QStringLiteral("{tranzo} -@ -i {v_wmv.wmv} -i {mix_narration.wav} -vcodec copy ") + wmv
               + QStringLiteral(" -ab 256K -y {talk.wmv} ")
        << merged("talk.wmv", "wmv2", QSize(320, 240), 25, "wmav2", 44100, "asf",
                  "tranzo: merge keeps the video stream (wmv2)");
    QTest::newRow("merge psp")
        << QStringLiteral("{tranzo} -@ -i {v_psp.mp4} -i {mix_video.wav} -vcodec copy ") + pspMerge
               + QStringLiteral(" -ab 256K -y {talk_psp.mp4} ")
        << merged("talk_psp.mp4", "mpeg4", QSize(320, 240), 29.97, "aac", 48000, "mp4",
                  "tranzo: merge keeps the video stream (mpeg4)");
}

void TestToolCommandLines::exampleLine()
{
    QFETCH(QString, line);
    QFETCH(Expect, expect);

    const QString commandLine = expand(line);
    // Any brace left in the line means a key was not replaced, and the run would get a literal
    // {name} as its argument.
    QVERIFY2(!commandLine.contains(QLatin1Char('{')), qPrintable(commandLine));
    const ToolProcess::Run run = ToolProcess::runLine(commandLine);
    QVERIFY2(!run.crashed && run.exitCode == 0,
             qPrintable(QStringLiteral("exit %1\n%2\n%3").arg(run.exitCode).arg(QString::fromUtf8(run.err),
                                                                                 QString::fromUtf8(run.out))));
    if (!expect.stderrHas.isEmpty())
        QVERIFY2(run.err.contains(expect.stderrHas.toUtf8()), run.err.constData());

    const ToolProcess::Media m = ToolProcess::probe(m_paths.value(expect.output));
    QVERIFY2(m.ok, qPrintable(expect.output));
    // An empty decodeErrors means the whole file decodes.
    QVERIFY2(m.decodeErrors.isEmpty(), m.decodeErrors.constData());   // plays through
    if (!expect.format.isEmpty())
        QVERIFY2(m.formatName.contains(expect.format), qPrintable(m.formatName));

    const ToolProcess::Stream *v = m.first(QStringLiteral("video"));
    if (expect.vcodec.isEmpty()) {
        QVERIFY(!v);
    } else {
        QVERIFY(v);
        QCOMPARE(v->codec, expect.vcodec);
        QCOMPARE(QSize(v->width, v->height), expect.size);
        QVERIFY(v->framesRead > 0);
        // The pixel format is compared only for h264 outputs.
        if (v->codec == QLatin1String("h264"))
            QCOMPARE(v->pixFmt, QStringLiteral("yuv420p"));
        if (expect.fps > 0)
            QVERIFY2(qAbs(v->frameRate - expect.fps) < 0.01, qPrintable(QString::number(v->frameRate)));
    }
    if (expect.duration >= 0) {
        // Mixes have no video stream, so their length comes from the container.
        const double d = v && v->duration > 0 ? v->duration : m.duration;
        // The tolerance is one frame plus 1 ms: about 0.041 s at 25 fps and 0.034 s at 29.97.
        QVERIFY2(qAbs(d - expect.duration) <= 1.0 / expect.fps + 1e-3,
                 qPrintable(QStringLiteral("duration %1, expected %2").arg(d).arg(expect.duration)));
    }
    const ToolProcess::Stream *a = m.first(QStringLiteral("audio"));
    if (expect.acodec.isEmpty()) {
        QVERIFY(!a);
    } else {
        QVERIFY(a);
        QCOMPARE(a->codec, expect.acodec);
        QCOMPARE(a->sampleRate, expect.sampleRate);
        // Two channels are required because every row that makes audio passes −ac 2.
        QCOMPARE(a->channels, 2);
    }
    // The clips sit at their offsets on the silent base.
    const QString file = m_paths.value(expect.output);
    // The silent window runs from 0 and stops 50 ms before the clip starts: for the narration, 0
    // to 0.45 s must peak below −80.
    if (expect.silentUntil > 0)
        QVERIFY(ToolProcess::peakLevel(file, 0, expect.silentUntil - 0.05) < -80);
    for (double t : expect.soundAt)
        QVERIFY2(ToolProcess::peakLevel(file, t, 0.1) > -30, qPrintable(QString::number(t)));
    checkTexts(expect, run);
}

// What the converter reads back from the run's output.
void TestToolCommandLines::checkTexts(const Expect &e, const ToolProcess::Run &run)
{
    // The progress lines are read from stdout, while the length and picture blocks are read from
    // stderr.
    const QList<QByteArray> outLines = run.out.split('\n');
    if (e.parse == QLatin1String("segment")) {
        // The length block comes first on stderr, in one piece.
        QVERIFY2(run.err.startsWith("Input #0, bzp, from '"), run.err.constData());
        // This is an exact double comparison: the parser must read back exactly the total the row
        // gives.
        QCOMPARE(GetPtoVTime(run.err), e.total);
        QCOMPARE(outLines.first(), QByteArray("frame=0 fps=0 q=0.0 size=0kB time=0.00 bitrate=0.0kbits/s"));
        QByteArray last;
        for (const QByteArray &l : outLines) {
            if (l.contains("time="))
                last = l;
        }
        // The last progress line, scaled by the show length, has to come out as exactly 1.0, that
        // is, fully done.
        QCOMPARE(parseEncodeTime(last, GetPtoVTime(run.err)), 1.0);
        // the progress never runs past the end
        for (const QByteArray &l : outLines)
            QVERIFY2(parseEncodeTime(l, e.total) <= 1.0, l.constData());
    } else if (e.parse == QLatin1String("pictures")) {
        // stderr holds only picture blocks; each block names its picture.
        QStringList blocks = QString::fromUtf8(run.err).split(QStringLiteral("Input #"), Qt::SkipEmptyParts);
        QList<int> numbers;
        // Each block must hold its number, image2, the path and a single Duration line, and
        // nothing more.
        const QRegularExpression block(QStringLiteral("^\\d+, image2, from '[^\\n]*':\\n  Duration: "
                                                      "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d, start: 0.000000, bitrate: N/A\\n$"));
        for (const QString &b : blocks) {
            QVERIFY2(block.match(b).hasMatch(), qPrintable(b));
            // The split removed "Input #", so it is put back before the block is parsed.
            numbers << parsePictureNumber((QStringLiteral("Input #") + b).toUtf8());
        }
        QList<int> expected;
        for (int i = 1; i <= int(e.total); ++i)
            expected << i;
        QCOMPARE(numbers, expected);
        QCOMPARE(outLines.first(), QByteArray("frame=0 fps=0 q=0.0 size=0kB time=0.00 bitrate=0.0kbits/s"));
    } else if (e.parse == QLatin1String("encode")) {
        QCOMPARE(outLines.first(), QByteArray("frame=0 fps=0 q=0.0 size=0kB time=0.00 bitrate=0.0kbits/s"));
    } else if (e.parse == QLatin1String("mix")) {
        // A mix's first progress line has no frame, fps or q fields.
        QCOMPARE(outLines.first(), QByteArray("size=0kB time=0.00 bitrate=0.0kbits/s"));
        QByteArray last;
        for (const QByteArray &l : outLines) {
            if (l.contains("time="))
                last = l;
        }
        // The mix total stands in for the show length that segment runs read from stderr.
        QCOMPARE(parseEncodeTime(last, e.total), 1.0);
    }
}

namespace {
enum Shade { White, Black, Yellow, Other };

// Each channel is compared with a fixed cut-off. Yellow means red and green are high and blue is
// low; anything matching none of the three is Other.
Shade shade(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r > 200 && g > 200 && b > 200)
        return White;
    if (r < 30 && g < 30 && b < 30)
        return Black;
    if (r > 180 && g > 180 && b < 140)
        return Yellow;
    return Other;
}
} // namespace

// The framing options become crop, scale and pad in this order, with the
// overlay drawn first at the picture size. Picture 1 is blue-violet with a
// white block in its upper left corner (18 x 20 pixels); the overlay has a
// yellow band across rows 180 to 209.
void TestToolCommandLines::framing_data()
{
    QTest::addColumn<QString>("framing");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("expected");

    QTest::newRow("scale only") << "-s 320x240" << QSize(320, 240) << QPoint(5, 5) << int(White);
    // Cropping 30 rows from the top removes the 20-row block entirely, so (5,5) lands on
    // blue-violet.
    QTest::newRow("crop takes the top away") << "-croptop 30 -cropbottom 30 -s 320x180" << QSize(320, 180)
                                             << QPoint(5, 5) << int(Other);
    // Cropping 22 columns removes the 18-column block, so x = 2 is past it.
    QTest::newRow("crop left moves the block out") << "-cropleft 22 -cropright 22 -s 276x240" << QSize(276, 240)
                                                   << QPoint(2, 5) << int(Other);
    QTest::newRow("pad left is black") << "-s 240x180 -padleft 40 -padright 40" << QSize(320, 180) << QPoint(20, 90)
                                       << int(Black);
    // Scaling 320x240 down to 240x180 (×0.75) makes the block about 13 x 15 pixels. The pad shifts
    // it to start at x = 40, so (45,4) is inside it.
    QTest::newRow("pad then the scaled block") << "-s 240x180 -padleft 40 -padright 40" << QSize(320, 180)
                                               << QPoint(45, 4) << int(White);
    QTest::newRow("pad top is black") << "-s 320x180 -padtop 30 -padbottom 30" << QSize(320, 240) << QPoint(5, 5)
                                      << int(Black);
    // Scaled to half size, the band at rows 180–209 moves to rows 90–104, and y = 97 falls inside
    // it.
    QTest::newRow("overlay at the picture size") << "-s 160x120 -mts -wmf {overlay}" << QSize(160, 120)
                                                 << QPoint(80, 97) << int(Yellow);
}

void TestToolCommandLines::framing()
{
    QFETCH(QString, framing);
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(int, expected);

    const QString out = m_fx->output() + QStringLiteral("/framing.mp4");
    // Only seg1 is used, so picture 1 fills 0 to 1.0 s and the frame at 0.5 s shows it.
    const ToolProcess::Run run = ToolProcess::runLine(
        expand(QStringLiteral("{tranzo} -@ -zoom 0 -i {seg1} ") + framing
               + QStringLiteral(" -vcodec h264 -b 2000k -r 25 -an -y ") + quotePath(out) + QLatin1Char(' ')));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QImage frame = ToolProcess::frameAt(out, 0.5);   // picture 1
    QCOMPARE(frame.size(), size);
    QCOMPARE(int(shade(frame.pixel(at))), expected);
}

ZO_TEST_MAIN_CORE_BIN(TestToolCommandLines)
#include "tst_toolcommandlines.moc"
