// The editor widgets: key sequences and characters taken from key presses,
// the clear actions of their menus, the colour and font choosers and the
// "True"/"False" check box.

#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "zobooledit.h"
#include "zocharedit.h"
#include "zocoloreditwidget.h"
#include "zodialoganswer.h"
#include "zofonteditwidget.h"
#include "zokeysequenceedit.h"

namespace {
// A key press as the table writes it: "Ctrl+A", "Shift+B", "Shift" alone,
// or "|" for leaving the editor and coming back.
void press(QWidget *editor, const QString &key)
{
    // "|" stands for leaving the editor. It is sent as a bare FocusOut event instead of a key
    // press.
    if (key == "|") {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(editor, &out);
        return;
    }
    const QKeySequence sequence(key);
    // A lone "Shift" is mapped to Qt::Key_Shift by hand instead of being read from the parsed
    // sequence.
    const int code = key == "Shift" ? Qt::Key_Shift : sequence[0];
    // The first key of the sequence holds the key code OR'ed with modifier bits, and the mask
    // splits them. For "Ctrl+Shift+C" this gives Key_C with Control and Shift.
    QTest::keyClick(editor, Qt::Key(code & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(code & Qt::KeyboardModifierMask));
}

// Opens the line's context menu and hands it to the check while it is up.
void withContextMenu(QWidget *editor, std::function<void(QMenu *)> check)
{
    auto *line = editor->findChild<QLineEdit *>();
    bool checked = false;
    QTimer::singleShot(0, [&]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        check(menu);
        checked = true;
        // An action the check triggered may already have closed the menu.
        if (menu->isVisible())
            menu->close();
    });
    // Both the local point and its screen position are given, as a real right click would supply
    // them.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), line->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(line, &event);
    QVERIFY(checked);
}
} // namespace

class tst_EditorWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keySequenceFromPresses_data();
    void keySequenceFromPresses();
    void clearShortcutMenu();
    void charFromPresses_data();
    void charFromPresses();
    void clearCharMenu();
    void settersDoNotEmit();
    void chooserButtonLeavesDialogKeys_data();
    void chooserButtonLeavesDialogKeys();
    void colourDialogChoice();
    void fontChoiceTakesWhatTheDialogOffers_data();
    void fontChoiceTakesWhatTheDialogOffers();
    void boolEditTexts();
};

void tst_EditorWidgets::keySequenceFromPresses_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("emitted");
    // Each row gives the presses, the sequence expected in portable text and how many change
    // signals fire; every accepted chord emits once.
    QTest::newRow("four chords") << QStringList{"Ctrl+A", "B", "Ctrl+Shift+C", "D"}
                                 << "Ctrl+A, B, Ctrl+Shift+C, D" << 4;
    // A fifth press after four chords starts a fresh sequence that holds only E, and it still
    // counts as a change, so 5 signals fire.
    QTest::newRow("a fifth press starts anew") << QStringList{"Ctrl+A", "B", "C", "D", "E"} << "E" << 5;
    QTest::newRow("shift with a letter") << QStringList{"Shift+K"} << "Shift+K" << 1;
    // A modifier on its own records nothing and emits nothing.
    QTest::newRow("shift alone") << QStringList{"Shift"} << "" << 0;
    // Leaving the editor after A and B makes C start a new sequence; the three presses emit three
    // times.
    QTest::newRow("leaving restarts") << QStringList{"Ctrl+A", "B", "|", "C"} << "C" << 3;
}

void tst_EditorWidgets::keySequenceFromPresses()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, sequence);
    QFETCH(int, emitted);
    ZoKeySequenceEdit edit;
    QSignalSpy changes(&edit, &ZoKeySequenceEdit::keySequenceChanged);
    for (const QString &key : presses)
        press(&edit, key);
    QCOMPARE(edit.keySequence().toString(QKeySequence::PortableText), sequence);
    QCOMPARE(changes.count(), emitted);
    // The line edit shows the same sequence in the platform's own notation.
    QCOMPARE(edit.findChild<QLineEdit *>()->text(), edit.keySequence().toString(QKeySequence::NativeText));
}

void tst_EditorWidgets::clearShortcutMenu()
{
    ZoKeySequenceEdit edit;
    QSignalSpy changes(&edit, &ZoKeySequenceEdit::keySequenceChanged);
    withContextMenu(&edit, [](QMenu *menu) {
        // Shortcut is empty at this point, so Clear Shortcut is greyed out, and a separator
        // follows it.
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Clear Shortcut"));
        QVERIFY(!menu->actions().first()->isEnabled());
        QVERIFY(menu->actions().at(1)->isSeparator());
        // The menu actions carry no shortcuts, neither as a key sequence nor as tab-separated
        // text.
        for (QAction *action : menu->actions()) {
            QVERIFY(action->shortcut().isEmpty());
            QVERIFY(!action->text().contains('\t'));
        }
    });
    // The setter emits nothing (see settersDoNotEmit), so the one signal counted at the end comes
    // from the clear action.
    edit.setKeySequence(QKeySequence("Ctrl+Q"));
    withContextMenu(&edit, [](QMenu *menu) {
        QVERIFY(menu->actions().first()->isEnabled());
        menu->actions().first()->trigger();
    });
    QVERIFY(edit.keySequence().isEmpty());
    QVERIFY(edit.findChild<QLineEdit *>()->text().isEmpty());
    QCOMPARE(changes.count(), 1);
}

void tst_EditorWidgets::charFromPresses_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("emitted");
    // Columns: the value before, the key and the text the event carries, the value after, and the
    // signals emitted.
    QTest::newRow("a letter") << "" << int(Qt::Key_X) << "x" << "x" << 1;
    // Pressing the letter already held changes nothing and emits nothing.
    QTest::newRow("the same letter") << "x" << int(Qt::Key_X) << "x" << "x" << 0;
    QTest::newRow("a space") << "x" << int(Qt::Key_Space) << " " << " " << 1;
    // Return, Backspace and a two-character text are not taken as a value; the old x stays.
    QTest::newRow("return") << "x" << int(Qt::Key_Return) << "\r" << "x" << 0;
    QTest::newRow("not printable") << "x" << int(Qt::Key_Backspace) << "\b" << "x" << 0;
    QTest::newRow("two characters") << "x" << int(Qt::Key_A) << "ab" << "x" << 0;
}

void tst_EditorWidgets::charFromPresses()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(int, emitted);
    ZoCharEdit edit;
    // An empty start means a null QChar.
    edit.setValue(start.isEmpty() ? QChar() : start.at(0));
    QSignalSpy changes(&edit, &ZoCharEdit::valueChanged);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&edit, &event);
    // The editor accepts every key event here, including those it does not take as a value.
    QVERIFY(event.isAccepted());
    QCOMPARE(QString(edit.value()), value);
    QCOMPARE(changes.count(), emitted);
    QCOMPARE(edit.findChild<QLineEdit *>()->text(), value);
}

void tst_EditorWidgets::clearCharMenu()
{
    ZoCharEdit edit;
    withContextMenu(&edit, [](QMenu *menu) {
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Clear Char"));
        QVERIFY(!menu->actions().first()->isEnabled());
    });
    edit.setValue('q');
    // The spy starts after setValue, so it counts only the clear action.
    QSignalSpy changes(&edit, &ZoCharEdit::valueChanged);
    withContextMenu(&edit, [](QMenu *menu) { menu->actions().first()->trigger(); });
    QVERIFY(edit.value().isNull());
    QCOMPARE(changes.count(), 1);
}

void tst_EditorWidgets::settersDoNotEmit()
{
    ZoKeySequenceEdit keys;
    ZoCharEdit chars;
    ZoColorEditWidget colour;
    ZoFontEditWidget font;
    QSignalSpy keySpy(&keys, &ZoKeySequenceEdit::keySequenceChanged);
    QSignalSpy charSpy(&chars, &ZoCharEdit::valueChanged);
    QSignalSpy colourSpy(&colour, &ZoColorEditWidget::valueChanged);
    QSignalSpy fontSpy(&font, &ZoFontEditWidget::valueChanged);
    // The second round sets the same values again; neither round may emit.
    for (int round = 0; round < 2; ++round) {
        keys.setKeySequence(QKeySequence("Ctrl+K"));
        chars.setValue('k');
        colour.setValue(Qt::red);
        font.setValue(QFont("DejaVu Serif", 11));
    }
    QCOMPARE(keySpy.count() + charSpy.count() + colourSpy.count() + fontSpy.count(), 0);
    // The second label of each widget shows the value as text. Red reads as its three channels
    // followed by its alpha, 255.
    QCOMPARE(colour.findChildren<QLabel *>().at(1)->text(), QStringLiteral("[255, 0, 0] (255)"));
    QCOMPARE(font.findChildren<QLabel *>().at(1)->text(), QStringLiteral("[DejaVu Serif, 11]"));
}

void tst_EditorWidgets::chooserButtonLeavesDialogKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("left");
    // "left" means the button leaves the key event unaccepted, so Enter, Return and Escape can go
    // on to a surrounding dialog. The button keeps Space for itself.
    QTest::newRow("enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("return") << int(Qt::Key_Return) << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << false;
}

void tst_EditorWidgets::chooserButtonLeavesDialogKeys()
{
    QFETCH(int, key);
    QFETCH(bool, left);
    ZoColorEditWidget colour;
    ZoFontEditWidget font;
    for (QWidget *widget : {static_cast<QWidget *>(&colour), static_cast<QWidget *>(&font)}) {
        auto *button = widget->findChild<QToolButton *>();
        QVERIFY(!button->accessibleName().isEmpty());
        // Focus given to the widget goes to its chooser button.
        QCOMPARE(widget->focusProxy(), button);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
        QCOMPARE(!event.isAccepted(), left);
    }
}

void tst_EditorWidgets::colourDialogChoice()
{
    ZoColorEditWidget colour;
    colour.setValue(QColor(1, 2, 3));
    QSignalSpy changes(&colour, &ZoColorEditWidget::valueChanged);
    auto *button = colour.findChild<QToolButton *>();
    // Rejecting the dialog, and then accepting it without choosing another colour, both leave the
    // value alone and emit nothing.
    zoAnswerNextDialog<QColorDialog>([](QColorDialog *d) { d->reject(); });
    button->click();
    zoAnswerNextDialog<QColorDialog>([](QColorDialog *d) { d->accept(); });
    button->click();
    QCOMPARE(changes.count(), 0);
    // A new colour with alpha 6 is taken whole and emitted once.
    zoAnswerNextDialog<QColorDialog>([](QColorDialog *d) {
        d->setCurrentColor(QColor(9, 8, 7, 6));
        d->accept();
    });
    button->click();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(colour.value(), QColor(9, 8, 7, 6));
}

void tst_EditorWidgets::fontChoiceTakesWhatTheDialogOffers_data()
{
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    // The three rows start from the same font with kerning off. The test turns kerning on in the
    // chosen font so it can show that kerning is not copied over.
    QFont current("DejaVu Sans", 10);
    current.setKerning(false);
    QFont f = current;
    f.setWeight(63);
    // A weight of 63 comes out as Bold.
    QTest::newRow("weight 63 makes bold") << f << "DejaVu Sans" << 10 << int(QFont::Bold) << false;
    f = current;
    // An oblique style counts as italic.
    f.setStyle(QFont::StyleOblique);
    QTest::newRow("oblique makes italic") << f << "DejaVu Sans" << 10 << int(QFont::Normal) << true;
    f = current;
    f.setFamily("DejaVu Serif");
    f.setPointSize(14);
    QTest::newRow("family and size") << f << "DejaVu Serif" << 14 << int(QFont::Normal) << false;
}

void tst_EditorWidgets::fontChoiceTakesWhatTheDialogOffers()
{
    QFETCH(QFont, chosen);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFont current("DejaVu Sans", 10);
    current.setKerning(false);
    chosen.setKerning(true);
    // takeChoice merges the dialog's font into the current one: it copies family, size, weight and
    // style, and keeps the rest of the current font.
    const QFont result = ZoFontEditWidget::takeChoice(current, chosen);
    QCOMPARE(result.family(), family);
    QCOMPARE(result.pointSize(), size);
    QCOMPARE(result.weight(), weight);
    QCOMPARE(result.style() == QFont::StyleItalic, italic);
    // What the dialog does not offer stays.
    QVERIFY(!result.kerning());
}

void tst_EditorWidgets::boolEditTexts()
{
    ZoBoolEdit edit;
    auto *box = edit.findChild<QCheckBox *>();
    QCOMPARE(box->text(), QStringLiteral("True"));
    // The check box's text follows the state given to setChecked.
    edit.setChecked(false);
    QCOMPARE(box->text(), QStringLiteral("False"));
    edit.setChecked(true);
    QCOMPARE(box->text(), QStringLiteral("True"));
    // With the text hidden the box stays blank, whatever the state.
    edit.setTextVisible(false);
    QVERIFY(box->text().isEmpty());
    edit.setChecked(false);
    QVERIFY(box->text().isEmpty());

    // A left press anywhere toggles; the text follows only the owner's setChecked.
    edit.setTextVisible(true);
    QSignalSpy toggles(&edit, &ZoBoolEdit::toggled);
    // Before this press the box is unchecked and shows "False". A left press near the right edge
    // toggles it to checked, but the text keeps saying "False".
    QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit.width() - 1, 1));
    QCOMPARE(toggles.count(), 1);
    QVERIFY(box->isChecked());
    QCOMPARE(box->text(), QStringLiteral("False"));
    // A right press does not toggle.
    QTest::mousePress(&edit, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(toggles.count(), 1);
}

QTEST_MAIN(tst_EditorWidgets)
#include "tst_editorwidgets.moc"
