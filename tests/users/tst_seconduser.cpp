#include "zonamedblock.h"
#include "zootheruser.h"
#include "zopresentationfixtures.h"
#include "zorecordcontrol.h"
#include "zorecordprotocol.h"
#include "zotestenv.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Two users of one machine with one temporary folder, as /tmp is on a
// desktop without TMPDIR: the second user's program imports and records
// while the first user's program runs. Needs root (the second user is made
// by switching uid) and a build folder that other users can read.
class TestSecondUser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void importsWhileTheFirstUsersProgramRuns();
    void recordsWhileTheFirstUserRecords();

private:
    static QString program() { return ZoTestEnv::binDir() + QStringLiteral("/vorpane"); }
    QProcessEnvironment firstUsersSession() const;

    std::unique_ptr<ZoOtherUser> m_user;
    QTemporaryDir m_sharedTmp {QStringLiteral("/tmp/vorpane-sharedtmp-XXXXXX")};
};

namespace {

// Slide pictures that an import of this user has drawn somewhere below the folder.
int picturesOf(uid_t uid, const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo picture(it.next());
        struct stat info;
        if (picture.dir().dirName() == QLatin1String("image") && picture.size() > 0
            && ::stat(QFile::encodeName(picture.filePath()).constData(), &info) == 0 && info.st_uid == uid)
            ++count;
    }
    return count;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(kZoWaitMs);
}

} // namespace

QProcessEnvironment TestSecondUser::firstUsersSession() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), m_sharedTmp.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return env;
}

void TestSecondUser::initTestCase()
{
    const QString why = ZoOtherUser::unavailable();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    m_user.reset(new ZoOtherUser);
    QVERIFY(m_user->isValid());
    if (!m_user->canRun(program()))
        QSKIP(qPrintable(QStringLiteral("user %1 cannot read the build folder %2")
                             .arg(m_user->uid())
                             .arg(ZoTestEnv::binDir())));
    // Like /tmp: everyone writes, nobody removes another's files.
    QVERIFY(::chmod(QFile::encodeName(m_sharedTmp.path()).constData(), 01777) == 0);
    QVERIFY(ZoPresentationFixtures::useRealRenderer());
}

void TestSecondUser::importsWhileTheFirstUsersProgramRuns()
{
    const QString deck = ZoPresentationFixtures::plainDeck(2);
    QVERIFY(!deck.isEmpty());
    const QString firstDeck = m_sharedTmp.path() + QStringLiteral("/first.pptx");
    const QString secondDeck = m_user->home() + QStringLiteral("/second.pptx");
    QVERIFY(QFile::copy(deck, firstDeck) && QFile::copy(deck, secondDeck));
    QVERIFY(m_user->give(secondDeck));

    QProcess first;
    QProcessEnvironment env = firstUsersSession();
    env.insert(QStringLiteral("VORPANE_CARDPROBE_ANSWER"), QStringLiteral("0"));
    first.setProcessEnvironment(env);
    first.start(program(), {firstDeck});
    QVERIFY(ZoTestEnv::waitForProgramWindow(first));
    QTRY_VERIFY_WITH_TIMEOUT(picturesOf(::getuid(), m_sharedTmp.path()) == 2, kZoRenderWaitMs);

    ZoOtherUser::Process second(*m_user);
    env = m_user->environment(m_sharedTmp.path());
    env.insert(QStringLiteral("VORPANE_CARDPROBE_ANSWER"), QStringLiteral("0"));
    second.setProcessEnvironment(env);
    second.start(program(), {secondDeck});
    const bool windowUp = ZoTestEnv::waitForProgramWindow(second);
    QVERIFY2(windowUp, qPrintable(QStringLiteral("the second user's start ended without a window (exit code %1)")
                                       .arg(second.exitCode())));
    QTRY_VERIFY_WITH_TIMEOUT(picturesOf(m_user->uid(), m_sharedTmp.path()) == 2, kZoRenderWaitMs);
    QCOMPARE(first.state(), QProcess::Running);
    stop(second);
    stop(first);
}

void TestSecondUser::recordsWhileTheFirstUserRecords()
{
    // The first user's recording holds its control block, keyed in the
    // shared folder, with a Record command in it; a second look at the
    // segment goes through its key, as zomrecord's does.
    const QByteArray ownTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_sharedTmp.path()));
    ZoRecordControl firstUsersRecording;
    ZoNamedBlock firstUsersBlock(QString::fromLatin1(RecordControlBlock::key));
    qputenv("TMPDIR", ownTmp);
    const QString firstUsersWav = m_sharedTmp.path() + QStringLiteral("/first.wav");
    QVERIFY(firstUsersRecording.writeCommand(RecorderCommand::Record, firstUsersWav));

    // The second user's whole recording on a display of its own; its build
    // folder holds its own render cache and fixtures.
    const QString recording = ZoTestEnv::buildDir() + QStringLiteral("/tests/tst_recording");
    QVERIFY(m_user->canRun(recording));
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    ::chmod("/tmp/.X11-unix", 01777);
    const QString build = m_user->home() + QStringLiteral("/build");
    QVERIFY(QDir().mkpath(build) && m_user->give(build));
    ZoOtherUser::Process second(*m_user);
    QProcessEnvironment env = m_user->environment(m_sharedTmp.path());
    env.insert(QStringLiteral("VORPANE_TEST_TMPDIR"), m_sharedTmp.path());
    env.insert(QStringLiteral("VORPANE_BUILD_DIR"), build);
    env.insert(QStringLiteral("VORPANE_BIN_DIR"), ZoTestEnv::binDir());
    env.insert(QStringLiteral("VORPANE_CAPTURE"), QStringLiteral("synthetic"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral("/bin/sh"), {ZoTestEnv::buildDir() + QStringLiteral("/tests/on-own-display.sh"),
                                            recording, QStringLiteral("recordThreeSlides")});
    QVERIFY(second.waitForFinished(2 * kZoRenderWaitMs));
    const QByteArray out = second.readAll();
    const bool ended = second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
    // A failure message is cut at a thousand characters: the whole output
    // (a crash handler's stacks among it) is shown apart, the test's own
    // lines in the message.
    QByteArrayList said;
    QByteArrayList shown;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("FAIL!") || line.startsWith("QFATAL") || line.startsWith("   Loc"))
            said << line;
        if (!line.startsWith("ALSA lib"))
            shown << line;
    }
    if (!ended)
        qInfo("the second user's run:\n%s", shown.join('\n').constData());
    QVERIFY2(ended, said.join('\n').constData());
    // The segment is still there, still the first user's, and its command untouched.
    QVERIFY2(firstUsersBlock.attach(), qPrintable(firstUsersBlock.errorString()));
    const RecordControlBlock contents = RecordControlBlock::readFrom(firstUsersBlock);
    QCOMPARE(contents.command, RecorderCommand::Record);
    QCOMPARE(contents.path, firstUsersWav);
}

ZO_TEST_MAIN_BIN(TestSecondUser)
#include "tst_seconduser.moc"
