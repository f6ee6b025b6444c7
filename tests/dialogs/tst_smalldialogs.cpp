/*
 * Qt Test cases for small input widgets: ZoInputDialog's static getText and its file-name
 * character filter, ZoPPTComboBox's output-folder check, and ZoSlider's jump to a click.
 * ZoScriptedAnswers answers the modal dialogs and alerts without a user. One test instead drives
 * the real modal loop with a zero-delay timer. init empties the ZoPref ini store before every row,
 * so the folder history key starts absent.
 */
#include "vorpaneunits.h"
#include "zoguichecks.h"
#include "zoinputdialog.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zoslider.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

class TestSmallDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void getTextAnswers_data();
    void getTextAnswers();
    void getTextThroughTheRealLoop_data();
    void getTextThroughTheRealLoop();
    void promptRefusesFileNameCharacters_data();
    void promptRefusesFileNameCharacters();

    void folderBoxChecksOnFocusOut_data();
    void folderBoxChecksOnFocusOut();
    void commitChecksAtOnce();

    void sliderJumpsToTheClick_data();
    void sliderJumpsToTheClick();
};

namespace {

// Preference key for the output folder the combo box shows and stores.
const QString kKey = QStringLiteral("comboBoxDestOutput_history");
// Alert text expected whenever the combo box rejects a path.
const QString kIncorrect = QStringLiteral("Incorrect path, please select again.");

// Creates the folder under the home directory if needed; mkpath also succeeds when it already
// exists, so rows and tests can share names.
QString folder(const QString &name)
{
    const QString path = QDir::homePath() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

} // namespace

// The QSettings destructor writes the cleared store when this function returns.
void TestSmallDialogs::init()
{
    QSettings store(ZoPref::filePath(), QSettings::IniFormat);
    store.clear();
}

// The Cancel row shows that getText returns the typed text even when refused. A slash makes it
// return the initial text despite OK. 129 characters come back as the first 128.
void TestSmallDialogs::getTextAnswers_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("withFlag");
    QTest::addColumn<QString>("expected");

    QTest::newRow("OK") << "old" << "new name" << true << true << "new name";
    QTest::newRow("Cancel keeps the typed text") << "old" << "typed" << false << true << "typed";
    QTest::newRow("no flag") << "old" << "x" << true << false << "x";
    QTest::newRow("a slash is refused") << "old" << "a/b" << true << true << "old";
    QTest::newRow("129 characters are cut") << "" << QString(129, QLatin1Char('n')) << true << true
                                             << QString(128, QLatin1Char('n'));
}

void TestSmallDialogs::getTextAnswers()
{
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(bool, withFlag);
    QFETCH(QString, expected);

    ZoScriptedAnswers answers;
    ZoDialogAnswer answer;
    answer.text = typed;
    answer.accepted = accepted;
    // The answer applies only to a ZoInputDialog with this label and title; a mismatch shows up in
    // failures().
    answers.expect(QStringLiteral("ZoInputDialog"), answer, QStringLiteral("Profile name:"),
                   QStringLiteral("Save Profile As"));

    // ok starts opposite to the expected outcome, so the compare proves getText wrote it; in the
    // no-flag row a null pointer is passed instead.
    bool ok = !accepted;
    const QString text = ZoInputDialog::getText(QStringLiteral("Save Profile As"), QStringLiteral("Profile name:"),
                                                initial, withFlag ? &ok : nullptr, nullptr);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(text, expected);
    if (withFlag)
        QCOMPARE(ok, accepted);
}

void TestSmallDialogs::getTextThroughTheRealLoop_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expectedOk");

    QTest::newRow("OK") << "ok" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("window close") << "close" << false;
}

void TestSmallDialogs::getTextThroughTheRealLoop()
{
    QFETCH(QString, how);
    QFETCH(bool, expectedOk);

    // A zero-delay timer fires only once getText's modal loop is running, so activeModalWidget is
    // then the input dialog.
    QTimer::singleShot(0, [how] {
        auto *dialog = qobject_cast<ZoInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(ZoGuiChecks::controlsWithoutAccessibleName(dialog).isEmpty());
        if (how == QLatin1String("ok"))
            dialog->grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/input-dialog.png")));
        QLineEdit *edit = dialog->findChild<QLineEdit *>();
        edit->setFocus();
        // The keys land after the preset "Deck", giving "Deck-2"; every row expects that text
        // back, so only ok tells OK apart from Cancel or close.
        QTest::keyClicks(edit, QStringLiteral("-2"));
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        // Buttons are found by their visible text, so a relabelled button would never be clicked.
        for (QPushButton *button : buttons) {
            if (how == QLatin1String("ok") && button->text() == QLatin1String("OK"))
                QTest::mouseClick(button, Qt::LeftButton);
            if (how == QLatin1String("cancel") && button->text() == QLatin1String("Cancel"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        if (how == QLatin1String("close"))
            dialog->close();
    });
    bool ok = !expectedOk;
    const QString text = ZoInputDialog::getText(QStringLiteral("Rename"), QStringLiteral("New name:"),
                                                QStringLiteral("Deck"), &ok, nullptr);
    QCOMPARE(ok, expectedOk);
    QCOMPARE(text, QStringLiteral("Deck-2"));
}

// Nine characters that file names refuse; each row is named after its character.
void TestSmallDialogs::promptRefusesFileNameCharacters_data()
{
    QTest::addColumn<QString>("character");
    for (const char *c : {"?", "|", "<", ">", "\\", "/", ":", "\"", "*"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void TestSmallDialogs::promptRefusesFileNameCharacters()
{
    QFETCH(QString, character);

    ZoInputDialog dialog(nullptr, {});
    dialog.setText(QStringLiteral("ab"));
    QLineEdit *edit = dialog.findChild<QLineEdit *>();
    // Typing "?c" after "ab" gives "abc": only the forbidden character is dropped.
    QTest::keyClicks(edit, character + QStringLiteral("c"));
    QCOMPARE(dialog.text(), QStringLiteral("abc"));
    edit->selectAll();
    // The paste is refused as a whole, x and y included, so the text stays "abc".
    edit->insert(QStringLiteral("x") + character + QStringLiteral("y"));   // a paste
    QCOMPARE(dialog.text(), QStringLiteral("abc"));
    // No context menu, so there is no menu Paste.
    QCOMPARE(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

void TestSmallDialogs::folderBoxChecksOnFocusOut_data()
{
    // An empty stored value leaves the key unset.
    QTest::addColumn<QString>("stored");    // "" leaves the key absent
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shownAfter"); // "default" = the default output folder

    const QString a = folder(QStringLiteral("a"));
    const QString b = QDir::homePath() + QStringLiteral("/new/b");
    // Accepted rows show the typed folder. A refused relative path falls back to the stored
    // folder; when the stored text is itself invalid or missing, the default output folder is
    // shown.
    QTest::newRow("valid new folder") << a << b << true << b;
    QTest::newRow("valid, equal to the stored one") << a << a << true << a;
    QTest::newRow("relative text") << a << "videos/out" << false << a;
    QTest::newRow("invalid, stored is the same text") << "rel/x" << "rel/x" << false << "default";
    QTest::newRow("invalid, nothing stored") << "" << "" << false << "default";
}

void TestSmallDialogs::folderBoxChecksOnFocusOut()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shownAfter);
    if (!stored.isEmpty())
        ZoPref::setValue(kKey, stored, false);
    const QString expectedShown = shownAfter == QLatin1String("default") ? Vorpaneunits::GetDefaultOutputFolder()
                                                                          : shownAfter;

    ZoScriptedAnswers answers;
    // Rejected rows expect exactly one alert, answered with OK.
    if (!accepted)
        answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, kIncorrect, ZoPref::product_name());

    QWidget window;
    auto *box = new ZoPPTComboBox(&window);
    box->setEditable(true);
    QSignalSpy reported(box, &ZoPPTComboBox::invalidPath);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setEditText(typed);
    // sendEvent delivers the focus-out at once, yet no alert has been asked yet, so the check runs
    // only after the event loop turns.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    QCOMPARE(answers.asked().size(), 0);   // the check waits for the focus change to finish
    QCoreApplication::processEvents();

    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(box->currentText(), expectedShown);
    if (accepted) {
        QCOMPARE(ZoPref::value(kKey).toString(), typed);
        // An accepted folder becomes the first list entry.
        QCOMPARE(box->itemText(0), typed);
        // invalidPath is emitted once with true for an accepted folder, and not at all for a
        // rejected one.
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toBool(), true);
    } else {
        QCOMPARE(ZoPref::value(kKey).toString(), stored);
        // A rejected text is not added to the list, and the key keeps its old value.
        QCOMPARE(box->findText(typed), -1);
        QCOMPARE(reported.size(), 0);
    }
}

// commit() checks the text at once and returns whether it was accepted, storing an accepted folder
// immediately.
void TestSmallDialogs::commitChecksAtOnce()
{
    const QString a = folder(QStringLiteral("a"));
    ZoPref::setValue(kKey, a, false);
    ZoPPTComboBox box;
    box.setEditable(true);

    const QString typed = folder(QStringLiteral("typed"));
    box.setEditText(typed);
    QVERIFY(box.commit());
    QCOMPARE(ZoPref::value(kKey).toString(), typed);

    // A focus-out already queued its check: commit runs it once, not twice.
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, kIncorrect);
    box.setEditText(QStringLiteral("relative"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
    // commit runs the check the focus-out queued and returns false; the queued run processed next
    // must not raise a second alert, hence asked() of size 1.
    QVERIFY(!box.commit());
    QCoreApplication::processEvents();
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.asked().size(), 1);
    // After the refusal the box goes back to the last accepted folder, not the first one stored.
    QCOMPARE(box.currentText(), typed);
    QCOMPARE(ZoPref::value(kKey).toString(), typed);
}

// Range 1 to 10 on a 100 px wide slider; for example a click at x 50 lands on 6, and x 55 while
// already on 6 emits nothing.
void TestSmallDialogs::sliderJumpsToTheClick_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("changes");

    QTest::newRow("far left") << 5 << 0 << int(Qt::LeftButton) << true << 1 << true;
    QTest::newRow("far right") << 5 << 99 << int(Qt::LeftButton) << true << 10 << true;
    QTest::newRow("middle") << 1 << 50 << int(Qt::LeftButton) << true << 6 << true;
    QTest::newRow("on the current value") << 6 << 55 << int(Qt::LeftButton) << true << 6 << false;
    QTest::newRow("right button") << 5 << 0 << int(Qt::RightButton) << true << 5 << false;
    QTest::newRow("disabled") << 5 << 0 << int(Qt::LeftButton) << false << 5 << false;
}

void TestSmallDialogs::sliderJumpsToTheClick()
{
    QFETCH(int, start);
    QFETCH(int, x);
    QFETCH(int, button);
    QFETCH(bool, enabled);
    QFETCH(int, expected);
    QFETCH(bool, changes);

    ZoSlider slider(Qt::Horizontal);
    slider.setRange(1, 10);
    slider.setValue(start);
    slider.setFixedSize(100, 20);
    slider.setEnabled(enabled);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy moved(&slider, &QSlider::valueChanged);

    QTest::mousePress(&slider, Qt::MouseButton(button), {}, QPoint(x, 10));
    // The press jumps without starting a handle drag.
    QVERIFY(!slider.isSliderDown());
    QTest::mouseRelease(&slider, Qt::MouseButton(button), {}, QPoint(x, 10));
    QCOMPARE(slider.value(), expected);
    // valueChanged fires only when the value actually moves.
    QCOMPARE(moved.size(), changes ? 1 : 0);
}

ZO_TEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
