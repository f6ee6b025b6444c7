#include "zoapplication.h"
#include "zoapptestmain.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void installationCheck_data();
    void installationCheck();
    void helpAndVersionEndTheProgram_data();
    void helpAndVersionEndTheProgram();
    void initCfgSetsUpTheApplication();
};

namespace {

QString appDir()
{
    return ZoPref::appDir();
}

void makeInstallation(const QStringList &parts)
{
    QDir(appDir()).removeRecursively();
    QDir().mkpath(appDir());
    for (const QString &part : parts) {
        if (part.endsWith(QLatin1String(".ui"))) {
            QDir().mkpath(QFileInfo(appDir() + QLatin1Char('/') + part).path());
            QFile form(appDir() + QLatin1Char('/') + part);
            QVERIFY(form.open(QIODevice::WriteOnly));
        } else {
            QDir().mkpath(appDir() + QLatin1Char('/') + part);
        }
    }
}

int processArgs(const QByteArrayList &args)
{
    QByteArrayList copy = QByteArrayList{"vorpane"} + args;
    QVector<char *> argv;
    for (QByteArray &arg : copy)
        argv << arg.data();
    return ZoApplication::instance()->processCmdLine(argv.size(), argv.data());
}

} // namespace

void TestApplication::installationCheck_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("missing");      // empty: the program goes on

    const QString form = QStringLiteral("ui/x_vorpane.ui");
    QTest::newRow("complete") << QStringList{form, "profiles", "skins"} << QString();
    QTest::newRow("no form") << QStringList{"profiles", "skins"} << form;
    QTest::newRow("form is a folder") << QStringList{"ui/x_vorpane.ui/", "profiles", "skins"} << form;
    QTest::newRow("no profiles") << QStringList{form, "skins"} << QStringLiteral("profiles");
    QTest::newRow("no skins") << QStringList{form, "profiles"} << QStringLiteral("skins");
    QTest::newRow("empty folder") << QStringList() << form;
}

void TestApplication::installationCheck()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, missing);
    makeInstallation(parts);

    ZoScriptedAnswers answers;
    if (!missing.isEmpty()) {
        answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok,
                             QStringLiteral("The installation is incomplete: %1 is missing.")
                                 .arg(appDir() + QLatin1Char('/') + missing),
                             QStringLiteral("vorpane"));
    }
    // Arguments that are not options (presentations) do not matter here.
    QCOMPARE(processArgs({"deck.pptx"}), !missing.isEmpty());
    QCOMPARE(answers.pending(), 0);
}

void TestApplication::helpAndVersionEndTheProgram_data()
{
    QTest::addColumn<QByteArray>("option");
    QTest::newRow("help") << QByteArray("--help");
    QTest::newRow("version") << QByteArray("--version");
}

void TestApplication::helpAndVersionEndTheProgram()
{
    QFETCH(QByteArray, option);
    makeInstallation({});
    // Handled before the installation check: no alert.
    ZoScriptedAnswers answers;
    QVERIFY(processArgs({"deck.pptx", option}));
    QVERIFY(answers.asked().isEmpty());
}

void TestApplication::initCfgSetsUpTheApplication()
{
    ZoApplication *app = ZoApplication::instance();
    app->setZofcVersion(1030);
    app->initCfg(nullptr, true);
    QCOMPARE(app->zofcVersion(), 1030);
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("VorpaneProject"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("vorpane"));
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    QVERIFY(QFileInfo(QFileInfo(ZoPref::filePath()).path()).isDir());
    QCOMPARE(app->skinModel(), ZoSkinItemModel::instance());
    QVERIFY(app->langModel());
    QVERIFY(!app->applicationVersion().isEmpty());
}

ZO_TEST_MAIN_ZOAPP(TestApplication)

#include "tst_application.moc"
