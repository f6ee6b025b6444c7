/*
 * Drives the slide-to-video converter end to end against the real step programs, then checks what
 * it leaves on disk and in the process table. The helpers in the anonymous namespace build a work
 * folder and wrap it in a ZoPPTConveter job; the work folder holds an ffconcat list of coloured
 * pictures, wav files and a result file. The test slots start, pause, resume or stop such jobs and
 * follow them through their signals, the output folder and the children of this process found by
 * name. HeldSteps swaps two of the programs for scripts that wait after their work, so a Pause can
 * land between a program's end and the converter hearing of it. With --job, main runs one job in
 * its own process, which killedJobLeavesOnlyTheVideo starts and kills. The output folder comes
 * from the comboBoxDestOutput_history preference, set to the temporary folder's out in
 * initTestCase and shared by the tests, which tell their files apart by name.
 */
#include "zotestenv.h"
#include "effectdescription.h"
#include "resultfilewriter.h"
#include "zoeffectmodel.h"
#include "zomediafixtures.h"
#include "zoprocessgroup.h"
#include "zopptconveter.h"
#include "zopref.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

#include <cmath>
#include <csignal>
#include <memory>
#include <numeric>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZoMediaFixtures;

namespace {

// One ffconcat segment of coloured frames, one per slide.
QString writeSegment(const QString &folder, const QString &name, const QList<double> &durations, QSize size)
{
    // Pictures go in a frames subfolder and the list lands beside it as <name>.bzp, so two
    // segments in one folder need different names.
    QDir().mkpath(folder + QStringLiteral("/frames"));
    QString text = QStringLiteral("ffconcat version 1.0\n");
    QString last;
    for (int i = 0; i < durations.size(); ++i) {
        QImage img(size, QImage::Format_RGB32);
        // The hue steps 70 degrees per slide and wraps at 360: slide 6 (i = 5) gets 350 and slide
        // 7 gets 60, so neighbouring slides differ in colour, and the drawn number tells them
        // apart as well.
        img.fill(QColor::fromHsv((i * 70) % 360, 200, 220));
        QPainter(&img).drawText(img.rect(), Qt::AlignCenter, QString::number(i + 1));
        // Every picture keeps its own file, as the list names them by absolute path; last keeps
        // the final one for the closing entry.
        last = folder + QStringLiteral("/frames/%1-%2.png").arg(name).arg(i + 1);
        img.save(last);
        // The durations are in seconds: {2, 3} gives two entries of 2 and 3 seconds, 5 in all.
        text += QStringLiteral("file '%1'\nduration %2\n").arg(last).arg(durations.at(i));
    }
    // The last picture is listed once more without a duration, which is how the concat demuxer is
    // made to honour the final entry's duration; with an empty durations list, last stays empty
    // and this line names no file.
    text += QStringLiteral("file '%1'\n").arg(last);
    // Callers pass work folders ending in '/', which gives a doubled slash that POSIX paths
    // accept.
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".bzp");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return path;
}

// The values read as ffmpeg options: the given frame size at 25 per second, yuv420p, high profile,
// AAC stereo at 44100 Hz, and MP4 with faststart. failedMergeLeavesNoFile overrides "ar" after the
// call.
QVariantMap mp4Profile(const QString &size)
{
    return {{"s", size}, {"b/", "1000k"}, {"r", "25"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"},
            {"ab", "128k"}, {"ar", "44100"}, {"ac", "2"}, {"acodec", "aac"}, {"f", "mp4"},
            {"movflags", "+faststart"}, {"pix_fmt", "yuv420p"}, {"profile:v", "high"}, {"/ext_name", "mp4"},
            {"/name", "MP4"}};
}

// A recorded show of the slides in the work folder under looped music (the
// Music box on), so the job ends in a merge.
std::unique_ptr<ZoPPTConveter> mergingJob(ZomProfileData &profile, const QString &work, const QList<double> &durations,
                                          const QString &target)
{
    // The work folder must end in a slash, since file names are appended to it directly. The
    // profile's values are left to the caller, which sets them before this.
    QDir().mkpath(work);
    const QString seg = writeSegment(work, QStringLiteral("1"), durations, QSize(320, 240));
    // Creates an empty result file; the temporary QFile closes it at the end of the statement.
    QFile(work + QStringLiteral("1.dat")).open(QIODevice::WriteOnly);
    const QString music = work + QStringLiteral("music.wav");
    writeWav(music, 2.0, 220, 44100);
    // With the slides muted and no presentation sound, the looped music is the only audio.
    profile.userItem.mute = true;
    profile.userItem.usePPTSound = false;
    profile.userItem.backGroundFileName = music;
    profile.userItem.LoopPlay = true;
    // The length given to the converter is the sum of the slide durations: {1.5, 1.5} gives 3 and
    // {60, 60} gives 120.
    const double total = std::accumulate(durations.cbegin(), durations.cend(), 0.0);
    // The converter gets the profile by address; every caller declares the profile before the job,
    // so the profile is destroyed after it.
    auto converter = std::make_unique<ZoPPTConveter>(&profile, work, 0, total);
    converter->setRecordResult({seg}, work + QStringLiteral("1.dat"), QString(), QSize(320, 240), {0, music, true, false},
                               target);
    return converter;
}

// Adapter runs started by this test process (other tests may run theirs).
QList<pid_t> ourTools(const char *only = nullptr)
{
    // Only direct children of this process count, so programs of the same name run by other test
    // processes are ignored.
    const QList<pid_t> children = ZoProcessGroup::childrenOf(::getpid());
    QList<pid_t> pids;
    // When only is given, the search narrows to that one name, as in ourTools("tranzo").
    for (const char *name : {"tranzo", "sonmerge", "pixweave"}) {
        if (only && qstrcmp(only, name) != 0)
            continue;
        // A zombie has ended but is not yet reaped; skipping state 'Z' lets callers wait for the
        // list to empty once the programs have really ended.
        for (pid_t pid : ZoProcessGroup::findByName(QLatin1String(name)))
            if (children.contains(pid) && ZoProcessGroup::processState(pid) != 'Z')
                pids << pid;
    }
    return pids;
}

QList<pid_t> runningTools()
{
    // Every adapter of this process, whatever its name; tests require the list to be empty once a
    // job has ended or been stopped.
    return ourTools();
}

// What a folder holds, hidden files too.
QStringList entries(const QString &folder)
{
    // Sorting by name makes two listings of an unchanged folder compare equal. Hidden files are
    // listed so that a dot-named partial output is seen too.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A half see-through red logo, which shows when it is drawn twice.
void addLogo(ZoEffectModel &model, const QString &logo, QSize slide)
{
    model.addItem(QStringLiteral("Watermark"),
                  {{"wm_istextwatermark", false}, {"wm_imageurl", logo}, {"wm_hposition", 200}, {"wm_vposition", 160},
                   {"wm_imagewidth", 240}, {"wm_imageheight", 160}, {"wm_imageoriw", 240}, {"wm_imageorih", 160},
                   {"wm_transparency", 50}});
    // The reference size is the slide size passed in; every caller passes kSlide, the size of the
    // slides the logo goes on.
    model.referenceWidth = slide.width();
    model.referenceHeight = slide.height();
}

// kSlide sizes the one-step slides and the watermark's reference; kInsideLogo is the pixel sampled
// to tell how often the logo was drawn.
const QSize kSlide(640, 480);
const QPoint kInsideLogo(320, 240);

// A recorded show without any sound, so the encoded video is the result.
std::unique_ptr<ZoPPTConveter> silentJob(ZomProfileData &profile, const QString &work, const QList<double> &durations,
                                         const QString &target)
{
    // Unlike mergingJob, this sets the profile itself, at 320x240, and hands over no music, so
    // there is no audio to merge.
    QDir().mkpath(work);
    const QString seg = writeSegment(work, QStringLiteral("1"), durations, QSize(320, 240));
    QFile(work + QStringLiteral("1.dat")).open(QIODevice::WriteOnly);
    profile.values = mp4Profile(QStringLiteral("320x240"));
    const double total = std::accumulate(durations.cbegin(), durations.cend(), 0.0);
    auto converter = std::make_unique<ZoPPTConveter>(&profile, work, 0, total);
    converter->setRecordResult({seg}, work + QStringLiteral("1.dat"), QString(), QSize(320, 240),
                               {0, QString(), false, false}, target);
    return converter;
}

// The job a separate process runs (and a test kills): "merge", "silent" or
// "onestep" of slides of the given seconds, from the work folder to the
// output folder, as "talk.mp4". Returns the job's end code.
int runJob(const QStringList &args)
{
    // The arguments are kind, work folder, output folder and seconds. A missing argument reads as
    // empty, and missing seconds as 0.
    const QString kind = args.value(0), work = args.value(1);
    const double seconds = args.value(3).toDouble();
    // This goes to this process's own settings, which the parent places under a config folder of
    // their own.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), args.value(2));
    // As in initTestCase, and before addLogo adds the watermark item below.
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
    ZomProfileData profile;
    std::unique_ptr<ZoPPTConveter> converter;
    ZoEffectModel model;
    if (kind == QLatin1String("merge")) {
        profile.values = mp4Profile(QStringLiteral("320x240"));
        // Two slides of the given seconds each: 100 for the run that killedJobLeavesOnlyTheVideo
        // kills and 1 for the run after it.
        converter = mergingJob(profile, work, {seconds, seconds}, QStringLiteral("talk.mp4"));
    } else if (kind == QLatin1String("silent")) {
        converter = silentJob(profile, work, {seconds, seconds}, QStringLiteral("talk.mp4"));
    } else {
        // With usePPTTime off, each slide lasts int(seconds) whole seconds: 100 for the killed run
        // and 1 for the next.
        profile.userItem.usePPTTime = false;
        profile.userItem.duration = int(seconds);
        profile.values = {{"s", "640x480"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"}, {"r", "25"},
                          {"b/", "2000k"}, {"f", "mp4"}, {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}};
        // The logo and the slides image/1.bmp and image/2.bmp must already be in the work folder;
        // the parent test writes them before it starts this process.
        addLogo(model, work + QStringLiteral("logo.png"), kSlide);
        converter = std::make_unique<ZoPPTConveter>(&profile, work, 0, 0);
    }
    // -100 stays only if the event loop ends without convertFinished; the parent checks for end
    // code 0.
    int code = -100;
    // The lambda holds code by reference, which is valid because exec() below runs inside this
    // function.
    QObject::connect(converter.get(), &ZoPPTConveter::convertFinished, qApp, [&code](int end) {
        code = end;
        qApp->quit();
    });
    if (kind != QLatin1String("onestep")) {
        // Recorded jobs run from start(); the one-step job is first given its slides and watermark
        // and then runs from convertSlideImages().
        converter->start();
    } else {
        const QStringList slides{work + QStringLiteral("image/1.bmp"), work + QStringLiteral("image/2.bmp")};
        converter->setSlideImages(slides, kSlide.width(), kSlide.height(), QStringLiteral("talk.mp4"));
        converter->setWatermarkModel(&model);
        converter->convertSlideImages();
    }
    qApp->exec();
    // main returns this as the process's exit code.
    return code;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so a missing slide reads as no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Step programs that do their work and then wait for the test before they
// end: the test lets one end while it runs no events, so a Pause comes just
// as that program has ended, before the converter has heard of it.
class HeldSteps
{
public:
    // Builds folder/app with links to the real zominfo and pixweave and with wrapper scripts for
    // sonmerge and tranzo, then points VORPANE_APP_DIR at that folder until destruction. The old
    // value, or its absence, is saved first for the destructor and for the scripts.
    explicit HeldSteps(const QString &folder)
        : m_folder(folder)
        , m_savedAppDir(qgetenv("VORPANE_APP_DIR"))
        , m_hadAppDir(qEnvironmentVariableIsSet("VORPANE_APP_DIR"))
    {
        // real is read before VORPANE_APP_DIR is changed at the end, so it names the programs the
        // test was started with.
        const QString real = ZoPref::appDir() + QLatin1Char('/'), app = folder + QStringLiteral("/app/");
        QDir().mkpath(app);
        // The held scripts read from this fifo. If it cannot be made, m_ready stays false and the
        // scripts are never written, because && stops at the first failure.
        m_ready = ::mkfifo(QFile::encodeName(folder + QStringLiteral("/go")).constData(), 0600) == 0;
        // These two run unheld, straight from the real folder through a symbolic link.
        for (const char *name : {"zominfo", "pixweave"})
            QFile::link(real + QLatin1String(name), app + QLatin1String(name));
        // The real program sees the application folder the test was given.
        const QByteArray appDir = m_hadAppDir ? "VORPANE_APP_DIR='" + m_savedAppDir + "'; export VORPANE_APP_DIR\n"
                                              : QByteArray("unset VORPANE_APP_DIR\n");
        const QByteArray here = QFile::encodeName(folder);
        // Each script runs the real program with the same arguments and keeps its exit code. It
        // then writes the shell's own pid ($$) to done.new and renames it to done, so nextDone
        // never reads half a number. Next it blocks reading the fifo until letEnd, and exits with
        // the program's code. The program is not run through exec, so the pid is the shell's, the
        // one QProcess started.
        for (const char *name : {"sonmerge", "tranzo"}) {
            QFile script(app + QLatin1String(name));
            m_ready = m_ready && script.open(QIODevice::WriteOnly)
                && script.write("#!/bin/sh\n" + appDir + "'" + QFile::encodeName(real) + name + "' \"$@\"\n"
                                + "code=$?\necho $$ > '" + here + "/done.new' && mv '" + here + "/done.new' '"
                                + here + "/done'\nread go < '" + here + "/go'\nexit $code\n")
                    > 0
                && script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        // Set last, once the scripts exist; the destructor puts the old value back.
        qputenv("VORPANE_APP_DIR", QFile::encodeName(app));
    }
    ~HeldSteps()
    {
        if (m_hadAppDir)
            qputenv("VORPANE_APP_DIR", m_savedAppDir);
        else
            qunsetenv("VORPANE_APP_DIR");
    }
    bool ready() const { return m_ready; }
    // Waits, running events, until a step has done its work; its program's
    // pid, 0 when none came.
    pid_t nextDone() const
    {
        // The script creates done by rename, so once the file exists it holds a whole pid.
        const QString done = m_folder + QStringLiteral("/done");
        // Waits up to kZoRenderWaitMs while running events, so the converter goes on with its
        // earlier steps meanwhile.
        if (!QTest::qWaitFor([&done] { return QFile::exists(done); }, kZoRenderWaitMs))
            return 0;
        const pid_t pid = pid_t(fileBytes(done).trimmed().toInt());
        // Removed so the next step's file is not taken for this one; all scripts share the one
        // file, so only one step may be held at a time.
        QFile::remove(done);
        return pid;
    }
    // The step that has done its work ends.
    void letEnd() const
    {
        // Opening a fifo for writing blocks until a reader opens it, so this waits for the script
        // to reach its read; the newline then ends the read and lets the script exit.
        QFile go(m_folder + QStringLiteral("/go"));
        if (go.open(QIODevice::WriteOnly))
            go.write("\n");
    }

private:
    QString m_folder;
    // The test's own VORPANE_APP_DIR and whether it was set at all, so an unset variable is unset
    // again rather than set to empty.
    QByteArray m_savedAppDir;
    bool m_hadAppDir;
    // False until the fifo and both scripts are made.
    bool m_ready = false;
};

// Runs no events until the program has ended (a zombie, or reaped by Qt's
// signal handler), so the converter still takes it for running; false when
// it did not end.
bool endsUnseen(pid_t pid)
{
    // Sleeping instead of running events keeps Qt from delivering the end to the QProcess, so the
    // converter still sees the step running when the caller pauses.
    QElapsedTimer waited;
    waited.start();
    // State 0 is taken as the process gone. Polls come 1 ms apart and stop after kZoWaitMs.
    for (char state = ZoProcessGroup::processState(pid); state != 'Z' && state != 0;
         state = ZoProcessGroup::processState(pid)) {
        if (waited.elapsed() > kZoWaitMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// Sum of the absolute red, green and blue differences, from 0 to 765, with alpha ignored: (255, 0,
// 0) against (128, 0, 0) gives 127.
int channelDiff(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

} // namespace

// Qt Test runs the slots in declaration order, each _data slot feeding the slot after it. All
// slots share m_dir, whose out folder is the default output set in initTestCase.
class TestConverterRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordedTaskWithClipsAndMusic();
    void noAudioCopiesVideo();
    void pauseResumeAndStop();
    void pauseAsAStepEnds_data();
    void pauseAsAStepEnds();
    void failedMergeLeavesNoFile_data();
    void failedMergeLeavesNoFile();
    void nameTakenDuringTheMergeIsKept();
    void longTitleIsMerged();
    void killedJobLeavesOnlyTheVideo_data();
    void killedJobLeavesOnlyTheVideo();
    void silentVideoAcrossFileSystems_data();
    void silentVideoAcrossFileSystems();

private:
    // Deleted with the test object, together with every work and output folder under it.
    QTemporaryDir m_dir;
};

void TestConverterRun::initTestCase()
{
    // The step programs must be in the application folder; the program's name is the failure
    // message.
    for (const char *program : {"tranzo", "sonmerge", "zominfo"})
        QVERIFY2(QFile::exists(ZoPref::appDir() + QLatin1Char('/') + QLatin1String(program)), program);
    // Every job writes to m_dir/out unless a test points the preference elsewhere, as
    // silentVideoAcrossFileSystems does and then restores.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
}

void TestConverterRun::recordedTaskWithClipsAndMusic()
{
    // Spaces in the folder and clip names, and a non-ASCII clip name, check that paths reach the
    // programs whole.
    const QString work = m_dir.path() + QStringLiteral("/clips work/");
    QDir().mkpath(work);
    // Segment 1 lasts 2 + 3 = 5 s and segment 2 lasts 1.5 s, so the show is 6.5 s, the length
    // given to the converter and the length the output must have.
    const QString seg1 = writeSegment(work, QStringLiteral("1"), {2, 3}, QSize(320, 240));
    const QString seg2 = writeSegment(work, QStringLiteral("2"), {1.5}, QSize(320, 240));
    const QString clipA = work + QStringLiteral("a clip.wav"), clipB = work + QString::fromUtf8("bé.wav");
    writeWav(clipA, 1.0, 440, 44100);
    writeWav(clipB, 1.0, 880, 44100);
    // Clip a is placed at 0.5 s and clip b at 4.0 s of the show; the volume checks below sample
    // just after each of these times.
    writeResultFile(work + QStringLiteral("1.dat"), {{0.5f, clipA}, {4.0f, clipB}});
    const QString music = work + QStringLiteral("music.wav");
    writeWav(music, 2.0, 220, 44100);

    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("320x240"));
    ZoPPTConveter converter(&profile, work, 0, 6.5);
    converter.setRecordResult({seg1, seg2}, work + QStringLiteral("1.dat"), QString(), QSize(320, 240),
                              {0, music, true, true}, QStringLiteral("talk.mp4"));
    QList<double> progress;
    // Every progress value is kept, to check below that only the final report reaches 1.0.
    connect(&converter, &ZoPPTConveter::convertProgress, this, [&](double v) { progress << v; });
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy errors(&converter, &ZoPPTConveter::convertError);
    QSignalSpy durations(&converter, &ZoPPTConveter::durationTime);
    converter.start();
    QVERIFY(finished.wait(kZoRenderWaitMs));
    QCOMPARE(errors.count(), 0);
    // End code 0 is the success that every test here expects from a clean run.
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    const QString out = converter.outputFile();
    QCOMPARE(out, m_dir.path() + QStringLiteral("/out/talk.mp4"));
    const QJsonObject info = probe(out);
    const double length = info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    QVERIFY2(qAbs(length - 6.5) <= 0.1, qPrintable(QString::number(length)));
    const QJsonObject video = stream(info, QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    QCOMPARE(video.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), 240);
    QCOMPARE(stream(info, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    QVERIFY(meanVolume(out, 0.6, 0.8) > -40);     // clip a over the music
    QVERIFY(meanVolume(out, 4.1, 0.8) > -40);     // clip b

    QVERIFY(!durations.isEmpty());
    // The last durationTime report must match the 6.5 s show to within 0.05 s.
    QVERIFY(qAbs(durations.last().at(0).toDouble() - 6.5) < 0.05);
    QCOMPARE(progress.last(), 1.0);
    // No report before the final 1.0 may pass 0.97; the 1e-9 allows for rounding of a value
    // computed as 0.97.
    for (int i = 0; i + 1 < progress.size(); ++i)
        QVERIFY2(progress.at(i) <= 0.97 + 1e-9, qPrintable(QString::number(progress.at(i))));
}

void TestConverterRun::noAudioCopiesVideo()
{
    const QString work = m_dir.path() + QStringLiteral("/silent/");
    ZomProfileData profile;
    // silentJob hands over no music and the profile has no sound of its own, so the video must
    // have no audio stream.
    const auto job = silentJob(profile, work, {1, 1}, QStringLiteral("silent.mp4"));
    ZoPPTConveter &converter = *job;
    QSignalSpy phases(&converter, &ZoPPTConveter::convertPhaseChaned);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    QVERIFY(finished.wait(kZoWaitMs));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    const QJsonObject info = probe(converter.outputFile());
    QVERIFY(stream(info, QStringLiteral("audio")).isEmpty());
    QCOMPARE(stream(info, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    // No mixer ran and the intermediate video was moved, not merged.
    QVERIFY(QDir(work).entryList({QStringLiteral("*.mp4"), QStringLiteral("*.wav")}, QDir::Files).isEmpty());
}

void TestConverterRun::pauseResumeAndStop()
{
    // Three 20 s slides at 640x480 make a 60 s job, long enough to catch the encoder at work.
    const QString work = m_dir.path() + QStringLiteral("/long/");
    QDir().mkpath(work);
    const QString seg = writeSegment(work, QStringLiteral("1"), {20, 20, 20}, QSize(640, 480));
    QFile(work + QStringLiteral("1.dat")).open(QIODevice::WriteOnly);
    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("640x480"));

    // Both rounds use the same work folder and segment, each with its own converter and target
    // name.
    for (const bool stopInstead : {false, true}) {
        ZoPPTConveter converter(&profile, work, 0, 60);
        converter.setRecordResult({seg}, work + QStringLiteral("1.dat"), QString(), QSize(640, 480), {},
                                  stopInstead ? QStringLiteral("stopped.mp4") : QStringLiteral("paused.mp4"));
        QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
        QList<int> status;
        // The TRANZOStarted values are recorded to check what each call reports: 3 after stop(), 2
        // after pause() and 1 after resume().
        connect(&converter, &ZoPPTConveter::TRANZOStarted, this, [&](int s) { status << s; });
        converter.start();
        // Wait until the encoder's ffmpeg works, then act at once.
        pid_t tranzo = 0;
        QList<pid_t> helpers;
        // The assignments inside the condition keep the tranzo pid and its children from the last
        // poll, which are the ones running when the wait ends.
        QTRY_VERIFY_WITH_TIMEOUT((tranzo = ourTools("tranzo").value(0)) > 0
                                     && !(helpers = ZoProcessGroup::childrenOf(tranzo)).isEmpty(), kZoWaitMs);
        QVERIFY(finished.isEmpty());
        if (stopInstead) {
            // stop() must end tranzo and its children without sending convertFinished.
            converter.stop();
            QCOMPARE(status.last(), 3);
            QTRY_VERIFY(runningTools().isEmpty());
            for (pid_t helper : helpers)
                QTRY_VERIFY(ZoProcessGroup::processState(helper) == 0);
            QVERIFY(finished.isEmpty());
            continue;
        }
        converter.pause();
        QCOMPARE(converter.state(), 2);
        QCOMPARE(status.last(), 2);
        // 'T' is the stopped state in the process table, and pause() must stop tranzo and each of
        // its children, not just tranzo. QTRY allows for the signals landing late.
        QTRY_COMPARE(ZoProcessGroup::processState(tranzo), 'T');
        for (pid_t helper : helpers)
            QTRY_COMPARE(ZoProcessGroup::processState(helper), 'T');
        // Half a second under Pause with events running, in which no end may be reported.
        QTest::qWait(500);
        QVERIFY(finished.isEmpty());
        converter.resume();
        QCOMPARE(status.last(), 1);
        QVERIFY(finished.wait(kZoRenderWaitMs));
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
    }
    // After both rounds, none of this process's adapters remain.
    QVERIFY(runningTools().isEmpty());
}

void TestConverterRun::pauseAsAStepEnds_data()
{
    // Eight rows: the three held steps of the merging job and the single step of the one-step job,
    // each followed once by Resume and once by Stop.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("stop");
    // step is how many held steps are let end before the one caught at its end: 0 for the mix, 1
    // for the pictures and 2 for the merge.
    const QList<std::pair<const char *, int>> ends{{"the mix", 0}, {"the pictures", 1}, {"the merge", 2}};
    for (const bool stop : {false, true}) {
        for (const auto &end : ends)
            QTest::addRow("%s ends, then %s", end.first, stop ? "Stop" : "Resume") << "merge" << end.second << stop;
        QTest::addRow("the one-step encode ends, then %s", stop ? "Stop" : "Resume") << "onestep" << 0 << stop;
    }
}

// Pause given just as a step's program has ended, before the converter has
// heard of it: the job holds there, Resume goes on from there and Stop leaves
// nothing.
void TestConverterRun::pauseAsAStepEnds()
{
    QFETCH(QString, kind);
    QFETCH(int, step);
    QFETCH(bool, stop);
    // Each row gets its own work folder and output name, so the rows share the output folder
    // without seeing each other's files.
    const QString tag = QStringLiteral("held-%1-%2-%3").arg(kind).arg(step).arg(stop);
    const QString root = m_dir.path() + QLatin1Char('/') + tag, work = root + QStringLiteral("/work/");
    const QString out = m_dir.path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(work + QStringLiteral("image")));
    // A red logo over the blue slides. watermark is declared before the job that gets its address,
    // so it outlives the job.
    QImage logo(240, 160, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(work + QStringLiteral("logo.png")));
    ZoEffectModel watermark;
    addLogo(watermark, work + QStringLiteral("logo.png"), kSlide);
    // From here to the end of the test, VORPANE_APP_DIR names the folder with the held scripts.
    HeldSteps held(root);
    QVERIFY(held.ready());

    ZomProfileData profile;
    std::unique_ptr<ZoPPTConveter> job;
    QStringList slides;
    QByteArray unstamped;
    double seconds = 0;
    int steps = 1;
    // The merging job holds three steps and lasts 1.5 + 1.5 = 3 s; the one-step job holds one step
    // and lasts 2 slides × 1 s = 2 s.
    if (kind == QLatin1String("merge")) {
        profile.values = mp4Profile(QStringLiteral("320x240"));
        job = mergingJob(profile, work, {1.5, 1.5}, tag + QStringLiteral(".mp4"));
        job->setWatermarkModel(&watermark);
        seconds = 3;
        steps = 3;
    } else {
        profile.userItem.usePPTTime = false;
        profile.userItem.duration = 1;
        profile.values = {{"s", "640x480"}, {"zoom", "0"}, {"aspect", "Auto"}, {"/h264", "41"}, {"r", "25"},
                          {"b/", "1000k"}, {"f", "mp4"}, {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}};
        // The slides are written as bmp files in image/. The first slide's bytes are kept to check
        // that the watermark is never left stamped on it.
        QImage slide(kSlide, QImage::Format_RGB888);
        slide.fill(QColor(30, 60, 150));
        for (const QString &n : {QStringLiteral("1"), QStringLiteral("2")}) {
            slides << work + QStringLiteral("image/%1.bmp").arg(n);
            QVERIFY(slide.save(slides.last()));
        }
        unstamped = fileBytes(slides.first());
        job = std::make_unique<ZoPPTConveter>(&profile, work, 0, 0);
        job->setSlideImages(slides, kSlide.width(), kSlide.height(), tag + QStringLiteral(".mp4"));
        job->setWatermarkModel(&watermark);
        seconds = 2;
    }
    QList<int> status;
    connect(job.get(), &ZoPPTConveter::TRANZOStarted, this, [&status](int s) { status << s; });
    QSignalSpy finished(job.get(), &ZoPPTConveter::convertFinished);
    // The children this process had before the job starts; ours() lists those that came after,
    // which are the job's programs.
    const QList<pid_t> before = ZoProcessGroup::childrenOf(::getpid());
    const auto ours = [&before] {
        QList<pid_t> children = ZoProcessGroup::childrenOf(::getpid());
        for (pid_t pid : before)
            children.removeAll(pid);
        return children;
    };
    // Files in the shared output folder whose names hold this row's tag.
    const auto written = [&out, &tag] {
        return entries(out).filter(tag);
    };
    if (kind == QLatin1String("merge"))
        job->start();
    else
        job->convertSlideImages();

    // The earlier steps are let run through, each released once it has reported its work.
    for (int i = 0; i < step; ++i) {
        QVERIFY2(held.nextDone() > 0, "an earlier step did not come");
        held.letEnd();
    }
    const pid_t ending = held.nextDone();
    QVERIFY2(ending > 0, "the step did not come");
    // The converter's QProcess for that pid, searched among all its descendants. A QPointer is
    // used because the converter may delete the QProcess once it hears of the end.
    QPointer<QProcess> endingStep;
    for (QProcess *process : job->findChildren<QProcess *>()) {
        if (process->processId() == ending)
            endingStep = process;
    }
    QVERIFY(endingStep);
    // Released, then waited for without running events: the program is dead but its QProcess has
    // not been told, which is the moment the Pause must meet.
    held.letEnd();
    QVERIFY2(endsUnseen(ending), "the step's program did not end");
    job->pause();
    // With events running again, the QProcess learns of the end or is deleted.
    QTRY_VERIFY2(!endingStep || endingStep->state() == QProcess::NotRunning, "the converter did not hear of the step's end");
    // Hearing of a step's end under Pause must not start the next step's program.
    const QList<pid_t> started = ours();
    QVERIFY2(started.isEmpty(), qPrintable(QStringLiteral("%1 started under Pause").arg(started.value(0))));
    QVERIFY2(finished.isEmpty(), qPrintable(QStringLiteral("the job ended with %1 under Pause, its output %2")
                                                .arg(finished.value(0).value(0).toInt())
                                                .arg(written().join(QLatin1Char(' ')))));
    QCOMPARE(job->state(), 2);
    QCOMPARE(status.last(), 2);

    if (stop) {
        // stop() from Pause must end the job without convertFinished and leave no output under
        // this row's name.
        job->stop();
        QVERIFY(finished.isEmpty());
        QCOMPARE(written(), QStringList());
        // A mix held at its end goes as one stopped while it runs; the music
        // is the user's.
        if (kind == QLatin1String("merge") && step == 0)
            QCOMPARE(QDir(work).entryList({QStringLiteral("*.wav")}, QDir::Files),
                     QStringList{QStringLiteral("music.wav")});
        // Only the one-step job keeps slide bytes, and the slide must be back as it was.
        if (!unstamped.isEmpty())
            QCOMPARE(fileBytes(slides.first()), unstamped);
        // Every program the job started must also be gone.
        QTRY_VERIFY(ours().isEmpty());
        return;
    }
    job->resume();
    QCOMPARE(status.last(), 1);
    // The steps after the caught one are let run through; the one-step job has none.
    for (int i = step + 1; i < steps; ++i) {
        QVERIFY2(held.nextDone() > 0, "a later step did not come");
        held.letEnd();
    }
    // The last step held ends the job within Resume itself.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kZoRenderWaitMs);
    // Exactly once: the step heard of under Pause must not be reported again on Resume.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QCOMPARE(written(), QStringList{tag + QStringLiteral(".mp4")});
    const QJsonObject info = probe(job->outputFile());
    const double length =
        info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    // The length must be the 3 s or 2 s set above, within 0.1 s, and only the merging job has
    // audio.
    QVERIFY2(qAbs(length - seconds) <= 0.1, qPrintable(QString::number(length)));
    QCOMPARE(stream(info, QStringLiteral("audio")).isEmpty(), kind != QLatin1String("merge"));
    if (!unstamped.isEmpty())
        QCOMPARE(fileBytes(slides.first()), unstamped);
}

void TestConverterRun::failedMergeLeavesNoFile_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("killTool");

    // A rate the sound's encoder refuses only once ffmpeg has made the output.
    QTest::newRow("ffmpeg refuses the sound") << "1234" << false;
    // As an out-of-memory kill would: ffmpeg follows, nobody cleans up.
    QTest::newRow("the tool dies") << "48000" << true;
}

void TestConverterRun::failedMergeLeavesNoFile()
{
    QFETCH(QString, rate);
    QFETCH(bool, killTool);
    const QString out = m_dir.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("320x240"));
    // Replaces the 44100 of mp4Profile. The work folder's name holds the rate, so the two rows do
    // not share one.
    profile.values.insert(QStringLiteral("ar"), rate);
    // Long enough for the merge's encoding of the sound to be caught at work.
    const auto job = mergingJob(profile, m_dir.path() + QStringLiteral("/failing merge %1/").arg(rate), {60, 60},
                                QStringLiteral("failing.mp4"));
    ZoPPTConveter &converter = *job;
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy errors(&converter, &ZoPPTConveter::convertError);
    // The output folder's files before the job; a failed merge must leave it exactly so, hidden
    // files included.
    const QStringList before = entries(out);
    converter.start();
    if (killTool) {
        // Waits for phase 5 with a new file in the output folder, which catches the merge while it
        // writes, then kills tranzo outright with SIGKILL.
        QTRY_VERIFY_WITH_TIMEOUT(converter.phase() == 5 && entries(out) != before, kZoRenderWaitMs);
        QVERIFY2(finished.isEmpty(), "the merge ended first");
        const pid_t tranzo = ourTools("tranzo").value(0);
        QVERIFY(tranzo > 0);
        QCOMPARE(::kill(tranzo, SIGKILL), 0);
    }
    QVERIFY(finished.wait(kZoRenderWaitMs));
    // One convertError, whose second argument is 5, the phase the kill row waits for, and a
    // nonzero end code.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), 5);
    QVERIFY(finished.at(0).at(0).toInt() != 0);
    // The ffmpeg under tranzo must end too.
    QTRY_VERIFY(runningTools().isEmpty());
    QCOMPARE(entries(out), before);
}

// The name is taken once the merge writes: the file there stays as it is and
// the video takes the next free name, which the task is told.
void TestConverterRun::nameTakenDuringTheMergeIsKept()
{
    const QString out = m_dir.path() + QStringLiteral("/out");
    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("320x240"));
    const auto job = mergingJob(profile, m_dir.path() + QStringLiteral("/taken/"), {1, 1}, QStringLiteral("taken.mp4"));
    ZoPPTConveter &converter = *job;
    const QString planned = out + QStringLiteral("/taken.mp4");
    QVERIFY(!QFile::exists(planned));
    // When convertPhaseChaned reports 4, a user file takes the planned name before the merge
    // writes.
    connect(&converter, &ZoPPTConveter::convertPhaseChaned, this, [&](int ended) {
        if (ended != 4)
            return;
        QFile user(planned);
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("the user's own file");
    });
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    QVERIFY(finished.wait(kZoWaitMs));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QFile user(planned);
    QVERIFY(user.open(QIODevice::ReadOnly));
    QCOMPARE(user.readAll(), QByteArray("the user's own file"));
    // The next free name appends _0 before the extension, so taken.mp4 becomes taken_0.mp4.
    QCOMPARE(converter.outputFile(), out + QStringLiteral("/taken_0.mp4"));
    const QJsonObject info = probe(converter.outputFile());
    QCOMPARE(stream(info, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    QCOMPARE(stream(info, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    const QStringList made = entries(out).filter(QStringLiteral("taken"));
    // Only the user's file and the video, with no hidden leftover under the name.
    QCOMPARE(made, (QStringList{QStringLiteral("taken.mp4"), QStringLiteral("taken_0.mp4")}));
}

// A title that fits as a file name (250 bytes) is written under its hidden
// name by the encoder too, and does not fail at the end of the job.
void TestConverterRun::longTitleIsMerged()
{
    const QString out = m_dir.path() + QStringLiteral("/out");
    // 82 characters of three UTF-8 bytes each plus the four bytes of ".mp4" make 246 + 4 = 250.
    const QString name = QString(82, QChar(0x6F14)) + QStringLiteral(".mp4");
    QCOMPARE(name.toUtf8().size(), 250);
    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("320x240"));
    const auto job = mergingJob(profile, m_dir.path() + QStringLiteral("/long title/"), {1, 1}, name);
    QSignalSpy finished(job.get(), &ZoPPTConveter::convertFinished);
    job->start();
    QVERIFY(finished.wait(kZoWaitMs));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // The output keeps the full name, with nothing cut or renamed.
    QCOMPARE(job->outputFile(), out + QLatin1Char('/') + name);
    QCOMPARE(stream(probe(job->outputFile()), QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
             QStringLiteral("aac"));
}

void TestConverterRun::killedJobLeavesOnlyTheVideo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("next");   // the job run after the kill

    QTest::newRow("the merge") << "merge" << "merge";
    QTest::newRow("the one-step encode with a watermark") << "onestep" << "onestep";
    QTest::newRow("the merge, then a deck without sound") << "merge" << "silent";
}

// A program killed (out of memory, a power cut) in the middle of writing the
// video, then the same task converted again by a new one.
void TestConverterRun::killedJobLeavesOnlyTheVideo()
{
    QFETCH(QString, kind);
    QFETCH(QString, next);
    // The root holds the data tag, so each row has its own work, output and config folders.
    const QString root = m_dir.path() + QStringLiteral("/killed ") + QString::fromLatin1(QTest::currentDataTag());
    const QString work = root + QStringLiteral("/work/"), out = root + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(work + QStringLiteral("image")) && QDir().mkpath(out));
    const QColor slideColour(30, 60, 150);
    QImage slide(kSlide, QImage::Format_RGB888);
    slide.fill(slideColour);
    QByteArray unstamped;
    if (kind == QLatin1String("onestep")) {
        for (const QString &n : {QStringLiteral("1"), QStringLiteral("2")})
            QVERIFY(slide.save(work + QStringLiteral("image/%1.bmp").arg(n)));
        // The first slide's bytes before any stamping, compared after the kill and again after the
        // rerun.
        unstamped = fileBytes(work + QStringLiteral("image/1.bmp"));
        QImage logo(240, 160, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(work + QStringLiteral("logo.png")));
    }
    // Each program its own settings, so the test's stay as they are.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    // Starts this same binary with --job and the arguments runJob reads: kind, work folder, output
    // folder and seconds.
    const auto job = [&](const QString &which, double seconds) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        // Forwarded channels put the job's output into the test's log.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--job"), which, work, out, QString::number(seconds)});
        return process;
    };

    // 100 s per slide leaves time to kill the job while it writes.
    const auto killed = job(kind, 100);
    QVERIFY(killed->waitForStarted());
    // Waits for the first file in the output folder, or for the job to end, whichever comes first.
    QTRY_VERIFY_WITH_TIMEOUT(!entries(out).isEmpty() || killed->state() == QProcess::NotRunning, kZoRenderWaitMs);
    QVERIFY2(killed->state() == QProcess::Running, "the job ended first");
    // QProcess::kill sends SIGKILL on Unix, so the job cleans up nothing.
    killed->kill();
    QVERIFY(killed->waitForFinished());
    const QStringList left = entries(out);
    // Exactly one file is left, and it is hidden: the partial video never took the visible name.
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().startsWith(QLatin1Char('.')), qPrintable(left.first()));
    // The kill caught the one-step job with its first slide stamped on disk.
    if (kind == QLatin1String("onestep"))
        QVERIFY(fileBytes(work + QStringLiteral("image/1.bmp")) != unstamped);

    // The rerun uses the same work and output folders, at 1 s per slide.
    const auto again = job(next, 1);
    QVERIFY(again->waitForFinished(kZoRenderWaitMs));
    QCOMPARE(again->exitStatus(), QProcess::NormalExit);
    QCOMPARE(again->exitCode(), 0);
    // The rerun leaves only talk.mp4, so the hidden file of the killed run is gone as well.
    QCOMPARE(entries(out).join(QLatin1Char('|')), QStringLiteral("talk.mp4"));
    const QString video = out + QStringLiteral("/talk.mp4");
    const QJsonObject info = probe(video);
    QCOMPARE(stream(info, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    // Only a merging rerun has audio.
    QCOMPARE(stream(info, QStringLiteral("audio")).isEmpty(), next != QLatin1String("merge"));
    if (kind != QLatin1String("onestep"))
        return;
    // The logo drawn once, as a fresh slide stamped once shows it, not twice.
    ZoEffectModel model;
    addLogo(model, work + QStringLiteral("logo.png"), kSlide);
    const QString once = root + QStringLiteral("/once.bmp"), twice = root + QStringLiteral("/twice.bmp");
    QVERIFY(slide.save(once) && slide.save(twice));
    model.needRescale = true;
    // once is stamped one time and twice two times, in place. At kInsideLogo their colours must
    // differ by more than 60, so the check below can tell them apart.
    QVERIFY(model.stampImageFile(once, once));
    QVERIFY(model.stampImageFile(twice, twice) && model.stampImageFile(twice, twice));
    const QRgb onceColour = QImage(once).pixel(kInsideLogo), twiceColour = QImage(twice).pixel(kInsideLogo);
    QVERIFY(channelDiff(onceColour, twiceColour) > 60);
    const QString still = root + QStringLiteral("/frame.png");
    // One frame at 0.5 s, inside the first slide, sampled at the same point.
    QVERIFY(ffmpeg({QStringLiteral("-ss"), QStringLiteral("0.5"), QStringLiteral("-i"), video,
                    QStringLiteral("-frames:v"), QStringLiteral("1"), still}));
    const QRgb drawn = QImage(still).pixel(kInsideLogo);
    const QString seen = QStringLiteral("drawn %1, once %2, twice %3")
                             .arg(QColor(drawn).name(), QColor(onceColour).name(), QColor(twiceColour).name());
    // The frame must be within 45 of once and closer to once than to twice: the logo on the slide
    // the kill left stamped was not drawn over again.
    QVERIFY2(channelDiff(drawn, onceColour) < 45 && channelDiff(drawn, onceColour) < channelDiff(drawn, twiceColour),
             qPrintable(seen));
    // The rerun also leaves the first slide with its original bytes.
    QCOMPARE(fileBytes(work + QStringLiteral("image/1.bmp")), unstamped);
}

void TestConverterRun::silentVideoAcrossFileSystems_data()
{
    QTest::addColumn<bool>("stopDuringTheCopy");

    QTest::newRow("left to finish") << false;
    QTest::newRow("stopped during the copy") << true;
}

// A work folder on another file system than the output folder (a network
// folder for the videos): the silent video is copied, under the hidden name,
// and only a whole copy takes the video's name.
void TestConverterRun::silentVideoAcrossFileSystems()
{
    QFETCH(bool, stopDuringTheCopy);
    // A folder in /dev/shm, which is usually a memory file system apart from the test's temporary
    // folder.
    QTemporaryDir memory(QStringLiteral("/dev/shm/vorpane-test-XXXXXX"));
    QVERIFY(memory.isValid());
    const QString out = m_dir.path() + QStringLiteral("/across ") + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(out));
    // Different st_dev values mean different file systems, so a rename between them cannot work
    // and the video must be copied.
    struct stat workStat, outStat;
    QVERIFY(::stat(QFile::encodeName(memory.path()).constData(), &workStat) == 0);
    QVERIFY(::stat(QFile::encodeName(out).constData(), &outStat) == 0);
    if (workStat.st_dev == outStat.st_dev)
        QSKIP("the shared-memory folder and the test folder are one file system here");
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), out);
    // Puts the shared output folder back however the test leaves, including early returns from
    // failed checks.
    const auto restoreOutput = qScopeGuard([this] {
        ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
    });
    ZomProfileData profile;
    // The work folder lies in the memory folder, and the output folder on the test's file system.
    const auto job = silentJob(profile, memory.path() + QStringLiteral("/work/"), {1, 1}, QStringLiteral("quiet.mp4"));
    ZoPPTConveter &converter = *job;
    // The encode has ended, so the silent video goes to the output folder now.
    connect(&converter, &ZoPPTConveter::convertPhaseChaned, this, [&converter, stopDuringTheCopy](int ended) {
        // Stops as soon as the encode has ended, which is when the copy begins.
        if (ended == 4 && stopDuringTheCopy)
            converter.stop();
    });
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    if (stopDuringTheCopy) {
        // State 3 is what stop() leaves. Half a second more then shows that no file appears, not
        // even a hidden partial, and that no end is reported.
        QTRY_COMPARE_WITH_TIMEOUT(converter.state(), 3, kZoWaitMs);
        QTest::qWait(500);
        QCOMPARE(entries(out).join(QLatin1Char('|')), QString());
        QVERIFY(finished.isEmpty());
        return;
    }
    QVERIFY(finished.wait(kZoWaitMs));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // The copy carries the name, no other file is in the output folder, and no mp4 stays in the
    // work folder.
    QCOMPARE(converter.outputFile(), out + QStringLiteral("/quiet.mp4"));
    QCOMPARE(entries(out).join(QLatin1Char('|')), QStringLiteral("quiet.mp4"));
    QCOMPARE(stream(probe(converter.outputFile()), QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(),
             QStringLiteral("h264"));
    QVERIFY(QDir(memory.path() + QStringLiteral("/work")).entryList({QStringLiteral("*.mp4")}, QDir::Files).isEmpty());
}

int main(int argc, char *argv[])
{
    // The --job mode skips ZoTestEnv and the tests: one job runs, and its end code becomes the
    // exit code.
    if (argc > 1 && qstrcmp(argv[1], "--job") == 0) {
        QApplication app(argc, argv);
        // Drops the program name and --job, leaving kind, work, output and seconds.
        return runJob(app.arguments().mid(2));
    }
    // Set up before the application object and kept until qExec returns.
    ZoTestEnv zoTestEnv(ZoTestEnv::BuildAppDir);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestConverterRun tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_converterrun.moc"
