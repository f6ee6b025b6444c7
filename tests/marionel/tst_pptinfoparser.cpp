// Renderer detection: a fake soffice answers the version probe.

#include "pptinfoparser.h"
#include "zokarvexinterface.h"
#include "zopref.h"
#include "zotestenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test points VORPANE_SOFFICE at a shell script written into m_dir and checks what the
// detection concludes from that script's answer.
class TestPPTInfoParser : public QObject
{
    Q_OBJECT

private:
    // Holds the fake scripts and test files for every test function of the object.
    QTemporaryDir m_dir;

    // Each answer gets its own script: the probe is cached per program path.
    QString fakeSoffice(const QString &name, const QByteArray &body)
    {
        // Returns an empty path when the file cannot be opened. Callers pass it on without a
        // check.
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        // The body becomes the script's only command line after the sh interpreter line.
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        // Owner read, write and execute, so the script can be started as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    void useSoffice(const QString &path)
    {
        // The detection then probes this path in place of an installed soffice.
        qputenv("VORPANE_SOFFICE", QFile::encodeName(path));
    }

private slots:
    // Runs before each test function. viewerModeForced sets both the variable and the preference,
    // and either would make isPPTAutomationUsable false in the tests that follow.
    void init()
    {
        qunsetenv("VORPANE_FORCE_VIEWER");
        ZoPref::setValue(QStringLiteral("force_viewer_mode"), false);
    }

    void automationProbe_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("usable");
        QTest::newRow("good answer") << QByteArray("echo 'LibreOffice 7.4.7.2 40(Build:2)'") << true;
        QTest::newRow("version 6") << QByteArray("echo 'LibreOffice 6.0.1.1 00(Build:1)'") << true;
        QTest::newRow("too old") << QByteArray("echo 'LibreOffice 5.4.7.2 40(Build:2)'") << false;
        QTest::newRow("another office") << QByteArray("echo 'OpenOffice 4.1.14'") << false;
        QTest::newRow("no answer") << QByteArray("exit 0") << false;
        QTest::newRow("fails") << QByteArray("echo 'LibreOffice 7.4.7.2'; exit 1") << false;
    }
    void automationProbe()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, usable);
        // The script name comes from the row tag with spaces made dashes, so each row has its own
        // path and no cached answer leaks into the next row.
        useSoffice(fakeSoffice(QStringLiteral("soffice-%1").arg(QTest::currentDataTag()).replace(' ', '-'), script));
        QCOMPARE(PPTInfoParser::isPPTAutomationUsable(), usable);
        QString build;
        QCOMPARE(PPTInfoParser::getPowerpointVersion(build), usable);
        // All three queries must agree with the row's verdict.
        QCOMPARE(PPTInfoParser::PowerpointVersionMatching(), usable);
    }

    void missingSoffice()
    {
        // Nothing exists at this path, so detection fails and no version is listed.
        useSoffice(m_dir.path() + QStringLiteral("/nothing-here"));
        QVERIFY(!PPTInfoParser::isPPTAutomationUsable());
        QVERIFY(PPTInfoParser::getPowerpointVersionList().isEmpty());
    }

    void versionAndBuild()
    {
        useSoffice(fakeSoffice(QStringLiteral("soffice-version"), "echo 'LibreOffice 7.4.7.2 40(Build:2)'"));
        QString build;
        // The build returned is the second word of the answer.
        QVERIFY(PPTInfoParser::getPowerpointVersion(build));
        QCOMPARE(build, QStringLiteral("7.4.7.2"));
        // For this LibreOffice answer the stored office version is "12.0". The build preference
        // keeps the full four-part number, and with both set no refresh is needed.
        QCOMPARE(ZoPref::value(QStringLiteral("office_version")).toString(), QStringLiteral("12.0"));
        QCOMPARE(ZoPref::value(QStringLiteral("office_build")).toString(), QStringLiteral("7.4.7.2"));
        QVERIFY(!PPTInfoParser::needRefreshVersion());
        QCOMPARE(PPTInfoParser::getPowerpointVersionList(), QStringList{QStringLiteral("12.0")});

        QString cached;
        // Reads back the build noted by the probe above.
        QVERIFY(PPTInfoParser::getPPTVersionVarRegister(cached));
        QCOMPARE(cached, QStringLiteral("7.4.7.2"));

        // The renderer's own answer: texts cut to the capacity.
        ZoKarvexInterface *k = createKarvex();
        QString v, b;
        QVERIFY(k->getPowerPointVersion(&v, &b, 4));
        QCOMPARE(v, QStringLiteral("12."));
        QCOMPARE(b, QStringLiteral("7.4"));
        destroyKarvex(&k);
        // destroyKarvex sets the caller's pointer to null.
        QVERIFY(!k);
        QCOMPARE(PPTInfoParser::getVBEVersions(), QStringList({QStringLiteral("6"), QStringLiteral("7")}));
    }

    void answerKeptPerInstallation()
    {
        // The script notes every start, so a kept answer shows as no new start.
        const QString starts = m_dir.path() + QStringLiteral("/starts");
        // Each run of the script appends one "x" to the starts file before answering.
        const QByteArray noteStart = "echo x >> '" + QFile::encodeName(starts) + "'; ";
        const QString soffice =
            fakeSoffice(QStringLiteral("soffice-kept"), noteStart + "echo 'LibreOffice 7.4.7.2 40(Build:2)'");
        useSoffice(soffice);
        // Counts the x marks, or 0 while the file does not exist yet.
        auto startCount = [&starts] {
            QFile f(starts);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('x') : 0;
        };
        QString build;
        QVERIFY(PPTInfoParser::getPowerpointVersion(build));
        QCOMPARE(build, QStringLiteral("7.4.7.2"));
        QVERIFY(PPTInfoParser::getPowerpointVersion(build));
        // The second query is answered without starting the script again.
        QCOMPARE(startCount(), 1);

        // An update of the installation is asked again, in this process as in the next.
        fakeSoffice(QStringLiteral("soffice-kept"), noteStart + "echo 'LibreOffice 24.2.1.2 20(Build:2)'");
        QVERIFY(PPTInfoParser::getPowerpointVersion(build));
        QCOMPARE(build, QStringLiteral("24.2.1.2"));
        QCOMPARE(startCount(), 2);
    }

    void viewerModeForced_data()
    {
        QTest::addColumn<bool>("byPreference");
        QTest::newRow("preference") << true;
        QTest::newRow("environment") << false;
    }
    // A working soffice is usable until the preference or VORPANE_FORCE_VIEWER=1 is set; either
    // one alone turns automation off.
    void viewerModeForced()
    {
        QFETCH(bool, byPreference);
        useSoffice(fakeSoffice(QStringLiteral("soffice-forced"), "echo 'LibreOffice 7.4.7.2 40(Build:2)'"));
        QVERIFY(PPTInfoParser::isPPTAutomationUsable());
        if (byPreference)
            ZoPref::setValue(QStringLiteral("force_viewer_mode"), true);
        else
            qputenv("VORPANE_FORCE_VIEWER", "1");
        QVERIFY(!PPTInfoParser::isPPTAutomationUsable());
    }

    void refreshRules_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("sp1");
        QTest::addColumn<bool>("refresh");
        // No cached version or build means the version must be asked again.
        QTest::newRow("nothing cached") << QString() << QString() << QString() << true;
        QTest::newRow("both cached") << "12.0" << "7.4.7.2" << QString() << false;
        // A default build with the notice wanted still needs a refresh; with the notice off it
        // does not.
        QTest::newRow("build default, notice wanted") << "12.0" << "default" << "true" << true;
        QTest::newRow("build default, notice off") << "12.0" << "default" << "false" << false;
    }
    void refreshRules()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, sp1);
        QFETCH(bool, refresh);
        // An empty column is stored as "default", and an empty sp1 as "true".
        ZoPref::setValue(QStringLiteral("office_version"), version.isEmpty() ? QStringLiteral("default") : version);
        ZoPref::setValue(QStringLiteral("office_build"), build.isEmpty() ? QStringLiteral("default") : build);
        ZoPref::setValue(QStringLiteral("show_warning_for_sp1"), sp1.isEmpty() ? QStringLiteral("true") : sp1);
        QCOMPARE(PPTInfoParser::needRefreshVersion(), refresh);
    }

    void fileInfo()
    {
        // For a file that does not exist, size is -1, the creation time is null and the path is
        // kept as given.
        const PPTFileInfo missing = PPTInfoParser::getFileInfo(m_dir.path() + QStringLiteral("/none.pptx"));
        QCOMPARE(missing.size, qint64(-1));
        QVERIFY(missing.created.isNull());
        QCOMPARE(missing.path, m_dir.path() + QStringLiteral("/none.pptx"));
        // fakeSoffice serves only to write a small file here; its body is "x".
        const QString file = fakeSoffice(QStringLiteral("some.pptx"), "x");
        const PPTFileInfo info = PPTInfoParser::getFileInfo(file);
        QCOMPARE(info.size, QFileInfo(file).size());
        QVERIFY(info.created.isValid());
        QCOMPARE(info.reserved, 0);
    }
};

ZO_TEST_MAIN_CORE(TestPPTInfoParser)
#include "tst_pptinfoparser.moc"
