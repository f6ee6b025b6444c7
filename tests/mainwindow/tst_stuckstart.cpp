#include "zopresentationfixtures.h"
#include "zoprivatefolder.h"
#include "zorendercache.h"
#include "zotestenv.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// The program itself on a real display, after what a power loss or a hung
// window leaves: a lock file that nobody holds is taken over, and a running
// window that does not answer is named instead of a silent end.
class TestStuckStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyInstanceLockIsTakenOver_data();
    void emptyInstanceLockIsTakenOver();
    void emptyRenderLockIsTakenOver_data();
    void emptyRenderLockIsTakenOver();
    void frozenWindowIsNamed();
    void resumedWindowTakesHandOver();

private:
    static QString program() { return ZoTestEnv::binDir() + QStringLiteral("/vorpane"); }
    QString logText() const;
    // A copy of the generated deck under a name of its own.
    QString deckCopy(const QString &name) const;
    void startFirst(const QStringList &arguments = {});

    QTemporaryDir m_decks;
    QString m_deck;
    QProcess m_first;
};

namespace {

const QString kTaskLine = QStringLiteral("task from the command line: ");

QString instanceLock()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vorpane-instance.lock");
}
const QString kFrozen = QStringLiteral("vorpane is already running but does not answer");

// What a power loss leaves: the file made, its owner never written; an hour
// ago unless told otherwise.
bool leaveEmptyLock(const QString &path, qint64 ageSecs = 3600)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return ageSecs == 0
        || file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime);
}

// The folders of the tasks whose slides the import has drawn, in the
// default temporary folder.
QSet<QString> importedTaskFolders()
{
    QSet<QString> folders;
    QDirIterator it(ZoPrivateFolder::path() + QStringLiteral("/work"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo picture(it.next());
        if (picture.dir().dirName() == QLatin1String("image") && picture.size() > 0)
            folders << picture.dir().path();
    }
    return folders;
}

// Waits until the process has printed the text on standard error or ended.
bool waitForError(QProcess &process, const QString &text, QByteArray *seen, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < limitMs) {
        *seen += process.readAllStandardError();
        if (QString::fromLocal8Bit(*seen).contains(text))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
    }
    return false;
}

// Any lock file of the settings (QSettings holds one while it writes).
bool settingsLocked()
{
    QDirIterator it(qEnvironmentVariable("XDG_CONFIG_HOME"), {QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

// The process has really stopped: a stop signal takes effect only when the
// process next runs, and a busy machine may let it finish a write first.
bool hasStopped(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
}

// Another client of the display gets an answer. A program stopped while it
// holds the X server (Qt's X plugin grabs it for moments)
// would hold every later start in its first call to the display.
bool displayAnswers()
{
    QProcess client;
    client.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("WM_NAME")});
    if (client.waitForFinished(5000))
        return true;
    client.kill();
    client.waitForFinished();
    return false;
}

// Stops the process, as a hung window is, but not inside a write of the
// settings: a later start would wait for that lock (QSettings takes it over
// only after 30 s) before it gets to the hand-over; nor while it holds the
// display.
bool freeze(QProcess &process)
{
    const pid_t pid = pid_t(process.processId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::kill(pid, SIGSTOP) != 0 || !QTest::qWaitFor([pid] { return hasStopped(pid); }, kZoWaitMs))
            return false;
        if (!settingsLocked() && displayAnswers())
            return true;
        ::kill(pid, SIGCONT);
        QThread::msleep(50);
    }
    return false;
}

// Presses Return in the message box that the process shows, as its user would.
bool answerMessageBox(QProcess &process)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kZoWaitMs && process.state() == QProcess::Running) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(process.processId())});
        search.waitForFinished(5000);
        const QList<QByteArray> windows = search.readAllStandardOutput().split('\n');
        if (!windows.first().isEmpty()) {
            const QString window = QString::fromLatin1(windows.first());
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
            if (process.waitForFinished(2000))
                return true;
        } else {
            QThread::msleep(200);
        }
    }
    return process.state() == QProcess::NotRunning;
}

} // namespace

QString TestStuckStart::logText() const
{
    return ZoTestEnv::logText(QStringLiteral("vorpane"));
}

QString TestStuckStart::deckCopy(const QString &name) const
{
    const QString path = QDir(m_decks.path()).canonicalPath() + QLatin1Char('/') + name;
    return QFile::copy(m_deck, path) ? path : QString();
}

void TestStuckStart::startFirst(const QStringList &arguments)
{
    m_first.start(program(), arguments);
    QVERIFY(m_first.waitForStarted());
    QVERIFY(ZoTestEnv::waitForProgramWindow(m_first));
}

void TestStuckStart::initTestCase()
{
    // No graphics card notice may stop a start.
    qputenv("VORPANE_CARDPROBE_ANSWER", "0");
    QVERIFY(ZoPresentationFixtures::useRealRenderer());
    m_deck = ZoPresentationFixtures::plainDeck(2);
    QVERIFY(!m_deck.isEmpty());
    // A render cache of this test's own: its locks are left damaged here.
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(QDir::tempPath() + QStringLiteral("/render-cache")));
    QVERIFY(m_decks.isValid());
}

void TestStuckStart::init()
{
    m_first.setProcessChannelMode(QProcess::SeparateChannels);
}

void TestStuckStart::cleanup()
{
    if (m_first.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_first.processId()), SIGCONT);
        m_first.terminate();
        if (!m_first.waitForFinished(kZoWaitMs)) {
            m_first.kill();
            m_first.waitForFinished();
        }
    }
    // Whatever a failed function left, the next one starts afresh.
    QFile::remove(instanceLock());
}

void TestStuckStart::emptyInstanceLockIsTakenOver_data()
{
    QTest::addColumn<qint64>("ageSecs");
    QTest::addColumn<QString>("age");     // as the log says it
    QTest::newRow("an hour old") << qint64(3600) << QStringLiteral("1 h");
    // Within the time a starting holder has to write its owner: the start
    // waits that out rather than calling the lock a running window's.
    QTest::newRow("just made") << qint64(0) << QStringLiteral("\\d+ s");
}

void TestStuckStart::emptyInstanceLockIsTakenOver()
{
    QFETCH(qint64, ageSecs);
    QFETCH(QString, age);
    const QString lock = instanceLock();
    QVERIFY(leaveEmptyLock(lock, ageSecs));
    m_first.start(program(), QStringList());
    QVERIFY(m_first.waitForStarted());
    // Not "already running": the window comes up.
    const bool up = ZoTestEnv::waitForProgramWindow(m_first);
    QVERIFY2(up, qPrintable(QStringLiteral("no window within a minute; %1; it said: %2; the log: %3")
                                .arg(m_first.state() == QProcess::Running ? QStringLiteral("still running")
                                                                          : QStringLiteral("ended"),
                                     QString::fromLocal8Bit(m_first.readAllStandardError()).right(1000),
                                     logText().right(2000))));
    const QRegularExpression takenOver(
        QRegularExpression::escape(
            QStringLiteral("single instance: took over the lock file %1: its owner cannot be read (0 bytes), "
                           "nobody holds it and it is ")
                .arg(lock))
        + age + QStringLiteral(" old"));
    QVERIFY2(logText().contains(takenOver), qPrintable(logText()));
    // The lock is the window's now: a later start hands over to it.
    QProcess second;
    second.start(program(), QStringList());
    QVERIFY(second.waitForFinished(kZoWaitMs));
    QCOMPARE(second.exitCode(), 0);
}

void TestStuckStart::emptyRenderLockIsTakenOver_data()
{
    QTest::addColumn<QString>("which");
    // The lock of the deck's cache entry, and of the renderer's LibreOffice profile.
    QTest::newRow("entry") << QStringLiteral("entry");
    QTest::newRow("profile") << QStringLiteral("profile");
}

void TestStuckStart::emptyRenderLockIsTakenOver()
{
    QFETCH(QString, which);
    const QString deck = deckCopy(QStringLiteral("after power loss %1.pptx").arg(which));
    QVERIFY(!deck.isEmpty());
    const QString cache = ZoRenderCache::cacheDir();
    QVERIFY(cache.startsWith(QDir::tempPath()));
    const QString lock = which == QLatin1String("entry")
        ? cache + QStringLiteral("/entries/") + ZoRenderCache::entryKey(deck) + QStringLiteral(".lock")
        : cache + QStringLiteral("/lok-profile.lock");
    QVERIFY(leaveEmptyLock(lock));

    const int before = importedTaskFolders().size();
    QElapsedTimer timer;
    timer.start();
    startFirst({deck});
    // Before: "cache entry busy" after 150 s, or the renderer's time limit
    // (120 s) spent waiting for its profile, and the deck left the list.
    int imported = before;
    ZoTestWait::until(
        [&] {
            imported = importedTaskFolders().size();
            return imported == before + 1 || m_first.state() != QProcess::Running;
        },
        110000);
    QVERIFY2(imported == before + 1,
             qPrintable(QStringLiteral("no slides drawn after %1 ms; the log: %2")
                            .arg(timer.elapsed())
                            .arg(logText().right(3000))));
    qInfo("the deck was imported %lld ms after the start", timer.elapsed());
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("took over the lock file %1: its owner cannot be read (0 bytes)").arg(lock)),
             qPrintable(log));
    QVERIFY(!log.contains(QLatin1String("cache entry busy")));
}

void TestStuckStart::frozenWindowIsNamed()
{
    startFirst();
    // Hung, as a window that does not answer is.
    QVERIFY(freeze(m_first));

    QTemporaryDir folder;
    const QString here = QDir(folder.path()).canonicalPath();
    QProcess second;
    second.setWorkingDirectory(here);
    QElapsedTimer timer;
    timer.start();
    second.start(program(), {QStringLiteral("talk.pptx"), QStringLiteral("other talk.pptx")});
    QVERIFY(second.waitForStarted());
    QByteArray error;
    const bool told = waitForError(second, QStringLiteral("Close it and start vorpane again."), &error, kZoWaitMs);
    const qint64 toldMs = timer.elapsed();
    QVERIFY2(told, qPrintable(QStringLiteral("ended with %1 after %2 ms, saying: %3\nthe log ends:\n%4")
                                  .arg(second.state() == QProcess::NotRunning ? second.exitCode() : -1)
                                  .arg(toldMs)
                                  .arg(QString::fromLocal8Bit(error), ZoTestEnv::logTail(QStringLiteral("vorpane")))));
    // Told while the window is still frozen, within waitForError's limit.
    qInfo("the start said so after %lld ms", toldMs);
    // Its words, with the presentations it could not hand over.
    const QString text = QString::fromLocal8Bit(error);
    QVERIFY2(text.contains(kFrozen + QStringLiteral(", so it did not receive these presentations:\n") + here
                           + QStringLiteral("/talk.pptx\n") + here + QStringLiteral("/other talk.pptx\n")),
             qPrintable(text));
    // The same words in a message box; once it is closed the start ends, failed.
    QVERIFY(second.state() == QProcess::Running);
    QVERIFY(answerMessageBox(second));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(!second.readAllStandardOutput().contains("command:close splash screen"));

    // The window runs again: it does not take what the start said it did not receive.
    QCOMPARE(::kill(pid_t(m_first.processId()), SIGCONT), 0);
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QLatin1String("gave up before its hand-over was taken")), kZoWaitMs);
    QVERIFY2(!logText().contains(kTaskLine + here), qPrintable(logText()));
    QCOMPARE(m_first.state(), QProcess::Running);
}

void TestStuckStart::resumedWindowTakesHandOver()
{
    const QString deck = deckCopy(QStringLiteral("handed over.pptx"));
    QVERIFY(!deck.isEmpty());
    startFirst();
    QVERIFY(freeze(m_first));
    QTest::qWait(1000);
    QCOMPARE(::kill(pid_t(m_first.processId()), SIGCONT), 0);

    QProcess second;
    QElapsedTimer timer;
    timer.start();
    second.start(program(), {deck});
    QVERIFY(second.waitForFinished(kZoWaitMs));
    qInfo("the hand-over ended after %lld ms", timer.elapsed());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // Silently.
    const QByteArray error = second.readAllStandardError();
    QVERIFY2(!error.contains("does not answer"), error.constData());
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(kTaskLine + deck), kZoWaitMs);
}

ZO_TEST_MAIN_CORE_BIN(TestStuckStart)
#include "tst_stuckstart.moc"
