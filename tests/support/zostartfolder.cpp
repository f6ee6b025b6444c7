/*
 * Provides the shared data rows and setup for tests of a file chooser's start folder. addRows
 * declares the columns and rows. prepare, called inside a running row, reads that row's values and
 * builds the home folder and user-dirs.dirs to match. It returns the folder to remember and the
 * folder the chooser must open. homeFolders lists home so a test can show that opening the chooser
 * made no folder.
 */
#include "zostartfolder.h"
#include "zotestenv.h"

#include <QDir>
#include <QtTest>

namespace ZoStartFolder {

namespace {

// The folder name user-dirs.dirs gives in the "xdg" rows, different from the usual name.
const QString kOtherName = QStringLiteral("Elsewhere");

} // namespace

void addRows()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("start");
    // Declared for the tests and never fetched by prepare.
    QTest::addColumn<bool>("realDialog");

    QTest::newRow("first time, no folder of its kind") << "" << "none" << "home" << true;
    QTest::newRow("first time, the usual folder") << "" << "standard" << "own" << true;
    QTest::newRow("first time, the folder user-dirs names") << "" << "xdg" << "own" << false;
    QTest::newRow("first time, user-dirs names a missing folder") << "" << "xdg gone" << "home" << false;
    QTest::newRow("remembered folder removed") << "gone" << "standard" << "own" << false;
    QTest::newRow("remembered folder removed, no folder of its kind") << "gone" << "none" << "home" << true;
    QTest::newRow("remembered folder") << "kept" << "standard" << "kept" << false;
}

Case prepare(const QString &kind, const QString &standardName, const QString &scratch)
{
    QFETCH(QString, remembered);
    QFETCH(QString, own);
    QFETCH(QString, start);
    const QString standard = QDir::homePath() + QLatin1Char('/') + standardName;
    const QString other = QDir::homePath() + QLatin1Char('/') + kOtherName;
    // Both candidates are removed first, so folders from an earlier row do not carry over.
    QDir(standard).removeRecursively();
    QDir(other).removeRecursively();
    // Only the two "xdg" cases name a folder; an empty path drops any naming left by an earlier
    // row.
    ZoTestEnv::setXdgUserDir(kind, own.startsWith(QLatin1String("xdg")) ? other : QString());
    if (own == QLatin1String("standard"))
        QDir().mkpath(standard);
    if (own == QLatin1String("xdg"))
        QDir().mkpath(other);
    if (own == QLatin1String("xdg gone"))
        QDir().mkpath(standard);   // the usual name does not stand in for the named one

    const QString kept = scratch + QStringLiteral("/kept");
    // The remembered folder is always made; scratch/gone never is, which makes it the removed one.
    QDir().mkpath(kept);
    Case c;
    if (remembered == QLatin1String("kept"))
        c.remembered = kept;
    else if (remembered == QLatin1String("gone"))
        c.remembered = scratch + QStringLiteral("/gone");
    // For example, the row "remembered folder removed" with "standard" expects
    // home/<standardName>, because the remembered folder is missing.
    if (start == QLatin1String("kept"))
        c.expected = kept;
    else if (start == QLatin1String("own"))
        c.expected = own == QLatin1String("xdg") ? other : standard;
    else
        c.expected = QDir::homePath();
    return c;
}

QStringList homeFolders()
{
    // Hidden folders are included and the list is sorted by name, so lists taken before and after
    // opening a chooser compare directly.
    return QDir::home().entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace ZoStartFolder
