/*
 * Tests the recording questions (ZomDialogMsg, ZoMsgRehearse), the recording light (ZoRecordHint)
 * and the shortcut balloon (ZomBalloonBtn with its ZomBalloonLabel). Each `_data` slot feeds rows
 * that its test slot reads with QFETCH. A question is answered in one of two ways: by real mouse
 * clicks and keys on a shown dialog, or by a ZoScriptedAnswers object armed before `exec()`, whose
 * `pending()` must reach zero once every expected answer is used. Balloon timing is driven by
 * `tick` instead of real seconds. Placement is checked first through the static placement
 * functions with fixed sizes, then on a live panel.
 */
#include "zomballoonbtn.h"
#include "zomballoonlabel.h"
#include "zomdialogmsg.h"
#include "zomsgrehearse.h"
#include "zorecordhint.h"
#include "zorecordwidget.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The record questions, the recording light and the shortcut balloon.
class TestRecordDialogs : public QObject
{
    Q_OBJECT

private slots:
    void questionButtons_data();
    void questionButtons();
    void questionClicks_data();
    void questionClicks();
    void questionOnlyAnswersThroughItsButtons();
    void questionAnswerer_data();
    void questionAnswerer();

    void rehearseForm_data();
    void rehearseForm();
    void rehearseClicks_data();
    void rehearseClicks();
    void rehearseAnswerer_data();
    void rehearseAnswerer();

    void lightBlinksWhileShown();
    void parentlessLight_data();
    void parentlessLight();

    void balloonPlacement_data();
    void balloonPlacement();
    void balloonStaysTenSecondsAfterTheLastClick();
    void balloonClickHidesAndActivates();
    void balloonAtTheScreenCorner();
};

namespace {

// Must equal the dialog's message character for character: label lookups and scripted answers both
// match on this exact text.
const QString kIncomplete = QStringLiteral(
    "The presentation record has not been fully completed yet!\nDo you want to convert the recorded parts?\n"
    "Attention: The non-recorded parts are not included in the result.");
const QString kAborted = QStringLiteral(
    "The slide presentation is aborted, and the presentation record has quitted.\nDo you want to convert the "
    "recorded parts?\nAttention: The non-recorded parts are not included in the result.");

// Plain ints, so they can be OR'ed into a button mask and compared directly with the int returned
// by `clickedButton()`.
constexpr int Save = QMessageBox::Save;
constexpr int Abort = QMessageBox::Abort;
constexpr int Cancel = QMessageBox::Cancel;

// Collects the object names of the push buttons visible within the dialog, in `findChildren`
// order. Callers compare ordered lists, so a change in the buttons' order fails the comparison
// even when the same set is shown.
QStringList visibleButtons(const QWidget *dialog)
{
    QStringList names;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(dialog))
            names << button->objectName();
    }
    return names;
}

// Ticks of the balloon's one-second timer, without waiting for them.
void tick(ZomBalloonBtn *button, int count)
{
    // Invokes the slot by name through the meta-object system, so `on_timeOut` must stay invokable
    // under that name. Each call stands for one elapsed second.
    for (int i = 0; i < count; ++i)
        QMetaObject::invokeMethod(button, "on_timeOut");
}

} // namespace

void TestRecordDialogs::questionButtons_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("shown");
    // The mask picks which buttons appear. For example, Abort | Cancel must show only "msgAbort"
    // then "cancel", with "save" hidden.
    QTest::newRow("all three") << (Save | Abort | Cancel) << QStringList{"save", "msgAbort", "cancel"};
    QTest::newRow("Convert only") << Save << QStringList{"save"};
    QTest::newRow("Not Convert and Cancel") << (Abort | Cancel) << QStringList{"msgAbort", "cancel"};
}

void TestRecordDialogs::questionButtons()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, shown);
    ZomDialogMsg dialog(nullptr, kIncomplete, buttons);
    dialog.show();
    QCOMPARE(dialog.objectName(), QStringLiteral("ZomDialogMsg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("vorpane"));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(visibleButtons(&dialog), shown);
    // Rows without a Cancel button skip this check. Whenever Cancel is shown, it must be the
    // default button.
    if (auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancel")))
        QVERIFY(cancel->isDefault());
    // Before any click, the dialog already reports Save as its answer.
    QCOMPARE(dialog.clickedButton(), Save);

    // Fixed at the size its content asks for; the buttons sit at the right,
    // below the end of the text, with one button too.
    QLabel *text = nullptr;
    QLabel *icon = nullptr;
    // Sorts the labels by text: the one showing the message is the text, and any other label
    // counts as the icon.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        (label->text() == kIncomplete ? text : icon) = label;
    QVERIFY(text && icon);
    QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.size(), dialog.sizeHint());
    // The x of a widget's top-left corner in the dialog's coordinates, so widgets under different
    // parents can be compared.
    const auto left = [&dialog](const QWidget *w) { return w->mapTo(&dialog, QPoint(0, 0)).x(); };
    const QPushButton *first = dialog.findChild<QPushButton *>(shown.first());
    const QPushButton *last = dialog.findChild<QPushButton *>(shown.last());
    QVERIFY2(left(first) >= left(text), "buttons sit below the text");
    QVERIFY2(left(last) + last->width() >= left(text) + text->width(), "buttons reach the end of the text");
}

void TestRecordDialogs::questionClicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::newRow("Convert") << "save" << Save;
    QTest::newRow("Not Convert") << "msgAbort" << Abort;
    QTest::newRow("Cancel") << "cancel" << Cancel;
}

void TestRecordDialogs::questionClicks()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    ZomDialogMsg dialog(nullptr, kIncomplete, Save | Abort | Cancel);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only the three named buttons of the full mask are clicked. Each click must set its code and
    // hide the dialog.
    QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(dialog.clickedButton(), code);
    QVERIFY(!dialog.isVisible());
}

void TestRecordDialogs::questionOnlyAnswersThroughItsButtons()
{
    ZomDialogMsg dialog(nullptr, kIncomplete, Save | Abort | Cancel);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Called directly, not through a button's signal: nothing happens.
    dialog.clickAbort();
    dialog.clickCancel();
    QCOMPARE(dialog.clickedButton(), Save);
    QVERIFY(dialog.isVisible());
    // Escape and the window's close button answer Convert.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.clickedButton(), Save);
    // Shown again so the window-close path is tested separately from Escape.
    dialog.show();
    dialog.close();
    QCOMPARE(dialog.clickedButton(), Save);
}

void TestRecordDialogs::questionAnswerer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("code");
    QTest::newRow("Not Convert") << Abort << Abort;
    QTest::newRow("Cancel") << Cancel << Cancel;
    QTest::newRow("Convert") << Save << Save;
    // An answer of NoButton means the dialog was closed without a button, which must come out as
    // Save, the same as Escape.
    QTest::newRow("closed") << int(QMessageBox::NoButton) << Save;
}

void TestRecordDialogs::questionAnswerer()
{
    QFETCH(int, answer);
    QFETCH(int, code);
    ZoScriptedAnswers answers;
    // The expectation matches on the object name, the message and the title, so it fires only for
    // this exact dialog.
    answers.expectButton(QStringLiteral("ZomDialogMsg"), answer, kIncomplete, QStringLiteral("vorpane"));
    ZomDialogMsg dialog(nullptr, kIncomplete, Save | Abort | Cancel);
    dialog.exec();
    QCOMPARE(dialog.clickedButton(), code);
    QCOMPARE(answers.pending(), 0);
    // `asked()` records what the dialog offered. `value(0)` yields a default entry when nothing
    // was asked, so these checks then fail instead of crashing.
    QCOMPARE(answers.asked().value(0).buttons, Save | Abort | Cancel);
    // Same default as the `isDefault()` check in questionButtons, now seen from the answerer's
    // side.
    QCOMPARE(answers.asked().value(0).defaultButton, Cancel);
}

void TestRecordDialogs::rehearseForm_data()
{
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // The aborted form shows no Cancel button, only Convert and Not Convert.
    QTest::newRow("show aborted") << true << kAborted << QStringList{"btnConvert", "btnNotConvert"};
    QTest::newRow("record incomplete") << false << kIncomplete
                                       << QStringList{"btnConvert", "btnNotConvert", "btnCancel"};
}

void TestRecordDialogs::rehearseForm()
{
    QFETCH(bool, aborted);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    ZoMsgRehearse dialog(QStringLiteral("vorpane"), aborted);
    dialog.show();
    QCOMPARE(dialog.objectName(), QStringLiteral("ZoMsgRehearse"));
    // The form's retranslation writes "Dialog"; the given title stays.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("vorpane"));
    auto *content = dialog.findChild<QLabel *>(QStringLiteral("labelContent"));
    QCOMPARE(content->text(), text);
    QVERIFY(content->wordWrap());
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("labelIcon"))->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(visibleButtons(&dialog), shown);

    // A language change puts the message back, not the form's placeholder.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(content->text(), text);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("vorpane"));
}

void TestRecordDialogs::rehearseClicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // Results are 0, 1 and 2 by button. Closing the window gives 0, the same as Convert.
    QTest::newRow("Convert") << "btnConvert" << 0;
    QTest::newRow("Not Convert") << "btnNotConvert" << 1;
    QTest::newRow("Cancel") << "btnCancel" << 2;
    QTest::newRow("window closed") << QString() << 0;
}

void TestRecordDialogs::rehearseClicks()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ZoMsgRehearse dialog(QStringLiteral("vorpane"), false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // An empty button name selects the close path.
    if (button.isEmpty())
        dialog.close();
    else
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
}

void TestRecordDialogs::rehearseAnswerer_data()
{
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("Not Convert") << true << Abort << 1;
    QTest::newRow("Cancel offered") << false << Cancel << 2;
    // Without its button Cancel cannot be the answer: the dialog was closed.
    QTest::newRow("Cancel not offered") << true << Cancel << 0;
}

void TestRecordDialogs::rehearseAnswerer()
{
    QFETCH(bool, aborted);
    QFETCH(int, answer);
    QFETCH(int, result);
    ZoScriptedAnswers answers;
    // The expected message follows the aborted flag, as in rehearseForm.
    answers.expectButton(QStringLiteral("ZoMsgRehearse"), answer, aborted ? kAborted : kIncomplete,
                         QStringLiteral("vorpane"));
    ZoMsgRehearse dialog(QStringLiteral("vorpane"), aborted);
    dialog.exec();
    QCOMPARE(dialog.result(), result);
    QCOMPARE(answers.pending(), 0);
}

void TestRecordDialogs::lightBlinksWhileShown()
{
    QWidget parent;
    // The light is a child widget. A child not hidden explicitly would appear along with its
    // parent, so the check below expects it to be hidden on construction.
    auto *light = new ZoRecordHint(&parent);
    parent.show();
    QCOMPARE(light->objectName(), QStringLiteral("hintlight"));
    QCOMPARE(light->size(), QSize(9, 9));
    QMovie *movie = light->movie();
    QVERIFY(movie && movie->isValid());
    QCOMPARE(movie->frameCount(), 2);
    QVERIFY(light->isHidden());
    // While hidden the animation stays paused; showing and hiding toggle it between Running and
    // Paused.
    QCOMPARE(movie->state(), QMovie::Paused);
    light->show();
    QCOMPARE(movie->state(), QMovie::Running);
    // The animation really advances while shown.
    const int first = movie->currentFrameNumber();
    // Polls until the frame changes or kZoWaitMs passes.
    QTRY_VERIFY_WITH_TIMEOUT(movie->currentFrameNumber() != first, kZoWaitMs);
    light->hide();
    QCOMPARE(movie->state(), QMovie::Paused);
    light->show();
    QCOMPARE(movie->state(), QMovie::Running);
}

void TestRecordDialogs::parentlessLight_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("geometry");
    // The light's top-left corner sits 89 pixels in from the right and bottom edges. For example,
    // 1280 − 89 = 1191 and 1024 − 89 = 935, leaving an 80-pixel margin beyond the 9-pixel light.
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QRect(1191, 935, 9, 9);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect(1831, 991, 9, 9);
}

void TestRecordDialogs::parentlessLight()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, geometry);
    QCOMPARE(ZoRecordHint::parentlessGeometry(screen), geometry);

    ZoRecordHint light;
    QVERIFY(light.isWindow());
    QVERIFY(light.isHidden());
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::CustomizeWindowHint;
    QCOMPARE(light.windowFlags() & flags, flags);
    const QSize real = QGuiApplication::primaryScreen()->size();
    // A parentless light is expected to follow the same 89-pixel rule on the real primary screen's
    // size.
    QCOMPARE(light.geometry(), QRect(real.width() - 89, real.height() - 89, 9, 9));
}

void TestRecordDialogs::balloonPlacement_data()
{
    // g: the button's global top-left; balloon 200 x 90, button 21 x 21,
    // native parent 60 high, screen 1280 wide; the balloon now at (7, 7).
    QTest::addColumn<QPoint>("g");
    QTest::addColumn<QPoint>("expected");
    // Traced: with room, 1000 − 200 = 800 and 900 − 90 − 35 = 775, the same as clickPlacement.
    // Without room, the balloon goes below right of the button: 150 + 21 + 5 = 176 and 40 + 21 =
    // 61. At exactly x = 200 it keeps its current (7, 7). At 1100 the right-hand spot would reach
    // 1100 + 21 + 5 + 200 = 1326 > 1280, so x falls back to 1100 − 200 = 900.
    QTest::newRow("room left and above") << QPoint(1000, 900) << QPoint(800, 775);
    QTest::newRow("no room left, room above") << QPoint(150, 900) << QPoint(171, 805);
    QTest::newRow("no room left or above") << QPoint(150, 40) << QPoint(176, 61);
    QTest::newRow("room left, none above") << QPoint(300, 40) << QPoint(326, 61);
    QTest::newRow("exactly at the left edge, none above") << QPoint(200, 40) << QPoint(7, 7);
    QTest::newRow("room left, none above, too wide on the right") << QPoint(1100, 40) << QPoint(900, 61);
}

void TestRecordDialogs::balloonPlacement()
{
    QFETCH(QPoint, g);
    QFETCH(QPoint, expected);
    QCOMPARE(ZomBalloonBtn::repaintPlacement(g, QSize(200, 90), QSize(21, 21), 60, 1280, QPoint(7, 7)), expected);
    // A click always puts it left of the button, its bottom 35 pixels above it.
    QCOMPARE(ZomBalloonBtn::clickPlacement(g, QSize(200, 90), 60), QPoint(g.x() - 200, g.y() - 125));
}

void TestRecordDialogs::balloonStaysTenSecondsAfterTheLastClick()
{
    // A full panel hosts the balloon button, since the balloon is reached through
    // `panel.balloonButton()`.
    ZoRecordWidget panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    ZomBalloonBtn *button = panel.balloonButton();
    ZomBalloonLabel *balloon = button->balloon();
    QCOMPARE(balloon->objectName(), QStringLiteral("BalloonLabel"));
    QVERIFY(balloon->isHidden());

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(balloon->isVisible());
    QVERIFY(button->isShown());
    // Nine seconds after a click the balloon is still up.
    tick(button, 9);
    QVERIFY(balloon->isVisible());
    // A second click starts the ten seconds again.
    QTest::mouseClick(button, Qt::LeftButton);
    tick(button, 9);
    QVERIFY(balloon->isVisible());
    tick(button, 1);
    QVERIFY(!balloon->isVisible());
    QVERIFY(!button->isShown());
    // The first QTimer child is taken as the button's one-second timer; it must be stopped once
    // the balloon hides.
    QVERIFY(!button->findChild<QTimer *>()->isActive());
}

void TestRecordDialogs::balloonClickHidesAndActivates()
{
    ZoRecordWidget panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    ZomBalloonBtn *button = panel.balloonButton();
    // A click on the button itself emits ActivePPT once.
    QSignalSpy fromButton(button, &ZomBalloonBtn::ActivePPT);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(fromButton.count(), 1);
    ZomBalloonLabel *balloon = button->balloon();
    QSignalSpy fromBalloon(balloon, &ZomBalloonLabel::ActivePPT);
    QTest::mouseClick(balloon, Qt::LeftButton);
    QVERIFY(!balloon->isVisible());
    QCOMPARE(fromBalloon.count(), 1);
    // A click on the balloon hides it and also brings a second ActivePPT from the button, not only
    // from the balloon.
    QCOMPARE(fromButton.count(), 2);

    // The balloon lists the hot keys.
    QStringList texts;
    // Texts are compared exactly, across every label under the balloon.
    for (const QLabel *label : balloon->findChildren<QLabel *>())
        texts << label->text();
    for (const char *text : {"Shortcut Keys of Presentation Record Panel:", "Record", "Ctrl+Shift+R", "Pause",
                             "Ctrl+Shift+P", "Stop", "Ctrl+Shift+S", "Hide/Display Panel", "Ctrl+Shift+H"})
        QVERIFY2(texts.contains(QLatin1String(text)), text);
}

void TestRecordDialogs::balloonAtTheScreenCorner()
{
    ZoRecordWidget panel;
    // At the screen's top-left corner there is no room to the left of or above the button.
    panel.move(0, 0);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    ZomBalloonBtn *button = panel.balloonButton();
    ZomBalloonLabel *balloon = button->balloon();
    const QPoint g = button->mapToGlobal(QPoint(0, 0));
    QTest::mouseClick(button, Qt::LeftButton);
    // First left of and above the button, partly off the screen...
    QCOMPARE(balloon->pos(), ZomBalloonBtn::clickPlacement(g, balloon->size(), panel.height()));
    QVERIFY(balloon->x() < 0 || balloon->y() < 0);
    // ...then the button's next repaint moves it below right of the button.
    button->repaint();
    // The same below-right spot as the placement rows without room: 5 pixels right of the button,
    // level with its bottom.
    QCOMPARE(balloon->pos(), QPoint(g.x() + button->width() + 5, g.y() + button->height()));
}

ZO_TEST_MAIN_BIN(TestRecordDialogs)

#include "tst_recorddialogs.moc"
