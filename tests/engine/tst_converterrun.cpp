#include "zotestenv.h"
#include "resultfilewriter.h"
#include "zomediafixtures.h"
#include "zoprocessgroup.h"
#include "zopptconveter.h"
#include "zopref.h"

#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>

#include <cmath>
#include <csignal>
#include <memory>
#include <numeric>
#include <cstring>
#include <unistd.h>

using namespace ZoMediaFixtures;

namespace {

// One ffconcat segment of coloured frames, one per slide.
QString writeSegment(const QString &folder, const QString &name, const QList<double> &durations, QSize size)
{
    QDir().mkpath(folder + QStringLiteral("/frames"));
    QString text = QStringLiteral("ffconcat version 1.0\n");
    QString last;
    for (int i = 0; i < durations.size(); ++i) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((i * 70) % 360, 200, 220));
        QPainter(&img).drawText(img.rect(), Qt::AlignCenter, QString::number(i + 1));
        last = folder + QStringLiteral("/frames/%1-%2.png").arg(name).arg(i + 1);
        img.save(last);
        text += QStringLiteral("file '%1'\nduration %2\n").arg(last).arg(durations.at(i));
    }
    text += QStringLiteral("file '%1'\n").arg(last);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".bzp");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return path;
}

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
    QDir().mkpath(work);
    const QString seg = writeSegment(work, QStringLiteral("1"), durations, QSize(320, 240));
    QFile(work + QStringLiteral("1.dat")).open(QIODevice::WriteOnly);
    const QString music = work + QStringLiteral("music.wav");
    writeWav(music, 2.0, 220, 44100);
    profile.userItem.mute = true;
    profile.userItem.usePPTSound = false;
    profile.userItem.backGroundFileName = music;
    profile.userItem.LoopPlay = true;
    const double total = std::accumulate(durations.cbegin(), durations.cend(), 0.0);
    auto converter = std::make_unique<ZoPPTConveter>(&profile, work, 0, total);
    converter->setRecordResult({seg}, work + QStringLiteral("1.dat"), QString(), QSize(320, 240), {0, music, true, false},
                               target);
    return converter;
}

// Adapter runs started by this test process (other tests may run theirs).
QList<pid_t> ourTools(const char *only = nullptr)
{
    const QList<pid_t> children = ZoProcessGroup::childrenOf(::getpid());
    QList<pid_t> pids;
    for (const char *name : {"tranzo", "sonmerge", "pixweave"}) {
        if (only && qstrcmp(only, name) != 0)
            continue;
        for (pid_t pid : ZoProcessGroup::findByName(QLatin1String(name)))
            if (children.contains(pid) && ZoProcessGroup::processState(pid) != 'Z')
                pids << pid;
    }
    return pids;
}

QList<pid_t> runningTools()
{
    return ourTools();
}

// What a folder holds, hidden files too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestConverterRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordedTaskWithClipsAndMusic();
    void noAudioCopiesVideo();
    void pauseResumeAndStop();
    void failedMergeLeavesNoFile_data();
    void failedMergeLeavesNoFile();
    void nameTakenDuringTheMergeIsKept();

private:
    QTemporaryDir m_dir;
};

void TestConverterRun::initTestCase()
{
    for (const char *program : {"tranzo", "sonmerge", "zominfo"})
        QVERIFY2(QFile::exists(ZoPref::appDir() + QLatin1Char('/') + QLatin1String(program)), program);
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
}

void TestConverterRun::recordedTaskWithClipsAndMusic()
{
    const QString work = m_dir.path() + QStringLiteral("/clips work/");
    QDir().mkpath(work);
    const QString seg1 = writeSegment(work, QStringLiteral("1"), {2, 3}, QSize(320, 240));
    const QString seg2 = writeSegment(work, QStringLiteral("2"), {1.5}, QSize(320, 240));
    const QString clipA = work + QStringLiteral("a clip.wav"), clipB = work + QString::fromUtf8("bé.wav");
    writeWav(clipA, 1.0, 440, 44100);
    writeWav(clipB, 1.0, 880, 44100);
    writeResultFile(work + QStringLiteral("1.dat"), {{0.5f, clipA}, {4.0f, clipB}});
    const QString music = work + QStringLiteral("music.wav");
    writeWav(music, 2.0, 220, 44100);

    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("320x240"));
    ZoPPTConveter converter(&profile, work, 0, 6.5);
    converter.setRecordResult({seg1, seg2}, work + QStringLiteral("1.dat"), QString(), QSize(320, 240),
                              {0, music, true, true}, QStringLiteral("talk.mp4"));
    QList<double> progress;
    connect(&converter, &ZoPPTConveter::convertProgress, this, [&](double v) { progress << v; });
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy errors(&converter, &ZoPPTConveter::convertError);
    QSignalSpy durations(&converter, &ZoPPTConveter::durationTime);
    converter.start();
    QVERIFY(finished.wait(120000));
    QCOMPARE(errors.count(), 0);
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
    QVERIFY(qAbs(durations.last().at(0).toDouble() - 6.5) < 0.05);
    QCOMPARE(progress.last(), 1.0);
    for (int i = 0; i + 1 < progress.size(); ++i)
        QVERIFY2(progress.at(i) <= 0.97 + 1e-9, qPrintable(QString::number(progress.at(i))));
}

void TestConverterRun::noAudioCopiesVideo()
{
    const QString work = m_dir.path() + QStringLiteral("/silent/");
    QDir().mkpath(work);
    const QString seg = writeSegment(work, QStringLiteral("1"), {1, 1}, QSize(320, 240));
    QFile(work + QStringLiteral("1.dat")).open(QIODevice::WriteOnly);
    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("320x240"));
    ZoPPTConveter converter(&profile, work, 0, 2);
    converter.setRecordResult({seg}, work + QStringLiteral("1.dat"), QString(), QSize(320, 240), {0, QString(), false, false},
                              QStringLiteral("silent.mp4"));
    QSignalSpy phases(&converter, &ZoPPTConveter::convertPhaseChaned);
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    const QJsonObject info = probe(converter.outputFile());
    QVERIFY(stream(info, QStringLiteral("audio")).isEmpty());
    QCOMPARE(stream(info, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    // No mixer ran and the intermediate video was moved, not merged.
    QVERIFY(QDir(work).entryList({QStringLiteral("*.mp4"), QStringLiteral("*.wav")}, QDir::Files).isEmpty());
}

void TestConverterRun::pauseResumeAndStop()
{
    const QString work = m_dir.path() + QStringLiteral("/long/");
    QDir().mkpath(work);
    const QString seg = writeSegment(work, QStringLiteral("1"), {20, 20, 20}, QSize(640, 480));
    QFile(work + QStringLiteral("1.dat")).open(QIODevice::WriteOnly);
    ZomProfileData profile;
    profile.values = mp4Profile(QStringLiteral("640x480"));

    for (const bool stopInstead : {false, true}) {
        ZoPPTConveter converter(&profile, work, 0, 60);
        converter.setRecordResult({seg}, work + QStringLiteral("1.dat"), QString(), QSize(640, 480), {},
                                  stopInstead ? QStringLiteral("stopped.mp4") : QStringLiteral("paused.mp4"));
        QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
        QList<int> status;
        connect(&converter, &ZoPPTConveter::TRANZOStarted, this, [&](int s) { status << s; });
        converter.start();
        // Wait until the encoder's ffmpeg works, then act at once.
        pid_t tranzo = 0;
        QList<pid_t> helpers;
        QTRY_VERIFY_WITH_TIMEOUT((tranzo = ourTools("tranzo").value(0)) > 0
                                     && !(helpers = ZoProcessGroup::childrenOf(tranzo)).isEmpty(),
                                 30000);
        QVERIFY(finished.isEmpty());
        if (stopInstead) {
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
        QTRY_COMPARE(ZoProcessGroup::processState(tranzo), 'T');
        for (pid_t helper : helpers)
            QTRY_COMPARE(ZoProcessGroup::processState(helper), 'T');
        QTest::qWait(500);
        QVERIFY(finished.isEmpty());
        converter.resume();
        QCOMPARE(status.last(), 1);
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
    }
    QVERIFY(runningTools().isEmpty());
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
    profile.values.insert(QStringLiteral("ar"), rate);
    // Long enough for the merge's encoding of the sound to be caught at work.
    const auto job = mergingJob(profile, m_dir.path() + QStringLiteral("/failing merge %1/").arg(rate), {60, 60},
                                QStringLiteral("failing.mp4"));
    ZoPPTConveter &converter = *job;
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy errors(&converter, &ZoPPTConveter::convertError);
    const QStringList before = entries(out);
    converter.start();
    if (killTool) {
        QTRY_VERIFY_WITH_TIMEOUT(converter.phase() == 5 && entries(out) != before, 120000);
        QVERIFY2(finished.isEmpty(), "the merge ended first");
        const pid_t tranzo = ourTools("tranzo").value(0);
        QVERIFY(tranzo > 0);
        QCOMPARE(::kill(tranzo, SIGKILL), 0);
    }
    QVERIFY(finished.wait(120000));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), 5);
    QVERIFY(finished.at(0).at(0).toInt() != 0);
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
    connect(&converter, &ZoPPTConveter::convertPhaseChaned, this, [&](int ended) {
        if (ended != 4)
            return;
        QFile user(planned);
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("the user's own file");
    });
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QFile user(planned);
    QVERIFY(user.open(QIODevice::ReadOnly));
    QCOMPARE(user.readAll(), QByteArray("the user's own file"));
    QCOMPARE(converter.outputFile(), out + QStringLiteral("/taken_0.mp4"));
    const QJsonObject info = probe(converter.outputFile());
    QCOMPARE(stream(info, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    QCOMPARE(stream(info, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    const QStringList made = entries(out).filter(QStringLiteral("taken"));
    QCOMPARE(made, (QStringList{QStringLiteral("taken.mp4"), QStringLiteral("taken_0.mp4")}));
}

ZO_TEST_MAIN_BIN(TestConverterRun)
#include "tst_converterrun.moc"
