/*
 * Tests the Vorpaneunits helpers: unique names and paths, name and folder validation, parsing of
 * sizes, ratios, bitrates and media times, media report reading, disk space and writability
 * checks, file copying and removal in task folders, Office registry values, killing processes by
 * name, and choosing the temporary folder. Several helpers are steered through ZoPref keys such as
 * "comboBoxTempFolder_history" and "comboBoxDestOutput_history", which the tests set before a call
 * and in many cases clear right after it. The temp-folder tests build real folders, links, files
 * owned by other users and read-only places in the file system, and compare the refusal text the
 * helpers produce.
 */
#include "zotestenv.h"
#include "vorpaneunits.h"
#include "zoconsoleprocess.h"
#include "zoplatform.h"
#include "zopref.h"
#include "zoregistry.h"
#include "zoprocessgroup.h"
#include "zotestmounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

class TestVorpaneunits : public QObject
{
    Q_OBJECT
private slots:
    void uniqueStringsDiffer();
    void uniqueFileNameNeverExisting();
    void uniqueFileNameSkipsWhateverHasTheName_data();
    void uniqueFileNameSkipsWhateverHasTheName();
    void nameValidation_data();
    void nameValidation();
    void folderValidation_data();
    void folderValidation();
    void bitrate_data();
    void bitrate();
    void fileSizeText_data();
    void fileSizeText();
    void adjustSizeToRatio_data();
    void adjustSizeToRatio();
    void parseSize_data();
    void parseSize();
    void parseRatio_data();
    void parseRatio();
    void mediaTimeToMs_data();
    void mediaTimeToMs();
    void parseReport_data();
    void parseReport();
    void reportWithinFirstHundredLines();
    void diskSpaceAndWritability();
    void copyBmpReplacesPictures();
    void deleteFolderKeepsImageFolder();
    void officeValuesSavedAndRestored();
    void killProcessByExactName();
    void defaultTempFolderIsTheUsersOwn();
    void storedOldDefaultTempFolderMoves_data();
    void storedOldDefaultTempFolderMoves();
    void oldDefaultLosesTheUsersTaskFolders();
    void oldDefaultNotTheUsersIsLeftAlone_data();
    void oldDefaultNotTheUsersIsLeftAlone();
    void storedTempFolderResolved_data();
    void storedTempFolderResolved();
    void tempFolderRefusalLoggedOnce();
};

void TestVorpaneunits::uniqueStringsDiffer()
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString s = Vorpaneunits::GetUniqueString();
        // exactMatch needs the whole string to be thirteen digits, an underscore and a counter.
        // Fifty calls must give fifty distinct strings.
        QVERIFY(QRegExp(QStringLiteral("\\d{13}_\\d+")).exactMatch(s));
        QVERIFY(!seen.contains(s));
        seen.insert(s);
    }
    // The folder gets a separator if it has none. The extension may be given with or without its
    // dot. An empty extension leaves no dot anywhere in the path.
    QVERIFY(Vorpaneunits::GetUniqueFilePath(QStringLiteral("/w"), QStringLiteral("wav")).startsWith(QStringLiteral("/w/")));
    QVERIFY(Vorpaneunits::GetUniqueFilePath(QStringLiteral("/w/"), QStringLiteral(".wav")).endsWith(QStringLiteral(".wav")));
    QVERIFY(!Vorpaneunits::GetUniqueFilePath(QStringLiteral("/w/"), QString()).contains(QLatin1Char('.')));
}

void TestVorpaneunits::uniqueFileNameNeverExisting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talk.mp4"));
    // A free name comes back as it is. Once the file exists, _0 goes before the extension.
    QCOMPARE(Vorpaneunits::MakeUniqueFileName(path), path);
    QFile(path).open(QIODevice::WriteOnly);
    QCOMPARE(Vorpaneunits::MakeUniqueFileName(path), dir.filePath(QStringLiteral("talk_0.mp4")));
    // With _0 .. _99 taken the next free name is _100, never an existing file.
    for (int n = 0; n < 100; ++n)
        QFile(dir.filePath(QStringLiteral("talk_%1.mp4").arg(n))).open(QIODevice::WriteOnly);
    QCOMPARE(Vorpaneunits::MakeUniqueFileName(path), dir.filePath(QStringLiteral("talk_100.mp4")));
    // A dotted folder with an extension-less file keeps the folder intact.
    QDir(dir.path()).mkdir(QStringLiteral("v1.2"));
    const QString bare = dir.filePath(QStringLiteral("v1.2/out"));
    QFile(bare).open(QIODevice::WriteOnly);
    QCOMPARE(Vorpaneunits::MakeUniqueFileName(bare), dir.filePath(QStringLiteral("v1.2/out_0")));
}

// A name is taken by anything the folder holds under it, a link included,
// whether or not the link leads anywhere.
void TestVorpaneunits::uniqueFileNameSkipsWhateverHasTheName_data()
{
    // "what" names the thing that holds talk.mp4 before the call, and "expected" is the name that
    // must come back.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a file") << "file" << "talk_0.mp4";
    QTest::newRow("a folder") << "folder" << "talk_0.mp4";
    QTest::newRow("a link to a file") << "link to a file" << "talk_0.mp4";
    QTest::newRow("a link to a folder") << "link to a folder" << "talk_0.mp4";
    QTest::newRow("a dangling link") << "dangling link" << "talk_0.mp4";
    // Dangling links at both talk.mp4 and talk_0.mp4 push the result on to talk_1.mp4.
    QTest::newRow("dangling links at the name and its first number") << "two dangling links" << "talk_1.mp4";
}

void TestVorpaneunits::uniqueFileNameSkipsWhateverHasTheName()
{
    QFETCH(QString, what);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talk.mp4"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // A real file and a real folder under "elsewhere" are the targets for the links that lead
    // somewhere.
    const QString file = elsewhere + QStringLiteral("/video.mp4");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    // This path does not exist, so a link to it dangles. A check that follows links would see no
    // file there.
    const QString gone = QStringLiteral("/media/unplugged/talk.mp4");
    if (what == QLatin1String("file"))
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (what == QLatin1String("link to a file"))
        QVERIFY(QFile::link(file, path));
    else if (what == QLatin1String("link to a folder"))
        QVERIFY(QFile::link(elsewhere, path));
    else
        QVERIFY(QFile::link(gone, path));
    // This second dangling link is added on top of the one the else branch has just made at
    // talk.mp4.
    if (what == QLatin1String("two dangling links"))
        QVERIFY(QFile::link(gone, dir.filePath(QStringLiteral("talk_0.mp4"))));

    QCOMPARE(Vorpaneunits::MakeUniqueFileName(path), dir.filePath(expected));
}

void TestVorpaneunits::nameValidation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asFile");
    QTest::addColumn<bool>("asDir");
    QTest::newRow("plain") << "talk" << true << true;
    // Reserved device names are refused only in upper case and only without an extension: "CON"
    // fails, while "con" and "CON.txt" pass.
    QTest::newRow("CON") << "CON" << false << false;
    QTest::newRow("con") << "con" << true << true;
    QTest::newRow("CON.txt") << "CON.txt" << true << true;
    QTest::newRow("LPT9") << "LPT9" << false << false;
    // A trailing dot or blank is allowed in a file name but not in a folder name.
    QTest::newRow("trailing dot") << "talk." << true << false;
    QTest::newRow("trailing blank") << "talk " << true << false;
    // A trailing tab, a leading dot or blank, '?', '|', '\' and the empty name are refused for
    // both kinds.
    QTest::newRow("trailing tab") << "talk\t" << false << false;
    QTest::newRow("leading dot") << ".talk" << false << false;
    QTest::newRow("leading blank") << " talk" << false << false;
    QTest::newRow("question mark") << "why?" << false << false;
    QTest::newRow("pipe") << "a|b" << false << false;
    QTest::newRow("backslash") << "a\\b" << false << false;
    QTest::newRow("empty") << "" << false << false;
    // Non-ASCII letters pass for both.
    QTest::newRow("letters") << QString::fromUtf8("Zürich Ω") << true << true;
}

void TestVorpaneunits::nameValidation()
{
    QFETCH(QString, name);
    QFETCH(bool, asFile);
    QFETCH(bool, asDir);
    QCOMPARE(Vorpaneunits::IsFileNameValid(name), asFile);
    QCOMPARE(Vorpaneunits::IsDirNameValid(name), asDir);
}

void TestVorpaneunits::folderValidation_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    // A folder path must be absolute. The root alone is valid, and a hidden folder along the way
    // is fine.
    QTest::newRow("root") << "/" << true;
    QTest::newRow("two levels") << "/home/ann" << true;
    QTest::newRow("hidden folder") << "/home/ann/.cache/v" << true;
    QTest::newRow("relative") << "home/ann" << false;
    QTest::newRow("empty") << "" << false;
    // Empty components, from a trailing or doubled separator, are refused. So are "." and "..",
    // reserved names and forbidden characters in any component.
    QTest::newRow("trailing separator") << "/home/ann/" << false;
    QTest::newRow("doubled separator") << "/home//ann" << false;
    QTest::newRow("reserved name") << "/home/CON" << false;
    QTest::newRow("dot") << "/home/./ann" << false;
    QTest::newRow("dot dot") << "/home/../ann" << false;
    QTest::newRow("forbidden char") << "/home/a:b" << false;
    // One slash plus 4095 letters makes 4096 characters, which is refused as too long.
    QTest::newRow("too long") << QStringLiteral("/") + QString(4095, QLatin1Char('a')) << false;
}

void TestVorpaneunits::folderValidation()
{
    QFETCH(QString, path);
    QFETCH(bool, valid);
    QCOMPARE(Vorpaneunits::IsFolderNameValid(path), valid);
}

void TestVorpaneunits::bitrate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // A bitrate is digits directly followed by K or k. A missing unit, a blank before it, or no
    // digits all fail.
    QTest::newRow("128K") << "128K" << true;
    QTest::newRow("128k") << "128k" << true;
    QTest::newRow("128") << "128" << false;
    QTest::newRow("128 K") << "128 K" << false;
    QTest::newRow("K") << "K" << false;
}

void TestVorpaneunits::bitrate()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(Vorpaneunits::IsBitrateValid(text), valid);
}

void TestVorpaneunits::fileSizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1023") << qint64(1023) << "1023B";
    QTest::newRow("1536") << qint64(1536) << "1.50 KB";
    // Each step is a power of 1024, shown with two decimals. As with formatSizeText, 1000 GiB
    // already shows as 1.00 TB.
    QTest::newRow("3 MiB") << qint64(3 << 20) << "3.00 MB";
    QTest::newRow("2 GiB") << (qint64(2) << 30) << "2.00 GB";
    QTest::newRow("1000 GiB is T") << qint64(1000) * (qint64(1) << 30) << "1.00 TB";
}

void TestVorpaneunits::fileSizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(Vorpaneunits::FormatFileSize(bytes), text);
}

void TestVorpaneunits::adjustSizeToRatio_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("expected");
    // The other side grows to fit the ratio and the given one stays. Here 768 × 16/9 = 1365.3
    // gives 1365, which is odd and lowered to the even 1364.
    QTest::newRow("wider, odd lowered") << 1025 << 768 << 16.0 / 9.0 << QSize(1364, 768);
    // 1280 / (4/3) gives a height of 960, so the height grows here.
    QTest::newRow("taller") << 1280 << 720 << 4.0 / 3.0 << QSize(1280, 960);
    // A ratio as small as 0.005 leaves the size unchanged, and so does a zero height.
    QTest::newRow("tiny ratio") << 1280 << 720 << 0.005 << QSize(1280, 720);
    QTest::newRow("already") << 1280 << 720 << 16.0 / 9.0 << QSize(1280, 720);
    QTest::newRow("zero height") << 1280 << 0 << 1.5 << QSize(1280, 0);
}

void TestVorpaneunits::adjustSizeToRatio()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, ratio);
    QFETCH(QSize, expected);
    QCOMPARE(Vorpaneunits::AdjustSizeToRatio(w, h, ratio), expected);
}

void TestVorpaneunits::parseSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    // The sides are split at a lower-case x or a star, with blanks allowed around it.
    QTest::newRow("x") << "640x480" << QSize(640, 480);
    QTest::newRow("star") << "640 * 480" << QSize(640, 480);
    QTest::newRow("spaced x") << "640 x 480" << QSize(640, 480);
    // A capital X, empty text or three parts give 0x0. A side that is no number becomes 0 on its
    // own, so "ax480" gives 0x480.
    QTest::newRow("capital X") << "640X480" << QSize(0, 0);
    QTest::newRow("empty") << "" << QSize(0, 0);
    QTest::newRow("three parts") << "1x2x3" << QSize(0, 0);
    QTest::newRow("not a number") << "ax480" << QSize(0, 480);
}

void TestVorpaneunits::parseSize()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QCOMPARE(Vorpaneunits::ParseSize(text), size);
}

void TestVorpaneunits::parseRatio_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ratio");
    // "w:h" and "w / h" are divided out, and a single number is used as it is. A zero denominator
    // or a word such as "Auto" gives 0.
    QTest::newRow("colon") << "16:9" << 16.0 / 9.0;
    QTest::newRow("slash") << "16 / 9" << 16.0 / 9.0;
    QTest::newRow("plain") << "1.5" << 1.5;
    QTest::newRow("zero denominator") << "4:0" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("Auto") << "Auto" << 0.0;
}

void TestVorpaneunits::parseRatio()
{
    QFETCH(QString, text);
    QFETCH(double, ratio);
    // 16/9 has no exact double, so the ratio is compared within a small tolerance.
    QVERIFY(qAbs(Vorpaneunits::ParseRatio(text) - ratio) < 1e-9);
}

void TestVorpaneunits::mediaTimeToMs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms");
    // 1 h 2 min 3 s is 3723 s, or 3723000 ms.
    QTest::newRow("no fraction") << "1:2:3" << qint64(3723000);
    // Only the three-field form is read, so "01:02" gives 0.
    QTest::newRow("two fields") << "01:02" << qint64(0);
    // Fraction digits are read down to milliseconds: ".5" gives 500 ms and ".35" gives 350.
    QTest::newRow("one digit is tenths") << "00:00:05.5" << qint64(5500);
    QTest::newRow("two digits") << "00:01:02.35" << qint64(62350);
    QTest::newRow("three digits") << "00:00:01.123" << qint64(1123);
    // Digits past the third are cut, not rounded, so ".12345" gives 123 ms.
    QTest::newRow("extra digits cut") << "00:00:01.12345" << qint64(1123);
    QTest::newRow("hours") << "02:00:00.00" << qint64(7200000);
    // "N/A", which a report can hold in place of a time, gives 0.
    QTest::newRow("N/A") << "N/A" << qint64(0);
}

void TestVorpaneunits::mediaTimeToMs()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    QCOMPARE(Vorpaneunits::MediaTimeToMs(text), ms);
}

void TestVorpaneunits::parseReport_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("duration");
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // parseInfo returns, as text, the duration of the audio stream in the report's XML.
    QTest::newRow("audio") << head + "<media duration=\"00:00:02.50\"><stream type=\"audio\" duration=\"00:00:02.50\"/></media>"
                           << "00:00:02.50";
    // When the audio stream says "N/A", the duration on the media element is used.
    QTest::newRow("N/A falls back to media") << head + "<media duration=\"00:05:00.00\"><stream type=\"audio\" duration=\"N/A\"/></media>"
                                             << "00:05:00.00";
    // The audio stream's own 8 s wins over the 9 s of the video stream and of the media element.
    QTest::newRow("video first") << head + "<media duration=\"00:00:09.00\"><stream type=\"video\" duration=\"00:00:09.00\"/>"
                                           "<stream type=\"audio\" duration=\"00:00:08.00\"/></media>"
                                 << "00:00:08.00";
    // Without an audio stream the result is empty, and the same goes for XML that does not parse.
    QTest::newRow("no audio") << head + "<media duration=\"00:00:09.00\"><stream type=\"video\" duration=\"00:00:09.00\"/></media>"
                              << "";
    QTest::newRow("broken") << "<media" << "";
}

void TestVorpaneunits::parseReport()
{
    QFETCH(QString, xml);
    QFETCH(QString, duration);
    QCOMPARE(parseInfo(xml), duration);
}

void TestVorpaneunits::reportWithinFirstHundredLines()
{
    const QString report = QStringLiteral("<?xml version=\"1.0\"?>\n<media duration=\"00:00:01.00\">\n"
                                          "  <stream type=\"audio\" duration=\"00:00:01.00\"/>\n</media>\n");
    // run starts a shell that writes noiseLines lines of noise to stderr before the report.
    // GetMediaXml reads the report from that output, and its duration is converted to
    // milliseconds.
    auto run = [&](int noiseLines) {
        ZoConsoleProcess probe;
        // The report's first line comes out as line noiseLines + 1 of stderr.
        probe.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("i=0; while [ $i -lt %1 ]; do echo noise >&2; i=$((i+1)); done; printf '%2' >&2")
                                               .arg(noiseLines).arg(report)});
        // Waiting for the shell to finish makes sure all of its output is there before it is read.
        probe.waitForFinished(5000);
        return Vorpaneunits::MediaTimeToMs(parseInfo(Vorpaneunits::GetMediaXml(&probe)));
    };
    // After 10 noise lines the report is found and gives 1000 ms. After 100 it starts too late to
    // be seen, and the result is 0.
    QCOMPARE(run(10), qint64(1000));
    QCOMPARE(run(100), qint64(0));
}

void TestVorpaneunits::diskSpaceAndWritability()
{
    QTemporaryDir out, temp;
    // The output and temp folders are set through the preference keys that the disk space check
    // reads.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), out.path());
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), temp.path());
    const bool enough = Vorpaneunits::HasEnoughDiskSpace();
    // The check is expected to pass exactly when the temp folder has at least 314572800 bytes (300
    // × 1024 × 1024) free.
    QCOMPARE(enough, ZoPlatform::bytesAvailable(temp.path()) >= 314572800);
    // DiskSpaceProblem has text only when the space is short.
    QCOMPARE(Vorpaneunits::DiskSpaceProblem().isEmpty(), enough);
    QVERIFY(Vorpaneunits::IsFolderWritable(out.path()));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 0);     // the probe file is gone
    // A folder under /proc is expected to be refused.
    QVERIFY(!Vorpaneunits::IsFolderWritable(QStringLiteral("/proc/1")));
    // Root bypasses permission bits, so the read-only case runs only for other users. Write
    // permission is given back afterwards so that QTemporaryDir can delete the folder.
    if (::getuid() != 0) {
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!Vorpaneunits::IsFolderWritable(out.path()));
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // An output folder whose file system cannot be asked fails, whatever the temp folder has.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), QString());
    QVERIFY(!Vorpaneunits::HasEnoughDiskSpace());
    // The problem text is split into lines. The first line must match the fixed sentence exactly
    // as it stands, and the second must begin with the output folder's free space.
    const QStringList told = Vorpaneunits::DiskSpaceProblem().split(QLatin1Char('\n'));
    QVERIFY2(told.size() >= 2, qPrintable(told.join(QLatin1Char('|'))));
    QCOMPARE(told.at(0), QStringLiteral("No enough free space in the output folder, please clear up enough space at first."));
    QVERIFY2(told.at(1).startsWith(QLatin1String("The free space of the output folder ")), qPrintable(told.at(1)));
}

void TestVorpaneunits::copyBmpReplacesPictures()
{
    QTemporaryDir root;
    const QString src = root.filePath(QStringLiteral("image")), dst = root.filePath(QStringLiteral("image_bak"));
    QDir().mkpath(src);
    QDir().mkpath(dst);
    // Each picture holds its own name as content, so a copy can be traced back to its source.
    for (const char *n : {"1.bmp", "2.bmp"}) {
        QFile f(src + QLatin1Char('/') + QLatin1String(n));
        f.open(QIODevice::WriteOnly);
        f.write(n);
    }
    QFile(dst + QStringLiteral("/9.bmp")).open(QIODevice::WriteOnly);
    QFile(dst + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    // With false, the pictures already in dst are replaced: 9.bmp goes and the two sources arrive.
    // keep.txt is not a picture and stays.
    Vorpaneunits::CopyBmpFiles(src, dst, false);
    // QDir lists entries sorted by name, so the order is fixed.
    QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{QStringLiteral("1.bmp"), QStringLiteral("2.bmp"), QStringLiteral("keep.txt")}));
    // With true, the pictures leave the source: dst has no .bmp left, and src's 2.bmp holds its
    // original content again.
    Vorpaneunits::CopyBmpFiles(dst, src, true);
    QCOMPARE(QDir(dst).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), 0);
    QFile back(src + QStringLiteral("/2.bmp"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("2.bmp"));
}

void TestVorpaneunits::deleteFolderKeepsImageFolder()
{
    QTemporaryDir root;
    const QString w = root.filePath(QStringLiteral("work"));
    QDir().mkpath(w + QStringLiteral("/image"));
    QDir().mkpath(w + QStringLiteral("/frames/sub"));
    QFile(w + QStringLiteral("/1.bzp")).open(QIODevice::WriteOnly);
    QFile(w + QStringLiteral("/.vorpane-task")).open(QIODevice::WriteOnly);
    QFile(w + QStringLiteral("/frames/sub/1.png")).open(QIODevice::WriteOnly);
    QFile(w + QStringLiteral("/image/1.bmp")).open(QIODevice::WriteOnly);
    // The path may end with a separator. With false, the "image" subfolder and its picture are
    // kept, so the folder cannot go and the call returns false.
    QVERIFY(!Vorpaneunits::DeleteFolder(w + QLatin1Char('/'), false));
    QVERIFY(QFile::exists(w + QStringLiteral("/image/1.bmp")));
    // Files with a dot, and other subfolders with everything inside them, are removed all the
    // same.
    QVERIFY(!QFile::exists(w + QStringLiteral("/1.bzp")));
    QVERIFY(!QDir(w + QStringLiteral("/frames")).exists());
    // With true, "image" goes as well, and then the folder itself.
    QVERIFY(Vorpaneunits::DeleteFolder(w, true));
    QVERIFY(!QDir(w).exists());
    // A folder that no longer exists counts as deleted.
    QVERIFY(Vorpaneunits::DeleteFolder(w, true));     // already gone
    // A file without a dot is never removed, so the folder stays.
    QDir().mkpath(w);
    QFile(w + QStringLiteral("/README")).open(QIODevice::WriteOnly);
    QVERIFY(!Vorpaneunits::DeleteFolder(w, true));
    QVERIFY(QFile::exists(w + QStringLiteral("/README")));
}

void TestVorpaneunits::officeValuesSavedAndRestored()
{
    const QString sub = QStringLiteral("Common\\Graphics");
    const QString k12 = QStringLiteral("HKCU\\Software\\Microsoft\\Office\\12.0\\Common\\Graphics");
    // Only the 12.0 key exists beforehand, holding 7 under DisableHardware.
    QVERIFY(ZoRegistry::createKey(k12));
    QVERIFY(ZoRegistry::writeDword(k12, QStringLiteral("DisableHardware"), 7));
    // The first argument is the value to write under the sub-key of each Office version.
    QVERIFY(Vorpaneunits::SetOfficeRegDword(1, sub, QStringLiteral("DisableHardware")));
    // All five version keys read 1 afterwards, so keys that did not exist have been created.
    for (const char *v : {"14.0", "12.0", "11.0", "10.0", "9.0"}) {
        const QString key = QStringLiteral("HKCU\\Software\\Microsoft\\Office\\%1\\Common\\Graphics").arg(QLatin1String(v));
        quint32 value = 0;
        QVERIFY(ZoRegistry::readDword(key, QStringLiteral("DisableHardware"), &value));
        QCOMPARE(value, 1u);
    }
    quint32 saved = 0;
    // The earlier 7 is kept under the same name with "_orgbak" appended.
    QVERIFY(ZoRegistry::readDword(k12, QStringLiteral("DisableHardware_orgbak"), &saved));
    QCOMPARE(saved, 7u);
    // Restoring puts the saved 7 back under the original name.
    QVERIFY(Vorpaneunits::RestoreOfficeRegDword(sub, QStringLiteral("DisableHardware")));
    quint32 value = 0;
    QVERIFY(ZoRegistry::readDword(k12, QStringLiteral("DisableHardware"), &value));
    QCOMPARE(value, 7u);
    // With nothing saved under that name, there is nothing to restore and the call fails.
    QVERIFY(!Vorpaneunits::RestoreOfficeRegDword(QStringLiteral("Never\\Set"), QStringLiteral("X")));
}

void TestVorpaneunits::killProcessByExactName()
{
    QTemporaryDir dir;
    // A name of its own: killing by name reaches every process of the user,
    // and other tests run real recorders meanwhile.
    const QString victim = dir.filePath(QStringLiteral("vorpane-kill-probe"));
    const QString bystander = dir.filePath(QStringLiteral("vorpane-kill-probe2"));
    // Copies of sleep give the processes names of their own. The bystander's name only begins with
    // the victim's, so it shows whether the name match is exact.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), victim));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), bystander));
    QProcess a, b, elsewhere;
    a.start(victim, {QStringLiteral("30")});
    b.start(bystander, {QStringLiteral("30")});
    // Same name, but another temporary folder: it reaches other shared
    // blocks (another test run), so it is none of ours to end.
    QProcessEnvironment other = QProcessEnvironment::systemEnvironment();
    // The third process runs the victim binary but sees a different TMPDIR.
    other.insert(QStringLiteral("TMPDIR"), dir.path());
    elsewhere.setProcessEnvironment(other);
    elsewhere.start(victim, {QStringLiteral("30")});
    QVERIFY(a.waitForStarted() && b.waitForStarted() && elsewhere.waitForStarted());
    // Polling waits until the processes can be found by name before the kill is tried.
    QTRY_VERIFY(ZoProcessGroup::findByName(QStringLiteral("vorpane-kill-probe")).contains(pid_t(a.processId())));
    QTRY_VERIFY(ZoProcessGroup::findByName(QStringLiteral("vorpane-kill-probe")).contains(pid_t(elsewhere.processId())));
    Vorpaneunits::KillProcessByName(QStringLiteral("vorpane-kill-probe"));
    // Only the process with the exact name and the test's own environment must end.
    QVERIFY(a.waitForFinished(kZoWaitMs));
    QCOMPARE(b.state(), QProcess::Running);
    QCOMPARE(elsewhere.state(), QProcess::Running);
    // The survivors are killed here, so no sleep outlives the test.
    for (QProcess *p : {&b, &elsewhere}) {
        p->kill();
        p->waitForFinished();
    }
}

void TestVorpaneunits::defaultTempFolderIsTheUsersOwn()
{
    // The per-user folder is "vorpane-" plus the uid, directly under the system temp path, with
    // "work" below it.
    const QString own = QDir::tempPath() + QStringLiteral("/vorpane-") + QString::number(::getuid());
    QCOMPARE(Vorpaneunits::GetDefaultTempFolder(), own + QStringLiteral("/work"));
    // Made before anything below it, closed to everyone else.
    QCOMPARE(QFile::permissions(own), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

void TestVorpaneunits::storedOldDefaultTempFolderMoves_data()
{
    // The old default is one shared folder per program name, below "VorpaneProject" in the system
    // temp path.
    const QString old = QDir::tempPath() + QStringLiteral("/VorpaneProject/") + QCoreApplication::applicationName();
    const QString mine = QDir::tempPath() + QStringLiteral("/my work");
    const QString now = Vorpaneunits::GetDefaultTempFolder();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("expectedHistory");
    // The default is kept as no path at all, to be found anew at each start.
    QTest::newRow("the old default") << old << QStringList{old, mine} << QString() << QStringList{mine};
    // A trailing slash still counts as the old default. It is dropped from the history, wherever
    // it stands in the list.
    QTest::newRow("the old default, written with a slash") << old + QLatin1Char('/') << QStringList{mine, old + QLatin1Char('/')}
                                                   << QString() << QStringList{mine};
    // A chosen folder stays stored. Only the old default leaves the history.
    QTest::newRow("a folder of the user's choice") << mine << QStringList{mine, old} << mine << QStringList{mine};
    // The current default in the history stays. Only the old one is removed.
    QTest::newRow("both defaults in the history") << mine << QStringList{now, old} << mine << QStringList{now};
    // The current default stored as a path is cleared as well, so it is found anew at the next
    // start.
    QTest::newRow("the default stored as a path") << now << QStringList{mine} << QString() << QStringList{mine};
    QTest::newRow("nothing stored") << QString() << QStringList() << QString() << QStringList();
}

void TestVorpaneunits::storedOldDefaultTempFolderMoves()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, history);
    QFETCH(QString, expected);
    QFETCH(QStringList, expectedHistory);
    const QString key = QStringLiteral("comboBoxTempFolder_history");
    // Both keys are cleared first, so each row starts from nothing but what it stores.
    ZoPref::setValue(key, QVariant());
    ZoPref::setValue(key + QStringLiteral("_list"), QVariant());
    if (!stored.isEmpty())
        ZoPref::setValue(key, stored);
    if (!history.isEmpty())
        ZoPref::setValue(key + QStringLiteral("_list"), history);
    Vorpaneunits::MoveOldDefaultTempFolder();
    QCOMPARE(ZoPref::value(key).toString(), expected);
    QCOMPARE(ZoPref::value(key + QStringLiteral("_list")).toStringList(), expectedHistory);
}

// The old default was one folder for every user: only the marked task
// folders of this user go, and nothing a link leads to.
void TestVorpaneunits::oldDefaultLosesTheUsersTaskFolders()
{
    const QString old = QDir::tempPath() + QStringLiteral("/VorpaneProject/") + QCoreApplication::applicationName();
    const QString mark = QStringLiteral("/.vorpane-task");
    // A task folder, as the clean-up is expected to see it, has the ".vorpane-task" mark and a
    // picture inside "image".
    const auto makeTaskFolder = [&mark](const QString &folder) {
        return QDir().mkpath(folder + QStringLiteral("/image")) && QFile(folder + mark).open(QIODevice::WriteOnly)
            && QFile(folder + QStringLiteral("/image/1.bmp")).open(QIODevice::WriteOnly);
    };
    QTemporaryDir elsewhere;
    // A marked folder named like GetUniqueString output: it must be removed.
    QVERIFY(makeTaskFolder(old + QStringLiteral("/1212101010101_0")));
    // An unmarked folder must stay.
    QVERIFY(QDir().mkpath(old + QStringLiteral("/kept by the user")));
    QVERIFY(makeTaskFolder(elsewhere.filePath(QStringLiteral("linked"))));
    // A link to a marked folder elsewhere: the link itself stays, and nothing in its target is
    // touched.
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("linked")), old + QStringLiteral("/1212101010101_1")));
    QString othersFolder;
    // As root, a marked folder handed to another uid stands for someone else's task, which must
    // survive.
    if (::getuid() == 0) {
        othersFolder = old + QStringLiteral("/1212101010101_2");
        QVERIFY(makeTaskFolder(othersFolder));
        QVERIFY(::chown(QFile::encodeName(othersFolder).constData(), 65534, 65534) == 0);
    }
    // The old default is stored as the temp folder, so the move has something to clean up.
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), old);

    Vorpaneunits::MoveOldDefaultTempFolder();
    QVERIFY(!QFileInfo::exists(old + QStringLiteral("/1212101010101_0")));
    QVERIFY(QFileInfo(old + QStringLiteral("/kept by the user")).isDir());
    QVERIFY(QFileInfo(old + QStringLiteral("/1212101010101_1")).isSymLink());
    QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("linked/image/1.bmp"))));
    if (!othersFolder.isEmpty())
        QVERIFY(QFileInfo::exists(othersFolder + QStringLiteral("/image/1.bmp")));
    // The shared company folder is removed at the end, so later tests do not find it.
    QDir(QDir::tempPath() + QStringLiteral("/VorpaneProject")).removeRecursively();
}

// The old default lay in the shared temporary folder, where anyone can put
// a link under its name, or make the folder first and later swap what lies
// in it: the clean-up goes only through folders of this user.
void TestVorpaneunits::oldDefaultNotTheUsersIsLeftAlone_data()
{
    QTest::addColumn<QString>("part");   // the part of the old default that is not the user's
    QTest::addColumn<bool>("isLink");    // a link, or another user's folder
    const QString program = "VorpaneProject/" + QCoreApplication::applicationName();
    QTest::newRow("the company folder is a link") << "VorpaneProject" << true;
    QTest::newRow("the program folder is a link") << program << true;
    QTest::newRow("the company folder is another user's") << "VorpaneProject" << false;
    QTest::newRow("the program folder is another user's") << program << false;
}

// One component of the old default path is replaced by a link to a folder elsewhere or by a folder
// owned by another uid. A marked task folder reached through it must survive the clean-up.
void TestVorpaneunits::oldDefaultNotTheUsersIsLeftAlone()
{
    QFETCH(QString, part);
    QFETCH(bool, isLink);
    if (!isLink && ::getuid() != 0)
        QSKIP("only root can give a folder to another user");
    const QString company = QDir::tempPath() + QStringLiteral("/VorpaneProject");
    const auto clear = [&company] {
        QFile::remove(company);   // a link goes as a file; a folder stays for the next line
        QDir(company).removeRecursively();
    };
    clear();
    // The guard clears the company folder again when the test leaves, even after a failed check.
    const auto cleared = qScopeGuard(clear);
    QTemporaryDir elsewhere;
    const QString partPath = QDir::tempPath() + QLatin1Char('/') + part;
    const QString target = isLink ? elsewhere.filePath(QStringLiteral("target")) : partPath;
    // When part is the company folder alone, the program folder is appended below it. The task
    // then always sits at <company>/<program>/1212101010101_0, reached through the part under
    // test.
    const QString task = target + (part.contains(QLatin1Char('/')) ? QString() : QLatin1Char('/') + QCoreApplication::applicationName())
        + QStringLiteral("/1212101010101_0");
    QVERIFY(QDir().mkpath(task) && QFile(task + QStringLiteral("/.vorpane-task")).open(QIODevice::WriteOnly));
    if (isLink) {
        // The link's parent must exist. For the program row, that parent is the company folder.
        QVERIFY(QDir().mkpath(QFileInfo(partPath).absolutePath()));
        QVERIFY(QFile::link(target, partPath));
    } else {
        // Without a link, partPath was made by mkpath above as part of the task path. Here it is
        // handed to another uid.
        QVERIFY(::chown(QFile::encodeName(partPath).constData(), 65534, 65534) == 0);
    }

    Vorpaneunits::MoveOldDefaultTempFolder();
    QVERIFY2(QFileInfo::exists(task + QStringLiteral("/.vorpane-task")), "the task folder was removed");
}

// "<default>" is this start's default; "<elsewhere>" a private folder under
// another TMPDIR; "<other user's>" a folder that belongs to someone else,
// open to all; "<file>" a regular file; "<read-only>" a folder on a
// read-only mount (for root a read-only tmpfs of the test's own, else a
// folder without write permission). The reason is what the refusal says
// between the folder and the default: "<ro>" the system's word for the
// read-only folder.
void TestVorpaneunits::storedTempFolderResolved_data()
{
    // The placeholders described above are replaced with real paths by placed() in the test slot.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("refusal");
    // A folder owned by someone else is "not used", while any other failure makes it one that
    // "cannot be used".
    const QString otherUser = QStringLiteral("is not used: %1");
    const QString unusable = QStringLiteral("cannot be used: %1");
    QTest::newRow("nothing stored") << QString() << "<default>" << QString();
    QTest::newRow("the default") << "<default>" << "<default>" << QString();
    QTest::newRow("the default of another TMPDIR") << "<elsewhere>" << "<default>" << QString();
    QTest::newRow("the default of another TMPDIR, with a slash") << "<elsewhere>/" << "<default>" << QString();
    QTest::newRow("a folder of the user's choice") << "<chosen>" << "<chosen>" << QString();
    // A chosen folder that does not exist yet is accepted. The test slot checks that it gets made
    // and belongs to the user.
    QTest::newRow("a chosen folder not made yet") << "<chosen>/new" << "<chosen>/new" << QString();
    QTest::newRow("a chosen folder not made yet, two deep") << "<chosen>/new/er" << "<chosen>/new/er" << QString();
    QTest::newRow("a folder of another user")
        << "<other user's>" << "<default>" << otherUser.arg("it belongs to another user");
    // A missing folder whose nearest existing parent belongs to another user is refused, and the
    // reason names that parent.
    QTest::newRow("not made yet in a folder of another user")
        << "<other user's>/new" << "<default>"
        << otherUser.arg("it would be made in <other user's>, a folder of another user");
    QTest::newRow("not made yet two deep in a folder of another user")
        << "<other user's>/new/er" << "<default>"
        << otherUser.arg("it would be made in <other user's>, a folder of another user");
    QTest::newRow("a file at its name") << "<file>" << "<default>" << unusable.arg("it is not a folder");
    // Below a file, the reason is the system's own error text.
    QTest::newRow("not made yet below a file") << "<file>/new" << "<default>" << unusable.arg("Not a directory");
    QTest::newRow("on a read-only mount") << "<read-only>" << "<default>" << unusable.arg("<ro>");
    QTest::newRow("not made yet on a read-only mount") << "<read-only>/new" << "<default>" << unusable.arg("<ro>");
}

void TestVorpaneunits::storedTempFolderResolved()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    // ZoTestEnv supplies a folder with another owner, used as "<other user's>".
    const QString foreign = ZoTestEnv::othersFolder(dir.path());
    QVERIFY(!foreign.isEmpty());
    const QString file = ZoTestMounts::regularFile(dir.filePath(QStringLiteral("file")));
    QVERIFY(!file.isEmpty());
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    QString readOnlyWord, why;
    // The guard releases the read-only folder however the test ends.
    auto release = qScopeGuard([&readOnly] { ZoTestMounts::releaseReadOnlyFolder(readOnly); });
    // The read-only folder is set up only for rows that use it. If that is impossible, the row is
    // skipped with the given reason.
    if (stored.contains(QLatin1String("<read-only>")) && !ZoTestMounts::makeReadOnlyFolder(readOnly, &readOnlyWord, &why))
        QSKIP(qPrintable(why));
    // placed swaps each placeholder for a real path. "<elsewhere>" is the default layout under a
    // /run/user TMPDIR.
    const auto placed = [&](QString text) {
        return text.replace(QStringLiteral("<default>"), Vorpaneunits::GetDefaultTempFolder())
            .replace(QStringLiteral("<elsewhere>"),
                     QStringLiteral("/run/user/%1/vorpane-%1/work").arg(::getuid()))
            .replace(QStringLiteral("<chosen>"), dir.path())
            .replace(QStringLiteral("<other user's>"), foreign)
            .replace(QStringLiteral("<file>"), file)
            .replace(QStringLiteral("<read-only>"), readOnly)
            .replace(QStringLiteral("<ro>"), readOnlyWord);
    };
    const QString key = QStringLiteral("comboBoxTempFolder_history");
    // Empty stored text clears the key rather than storing an empty string.
    ZoPref::setValue(key, stored.isEmpty() ? QVariant() : QVariant(placed(stored)));
    QString said;
    // GetTempFolder returns the folder to use and writes the refusal into said. said stays empty
    // when the stored folder is accepted.
    const QString resolved = Vorpaneunits::GetTempFolder(&said);
    // The key is cleared right after the call, so a failing compare cannot leave it set for later
    // rows.
    ZoPref::setValue(key, QVariant());
    QCOMPARE(resolved, placed(expected));
    if (refusal.isEmpty()) {
        QCOMPARE(said, QString());
        // A chosen folder not made yet is there now, the user's own.
        if (stored.startsWith(QLatin1String("<chosen>"))) {
            QVERIFY(QFileInfo(resolved).isDir());
            QCOMPARE(QFileInfo(resolved).ownerId(), ::getuid());
        }
        return;
    }
    // The refusal sentence names the stored path, the reason and the default folder that is used
    // instead.
    QCOMPARE(said, QStringLiteral("The temporary folder %1 %2. The default folder %3 is used instead.")
                       .arg(placed(stored), placed(refusal), Vorpaneunits::GetDefaultTempFolder()));
    // Nothing is made where it is not used.
    if (placed(stored) != foreign && placed(stored) != file && placed(stored) != readOnly)
        QVERIFY(!QFileInfo::exists(placed(stored)));
    // In every refused row, the other user's folder must not gain a "new" folder below it.
    QVERIFY(!QFileInfo::exists(foreign + QStringLiteral("/new")));
}

// However often the folder is looked up, its refusal is logged once.
void TestVorpaneunits::tempFolderRefusalLoggedOnce()
{
    QTemporaryDir dir;
    const QString file = ZoTestMounts::regularFile(dir.filePath(QStringLiteral("not a folder")));
    QVERIFY(!file.isEmpty());
    const QString key = QStringLiteral("comboBoxTempFolder_history");
    // A regular file is stored as the temp folder, so every lookup refuses it.
    ZoPref::setValue(key, file);
    QString said;
    // Each of the six lookups must fall back to the default.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(Vorpaneunits::GetTempFolder(&said), Vorpaneunits::GetDefaultTempFolder());
    ZoPref::setValue(key, QVariant());
    QVERIFY(!said.isEmpty());
    QFile log(ZoTestEnv::logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The refusal text appears in the log exactly once, though six lookups refused the folder.
    QCOMPARE(log.readAll().count(said.toUtf8()), 1);
}

int main(int argc, char *argv[])
{
    // As root, the read-only folder is a read-only mount of the test's own.
    ZoTestMounts::enterOwnNamespace();
    // The test environment is set up before the application object, and the test object then runs
    // through qExec.
    ZoTestEnv zoTestEnv(ZoTestEnv::FixtureAppDir);
    QCoreApplication app(argc, argv);
    TestVorpaneunits tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_vorpaneunits.moc"
