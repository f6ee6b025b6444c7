/*
 * Qt Test cases for ZoApplication: the installation check in processCmdLine, --help and --version,
 * initCfg, language changes retranslating the main window's actions, and the exit action ending
 * the event loop. makeInstallation rebuilds appDir for each case, and processArgs builds an argv
 * and passes it to processCmdLine. ZoScriptedAnswers scripts dialog answers: expected dialogs are
 * declared before the call and checked after it.
 */
#include "zoapplication.h"
#include "zoapptestmain.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zolang.h"
#include "zolangitemmodel.h"
#include "zomainwindow.h"
#include "zopowerstate.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void installationCheck_data();
    void installationCheck();
    void helpAndVersionEndTheProgram_data();
    void helpAndVersionEndTheProgram();
    void initCfgSetsUpTheApplication();
    void languageChangeRetranslates();
    void exitActionClosesTheMainFrame_data();
    void exitActionClosesTheMainFrame();
};

namespace {

QString appDir()
{
    return ZoPref::appDir();
}

void makeInstallation(const QStringList &parts)
{
    // The folder is wiped so each row starts with only its listed parts. Entries ending in .ui
    // become empty files with their parent folders, and others become folders: "ui/x_vorpane.ui/"
    // ends in a slash, so it becomes a folder.
    QDir(appDir()).removeRecursively();
    QDir().mkpath(appDir());
    for (const QString &part : parts) {
        if (part.endsWith(QLatin1String(".ui"))) {
            QDir().mkpath(QFileInfo(appDir() + QLatin1Char('/') + part).path());
            QFile form(appDir() + QLatin1Char('/') + part);
            // QVERIFY returns only from this helper, so the test goes on after marking the
            // failure.
            QVERIFY(form.open(QIODevice::WriteOnly));
        } else {
            QDir().mkpath(appDir() + QLatin1Char('/') + part);
        }
    }
}

int processArgs(const QByteArrayList &args)
{
    // The program name is prepended as argv[0]; copy must outlive argv, whose pointers point into
    // its buffers.
    QByteArrayList copy = QByteArrayList{"vorpane"} + args;
    QVector<char *> argv;
    for (QByteArray &arg : copy)
        argv << arg.data();
    // The tests expect a non-zero result when the program should stop.
    return ZoApplication::instance()->processCmdLine(argv.size(), argv.data());
}

} // namespace

void TestApplication::installationCheck_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("missing");      // empty: the program goes on

    // The "empty folder" row reports the form, so the form is checked before profiles and skins.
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
        // The alert must carry this exact text with the full missing path, and it is answered with
        // Ok.
        answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok,
                             QStringLiteral("The installation is incomplete: %1 is missing.")
                                 .arg(appDir() + QLatin1Char('/') + missing),
                             QStringLiteral("vorpane"));
    }
    // Arguments that are not options (presentations) do not matter here.
    QCOMPARE(processArgs({"deck.pptx"}), !missing.isEmpty());
    // Zero pending shows that the expected alert was really shown.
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
    // A non-zero result means the option ends the program.
    QVERIFY(processArgs({"deck.pptx", option}));
    QVERIFY(answers.asked().isEmpty());
}

void TestApplication::initCfgSetsUpTheApplication()
{
    ZoApplication *app = ZoApplication::instance();
    // The version set before initCfg must come through it unchanged.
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

void TestApplication::languageChangeRetranslates()
{
    const QString lang = ZoPref::appDir() + QStringLiteral("/lang");
    QDir(lang).removeRecursively();
    QDir().mkpath(lang);
    // Nothing stored and no translation: English.
    QCOMPARE(ZoLangItemModel::currentLangName(), QStringLiteral("en"));
    // One .qm file is copied under two codes; the model must list them as en, then de.
    QVERIFY(QFile::copy(QStringLiteral(ZO_TEST_QM), lang + QStringLiteral("/vorpane_en.qm")));
    QVERIFY(QFile::copy(QStringLiteral(ZO_TEST_QM), lang + QStringLiteral("/vorpane_de.qm")));

    ZoLangItemModel languages;
    QStringList codes;
    for (int row = 0; row < languages.rowCount(); ++row)
        codes << languages.item(row)->data(Qt::UserRole).toString();
    QCOMPARE(codes, (QStringList{"en", "de"}));

    ZoMainWindow window;
    window.initialize();
    QAction *exit = window.frameworkAction(ZoMainWindow::Exit);
    // No translation is loaded yet, so the text is the untranslated one.
    QCOMPARE(exit->text(), QStringLiteral("E&xit"));

    // A regional code finds the language's file.
    ZoLangItemModel::instance()->setCurrentLang(QStringLiteral("en_US"));
    QCOMPARE(ZoPref::value(QStringLiteral("zofc_language")).toString(), QStringLiteral("en_US"));
    // The stored preference keeps the regional code while the locale name is the language alone.
    QCOMPARE(ZoLang::localeName(), QStringLiteral("en"));
    // QTRY_COMPARE waits because the retranslation may arrive through the event loop.
    QTRY_COMPARE(exit->text(), QStringLiteral("&Quit"));

    // A language without a file takes the old translation away.
    ZoLangItemModel::instance()->setCurrentLang(QStringLiteral("fr"));
    QTRY_COMPARE(exit->text(), QStringLiteral("E&xit"));
    // The preference and translators are put back to English so later tests start from it.
    ZoPref::setValue(QStringLiteral("zofc_language"), QStringLiteral("en"));
    ZoApplication::instance()->installTranslators();
}

namespace {

// A main window that may refuse to close, as the program's does while the
// user keeps a run going.
class RefusingWindow : public ZoMainWindow
{
public:
    // When set, closeEvent ignores the event and the window stays open.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            ZoMainWindow::closeEvent(event);
    }
};

} // namespace

void TestApplication::exitActionClosesTheMainFrame_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::newRow("window closes") << false;
    QTest::newRow("window refuses") << true;
}

// Exit ends the program itself, as the window's own exit does: the frame is
// closed and the application quits only when the window lets it close.
void TestApplication::exitActionClosesTheMainFrame()
{
    QFETCH(bool, refuse);
    RefusingWindow window;
    window.refuse = refuse;
    ZoApplication::instance()->setMainWindow(&window);
    window.show(false);
    // The frame must be exposed before the event loop runs, since the visibility check below reads
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(window.widgetFrame()));

    // Any non-zero code unlike the exit's 0 tells the runs apart.
    constexpr int kStillRunning = 7;
    QObject turn;   // nothing of this test reaches a later one
    ZoScriptedAnswers answers;
    // Answering the ZoPowerState dialog with Ok is expected to trigger the exit.
    answers.expectButton(QStringLiteral("ZoPowerState"), QMessageBox::Ok);
    // With a zero timeout this runs only once exec below has started the event loop.
    QTimer::singleShot(0, &turn, [&] {
        ZoPowerState(0, &window).exec();
        // Only a window that stayed: a later code would overwrite the exit's.
        QTimer::singleShot(0, &turn, [&window] {
            if (window.widgetFrame()->isVisible())
                QCoreApplication::exit(kStillRunning);
        });
    });
    // The quit must be the exit action's, not the closed last window's.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // exec answers the code given to exit: 0 from the exit action, or kStillRunning when the
    // window stayed open.
    const int ended = QCoreApplication::exec();
    // Both defaults are restored so later tests see quitting on the last window closed and no main
    // window.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    ZoApplication::instance()->setMainWindow(nullptr);

    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(ended, refuse ? kStillRunning : 0);
    QCOMPARE(window.widgetFrame()->isVisible(), refuse);
}

ZO_TEST_MAIN_ZOAPP(TestApplication)

#include "tst_application.moc"
