#include "zotestenv.h"
#include "pendingoutput.h"
#include "zoprocessgroup.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the file system does at the moment the video takes its name: the
// functions below stand in for the C library's in this whole program (Qt's
// calls included), so a file can arrive between any look and the move.
struct FileSystem
{
    bool noReplaceRename = true;   // else refused as on a network share
    bool hardLinks = true;
    QByteArray arrivesAt;          // the user's file appears there at the move
    QList<QByteArray> tried;       // the names a move was tried at, in order
} g_fs;

void userFileArrives(const char *path)
{
    if (g_fs.arrivesAt.isEmpty() || g_fs.arrivesAt != path)
        return;
    g_fs.arrivesAt.clear();
    QFile user(QFile::decodeName(path));
    if (user.open(QIODevice::NewOnly))
        user.write("the user's own file");
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags) noexcept
{
    // A name tried again answers as a broken disk would, so a commit that
    // does not move on ends instead of spinning.
    if (g_fs.tried.contains(to)) {
        errno = EIO;
        return -1;
    }
    g_fs.tried << to;
    userFileArrives(to);
    if (!g_fs.noReplaceRename) {
        errno = EINVAL;
        return -1;
    }
    using Fn = int (*)(int, const char *, int, const char *, unsigned);
    return real<Fn>("renameat2")(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    userFileArrives(to);
    if (!g_fs.hardLinks) {
        errno = EPERM;
        return -1;
    }
    using Fn = int (*)(const char *, const char *);
    return real<Fn>("link")(from, to);
}

class TestPendingOutput : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { g_fs = FileSystem(); }
    void fileArrivingAtTheLastMomentIsKept_data();
    void fileArrivingAtTheLastMomentIsKept();
    void hiddenNameFitsWhereTheFinalNameFits_data();
    void hiddenNameFitsWhereTheFinalNameFits();
    void leftoversOfGoneWritersGoAndNothingElse();
    void discardTakesWhatAKilledToolLeft();
    void linkAtTheNameIsLeftAsItIs_data();
    void linkAtTheNameIsLeftAsItIs();
    void leftoversOfThisAndOtherMachines_data();
    void leftoversOfThisAndOtherMachines();

private:
    QTemporaryDir m_dir;
};

void TestPendingOutput::fileArrivingAtTheLastMomentIsKept_data()
{
    QTest::addColumn<bool>("noReplaceRename");
    QTest::addColumn<bool>("hardLinks");

    QTest::newRow("local folder") << true << true;
    QTest::newRow("no no-replace rename") << false << true;
    QTest::newRow("neither no-replace rename nor links") << false << false;
}

void TestPendingOutput::fileArrivingAtTheLastMomentIsKept()
{
    QFETCH(bool, noReplaceRename);
    QFETCH(bool, hardLinks);
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString planned = folder + QStringLiteral("/talk.mp4");
    PendingOutput output;
    QVERIFY(write(output.begin(planned), "the video"));
    g_fs = {noReplaceRename, hardLinks, QFile::encodeName(planned), {}};

    QCOMPARE(output.commit(), folder + QStringLiteral("/talk_0.mp4"));
    QCOMPARE(contents(planned), QByteArray("the user's own file"));
    QCOMPARE(contents(folder + QStringLiteral("/talk_0.mp4")), QByteArray("the video"));
    QCOMPARE(entries(folder), (QStringList{QStringLiteral("talk.mp4"), QStringLiteral("talk_0.mp4")}));
}

void TestPendingOutput::hiddenNameFitsWhereTheFinalNameFits_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("short") << QStringLiteral("talk.mp4");
    QTest::newRow("82 Chinese characters") << QString(82, QChar(0x6F14)) + QStringLiteral(".mp4");
    QTest::newRow("255 bytes") << QString(251, QLatin1Char('a')) + QStringLiteral(".mp4");
    QString clapper;
    for (int i = 0; i < 62; ++i)
        clapper += QString::fromUcs4(U"\U0001F3AC");
    QTest::newRow("characters of four bytes") << clapper + QStringLiteral(".mp4");
    QTest::newRow("no extension") << QString(255, QLatin1Char('b'));
    QTest::newRow("dots in the name") << QStringLiteral("q3.results v2.") + QString(100, QChar(0xE9)) + QStringLiteral(".mkv");
}

void TestPendingOutput::hiddenNameFitsWhereTheFinalNameFits()
{
    QFETCH(QString, name);
    QVERIFY(name.toUtf8().size() <= 255);
    const QString folder = m_dir.filePath(QStringLiteral("long names"));
    QVERIFY(QDir().mkpath(folder));
    const QString planned = folder + QLatin1Char('/') + name;
    PendingOutput output;
    const QString partial = output.begin(planned);
    const QFileInfo part(partial);
    QCOMPARE(part.absolutePath(), folder);
    QVERIFY2(part.fileName().startsWith(QLatin1Char('.')), qPrintable(partial));
    if (!QFileInfo(planned).suffix().isEmpty())
        QCOMPARE(part.suffix(), QFileInfo(planned).suffix());
    // Whole characters only: the name survives a round trip through UTF-8.
    QCOMPARE(QString::fromUtf8(part.fileName().toUtf8()), part.fileName());
    QVERIFY(write(partial, "the video"));
    QCOMPARE(output.commit(), planned);
    QCOMPARE(contents(planned), QByteArray("the video"));
    QCOMPARE(entries(folder), QStringList{name});
    QVERIFY(QFile::remove(planned));
}

// A killed program's hidden files go with the next run into the folder; the
// files of programs at work, and whatever is not ours, stay.
void TestPendingOutput::leftoversOfGoneWritersGoAndNothingElse()
{
    const QString folder = m_dir.filePath(QStringLiteral("leftovers"));
    QVERIFY(QDir().mkpath(folder));
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QProcess working;
    working.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(working.waitForStarted());
    const auto stopWorking = qScopeGuard([&working] {
        working.kill();
        working.waitForFinished();
    });
    const qint64 workingPid = working.processId();
    const quint64 workingStart = ZoProcessGroup::startTime(workingPid);
    QVERIFY(workingStart > 0);
    const qint64 self = QCoreApplication::applicationPid();
    const quint64 selfStart = ZoProcessGroup::startTime(self);

    // A process gone, or one with this id before this one started. These
    // names have the older form, without the machine: they are this machine's.
    const QStringList leftovers{QStringLiteral(".talk.part-%1-%2-0.mp4").arg(gonePid).arg(ZoProcessGroup::startTime(self) + 7),
                                QStringLiteral(".talk.part-%1-%2-3.mkv").arg(self).arg(selfStart - 1),
                                QStringLiteral(".%1.part-%2-%3-1").arg(QString(40, QChar(0x6F14))).arg(gonePid).arg(5)};
    const QStringList kept{QStringLiteral("talk.mp4"),
                           QStringLiteral(".talk.part.mp4"),
                           QStringLiteral(".talk.part-x-1-0.mp4"),
                           QStringLiteral("talk.part-%1-1-0.mp4").arg(gonePid),
                           QStringLiteral(".talk.part-%1-%2-0.mp4").arg(workingPid).arg(workingStart),
                           QStringLiteral(".talk.part-%1-%2-0.mp4").arg(self).arg(selfStart)};
    for (const QString &name : leftovers + kept)
        QVERIFY(write(folder + QLatin1Char('/') + name, "bytes"));
    QVERIFY(QDir(folder).mkdir(QStringLiteral(".old.part-%1-1-0.mp4").arg(gonePid)));

    PendingOutput output;
    const QString partial = QFileInfo(output.begin(folder + QStringLiteral("/next.mp4"))).fileName();
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(entries(folder), expected);
    QVERIFY(QFileInfo(folder + QStringLiteral("/.old.part-%1-1-0.mp4").arg(gonePid)).isDir());

    // This run's own hidden file is not taken for a leftover by another.
    QVERIFY(write(folder + QLatin1Char('/') + partial, "the video"));
    PendingOutput second;
    second.begin(folder + QStringLiteral("/other.mp4"));
    QVERIFY(entries(folder).contains(partial));
}

// A tool killed while it wrote its own hidden file beside the video: the
// converter discards the run, and the tool's file goes with its own, also
// while the killed tool is not yet reaped by its parent.
void TestPendingOutput::discardTakesWhatAKilledToolLeft()
{
    const QString folder = m_dir.filePath(QStringLiteral("killed"));
    QVERIFY(QDir().mkpath(folder));
    PendingOutput output;
    const QString partial = output.begin(folder + QStringLiteral("/talk.mp4"));
    QVERIFY(write(partial, "half a video"));

    const pid_t tool = ::fork();
    if (tool == 0) {
        ::pause();
        ::_exit(0);
    }
    QVERIFY(tool > 0);
    const auto reap = qScopeGuard([tool] { ::waitpid(tool, nullptr, 0); });
    const quint64 toolStart = ZoProcessGroup::startTime(tool);
    QVERIFY(toolStart > 0);
    const QString toolsFile = folder + QStringLiteral("/.talk.part-%1-%2-0.mp4").arg(tool).arg(toolStart);
    QVERIFY(write(toolsFile, "half a video"));
    QVERIFY(::kill(tool, SIGKILL) == 0);
    QTRY_COMPARE(ZoProcessGroup::processState(tool), 'Z');

    output.discard();
    QCOMPARE(entries(folder), QStringList());
}

// A link at the video's name (a video kept on a disk that is not plugged in)
// takes the name as a file would: the video takes the next number and the
// link stays as it is.
void TestPendingOutput::linkAtTheNameIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("target");   // empty: a folder beside the output folder
    QTest::addColumn<bool>("noReplaceRename");
    QTest::addColumn<bool>("hardLinks");

    const QString unplugged = QStringLiteral("/media/unplugged/talk.mp4");
    QTest::newRow("a dangling link") << unplugged << true << true;
    QTest::newRow("a link to a folder") << QString() << true << true;
    QTest::newRow("a dangling link, no no-replace rename") << unplugged << false << true;
    QTest::newRow("a dangling link, neither no-replace rename nor links") << unplugged << false << false;
}

void TestPendingOutput::linkAtTheNameIsLeftAsItIs()
{
    QFETCH(QString, target);
    QFETCH(bool, noReplaceRename);
    QFETCH(bool, hardLinks);
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    if (target.isEmpty()) {
        target = folder + QStringLiteral(" elsewhere");
        QVERIFY(QDir().mkpath(target));
    }
    const QString planned = folder + QStringLiteral("/talk.mp4");
    QVERIFY(QFile::link(target, planned));
    PendingOutput output;
    QVERIFY(write(output.begin(planned), "the video"));
    g_fs.noReplaceRename = noReplaceRename;
    g_fs.hardLinks = hardLinks;

    QCOMPARE(output.commit(), folder + QStringLiteral("/talk_0.mp4"));
    QCOMPARE(g_fs.tried, QList<QByteArray>{QFile::encodeName(folder + QStringLiteral("/talk_0.mp4"))});
    QCOMPARE(contents(folder + QStringLiteral("/talk_0.mp4")), QByteArray("the video"));
    QCOMPARE(QFileInfo(planned).symLinkTarget(), target);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(folder).entryList(everything, QDir::Name),
             (QStringList{QStringLiteral("talk.mp4"), QStringLiteral("talk_0.mp4")}));
}

// A folder shared by several machines (home folders on a file server): a
// process id means something only on the machine that wrote it, so another
// machine's hidden video goes only once nobody has written to it for a day.
void TestPendingOutput::leftoversOfThisAndOtherMachines_data()
{
    QTest::addColumn<bool>("thisMachine");
    QTest::addColumn<QString>("writer");   // "gone", "working" or "this process"
    QTest::addColumn<int>("hoursUnchanged");
    QTest::addColumn<bool>("removed");

    QTest::newRow("this machine's, writer gone") << true << "gone" << 0 << true;
    QTest::newRow("this machine's, writer at work for two days") << true << "working" << 48 << false;
    QTest::newRow("this machine's, this process's") << true << "this process" << 0 << false;
    QTest::newRow("another machine's, writer looks alive here") << false << "this process" << 0 << false;
    QTest::newRow("another machine's, writer gone here") << false << "gone" << 0 << false;
    QTest::newRow("another machine's, unchanged for 23 hours") << false << "gone" << 23 << false;
    QTest::newRow("another machine's, unchanged for two days") << false << "this process" << 48 << true;
}

void TestPendingOutput::leftoversOfThisAndOtherMachines()
{
    QFETCH(bool, thisMachine);
    QFETCH(QString, writer);
    QFETCH(int, hoursUnchanged);
    QFETCH(bool, removed);
    const QString folder = m_dir.filePath(QStringLiteral("machines ") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));

    // This machine's name as this program writes it.
    PendingOutput probe;
    const QString probeName = QFileInfo(probe.begin(folder + QStringLiteral("/probe.mp4"))).fileName();
    const QRegularExpressionMatch parts =
        QRegularExpression(QStringLiteral("^\\.probe\\.part-(.+)-(\\d+)-(\\d+)-\\d+\\.mp4$")).match(probeName);
    QVERIFY2(parts.hasMatch() && parts.captured(2).toLongLong() == QCoreApplication::applicationPid(),
             qPrintable(QStringLiteral("the hidden name names no machine: ") + probeName));
    const QString ours = parts.captured(1);
    QString other = ours;
    other[0] = ours.at(0) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');

    qint64 pid = QCoreApplication::applicationPid();
    QProcess process;
    const auto stopProcess = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished();
    });
    if (writer != QLatin1String("this process")) {
        const bool gone = writer == QLatin1String("gone");
        process.start(gone ? QStringLiteral("true") : QStringLiteral("sleep"),
                      gone ? QStringList() : QStringList{QStringLiteral("60")});
        QVERIFY(process.waitForStarted());
        pid = process.processId();
        if (gone)
            QVERIFY(process.waitForFinished());
    }
    const quint64 start = writer == QLatin1String("gone") ? 4711 : ZoProcessGroup::startTime(pid);
    const QString name = QStringLiteral(".talk.part-%1-%2-%3-0.mp4").arg(thisMachine ? ours : other).arg(pid).arg(start);
    QFile file(folder + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a video being written");
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hoursUnchanged),
                             QFileDevice::FileModificationTime));
    file.close();

    PendingOutput next;
    next.begin(folder + QStringLiteral("/next.mp4"));
    QCOMPARE(!entries(folder).contains(name), removed);
}

ZO_TEST_MAIN_CORE_BIN(TestPendingOutput)
#include "tst_pendingoutput.moc"
