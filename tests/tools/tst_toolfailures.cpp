// Runs that go wrong, or partly wrong: exit codes, warnings that never fail
// a run, and the GPU encoders falling back to libx264.
#include "engineparsers.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zotestenv.h"

#include <QDir>
#include <QMap>
#include <QtTest>

using namespace EngineParsers;

class TestToolFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void failureRow_data();
    void failureRow();

private:
    QString expand(const QString &line) const { return ToolFixtures::expandLine(line, m_paths); }

    QScopedPointer<ToolFixtures> m_fx;
    QMap<QString, QString> m_paths;
};

void TestToolFailures::initTestCase()
{
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    const QString w = m_fx->work();
    const QStringList frames = ToolFixtures::writePictures(w + QStringLiteral("frames"), 2, QSize(320, 240), "PNG");
    QVERIFY(!frames.isEmpty());
    auto add = [this, &w](const char *key, const QString &name) { m_paths.insert(QLatin1String(key), w + name); };
    add("seg", QStringLiteral("1.bzp"));
    QVERIFY(ToolFixtures::writeSegment(m_paths[QStringLiteral("seg")], frames, {0.5, 0.5}));
    add("brokenseg", QStringLiteral("3.bzp"));
    QVERIFY(ToolFixtures::writeSegment(m_paths[QStringLiteral("brokenseg")], {w + QStringLiteral("frames/9.png")}, {1}));
    add("list", QStringLiteral("list.xml"));
    QVERIFY(ToolFixtures::writeSlideList(m_paths[QStringLiteral("list")], frames, {0.5, 0.5},
                                         QStringLiteral("size=\"320x240\"")));
    add("wav", QStringLiteral("a.wav"));
    QVERIFY(ToolFixtures::makeSine(m_paths[QStringLiteral("wav")], 1.0, 440));
    add("silentvideo", QStringLiteral("media/s2_v1.mp4"));
    QVERIFY(ToolFixtures::makeVideo(m_paths[QStringLiteral("silentvideo")], QSize(160, 120), 0.5, false));
    add("missing", QStringLiteral("2.bzp"));
    add("missingpng", QStringLiteral("nothing.png"));
    add("missingxml", QStringLiteral("nothing.xml"));
    add("missingwav", QStringLiteral("media/s9_a1.wav"));
    add("out", QStringLiteral("out.mp4"));
    add("wavout", QStringLiteral("mix.wav"));
    add("cmd", QStringLiteral("cmd.txt"));
    add("cmdmissing", QStringLiteral("nothing/cmd.txt"));
    const QString cmd = QStringLiteral("-i %1\n-ifo %2 -starttimeinbzp 0.20 -durationinbzp 0.50 -rect 0,0,80,60\n-options\n"
                                       "-s 320x240 -vcodec h264 -r 25 -an -y %3 ")
                            .arg(quotePath(m_paths[QStringLiteral("seg")]),
                                 quotePath(w + QStringLiteral("media/s3_v1.mp4")), quotePath(m_paths[QStringLiteral("out")]));
    QVERIFY(ToolFixtures::writeText(m_paths[QStringLiteral("cmd")], cmd.toUtf8()));
}

void TestToolFailures::init()
{
    QFile::remove(m_paths[QStringLiteral("out")]);
    QFile::remove(m_paths[QStringLiteral("wavout")]);
}


void TestToolFailures::failureRow_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("env");          // NAME=value for this run
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("output");       // key of the file that must exist with this codec
    QTest::addColumn<QString>("codec");        // empty: no output may be left

    const QString h264 = QStringLiteral("-vcodec h264 -level 41 -b 1000k -f mp4 -pix_fmt yuv420p -profile:v high -r 25 -an -y {out} ");
    const QString segment = QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -threads 2 -s 320x240 ");

    QTest::newRow("missing segment")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -i {missing} -s 320x240 ") + h264 << QString() << 3
        << QStringLiteral("is missing") << QString() << QStringLiteral("out") << QString();
    QTest::newRow("segment naming a missing frame")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {brokenseg} -s 320x240 ") + h264 << QString() << 3
        << QStringLiteral("is missing") << QString() << QStringLiteral("out") << QString();
    QTest::newRow("missing slide list")
        << QStringLiteral("{tranzo} -@ -zoom 0 -p {missingxml} ") + h264 << QString() << 3 << QString()
        << QStringLiteral("cannot read") << QStringLiteral("out") << QString();
    QTest::newRow("missing overlay")
        << segment + QStringLiteral("-mts -wmf {missingpng} ") + h264 << QString() << 3 << QStringLiteral("overlay")
        << QString() << QStringLiteral("out") << QString();
    QTest::newRow("missing cmd.txt")
        << QStringLiteral("{pixweave} {cmdmissing} ") << QString() << 3 << QStringLiteral("cannot read") << QString()
        << QStringLiteral("out") << QString();
    QTest::newRow("missing embedded video")
        << QStringLiteral("{pixweave} {cmd} ") << QString() << 3 << QStringLiteral("s3_v1.mp4 is missing") << QString()
        << QStringLiteral("out") << QString();
    QTest::newRow("no output file")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -vcodec h264 ") << QString() << 2 << QStringLiteral("no output")
        << QString() << QStringLiteral("out") << QString();
    QTest::newRow("a start that is no time")
        << segment + h264 + QStringLiteral("-ss soon") << QString() << 2 << QStringLiteral("-ss soon is not a time")
        << QString() << QStringLiteral("out") << QString();
    QTest::newRow("VORPANE_FFMPEG pointing nowhere")
        << segment + h264 << QStringLiteral("VORPANE_FFMPEG=/nonexistent/ffmpeg") << 4
        << QStringLiteral("ffmpeg not found") << QString() << QStringLiteral("out") << QString();
    QTest::newRow("sonmerge without ffmpeg")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 1.00 -i \"mute\" -ac \"2 (Stereo)\" -acodec pcm_s16le -ar 44100 -vn "
                          "-vol 256 -y {wavout} ")
        << QStringLiteral("VORPANE_FFMPEG=/nonexistent/ffmpeg") << 4 << QStringLiteral("ffmpeg not found") << QString()
        << QStringLiteral("wavout") << QString();
    QTest::newRow("ffmpeg refuses the encoder")
        << segment + QStringLiteral("-vcodec nosuchencoder -an -y {out} ") << QString() << 1
        << QStringLiteral("ffmpeg failed with code 1") << QString() << QStringLiteral("out") << QString();

    QTest::newRow("unknown profile options")
        << segment + QStringLiteral("-vprofile main -foo -trellis 2 ") + h264 << QString() << 0
        << QStringLiteral("tranzo: ignoring option -vprofile\ntranzo: ignoring option -foo\n"
                          "tranzo: ignoring option -trellis\n")
        << QString() << QStringLiteral("out") << QStringLiteral("h264");
    QTest::newRow("unknown option in the one-step run goes to stdout")
        << QStringLiteral("{tranzo} -@ -zoom 0 -p {list} -vprofile main ") + h264 << QString() << 0 << QString()
        << QStringLiteral("tranzo: ignoring option -vprofile") << QStringLiteral("out") << QStringLiteral("h264");
    QTest::newRow("cuh264 falls back")
        << segment + QStringLiteral("-vcodec cuh264 -level 41 -b 1000k -f mp4 -pix_fmt yuv420p -profile:v high -r 25 -an -y {out} ")
        << QString() << 0 << QStringLiteral("tranzo: GPU encoder h264_nvenc could not be opened, using libx264")
        << QString() << QStringLiteral("out") << QStringLiteral("h264");
    QTest::newRow("atih264 falls back")
        << segment + QStringLiteral("-vcodec atih264 -level 41 -b 1000k -f mp4 -pix_fmt yuv420p -profile:v high -r 25 -an -y {out} ")
        << QString() << 0 << QStringLiteral("tranzo: GPU encoder h264_vaapi could not be opened, using libx264")
        << QString() << QStringLiteral("out") << QStringLiteral("h264");
    QTest::newRow("sonmerge skips missing and silent clips")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 1.00 -i \"mute\" -ms 0.2 -i {missingwav} -ms 0.3 -i {silentvideo} "
                          "-ms 0.5 -i {wav} -ac \"2 (Stereo)\" -acodec pcm_s16le -ar 44100 -threads 2 -vn -vol 256 "
                          "-y {wavout} ")
        << QString() << 0 << QStringLiteral("sonmerge: skipping missing clip") << QString() << QStringLiteral("wavout")
        << QStringLiteral("pcm_s16le");
}

void TestToolFailures::failureRow()
{
    QFETCH(QString, line);
    QFETCH(QString, env);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, output);
    QFETCH(QString, codec);

    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    if (!env.isEmpty())
        e.insert(env.section(QLatin1Char('='), 0, 0), env.section(QLatin1Char('='), 1));
    const ToolProcess::Run run = ToolProcess::runLine(expand(line), e);
    QVERIFY(!run.crashed);
    QVERIFY2(run.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1\n%2").arg(run.exitCode).arg(QString::fromUtf8(run.err + run.out))));
    if (!stderrHas.isEmpty())
        QVERIFY2(run.err.contains(stderrHas.toUtf8()), run.err.constData());
    if (!stdoutHas.isEmpty())
        QVERIFY2(run.out.contains(stdoutHas.toUtf8()), run.out.constData());

    const QString file = m_paths.value(output);
    if (codec.isEmpty()) {
        QVERIFY2(!QFileInfo::exists(file), "a failed run leaves no output");
        return;
    }
    const ToolProcess::Media m = ToolProcess::probe(file);
    QVERIFY(m.ok);
    const ToolProcess::Stream *s = m.streams.isEmpty() ? nullptr : &m.streams.first();
    QVERIFY(s);
    QCOMPARE(s->codec, codec);
    if (codec == QLatin1String("h264"))
        QCOMPARE(s->pixFmt, QStringLiteral("yuv420p"));
    if (codec == QLatin1String("pcm_s16le")) {
        QVERIFY(qAbs(m.duration - 1.0) < 1e-3);
        QVERIFY(ToolProcess::peakLevel(file, 0, 0.45) < -80);   // the skipped clips add nothing
        QVERIFY(ToolProcess::peakLevel(file, 0.6, 0.2) > -30);
    }
}

ZO_TEST_MAIN_CORE_BIN(TestToolFailures)
#include "tst_toolfailures.moc"
