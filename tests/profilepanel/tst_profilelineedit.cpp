/*
 * Checks how a profile line edit ends an edit. Return, keypad Enter or a focus-out with a given
 * reason either accepts the typed name or refuses it and restores the last accepted one; Escape
 * takes typing back; refusals after several edit steps; and which mouse presses are announced.
 * Each test builds the widget, sets up QSignalSpy on fileNameChange, nameRefused or mouseClick,
 * drives keys or events, then compares signal counts and the shown text. Refusals are also checked
 * in the test log, read by logText, before and after the ending step.
 */
#include "zotestenv.h"
#include "zoprofilelineedit.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>

namespace {

// Reads the whole test log. A log that cannot be opened gives an empty array, so any slice taken
// after an earlier size is empty as well.
QByteArray logText()
{
    QFile log(ZoTestEnv::logPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace

class TestProfileLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void endingTheEdit_data();
    void endingTheEdit();
    void escapeUndoes();
    void refusalGivesTheNameInUseBack_data();
    void refusalGivesTheNameInUseBack();
    void mouseClickOnlyOnCardName_data();
    void mouseClickOnlyOnCardName();
};

// Each row starts from the text "base". The value in "how" selects the ending: "return" or "enter"
// press that key, "mouse-" rows end with a mouse-reason focus-out, and the other words name a
// focus reason from the map in endingTheEdit.
void TestProfileLineEdit::endingTheEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");       // "return", "enter", "mouse-<name>", or a focus reason
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason");    // what the refusal tells the user

    const QString characters = QStringLiteral("A file name cannot contain any of these characters:");
    // Typed text is appended at the end of "base", so "talk" accepted shows "basetalk".
    QTest::newRow("valid return") << "talk" << "return" << true << "basetalk" << "";
    QTest::newRow("valid keypad enter") << "talk" << "enter" << true << "basetalk" << "";
    QTest::newRow("colon return") << "a:b" << "return" << false << "base" << characters;
    // Mouse rows replace the whole text. "CON" is refused but "con" is accepted, so the
    // reserved-name check expected here depends on case.
    QTest::newRow("device name by mouse") << "" << "mouse-CON" << false << "base"
                                          << "CON is a reserved name and cannot be a file name.";
    QTest::newRow("device name lower case") << "" << "mouse-con" << true << "con" << "";
    QTest::newRow("leading space") << "" << "mouse- x" << false << "base"
                                   << "A file name cannot begin with a space or a tab.";
    QTest::newRow("leading dot") << "" << "mouse-.x" << false << "base" << "A file name cannot begin with \".\".";
    QTest::newRow("empty") << "" << "mouse-" << false << "base" << "A file name cannot be empty.";
    // Only a leading space is refused; a trailing one is kept as typed.
    QTest::newRow("trailing space") << "" << "mouse-x " << true << "x " << "";
    // Any way of leaving the field is the same check as Enter.
    QTest::newRow("tab takes the name") << "talk" << "tab" << true << "basetalk" << "";
    QTest::newRow("tab refuses a bad name") << "a|b" << "tab" << false << "base" << characters;
    QTest::newRow("shift tab takes the name") << "talk" << "backtab" << true << "basetalk" << "";
    QTest::newRow("shift tab refuses a slash") << "a/b" << "backtab" << false << "base" << characters;
    QTest::newRow("window change takes the name") << "talk" << "window" << true << "basetalk" << "";
    QTest::newRow("window change refuses") << "a?" << "window" << false << "base" << characters;
    // Leaving without typing sends neither signal, and no refusal is logged.
    QTest::newRow("tab without an edit") << "" << "tab" << false << "base" << "";
    // The field's own context menu is no end of the edit.
    QTest::newRow("own popup") << "a?" << "popup" << false << "basea?" << "";
}

void TestProfileLineEdit::endingTheEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    QWidget window;
    ZoProfileLineEdit edit(&window);
    QLineEdit other(&window);
    edit.setText(QStringLiteral("base"));
    window.show();
    edit.setFocus();
    // The spies are created after setText, so setting "base" is never counted.
    QSignalSpy changed(&edit, &ZoProfileLineEdit::fileNameChange);
    QSignalSpy refused(&edit, &ZoProfileLineEdit::nameRefused);
    if (how.startsWith(QLatin1String("mouse-"))) {
        // A whole new name in one edit step, as a paste would give.
        edit.selectAll();
        edit.insert(how.mid(6));
    } else {
        // Moves the cursor to the end without selecting, so the key clicks append rather than
        // replace.
        edit.end(false);
        QTest::keyClicks(&edit, typed);
    }
    // Snapshot of the log just before the ending step, so the check at the end sees only what the
    // ending itself wrote.
    const QByteArray logBefore = logText();
    const QMap<QString, Qt::FocusReason> reasons{{QStringLiteral("tab"), Qt::TabFocusReason},
                                                {QStringLiteral("backtab"), Qt::BacktabFocusReason},
                                                {QStringLiteral("window"), Qt::ActiveWindowFocusReason},
                                                {QStringLiteral("popup"), Qt::PopupFocusReason}};
    if (how == QLatin1String("return")) {
        QTest::keyClick(&edit, Qt::Key_Return);
    } else if (how == QLatin1String("enter")) {
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        // Keys missing from the map, every "mouse-" form included, fall back to MouseFocusReason.
        // The event is sent straight to the widget, so no real focus change is needed.
        QFocusEvent out(QEvent::FocusOut, reasons.value(how, Qt::MouseFocusReason));
        QApplication::sendEvent(&edit, &out);
    }
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QCOMPARE(edit.text(), shown);
    // An expected reason means exactly one nameRefused; only its start is compared, so the
    // character list that follows the text in the constant above is not pinned here.
    QCOMPARE(refused.count(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty())
        QVERIFY2(refused.at(0).at(0).toString().startsWith(reason), qPrintable(refused.at(0).at(0).toString()));
    // An "Input invalid char" line must appear in the new part of the log exactly when a refusal
    // reason is expected.
    const bool logged = logText().mid(logBefore.size()).contains("Input invalid char");
    QCOMPARE(logged, !reason.isEmpty());
}

// Typing "x:" and pressing Escape must restore "base" without any fileNameChange.
void TestProfileLineEdit::escapeUndoes()
{
    ZoProfileLineEdit edit;
    edit.setText(QStringLiteral("base"));
    edit.end(false);
    QSignalSpy changed(&edit, &ZoProfileLineEdit::fileNameChange);
    QTest::keyClicks(&edit, QStringLiteral("x:"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), QStringLiteral("base"));
    QCOMPARE(changed.count(), 0);
}

void TestProfileLineEdit::refusalGivesTheNameInUseBack_data()
{
    // With a name in this column, it is first appended and accepted with Enter, and becomes the
    // name a later refusal returns to.
    QTest::addColumn<QString>("taken");     // a name taken before, with Enter; empty: none
    QTest::addColumn<QString>("shown");

    QTest::newRow("the owner's name") << "" << "base";
    // " cut" accepted after "base" gives "base cut", the text shown after the refused edit.
    QTest::newRow("the name taken last") << " cut" << "base cut";
}

// Edits in several steps (the cursor moved between them) are taken back as
// a whole; leaving the field untouched afterwards takes nothing.
void TestProfileLineEdit::refusalGivesTheNameInUseBack()
{
    QFETCH(QString, taken);
    QFETCH(QString, shown);
    QWidget window;
    ZoProfileLineEdit edit(&window);
    QLineEdit other(&window);
    edit.setText(QStringLiteral("base"));
    window.show();
    // Focus here moves by real Tab presses, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    QSignalSpy changed(&edit, &ZoProfileLineEdit::fileNameChange);
    if (!taken.isEmpty()) {
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClicks(&edit, taken);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
    }
    // " v2", then the cursor one step left, then "?" gives "base v?2" (or "base cut v?2"): two
    // edit steps that the refusal at Tab must undo together.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral(" v2"));
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, QStringLiteral("?"));
    QTest::keyClick(&edit, Qt::Key_Tab);
    QTRY_VERIFY(other.hasFocus());
    QCOMPARE(edit.text(), shown);
    // Coming back with a mouse reason and tabbing out untouched must leave the text alone and add
    // no fileNameChange, so only the Enter in the first step can be counted.
    edit.setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit.hasFocus());
    QTest::keyClick(&edit, Qt::Key_Tab);
    QTRY_VERIFY(other.hasFocus());
    QCOMPARE(edit.text(), shown);
    QCOMPARE(changed.count(), taken.isEmpty() ? 0 : 1);
}

void TestProfileLineEdit::mouseClickOnlyOnCardName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("clicked");
    // Only the object name "nameDisplay" announces presses, and only for left and right buttons.
    QTest::newRow("card left") << "nameDisplay" << int(Qt::LeftButton) << true;
    QTest::newRow("card right") << "nameDisplay" << int(Qt::RightButton) << true;
    QTest::newRow("card middle") << "nameDisplay" << int(Qt::MiddleButton) << false;
    QTest::newRow("panel left") << "editFileName" << int(Qt::LeftButton) << false;
}

void TestProfileLineEdit::mouseClickOnlyOnCardName()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    QFETCH(bool, clicked);
    ZoProfileLineEdit edit;
    edit.setObjectName(name);
    edit.show();
    QSignalSpy spy(&edit, &ZoProfileLineEdit::mouseClick);
    // Only a press is sent, with no release, so the signal is expected on the press itself.
    QTest::mousePress(&edit, Qt::MouseButton(button));
    QCOMPARE(spy.count(), clicked ? 1 : 0);
}

ZO_TEST_MAIN(TestProfileLineEdit)
#include "tst_profilelineedit.moc"
