#include "zopresentationfixtures.h"
#include "zotestenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The program itself on a real display: the start-up line for the launcher
// and the hand-over from a second start to the running one.
class TestProgramStart : public QObject
{
    Q_OBJECT
private slots:
    void secondStartHandsOver();
    void presentationsNamedOnCommandLines();

private:
    static QString program() { return ZoTestEnv::binDir() + QStringLiteral("/vorpane"); }
    QString logText() const;
};

namespace {

// The folders of the tasks whose slides the import has drawn.
QSet<QString> importedTaskFolders()
{
    QSet<QString> folders;
    QDirIterator it(QDir::tempPath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo picture(it.next());
        if (picture.dir().dirName() == QLatin1String("image") && picture.size() > 0)
            folders << picture.dir().path();
    }
    return folders;
}

} // namespace

QString TestProgramStart::logText() const
{
    return ZoTestEnv::logText(QStringLiteral("vorpane"));
}

void TestProgramStart::secondStartHandsOver()
{
    // No graphics card notice may stop the first start.
    qputenv("VORPANE_CARDPROBE_ANSWER", "0");
    QProcess first;
    first.start(program(), QStringList());
    QVERIFY(first.waitForStarted());
    QVERIFY(ZoTestEnv::waitForProgramWindow(first));

    QProcess second;
    const QString deck = QDir::tempPath() + QStringLiteral("/talk with space.pptx");
    second.start(program(), {deck});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // It ended before making a window of its own.
    QVERIFY(!second.readAllStandardOutput().contains("command:close splash screen"));
    QCOMPARE(first.state(), QProcess::Running);
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QLatin1String("instance message: msg\t34002\t12345\t54321")), 10000);
    QVERIFY2(logText().contains(QLatin1String("instance message: args\t")
                                + QString::fromLatin1(QUrl::toPercentEncoding(deck))),
             qPrintable(logText()));

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

// Each start runs in its own folder and names its presentation relative to
// it; the running window takes both, the first start's first.
void TestProgramStart::presentationsNamedOnCommandLines()
{
    QVERIFY(ZoPresentationFixtures::useRealRenderer());
    const QString deck = ZoPresentationFixtures::plainDeck(1);
    QVERIFY(!deck.isEmpty());
    QTemporaryDir firstFolder, secondFolder;
    const QString opening = QDir(firstFolder.path()).canonicalPath() + QStringLiteral("/opening talk.pptx");
    const QString later = QDir(secondFolder.path()).canonicalPath() + QStringLiteral("/later talk.pptx");
    QVERIFY(QFile::copy(deck, opening));
    QVERIFY(QFile::copy(deck, later));
    const QString taskLine = QStringLiteral("task from the command line: ");

    qputenv("VORPANE_CARDPROBE_ANSWER", "0");
    QProcess first;
    first.setWorkingDirectory(firstFolder.path());
    first.start(program(), {QStringLiteral("opening talk.pptx")});
    QVERIFY(first.waitForStarted());
    QVERIFY(ZoTestEnv::waitForProgramWindow(first));
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(taskLine + opening), 30000);

    QProcess second;
    second.setWorkingDirectory(secondFolder.path());
    second.start(program(), {QStringLiteral("later talk.pptx"), QStringLiteral("nowhere.pptx")});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(taskLine + later), 30000);
    const QString log = logText();
    QVERIFY(log.indexOf(taskLine + opening) < log.indexOf(taskLine + later));
    QVERIFY(!log.contains(taskLine + QFileInfo(later).path() + QStringLiteral("/nowhere.pptx")));
    // Real tasks: the renderer draws the slides of both.
    QTRY_COMPARE_WITH_TIMEOUT(importedTaskFolders().size(), 2, 120000);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

ZO_TEST_MAIN_CORE_BIN(TestProgramStart)
#include "tst_programstart.moc"
