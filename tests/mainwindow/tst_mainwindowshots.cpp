/*
 * Takes pictures of the main window, its notices, the Preferences dialog and the name-refusal
 * states for people to look at, each saved by saveShot once the widget is exposed. Each test
 * starts from reset preferences with both renderer switches on. The two name tests are driven by
 * data rows: refusedNames types a name with a '?' in one of three places at two window sizes, and
 * fileNameLeftForAnotherTask leaves the File Name field by clicking the other task. Tests that
 * import decks make a ZoFakeEngine before the window, so it outlives the window, and wait for the
 * tasks to be idle before typing.
 */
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
    void fileNameLeftForAnotherTask_data();
    void fileNameLeftForAnotherTask();
};

void TestMainWindowShots::init()
{
    // Every test starts from default preferences, so an earlier test's view type or GPU setting
    // doesn't carry over into the next picture.
    resetPrefs();
    g_pptUsable = true;
    setPowerPointAvailable(true);
}

void TestMainWindowShots::emptyWindow()
{
    auto w = makeWindow();
    w->show(false);
    QVERIFY(QTest::qWaitForWindowExposed(w->widgetFrame()));
    // The refresh is run at once, so the geometry compared and the picture taken show the settled
    // controls.
    w->updateUiNow();
    // The first-start size, as far as the screen (800 x 600 headless) has room.
    QCOMPARE(w->widgetFrame()->frameGeometry().size(),
             QSize(820, 560).boundedTo(w->widgetFrame()->screen()->availableGeometry().size()));
    // The empty view has to carry its getting-started picture: a non-null pointer to a picture
    // that is not null.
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
    // These four widgets are shown by hand; the slot below decides which of them stay shown and
    // enabled.
    for (const char *name : {"labelGpuAccelerator", "btnCuda", "btnATI", "btnPreferences"})
        child(w.get(), name)->show();
    // The result slot is called with 0 and 0; the checks below then need btnCuda enabled and
    // btnATI hidden again.
    QMetaObject::invokeMethod(w.get(), "slotGUPTestApply", Q_ARG(int, 0), Q_ARG(int, 0));
    w->updateUiNow();
    auto *cuda = w->findChild<QToolButton *>(QStringLiteral("btnCuda"));
    QVERIFY(cuda->isEnabled());
    // btnATI was shown just above, so its being hidden proves that the slot hid it.
    QVERIFY(child(w.get(), "btnATI")->isHidden());
    saveShot(w.get(), QStringLiteral("08-gpu-panel"));
}

void TestMainWindowShots::notices()
{
    QWidget owner;
    // The owner has the first-start size, so the notices parented to it open over a window of the
    // real size.
    owner.resize(820, 560);
    owner.show();
    {
        // Each notice lives in its own block, so it is destroyed before the next one opens and
        // every picture holds a single notice.
        ZoUninstallPPTMsg notice(&owner, {});
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        const QString all = texts(&notice).join(QLatin1Char('\n'));
        // The joined texts must contain neither of the two words; on failure, the whole text is
        // printed.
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
        // The picture is taken from the skin folder and put into the message's HTML as an img tag.
        const QString picture = ZoPref::skinDir() + QStringLiteral("/app_vorpane/profile/cuba.png");
        ZoMessageBox notice(1,
                            QStringLiteral("<div align=left>Your computer supports CUDA, and we have automatically "
                                           "enabled GPU encoding acceleration for you.<br>You can modify this setting "
                                           "by \"Preferences > Convert\" option on main menu.<br>The conversion "
                                           "profiles with CUDA logos <img src=\"%1\"> can introduce GPU encoding "
                                           "with the encoding speed accelerated greatly.</div> ")
                                .arg(picture),
                            QString(), QMessageBox::Ok, nullptr);
        // The box is widened by 80 and raised by 10 pixels past its own size, so a 400 x 200 box
        // becomes 480 x 210; a fixed size keeps the layout from shrinking it back.
        notice.setFixedSize(notice.size() + QSize(80, 10));
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        saveShot(&notice, QStringLiteral("10-notice-gpu"));
    }
    {
        // A Yes/No question with Yes as the default, parented to the owner.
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
    // The dialog is parented to a window that is never shown; only the dialog itself is pictured.
    PreferencesDialog dialog(w.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    saveShot(&dialog, QStringLiteral("07-preferences"));
}

void TestMainWindowShots::refusedNames_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("place");   // where the name is typed
    // There are 2 sizes times 3 places, so 6 rows, named for example "list, 800x600".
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
    // The card place needs the thumbnails; the file name field and the list edit are used with the
    // list view.
    ZoPref::setValue(QStringLiteral("taskviewlisttype"), place != QLatin1String("card"));
    ZoFakeEngine engine;
    auto w = makeWindow();
    w->show(false);
    // The window has to be active, not just exposed, because the clicks and keys below rely on
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(w->widgetFrame()));
    w->widgetFrame()->resize(size);
    QTemporaryDir dir;
    const QStringList decks = writeDeckFiles(dir.path(), {QStringLiteral("with_japanese")});
    QVERIFY(!decks.isEmpty());
    w->addPresentations(decks);
    QTRY_COMPARE(taskState(w.get(), 0), int(Zom::TaskIdle));
    ZomTaskItemView *view = currentView(w.get());
    // Row 0 is made current, so the File Name field and Rename both act on the one task.
    view->setCurrentIndex(view->model()->index(0, 0));
    QLineEdit *field = nullptr;
    if (place == QLatin1String("list")) {
        // In the list, Rename opens an editor inside the viewport, which is waited for before it
        // is used.
        action(w.get(), "actionRename")->trigger();
        QTRY_VERIFY((field = view->viewport()->findChild<QLineEdit *>()) != nullptr);
    } else if (place == QLatin1String("card")) {
        // On a card, the name field is found by its object name and then clicked to take focus.
        QTRY_VERIFY((field = view->viewport()->findChild<QLineEdit *>(QStringLiteral("nameDisplay"))) != nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
    } else {
        // The File Name field belongs to the main window, not to the view.
        field = w->findChild<QLineEdit *>(QStringLiteral("editFileName"));
        QTest::mouseClick(field, Qt::LeftButton);
    }
    QTRY_VERIFY(field->hasFocus());
    // After End, " v2", Left and "?", the field reads "with_japanese v?2": the '?' goes in before
    // the last character.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral(" v2"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClicks(field, QStringLiteral("?"));
    // The list's editor is ended with Return; the other two fields are ended by Tab taking the
    // focus away.
    QTest::keyClick(field, place == QLatin1String("list") ? Qt::Key_Return : Qt::Key_Tab);
    // The events are run once, so the refusal's reason label is shown before the labels are
    // searched.
    QApplication::processEvents();
    QStringList reasons;
    // Every visible label that starts with the reason is gathered, so a second reason shown
    // anywhere makes the compare fail.
    for (QLabel *label : w->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().startsWith(QLatin1String("A file name cannot contain")))
            reasons << label->objectName();
    }
    // Exactly one reason is shown: fileNameReason for the File Name field, and nameReason for the
    // list and the card.
    QCOMPARE(reasons, QStringList{place == QLatin1String("file name") ? QStringLiteral("fileNameReason")
                                                                       : QStringLiteral("nameReason")});
    QCOMPARE(taskAt(w.get(), 0)->data(QStringLiteral("name")).toString(), QStringLiteral("with_japanese"));
    // The list's editor is not read back; the other two fields must show the old name again.
    if (place != QLatin1String("list"))
        QCOMPARE(field->text(), QStringLiteral("with_japanese"));
    // Spaces in the place become dashes, giving for example "20-name-refused-file-name-800x600".
    saveShot(w.get(), QStringLiteral("20-name-refused-%1-%2x%3")
                          .arg(QString(place).replace(QLatin1Char(' '), QLatin1Char('-')))
                          .arg(size.width())
                          .arg(size.height()));
    closeWindow(w);
}

void TestMainWindowShots::fileNameLeftForAnotherTask_data()
{
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    for (const bool list : {true, false}) {
        const char *view = list ? "list" : "thumbnails";
        // There are four rows: each view with "q?r", which is refused so the task keeps its name,
        // and with "final cut", which the first task takes.
        QTest::addRow("%s, refused name", view) << list << QStringLiteral("q?r") << false;
        QTest::addRow("%s, valid name", view) << list << QStringLiteral("final cut") << true;
    }
}

// A name typed into File Name and left by a click on another task: a valid
// one is the first task's, a refused one leaves that task as it was and the
// reason stays on the screen, as when Tab or Return ends the edit.
void TestMainWindowShots::fileNameLeftForAnotherTask()
{
    QFETCH(bool, listMode);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    // The list or the thumbnails, according to the row.
    ZoPref::setValue(QStringLiteral("taskviewlisttype"), listMode);
    ZoFakeEngine engine;
    auto w = makeWindow();
    w->show(false);
    QVERIFY(QTest::qWaitForWindowActive(w->widgetFrame()));
    QTemporaryDir dir;
    const QStringList decks = writeDeckFiles(dir.path(), {QStringLiteral("talk"), QStringLiteral("other")});
    QCOMPARE(decks.size(), 2);
    w->addPresentations(decks);
    QTRY_VERIFY(taskModel(w.get())->rowCount() == 2 && taskState(w.get(), 0) == Zom::TaskIdle
                && taskState(w.get(), 1) == Zom::TaskIdle);
    ZomTaskItemView *view = currentView(w.get());
    view->setCurrentIndex(view->model()->index(0, 0));
    auto *field = w->findChild<QLineEdit *>(QStringLiteral("editFileName"));
    // The field has to show the first task before it is clicked, or the typing could land on no
    // task.
    QTRY_COMPARE(field->text(), QStringLiteral("talk"));
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->hasFocus());
    // Ctrl+A selects the whole name, so the typed text replaces it instead of being added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, typed);

    // The other task: its name in the list, or the slide picture on its card.
    if (listMode) {
        // The click goes to the viewport at the centre of the other task's name cell, the way a
        // user's click would, so focus leaves the field. It is not done with setCurrentIndex.
        const QModelIndex other = view->model()->index(1, taskModel(w.get())->columnOfKey(QStringLiteral("name")));
        view->scrollTo(other);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(other).center());
    } else {
        QWidget *picture = nullptr;
        // The first column whose index widget is a card is searched for a 200 x 150 label, which
        // is the slide picture. Within that card the last such label wins, and the outer loop
        // stops as soon as one is found.
        for (int column = 0; column < view->model()->columnCount() && !picture; ++column) {
            if (QWidget *card = view->indexWidget(view->model()->index(1, column))) {
                for (QLabel *label : card->findChildren<QLabel *>())
                    if (label->size() == QSize(200, 150))
                        picture = label;
            }
        }
        QVERIFY(picture);
        QTest::mouseClick(picture, Qt::LeftButton);
    }
    // Once the field shows the other task's name and has no focus, the first task's edit has been
    // ended.
    QTRY_COMPARE(field->text(), QStringLiteral("other"));
    QVERIFY(!field->hasFocus());

    auto *why = w->findChild<QLabel *>(QStringLiteral("fileNameReason"));
    // A valid name becomes the first task's name and a refused one leaves "talk"; the second task
    // is never touched.
    QCOMPARE(taskAt(w.get(), 0)->data(QStringLiteral("name")).toString(), taken ? typed : QStringLiteral("talk"));
    QCOMPARE(taskAt(w.get(), 1)->data(QStringLiteral("name")).toString(), QStringLiteral("other"));
    if (taken) {
        // A valid name shows no reason; if one is shown, its text is the failure message.
        QVERIFY2(!why->isVisible(), qPrintable(why->text()));
    } else {
        QVERIFY2(why->isVisible() && why->text().startsWith(QLatin1String("A file name cannot contain")),
                 qPrintable(QStringLiteral("shown: %1, \"%2\"").arg(why->isVisible()).arg(why->text())));
        // Beside another task's name, the reason says whose name it kept.
        QVERIFY2(why->text().contains(QLatin1String("\"talk\"")), qPrintable(why->text()));
        // Room for every line of it.
        QTRY_VERIFY(why->height() >= why->heightForWidth(why->width()));
        // A picture is taken only of the refused case, named by view: "-list" or "-thumbnails".
        saveShot(w.get(), QStringLiteral("21-file-name-refused-on-leaving-%1").arg(listMode ? "list" : "thumbnails"));
        // The next edit takes it away.
        QTest::mouseClick(field, Qt::LeftButton);
        // A single typed character is enough to hide the reason again.
        QTest::keyClicks(field, QStringLiteral("2"));
        QVERIFY(!why->isVisible());
    }
    closeWindow(w);
}

int main(int argc, char *argv[])
{
    return MainWindowTestKit::runWindowTest<TestMainWindowShots>(argc, argv);
}

#include "tst_mainwindowshots.moc"
