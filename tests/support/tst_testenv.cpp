#include "zotestenv.h"

#include <QDir>
#include <QProcessEnvironment>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lists by bytes: Qt cannot reach a name that is not UTF-8 to list it.
QStringList entriesUnder(const QByteArray &path)
{
    QStringList found;
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        found << QFile::decodeName(path + '/' + name);
        if (entry->d_type == DT_DIR)
            found << entriesUnder(path + '/' + name);
    }
    ::closedir(dir);
    return found;
}

} // namespace

// Every test program makes a folder of its own; what a test leaves in it must
// go with it, the shared segments its key files name included, or each run of
// the suite leaves files in the temporary folder and segments in the system.
class TestTestEnv : public QObject
{
    Q_OBJECT
private slots:
    void leavesNothingBehind();
};

void TestTestEnv::leavesNothingBehind()
{
    const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
    QString root;
    int segment = -1;
    {
        ZoTestEnv env;
        root = env.root();
        const QString tmp = env.tempPath();
        // Names as an archive from another system leaves them (Latin-1, no UTF-8).
        ZoTestEnv::writeForeignFile(tmp, "r\xe9sum\xe9.pptx");
        const QByteArray foreignFolder = QFile::encodeName(tmp) + "/d\xe9j\xe0";
        QCOMPARE(::mkdir(foreignFolder.constData(), 0755), 0);
        const int fd = ::open((foreignFolder + "/n\xe9.png").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // Folders a test took the rights from, to see the program refuse them.
        for (const char *name : {"/written-only", "/read-only"}) {
            const QString folder = tmp + QLatin1String(name);
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
            QVERIFY(QFile(folder + QStringLiteral("/inner/deck.pptx")).open(QIODevice::WriteOnly));
        }
        QCOMPARE(::chmod(QFile::encodeName(tmp + QStringLiteral("/written-only")).constData(), 0200), 0);
        QCOMPARE(::chmod(QFile::encodeName(tmp + QStringLiteral("/read-only")).constData(), 0500), 0);
        // A block's segment that a killed program left, with its key file.
        // Its key is made of part of the file's inode, so another key file
        // is tried while the key is taken.
        QByteArray keyFile;
        for (int tries = 0; segment == -1 && tries < 100; ++tries) {
            keyFile = QFile::encodeName(tmp) + "/BLOCK-" + QByteArray::number(tries) + ".key";
            QVERIFY(QFile(QFile::decodeName(keyFile)).open(QIODevice::WriteOnly));
            segment = ::shmget(::ftok(keyFile.constData(), 'Q'), 64, IPC_CREAT | IPC_EXCL | 0600);
        }
        QVERIFY2(segment != -1, std::strerror(errno));
        QFile note(QFile::decodeName(keyFile));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write(QByteArray::number(segment) + ' ' + keyFile.mid(keyFile.lastIndexOf('/') + 1));
        note.close();
        // A link out of the folder is removed, not followed.
        QVERIFY(QFile::link(outer.value(QStringLiteral("HOME")), tmp + QStringLiteral("/home-link")));
    }
    for (const QString &name : outer.keys())
        qputenv(name.toLocal8Bit().constData(), outer.value(name).toLocal8Bit());

    QVERIFY(QDir(outer.value(QStringLiteral("HOME"))).exists());
    const QStringList left = entriesUnder(QFile::encodeName(root));
    struct shmid_ds kept;
    QVERIFY2(::shmctl(segment, IPC_STAT, &kept) != 0,
             qPrintable(QStringLiteral("the segment %1 of a killed program is left").arg(segment)));
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left behind:\n") + left.join(QLatin1Char('\n'))));
}

ZO_TEST_MAIN_CORE(TestTestEnv)
#include "tst_testenv.moc"
