/*
 * Tests the platform helpers against real processes, files and System V shared memory. It covers
 * quoting for QProcess::splitCommand and runCapture's output, timeouts and cancelling. It covers
 * ZoNamedBlock segments keyed through files in ZoPrivateFolder, the ZoRegistry key store,
 * file-system queries, and desktop-entry lookup in ZoMimeApps. Several tests change TMPDIR, PATH
 * or XDG variables around a single call and restore them before checking the result. main doubles
 * as a helper process: started with --hold-lock and a block name, it takes that block's lock and
 * waits forever. The tests recompute segment keys with ftok on a key file and project id 'Q'.
 */
#include "zotestenv.h"
#include "zomediafixtures.h"
#include "zonamedblock.h"
#include "zoplatform.h"
#include "zoprivatefolder.h"
#include "zoprocessgroup.h"
#include "zoregistry.h"
#include "zomimeapps.h"
#include "zotestdesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void quotedSurvivesSplitCommand_data();
    void quotedSurvivesSplitCommand();
    void runCaptureCollectsOutputAndExitCode();
    void runCaptureDeliversLines();
    void runCaptureTimeoutKillsWholeGroup();
    void runCaptureCancel();
    void runCaptureMissingProgram();
    void namedBlockFreshAfterStaleHolder();
    void namedBlockFieldsRefuseOverlongValues();
    void namedBlockGoesWithItsLastHolderWhileAChildStarts();
    void privateFolderOnlyWhileOwnAndClosed_data();
    void privateFolderOnlyWhileOwnAndClosed();
    void namedBlockOpenToOthersNeverAttached();
    void namedBlockLockKeepsProcessesApart();
    void namedBlocksWhoseKeysMeetStayApart_data();
    void namedBlocksWhoseKeysMeetStayApart();
    void namedBlockMovesPastKeysFreedFilesGiveBack();
    void registryValues();
    void bytesAvailableOfMissingSubfolder();
    void fileNameLimitOfAFolderNotYetMade();
    void fileStampTellsVersionsApart();
    void recordersSharingBlocksFoundByTheirPrivateFolder_data();
    void recordersSharingBlocksFoundByTheirPrivateFolder();
    void programForAFile_data();
    void programForAFile();
    void commandFillsTheFieldCodes_data();
    void commandFillsTheFieldCodes();
    void openStartsTheProgramFound();
};

void TestPlatform::quotedSurvivesSplitCommand_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/tmp/a.mp4";
    QTest::newRow("spaces") << "/tmp/my talks/a b.mp4";
    QTest::newRow("quote") << "/tmp/say \"hi\"/x.mp4";
    QTest::newRow("apostrophe and letters") << QString::fromUtf8("/tmp/Ann's Zürich/ä ö.wav");
    // A path holding a quote, a space and a dash-led word must still come back as the one argument
    // it was.
    QTest::newRow("injection attempt") << "/tmp/x\" -y \"/etc/passwd";
}

void TestPlatform::quotedSurvivesSplitCommand()
{
    QFETCH(QString, path);
    // The trailing space checks that splitCommand adds no empty argument at the end.
    const QString line = ZoPlatform::quoted(QStringLiteral("/bin/prog")) + QLatin1Char(' ') + QStringLiteral("-i ")
        + ZoPlatform::quoted(path) + QLatin1Char(' ');
    const QStringList split = QProcess::splitCommand(line);
    // Exactly three arguments, with the path byte for byte unchanged.
    QCOMPARE(split, (QStringList{QStringLiteral("/bin/prog"), QStringLiteral("-i"), path}));
}

void TestPlatform::runCaptureCollectsOutputAndExitCode()
{
    // The shell writes "out" to standard output and "err" to standard error, then exits with 3.
    const auto r = ZoPlatform::runCapture({QStringLiteral("sh"), QStringLiteral("-c"),
                                           QStringLiteral("echo out; echo err >&2; exit 3")}, 10000);
    QVERIFY(r.started);
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.standardOutput, QByteArray("out\n"));
    QCOMPARE(r.standardErrorTail, QByteArray("err\n"));
    // The program started but exited with 3, so the run does not count as succeeded.
    QVERIFY(!r.succeeded());
}

void TestPlatform::runCaptureDeliversLines()
{
    QStringList lines;
    // printf turns the escapes into "a", CR LF, "b", LF and then "last" with no newline. Lines
    // arrive without CR or LF, and the unterminated last line is delivered too.
    const auto r = ZoPlatform::runCapture({QStringLiteral("printf"), QStringLiteral("a\\r\\nb\\nlast")}, 10000,
                                          [&](const QByteArray &line) { lines << QString::fromUtf8(line); });
    QVERIFY(r.succeeded());
    QCOMPARE(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("last")}));
    // When a line callback is given, the output goes only to it and standardOutput stays empty.
    QVERIFY(r.standardOutput.isEmpty());
}

void TestPlatform::runCaptureTimeoutKillsWholeGroup()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("grandchild.pid"));
    QElapsedTimer clock;
    clock.start();
    // The grandchild keeps the pipes open; the group kill must end it too.
    const auto r = ZoPlatform::runCapture(
        {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile)},
        500);
    QVERIFY(r.timedOut);
    // Far below the grandchild's 30 s: the kill did not wait for it.
    QVERIFY2(clock.elapsed() < 25000, qPrintable(QString::number(clock.elapsed())));
    QFile f(pidFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A file that cannot be parsed gives 0, which fails the check below.
    const pid_t grandchild = pid_t(f.readAll().trimmed().toInt());
    QVERIFY(grandchild > 0);
    // Polls until the grandchild no longer exists (0) or is a zombie ('Z'); both count as ended.
    QTRY_VERIFY(ZoProcessGroup::processState(grandchild) == 0 || ZoProcessGroup::processState(grandchild) == 'Z');
}

void TestPlatform::runCaptureCancel()
{
    std::atomic<bool> cancel{false};
    // After 300 ms the thread raises the flag that runCapture watches while the program runs.
    std::thread canceller([&] {
        QThread::msleep(300);
        cancel = true;
    });
    const auto r = ZoPlatform::runCapture({QStringLiteral("sleep"), QStringLiteral("30")}, 60000, {}, &cancel);
    // The thread is joined before any check can return, since destroying a joinable std::thread
    // terminates the program.
    canceller.join();
    QVERIFY(r.cancelled);
    // A cancelled run ends its program with SIGKILL, and the result reports that signal.
    QCOMPARE(r.signal, SIGKILL);
}

void TestPlatform::runCaptureMissingProgram()
{
    const auto r = ZoPlatform::runCapture({QStringLiteral("/nonexistent/program")}, 5000);
    // A program that cannot be started reports started as false and never counts as succeeded.
    QVERIFY(!r.started);
    QVERIFY(!r.succeeded());
}

void TestPlatform::namedBlockFreshAfterStaleHolder()
{
    // The process number in the name keeps concurrent test runs on separate blocks.
    const QString key = QStringLiteral("VORPANE_TEST_BLOCK_%1").arg(QCoreApplication::applicationPid());
    ZoNamedBlock first(key);
    QVERIFY(first.createFresh(268));
    QVERIFY(first.write8Bit(0, 16, "Record"));
    // A live holder: the second creator reuses the block, zeroed.
    ZoNamedBlock second(key);
    // first is still attached, yet createFresh succeeds: it reuses the same segment and zeroes it,
    // which is why first later reads "Idle".
    QVERIFY2(second.createFresh(268), qPrintable(second.errorString()));
    // The zeroed field reads as an empty value.
    QCOMPARE(second.read8Bit(0, 16), QByteArray());
    QVERIFY(second.write8Bit(0, 16, "Idle"));
    QCOMPARE(first.read8Bit(0, 16), QByteArray("Idle"));
    ZoNamedBlock third(key);
    // attachOrCreate joins the existing segment without zeroing it.
    QVERIFY(third.attachOrCreate(268));
    QCOMPARE(third.read8Bit(0, 16), QByteArray("Idle"));
}

// A program started just then holds no share of the block between its fork
// and its exec: the holder's detach then still removes the segment, which
// was otherwise left to the system for good.
void TestPlatform::namedBlockGoesWithItsLastHolderWhileAChildStarts()
{
    // The id is kept outside the scope so the segment can be checked after both the block and the
    // child are gone.
    int id = -1;
    {
        const QString name = QStringLiteral("VORPANE_TEST_FORKED_%1").arg(QCoreApplication::applicationPid());
        ZoNamedBlock block(name);
        QVERIFY(block.createFresh(336));
        // Key files are named "<name>-<something>.key" in the private folder, and exactly one
        // exists for this block.
        const QStringList keys = QDir(ZoPrivateFolder::path()).entryList({name + QStringLiteral("-*.key")});
        QCOMPARE(keys.size(), 1);
        const QByteArray keyFile = QFile::encodeName(ZoPrivateFolder::path() + QLatin1Char('/') + keys.first());
        // With size 0 and no flags, shmget only looks up the id of the segment that exists.
        id = ::shmget(::ftok(keyFile.constData(), 'Q'), 0, 0);
        QVERIFY(id != -1);
        const pid_t child = ::fork();
        // The child stands for a program between fork and exec. _exit avoids running the parent's
        // exit handlers and stdio flushes in the fork.
        if (child == 0) {
            ::pause();   // a child not yet at its exec
            ::_exit(0);
        }
        QVERIFY(child > 0);
        // The guard is destroyed at the end of the scope, after the detach below and before the
        // block itself, so the child outlives the detach.
        const auto reap = qScopeGuard([child] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        });
        block.detach();
        // The child goes only after the block, as a started program's exec
        // would come after the holder let go.
    }
    struct shmid_ds segment = {};
    // IPC_STAT fails with EINVAL once the id names no segment. If the segment is still there, the
    // message shows its attach count.
    QVERIFY2(::shmctl(id, IPC_STAT, &segment) != 0 && errno == EINVAL,
             qPrintable(QStringLiteral("segment %1 still there, %2 attached").arg(id).arg(segment.shm_nattch)));
}

void TestPlatform::namedBlockFieldsRefuseOverlongValues()
{
    ZoNamedBlock block(QStringLiteral("VORPANE_TEST_FIELDS_%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(block.createFresh(64));
    QVERIFY(block.writeUtf16(0, 4, QStringLiteral("abc")));
    // The 4 is a count of UTF-16 units, so "abc" and its terminator fill it exactly.
    QVERIFY(!block.writeUtf16(0, 4, QStringLiteral("abcd")));    // no room for the NUL
    QCOMPARE(block.readUtf16(0, 4), QStringLiteral("abc"));
    QVERIFY(!block.write8Bit(60, 8, "x"));                         // past the block's end
    // A negative offset is refused just like one past the end.
    QVERIFY(!block.write8Bit(-1, 4, "x"));
    // Bytes above 0x7f pass through an 8-bit field unchanged.
    QVERIFY(block.write8Bit(32, 8, QByteArray::fromHex("c3a4")));
    QCOMPARE(block.read8Bit(32, 8), QByteArray::fromHex("c3a4"));
}

void TestPlatform::registryValues()
{
    const QString key = QStringLiteral("HKCU\\Software\\Microsoft\\Office\\12.0\\Common\\Gfx");
    // The key does not exist until createKey makes it.
    QVERIFY(!ZoRegistry::openKey(key));
    QVERIFY(ZoRegistry::createKey(key));
    // Forward slashes name the same key as backslashes.
    QVERIFY(ZoRegistry::openKey(QStringLiteral("HKCU/Software/Microsoft/Office/12.0/Common/Gfx")));
    QVERIFY(ZoRegistry::writeDword(key, QStringLiteral("DisableHardware"), 1));
    quint32 v = 0;
    QVERIFY(ZoRegistry::readDword(key, QStringLiteral("DisableHardware"), &v));
    QCOMPARE(v, 1u);
    // A value never written reads as false, not as zero.
    QVERIFY(!ZoRegistry::readDword(key, QStringLiteral("Missing"), &v));

    const QString mapper = QStringLiteral("HKCU\\Software\\Microsoft\\Multimedia\\Sound Mapper");
    // The callback supplies the value while nothing is stored; the later writeString replaces it,
    // as the second read shows.
    ZoRegistry::setDefaultedValue(mapper, QStringLiteral("Record"), [](QString *value) {
        *value = QStringLiteral("default device");
        return true;
    });
    QString text;
    QVERIFY(ZoRegistry::readString(mapper, QStringLiteral("Record"), &text));
    QCOMPARE(text, QStringLiteral("default device"));
    QVERIFY(ZoRegistry::writeString(mapper, QStringLiteral("Record"), QStringLiteral("USB mic")));
    QVERIFY(ZoRegistry::readString(mapper, QStringLiteral("Record"), &text));
    QCOMPARE(text, QStringLiteral("USB mic"));

    const QString clsid = QStringLiteral("HKCR\\CLSID\\{X}\\ProgID");
    bool usable = false;
    // The callback's return decides whether the value exists at all: false makes the read fail,
    // and writes to it are refused either way.
    ZoRegistry::setVirtualValue(clsid, QString(), [&usable](QString *value) {
        *value = QStringLiteral("PowerPoint.Application.12");
        return usable;
    });
    QVERIFY(!ZoRegistry::readString(clsid, QString(), &text));
    usable = true;
    QVERIFY(ZoRegistry::readString(clsid, QString(), &text));
    QCOMPARE(text, QStringLiteral("PowerPoint.Application.12"));
    QVERIFY(!ZoRegistry::writeString(clsid, QString(), QStringLiteral("other")));
}

void TestPlatform::bytesAvailableOfMissingSubfolder()
{
    QTemporaryDir dir;
    const qint64 here = ZoPlatform::bytesAvailable(dir.path());
    QVERIFY(here > 0);
    // A path that is not made yet still reports the space of the place it would be made in.
    QVERIFY(ZoPlatform::bytesAvailable(dir.filePath(QStringLiteral("not/yet/made"))) > 0);
    // An empty path gives -1.
    QCOMPARE(ZoPlatform::bytesAvailable(QString()), qint64(-1));
}

// An output folder typed but not made yet has the limit of the file system
// it will be made on.
void TestPlatform::fileNameLimitOfAFolderNotYetMade()
{
    QTemporaryDir dir;
    // pathconf on the folder that exists is the reference both calls below must match.
    const long asked = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    QVERIFY(asked > 0);
    QCOMPARE(ZoPlatform::fileNameMaxBytes(dir.path()), int(asked));
    QCOMPARE(ZoPlatform::fileNameMaxBytes(dir.filePath(QStringLiteral("not/yet/made"))), int(asked));
    // With no path to ask, 255 is returned.
    QCOMPARE(ZoPlatform::fileNameMaxBytes(QString()), 255);
}

void TestPlatform::fileStampTellsVersionsApart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.pptx"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("first version");
    }
    // The file is closed at the end of the scope above, so the stamp sees its final content.
    const QString first = ZoPlatform::fileStamp(path);
    QVERIFY(!first.isEmpty());
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("first version"));
    }
    // Reading the file leaves its stamp unchanged.
    QCOMPARE(ZoPlatform::fileStamp(path), first);
    // Change times move in clock ticks of a few milliseconds.
    QTest::qSleep(25);
    // Both contents are 13 bytes and the modification time is put back, so size and time alone
    // cannot tell the versions apart; the stamp must still differ.
    QVERIFY(ZoMediaFixtures::overwriteKeepingTimes(path, "other version"));
    QCOMPARE(QFileInfo(path).size(), qint64(13));
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QVERIFY(ZoPlatform::fileStamp(path) != first);
    // A missing file has an empty stamp.
    QCOMPARE(ZoPlatform::fileStamp(dir.filePath(QStringLiteral("missing.pptx"))), QString());
}

void TestPlatform::privateFolderOnlyWhileOwnAndClosed_data()
{
    QTest::addColumn<QString>("found");    // what is already at the folder's place
    QTest::addColumn<bool>("usable");
    // Nothing at the place: ensure makes the folder itself, closed to others.
    QTest::newRow("nothing: made closed") << "" << true;
    QTest::newRow("own and closed") << "0700" << true;
    QTest::newRow("open to the group") << "0750" << false;
    QTest::newRow("open to all") << "0777" << false;
    // A link is refused even when it points at a closed folder of this user.
    QTest::newRow("a link to an own closed folder") << "link" << false;
    QTest::newRow("a file") << "file" << false;
}

void TestPlatform::privateFolderOnlyWhileOwnAndClosed()
{
    QFETCH(QString, found);
    QFETCH(bool, usable);
    QTemporaryDir tmp;
    const QByteArray ownTmp = qgetenv("TMPDIR");
    // TMPDIR is pointed at a fresh folder, so the private folder's place is
    // "<TMPDIR>/vorpane-<uid>" inside it.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString folder = ZoPrivateFolder::path();
    QCOMPARE(folder, tmp.path() + QStringLiteral("/vorpane-") + QString::number(::getuid()));
    const QByteArray path = QFile::encodeName(folder);
    if (found == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(tmp.path() + QStringLiteral("/elsewhere")));
        QVERIFY(::chmod(QFile::encodeName(tmp.path() + QStringLiteral("/elsewhere")).constData(), 0700) == 0);
        QVERIFY(QFile::link(tmp.path() + QStringLiteral("/elsewhere"), folder));
    } else if (found == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (!found.isEmpty()) {
        QVERIFY(::mkdir(path.constData(), 0700) == 0);
        // The mode is read as octal, so "0750" becomes 0750. chmod follows mkdir because mkdir's
        // mode is cut down by the umask.
        QVERIFY(::chmod(path.constData(), mode_t(found.toUInt(nullptr, 8))) == 0);
    }

    QString why;
    const QString result = ZoPrivateFolder::ensure(&why);
    // Restored straight after the call, before any check can return early.
    qputenv("TMPDIR", ownTmp);
    if (usable) {
        QCOMPARE(result, folder);
        struct stat info;
        // lstat does not follow a link, so the mode checked is that of the path itself.
        QVERIFY(::lstat(path.constData(), &info) == 0);
        // 07777 drops the file-type bits and keeps the permission, set-id and sticky bits.
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
    } else {
        QVERIFY(result.isEmpty());
        // The reason for a refusal names the folder.
        QVERIFY2(why.contains(folder), qPrintable(why));
    }
}

void TestPlatform::namedBlockOpenToOthersNeverAttached()
{
    const QString name = QStringLiteral("VORPANE_TEST_OPEN_%1").arg(QCoreApplication::applicationPid());
    // A segment under the block's key that others may read and write, as a
    // block made first by another user would be.
    const QDir folder(ZoPrivateFolder::ensure());
    ZoNamedBlock probe(name);
    // create makes the block's key file and its segment, so both can be reached directly below.
    QVERIFY(probe.create(64));
    const QStringList made = folder.entryList({name + QStringLiteral("*.key")});
    QCOMPARE(made.size(), 1);
    const key_t key = ::ftok(QFile::encodeName(folder.filePath(made.first())).constData(), 'Q');
    const int id = ::shmget(key, 0, 0);
    QVERIFY(id >= 0);
    struct shmid_ds segment;
    QVERIFY(::shmctl(id, IPC_STAT, &segment) == 0);
    // IPC_SET makes the segment readable and writable by everyone while the key stays the same.
    segment.shm_perm.mode = 0666;
    QVERIFY(::shmctl(id, IPC_SET, &segment) == 0);

    // Attaching with the same size and with a larger one must both be refused.
    for (int size : {64, 128}) {
        ZoNamedBlock block(name);
        QVERIFY(!block.attachOrCreate(size));
        // refused() marks that the block turned the segment down, not that an error happened.
        QVERIFY(block.refused());
        QVERIFY2(block.errorString().contains(QStringLiteral("open to other users")), qPrintable(block.errorString()));
        QVERIFY(!block.createFresh(size));
        // No way of opening the block gets past the open segment.
        QVERIFY(!block.attach());
        QVERIFY(!block.isAttached());
    }
}

void TestPlatform::namedBlockLockKeepsProcessesApart()
{
    // The helper is this test's own fixture: a second process holding the lock.
    const QString name = QStringLiteral("VORPANE_TEST_LOCK_%1").arg(QCoreApplication::applicationPid());
    ZoNamedBlock block(name);
    QVERIFY(block.createFresh(16));
    QProcess holder;
    // This test binary is started in its helper mode, which attaches the block and takes its lock.
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), name});
    // The "locked" line shows the lock is held before the waiter thread tries to take it.
    QVERIFY(holder.waitForReadyRead(kZoWaitMs));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
    std::atomic<bool> entered {false};
    std::thread waiter([&] {
        // lock() blocks while the other process holds it.
        block.lock();
        entered = true;
        block.unlock();
    });
    QTest::qWait(300);
    // The flag is read before the holder is killed, so it shows only what happened while the lock
    // was held.
    const bool enteredWhileHeld = entered;
    holder.kill();   // the kernel lets go of a dead holder's lock
    holder.waitForFinished();
    // The join returns only once the dead holder's lock has been freed and the waiter got through.
    waiter.join();
    QVERIFY(!enteredWhileHeld);
    QVERIFY(entered);
}

namespace {

QString existingKeyFile(const QString &name)
{
    // A path is returned only when exactly one key file matches the name; none or several give an
    // empty string.
    const QStringList made = QDir(ZoPrivateFolder::ensure()).entryList({name + QStringLiteral("-*.key")});
    return made.size() == 1 ? ZoPrivateFolder::ensure() + QLatin1Char('/') + made.first() : QString();
}

// The key file of a block of the name: seen while a block is made, gone with it.
QString keyFileOf(const QString &name)
{
    ZoNamedBlock probe(name);
    // The probe is destroyed on return, and its key file with it. The caller gets the path where
    // that block's key file appears, and 787 checks that it is gone.
    return probe.create(8) ? existingKeyFile(name) : QString();
}

} // namespace

// A segment key is ftok's 32 bits of a key file, of which 16 come from its
// inode: any two files may share one. A hard link here gives the block's key
// file the key of another block of this user, or of a segment another
// program of this user left behind.
void TestPlatform::namedBlocksWhoseKeysMeetStayApart_data()
{
    QTest::addColumn<bool>("otherInUse");
    QTest::addColumn<bool>("fresh");
    // In-use rows share the key of another block of this test; left-behind rows share that of a
    // bare segment with no block.
    QTest::newRow("another block in use, attach or create") << true << false;
    QTest::newRow("another block in use, create fresh") << true << true;
    QTest::newRow("a segment left behind, attach or create") << false << false;
    QTest::newRow("a segment left behind, create fresh") << false << true;
}

void TestPlatform::namedBlocksWhoseKeysMeetStayApart()
{
    QFETCH(bool, otherInUse);
    QFETCH(bool, fresh);
    // The tag, such as "IN1" or "LEFT0", gives each row its own block name.
    const QString tag = QLatin1String(otherInUse ? "IN" : "LEFT") + QString::number(fresh);
    const QString name = QStringLiteral("VORPANE_TEST_MEET_%1_%2").arg(tag).arg(QCoreApplication::applicationPid());
    const QString keyFile = keyFileOf(name);
    QVERIFY2(!keyFile.isEmpty(), "no key file was seen while the block was made");
    QVERIFY(!QFileInfo::exists(keyFile));

    ZoNamedBlock other(name + QStringLiteral("_OTHER"));
    QString otherKeyFile;
    int leftId = -1;
    // The guard removes the bare segment and its key file. A block in use cleans up after itself.
    const auto removeLeft = qScopeGuard([&] {
        if (leftId != -1)
            ::shmctl(leftId, IPC_RMID, nullptr);
        if (!otherInUse && !otherKeyFile.isEmpty())
            QFile::remove(otherKeyFile);
    });
    if (otherInUse) {
        QVERIFY(other.attachOrCreate(64));
        QVERIFY(other.write8Bit(0, 16, "other"));
        otherKeyFile = existingKeyFile(name + QStringLiteral("_OTHER"));
        QVERIFY(!otherKeyFile.isEmpty());
    } else {
        // Any segment on the machine may live under a new file's key already:
        // that file is kept, its inode taken, until a key is free.
        QStringList taken;
        const auto removeTaken = qScopeGuard([&] {
            for (const QString &path : qAsConst(taken))
                QFile::remove(path);
        });
        // Each try makes a new key file. One whose key already has a segment is kept, so its inode
        // stays taken, until a free key turns up. More than 100 tries fails the test.
        for (int attempt = 0; leftId == -1; ++attempt) {
            otherKeyFile = ZoPrivateFolder::ensure()
                + QStringLiteral("/left-%1-%2-%3.key").arg(tag).arg(QCoreApplication::applicationPid()).arg(attempt);
            QFile made(otherKeyFile);
            QVERIFY(made.open(QIODevice::WriteOnly));
            // IPC_CREAT with IPC_EXCL fails with EEXIST when any segment already has the key, so a
            // success means a segment of this test's own.
            leftId = ::shmget(::ftok(QFile::encodeName(otherKeyFile).constData(), 'Q'), 64, IPC_CREAT | IPC_EXCL | 0600);
            if (leftId == -1) {
                QVERIFY2(errno == EEXIST && attempt < 100, std::strerror(errno));
                taken << otherKeyFile;
            }
        }
        void *left = ::shmat(leftId, nullptr, 0);
        QVERIFY(left != reinterpret_cast<void *>(-1));
        // Writes "other" and its terminator into the fresh 64-byte segment.
        std::strcpy(static_cast<char *>(left), "other");
        ::shmdt(left);
    }
    const auto otherContents = [&]() -> QByteArray {
        if (otherInUse)
            return other.read8Bit(0, 16);
        // A read-only attach reads the bare segment. If it is gone, the error text takes the place
        // of the contents, so the comparison fails and shows the cause.
        void *left = ::shmat(leftId, nullptr, SHM_RDONLY);
        if (left == reinterpret_cast<void *>(-1))
            return QByteArray("gone: ").append(std::strerror(errno));
        const QByteArray contents(static_cast<const char *>(left));
        ::shmdt(left);
        return contents;
    };
    // The block's key file is made as a hard link to the other one, so both share an inode and
    // ftok gives them the same key.
    QVERIFY2(::link(QFile::encodeName(otherKeyFile).constData(), QFile::encodeName(keyFile).constData()) == 0,
             std::strerror(errno));

    {
        ZoNamedBlock early(name);
        // Attaching alone must not take the segment that is found under the shared key.
        QVERIFY2(!early.attach(), "the segment under the key was attached as the block, though it is another's");
    }
    ZoNamedBlock block(name);
    QVERIFY2(fresh ? block.createFresh(64) : block.attachOrCreate(64), qPrintable(block.errorString()));
    // The block ends up in a segment of its own: empty, while the other still holds "other".
    QCOMPARE(block.read8Bit(0, 16), QByteArray());
    QCOMPARE(otherContents(), QByteArray("other"));
    QVERIFY(block.write8Bit(0, 16, "mine"));
    QCOMPARE(otherContents(), QByteArray("other"));
    // Its peers find the block, not the other segment.
    ZoNamedBlock peer(name);
    // A peer that only attaches finds the block's segment, not the one under the first key.
    QVERIFY2(peer.attach(), qPrintable(peer.errorString()));
    QCOMPARE(peer.read8Bit(0, 16), QByteArray("mine"));
    ZoNamedBlock again(name);
    QVERIFY(again.createFresh(64));
    // createFresh zeroes the block the peer sees and leaves the other segment untouched.
    QCOMPARE(peer.read8Bit(0, 16), QByteArray());
    QCOMPARE(otherContents(), QByteArray("other"));
}

// A file system that hands a freed inode out again (ext4 does) gives a key
// file made in place of another the key of the one before: with segments
// left behind under both, a block moving from key to key met them in turn
// until it gave up, and a recording could not start.
void TestPlatform::namedBlockMovesPastKeysFreedFilesGiveBack()
{
    const QString name = QStringLiteral("VORPANE_TEST_REUSE_%1").arg(QCoreApplication::applicationPid());
    // The path where the block's key file appears; it does not exist between blocks.
    const QString keyFile = keyFileOf(name);
    QVERIFY(!keyFile.isEmpty() && !QFileInfo::exists(keyFile));
    QList<int> left;
    const auto removeLeft = qScopeGuard([&] {
        for (int id : left)
            ::shmctl(id, IPC_RMID, nullptr);
    });
    // A segment left behind under the key file's key and under the key of
    // the file that would take its place; that file is gone again.
    const QString next = keyFile + QStringLiteral(".new");
    // A file is made at each path and a segment under its key, so both keys are taken before the
    // block looks for one.
    for (const QString &path : {keyFile, next}) {
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        const int id = ::shmget(::ftok(QFile::encodeName(path).constData(), 'Q'), 64, IPC_CREAT | IPC_EXCL | 0600);
        // Another segment already under the key leaves the block the same road.
        QVERIFY2(id != -1 || errno == EEXIST, std::strerror(errno));
        // Only segments made here are removed afterwards.
        if (id != -1)
            left << id;
    }
    // keyFile stays, with its key taken. next goes, so its inode, whose key is also taken, may be
    // handed out to the block's next key file.
    QVERIFY(QFile::remove(next));

    ZoNamedBlock block(name);
    // createFresh must get past both taken keys to a free one.
    QVERIFY2(block.createFresh(64), qPrintable(block.errorString()));
    QVERIFY(block.write8Bit(0, 16, "mine"));
    ZoNamedBlock peer(name);
    // The peer finds the block under whichever key it ended up on.
    QVERIFY2(peer.attach(), qPrintable(peer.errorString()));
    QCOMPARE(peer.read8Bit(0, 16), QByteArray("mine"));
}

// "unset" leaves TMPDIR out; "<folder>" is a folder made for the row,
// "<link>" a link to it, "<relative>" its name seen from its parent, where
// the other program runs.
void TestPlatform::recordersSharingBlocksFoundByTheirPrivateFolder_data()
{
    QTest::addColumn<QString>("here");
    QTest::addColumn<QString>("there");
    QTest::addColumn<bool>("sharing");
    QTest::newRow("both unset") << "unset" << "unset" << true;
    QTest::newRow("unset here, /tmp there") << "unset" << "/tmp" << true;
    QTest::newRow("/tmp here, unset there") << "/tmp" << "unset" << true;
    QTest::newRow("unset here, /tmp/ there") << "unset" << "/tmp/" << true;
    QTest::newRow("/tmp/ here, /tmp there") << "/tmp/" << "/tmp" << true;
    // A link to the same folder counts as that folder.
    QTest::newRow("a link there to the folder here") << "<folder>" << "<link>" << true;
    // "tmp" is resolved from the working directory set below, which is the parent of the folder.
    QTest::newRow("a relative name there") << "<folder>" << "<relative>" << true;
    // Unset here against a folder of its own there: the private folders differ, so no sharing.
    QTest::newRow("another folder there") << "unset" << "<folder>" << false;
    QTest::newRow("another folder here") << "<folder>" << "/tmp" << false;
}

void TestPlatform::recordersSharingBlocksFoundByTheirPrivateFolder()
{
    QFETCH(QString, here);
    QFETCH(QString, there);
    QFETCH(bool, sharing);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::link(folder, dir.filePath(QStringLiteral("tmp-link"))));
    // Turns the row's placeholders into paths; any other text, such as "/tmp/", is passed through
    // unchanged.
    const auto resolved = [&](const QString &text) {
        if (text == QLatin1String("<folder>"))
            return folder;
        if (text == QLatin1String("<link>"))
            return dir.filePath(QStringLiteral("tmp-link"));
        if (text == QLatin1String("<relative>"))
            return QStringLiteral("tmp");
        return text;
    };
    // A name of its own: other tests run real recorders meanwhile.
    const QString program = dir.filePath(QStringLiteral("vorpane-share-probe"));
    // A copy of sleep under a name of its own is started, so a lookup by name finds only this
    // process.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed first, so "unset" really leaves TMPDIR out of the child's environment.
    environment.remove(QStringLiteral("TMPDIR"));
    if (there != QLatin1String("unset"))
        environment.insert(QStringLiteral("TMPDIR"), resolved(there));
    QProcess other;
    other.setProcessEnvironment(environment);
    // The working directory makes the relative "tmp" name the same folder as "<folder>".
    other.setWorkingDirectory(dir.path());
    other.start(program, {QStringLiteral("30")});
    QVERIFY(other.waitForStarted());
    const pid_t pid = pid_t(other.processId());
    // Polls until the process is listed under the new name, so the lookup below does not race its
    // start.
    QTRY_VERIFY(ZoProcessGroup::findByName(QStringLiteral("vorpane-share-probe")).contains(pid));

    const QByteArray ownTmp = qgetenv("TMPDIR");
    if (here == QLatin1String("unset"))
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", QFile::encodeName(resolved(here)));
    // The same process is found or not, depending only on whether its TMPDIR and this one's lead
    // to the same private folder. "/tmp" and "/tmp/", a link and a relative name all count as the
    // same.
    const bool found = ZoProcessGroup::findByNameSharingBlocks(QStringLiteral("vorpane-share-probe")).contains(pid);
    qputenv("TMPDIR", ownTmp);
    // The environment is restored and the sleep ended before comparing, so a failure leaves
    // neither behind.
    other.kill();
    other.waitForFinished();
    QCOMPARE(found, sharing);
}

void TestPlatform::programForAFile_data()
{
    // Desktop entries as "id|MimeType|Exec[|hidden]", under the user's or the
    // system's applications folder.
    QTest::addColumn<QStringList>("userEntries");
    QTest::addColumn<QStringList>("systemEntries");
    QTest::addColumn<QString>("mimeapps");   // the user's mimeapps.list
    QTest::addColumn<QString>("file");       // "talk.mp4", "help.html" or the folder "out"
    QTest::addColumn<QString>("program");

    const QString player = QStringLiteral("player.desktop|video/mp4;video/x-matroska;|sh -c true %f");
    QTest::newRow("nothing set") << QStringList() << QStringList() << "" << "talk.mp4" << "";
    QTest::newRow("system entry for the type") << QStringList() << QStringList{player} << "" << "talk.mp4"
                                               << "player.desktop";
    // An entry in a subfolder gets an id with the slash turned into a dash: "kde/viewer.desktop"
    // becomes "kde-viewer.desktop".
    QTest::newRow("entry in a subfolder") << QStringList{QStringLiteral("kde/viewer.desktop|video/mp4|sh")}
                                          << QStringList() << "" << "talk.mp4" << "kde-viewer.desktop";
    QTest::newRow("hidden entry") << QStringList{player + QStringLiteral("|hidden")} << QStringList() << ""
                                  << "talk.mp4" << "";
    // A hidden user entry with the same id hides the system's entry.
    QTest::newRow("user entry hides the system one") << QStringList{player + QStringLiteral("|hidden")}
                                                     << QStringList{player} << "" << "talk.mp4" << "";
    // An entry whose Exec program is not installed is skipped.
    QTest::newRow("program not installed")
        << QStringList{QStringLiteral("player.desktop|video/mp4|/nonexistent/player %f")} << QStringList() << ""
        << "talk.mp4" << "";
    QTest::newRow("chosen default")
        << QStringList() << QStringList{player, QStringLiteral("other.desktop|video/mp4|sh")}
        << "[Default Applications]\nvideo/mp4=other.desktop\n" << "talk.mp4" << "other.desktop";
    // A default naming an entry that no longer exists falls back to the entry that lists the type.
    QTest::newRow("default no longer installed")
        << QStringList() << QStringList{player} << "[Default Applications]\nvideo/mp4=gone.desktop;\n"
        << "talk.mp4" << "player.desktop";
    // A removed association drops the only entry for the type, so nothing is found.
    QTest::newRow("association removed")
        << QStringList() << QStringList{player} << "[Removed Associations]\nvideo/mp4=player.desktop\n"
        << "talk.mp4" << "";
    // An added association counts even for an entry with no MimeType line.
    QTest::newRow("added association") << QStringList() << QStringList{QStringLiteral("any.desktop||sh")}
                                       << "[Added Associations]\nvideo/mp4=any.desktop;\n" << "talk.mp4"
                                       << "any.desktop";
    QTest::newRow("folder") << QStringList() << QStringList{QStringLiteral("files.desktop|inode/directory;|sh")}
                            << "" << "out" << "files.desktop";
    QTest::newRow("a video player is no file manager") << QStringList() << QStringList{player} << "" << "out"
                                                       << "";
    // A text editor reads a web page without showing it: text/plain, the
    // parent of every text format, does not count.
    QTest::newRow("a text editor is no browser")
        << QStringList() << QStringList{QStringLiteral("editor.desktop|text/plain;|sh")} << "" << "help.html" << "";
    QTest::newRow("a browser")
        << QStringList()
        << QStringList{QStringLiteral("editor.desktop|text/plain;|sh"), QStringLiteral("browser.desktop|text/html;|sh")}
        << "" << "help.html" << "browser.desktop";
    QTest::newRow("a text editor for text")
        << QStringList() << QStringList{QStringLiteral("editor.desktop|text/plain;|sh")} << "" << "notes.txt"
        << "editor.desktop";
    // Other parents are the same kind of file: a WMV video is an ASF one.
    QTest::newRow("video by its parent type")
        << QStringList() << QStringList{QStringLiteral("asf.desktop|application/vnd.ms-asf;|sh")} << "" << "talk.wmv"
        << "asf.desktop";
    // An entry that runs in a terminal is not chosen.
    QTest::newRow("program in a terminal")
        << QStringList() << QStringList{player + QStringLiteral("|terminal")} << "" << "talk.mp4" << "";
}

// Which program opens a file, by the desktop's shared associations.
void TestPlatform::programForAFile()
{
    QFETCH(QStringList, userEntries);
    QFETCH(QStringList, systemEntries);
    QFETCH(QString, mimeapps);
    QFETCH(QString, file);
    QFETCH(QString, program);
    QTemporaryDir dir;
    const QString root = dir.path();
    // Parent folders are made first, which lets "kde/viewer.desktop" land in a subfolder.
    auto write = [](const QString &path, const QString &text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
    };
    const auto entries = {qMakePair(root + QStringLiteral("/user/applications/"), userEntries),
                          qMakePair(root + QStringLiteral("/system/applications/"), systemEntries)};
    for (const auto &folder : entries) {
        for (const QString &line : folder.second) {
            const QStringList fields = line.split(QLatin1Char('|'));
            // The localized Name holds a second '=' in its value, so the entry does not consist of
            // plain key=value lines only.
            QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nName[de]=x=y\n")
                               .arg(fields.at(0));
            if (!fields.at(1).isEmpty())
                text += QStringLiteral("MimeType=%1\n").arg(fields.at(1));
            text += QStringLiteral("Exec=%1\n").arg(fields.at(2));
            // value(3) returns an empty string when a row has only three fields.
            if (fields.value(3) == QLatin1String("hidden"))
                text += QStringLiteral("Hidden=true\n");
            if (fields.value(3) == QLatin1String("terminal"))
                text += QStringLiteral("Terminal=true\n");
            QVERIFY(write(folder.first + fields.at(0), text));
        }
    }
    QVERIFY(write(root + QStringLiteral("/config/mimeapps.list"), mimeapps));
    QVERIFY(write(root + QStringLiteral("/talk.mp4"), QStringLiteral("video")));
    QVERIFY(write(root + QStringLiteral("/help.html"), QStringLiteral("<html><body>help</body></html>")));
    QVERIFY(write(root + QStringLiteral("/talk.wmv"), QStringLiteral("video")));
    QVERIFY(write(root + QStringLiteral("/notes.txt"), QStringLiteral("notes")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/out")));
    // The system's MIME types stay known beside the test's applications.
    const QString mime = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                QStandardPaths::LocateDirectory);
    QVERIFY(!mime.isEmpty() && QDir().mkpath(root + QStringLiteral("/system")));
    QVERIFY(QFile::link(mime, root + QStringLiteral("/system/mime")));

    const char *variables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    const QStringList folders{root + QStringLiteral("/user"), root + QStringLiteral("/system"),
                              root + QStringLiteral("/config"), root + QStringLiteral("/none")};
    QList<QByteArray> kept;
    for (int i = 0; i < 4; ++i) {
        kept << qgetenv(variables[i]);
        qputenv(variables[i], folders.at(i).toUtf8());
    }
    const QString found = ZoMimeApps::programFor(root + QLatin1Char('/') + file);
    for (int i = 0; i < 4; ++i) {
        // A variable that was empty before is unset rather than set to empty.
        if (kept.at(i).isEmpty())
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], kept.at(i));
    }
    // The comparison comes after the restore, so a failure leaves the environment as it was.
    QCOMPARE(found, program);
}

void TestPlatform::commandFillsTheFieldCodes_data()
{
    QTest::addColumn<QString>("exec");          // as written in the desktop entry
    QTest::addColumn<QStringList>("command");   // FILE and ENTRY stand for the file and the entry's path

    QTest::newRow("file") << "sh %f" << QStringList{"sh", "FILE"};
    QTest::newRow("files") << "sh %F" << QStringList{"sh", "FILE"};
    QTest::newRow("link") << "sh %u" << QStringList{"sh", "FILE"};
    QTest::newRow("links") << "sh --play %U" << QStringList{"sh", "--play", "FILE"};
    QTest::newRow("no code: the file comes last") << "sh -x" << QStringList{"sh", "-x", "FILE"};
    // %c becomes the entry's Name and %k the path of its file.
    QTest::newRow("name and entry") << "sh --title=%c %k %f" << QStringList{"sh", "--title=Player", "ENTRY", "FILE"};
    // %i becomes two arguments, "--icon" and the Icon value; with no Icon it would be nothing.
    QTest::newRow("icon") << "sh %i %f" << QStringList{"sh", "--icon", "player-icon", "FILE"};
    // The deprecated codes vanish and %% becomes a single %.
    QTest::newRow("deprecated codes and a percent")
        << "sh %d %D %n %N %v %m %f 100%%" << QStringList{"sh", "FILE", "100%"};
    // Inside quotes, \" and \$ are unescaped, and a %f there stays literal text.
    QTest::newRow("quoted arguments")
        << R"("sh" "with space" "a \"quoted\" \$word %f" %f)"
        << QStringList{"sh", "with space", R"(a "quoted" $word %f)", "FILE"};
    // The key-file escapes are undone first: \s becomes a space and the four backslashes become
    // two. Quoting then turns the two into one, giving x\y.
    QTest::newRow("key file escapes") << R"(sh\s-c "x\\\\y" %f)" << QStringList{"sh", "-c", R"(x\y)", "FILE"};
    // %f inside an argument is replaced in place, and the argument stays one.
    QTest::newRow("a file code inside an argument") << "sh --open=%f" << QStringList{"sh", "--open=FILE"};
}

// The command of the desktop entry found, its field codes filled in as the
// freedesktop desktop entries have them, for a file with spaces and quotes
// in its name, which stays one argument.
void TestPlatform::commandFillsTheFieldCodes()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, command);
    ZoTestDesktop desktop;
    QVERIFY(desktop.isValid());
    const QString entry = desktop.addEntry(
        QStringLiteral("player.desktop"),
        "[Desktop Entry]\nType=Application\nName=Player\nIcon=player-icon\nMimeType=video/mp4;\nExec="
            + exec.toUtf8() + "\n");
    QVERIFY(!entry.isEmpty());
    // Spaces, an apostrophe and double quotes in the name must still give a single argument.
    const QString file = desktop.root() + QStringLiteral("/my talks/Ann's \"best\" talk.mp4");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // FILE and ENTRY in the expected command become the real paths.
    command.replaceInStrings(QStringLiteral("FILE"), file).replaceInStrings(QStringLiteral("ENTRY"), entry);
    // sh stays findable beside the test's own folder.
    desktop.enter();
    qputenv("PATH", "/usr/bin:/bin");
    const QStringList found = ZoMimeApps::commandFor(QUrl::fromLocalFile(file));
    desktop.leave();
    QCOMPARE(found, command);
}

// The program found is the program started, with or without an xdg-open:
// the check and the opening are one.
void TestPlatform::openStartsTheProgramFound()
{
    ZoTestDesktop desktop;
    QVERIFY(desktop.isValid());
    QVERIFY(desktop.addProgram(QStringLiteral("editor"), {QStringLiteral("text/plain")}));
    // Two programs are installed: one for text/plain and one for video/mp4.
    QVERIFY(desktop.addProgram(QStringLiteral("player"), {QStringLiteral("video/mp4")}));
    // The fake xdg-open records whether it is called, so the last check can show that open never
    // goes through it.
    QVERIFY(desktop.addXdgOpen());
    const QString video = desktop.root() + QStringLiteral("/my talk.mp4");
    const QString page = desktop.root() + QStringLiteral("/help.html");
    for (const QString &path : {video, page}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    }
    desktop.enter();
    const QString videoProgram = ZoMimeApps::programFor(video);
    const bool videoOpened = ZoMimeApps::open(QUrl::fromLocalFile(video));
    const QString pageProgram = ZoMimeApps::programFor(page);
    const bool pageOpened = ZoMimeApps::open(QUrl::fromLocalFile(page));
    desktop.leave();

    QCOMPARE(videoProgram, QStringLiteral("player.desktop"));
    QVERIFY(videoOpened);
    QCOMPARE(desktop.startedWith(QStringLiteral("player")), QStringList{video});
    // A page finds no program, since text/plain does not count for HTML, and opening it fails.
    QCOMPARE(pageProgram, QString());
    QVERIFY(!pageOpened);
    // The editor was never started for the page.
    QVERIFY(desktop.startedWith(QStringLiteral("editor"), 0).isEmpty());
    QVERIFY(!desktop.xdgOpenCalled());
}

int main(int argc, char *argv[])
{
    // Helper mode for namedBlockLockKeepsProcessesApart: attaches the named block, takes its lock
    // and then waits until it is killed.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0) {
        QCoreApplication app(argc, argv);
        ZoNamedBlock block(QString::fromLocal8Bit(argv[2]));
        if (!block.attach())
            return 2;
        block.lock();
        std::printf("locked\n");
        // Standard output is a pipe here and so fully buffered; without the flush the parent would
        // never read "locked".
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    ZoTestEnv zoTestEnv(ZoTestEnv::FixtureAppDir);
    QCoreApplication app(argc, argv);
    TestPlatform tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_platform.moc"
