#include "zotestenv.h"

#include <QDir>
#include <QProcessEnvironment>

#include <dirent.h>
#include <fcntl.h>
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
// go with it, or each run of the suite leaves its files in the temporary folder.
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
        // A link out of the folder is removed, not followed.
        QVERIFY(QFile::link(outer.value(QStringLiteral("HOME")), tmp + QStringLiteral("/home-link")));
    }
    for (const QString &name : outer.keys())
        qputenv(name.toLocal8Bit().constData(), outer.value(name).toLocal8Bit());

    QVERIFY(QDir(outer.value(QStringLiteral("HOME"))).exists());
    const QStringList left = entriesUnder(QFile::encodeName(root));
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left behind:\n") + left.join(QLatin1Char('\n'))));
}

ZO_TEST_MAIN_CORE(TestTestEnv)
#include "tst_testenv.moc"
