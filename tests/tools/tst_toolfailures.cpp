// Runs that go wrong, or partly wrong: exit codes, warnings that never fail
// a run, and the GPU encoders falling back to libx264.
#include "engineparsers.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zotestenv.h"

#include <QDir>
#include <QProcess>
#include <QMap>
#include <QtTest>

#include <unistd.h>

using namespace EngineParsers;

// Runs the tool command lines that fail or only warn, and checks their exit codes, their messages
// and what is or is not left at the output paths. The fixture files are made once in initTestCase,
// and each test looks them up by key in m_paths.
class TestToolFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void failureRow_data();
    void failureRow();
    void foreignName_data();
    void foreignName();
    void failedRunKeepsOthersFile_data();
    void failedRunKeepsOthersFile();
    void succeededRunReplacesTheFile();

private:
    // Rows write paths as {key}. This passes the line and the key-to-path map to
    // ToolFixtures::expandLine, so the placeholders in every row resolve against m_paths.
    QString expand(const QString &line) const { return ToolFixtures::expandLine(line, m_paths); }

    // Owns the fixture work folder for the whole test case. It is created once in initTestCase,
    // and later tests still build paths from m_fx->work().
    QScopedPointer<ToolFixtures> m_fx;
    // Maps a key to a path under the work folder. It is filled only in initTestCase; afterwards it
    // is only read, by expand and by value().
    QMap<QString, QString> m_paths;
};

void TestToolFailures::initTestCase()
{
    // All fixtures live under the system temp folder, so tests can run anywhere.
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    const QString w = m_fx->work();
    // Two 320x240 PNG frames. Every segment and slide list below reuses them.
    const QStringList frames = ToolFixtures::writePictures(w + QStringLiteral("frames"), 2, QSize(320, 240), "PNG");
    QVERIFY(!frames.isEmpty());
    // Each key becomes the work folder plus a relative name. For example, "media/s2_v1.mp4" lands
    // in a media subfolder of the work folder.
    auto add = [this, &w](const char *key, const QString &name) { m_paths.insert(QLatin1String(key), w + name); };
    add("seg", QStringLiteral("1.bzp"));
    // Takes one value per frame, so the two frames give {0.5, 0.5}.
    QVERIFY(ToolFixtures::writeSegment(m_paths[QStringLiteral("seg")], frames, {0.5, 0.5}));
    add("brokenseg", QStringLiteral("3.bzp"));
    // This segment's only entry is frames/9.png, which the "segment naming a missing frame" row
    // expects to be reported missing.
    QVERIFY(ToolFixtures::writeSegment(m_paths[QStringLiteral("brokenseg")], {w + QStringLiteral("frames/9.png")}, {1}));
    add("list", QStringLiteral("list.xml"));
    QVERIFY(ToolFixtures::writeSlideList(m_paths[QStringLiteral("list")], frames, {0.5, 0.5},
                                         QStringLiteral("size=\"320x240\"")));
    add("wav", QStringLiteral("a.wav"));
    // A one-second 440 Hz sine. The sonmerge row that succeeds places it at 0.5 s and looks for
    // its level after 0.6 s.
    QVERIFY(ToolFixtures::makeSine(m_paths[QStringLiteral("wav")], 1.0, 440));
    add("silentvideo", QStringLiteral("media/s2_v1.mp4"));
    // The sonmerge row that skips silent clips uses this 0.5 s video as the clip with no sound.
    QVERIFY(ToolFixtures::makeVideo(m_paths[QStringLiteral("silentvideo")], QSize(160, 120), 0.5, false));
    // From here the keys get no file. They serve as inputs that must be missing, or as outputs
    // that each run creates or must leave absent.
    add("missing", QStringLiteral("2.bzp"));
    add("missingpng", QStringLiteral("nothing.png"));
    add("missingxml", QStringLiteral("nothing.xml"));
    add("missingwav", QStringLiteral("media/s9_a1.wav"));
    add("out", QStringLiteral("out.mp4"));
    add("wavout", QStringLiteral("mix.wav"));
    add("cmd", QStringLiteral("cmd.txt"));
    add("cmdmissing", QStringLiteral("nothing/cmd.txt"));
    // The text pixweave reads from cmd.txt. It names the segment and media/s3_v1.mp4, which is
    // never made, so the "missing embedded video" row expects exit 3 and that name in the message.
    const QString cmd = QStringLiteral("-i %1\n-ifo %2 -starttimeinbzp 0.20 -durationinbzp 0.50 -rect 0,0,80,60\n-options\n"
                                       "-s 320x240 -vcodec h264 -r 25 -an -y %3 ")
                            .arg(quotePath(m_paths[QStringLiteral("seg")]),
                                 quotePath(w + QStringLiteral("media/s3_v1.mp4")), quotePath(m_paths[QStringLiteral("out")]));
    QVERIFY(ToolFixtures::writeText(m_paths[QStringLiteral("cmd")], cmd.toUtf8()));

    // Names with a byte that is no UTF-8, and one such folder.
    const QString foreign = QStringLiteral("r%1sum%1").arg(QChar(ToolProcess::kForeignByte));
    // A scratch path. Each fixture is written under this UTF-8 name and then moved to its foreign
    // name, so the writers never handle the foreign byte. Each move must happen before the next
    // write reuses "made".
    const QString made = w + QStringLiteral("made");
    add("foreignseg", foreign + QStringLiteral(".bzp"));
    QVERIFY(ToolFixtures::writeSegment(made, frames, {0.5, 0.5}));
    QVERIFY(ToolProcess::giveForeignName(made, m_paths[QStringLiteral("foreignseg")]));
    add("foreignlist", foreign + QStringLiteral(".xml"));
    QVERIFY(ToolFixtures::writeSlideList(made, frames, {0.5, 0.5}, QStringLiteral("size=\"320x240\"")));
    QVERIFY(ToolProcess::giveForeignName(made, m_paths[QStringLiteral("foreignlist")]));
    add("foreignpng", foreign + QStringLiteral(".png"));
    QVERIFY(ToolFixtures::writeOverlay(made + QStringLiteral(".png"), QSize(320, 240)));
    QVERIFY(ToolProcess::giveForeignName(made + QStringLiteral(".png"), m_paths[QStringLiteral("foreignpng")]));
    add("foreignwav", QStringLiteral("media/") + foreign + QStringLiteral(".wav"));
    QVERIFY(ToolFixtures::makeSine(made + QStringLiteral(".wav"), 1.0, 440));
    QVERIFY(ToolProcess::giveForeignName(made + QStringLiteral(".wav"), m_paths[QStringLiteral("foreignwav")]));
    add("foreignvideo", QStringLiteral("media/") + foreign + QStringLiteral(".mp4"));
    QVERIFY(ToolFixtures::makeVideo(made + QStringLiteral(".mp4"), QSize(160, 120), 0.5, false));
    QVERIFY(ToolProcess::giveForeignName(made + QStringLiteral(".mp4"), m_paths[QStringLiteral("foreignvideo")]));
    // Here cmd.txt is written inside a folder called made, and then the whole folder is renamed.
    // So the file name stays UTF-8 and only the folder name is foreign.
    add("foreigncmd", foreign + QStringLiteral("/cmd.txt"));
    QVERIFY(ToolFixtures::writeText(made + QStringLiteral("/cmd.txt"), cmd.toUtf8()));
    QVERIFY(ToolProcess::giveForeignName(made, QFileInfo(m_paths[QStringLiteral("foreigncmd")]).path()));
    add("cmdforeignvideo", QStringLiteral("cmd-foreign-video.txt"));
    // A copy of cmd.txt whose video path is swapped for the foreign video. Its bytes come from
    // ToolProcess::foreignName, the same conversion foreignName() uses for the ::access check, so
    // the name in the file is the one on disk.
    QVERIFY(ToolFixtures::writeText(
        m_paths[QStringLiteral("cmdforeignvideo")],
        ToolProcess::foreignName(QString(cmd).replace(quotePath(w + QStringLiteral("media/s3_v1.mp4")),
                                                      quotePath(m_paths[QStringLiteral("foreignvideo")])))));
    // These are output names only. They are never created, and foreignName checks that they stay
    // absent.
    add("foreignout", foreign + QStringLiteral(".mp4"));
    add("foreignwavout", foreign + QStringLiteral(".wav"));

    add("emptypng", QStringLiteral("empty.png"));
    // A zero-byte file with a .png name.
    QVERIFY(ToolFixtures::writeText(m_paths[QStringLiteral("emptypng")], QByteArray()));
    add("keep", QStringLiteral("keep.mp4"));
    add("keepwav", QStringLiteral("keep.wav"));
    add("textpng", QStringLiteral("bad.png"));
    // A plain text file with a .png name.
    QVERIFY(ToolFixtures::writeText(m_paths[QStringLiteral("textpng")], "not png\n"));
    add("cutpng", QStringLiteral("cut.png"));
    QFile whole(frames.first());
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // The first half of a real frame. For example, a 1000-byte PNG leaves a 500-byte file that
    // starts like a PNG but ends early.
    QVERIFY(ToolFixtures::writeText(m_paths[QStringLiteral("cutpng")], whole.read(whole.size() / 2)));
}

void TestToolFailures::init()
{
    // Runs before every row. It clears both outputs, so a file left by an earlier row cannot pass
    // the "no output may be left" check or be probed in place of a new one.
    QFile::remove(m_paths[QStringLiteral("out")]);
    QFile::remove(m_paths[QStringLiteral("wavout")]);
}


void TestToolFailures::failureRow_data()
{
    QTest::addColumn<QString>("line");
    // Split at the first '=' only, so a value may itself contain '='.
    QTest::addColumn<QString>("env");          // NAME=value for this run
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("output");       // key of the file that must exist with this codec
    QTest::addColumn<QString>("codec");        // empty: no output may be left

    // The shared encoder tail; it always ends with the output path. The segment string below is
    // the shared head that reads {seg}.
    const QString h264 = QStringLiteral("-vcodec h264 -level 41 -b 1000k -f mp4 -pix_fmt yuv420p -profile:v high -r 25 -an -y {out} ");
    const QString segment = QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -threads 2 -s 320x240 ");

    // The exit codes these rows expect: 3 for missing or unreadable inputs, 2 for bad command
    // lines, 4 when ffmpeg cannot be found, 1 when ffmpeg itself fails, and 0 when the run only
    // warns.
    QTest::newRow("missing segment")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -i {missing} -s 320x240 ") + h264 << QString() << 3
        << QStringLiteral("is missing") << QString() << QStringLiteral("out") << QString();
    QTest::newRow("segment naming a missing frame")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {brokenseg} -s 320x240 ") + h264 << QString() << 3
        << QStringLiteral("is missing") << QString() << QStringLiteral("out") << QString();
    // Unlike the cmd.txt rows, this "cannot read" message is expected on stdout.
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
    // No output path is given at all, so the tool rejects the line with exit 2.
    QTest::newRow("no output file")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -vcodec h264 ") << QString() << 2 << QStringLiteral("no output")
        << QString() << QStringLiteral("out") << QString();
    // The bad -ss comes after the output path, and it must still be parsed and rejected.
    QTest::newRow("a start that is no time")
        << segment + h264 + QStringLiteral("-ss soon") << QString() << 2 << QStringLiteral("-ss soon is not a time")
        << QString() << QStringLiteral("out") << QString();
    QTest::newRow("VORPANE_FFMPEG pointing nowhere")
        << segment + h264 << QStringLiteral("VORPANE_FFMPEG=/nonexistent/ffmpeg") << 4
        << QStringLiteral("ffmpeg not found") << QString() << QStringLiteral("out") << QString();
    // Even a mix of only "mute" input needs ffmpeg, so it fails with 4 and leaves no wavout.
    QTest::newRow("sonmerge without ffmpeg")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 1.00 -i \"mute\" -ac \"2 (Stereo)\" -acodec pcm_s16le -ar 44100 -vn "
                          "-vol 256 -y {wavout} ")
        << QStringLiteral("VORPANE_FFMPEG=/nonexistent/ffmpeg") << 4 << QStringLiteral("ffmpeg not found") << QString()
        << QStringLiteral("wavout") << QString();
    // The code ffmpeg returns (1 here) is passed through as the tool's own exit code, and the
    // message names it.
    QTest::newRow("ffmpeg refuses the encoder")
        << segment + QStringLiteral("-vcodec nosuchencoder -an -y {out} ") << QString() << 1
        << QStringLiteral("ffmpeg failed with code 1") << QString() << QStringLiteral("out") << QString();

    // From here the codec column is set. Each run must end with 0 and leave a file of that codec.
    // Unknown options give one warning line each, in command-line order.
    QTest::newRow("unknown profile options")
        << segment + QStringLiteral("-vprofile main -foo -trellis 2 ") + h264 << QString() << 0
        << QStringLiteral("tranzo: ignoring option -vprofile\ntranzo: ignoring option -foo\n"
                          "tranzo: ignoring option -trellis\n")
        << QString() << QStringLiteral("out") << QStringLiteral("h264");
    // With -p the same kind of warning is expected on stdout, not stderr.
    QTest::newRow("unknown option in the one-step run goes to stdout")
        << QStringLiteral("{tranzo} -@ -zoom 0 -p {list} -vprofile main ") + h264 << QString() << 0 << QString()
        << QStringLiteral("tranzo: ignoring option -vprofile") << QStringLiteral("out") << QStringLiteral("h264");
    // The row expects the fallback message. So it passes only where h264_nvenc fails to open, and
    // the file must still be h264 from libx264.
    QTest::newRow("cuh264 falls back")
        << segment + QStringLiteral("-vcodec cuh264 -level 41 -b 1000k -f mp4 -pix_fmt yuv420p -profile:v high -r 25 -an -y {out} ")
        << QString() << 0 << QStringLiteral("tranzo: GPU encoder h264_nvenc could not be opened, using libx264")
        << QString() << QStringLiteral("out") << QStringLiteral("h264");
    QTest::newRow("atih264 falls back")
        << segment + QStringLiteral("-vcodec atih264 -level 41 -b 1000k -f mp4 -pix_fmt yuv420p -profile:v high -r 25 -an -y {out} ")
        << QString() << 0 << QStringLiteral("tranzo: GPU encoder h264_vaapi could not be opened, using libx264")
        << QString() << QStringLiteral("out") << QStringLiteral("h264");
    // Clips start at 0.2 s (missing), 0.3 s (silent video) and 0.5 s (sine), in a mix of 1.00 s.
    // The level checks in failureRow measure this layout.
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
    // For example, "VORPANE_FFMPEG=/nonexistent/ffmpeg" sets VORPANE_FFMPEG to
    // /nonexistent/ffmpeg. All other variables come from this process.
    if (!env.isEmpty())
        e.insert(env.section(QLatin1Char('='), 0, 0), env.section(QLatin1Char('='), 1));
    const ToolProcess::Run run = ToolProcess::runLine(expand(line), e);
    QVERIFY(!run.crashed);
    // If the code differs, both the code and the full output are printed, which shows why the run
    // took another path.
    QVERIFY2(run.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1\n%2").arg(run.exitCode).arg(QString::fromUtf8(run.err + run.out))));
    if (!stderrHas.isEmpty())
        QVERIFY2(run.err.contains(stderrHas.toUtf8()), run.err.constData());
    if (!stdoutHas.isEmpty())
        QVERIFY2(run.out.contains(stdoutHas.toUtf8()), run.out.constData());

    const QString file = m_paths.value(output);
    // An empty codec marks a failing row: nothing may exist at the path of the output key.
    if (codec.isEmpty()) {
        QVERIFY2(!QFileInfo::exists(file), "a failed run leaves no output");
        return;
    }
    const ToolProcess::Media m = ToolProcess::probe(file);
    QVERIFY(m.ok);
    // Only the first stream is checked. The null guard lets QVERIFY fail the row instead of
    // dereferencing an empty list.
    const ToolProcess::Stream *s = m.streams.isEmpty() ? nullptr : &m.streams.first();
    QVERIFY(s);
    QCOMPARE(s->codec, codec);
    if (codec == QLatin1String("h264"))
        QCOMPARE(s->pixFmt, QStringLiteral("yuv420p"));
    if (codec == QLatin1String("pcm_s16le")) {
        // The mix must last the -t 1.00 given, within 1 ms.
        QVERIFY(qAbs(m.duration - 1.0) < 1e-3);
        // From 0 to 0.45 s only the missing clip and the start of the silent video fall in, so any
        // sound there would come from them. From 0.6 s for 0.2 s lies inside the sine, which
        // starts at 0.5 s.
        QVERIFY(ToolProcess::peakLevel(file, 0, 0.45) < -80);   // the skipped clips add nothing
        QVERIFY(ToolProcess::peakLevel(file, 0.6, 0.2) > -30);
    }
}

// A name that is no UTF-8 cannot be carried through: the tool says which,
// ends non-zero and writes nothing, under that name or another.
void TestToolFailures::foreignName_data()
{
    // For example, a row tagged "C, tranzo: a segment" runs with LC_ALL=C.
    QTest::addColumn<QString>("locale");    // LC_ALL of the run: Qt reads names as UTF-8 under both
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("named");     // key of the path the message names
    QTest::addColumn<QString>("output");    // key of the output that must not exist

    const QString h264 = QStringLiteral("-vcodec h264 -b 1000k -f mp4 -pix_fmt yuv420p -r 25 -an -y ");
    const QString segment = QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -s 320x240 ");
    const QString mix = QStringLiteral("{sonmerge} -@ -ms 0 -t 1.00 -i \"mute\" -ms 0.2 -i %1 -ac \"2 (Stereo)\" "
                                       "-acodec pcm_s16le -ar 44100 -vn -vol 256 -y %2 ");
    // Rows are defined once and repeated for each locale.
    struct Row
    {
        const char *tag;
        QString line;
        int exitCode;
        const char *named;
        const char *output;
    };
    // Every row expects exit 2, except the video named inside cmd.txt, which expects 3.
    const QList<Row> rows = {
        {"tranzo: a segment", QStringLiteral("{tranzo} -@ -zoom 0 -i {foreignseg} -s 320x240 ") + h264 + "{out}", 2,
         "foreignseg", "out"},
        {"tranzo: the output", segment + h264 + "{foreignout}", 2, "foreignout", "foreignout"},
        {"tranzo: the slide list", QStringLiteral("{tranzo} -@ -zoom 0 -p {foreignlist} ") + h264 + "{out}", 2,
         "foreignlist", "out"},
        {"tranzo: the overlay", segment + QStringLiteral("-mts -wmf {foreignpng} ") + h264 + "{out}", 2,
         "foreignpng", "out"},
        {"sonmerge: a clip", mix.arg(QStringLiteral("{foreignwav}"), QStringLiteral("{wavout}")), 2, "foreignwav",
         "wavout"},
        {"sonmerge: the output", mix.arg(QStringLiteral("{wav}"), QStringLiteral("{foreignwavout}")), 2,
         "foreignwavout", "foreignwavout"},
        {"pixweave: cmd.txt in such a folder", QStringLiteral("{pixweave} {foreigncmd} "), 2, "foreigncmd", "out"},
        {"pixweave: a video cmd.txt names", QStringLiteral("{pixweave} {cmdforeignvideo} "), 3, "foreignvideo",
         "out"},
        {"zominfo: the file", QStringLiteral("{zominfo} -i {foreignwav}"), 2, "foreignwav", "out"},
    };
    // Nine rows under two locales make eighteen data rows.
    for (const char *locale : {"C", "C.UTF-8"}) {
        for (const Row &row : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(locale), QLatin1String(row.tag))))
                << QString::fromLatin1(locale) << row.line << row.exitCode << QString::fromLatin1(row.named)
                << QString::fromLatin1(row.output);
    }
}

void TestToolFailures::foreignName()
{
    QFETCH(QString, locale);
    QFETCH(QString, line);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    QFETCH(QString, output);

    // {zominfo} is replaced here, before expand, with the quoted path from ToolProcess::program.
    line.replace(QStringLiteral("{zominfo}"), quotePath(ToolProcess::program(QStringLiteral("zominfo"))));
    // LC_ALL is changed in this process only around the run, then restored. isNull tells an unset
    // variable from an empty one, so an unset variable is unset again rather than left empty.
    const QByteArray localeBefore = qgetenv("LC_ALL");
    qputenv("LC_ALL", locale.toLatin1());
    const ToolProcess::Run run = ToolProcess::runForeignLine(expand(line));
    if (localeBefore.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", localeBefore);
    QVERIFY(!run.crashed);
    const QByteArray said = run.err + run.out;
    QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("exit %1\n%2").arg(run.exitCode).arg(QString::fromUtf8(said))));
    // The program name is the first word of the expanded line, cut after the last '/'. For
    // example, ".../bin/tranzo" gives "tranzo", which must begin the message.
    const QString program = QProcess::splitCommand(expand(line)).first().section(QLatin1Char('/'), -1);
    // The expected line is exact, down to its trailing newline, and names the path in the form
    // ToolProcess::shownName gives.
    const QString message = QStringLiteral("%1: the name of %2 is not valid UTF-8; rename the file\n")
                                .arg(program, ToolProcess::shownName(m_paths.value(named)));
    QVERIFY2(run.err.contains(message.toUtf8()), said.constData());
    const QString file = m_paths.value(output);
    // Both forms are checked. QFileInfo looks for the shown name, and POSIX access looks for the
    // raw bytes from foreignName.
    QVERIFY2(!QFileInfo::exists(ToolProcess::shownName(file)), "nothing is written under another name");
    QVERIFY2(::access(ToolProcess::foreignName(file).constData(), F_OK) != 0, "nothing is written");
}

// A failed run leaves the file at the output's name as it was, whether ffmpeg
// failed before or after it opened its output, and no work of its own beside it.
void TestToolFailures::failedRunKeepsOthersFile_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("output");

    // Every row here must end non-zero and leave the user's file and the folder as they were.
    QTest::newRow("tranzo: an empty file as the picture")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {emptypng} -vcodec h264 -an -y {keep} ") << "keep";
    // A short command without -@ or -vcodec must fail in the same way.
    QTest::newRow("tranzo: a text file as the picture") << QStringLiteral("{tranzo} -i {textpng} {keep} ") << "keep";
    QTest::newRow("tranzo: a cut picture") << QStringLiteral("{tranzo} -i {cutpng} {keep} ") << "keep";
    QTest::newRow("tranzo: a frame rate that is no number")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -s 320x240 -vcodec h264 -r abc -an -y {keep} ") << "keep";
    // Here the failure comes only after ffmpeg has opened its output, so the old file must survive
    // a late failure too.
    QTest::newRow("tranzo: a size the encoder refuses once the output is open")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -s 321x241 -vcodec h264 -pix_fmt yuv420p -an -y {keep} ")
        << "keep";
    QTest::newRow("tranzo: a size of one pixel")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -s 1x1 -vcodec h264 -an -y {keep} ") << "keep";
    QTest::newRow("tranzo: a bit rate that is no number")
        << QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -s 320x240 -vcodec h264 -b xyz -an -y {keep} ") << "keep";
    QTest::newRow("sonmerge: a sample rate that is no number")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 1.00 -i \"mute\" -ms 0.2 -i {wav} -ac \"2 (Stereo)\" "
                          "-acodec pcm_s16le -ar abc -vn -vol 256 -y {keepwav} ")
        << "keepwav";
    QTest::newRow("sonmerge: a codec ffmpeg does not know")
        << QStringLiteral("{sonmerge} -@ -ms 0 -t 1.00 -i \"mute\" -ac \"2 (Stereo)\" "
                          "-acodec nosuchcodec -ar 44100 -vn -vol 256 -y {keepwav} ")
        << "keepwav";
}

void TestToolFailures::failedRunKeepsOthersFile()
{
    QFETCH(QString, line);
    QFETCH(QString, output);

    // The user's own content is written first. The folder listing includes hidden files so that a
    // leftover temporary file would show.
    const QString file = m_paths.value(output);
    const QByteArray own("the user's own file");
    QVERIFY(ToolFixtures::writeText(file, own));
    const QDir folder = QFileInfo(file).absoluteDir();
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    const ToolProcess::Run run = ToolProcess::runLine(expand(line));
    QVERIFY(!run.crashed);
    QVERIFY2(run.exitCode != 0, run.err.constData());
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), run.err.constData());
    QCOMPARE(f.readAll(), own);
    // QDir sorts the listing by name, so equal lists mean no file was added or removed beside the
    // output.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), before);
    // Removed so that the next row starts from its own fresh write.
    QFile::remove(file);
}

// A run that succeeds replaces the file at the output's name, through a link
// at that name too, and leaves nothing else.
void TestToolFailures::succeededRunReplacesTheFile()
{
    // A folder of its own, so the listing holds only the target and the link.
    const QString target = m_fx->work() + QStringLiteral("replaced/target.mp4");
    const QString link = m_fx->work() + QStringLiteral("replaced/link.mp4");
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    QVERIFY(ToolFixtures::writeText(target, "the file before"));
    // QFile::link makes a symbolic link. The run below writes to the link's name, not to the
    // target.
    QVERIFY(QFile::link(target, link));
    // Hidden and system entries are listed too, so a stray temporary file or a dangling link would
    // change the list.
    const QStringList before = QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const ToolProcess::Run run = ToolProcess::runLine(
        expand(QStringLiteral("{tranzo} -@ -zoom 0 -i {seg} -s 320x240 -vcodec h264 -r 25 -an -y %1 ")
                   .arg(quotePath(link))));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The tool must write through the link, not replace the link with a regular file.
    QVERIFY2(QFileInfo(link).isSymLink(), "the link stays a link");
    const ToolProcess::Media made = ToolProcess::probe(target);
    QVERIFY2(made.ok && made.first(QStringLiteral("video")), "the target holds the new video");
    // After the run, the folder must hold exactly the same names as before: target and link,
    // nothing more.
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
}

ZO_TEST_MAIN_CORE_BIN(TestToolFailures)
#include "tst_toolfailures.moc"
