/*
 * Tests ZoProfileSave: save-as, replace, rename and delete of user profiles, and the companion ini
 * that goes with each profile. The input dialogs and message boxes are answered in advance through
 * ZoScriptedAnswers, which can also check their prompt, title and text. init removes the user
 * folder before each test, so file numbering and listings start from nothing. Restarted reads the
 * profiles afresh, so a saved name or catalog is checked as read back from disk, not as held in
 * memory. The last tests check how the source XML is rewritten line by line into the copy.
 */
#include "zo.h"
#include "zopref.h"
#include "zoprofilemanager.h"
#include "zoprofilesave.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

const QString kPrompt = QStringLiteral("Please enter profile name:");

QString userDir()
{
    // User profiles are kept under the application data path, in the "user" folder.
    return Zo::appDataPath() + QStringLiteral("/user");
}

QString shipped(const QString &name)
{
    // Path of a shipped profile, for example "avi" gives "<appDir>/profiles/avi.format.xml".
    return QDir(ZoPref::appDir() + QStringLiteral("/profiles")).absoluteFilePath(name + QStringLiteral(".format.xml"));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty file compare the
    // same.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The prompt refuses "?", so this answer accepts the proposed name unchanged.
const QString kKeepProposal = QStringLiteral("?");

ZoDialogAnswer typed(const QString &text, bool accepted = true)
{
    ZoDialogAnswer answer;
    answer.text = text;
    answer.accepted = accepted;
    return answer;
}

// A repository read afresh, as after a restart.
struct Restarted
{
    // The language is set before loading. The tests below expect user copies to appear after this
    // load as well as the shipped profiles.
    Restarted()
    {
        manager.setLanguage(QStringLiteral("en"));
        manager.load(ZoPref::appDir() + QStringLiteral("/profiles"));
    }
    ZoProfileManager manager;
};

} // namespace

class TestProfileSave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void saveAsNumbersAndProposes();
    void namesWithMarkupSurviveRestart_data();
    void namesWithMarkupSurviveRestart();
    void failedCopyKeepsEverything_data();
    void failedCopyKeepsEverything();
    void sameNameAndReplace();
    void builtInNameRefused();
    void renameKeepsFile();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void companionFileLines();
    void rewriteLines_data();
    void rewriteLines();
};

void TestProfileSave::init()
{
    // The user path may be a regular file, left by the "folder is a file" row, so it is removed
    // both as a folder and as a file.
    QDir(userDir()).removeRecursively();
    QFile::remove(userDir());
}

void TestProfileSave::saveAsNumbersAndProposes()
{
    ZoScriptedAnswers answers;
    const QString avi = shipped(QStringLiteral("avi"));
    const QString shown = QStringLiteral("AVI - Audio-Video Interleaved");
    QMap<QString, QString> names{{avi, shown}};
    // Two saves from the same source. The first copy is numbered 100 and the second 101 (99 +
    // round). Each saved name is added to names, so the second proposal avoids the first.
    for (int round = 1; round <= 2; ++round) {
        ZoProfileSave save(nullptr);
        save.profileNames = names;
        answers.expect(QStringLiteral("ZoInputDialog"), typed(kKeepProposal), kPrompt,
                       QStringLiteral("Save Profile As"));
        save.saveProfileAs(avi, shown);
        // failures() lists any dialog that differed from the scripted prompt or title.
        QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
        QVERIFY(save.done && !save.sameFile);
        const QString path = userDir() + QStringLiteral("/avi_%1.format.xml").arg(99 + round);
        QCOMPARE(save.newProfileFile(), path);
        QCOMPARE(save.newIniFile(), userDir() + QStringLiteral("/avi_%1.format.ini").arg(99 + round));
        QVERIFY(QFile::exists(path));
        // The copy is written through a path ending in "_tmp", and that temporary file must be
        // gone afterwards.
        QVERIFY(!QFile::exists(path + QStringLiteral("_tmp")));
        names.insert(path, shown + QStringLiteral("-%1").arg(round));
    }
    // The proposals were "-1", then "-2".
    Restarted r;
    QCOMPARE(r.manager.profileFullName(userDir() + QStringLiteral("/avi_101.format.xml")),
             QStringLiteral("AVI - Audio-Video Interleaved-2"));
    const QString copy = userDir() + QStringLiteral("/avi_100.format.xml");
    // The copy's first catalog becomes "User Defined". It is not built in, and it holds the same
    // values as the shipped original.
    QCOMPARE(r.manager.firstCatalog(copy), QStringLiteral("User Defined"));
    ZomProfileData own, original;
    own.url = copy;
    original.url = avi;
    r.manager.fillProfileData(&own);
    r.manager.fillProfileData(&original);
    QVERIFY(!own.builtIn);
    QCOMPARE(own.values, original.values);
}

void TestProfileSave::namesWithMarkupSurviveRestart_data()
{
    QTest::addColumn<QString>("shown");     // the source's display name
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    // The prompt refuses "<" and ">" when typed, so such a name can only be a proposal taken as it is.
    QTest::newRow("typed ampersand") << "AVI" << "Tom & Jerry" << "Tom & Jerry";
    // A proposal holding "<" already, as a profile's own name may: the prompt then takes the edit.
    QTest::newRow("markup edited into a proposal") << "Talk <HD>" << "Talk <HD> & more" << "Talk <HD> & more";
    // Entity-like text is kept literally: "a &amp; b" must not come back as "a & b".
    QTest::newRow("entity-like text") << "AVI" << "a &amp; b" << "a &amp; b";
}

void TestProfileSave::namesWithMarkupSurviveRestart()
{
    QFETCH(QString, shown);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(answer));
    ZoProfileSave save(nullptr);
    save.profileNames = {{shipped(QStringLiteral("mpeg4h264")), shown}};
    // Each typed or edited name must survive a write and a fresh read unchanged.
    save.saveProfileAs(shipped(QStringLiteral("mpeg4h264")), shown);
    QVERIFY(save.done);
    Restarted r;
    QVERIFY(r.manager.documents().contains(save.newProfileFile()));
    QCOMPARE(r.manager.profileFullName(save.newProfileFile()), expected);
}

void TestProfileSave::failedCopyKeepsEverything_data()
{
    QTest::addColumn<QString>("obstacle");   // "stale file", "stale folder", "folder is a file"
    QTest::addColumn<bool>("saved");
    // A leftover temporary file is overwritten and the save succeeds. A folder at the temporary
    // path, or a user path that is a file, makes the save fail and show an info box.
    QTest::newRow("stale temporary file") << "stale file" << true;
    QTest::newRow("stale temporary that cannot go") << "stale folder" << false;
    QTest::newRow("user folder not writable") << "folder is a file" << false;
}

void TestProfileSave::failedCopyKeepsEverything()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, saved);
    // An existing user profile "Mine", to be replaced by the new copy.
    QDir().mkpath(userDir());
    // The existing user profile, named "Mine", is a wmv copy with a companion ini. The new avi
    // copy therefore gets the next free avi number, 100.
    const QString mine = userDir() + QStringLiteral("/wmv_100.format.xml");
    QVERIFY(QFile::copy(shipped(QStringLiteral("wmv")), mine));
    writeFile(ZoProfileSave::companionPath(mine), "mute=1\n");
    const QString next = userDir() + QStringLiteral("/avi_100.format.xml");
    if (obstacle == QLatin1String("stale file")) {
        writeFile(next + QStringLiteral("_tmp"), "left over");
    } else if (obstacle == QLatin1String("stale folder")) {
        QDir().mkpath(next + QStringLiteral("_tmp/inside"));
    }
    ZoScriptedAnswers answers;
    // The typed name "Mine" matches the existing profile, so the replace question follows and is
    // answered Yes.
    answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("Mine")));
    answers.expectButton(QStringLiteral("question"), QMessageBox::Yes,
                         QStringLiteral("The profile already exists. Do you want to replace it?"));
    if (!saved)
        answers.expectButton(QStringLiteral("info"), QMessageBox::Ok);
    ZoProfileSave save(nullptr);
    if (obstacle == QLatin1String("folder is a file")) {
        // Seen as the user folder by a save made now: the copy cannot go there.
        QDir(userDir()).removeRecursively();
        writeFile(userDir(), "not a folder");
    }
    QSignalSpy replaced(&save, &ZoProfileSave::overProfile);
    save.profileNames = {{shipped(QStringLiteral("avi")), QStringLiteral("AVI")}, {mine, QStringLiteral("Mine")}};
    save.saveProfileAs(shipped(QStringLiteral("avi")), QStringLiteral("AVI"));
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    // pending() being 0 means every scripted answer was used, including the info box in the
    // failing rows.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(save.done, saved);
    if (saved) {
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.at(0).at(0).toString(), mine);
        // On success, overProfile names the replaced file once, and both the old profile and its
        // companion are removed.
        QVERIFY(!QFile::exists(mine) && !QFile::exists(ZoProfileSave::companionPath(mine)));
        QCOMPARE(Restarted().manager.profileFullName(next), QStringLiteral("Mine"));
        return;
    }
    QCOMPARE(replaced.count(), 0);
    QVERIFY(answers.asked().last().text.startsWith(QStringLiteral("The profile could not be saved")));
    // On failure nothing of the old profile is lost, and no new copy is left. The row without a
    // user folder has nothing to inspect.
    if (obstacle != QLatin1String("folder is a file")) {
        QVERIFY(QFile::exists(mine));
        QCOMPARE(readAll(ZoProfileSave::companionPath(mine)), QByteArray("mute=1\n"));
        QVERIFY(!QFile::exists(next));
    }
}

void TestProfileSave::sameNameAndReplace()
{
    QDir().mkpath(userDir());
    const QString own = userDir() + QStringLiteral("/avi_101.format.xml");
    QVERIFY(QFile::copy(shipped(QStringLiteral("avi")), own));
    const QByteArray before = readAll(own);
    // No refuses the replacement. Yes accepts it as the same file: the source path is reused, with
    // its companion ini path.
    for (const bool yes : {false, true}) {
        ZoScriptedAnswers answers;
        answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("Mine")));
        answers.expectButton(QStringLiteral("question"), yes ? QMessageBox::Yes : QMessageBox::No);
        ZoProfileSave save(nullptr);
        save.profileNames = {{own, QStringLiteral("Mine")}};
        save.saveProfileAs(own, QStringLiteral("Mine"));
        QCOMPARE(save.done, yes);
        QCOMPARE(save.sameFile, yes);
        if (yes) {
            QCOMPARE(save.newProfileFile(), own);
            QCOMPARE(save.newIniFile(), ZoProfileSave::companionPath(own));
        }
    }
    // In both cases the profile's bytes are unchanged and no other file appears. No companion was
    // written, because writeIniFile is never called.
    QCOMPARE(readAll(own), before);
    QCOMPARE(QDir(userDir()).entryList(QDir::Files), QStringList{"avi_101.format.xml"});
}

void TestProfileSave::builtInNameRefused()
{
    ZoScriptedAnswers answers;
    // The typed name equals a shipped profile's name, so the save is refused with an info box and
    // the user folder gets no files.
    answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("WMV")));
    answers.expectButton(QStringLiteral("info"), QMessageBox::Ok,
                         QStringLiteral("Default profile can not be overwritten, please use other name."));
    ZoProfileSave save(nullptr);
    save.profileNames = {{shipped(QStringLiteral("wmv")), QStringLiteral("WMV")}};
    save.saveProfileAs(shipped(QStringLiteral("avi")), QStringLiteral("AVI"));
    QVERIFY(answers.failures().isEmpty());
    QVERIFY(!save.done);
    QVERIFY(QDir(userDir()).entryList(QDir::Files).isEmpty());
}

void TestProfileSave::renameKeepsFile()
{
    QDir().mkpath(userDir());
    const QString own = userDir() + QStringLiteral("/psp_100.format.xml");
    QVERIFY(QFile::copy(shipped(QStringLiteral("psp")), own));
    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("Handheld")), kPrompt,
                   QStringLiteral("Rename Profile"));
    ZoProfileSave save(nullptr);
    save.profileNames = {{own, QStringLiteral("Old")}};
    save.renameProfile(own, QStringLiteral("Old"));
    QVERIFY(save.done && !save.sameFile);
    // Renaming keeps the file name and changes only the full name stored inside the file.
    QCOMPARE(QDir(userDir()).entryList(QDir::Files), QStringList{"psp_100.format.xml"});
    QCOMPARE(Restarted().manager.profileFullName(own), QStringLiteral("Handheld"));
}

void TestProfileSave::deleteAsksFirst_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("ok") << int(QMessageBox::Ok) << true;
}

void TestProfileSave::deleteAsksFirst()
{
    QFETCH(int, button);
    QFETCH(bool, deleted);
    QDir().mkpath(userDir());
    const QString own = userDir() + QStringLiteral("/avi_100.format.xml");
    QVERIFY(QFile::copy(shipped(QStringLiteral("avi")), own));
    writeFile(ZoProfileSave::companionPath(own), "mute=1\n");
    ZoScriptedAnswers answers;
    // The confirmation names the profile in quotes. Cancel keeps both files, and Ok removes both
    // the profile and its companion.
    answers.expectButton(QStringLiteral("question"), button, QStringLiteral("Are you sure to delete profile \"Mine\"?"));
    ZoProfileSave save(nullptr);
    save.deleteProfile(own, QStringLiteral("Mine"));
    QVERIFY(answers.failures().isEmpty());
    QCOMPARE(save.done, deleted);
    QCOMPARE(QFile::exists(own), !deleted);
    QCOMPARE(QFile::exists(ZoProfileSave::companionPath(own)), !deleted);
}

void TestProfileSave::companionFileLines()
{
    ProfileUserItem item;
    item.mute = true;
    item.LoopPlay = false;
    item.soundEffect = true;
    item.duration = 5;
    item.frameRate = QStringLiteral("25");
    item.videoQuality = QStringLiteral("High");
    item.videoSize = QStringLiteral("640x480");
    item.fileName = QStringLiteral("Talk");
    QDir().mkpath(userDir());
    ZoProfileSave save(nullptr);
    save.setProfileFile(userDir() + QStringLiteral("/avi_100.format.xml"));
    // The companion path is the profile path with ".format.xml" changed to ".format.ini".
    QCOMPARE(save.newIniFile(), userDir() + QStringLiteral("/avi_100.format.ini"));
    save.writeIniFile(&item);
    // The keys are written in a fixed order, with bools as 0 and 1. An unset background file name
    // is still written, with an empty value.
    QCOMPARE(readAll(save.newIniFile()),
             QByteArray("backGroundFileName=\nLoopPlay=0\nmute=1\nsoundEffect=1\nduration=5\nfileName=Talk\n"
                        "frameRate=25\nvideoQuality=High\nvideoSize=640x480\n"));
    // Writing with no item still leaves a companion file at that path.
    save.writeIniFile(nullptr);
    QVERIFY(QFile::exists(save.newIniFile()));
}

void TestProfileSave::rewriteLines_data()
{
    QTest::addColumn<QByteArray>("fullName");   // the full_name element as written in the source
    QTest::addColumn<QByteArray>("expected");   // the same lines in the copy
    QTest::newRow("one tagvalue per line")
        << QByteArray("  <full_name>\n    <tagvalue lang=\"en\">Old</tagvalue>\n  </full_name>\n")
        << QByteArray("  <full_name>New\n    <tagvalue lang=\"en\">New</tagvalue>\n  </full_name>\n");
    QTest::newRow("opened and closed on one line")
        << QByteArray("  <full_name><tagvalue lang=\"en\">Old</tagvalue></full_name>\n")
        << QByteArray("  <full_name><tagvalue lang=\"en\">Old</tagvalue></full_name>\n");
    QTest::newRow("lang with a hyphen stays, followed by an empty line")
        << QByteArray("  <full_name>\n    <tagvalue lang=\"zh-CN\">Alt</tagvalue>\n  </full_name>\n")
        << QByteArray("  <full_name>New\n    <tagvalue lang=\"zh-CN\">Alt</tagvalue>\n\n  </full_name>\n");
    // Read in pieces of 1023 bytes: the first keeps its text, the second is
    // replaced, the third keeps its end tag followed by the name.
    const QByteArray longLine = "    <tagvalue lang=\"en\">" + QByteArray(3000, 'x') + "</tagvalue>\n";
    // The long line is 24 + 3000 + 12 = 3036 bytes, read as pieces of 1023, 1023 and 990 bytes.
    // The third piece starts at 2046, and its kept part ends at the last ">", which drops the
    // newline.
    const QByteArray third = longLine.mid(2046);
    QTest::newRow("3000-byte line in pieces")
        << QByteArray("  <full_name>\n" + longLine + "  </full_name>\n")
        << QByteArray("  <full_name>New\n" + longLine.left(1023) + "\nNew\n" + third.left(third.lastIndexOf('>') + 1)
                      + "New\n  </full_name>\n");
}

void TestProfileSave::rewriteLines()
{
    QFETCH(QByteArray, fullName);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/talk.format.xml");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<format>\n";
    // Only the catalog's first item is changed, to "User Defined". The size element, whose text is
    // "item", must stay as it is.
    const QByteArray tail = "  <catalog>\n    <item>video</item>\n    <item>device</item>\n  </catalog>\n"
                            "  <size>item</size>\n</format>\n";
    writeFile(source, head + fullName + tail);
    ZoScriptedAnswers answers;
    answers.expect(QStringLiteral("ZoInputDialog"), typed(QStringLiteral("New")));
    ZoProfileSave save(nullptr);
    // The source lies outside the shipped and user folders. Only "New" is scripted, so no other
    // dialog is expected.
    save.saveProfileAs(source, QStringLiteral("Talk"));
    QVERIFY(save.done);
    QCOMPARE(readAll(save.newProfileFile()),
             head + expected
                 + "  <catalog>\n    <item>User Defined</item>\n    <item>device</item>\n  </catalog>\n"
                   "  <size>item</size>\n</format>\n");
}

ZO_TEST_MAIN_BIN(TestProfileSave)
#include "tst_profilesave.moc"
