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
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/types.h>

// The program itself on a real display, after what a power loss leaves: a
// lock file that nobody holds is taken over.
class TestStuckStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyInstanceLockIsTakenOver();
    void emptyRenderLockIsTakenOver_data();
    void emptyRenderLockIsTakenOver();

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

QString instanceLock()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vorpane-instance.lock");
}

// What a power loss leaves: the file made, its owner never written; an hour ago.
bool leaveEmptyLock(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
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

// Polls the condition until it holds or limitMs have passed.
template<typename Condition>
bool waitFor(Condition condition, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QTest::qWait(200);
    }
    return true;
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
        m_first.terminate();
        if (!m_first.waitForFinished(10000)) {
            m_first.kill();
            m_first.waitForFinished();
        }
    }
    // Whatever a failed function left, the next one starts afresh.
    QFile::remove(instanceLock());
}

void TestStuckStart::emptyInstanceLockIsTakenOver()
{
    const QString lock = instanceLock();
    QVERIFY(leaveEmptyLock(lock));
    m_first.start(program(), QStringList());
    QVERIFY(m_first.waitForStarted());
    // Not "already running": the window comes up.
    const bool up = ZoTestEnv::waitForProgramWindow(m_first);
    QVERIFY2(up, qPrintable(QStringLiteral("no window within a minute; %1; the log: %2")
                                .arg(m_first.state() == QProcess::Running ? QStringLiteral("still running")
                                                                          : QStringLiteral("ended"),
                                     logText().right(2000))));
    QVERIFY2(logText().contains(QStringLiteral("single instance: took over the lock file %1: its owner cannot be "
                                               "read (0 bytes), nobody holds it and it is 1 h old")
                                    .arg(lock)),
             qPrintable(logText()));
    // The lock is the window's now: a later start hands over to it.
    QProcess second;
    second.start(program(), QStringList());
    QVERIFY(second.waitForFinished(30000));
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
    const bool imported = waitFor(
        [&] { return importedTaskFolders().size() == before + 1 || m_first.state() != QProcess::Running; }, 110000);
    QVERIFY2(imported && importedTaskFolders().size() == before + 1,
             qPrintable(QStringLiteral("no slides drawn after %1 ms; the log: %2")
                            .arg(timer.elapsed())
                            .arg(logText().right(3000))));
    qInfo("the deck was imported %lld ms after the start", timer.elapsed());
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("took over the lock file %1: its owner cannot be read (0 bytes)").arg(lock)),
             qPrintable(log));
    QVERIFY(!log.contains(QLatin1String("cache entry busy")));
}

ZO_TEST_MAIN_CORE_BIN(TestStuckStart)
#include "tst_stuckstart.moc"
