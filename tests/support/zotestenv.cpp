/*
 * Isolates a test program's environment. The constructor creates a temporary tree and points HOME,
 * the XDG folders, TMPDIR and the app folder at it. The destructor removes the tree by bytes, also
 * removing shared memory segments named by .key files inside it. The static helpers find build and
 * artifact folders. They read the program logs across the change from generation 1 to 2 (logMark
 * then logSince), wait for a started program's window, and write user-dirs.dirs and files whose
 * names are not UTF-8.
 */
#include "zotestenv.h"
#include "zoprivatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setEnv(const char *name, const QString &value)
{
    qputenv(name, QFile::encodeName(value));
}

QString envPath(const char *name, const QString &fallback)
{
    const QByteArray v = qgetenv(name);
    // A variable set to an empty value counts as unset.
    return v.isEmpty() ? fallback : QFile::decodeName(v);
}

// The shared segment a block's key file notes, when it is still there: a
// program the test killed left it, and with the key file gone no later start
// could find it to use it again or remove it.
void releaseSegmentOf(const QByteArray &keyFile)
{
    QFile file(QFile::decodeName(keyFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool noted = false;
    // The id is the file's first space-separated field; a file without a number leaves noted
    // false.
    const int id = file.readAll().split(' ').value(0).toInt(&noted);
    // ftok works from the key file on disk, so removeTree calls this before unlinking the file.
    const key_t key = ::ftok(keyFile.constData(), 'Q');
    struct shmid_ds segment;
    // The segment is removed only if the key still leads to the same id and this user created it;
    // any failed step leaves it alone.
    if (noted && key != -1 && ::shmget(key, 0, 0) == id && ::shmctl(id, IPC_STAT, &segment) == 0
        && segment.shm_perm.cuid == ::getuid())
        ::shmctl(id, IPC_RMID, nullptr);
}

// By bytes, so that names which are not UTF-8 go too (Qt's removal cannot
// reach them), and after giving each folder back the rights a test took.
void removeTree(const QByteArray &path)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link is unlinked itself and its target is left
    // alone.
    if (::lstat(path.constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        if (S_ISREG(st.st_mode) && path.endsWith(".key"))
            releaseSegmentOf(path);
        ::unlink(path.constData());
        return;
    }
    ::chmod(path.constData(), st.st_mode | S_IRWXU);
    if (DIR *dir = ::opendir(path.constData())) {
        QList<QByteArray> names;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
        // The names are collected and the folder closed before recursing, so the listing is not
        // read while entries are removed.
        for (const QByteArray &name : names)
            removeTree(path + '/' + name);
    }
    ::rmdir(path.constData());
}

} // namespace

ZoTestEnv::ZoTestEnv(AppDir appDir)
    : m_dir(QDir::tempPath() + QStringLiteral("/vorpane-test-XXXXXX"))
{
    const QString r = m_dir.path();
    for (const char *sub : {"home", "config", "data", "cache", "runtime", "tmp", "app"})
        QDir().mkpath(r + QLatin1Char('/') + QLatin1String(sub));
    // The XDG base directory rules require the runtime folder to be accessible to its owner only.
    QFile::setPermissions(r + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setEnv("HOME", r + QStringLiteral("/home"));
    setEnv("XDG_CONFIG_HOME", r + QStringLiteral("/config"));
    setEnv("XDG_DATA_HOME", r + QStringLiteral("/data"));
    setEnv("XDG_CACHE_HOME", r + QStringLiteral("/cache"));
    setEnv("XDG_RUNTIME_DIR", r + QStringLiteral("/runtime"));
    // Matches tempPath(): VORPANE_TEST_TMPDIR when set, else the tree's own tmp.
    setEnv("TMPDIR", envPath("VORPANE_TEST_TMPDIR", r + QStringLiteral("/tmp")));
    // BuildAppDir uses the build's bin folder; otherwise the app folder starts empty, for fixtures
    // to fill.
    setEnv("VORPANE_APP_DIR", appDir == BuildAppDir ? binDir() : r + QStringLiteral("/app"));
    // Also when a test is run by hand, outside CTest: nothing powers off.
    qputenv("VORPANE_POWER_DRYRUN", "1");
}

ZoTestEnv::~ZoTestEnv()
{
    // Runs before QTemporaryDir's own removal, which then finds the folder already gone.
    removeTree(QFile::encodeName(m_dir.path()));
}

QString ZoTestEnv::tempPath() const
{
    return envPath("VORPANE_TEST_TMPDIR", m_dir.path() + QStringLiteral("/tmp"));
}

QString ZoTestEnv::logPath(const QString &program, int generation)
{
    // For program "vorpane" and generation 2, the result is <private folder>/vorpane.2.log.
    const QString name = program.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : program;
    return ZoPrivateFolder::path() + QLatin1Char('/') + name + QStringLiteral(".%1.log").arg(generation);
}

QString ZoTestEnv::logText(const QString &program)
{
    QString text;
    // The older generation 2 comes first, so the text reads in time order.
    for (int generation : {2, 1}) {
        QFile file(logPath(program, generation));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

QString ZoTestEnv::logTail(const QString &program, int lines)
{
    const QStringList all = logText(program).split(QLatin1Char('\n'));
    return all.mid(qMax(0, all.size() - lines)).join(QLatin1Char('\n'));
}

namespace {

// The file behind a path (its inode), 0 for none: a log moved to its second
// generation keeps it.
quint64 fileIdentity(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QString fileText(const QString &path, qint64 from = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

ZoTestEnv::LogMark ZoTestEnv::logMark(const QString &program)
{
    LogMark mark;
    mark.program = program;
    mark.current = fileIdentity(logPath(program, 1));
    // Without a generation 1 file the size is 0.
    mark.size = mark.current ? QFileInfo(logPath(program, 1)).size() : 0;
    mark.previous = fileIdentity(logPath(program, 2));
    return mark;
}

QString ZoTestEnv::logSince(const LogMark &mark)
{
    const QString current = logPath(mark.program, 1);
    const QString previous = logPath(mark.program, 2);
    // The file is still generation 1, so the new text starts at the marked size.
    if (mark.current && fileIdentity(current) == mark.current)
        return fileText(current, mark.size);
    // The marked file moved to generation 2: its rest after the mark, then all of the new
    // generation 1.
    if (mark.current && fileIdentity(previous) == mark.current)
        return fileText(previous, mark.size) + fileText(current);
    // No first generation then: the second is the old one still, or a
    // first generation begun since.
    if (!mark.current && fileIdentity(previous) == mark.previous)
        return fileText(current);
    // Otherwise both files are new since the mark and are read whole.
    return fileText(previous) + fileText(current);
}

int ZoTestEnv::recorderFilledMs(const QString &logText)
{
    static const QRegularExpression fill(QStringLiteral("capture broke off from -?\\d+ to -?\\d+ ms "
                                                        "\\(holds in it: \\d+, -?\\d+ ms held\\): (\\d+) ms of silence before, (\\d+) after"));
    int ms = 0;
    for (auto it = fill.globalMatch(logText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Each break-off adds both silences, for example 120 ms before and 80 after add 200.
        ms += m.captured(1).toInt() + m.captured(2).toInt();
    }
    return ms;
}

QString ZoTestEnv::binDir()
{
    // VORPANE_DEFAULT_BIN_DIR is fixed when the tests are built; the variable overrides it.
    return envPath("VORPANE_BIN_DIR", QStringLiteral(VORPANE_DEFAULT_BIN_DIR));
}

QString ZoTestEnv::buildDir()
{
    // By default the build folder is the parent of the bin folder.
    return envPath("VORPANE_BUILD_DIR", QFileInfo(binDir()).path());
}

QString ZoTestEnv::fixtureCacheDir()
{
    const QString dir = buildDir() + QStringLiteral("/test-fixtures");
    QDir().mkpath(dir);
    return dir;
}

bool ZoTestEnv::waitForProgramWindow(QProcess &process)
{
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    process.waitForStarted();
    // The output is collected across reads, so the marker is found even when it arrives split; the
    // loop also ends as soon as the process stops running.
    while (timer.elapsed() < kZoWaitMs && process.state() == QProcess::Running) {
        out += process.readAllStandardOutput();
        if (out.contains("command:close splash screen"))
            return true;
        process.waitForReadyRead(200);
    }
    return false;
}

QString ZoTestEnv::artifactPath(const QString &relativeName)
{
    const QString path = envPath("VORPANE_TEST_ARTIFACTS", buildDir() + QStringLiteral("/test-artifacts"))
        + QLatin1Char('/') + relativeName;
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

QString ZoTestEnv::writeForeignFile(const QString &folder, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    // open() takes the name as raw bytes, so Qt's name encoding cannot alter it; an existing file
    // is not truncated.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // On failure the test is failed, and the path is still returned.
    if (fd < 0 || ::write(fd, "deck", 4) != 4)
        QTest::qFail("the file with a foreign name could not be made", __FILE__, __LINE__);
    if (fd >= 0)
        ::close(fd);
    return QFile::decodeName(path);
}

QString ZoTestEnv::foreignNamesText(const QStringList &shownPaths)
{
    QStringList lines;
    for (const QString &path : shownPaths)
        lines << QStringLiteral("the name of %1 is not valid UTF-8; rename the file").arg(path);
    return lines.join(QLatin1Char('\n'));
}

void ZoTestEnv::setXdgUserDir(const QString &kind, const QString &path)
{
    QFile file(envPath("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"))
               + QStringLiteral("/user-dirs.dirs"));
    // For kind PICTURES and path /h/Elsewhere, the written line is
    // XDG_PICTURES_DIR="/h/Elsewhere".
    const QString key = QStringLiteral("XDG_%1_DIR=").arg(kind);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();
    // Any earlier line for the kind is dropped, so each kind is named at most once.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(key); }),
                lines.end());
    if (!path.isEmpty())
        lines << key + QLatin1Char('"') + path + QLatin1Char('"');
    // When no naming is left, the file is removed rather than left empty.
    if (lines.isEmpty()) {
        file.remove();
        return;
    }
    // QVERIFY fails the test and returns from this function when the file cannot be written.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString ZoTestEnv::othersFolder(const QString &parent)
{
    // Without root this process cannot give a folder away, so root's own /usr is used.
    if (::getuid() != 0)
        return QStringLiteral("/usr");
    const QString folder = parent + QStringLiteral("/theirs");
    const QByteArray path = QFile::encodeName(folder);
    const uid_t nobody = 65534;
    // Once owned by nobody and open to all (0777), the folder's contents can only be kept out by
    // that owner, as the header asks.
    if (!QDir().mkpath(folder) || ::chown(path.constData(), nobody, nobody) != 0 || ::chmod(path.constData(), 0777) != 0)
        return {};
    return folder;
}
