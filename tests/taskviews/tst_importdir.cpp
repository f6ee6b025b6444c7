/*
 * Checks ImportDirThread's folder import: the static test that decides from a path alone whether a
 * file is a presentation, the static helpers for a file's parent folder name and for the progress
 * line, and scanFolders, which turns a mixed list of folders and single paths into the files list.
 * Each data row feeds one comparison. The scan test builds a real tree in a temporary folder, runs
 * the scan (as another user when run by the superuser) and compares the collected paths in order.
 */
#include "importdirthread.h"
#include "zotestenv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

// The folder scan, the name test and the progress text of a folder import.
class TestImportDir : public QObject
{
    Q_OBJECT

private slots:
    void nameTest_data();
    void nameTest();
    void folderName_data();
    void folderName();
    void progressText_data();
    void progressText();
    void scan();
};

void TestImportDir::nameTest_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("taken");
    // Only these nine lower-case extensions pass.
    for (const char *ext : {"ppt", "pptx", "pptm", "pot", "potx", "potm", "pps", "ppsx", "ppsm"})
        QTest::newRow(ext) << QStringLiteral("/talks/a.") + QLatin1String(ext) << true;
    QTest::newRow("upper case is dropped") << "/talks/c.PPT" << false;
    QTest::newRow("other file") << "/talks/notes.txt" << false;
    // The extension must end the path: a known extension followed by more text, or by extra
    // letters, fails.
    QTest::newRow("extension inside the name") << "/talks/a.pptx.bak" << false;
    QTest::newRow("longer extension") << "/talks/a.pptxx" << false;
    QTest::newRow("spaces and quotes") << "/my talks/it's \"q3\".pptx" << true;
}

void TestImportDir::nameTest()
{
    QFETCH(QString, path);
    QFETCH(bool, taken);
    QCOMPARE(ImportDirThread::isPresentationName(path), taken);
}

void TestImportDir::folderName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    // The result is empty when the path has fewer than two slashes: /talks/intro.ppt gives talks,
    // but talks/intro.ppt gives nothing.
    QTest::newRow("nested") << "C:/talks/2010/intro.ppt" << "2010";
    QTest::newRow("posix") << "/home/u/decks/a.pptx" << "decks";
    QTest::newRow("one level") << "/talks/intro.ppt" << "talks";
    QTest::newRow("no slash") << "intro.ppt" << "";
    QTest::newRow("one slash") << "talks/intro.ppt" << "";
}

void TestImportDir::folderName()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(ImportDirThread::parentFolderName(path), folder);
}

void TestImportDir::progressText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("text");
    // The rows read elapsed as hundredths of a second, so 6100 is 00:01:01. Remaining time is
    // elapsed times (1 - fraction) / fraction: 50 at a fraction of 1/4 gives 150, which is 1.5 s,
    // shown cut down to 00:00:01.
    QTest::newRow("worked example") << 1 << 4 << qint64(50)
                                    << "Importing folder 2010...\n\n1 files completed.\tElapsed: 00:00:00,\tRemain: "
                                       "00:00:01";
    QTest::newRow("last file") << 3 << 3 << qint64(6100)
                               << "Importing folder 2010...\n\n3 files completed.\tElapsed: 00:01:01,\tRemain: "
                                  "00:00:00";
    QTest::newRow("an hour left") << 1 << 2 << qint64(360000)
                                  << "Importing folder 2010...\n\n1 files completed.\tElapsed: 01:00:00,\tRemain: "
                                     "01:00:00";
}

void TestImportDir::progressText()
{
    QFETCH(int, count);
    QFETCH(int, total);
    QFETCH(qint64, elapsed);
    QFETCH(QString, text);
    // The fraction is count / total in floating point; integer division would give 0 for 1 of 4.
    QCOMPARE(ImportDirThread::progressText(QStringLiteral("2010"), count, elapsed, double(count) / total), text);
}

// A tree with presentations in several cases, other files, a sub-folder with
// presentations and an unreadable sub-folder: one level, folder patterns
// ignore case, single paths pass the case-sensitive name test.
void TestImportDir::scan()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/talks/sub"));
    QDir().mkpath(root + QStringLiteral("/talks/locked"));
    QDir().mkpath(root + QStringLiteral("/locked2"));
    for (const char *name : {"talks/a.ppt", "talks/B.PPTX", "talks/notes.txt", "talks/c.ppsm", "talks/sub/d.pptx",
                             "talks/locked/e.pptx", "locked2/f.pptx", "single.PPT", "single.pptx"}) {
        QFile f(root + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(root + QStringLiteral("/talks"), QFile::permissions(root + QStringLiteral("/talks"))
                                                               | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Only the owner's write bit is left, so only the superuser could list locked2.
    QFile::setPermissions(root + QStringLiteral("/locked2"), QFileDevice::WriteOwner);
    // The superuser reads every folder: the scan then runs as an ordinary
    // user would see the tree (readability is checked for the real user).
    const bool superuser = ::geteuid() == 0;
    QStringList opened;
    if (superuser) {
        // Gives others the right to enter each folder from the root up to, but not including, /.
        // It notes the folders that lacked the right so it can be taken back after the scan.
        for (QString folder = root; folder.size() > 1; folder = QFileInfo(folder).path()) {
            const QFile::Permissions p = QFile::permissions(folder);
            if (!(p & QFileDevice::ExeOther)) {
                QFile::setPermissions(folder, p | QFileDevice::ExeOther);
                opened << folder;
            }
        }
        // The group ids change while the effective user is still root, and the saved ids stay 0 so
        // switching back is allowed; on the way back the user id is restored first for the same
        // reason.
        QVERIFY(::setresgid(65534, 0, 0) == 0 && ::setresuid(65534, 0, 0) == 0);
    }

    ImportDirThread thread;
    thread.scanFolders({root + QStringLiteral("/talks"), root + QStringLiteral("/single.PPT"),
                        root + QStringLiteral("/single.pptx"), root + QStringLiteral("/locked2"),
                        root + QStringLiteral("/missing.pptx"), root + QStringLiteral("/single.pptx")});
    if (superuser) {
        QVERIFY(::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0);
        for (const QString &folder : qAsConst(opened))
            QFile::setPermissions(folder, QFile::permissions(folder) & ~QFileDevice::ExeOther);
    }
    // Read and enter permissions come back so that removing the temporary folder can list and
    // delete the file in locked2.
    QFile::setPermissions(root + QStringLiteral("/locked2"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                  QFileDevice::ExeOwner);
    // From talks come only its own presentations, B.PPTX included, in the order shown. single.PPT
    // fails the case-sensitive name test, and locked2 yields nothing.
    QStringList expected{root + QStringLiteral("/talks/a.ppt"), root + QStringLiteral("/talks/B.PPTX"),
                               root + QStringLiteral("/talks/c.ppsm"), root + QStringLiteral("/single.pptx")};
    // Single paths are kept without checking that they exist, and a repeated path is kept twice.
    expected << root + QStringLiteral("/missing.pptx") << root + QStringLiteral("/single.pptx");
    QCOMPARE(thread.files, expected);
}

ZO_TEST_MAIN(TestImportDir)

#include "tst_importdir.moc"
