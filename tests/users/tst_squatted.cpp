#include "tasklistonscreen.h"
#include "zoapplication.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zomtaskitem.h"
#include "zomtaskitemview.h"
#include "zonamedblock.h"
#include "zootheruser.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprivatefolder.h"
#include "zoprofilemanager.h"
#include "zorecordcontrol.h"
#include "zorecordprotocol.h"
#include "zoscriptedanswers.h"
#include "zoskinitemmodel.h"
#include "zoslideblocks.h"
#include "zotestenv.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

// What another local user made first in the shared temporary folder, or
// where this user's program would look for its own: never used. The other
// user is this program again, switched to a second uid ("--squat <what> <arg>").
// A show whose shared block another user holds does not start, and says so.
class TestSquatted : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusedNotUsed_data();
    void refusedNotUsed();
    void heldBlockStopsTheRecording_data();
    void heldBlockStopsTheRecording();
    void heldShowBlockFailsTheConversion();
    void closedBlockOfAnotherUserIsPassedBy();

private:
    // The other user makes a segment under this user's key of the block, as
    // it can: the key is only a number. kind "block": open to all;
    // "block-given": handed to this user. The key, or -1 with what the other
    // user's process said in *seen.
    key_t squatBlock(const QString &name, const QString &kind, QByteArray *seen);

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
    while (timer.elapsed() < kZoWaitMs) {
        *seen += process.readAllStandardOutput();
        if (seen->split('\n').contains(line))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(200);
    }
    return false;
}

bool segmentExists(key_t key)
{
    return ::shmget(key, 0, 0) != -1 || errno != ENOENT;
}

// The key under which this user's block of the name lives: ftok of its key
// file in the private folder, made here when missing. ftok keeps only 16 bits
// of the file's inode, so a segment of any other program on the machine may
// already live under the key of a new file: such a file is put aside, keeping
// its inode taken, until the key is free. The key, or -1 with the reason in
// *why.
key_t freeBlockKey(const QString &name, QByteArray *why)
{
    const QString suffix = qEnvironmentVariable("VORPANE_TEST_RUN");
    const QString keyFile = ZoPrivateFolder::ensure() + QStringLiteral("/%1-%2%3.key")
                                .arg(name)
                                .arg(::getuid())
                                .arg(suffix.isEmpty() ? QString() : QLatin1Char('-') + suffix);
    for (int aside = 0;; ++aside) {
        QFile touch(keyFile);
        if (!touch.open(QIODevice::Append)) {
            *why = "the key file " + QFile::encodeName(keyFile) + " cannot be made: " + touch.errorString().toLocal8Bit();
            return -1;
        }
        const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
        if (key == -1)
            *why = "ftok of " + QFile::encodeName(keyFile) + ": " + QByteArray(std::strerror(errno));
        if (key == -1 || !segmentExists(key))
            return key;
        const QString taken = keyFile + QStringLiteral(".taken-%1").arg(aside);
        if (QFile::exists(taken))
            continue;
        if (!touch.rename(taken)) {
            *why = "the key file " + QFile::encodeName(keyFile) + " cannot be put aside: "
                + touch.errorString().toLocal8Bit();
            return -1;
        }
    }
}

// The other user's side, in its own process.
int squat(const QString &what, const QString &arg)
{
    const QByteArray path = QFile::encodeName(arg);
    if (what == QLatin1String("folder-own")) {
        if (::mkdir(path.constData(), 0700) != 0)
            return 2;
        std::printf("ready\n");
        return 0;
    }
    if (what == QLatin1String("plant")) {
        QFile planted(arg + QStringLiteral("/planted"));
        if (!planted.open(QIODevice::WriteOnly))
            return 2;
        std::printf("ready\n");
        return 0;
    }
    if (what == QLatin1String("block-key")) {
        QByteArray why;
        const key_t key = freeBlockKey(arg, &why);
        std::printf(key == -1 ? "failed: %s\n" : "key %s\n",
                    key == -1 ? why.constData() : QByteArray::number(key).constData());
        return key == -1 ? 2 : 0;
    }
    if (what == QLatin1String("block-use")) {
        // The block as the recorder's two sides use it: one makes it, the
        // other finds it and reads what the first wrote.
        ZoNamedBlock made(arg);
        ZoNamedBlock found(arg);
        const QByteArray word = "passed by";
        bool used = made.attachOrCreate(64);
        if (used) {
            made.lock();
            std::memcpy(made.data(), word.constData(), size_t(word.size()));
            made.unlock();
            used = found.attach() && QByteArray(static_cast<const char *>(found.constData()), word.size()) == word;
        }
        const QString why = made.errorString() + QLatin1Char(' ') + found.errorString();
        std::printf(used ? "used\n" : "failed: %s\n", why.toLocal8Bit().constData());
        return used ? 0 : 2;
    }
    if (what == QLatin1String("block") || what == QLatin1String("block-given")) {
        // block: open to all; block-given: closed and handed to the victim
        // ("<key>:<uid>"), while its maker stays its creator.
        const QStringList parts = arg.split(QLatin1Char(':'));
        const int id = ::shmget(key_t(parts.first().toLongLong()), RecordControlBlock::size,
                                IPC_CREAT | IPC_EXCL | (what == QLatin1String("block") ? 0666 : 0600));
        bool ready = id >= 0;
        if (ready && parts.size() == 2) {
            struct shmid_ds segment;
            ready = ::shmctl(id, IPC_STAT, &segment) == 0;
            segment.shm_perm.uid = uid_t(parts.last().toUInt());
            ready = ready && ::shmctl(id, IPC_SET, &segment) == 0;
        }
        if (ready)
            std::printf("ready\n");
        else if (errno == EEXIST)
            std::printf("taken\n");
        else
            std::printf("failed: %s\n", std::strerror(errno));
        std::fflush(stdout);
        return ready ? 0 : 2;
    }
    // A running instance of the victim's program, as far as its lock and
    // socket tell: "<folder>/<id>" names both; the folder is made if missing.
    ::mkdir(QFile::encodeName(QFileInfo(arg).path()).constData(), 0700);
    QLockFile lock(arg + QStringLiteral(".lock"));
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    if (!lock.tryLock(0) || !server.listen(arg + QStringLiteral(".socket")))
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
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
    qputenv("VORPANE_CAPTURE", "synthetic");
}

key_t TestSquatted::squatBlock(const QString &name, const QString &kind, QByteArray *seen)
{
    for (;;) {
        const key_t key = freeBlockKey(name, seen);
        if (key == -1)
            return -1;
        QString arg = QString::number(key);
        if (kind == QLatin1String("block-given"))
            arg += QLatin1Char(':') + QString::number(::getuid());
        ZoOtherUser::Process other(*m_user);
        other.setProcessEnvironment(m_user->environment());
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--squat"), kind, arg});
        seen->clear();
        const bool ready = waitForLine(other, "ready", seen);
        other.waitForFinished();
        if (ready)
            return key;
        // Another program took the key since it was found free: another one.
        if (!seen->split('\n').contains("taken"))
            return -1;
    }
}

void TestSquatted::refusedNotUsed_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("folder of this user, open to all") << "folder-open";
    QTest::newRow("folder owned by the other user") << "folder-own";
    QTest::newRow("block of the other user, open to all") << "block";
    QTest::newRow("block made by the other user, given to this user") << "block-given";
    QTest::newRow("socket where the private folder would be") << "socket-private";
    QTest::newRow("socket in the other user's runtime folder") << "socket-runtime-other";
    QTest::newRow("socket in this user's runtime folder, open to all") << "socket-runtime-open";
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
    // An instance id of its own: the application asks only once per id.
    const QString instanceId = kInstanceId + QLatin1Char('-') + what;

    QString squatted = what;
    QString arg = folder;
    key_t key = -1;
    if (what == QLatin1String("folder-open")) {
        QVERIFY(::mkdir(QFile::encodeName(folder).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        squatted = QStringLiteral("plant");
    } else if (what.startsWith(QLatin1String("block"))) {
        QByteArray seen;
        key = squatBlock(QString::fromLatin1(RecordControlBlock::key), what, &seen);
        QVERIFY2(key != -1, seen.constData());
        squatted.clear();
    } else if (what.startsWith(QLatin1String("socket"))) {
        squatted = QStringLiteral("socket");
        QString runtime;
        if (what == QLatin1String("socket-runtime-other")) {
            runtime = shared.path() + QStringLiteral("/runtime-other");
            QVERIFY(QDir().mkdir(runtime) && m_user->give(runtime));
            QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        } else if (what == QLatin1String("socket-runtime-open")) {
            runtime = shared.path() + QStringLiteral("/runtime-open");
            QVERIFY(QDir().mkdir(runtime));
            QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0777) == 0);
        }
        if (!runtime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        arg = (runtime.isEmpty() ? folder : runtime) + QLatin1Char('/') + instanceId;
    }
    const auto removeBlock = qScopeGuard([&] {
        if (key != -1)
            ::shmctl(::shmget(key, 0, 0), IPC_RMID, nullptr);
    });
    // The block's squatter has made its segment and ended already.
    ZoOtherUser::Process other(*m_user);
    QByteArray seen;
    if (!squatted.isEmpty()) {
        other.setProcessEnvironment(m_user->environment(shared.path()));
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--squat"), squatted, arg});
        QVERIFY2(waitForLine(other, "ready", &seen), seen.constData());
    }
    const auto stopOther = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });

    if (what.startsWith(QLatin1String("folder"))) {
        QString why;
        QVERIFY(ZoPrivateFolder::ensure(&why).isEmpty());
        QVERIFY2(why.contains(folder), qPrintable(why));
        // Nothing of this user goes there: no log, no shared block.
        writeLog("a line for the log");
        const QStringList planted = what == QLatin1String("folder-open") ? QStringList{QStringLiteral("planted")}
                                                                         : QStringList();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), planted);
        ZoNamedBlock block(QStringLiteral("SQUAT_TEST"));
        QVERIFY(!block.attachOrCreate(64));
        QVERIFY2(block.errorString().contains(folder), qPrintable(block.errorString()));
    } else if (what.startsWith(QLatin1String("block"))) {
        ZoNamedBlock block(QString::fromLatin1(RecordControlBlock::key));
        QVERIFY(!block.attachOrCreate(RecordControlBlock::size));
        QVERIFY(block.refused());
        QVERIFY2(block.errorString().contains(QStringLiteral("belongs to user %1").arg(m_user->uid())),
                 qPrintable(block.errorString()));
        QVERIFY(!block.createFresh(RecordControlBlock::size));
        QVERIFY(!block.attach());
        // The recording has no block, with the reason in the log, and no
        // recorder that could never be told to record.
        ZoRecordControl recording;
        QVERIFY(!recording.isAttached());
        QVERIFY2(readAllOf(ZoTestEnv::logPath()).contains(QStringLiteral("shared block ZOMRECORD_CTRL_SHAREDMEMORY is not used")),
                 qPrintable(readAllOf(ZoTestEnv::logPath())));
        recording.startRecorder(RecordAudioFormat());
        QVERIFY(!recording.recorderProcess());
    } else {
        // This start is the first of its user and uses no lock or socket of
        // the squatter's; the squatter hears nothing.
        ZoApplication *app = ZoApplication::instance();
        QVERIFY(!app->isRunning(instanceId));
        QCOMPARE(ZoApplication::runtimeDir(), what == QLatin1String("socket-private") ? QString() : folder);
        QTest::qWait(200);
        seen += other.readAllStandardOutput();
        QVERIFY2(!seen.contains("received"), seen.constData());
    }
}

void TestSquatted::heldBlockStopsTheRecording_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("where");   // the log's position line of the refusal
    QTest::newRow("show block") << QString::fromLatin1(ZoSlideBlocks::ShowBlockKey)
                                << "ZoSampleThread::createSlideShowBlock";
    QTest::newRow("control block") << QString::fromLatin1(RecordControlBlock::key) << "ZoRecordControl::ZoRecordControl";
}

void TestSquatted::heldBlockStopsTheRecording()
{
    QFETCH(QString, block);
    QFETCH(QString, where);
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the recording test");
    const QString deck = ZoPresentationFixtures::plainDeck(2);
    QVERIFY(!deck.isEmpty());
    TaskListOnScreen list;
    ZomTaskItem *task = list.import(deck, 2);
    QVERIFY(task);

    QByteArray seen;
    const key_t key = squatBlock(block, QStringLiteral("block"), &seen);
    QVERIFY2(key != -1, seen.constData());
    const auto cleanUp = qScopeGuard([key] { ::shmctl(::shmget(key, 0, 0), IPC_RMID, nullptr); });

    const QString reason = QStringLiteral("The slide show of %1 could not be started: the shared block %2 of %3 is "
                                          "held by another user.")
                               .arg(deck, block, ZoPref::product_name());
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, reason, ZoPref::product_name());
    QSignalSpy jobEnds(task, &ZomTaskItem::PPTConvertFinished);
    const qint64 logBefore = QFileInfo(ZoTestEnv::logPath()).size();
    list.view.selectionModel()->select(list.model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.view.rehearse();
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, kZoWaitMs);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    // The show never started: the task is idle again and the run is over.
    QCOMPARE(jobEnds.count(), 1);
    QCOMPARE(jobEnds.first().at(0).toInt(), 101);
    QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QCOMPARE(list.model.runPhase(), 0);
    QVERIFY2(task->itemData()->logLines.join(QString()).contains(reason),
             qPrintable(task->itemData()->logLines.join(QString())));
    QTRY_VERIFY(!ZomTaskItem::isRecordingRunning());
    const QString logged = readAllOf(ZoTestEnv::logPath()).mid(int(logBefore));
    QVERIFY2(logged.contains(where) && logged.contains(QStringLiteral("The shared block %1 is not used: it belongs to user %2")
                                                           .arg(block)
                                                           .arg(m_user->uid())),
             qPrintable(logged));
    {
        // The message as the user meets it.
        ZoMessageBox box(ZoMessageBox::Alert, reason, ZoPref::product_name(), QMessageBox::Ok, &list.view,
                         QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/recording-block-held-%1.png")
                                                            .arg(QString::fromLatin1(QTest::currentDataTag())
                                                                     .replace(QLatin1Char(' '), QLatin1Char('-'))))));
    }
}

void TestSquatted::heldShowBlockFailsTheConversion()
{
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the conversion test");
    // Own advances: the conversion plays the show.
    const QString deck = ZoPresentationFixtures::timedDeck({1, 1}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    QTemporaryDir out;
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), out.path());
    ZoProfileManager manager;
    manager.setLanguage(QStringLiteral("en"));
    manager.load(ZoPref::appDir() + QStringLiteral("/profiles"));
    const QString profile = ZoPref::appDir() + QStringLiteral("/profiles/mpeg4h264.format.xml");
    QVERIFY(manager.documents().contains(profile));
    TaskListOnScreen list;
    list.model.setProfileManager(&manager);
    list.model.setCurrentProfile(profile, QStringLiteral("unamed"));
    ZomTaskItem *task = list.import(deck, 2);
    QVERIFY(task);

    const QString block = QString::fromLatin1(ZoSlideBlocks::ShowBlockKey);
    QByteArray seen;
    const key_t key = squatBlock(block, QStringLiteral("block"), &seen);
    QVERIFY2(key != -1, seen.constData());
    const auto cleanUp = qScopeGuard([key] { ::shmctl(::shmget(key, 0, 0), IPC_RMID, nullptr); });

    ZoScriptedAnswers answers;
    QSignalSpy finished(&list.model, &ZomTaskItemModel::tpFinished);
    task->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    list.model.start(false);
    QVERIFY(finished.wait(kZoRenderWaitMs));
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    const QString reason = QStringLiteral("The slide show of %1 could not be started: the shared block %2 of %3 is "
                                          "held by another user.")
                               .arg(deck, block, ZoPref::product_name());
    QVERIFY2(task->itemData()->logLines.join(QString()).contains(reason),
             qPrintable(task->itemData()->logLines.join(QString())));
    QVERIFY(QDir(out.path()).isEmpty());
}

// A closed block of another user may hold the key of this user's key file
// by chance (ftok keeps 16 bits of an inode): this user cannot reach it, so
// it is not this user's block and no one can use it against this user.
void TestSquatted::closedBlockOfAnotherUserIsPassedBy()
{
    const QString name = QStringLiteral("SQUAT_CLOSED");
    const auto asOtherUser = [this](const QString &what, const QString &arg, QByteArray *seen) {
        ZoOtherUser::Process other(*m_user);
        other.setProcessEnvironment(m_user->environment());
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--squat"), what, arg});
        other.waitForFinished(kZoWaitMs);
        *seen = other.readAllStandardOutput() + other.readAllStandardError();
        return other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
    };
    QByteArray seen;
    int id = -1;
    while (id == -1) {
        QVERIFY2(asOtherUser(QStringLiteral("block-key"), name, &seen), seen.constData());
        QVERIFY2(seen.startsWith("key "), seen.constData());
        // This process's segment, closed to the other user.
        id = ::shmget(key_t(seen.mid(4).trimmed().toLongLong()), 64, IPC_CREAT | IPC_EXCL | 0600);
        QVERIFY2(id != -1 || errno == EEXIST, std::strerror(errno));
    }
    const auto removeSegment = qScopeGuard([id] { ::shmctl(id, IPC_RMID, nullptr); });

    QVERIFY2(asOtherUser(QStringLiteral("block-use"), name, &seen), seen.constData());
    QCOMPARE(seen, QByteArray("used\n"));
    struct shmid_ds segment;
    QVERIFY(::shmctl(id, IPC_STAT, &segment) == 0);
    QCOMPARE(segment.shm_perm.uid, ::getuid());
    QCOMPARE(int(segment.shm_nattch), 0);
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
