// Pause, stop and parent death: the converter stops and continues a tool's
// whole process group, and kills the group or the tool alone; ffmpeg must
// follow in every case.
#include "engineparsers.h"
#include "pendingoutput.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zotestenv.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace EngineParsers;

namespace {

// Started like the converter starts its programs: a process group of its own.
class GroupProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
};

struct ProcStat
{
    bool exists = false;
    char state = '?';
    qint64 ppid = 0;
    qint64 pgrp = 0;
    QByteArray comm;
};

ProcStat procStat(qint64 pid)
{
    ProcStat s;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QByteArray text = f.readAll();
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    if (open < 0 || close < 0)
        return s;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3)
        return s;
    s.exists = true;
    s.comm = text.mid(open + 1, close - open - 1);
    s.state = fields.at(0).at(0);
    s.ppid = fields.at(1).toLongLong();
    s.pgrp = fields.at(2).toLongLong();
    return s;
}

bool alive(qint64 pid)
{
    const ProcStat s = procStat(pid);
    return s.exists && s.state != 'Z' && s.state != 'X';
}

QList<qint64> processes(const std::function<bool(const ProcStat &)> &match)
{
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const ProcStat s = procStat(pid);
        if (s.exists && s.state != 'Z' && s.state != 'X' && match(s))
            found << pid;
    }
    return found;
}

qint64 ffmpegChildOf(qint64 parent)
{
    const QList<qint64> kids = processes([parent](const ProcStat &s) {
        return s.ppid == parent && s.comm == "ffmpeg";
    });
    return kids.isEmpty() ? 0 : kids.first();
}

} // namespace

class TestToolSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pauseStopsFfmpegToo();
    void killingTheGroupLeavesNoFfmpeg();
    void killingTheToolAloneTakesFfmpeg();
    void terminationCleansUp();
    void terminatingTheMixLeavesNoCompanion();

private:
    // Starts a pictures-to-video run of the given show and waits until ffmpeg
    // encodes; *ffmpeg is its pid.
    void startEncode(GroupProcess &p, const QString &segment, qint64 *ffmpeg);
    QStringList arguments(const QString &segment) const;

    QScopedPointer<ToolFixtures> m_fx;
    QString m_short;   // a show that takes a second or two to encode
    QString m_long;    // a show nobody waits for
    QString m_out;
};

void TestToolSignals::initTestCase()
{
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    const QString w = m_fx->work();
    const QStringList frames = ToolFixtures::writePictures(w + QStringLiteral("frames"), 2, QSize(320, 240), "PNG");
    QVERIFY(!frames.isEmpty());
    m_short = w + QStringLiteral("1.bzp");
    m_long = w + QStringLiteral("2.bzp");
    m_out = m_fx->output() + QStringLiteral("/talk.mp4");
    QVERIFY(ToolFixtures::writeSegment(m_short, frames, {4, 4}));
    QVERIFY(ToolFixtures::writeSegment(m_long, frames, {300, 300}));
}

// Every frame an intra frame at a larger size: slow enough to catch ffmpeg at work.
QStringList TestToolSignals::arguments(const QString &segment) const
{
    return {QStringLiteral("-@"), QStringLiteral("-i"), segment, QStringLiteral("-threads"), QStringLiteral("2"),
            QStringLiteral("-s"), QStringLiteral("640x480"), QStringLiteral("-vcodec"), QStringLiteral("h264"),
            QStringLiteral("-g"), QStringLiteral("1"), QStringLiteral("-preset"), QStringLiteral("slower"),
            QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-an"), QStringLiteral("-y"), m_out};
}

void TestToolSignals::startEncode(GroupProcess &p, const QString &segment, qint64 *ffmpeg)
{
    p.start(ToolProcess::program(QStringLiteral("tranzo")), arguments(segment));
    QVERIFY(p.waitForStarted(kZoWaitMs));
    QByteArray out;
    // a progress line past the first one: ffmpeg is encoding
    QTRY_VERIFY2_WITH_TIMEOUT(((*ffmpeg = ffmpegChildOf(p.processId())) != 0
                               && (out += p.readAllStandardOutput()).count('\n') >= 2),
                              "ffmpeg did not start encoding", kZoWaitMs);
}

void TestToolSignals::pauseStopsFfmpegToo()
{
    GroupProcess p;
    qint64 ffmpeg = 0;
    startEncode(p, m_short, &ffmpeg);
    if (QTest::currentTestFailed())
        return;
    const qint64 group = p.processId();
    QCOMPARE(procStat(ffmpeg).pgrp, group);   // ffmpeg stays in the tool's group

    QCOMPARE(::kill(-pid_t(group), SIGSTOP), 0);
    QTRY_COMPARE(procStat(ffmpeg).state, 'T');
    QTRY_COMPARE(procStat(group).state, 'T');
    // What the tool wrote before it stopped may still wait in the pipe.
    while (p.waitForReadyRead(0))
        p.readAllStandardOutput();
    p.readAllStandardOutput();
    QTest::qWait(300);
    QCOMPARE(procStat(ffmpeg).state, 'T');
    QVERIFY(p.readAllStandardOutput().isEmpty());   // nothing moves while stopped

    QCOMPARE(::kill(-pid_t(group), SIGCONT), 0);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const ToolProcess::Media m = ToolProcess::probe(m_out);
    QVERIFY(m.ok && m.first(QStringLiteral("video")));
    QVERIFY(qAbs(m.first(QStringLiteral("video"))->duration - 8.0) <= 0.041);
}

void TestToolSignals::killingTheGroupLeavesNoFfmpeg()
{
    GroupProcess p;
    qint64 ffmpeg = 0;
    startEncode(p, m_long, &ffmpeg);
    if (QTest::currentTestFailed())
        return;
    const qint64 group = p.processId();
    QCOMPARE(::kill(-pid_t(group), SIGKILL), 0);
    QVERIFY(p.waitForFinished(kZoWaitMs));
    QTRY_VERIFY(!alive(ffmpeg));
    QVERIFY(processes([group](const ProcStat &s) { return s.pgrp == group; }).isEmpty());
    // A killed tool cannot clean up: the converter's next video into the
    // folder sweeps its hidden work away.
    const QDir folder = QFileInfo(m_out).absoluteDir();
    const QStringList hidden = {QStringLiteral(".*")};
    QVERIFY2(!folder.entryList(hidden, QDir::Files | QDir::Hidden).isEmpty(), "the killed tool's work is left");
    PendingOutput::removeLeftovers(folder.path());
    QCOMPARE(folder.entryList(hidden, QDir::Files | QDir::Hidden), QStringList());
}

void TestToolSignals::killingTheToolAloneTakesFfmpeg()
{
    GroupProcess p;
    qint64 ffmpeg = 0;
    startEncode(p, m_long, &ffmpeg);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(::kill(pid_t(p.processId()), SIGKILL), 0);
    QVERIFY(p.waitForFinished(kZoWaitMs));
    QTRY_VERIFY(!alive(ffmpeg));
}

void TestToolSignals::terminationCleansUp()
{
    const QDir temp(QDir::tempPath());
    const QStringList tempDirs = {QStringLiteral("tranzo-*")};
    const QDir folder = QFileInfo(m_out).absoluteDir();
    const QByteArray own("the file before");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // runs killed with SIGKILL above could not clean up after themselves
        const QStringList before = temp.entryList(tempDirs, QDir::Dirs);
        // A file at the output's name stays as it was.
        const bool existing = sig == SIGTERM;
        if (existing)
            QVERIFY(ToolFixtures::writeText(m_out, own));
        const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
        GroupProcess p;
        qint64 ffmpeg = 0;
        startEncode(p, m_long, &ffmpeg);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(temp.entryList(tempDirs, QDir::Dirs).size(), before.size() + 1);
        QCOMPARE(::kill(pid_t(p.processId()), sig), 0);
        QVERIFY(p.waitForFinished(kZoWaitMs));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 255);
        QVERIFY(!alive(ffmpeg));
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
        if (existing) {
            QFile f(m_out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), own);
            f.remove();
        } else {
            QVERIFY2(!QFileInfo::exists(m_out), "no output is left");
        }
        QCOMPARE(temp.entryList(tempDirs, QDir::Dirs), before);
    }
}

// The mix runs the mixer, then the encoders of the merge's sound; stopped
// while they encode, it leaves neither the WAV nor any piece of that sound.
void TestToolSignals::terminatingTheMixLeavesNoCompanion()
{
    const QString wav = m_fx->work() + QStringLiteral("long mix.wav");
    GroupProcess p;
    p.start(ToolProcess::program(QStringLiteral("sonmerge")),
            {QStringLiteral("-@"), QStringLiteral("-ms"), QStringLiteral("0"), QStringLiteral("-t"),
             QStringLiteral("900"), QStringLiteral("-i"), QStringLiteral("mute"), QStringLiteral("-ac"),
             QStringLiteral("2"), QStringLiteral("-acodec"), QStringLiteral("pcm_s16le"), QStringLiteral("-ar"),
             QStringLiteral("44100"), QStringLiteral("-y"), wav});
    QVERIFY(p.waitForStarted(kZoWaitMs));
    const qint64 tool = p.processId();
    auto children = [tool] {
        return processes([tool](const ProcStat &s) { return s.ppid == tool && s.comm == "ffmpeg"; });
    };
    auto encoding = [&children] {
        for (qint64 pid : children()) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(QByteArray("-c:a\0aac", 9)))
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(encoding(), "the sound was not encoded", kZoWaitMs);
    const QList<qint64> ffmpeg = children();
    QCOMPARE(::kill(pid_t(tool), SIGTERM), 0);
    QVERIFY(p.waitForFinished(kZoWaitMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 255);
    for (qint64 pid : ffmpeg)
        QTRY_VERIFY(!alive(pid));
    const QFileInfo fi(wav);
    const QStringList left = fi.absoluteDir().entryList({fi.fileName() + QStringLiteral("*")}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

ZO_TEST_MAIN_CORE_BIN(TestToolSignals)
#include "tst_toolsignals.moc"
