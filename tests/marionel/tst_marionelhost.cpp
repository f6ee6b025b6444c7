// marionelhost driven directly: its answer line, its files and its failures.

#include "zodeckpackage.h"
#include "zopresentationfixtures.h"
#include "zoprocessgroup.h"
#include "zoslidepainter.h"
#include "zotestenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace Fx = ZoPresentationFixtures;

namespace {

// Outcome of one host run. exitCode stays -1 when the run outlived its limit and was killed, and
// becomes -2 when the host crashed. out holds standard output only.
struct HostResult
{
    int exitCode = -1;
    QByteArray out;
};

// A profile of this test's own: at the build's shared one the runs would
// queue behind those of the tests running beside it, and a run's wait for
// the profile counts against its time limit.
QString ownProfile()
{
    // initTestCase creates this path's parent folder; the profile folder itself is left to the
    // host.
    return qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/lok-profile");
}

// Longer than a run's own time limit of 120 s.
HostResult runHost(const QStringList &args, int limitMs = 3 * kZoWaitMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(ZoTestEnv::binDir() + QStringLiteral("/marionelhost"), args);
    HostResult r;
    // A run over the limit is killed and reaped, so no host outlives the test. The result keeps
    // its defaults and empty output.
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() carries no meaning, so -2 keeps a crash apart from any code the
    // host returns.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Standard error is a separate channel and is never read here, so out holds only the host's
    // answer line.
    r.out = p.readAllStandardOutput();
    return r;
}

} // namespace

class TestMarionelHost : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;

private slots:
    void initTestCase()
    {
        if (!QFileInfo(ZoTestEnv::binDir() + QStringLiteral("/marionelhost")).isExecutable())
            QSKIP("marionelhost is not built");
        // Creates the folder that will hold the profile; the host gets only the profile path.
        QDir().mkpath(QFileInfo(ownProfile()).absolutePath());
    }

    void infoAnswer()
    {
        const QString deck = Fx::standardDeck(QStringLiteral("pptx"));
        QVERIFY(!deck.isEmpty());
        const QString entry = m_work.path() + QStringLiteral("/entry one");
        QDir().mkpath(entry);
        // A relative document path and an entry folder with a space.
        QVERIFY(QDir::setCurrent(QFileInfo(deck).absolutePath()));
        const HostResult r = runHost({QStringLiteral("--profile"), ownProfile(), QStringLiteral("info"),
                                      QFileInfo(deck).fileName(), entry});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.endsWith('\n'));
        // The answer is a single JSON line, with exactly one newline and that one at the end.
        QCOMPARE(r.out.count('\n'), 1);
        const QJsonObject answer = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(answer.value(QStringLiteral("pages")).toInt(), 4);   // the hidden slide included
        // LibreOffice keeps 1/100 mm inside: 10 x 7.5 in come back within a twip.
        const QJsonArray twips = answer.value(QStringLiteral("twips")).toArray();
        // 10 in at 1440 twips per inch gives 14400, and 7.5 in gives 10800. A tolerance of one
        // twip absorbs the rounding through 1/100 mm.
        QVERIFY(qAbs(twips.at(0).toInt() - 14400) <= 1 && qAbs(twips.at(1).toInt() - 10800) <= 1);
        const QJsonArray points = answer.value(QStringLiteral("points")).toArray();
        // Points are the returned twips divided by 20, so any rounding carries over unchanged:
        // 14400 twips give 720 points.
        QCOMPARE(points.at(0).toDouble(), twips.at(0).toInt() / 20.0);
        QCOMPARE(points.at(1).toDouble(), twips.at(1).toInt() / 20.0);
        // The reported LibreOffice version must begin with the digit 7.
        QVERIFY(answer.value(QStringLiteral("lo")).toString().startsWith(QLatin1Char('7')));
        const QJsonObject ms = answer.value(QStringLiteral("ms")).toObject();
        // Each of the four phase timings must be present; their values are not checked.
        for (const char *part : {"init", "load", "pdf", "package"})
            QVERIFY2(ms.contains(QLatin1String(part)), part);
        QCOMPARE(answer.value(QStringLiteral("pdf")).toString(), entry + QStringLiteral("/deck.pdf"));
        QCOMPARE(answer.value(QStringLiteral("package")).toString(), entry + QStringLiteral("/deck.odp"));
        QCOMPARE(ZoSlidePainter::pageCount(entry + QStringLiteral("/deck.pdf")), 3);   // shown slides only
        QVERIFY(QFileInfo(entry + QStringLiteral("/deck.odp")).size() > 0);
        // The package carries no preview picture: drawing one would cost more than the save.
        const QString package = entry + QStringLiteral("/deck.odp");
        // Extracting content.xml shows the package is a readable archive, which gives meaning to
        // the failed thumbnail extraction below.
        QVERIFY(ZoDeckPackage::extractMember(package, QStringLiteral("content.xml"), m_work.path() + "/content.xml"));
        QVERIFY(!ZoDeckPackage::extractMember(package, QStringLiteral("Thumbnails/thumbnail.png"),
                                              m_work.path() + "/thumbnail.png"));
        // No child of this test process may remain once the host has answered.
        QVERIFY(ZoProcessGroup::childrenOf(::getpid()).isEmpty());
    }

    // LibreOffice's own temporary folders stay inside the host's folder and
    // go with the run, also those a run killed at its limit left.
    void leavesNoTemporaryFolders()
    {
        const QString deck = Fx::standardDeck(QStringLiteral("pptx"));
        QVERIFY(!deck.isEmpty());
        QTemporaryDir tmp;
        // A fresh profile with a space in its path. The host's own temporary folder is this path
        // plus "-tmp".
        const QString profile = m_work.path() + QStringLiteral("/own profile");
        const QString hostTemp = profile + QStringLiteral("-tmp");
        // A leftover folder inside that temporary folder imitates what a run killed at its limit
        // would leave behind.
        QVERIFY(QDir().mkpath(hostTemp + QStringLiteral("/lu1234abcd.tmp")));
        const QString entry = m_work.path() + QStringLiteral("/entry temp");
        QDir().mkpath(entry);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Anything LibreOffice placed under the default temporary location would land in this
        // empty folder, which must still be empty afterwards.
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(ZoTestEnv::binDir() + QStringLiteral("/marionelhost"),
                {QStringLiteral("--profile"), profile, QStringLiteral("info"), deck, entry});
        // The process is started here rather than through runHost, because its environment must be
        // set. The fresh profile is set up during this run.
        QVERIFY(p.waitForFinished(kZoRenderWaitMs));
        // On failure, the last 2000 bytes of standard error explain the exit code.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().right(2000).constData());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // The whole -tmp folder, leftover included, must be gone after the run.
        QVERIFY2(!QFileInfo::exists(hostTemp), qPrintable(hostTemp));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        // Each row gives an exit code and the word that must follow "error " on the host's single
        // output line: 4 for load, 5 for password, 6 for type, 2 for usage, 10 for timeout.
        QTest::addColumn<QByteArray>("word");
        QTest::newRow("missing file") << "missing" << 4 << QByteArray("load");
        QTest::newRow("0-byte file") << "empty" << 4 << QByteArray("load");
        QTest::newRow("random bytes") << "random" << 4 << QByteArray("load");
        QTest::newRow("truncated package") << "truncated" << 4 << QByteArray("load");
        QTest::newRow("drawing under a .ppt name") << "drawing" << 6 << QByteArray("type");
        QTest::newRow("password") << "password" << 5 << QByteArray("password");
        QTest::newRow("no arguments") << "noargs" << 2 << QByteArray("usage");
        QTest::newRow("unknown option") << "option" << 2 << QByteArray("usage");
        QTest::newRow("no profile") << "noprofile" << 2 << QByteArray("usage");
        QTest::newRow("no entry folder") << "noentry" << 2 << QByteArray("usage");
        QTest::newRow("time limit on a new profile") << "timeout" << 10 << QByteArray("timeout");
    }
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QByteArray, word);
        const QString entry = m_work.path() + QStringLiteral("/entry-") + kind;
        QDir().mkpath(entry);
        // Every document gets a .ppt name. It is removed first, so the "missing" row finds nothing
        // and no earlier run's file lingers.
        QString document = m_work.path() + QStringLiteral("/doc-%1.ppt").arg(kind);
        QFile::remove(document);
        QStringList args = {QStringLiteral("--profile"), ownProfile()};
        if (kind == QLatin1String("empty") || kind == QLatin1String("random") || kind == QLatin1String("truncated")) {
            QFile f(document);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("random"))
                f.write(QByteArray(5000, '\x5a') + QByteArray("\x01\x02\x03", 3));
            if (kind == QLatin1String("truncated")) {
                QFile whole(Fx::standardDeck(QStringLiteral("pptx")));
                QVERIFY(whole.open(QIODevice::ReadOnly));
                // The first 3000 bytes of the pptx fixture: an archive cut off partway.
                f.write(whole.readAll().left(3000));
            }
        } else if (kind == QLatin1String("drawing")) {
            QVERIFY(QFile::copy(Fx::drawingFile(), document));
        } else if (kind == QLatin1String("password")) {
            const QString locked = Fx::passwordDeck();
            if (locked.isEmpty())
                QSKIP("python3-uno is missing: no password-protected fixture");
            QVERIFY(QFile::copy(locked, document));
        } else if (kind == QLatin1String("timeout")) {
            QVERIFY(QFile::copy(Fx::standardDeck(QStringLiteral("pptx")), document));
            // A profile that does not exist yet, under a 1 s limit, so the run ends at its limit
            // instead of finishing. This list replaces the default arguments entirely.
            args = QStringList{QStringLiteral("--profile"), m_work.path() + QStringLiteral("/new-profile"),
                               QStringLiteral("--timeout"), QStringLiteral("1")};
        }
        // The subcommand, document and entry folder are appended after the options for every row;
        // the usage rows then alter this list.
        args << QStringLiteral("info") << document << entry;
        if (kind == QLatin1String("noargs"))
            args = QStringList{};
        else if (kind == QLatin1String("option"))
            args.prepend(QStringLiteral("--fast"));
        else if (kind == QLatin1String("noprofile"))
            args = args.mid(2);
        else if (kind == QLatin1String("noentry"))
            args.last() = entry + QStringLiteral("/missing");

        QElapsedTimer clock;
        clock.start();
        const HostResult r = runHost(args);
        QCOMPARE(r.exitCode, code);
        QVERIFY2(r.out.startsWith("error " + word), r.out.constData());
        QCOMPARE(r.out.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(entry + QStringLiteral("/deck.pdf")));
        QVERIFY(ZoProcessGroup::childrenOf(::getpid()).isEmpty());
        // "timeout" says the 1 s limit ended the run; a loaded machine can
        // take long to end LibreOffice's start, but not without end.
        if (kind == QLatin1String("timeout"))
            QVERIFY2(clock.elapsed() < kZoWaitMs, qPrintable(QString::number(clock.elapsed())));
    }
};

ZO_TEST_MAIN_CORE_BIN(TestMarionelHost)
#include "tst_marionelhost.moc"
