#include "zotestenv.h"
#include "zotestmounts.h"
#include "zotestwait.h"
#include "filecopythread.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

QString g_namespaceProblem;

const qint64 kMiB = 1 << 20;

// A file of that many bytes, each byte telling its place.
bool writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes(int(size), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    return file.write(bytes) == size;
}

} // namespace

// A video copied to another file system, as a silent video goes to an output
// folder on another disk: a disk that fills up says why in the system's own
// words, whether it fills in the middle of one write, between two, or is
// full before the first.
class TestFileCopyThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullDiskSaysWhy_data();
    void fullDiskSaysWhy();

private:
    QTemporaryDir m_dir;
    QString m_small;   // a small file system of its own
};

void TestFileCopyThread::initTestCase()
{
    if (!ZoTestMounts::ownNamespace())
        QSKIP(qPrintable(QStringLiteral("no small file system can be made: %1").arg(g_namespaceProblem)));
}

void TestFileCopyThread::init()
{
    m_small = m_dir.filePath(QStringLiteral("small"));
    QString why;
    QVERIFY2(ZoTestMounts::mountTmpfs(m_small, 4, false, &why), qPrintable(why));
}

void TestFileCopyThread::cleanup()
{
    ZoTestMounts::unmount(m_small);
}

void TestFileCopyThread::fullDiskSaysWhy_data()
{
    QTest::addColumn<qint64>("room");    // bytes left free on the target's disk; -1: all of it
    QTest::addColumn<qint64>("size");    // of the file copied
    QTest::addColumn<bool>("copied");

    QTest::newRow("fills within a write") << 300 * 1024LL << 2 * kMiB << false;
    QTest::newRow("fills between writes") << kMiB << 2 * kMiB + 4096 << false;
    QTest::newRow("full before the first write") << 0LL << 2 * kMiB << false;
    QTest::newRow("room enough") << -1LL << 2 * kMiB + 12345 << true;
}

void TestFileCopyThread::fullDiskSaysWhy()
{
    QFETCH(qint64, room);
    QFETCH(qint64, size);
    QFETCH(bool, copied);
    const QString source = m_dir.filePath(QStringLiteral("video.mp4"));
    QVERIFY(writeFile(source, size));
    if (room >= 0) {
        const QString filler = ZoTestMounts::fillUp(m_small);
        QVERIFY(!filler.isEmpty());
        // Room made again by cutting the filler, to the page.
        if (room > 0)
            QVERIFY(QFile::resize(filler, QFileInfo(filler).size() - room));
    }
    const QString target = m_small + QStringLiteral("/.video.mp4");

    FileCopyThread copy(source, target);
    QSignalSpy finished(&copy, &QThread::finished);
    copy.start();
    QVERIFY(finished.wait(kZoWaitMs));
    QCOMPARE(copy.succeeded(), copied);
    if (copied) {
        QCOMPARE(copy.errorString(), QString());
        QFile a(source), b(target);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() == b.readAll());
    } else {
        QCOMPARE(copy.errorString(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
}

int main(int argc, char *argv[])
{
    // While the process has one thread, so the copying thread sees the mounts.
    ZoTestMounts::enterOwnNamespace(&g_namespaceProblem);
    ZoTestEnv zoTestEnv(ZoTestEnv::FixtureAppDir);
    QCoreApplication app(argc, argv);
    TestFileCopyThread tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_filecopythread.moc"
