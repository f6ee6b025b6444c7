#include "zoapplication.h"
#include "zodialog.h"
#include "zomainwindow.h"
#include "zoprivatefolder.h"
#include "zotestenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Runs under a real X display. The program starts copies of itself as the
// other instances: "--second <id> ..." ends with 0 when an instance already
// runs and took them, 5 when it runs but did not take them (3 when none
// runs); "--hold <id>" becomes the instance, prints "ready"
// and then every message line it receives.

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartHandsOver();
    void messageReachesMainWindow();
    void staleLockOfKilledProcess();
    void emptyLockFile_data();
    void emptyLockFile();
    void withoutRuntimeFolderInPrivateFolder();
    void silentInstanceIsNamed_data();
    void silentInstanceIsNamed();
    void frozenInstanceIsNamed();

private:
    QStringList m_args;
};

namespace {

const QString kId = QStringLiteral("zo-test-instance");

class MessageWindow : public ZoMainWindow
{
public:
    QList<QList<qint64>> messages;
    bool platformMessage(uint message, quintptr wParam, qintptr lParam) override
    {
        messages.append({qint64(message), qint64(wParam), qint64(lParam)});
        return true;
    }
};

int startSecond(const QString &id, const QStringList &extra, const QString &folder = QString(),
                QByteArray *output = nullptr)
{
    QProcess second;
    second.setWorkingDirectory(folder);
    second.start(QCoreApplication::applicationFilePath(), QStringList{"--second", id} + extra);
    if (!second.waitForStarted())
        return -1;
    // The running instance must answer from its event loop meanwhile.
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < kZoWaitMs)
        QTest::qWait(20);
    if (second.state() != QProcess::NotRunning) {
        qWarning("the second start did not end within %d ms", kZoWaitMs);
        second.kill();
        second.waitForFinished();
        return -1;
    }
    if (output)
        *output = second.readAllStandardOutput();
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

bool waitForLine(QProcess &process, const QByteArray &line)
{
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kZoWaitMs) {
        seen += process.readAllStandardOutput();
        if (seen.split('\n').contains(line))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(200);
    }
    return false;
}

} // namespace

void TestSingleInstance::initTestCase()
{
    QCOMPARE(ZoApplication::runtimeDir(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QVERIFY(!ZoApplication::instance()->isRunning(kId));
    QVERIFY(QFile::exists(ZoApplication::runtimeDir() + QLatin1Char('/') + kId + QStringLiteral(".lock")));
}

void TestSingleInstance::secondStartHandsOver()
{
    ZoApplication *app = ZoApplication::instance();
    QWidget window;
    app->setActivationWindow(&window);
    QSignalSpy lines(app, &ZoApplication::messageReceived);
    QSignalSpy handedOver(app, &ZoApplication::argumentsReceived);

    // The second start runs in another folder: its relative names reach
    // this process made absolute there; options stay as given.
    QTemporaryDir elsewhere;
    const QString absolute = QDir::rootPath() + QStringLiteral("talks/tab\there.pptx");
    const QStringList extra{QStringLiteral("first deck.pptx"), absolute, QStringLiteral("../100%\nü.ppt"),
                            QStringLiteral("-x")};
    QCOMPARE(startSecond(kId, extra, elsewhere.path()), 0);
    QTRY_COMPARE(lines.size(), 2);

    const QStringList args = lines.at(0).at(0).toString().split(QLatin1Char('\t'));
    QCOMPARE(args.first(), QStringLiteral("args"));
    QStringList decoded;
    for (const QString &arg : args.mid(1))
        decoded << QUrl::fromPercentEncoding(arg.toLatin1());
    const QDir there(QDir(elsewhere.path()).canonicalPath());
    const QStringList expected{"--second",
                               there.filePath(kId),
                               there.filePath(QStringLiteral("first deck.pptx")),
                               absolute,
                               QDir::cleanPath(there.filePath(QStringLiteral("../100%\nü.ppt"))),
                               "-x"};
    QCOMPARE(decoded, expected);
    QCOMPARE(handedOver.size(), 1);
    QCOMPARE(handedOver.at(0).at(0).toStringList(), expected);
    QCOMPARE(lines.at(1).at(0).toString(), QStringLiteral("msg\t34002\t12345\t54321"));

    // No main window yet: the activation window comes to the front.
    QTRY_VERIFY(window.isVisible());
    app->setActivationWindow(nullptr);
}

void TestSingleInstance::messageReachesMainWindow()
{
    ZoApplication *app = ZoApplication::instance();
    MessageWindow window;
    app->setMainWindow(&window);
    app->setActivationWindow(window.widgetFrame());

    QCOMPARE(startSecond(kId, {}), 0);
    QTRY_COMPARE(window.messages.size(), 1);
    QCOMPARE(window.messages.first(), (QList<qint64>{34002, 12345, 54321}));
    // The window decides what the message does; the framework shows nothing itself.
    QVERIFY(!window.widgetFrame()->isVisible());

    // Within one process the same channel carries a single line.
    QSignalSpy lines(app, &ZoApplication::messageReceived);
    QVERIFY(app->sendMessage(QStringLiteral("msg\t34002\t12345\t54322")));
    QTRY_COMPARE(lines.size(), 1);
    QCOMPARE(window.messages.last(), (QList<qint64>{34002, 12345, 54322}));
    app->setMainWindow(nullptr);
    app->setActivationWindow(nullptr);
}

void TestSingleInstance::staleLockOfKilledProcess()
{
    const QString id = QStringLiteral("zo-test-stale");
    QProcess killed;
    killed.start(QCoreApplication::applicationFilePath(), QStringList{"--hold", id});
    QVERIFY(waitForLine(killed, "ready"));
    killed.kill();
    QVERIFY(killed.waitForFinished());
    QVERIFY(QFile::exists(ZoApplication::runtimeDir() + QLatin1Char('/') + id + QStringLiteral(".lock")));

    // The lock and the socket of the dead process are taken over.
    QProcess next;
    next.start(QCoreApplication::applicationFilePath(), QStringList{"--hold", id});
    QVERIFY(waitForLine(next, "ready"));
    QCOMPARE(startSecond(id, {}), 0);
    QVERIFY(waitForLine(next, "msg\t34002\t12345\t54321"));
    next.kill();
    next.waitForFinished();
}

void TestSingleInstance::emptyLockFile_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("code");
    // Just made and its owner not yet written: a start that is making it
    // right now, or one that a crash or power loss stopped there.
    QTest::newRow("nobody holds it") << false << 3;
    // A living holder keeps a lock on the file from the moment it made it.
    QTest::newRow("a live process holds it") << true << 5;
}

void TestSingleInstance::emptyLockFile()
{
    QFETCH(bool, held);
    QFETCH(int, code);
    const QString id = QStringLiteral("-zo-test-empty");
    const QString path = ZoApplication::runtimeDir() + QLatin1Char('/') + id + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    if (held)
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    const int got = startSecond(id, {}, QString(), &output);
    const qint64 elapsed = timer.elapsed();
    ::close(fd);
    QFile::remove(path);
    QVERIFY2(output.contains("does not answer") == held, output.constData());
    QCOMPARE(got, code);
    // Taken only once the holder had its time to write its owner.
    if (!held)
        QVERIFY2(elapsed >= 4000, QByteArray::number(elapsed).constData());
}

void TestSingleInstance::withoutRuntimeFolderInPrivateFolder()
{
    const QString id = QStringLiteral("zo-test-private");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), QStringList{"--hold", id});
    const bool ready = waitForLine(holder, "ready");
    const QString folder = ZoPrivateFolder::path();
    QCOMPARE(ZoApplication::runtimeDir(), folder);
    QCOMPARE(startSecond(id, {}), 0);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(ready);
    // Full paths in the user's own folder, never a bare name in the shared one.
    QVERIFY(QFile::exists(folder + QLatin1Char('/') + id + QStringLiteral(".lock")));
    QVERIFY(QFileInfo(folder + QLatin1Char('/') + id + QStringLiteral(".socket")).exists());
    QVERIFY(waitForLine(holder, "msg\t34002\t12345\t54321"));
    holder.kill();
    holder.waitForFinished();
}

void TestSingleInstance::silentInstanceIsNamed_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("presentations given")
        << QStringList{QStringLiteral("deck.pptx")}
        << QByteArray("dialog: vorpane is already running but does not answer, so it did not receive these "
                      "presentations:\n")
            + QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("deck.pptx")))
            + QByteArray("\n\nClose it and start vorpane again.");
    QTest::newRow("nothing given") << QStringList{}
                                   << QByteArray("dialog: vorpane is already running but does not answer. "
                                                 "Close it and start vorpane again.");
    QTest::newRow("only an option") << QStringList{QStringLiteral("-x")}
                                    << QByteArray("dialog: vorpane is already running but does not answer. "
                                                  "Close it and start vorpane again.");
}

void TestSingleInstance::silentInstanceIsNamed()
{
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, text);
    // Option-like, so that the copies' own arguments name no presentation.
    const QString id = QStringLiteral("-zo-test-silent");
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), QStringList{"--hold", id});
    QVERIFY(waitForLine(holder, "ready"));
    // The running instance can no longer be reached (its socket was removed).
    QVERIFY(QFile::remove(ZoApplication::runtimeDir() + QLatin1Char('/') + id + QStringLiteral(".socket")));
    QByteArray output;
    // Nothing was handed over: the start fails.
    const int code = startSecond(id, extra, QString(), &output);
    QVERIFY2(output.contains(text), output.constData());
    QCOMPARE(code, 5);
    holder.kill();
    holder.waitForFinished();
}

void TestSingleInstance::frozenInstanceIsNamed()
{
    const QString id = QStringLiteral("-zo-test-frozen");
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), QStringList{"--hold", id});
    QVERIFY(waitForLine(holder, "ready"));
    // Hung: it listens (the system accepts the connection) but never reads.
    QCOMPARE(::kill(pid_t(holder.processId()), SIGSTOP), 0);
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    const int code = startSecond(id, {QStringLiteral("frozen.pptx")}, QString(), &output);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(output.contains("dialog: vorpane is already running but does not answer, so it did not receive these "
                             "presentations:\n"
                             + QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("frozen.pptx")))),
             output.constData());
    QCOMPARE(code, 5);
    // It waited for the answer a while before it gave up.
    QVERIFY2(elapsed >= 4000, QByteArray::number(elapsed).constData());

    // Running again, it takes the next hand-over, but not what the start
    // before said it did not receive.
    QCOMPARE(::kill(pid_t(holder.processId()), SIGCONT), 0);
    QCOMPARE(startSecond(id, {QStringLiteral("next.pptx")}), 0);
    QByteArray seen;
    QElapsedTimer waited;
    waited.start();
    while (!seen.contains("next.pptx") && waited.elapsed() < kZoWaitMs) {
        holder.waitForReadyRead(200);
        seen += holder.readAllStandardOutput();
    }
    QVERIFY2(seen.contains("next.pptx"), seen.constData());
    QVERIFY2(!seen.contains("frozen.pptx"), seen.constData());
    holder.kill();
    holder.waitForFinished();
}

int main(int argc, char *argv[])
{
    if (argc >= 3 && (qstrcmp(argv[1], "--second") == 0 || qstrcmp(argv[1], "--hold") == 0)) {
        // A copy started by the test: it shares the test's environment.
        const bool hold = qstrcmp(argv[1], "--hold") == 0;
        ZoApplication app(QString(), argc, argv);
        const QString id = QString::fromLocal8Bit(argv[2]);
        ZoDialog::setAnswerer([](const ZoDialogRequest &request) {
            std::printf("dialog: %s\n", request.text.toUtf8().constData());
            std::fflush(stdout);
            return ZoDialogAnswer{QMessageBox::Ok, QString(), true};
        });
        if (!hold)
            return app.isRunning(id) ? (app.handOverFailed() ? 5 : 0) : 3;
        if (app.isRunning(id))
            return 4;
        QObject::connect(&app, &ZoApplication::messageReceived, [](const QString &line) {
            std::printf("%s\n", line.toUtf8().constData());
            std::fflush(stdout);
        });
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    ZoTestEnv env;
    ZoApplication app(QString(), argc, argv);
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
