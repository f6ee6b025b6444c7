/*
 * Tests how ZoLockFile takes over lock files, using a file of its own for each test. Each test
 * writes owner records to the file and ages it by backdating its modification time. It then calls
 * tryLock, staleReason and graceLeftMs on the file. Most tests check both a refusal and the
 * message that tryLock returns through its last argument when it takes a file over. The helpers
 * build the owner lines QLockFile writes and supply a process number for a process that has ended.
 */
#include "zolockfile.h"
#include "zotestenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Which lock files are taken over: those whose owner is gone, and those
// whose owner cannot be read once they are older than the grace time and
// nobody holds them; never one of a living process, of another computer,
// or one that a starting holder is writing right now.
class TestLockFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void emptyOldFileIsTakenOver_data();
    void emptyOldFileIsTakenOver();
    void youngEmptyFileIsKept();
    void heldEmptyFileIsKept();
    void ownerOfLivingProcessIsKept();
    void ownerOfAnotherComputerIsKept();
    void ownerThatEndedIsTakenOver();
    void ownerOfAnEarlierBootIsTakenOver();
    void ownLockIsNotTakenFromItself();
    void unreadableFileIsKept();
    void graceLeft_data();
    void graceLeft();

private:
    // init rebuilds this path from the current test function's name, so separate tests never share
    // a file. All rows of a data-driven test share one name, and init removes the file before each
    // row.
    QString m_path;
    // Lives as long as the test object, so every lock file made in it goes when the object does.
    QTemporaryDir m_dir;
};

namespace {

// Writes the content, then backdates the modification time by ageSeconds: 3600 gives an hour-old
// file, -3600 one an hour ahead of now. Any failed step, a short write included, returns false.
bool writeFile(const QString &path, const QByteArray &content, qint64 ageSeconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    // The time is set only after the writing is closed, so no later write can move it back to now.
    file.close();
    const QDateTime when = QDateTime::currentDateTime().addSecs(-ageSeconds);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// What QLockFile writes for a process, as of Qt 5.10.
QByteArray ownerLines(qint64 pid, const QByteArray &program, const QByteArray &host, const QByteArray &hostId,
                      const QByteArray &bootId)
{
    // Each field ends in a newline and the process number comes first. For example, 42, "sleep",
    // "box", "hid", "boot" gives "42\nsleep\nbox\nhid\nboot\n".
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + hostId + '\n' + bootId + '\n';
}

QByteArray thisComputer(qint64 pid, const QByteArray &program)
{
    // Host name, machine id and boot id are this computer's own, so only the process number and
    // program decide whether the owner counts as running.
    return ownerLines(pid, program, QSysInfo::machineHostName().toUtf8(), QSysInfo::machineUniqueId(),
                      QSysInfo::bootUniqueId());
}

// A process number that no process has now.
qint64 endedProcess()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    gone.waitForFinished();
    return gone.processId() > 0 ? gone.processId() : qint64(0x3ffffff0);
}

} // namespace

void TestLockFile::init()
{
    QVERIFY(m_dir.isValid());
    // A test function named graceLeft gets "graceLeft.lock" in the temporary folder.
    m_path = m_dir.filePath(QStringLiteral("%1.lock").arg(QTest::currentTestFunction()));
    // Each row starts without a file; the "missing" row of graceLeft depends on this.
    QFile::remove(m_path);
}

void TestLockFile::emptyOldFileIsTakenOver_data()
{
    // What a power loss leaves: the file made, its owner not yet on the disk.
    QTest::addColumn<QByteArray>("content");
    // The three rows are an empty file, a first line that is no number, and four zero bytes;
    // tryLock reads none of them as an owner.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no number") << QByteArray("vorpane\n");
    QTest::newRow("not a lock") << QByteArray("\0\0\0\0", 4);
}

void TestLockFile::emptyOldFileIsTakenOver()
{
    QFETCH(QByteArray, content);
    // One hour old, well past the grace time, so only the unreadable owner is left to decide.
    QVERIFY(writeFile(m_path, content, 3600));
    // QLockFile alone never takes it.
    QLockFile plain(m_path);
    // A stale time of 0 is the loosest setting QLockFile has. LockFailedError under it shows that
    // the takeover below comes from ZoLockFile.
    plain.setStaleLockTime(0);
    QVERIFY(!plain.tryLock(0));
    QCOMPARE(plain.error(), QLockFile::LockFailedError);

    QLockFile lock(m_path);
    QString takenOver;
    QVERIFY(ZoLockFile::tryLock(&lock, m_path, 0, &takenOver));
    // The message begins with the path and the reason, and also gives the age: 3600 s shows as "1
    // h old".
    QVERIFY2(takenOver.startsWith(QStringLiteral("took over the lock file %1: its owner cannot be read").arg(m_path)),
             qPrintable(takenOver));
    QVERIFY2(takenOver.contains(QLatin1String("1 h old")), qPrintable(takenOver));
    // Now this process's.
    qint64 pid = 0;
    QString host, program;
    // getLockInfo reads the owner record that the takeover wrote.
    QVERIFY(lock.getLockInfo(&pid, &host, &program));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    // The takeover leaves no ".rmlock" file behind.
    QVERIFY(!QFile::exists(m_path + QStringLiteral(".rmlock")));
}

void TestLockFile::youngEmptyFileIsKept()
{
    // A starting holder between making the file and writing its owner.
    QVERIFY(writeFile(m_path, QByteArray(), 1));
    QLockFile lock(m_path);
    QString takenOver;
    // At 1 s old the empty file is inside the grace time, so it is refused and no message is set.
    QVERIFY(!ZoLockFile::tryLock(&lock, m_path, 0, &takenOver));
    QCOMPARE(lock.error(), QLockFile::LockFailedError);
    QVERIFY(takenOver.isEmpty());
    // With its default grace, staleReason finds no reason to take the young file.
    QVERIFY(ZoLockFile::staleReason(m_path).isEmpty());
    // Past the grace time it goes.
    QVERIFY(!ZoLockFile::staleReason(m_path, 0).isEmpty());
}

void TestLockFile::heldEmptyFileIsKept()
{
    QVERIFY(writeFile(m_path, QByteArray(), 3600));
    // A living holder's lock on the file, as QLockFile keeps one.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // LOCK_NB makes the test fail here instead of hanging if something else already holds the
    // file.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QLockFile lock(m_path);
    // The file is empty and an hour old, yet the flock that is held keeps it from being taken
    // over.
    QVERIFY(!ZoLockFile::tryLock(&lock, m_path, 300));
    QVERIFY(ZoLockFile::staleReason(m_path).isEmpty());
    ::close(fd);
    // Closing the descriptor frees the flock, and the same file is then taken over.
    QVERIFY(ZoLockFile::tryLock(&lock, m_path, 0));
}

void TestLockFile::ownerOfLivingProcessIsKept()
{
    QProcess living;
    living.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(living.waitForStarted());
    const qint64 pid = living.processId();
    // Nobody holds the file itself; the owner's process still runs.
    QVERIFY(writeFile(m_path, thisComputer(pid, "sleep"), 3600));
    QLockFile lock(m_path);
    QVERIFY(!ZoLockFile::tryLock(&lock, m_path, 300));
    QCOMPARE(lock.error(), QLockFile::LockFailedError);
    QVERIFY(ZoLockFile::staleReason(m_path).isEmpty());
    living.kill();
    // Waiting for the process to finish reaps it, so its number names no process afterwards.
    living.waitForFinished();
    QString takenOver;
    QVERIFY(ZoLockFile::tryLock(&lock, m_path, 0, &takenOver));
    // The message names the former owner's process number and its program in parentheses.
    QVERIFY2(takenOver.contains(QStringLiteral("its owner, process %1 (sleep), is no longer running")
                                    .arg(pid)),
             qPrintable(takenOver));
}

void TestLockFile::ownerOfAnotherComputerIsKept()
{
    // Its process number means nothing here: the lock is never taken.
    QVERIFY(writeFile(m_path, ownerLines(endedProcess(), "vorpane", "elsewhere", "another-host-id", "another-boot"),
                      3600));
    QLockFile lock(m_path);
    // Host name, host id and boot id all differ from this computer's. The process number cannot be
    // checked here, so the lock is refused even though that number has ended locally.
    QVERIFY(!ZoLockFile::tryLock(&lock, m_path, 300));
    QVERIFY(ZoLockFile::staleReason(m_path).isEmpty());
    // Also when only the host name tells (Qt before 5.10).
    QVERIFY(writeFile(m_path, QByteArray::number(endedProcess()) + "\nvorpane\nelsewhere\n", 3600));
    // Only three lines, with a host name that differs from this computer's: still refused.
    QVERIFY(!ZoLockFile::tryLock(&lock, m_path, 0));
}

void TestLockFile::ownerThatEndedIsTakenOver()
{
    const qint64 pid = endedProcess();
    QVERIFY(writeFile(m_path, thisComputer(pid, "vorpane"), 3600));
    QLockFile lock(m_path);
    QString takenOver;
    QVERIFY(ZoLockFile::tryLock(&lock, m_path, 0, &takenOver));
    // The full message, checked exactly: path first, then the process and program of the ended
    // owner.
    QCOMPARE(takenOver, QStringLiteral("took over the lock file %1: its owner, process %2 (vorpane), is no longer running")
                            .arg(m_path)
                            .arg(pid));
}

void TestLockFile::ownerOfAnEarlierBootIsTakenOver()
{
    // Its number may belong to anything now.
    QVERIFY(writeFile(m_path,
                      ownerLines(::getppid(), "vorpane", QSysInfo::machineHostName().toUtf8(),
                                 QSysInfo::machineUniqueId(), "an-earlier-boot"),
                      3600));
    QLockFile lock(m_path);
    QString takenOver;
    QVERIFY(ZoLockFile::tryLock(&lock, m_path, 0, &takenOver));
    QVERIFY2(takenOver.contains(QLatin1String("ran before the computer was last started")), qPrintable(takenOver));
}

void TestLockFile::ownLockIsNotTakenFromItself()
{
    QLockFile held(m_path);
    // This process now owns the file as a running holder.
    QVERIFY(ZoLockFile::tryLock(&held, m_path, 0));
    // Even when its file looks old.
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    QLockFile second(m_path);
    // The owner is this running process, so the hour-old time gives no grounds for a takeover.
    QVERIFY(!ZoLockFile::tryLock(&second, m_path, 300));
    QVERIFY(ZoLockFile::staleReason(m_path).isEmpty());
    held.unlock();
    // Once held is unlocked the file is gone, and the second lock takes it.
    QVERIFY(ZoLockFile::tryLock(&second, m_path, 0));
}

void TestLockFile::unreadableFileIsKept()
{
    // Permissions do not stop root from reading, so the file would be readable and the test would
    // prove nothing.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    QVERIFY(writeFile(m_path, QByteArray(), 3600));
    // Write-only for the owner, so ZoLockFile cannot read it and must leave the file in place.
    QVERIFY(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
    QLockFile lock(m_path);
    QVERIFY(!ZoLockFile::tryLock(&lock, m_path, 0));
    QVERIFY(QFile::exists(m_path));
}

void TestLockFile::graceLeft_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("ageSeconds");
    QTest::addColumn<bool>("inGrace");
    QTest::newRow("empty, just made") << true << QByteArray() << qint64(1) << true;
    // "12" with no newline is a record cut off after part of the process number.
    QTest::newRow("owner cut off, just made") << true << QByteArray("12") << qint64(1) << true;
    QTest::newRow("empty, an hour old") << true << QByteArray() << qint64(3600) << false;
    // A time in the future gives no grace left instead of a long wait.
    QTest::newRow("empty, an hour ahead") << true << QByteArray() << qint64(-3600) << false;
    QTest::newRow("owner written, just made")
        << true << thisComputer(QCoreApplication::applicationPid(), "tst_lockfile") << qint64(1) << false;
    QTest::newRow("missing") << false << QByteArray() << qint64(0) << false;
}

void TestLockFile::graceLeft()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(qint64, ageSeconds);
    QFETCH(bool, inGrace);
    if (exists)
        QVERIFY(writeFile(m_path, content, ageSeconds));
    const qint64 left = ZoLockFile::graceLeftMs(m_path);
    if (inGrace)
        QVERIFY2(left > 0 && left <= ZoLockFile::GraceMs - 1000 + 1, qPrintable(QString::number(left)));
    else
        QCOMPARE(left, qint64(0));
}

ZO_TEST_MAIN_CORE(TestLockFile)
#include "tst_lockfile.moc"
