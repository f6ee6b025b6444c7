#include "tasklistfixture.h"
#include "zodrawpool.h"
#include "zomessagebox.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprofilemanager.h"
#include "zorendercache.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"
#include "zotestmounts.h"
#include "zotestwait.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace Fx = ZoPresentationFixtures;

// An import that fails for a cause outside the presentation says that cause
// and what to do, with the real renderer: its host killed or stopped past
// the time limit, its drawing processes crashing, the work folder's or the cache's disk full (small tmpfs
// mounts in the test's own mount namespace; root is needed, else those cases
// skip). The same deck added again afterwards imports.
class TestImportCause : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failureNamesItsCause_data();
    void failureNamesItsCause();

private:
    void addAndImport(const QString &file);
    ZomTaskItem *task(int row) const { return m_model->getItem(m_model->index(row, 0)); }

    QTemporaryDir m_dir;
    ZoProfileManager m_manager;
    ZomTaskItemModel *m_model = nullptr;
    int m_decks = 0;
};

namespace {

// The marionelhost this process started, 0 while none runs.
pid_t runningHost()
{
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = name.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == "marionelhost" && fields.size() > 1 && fields.at(0) != "Z"
            && fields.at(1).toInt() == ::getpid())
            return pid;
    }
    return 0;
}

// Entries this process is building, or left by a build that failed. Other
// test programs build theirs in the same cache meanwhile.
QStringList partFolders()
{
    return QDir(ZoRenderCache::cacheDir() + QStringLiteral("/entries"))
        .entryList({QStringLiteral("*.part-%1-*").arg(::getpid())}, QDir::Dirs | QDir::NoDotAndDotDot);
}

const QString kHead = QStringLiteral("Error occurred when importing\"%1\"!\n");
const QString kRemoved = QStringLiteral("\nThe file will be deleted from the list.\n");

} // namespace

void TestImportCause::initTestCase()
{
    QVERIFY2(Fx::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    m_manager.setLanguage(QStringLiteral("en"));
    m_manager.load(ZoPref::appDir() + QStringLiteral("/profiles"));
    const QString profile = ZoPref::appDir() + QStringLiteral("/profiles/mpeg4h264.format.xml");
    QVERIFY(m_manager.documents().contains(profile));
    // The renderer's profile is made before any case needs it.
    QTemporaryDir warm;
    QVERIFY(QFile::copy(Fx::plainDeck(2), warm.filePath(QStringLiteral("warm.pptx"))));
    init();
    addAndImport(warm.filePath(QStringLiteral("warm.pptx")));
    QCOMPARE(m_model->rowCount(), 1);
    cleanup();
}

void TestImportCause::init()
{
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
    m_model->setProfileManager(&m_manager);
    m_model->setCurrentProfile(ZoPref::appDir() + QStringLiteral("/profiles/mpeg4h264.format.xml"),
                               QStringLiteral("unamed"));
}

void TestImportCause::cleanup()
{
    delete m_model;
    m_model = nullptr;
}

void TestImportCause::addAndImport(const QString &file)
{
    m_model->addFileItems({file});
    QTRY_VERIFY_WITH_TIMEOUT(m_model->importState() == 2, kZoRenderWaitMs);
}

void TestImportCause::failureNamesItsCause_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");   // after the head; <work>, <cache> stand for the folders
    const QString again = QStringLiteral("Add the file again.");
    const QString free = QStringLiteral("Free some space there, then add the file again.");
    const QString late = QStringLiteral("The slides took longer than 1 second to draw.") + kRemoved
        + QStringLiteral("Add the file again when the computer is less busy.");
    QTest::newRow("drawing process crashed twice")
        << "draw"
        << QStringLiteral("The slide pictures could not be drawn: the drawing process ended with signal 11.") + kRemoved
            + again;
    QTest::newRow("host killed") << "kill" << QStringLiteral("The slide renderer stopped unexpectedly.") + kRemoved + again;
    QTest::newRow("work folder full") << "work" << QStringLiteral("No space left on <work>.") + kRemoved + free;
    QTest::newRow("cache full, room for the copy only")
        << "cache-copy" << QStringLiteral("No space left on <cache>.") + kRemoved + free;
    QTest::newRow("cache full") << "cache" << QStringLiteral("No space left on <cache>.") + kRemoved + free;
    QTest::newRow("time limit, host stopped") << "stop" << late;
    QTest::newRow("time limit, new profile") << "slow" << late;
}

void TestImportCause::failureNamesItsCause()
{
    QFETCH(QString, what);
    QFETCH(QString, expected);
    const QString deck = m_dir.filePath(QStringLiteral("deck%1.pptx").arg(++m_decks));
    QVERIFY(QFile::copy(Fx::plainDeck(2), deck));
    const bool onSmallDisk = what == QLatin1String("work") || what.startsWith(QLatin1String("cache"));
    if (onSmallDisk && !ZoTestMounts::ownNamespace())
        QSKIP("no small file system can be made: a mount namespace of the test's own needs root");

    QString small, filler;
    auto unmount = qScopeGuard([&small, &filler] {
        if (!filler.isEmpty())
            QFile::remove(filler);
        if (!small.isEmpty())
            ZoTestMounts::unmount(small);
    });
    QString why;
    const QString tempKey = QStringLiteral("comboBoxTempFolder_history");
    auto forget = qScopeGuard([&tempKey] { ZoPref::setValue(tempKey, QVariant()); });
    if (what == QLatin1String("work")) {
        small = m_dir.filePath(QStringLiteral("work-disk"));
        QVERIFY2(ZoTestMounts::mountTmpfs(small, 2, false, &why), qPrintable(why));
        ZoPref::setValue(tempKey, small);
    } else if (what.startsWith(QLatin1String("cache"))) {
        small = ZoRenderCache::cacheDir() + QStringLiteral("/entries");
        QVERIFY2(ZoTestMounts::mountTmpfs(small, 2, false, &why), qPrintable(why));
        filler = ZoTestMounts::fillUp(small);
        QVERIFY(!filler.isEmpty());
        if (what == QLatin1String("cache-copy")) {
            // Room for the entry's lock and the copy of the deck, not for what
            // LibreOffice saves from it.
            constexpr qint64 Page = 4096;
            const qint64 room = (QFileInfo(deck).size() + Page - 1) / Page * Page + 2 * Page;
            QVERIFY(QFile::resize(filler, QFileInfo(filler).size() - room));
        }
    }
    const QByteArray keptTimeout = qgetenv("VORPANE_RENDER_TIMEOUT");
    const QByteArray keptCache = qgetenv("VORPANE_RENDER_CACHE");
    auto restore = qScopeGuard([keptTimeout, keptCache] {
        qputenv("VORPANE_RENDER_TIMEOUT", keptTimeout);
        qputenv("VORPANE_RENDER_CACHE", keptCache);
        qunsetenv("VORPANE_DRAW_CRASH");
        ZoDrawPool::instance().endIdle();
    });
    // Every drawing process ends itself with SIGSEGV.
    if (what == QLatin1String("draw")) {
        qputenv("VORPANE_DRAW_CRASH", "11");
        ZoDrawPool::instance().endIdle();
    }
    if (what == QLatin1String("stop") || what == QLatin1String("slow"))
        qputenv("VORPANE_RENDER_TIMEOUT", "1");
    // A profile LibreOffice has never started takes longer than a second.
    if (what == QLatin1String("slow"))
        qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(m_dir.filePath(QStringLiteral("new-cache"))));

    ZoScriptedAnswers answers;
    m_model->addFileItems({deck});
    QCOMPARE(m_model->rowCount(), 1);
    const QString pictures = QDir::cleanPath(task(0)->imageFolder());
    expected.replace(QStringLiteral("<work>"), pictures).replace(QStringLiteral("<cache>"), ZoRenderCache::cacheDir());
    answers.expectButton(QStringLiteral("box"), QMessageBox::Ok, kHead.arg(deck) + expected);
    if (what == QLatin1String("kill") || what == QLatin1String("stop") || what == QLatin1String("work")) {
        pid_t host = 0;
        QTRY_VERIFY_WITH_TIMEOUT((host = runningHost()) != 0, kZoRenderWaitMs);
        if (what == QLatin1String("work")) {
            // The pictures come after the run.
            filler = ZoTestMounts::fillUp(small);
            QVERIFY(!filler.isEmpty());
        } else {
            QCOMPARE(::kill(host, what == QLatin1String("kill") ? SIGKILL : SIGSTOP), 0);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_model->rowCount() == 0, kZoRenderWaitMs);
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QVERIFY2(partFolders().isEmpty(), qPrintable(partFolders().join(' ')));
    {
        // The message as the user sees it, for a person to judge.
        const ZoDialogRequest &asked = answers.asked().first();
        ZoMessageBox box(0, asked.text, asked.title, QMessageBox::Ok, nullptr, QMessageBox::Ok, true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.grab().save(
            ZoTestEnv::artifactPath(QStringLiteral("import/%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
    }

    // The cause gone, the same deck imports.
    if (!filler.isEmpty())
        QVERIFY(QFile::remove(filler));
    filler.clear();
    qputenv("VORPANE_RENDER_TIMEOUT", keptTimeout);
    qunsetenv("VORPANE_DRAW_CRASH");
    ZoDrawPool::instance().endIdle();
    QTRY_VERIFY_WITH_TIMEOUT(m_model->importState() == 2, kZoRenderWaitMs);
    addAndImport(deck);
    QVERIFY2(answers.asked().size() == 1, qPrintable(answers.asked().last().text));
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QCOMPARE(task(0)->slideImages().size(), 2);
}

int main(int argc, char *argv[])
{
    // While the process has one thread: the import thread and the renderer
    // see the test's mounts.
    ZoTestMounts::enterOwnNamespace();
    ZoTestEnv zoTestEnv(ZoTestEnv::BuildAppDir);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestImportCause tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_importcause.moc"
