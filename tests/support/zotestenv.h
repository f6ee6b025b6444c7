#pragma once

#include "zotestwait.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder, so a
// test never touches the user's settings, logs or caches, and turns the power
// actions' dry run on. VORPANE_TEST_TMPDIR, when set, is the TMPDIR instead:
// tests of two users sharing one temporary folder. Child programs inherit the same environment. Create it
// before the application object. The folder goes whole when it ends, with the
// shared segments that key files in it still name.
class ZoTestEnv
{
public:
    enum AppDir { FixtureAppDir, BuildAppDir };
    explicit ZoTestEnv(AppDir appDir = FixtureAppDir);
    ~ZoTestEnv();

    QString root() const { return m_dir.path(); }
    QString tempPath() const;            // TMPDIR
    static QString binDir();             // build/bin of this build
    static QString buildDir();           // the build folder
    // A folder for generated fixtures shared by the tests of one build.
    static QString fixtureCacheDir();
    // The log of a program of ours ("vorpane"; empty: this test program),
    // generation 1 or 2, where the log writer puts it.
    static QString logPath(const QString &program = QString(), int generation = 1);
    // Both generations of that log, the older first.
    static QString logText(const QString &program);
    // The last lines of that log: what a failure message shows of its cause.
    static QString logTail(const QString &program = QString(), int lines = 20);
    // A place in that log. The lines written after it are read with
    // logSince, whether the log moved to its second generation in between
    // or not (once: the third generation is gone).
    struct LogMark
    {
        QString program;
        quint64 current = 0;    // generation 1's file, 0 for none
        qint64 size = 0;        // its length
        quint64 previous = 0;   // generation 2's file, 0 for none
    };
    static LogMark logMark(const QString &program = QString());
    static QString logSince(const LogMark &mark);
    // The silence, in ms, that a zomrecord log's text says it filled in where
    // its capture broke off and the time was no hold of the recording.
    static int recorderFilledMs(const QString &logText);
    // True once a started vorpane told its launcher that its window is up;
    // false when it ended first or took longer than a minute.
    static bool waitForProgramWindow(QProcess &process);
    // A file for a person to look at after the run ("gui/x.png"): under
    // VORPANE_TEST_ARTIFACTS, else the build folder's test-artifacts; the
    // folders are made.
    static QString artifactPath(const QString &relativeName);
    // Makes an empty file whose name is given as bytes, such as the Latin-1
    // names an archive from another system leaves (no UTF-8); returns its
    // path as Qt shows it, with U+FFFD for each byte it cannot read.
    static QString writeForeignFile(const QString &folder, const QByteArray &name);
    // What the program says of such names, one line each.
    static QString foreignNamesText(const QStringList &shownPaths);

    // Names the user's folder of a kind ("PICTURES", "MUSIC") in the XDG
    // user-dirs.dirs of this environment; an empty path drops the naming.
    static void setXdgUserDir(const QString &kind, const QString &path);

    // A folder that belongs to another user, open to all so that only its
    // owner can keep anything out: made in parent and given away when the
    // tests run as root, else root's own /usr. Empty when it cannot be made.
    static QString othersFolder(const QString &parent);

private:
    QTemporaryDir m_dir;
};

// QTEST_MAIN with the isolated environment made before the application object.
#define ZO_TEST_MAIN_IMPL(TestObject, AppClass, AppDirKind) \
    int main(int argc, char *argv[]) \
    { \
        ZoTestEnv zoTestEnv(ZoTestEnv::AppDirKind); \
        AppClass app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    }

#define ZO_TEST_MAIN(TestObject) ZO_TEST_MAIN_IMPL(TestObject, QApplication, FixtureAppDir)
#define ZO_TEST_MAIN_CORE(TestObject) ZO_TEST_MAIN_IMPL(TestObject, QCoreApplication, FixtureAppDir)
#define ZO_TEST_MAIN_BIN(TestObject) ZO_TEST_MAIN_IMPL(TestObject, QApplication, BuildAppDir)
#define ZO_TEST_MAIN_CORE_BIN(TestObject) ZO_TEST_MAIN_IMPL(TestObject, QCoreApplication, BuildAppDir)
