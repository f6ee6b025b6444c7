#include "mainwindowtestkit.h"

#include "preferencesdialog.h"
#include "vorpaneflags.h"
#include "zomtaskitemview.h"
#include "zomessagebox.h"
#include "zopref.h"
#include "zosp1tipmessagebox.h"
#include "zouninstallpptmsg.h"

#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

using namespace MainWindowTestKit;

// Pictures of the window and its notices for people to look at; the test
// asserts only what each picture must show.
class TestMainWindowShots : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void emptyWindow();
    void gpuPanel();
    void notices();
    void preferences();

private:
};

void TestMainWindowShots::init()
{
    resetPrefs();
    g_pptUsable = true;
    setPowerPointAvailable(true);
}

void TestMainWindowShots::emptyWindow()
{
    auto w = makeWindow();
    w->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(w->widgetFrame()));
    w->updateUiNow();
    // The first-start size, as far as the screen (800 x 600 headless) has room.
    QCOMPARE(w->widgetFrame()->frameGeometry().size(),
             QSize(820, 560).boundedTo(w->widgetFrame()->screen()->availableGeometry().size()));
    QVERIFY(currentView(w.get())->gettingStartedPicture() && !currentView(w.get())->gettingStartedPicture()->isNull());
    saveShot(w.get(), QStringLiteral("01-empty"));
}

void TestMainWindowShots::gpuPanel()
{
    auto w = makeWindow();
    w->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(w->widgetFrame()));
    ZoPref::setValue(QStringLiteral("encode_gpuaccelector_first"), false);   // no notice
    ZoPref::setValue(QStringLiteral("need_support_cuda"), true);
    for (const char *name : {"labelGpuAccelerator", "btnCuda", "btnATI", "btnPreferences"})
        child(w.get(), name)->show();
    QMetaObject::invokeMethod(w.get(), "slotGUPTestApply", Q_ARG(int, 0), Q_ARG(int, 0));
    w->updateUiNow();
    auto *cuda = w->findChild<QToolButton *>(QStringLiteral("btnCuda"));
    QVERIFY(cuda->isEnabled());
    QVERIFY(child(w.get(), "btnATI")->isHidden());
    saveShot(w.get(), QStringLiteral("08-gpu-panel"));
}

void TestMainWindowShots::notices()
{
    QWidget owner;
    owner.resize(820, 560);
    owner.show();
    {
        ZoUninstallPPTMsg notice(&owner, {});
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        const QString all = texts(&notice).join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QLatin1String("PowerPoint")) && !all.contains(QLatin1String("Microsoft")),
                 qPrintable(all));
        saveShot(&notice, QStringLiteral("10-notice-no-renderer"));
    }
    {
        ZoSP1TipMessageBox notice(&owner, {});
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        saveShot(&notice, QStringLiteral("10-notice-service-pack"));
    }
    {
        const QString picture = ZoPref::skinDir() + QStringLiteral("/app_vorpane/profile/cuba.png");
        ZoMessageBox notice(1,
                            QStringLiteral("<div align=left>Your computer supports CUDA, and we have automatically "
                                           "enabled GPU encoding acceleration for you.<br>You can modify this setting "
                                           "by \"Preferences > Convert\" option on main menu.<br>The conversion "
                                           "profiles with CUDA logos <img src=\"%1\"> can introduce GPU encoding "
                                           "with the encoding speed accelerated greatly.</div> ")
                                .arg(picture),
                            QString(), QMessageBox::Ok, nullptr);
        notice.setFixedSize(notice.size() + QSize(80, 10));
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        saveShot(&notice, QStringLiteral("10-notice-gpu"));
    }
    {
        ZoMessageBox question(0, QStringLiteral("Converting in progress, do you want to stop it\nand exit vorpane?"),
                              ZoPref::product_name(), QMessageBox::Yes | QMessageBox::No, &owner, QMessageBox::Yes);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        saveShot(&question, QStringLiteral("10-notice-close-question"));
    }
}

void TestMainWindowShots::preferences()
{
    auto w = makeWindow();
    PreferencesDialog dialog(w.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    saveShot(&dialog, QStringLiteral("07-preferences"));
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestMainWindowShots>(argc, argv);
}

#include "tst_mainwindowshots.moc"
