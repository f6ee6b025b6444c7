#include "mainwindowtestkit.h"

#include "preferencesdialog.h"
#include "vorpaneflags.h"
#include "zoenginefakes.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zomessagebox.h"
#include "zopref.h"
#include "zosp1tipmessagebox.h"
#include "zouninstallpptmsg.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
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
    void refusedNames_data();
    void refusedNames();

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

void TestMainWindowShots::refusedNames_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("place");   // where the name is typed
    for (const QSize size : {QSize(1280, 1024), QSize(800, 600)}) {
        for (const char *place : {"file name", "list", "card"})
            QTest::addRow("%s, %dx%d", place, size.width(), size.height()) << size << QString::fromLatin1(place);
    }
}

// The window as the user sees it after a refused name: the task keeps its
// name, and the reason is beside the place it was typed.
void TestMainWindowShots::refusedNames()
{
    QFETCH(QSize, size);
    QFETCH(QString, place);
    ZoPref::setValue(QStringLiteral("taskviewlisttype"), place != QLatin1String("card"));
    ZoFakeEngine engine;
    auto w = makeWindow();
    w->show(false);
    QVERIFY(QTest::qWaitForWindowActive(w->widgetFrame()));
    w->widgetFrame()->resize(size);
    QTemporaryDir dir;
    QFile deck(dir.filePath(QStringLiteral("with_japanese.pptx")));
    QVERIFY(deck.open(QIODevice::WriteOnly) && deck.write("deck") == 4);
    deck.close();
    w->addPresentations({deck.fileName()});
    QTRY_COMPARE(taskState(w.get(), 0), int(Zom::TaskIdle));
    ZomTaskItemView *view = currentView(w.get());
    view->setCurrentIndex(view->model()->index(0, 0));
    QLineEdit *field = nullptr;
    if (place == QLatin1String("list")) {
        action(w.get(), "actionRename")->trigger();
        QTRY_VERIFY((field = view->viewport()->findChild<QLineEdit *>()) != nullptr);
    } else if (place == QLatin1String("card")) {
        QTRY_VERIFY((field = view->viewport()->findChild<QLineEdit *>(QStringLiteral("nameDisplay"))) != nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
    } else {
        field = w->findChild<QLineEdit *>(QStringLiteral("editFileName"));
        QTest::mouseClick(field, Qt::LeftButton);
    }
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral(" v2"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClicks(field, QStringLiteral("?"));
    QTest::keyClick(field, place == QLatin1String("list") ? Qt::Key_Return : Qt::Key_Tab);
    QApplication::processEvents();
    QStringList reasons;
    for (QLabel *label : w->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().startsWith(QLatin1String("A file name cannot contain")))
            reasons << label->objectName();
    }
    QCOMPARE(reasons, QStringList{place == QLatin1String("file name") ? QStringLiteral("fileNameReason")
                                                                       : QStringLiteral("nameReason")});
    QCOMPARE(taskAt(w.get(), 0)->data(QStringLiteral("name")).toString(), QStringLiteral("with_japanese"));
    if (place != QLatin1String("list"))
        QCOMPARE(field->text(), QStringLiteral("with_japanese"));
    saveShot(w.get(), QStringLiteral("20-name-refused-%1-%2x%3")
                          .arg(QString(place).replace(QLatin1Char(' '), QLatin1Char('-')))
                          .arg(size.width())
                          .arg(size.height()));
    closeWindow(w);
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestMainWindowShots>(argc, argv);
}

#include "tst_mainwindowshots.moc"
