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
// and the hand-over from a second start to the running one; and without one,
// the answers that need no window.
class TestProgramStart : public QObject
{
    Q_OBJECT
private slots:
    void secondStartHandsOver();
    void presentationsNamedOnCommandLines();
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();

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
    QVERIFY(second.waitForFinished(kZoWaitMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // It ended before making a window of its own.
    QVERIFY(!second.readAllStandardOutput().contains("command:close splash screen"));
    QCOMPARE(first.state(), QProcess::Running);
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QLatin1String("instance message: msg\t34002\t12345\t54321")), kZoWaitMs);
    QVERIFY2(logText().contains(QLatin1String("instance message: args\t")
                                + QString::fromLatin1(QUrl::toPercentEncoding(deck))),
             qPrintable(logText()));

    first.terminate();
    QVERIFY(first.waitForFinished(kZoWaitMs));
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
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(taskLine + opening), kZoWaitMs);

    QProcess second;
    second.setWorkingDirectory(secondFolder.path());
    second.start(program(), {QStringLiteral("later talk.pptx"), QStringLiteral("nowhere.pptx")});
    QVERIFY(second.waitForFinished(kZoWaitMs));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(taskLine + later), kZoWaitMs);
    const QString log = logText();
    QVERIFY(log.indexOf(taskLine + opening) < log.indexOf(taskLine + later));
    QVERIFY(!log.contains(taskLine + QFileInfo(later).path() + QStringLiteral("/nowhere.pptx")));
    // Real tasks: the renderer draws the slides of both, after the renders
    // of the tests running beside this one.
    QTRY_COMPARE_WITH_TIMEOUT(importedTaskFolders().size(), 2, kZoRenderWaitMs);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(kZoWaitMs));
}

void TestProgramStart::helpAndVersionWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("platform");   // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<QString>("text");       // what it prints, whole
    const QString help = QStringLiteral("Usage: vorpane [presentation...]\n"
                                        "Turns presentations into videos.\n\n"
                                        "  --help     show this help and exit\n"
                                        "  --version  show the version and exit\n");
    const QString version = QStringLiteral("vorpane " VORPANE_VERSION "\n");
    QTest::newRow("help, no platform named") << "--help" << QString() << help;
    QTest::newRow("help, X named") << "--help" << "xcb" << help;
    QTest::newRow("version, no platform named") << "--version" << QString() << version;
    QTest::newRow("version, X named") << "--version" << "xcb" << version;
    QTest::newRow("help after a presentation") << "deck.pptx --help" << QString() << help;
}

// As on a console with no display, or over ssh without X forwarding.
void TestProgramStart::helpAndVersionWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, platform);
    QFETCH(QString, text);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QLatin1String(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program(), option.split(QLatin1Char(' ')));
    QVERIFY2(process.waitForFinished(2 * kZoWaitMs),
             qPrintable(QStringLiteral("vorpane %1 did not end within %2 s: %3")
                            .arg(option)
                            .arg(2 * kZoWaitMs / 1000)
                            .arg(process.errorString())));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(QStringLiteral("ended with %1 (%2); its errors: %3")
                            .arg(process.exitCode())
                            .arg(process.exitStatus() == QProcess::NormalExit ? "exit" : "crash", err)));
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), text);
}

ZO_TEST_MAIN_CORE_BIN(TestProgramStart)
#include "tst_programstart.moc"
