#include "zoapplication.h"
#include "zolog.h"
#include "zonamedblock.h"
#include "zootheruser.h"
#include "zoprivatefolder.h"
#include "zorecordcontrol.h"
#include "zorecordprotocol.h"
#include "zotestenv.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

// What another local user made first in the shared temporary folder, where
// this user's program would look for its own: never used. The other user is
// this program again, switched to a second uid ("--squat <what> <arg>").
class TestSquatted : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusedNotUsed_data();
    void refusedNotUsed();

private:
    std::unique_ptr<ZoOtherUser> m_user;
};

namespace {

const QString kInstanceId = QStringLiteral("vorpane-instance");

QString readAllOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool waitForLine(QProcess &process, const QByteArray &line, QByteArray *seen)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        *seen += process.readAllStandardOutput();
        if (seen->split('\n').contains(line))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(200);
    }
    return false;
}

// The other user's side, in its own process.
int squat(const QString &what, const QString &arg)
{
    if (what == QLatin1String("folder-open") || what == QLatin1String("folder-own")) {
        if (::mkdir(QFile::encodeName(arg).constData(), 0700) != 0)
            return 2;
        if (what == QLatin1String("folder-open") && ::chmod(QFile::encodeName(arg).constData(), 0777) != 0)
            return 2;
        std::printf("ready\n");
        return 0;
    }
    if (what == QLatin1String("block")) {
        const int id = ::shmget(key_t(arg.toLongLong()), RecordControlBlock::size, IPC_CREAT | IPC_EXCL | 0666);
        std::printf(id >= 0 ? "ready\n" : "failed\n");
        std::fflush(stdout);
        return id >= 0 ? 0 : 2;
    }
    // The lock and socket where the program once put them: the lock in the
    // temporary folder, the socket under the victim's bare name there.
    QLockFile lock(QDir::tempPath() + QLatin1Char('/') + kInstanceId + QStringLiteral(".lock"));
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    if (!lock.tryLock(0) || !server.listen(arg))
        return 2;
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        QLocalSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [socket] {
            std::printf("received %s", socket->readAll().constData());
            std::fflush(stdout);
        });
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

void TestSquatted::initTestCase()
{
    const QString why = ZoOtherUser::unavailable();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    m_user.reset(new ZoOtherUser);
    QVERIFY(m_user->isValid());
    if (!m_user->canRun(QCoreApplication::applicationFilePath()))
        QSKIP(qPrintable(QStringLiteral("user %1 cannot read the build folder").arg(m_user->uid())));
}

void TestSquatted::refusedNotUsed_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("folder open to all") << "folder-open";
    QTest::newRow("folder owned by the other user") << "folder-own";
    QTest::newRow("block open to all") << "block";
    QTest::newRow("socket squatted") << "socket";
}

void TestSquatted::refusedNotUsed()
{
    QFETCH(QString, what);
    QTemporaryDir shared(QStringLiteral("/tmp/vorpane-sharedtmp-XXXXXX"));
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    const QByteArray ownTmp = qgetenv("TMPDIR");
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", ownTmp);
        qputenv("XDG_RUNTIME_DIR", ownRuntime);
    });
    const QString folder = ZoPrivateFolder::path();

    QString arg = folder;
    key_t blockKey = -1;
    if (what == QLatin1String("block")) {
        // The key of the block this user's recording would make.
        QString suffix = qEnvironmentVariable("VORPANE_TEST_RUN");
        const QString keyFile = ZoPrivateFolder::ensure() + QStringLiteral("/%1-%2%3.key")
                                    .arg(QLatin1String(RecordControlBlock::key))
                                    .arg(::getuid())
                                    .arg(suffix.isEmpty() ? QString() : QLatin1Char('-') + suffix);
        QFile touch(keyFile);
        QVERIFY(touch.open(QIODevice::WriteOnly));
        blockKey = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
        QVERIFY(blockKey != -1);
        arg = QString::number(blockKey);
    } else if (what == QLatin1String("socket")) {
        arg = shared.path() + QLatin1Char('/') + kInstanceId + QLatin1Char('-') + QString::number(::getuid());
    }
    ZoOtherUser::Process other(*m_user);
    other.setProcessEnvironment(m_user->environment(shared.path()));
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--squat"), what, arg});
    QByteArray seen;
    QVERIFY2(waitForLine(other, "ready", &seen), seen.constData());
    const auto cleanUp = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
        if (blockKey != -1)
            ::shmctl(::shmget(blockKey, 0, 0), IPC_RMID, nullptr);
    });

    if (what.startsWith(QLatin1String("folder"))) {
        QString why;
        QVERIFY(ZoPrivateFolder::ensure(&why).isEmpty());
        QVERIFY2(why.contains(folder), qPrintable(why));
        // Nothing of this user goes there: no log, no shared block.
        writeLog("a line for the log");
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        ZoNamedBlock block(QStringLiteral("SQUAT_TEST"));
        QVERIFY(!block.attachOrCreate(64));
        QVERIFY2(block.errorString().contains(folder), qPrintable(block.errorString()));
    } else if (what == QLatin1String("block")) {
        ZoNamedBlock block(QString::fromLatin1(RecordControlBlock::key));
        QVERIFY(!block.attachOrCreate(RecordControlBlock::size));
        QVERIFY(block.refused());
        // The recording fails as it does without its block, with the reason in the log.
        ZoRecordControl recording;
        QVERIFY(!recording.isAttached());
        QVERIFY2(readAllOf(ZoTestEnv::logPath()).contains(QStringLiteral("shared block ZOMRECORD_CTRL_SHAREDMEMORY is not used")),
                 qPrintable(readAllOf(ZoTestEnv::logPath())));
    } else {
        // This start is the first of its user; the squatter hears nothing.
        ZoApplication *app = ZoApplication::instance();
        QVERIFY(!app->isRunning(kInstanceId));
        QVERIFY(app->sendMessage(QStringLiteral("msg\t34002\t12345\t54321")));
        QTest::qWait(200);
        seen += other.readAllStandardOutput();
        QVERIFY2(!seen.contains("received"), seen.constData());
    }
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--squat") == 0) {
        QCoreApplication app(argc, argv);
        return squat(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    ZoTestEnv env(ZoTestEnv::BuildAppDir);
    ZoApplication app(QString(), argc, argv);
    TestSquatted test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_squatted.moc"
