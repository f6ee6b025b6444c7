/*
 * Qt Test cases for the row-level parts of the watermark editor: the setting base class,
 * SignalBlocker, the list row widget with its placeholder editing and check signals, the effect
 * list's key signals and delegate row height, and the colour combo box with its "More..." entry.
 * Each case builds its own widgets, so no state carries over between cases. The one shared hook is
 * the scripted answer of ZoFileDialogs, which the colour cases set before they emit and reset
 * straight after. initTestCase registers the effect descriptions before any case runs.
 */
#include "qtcolorcombobox.h"
#include "wmtestsupport.h"
#include "zoeffectmodel.h"
#include "zoeffectsettingbase.h"
#include "zofiledialogs.h"
#include "zolistitemwidget.h"
#include "zotestenv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestWmRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void settingBase();
    void signalBlockerSkipsNull();

    void editingReplacesPlaceholder();
    void clickClearsPlaceholder();
    void pasteDropsPlaceholder();
    void checkSignals();
    void rowsWithoutEditorOrIcon();
    void listKeysAndRowHeight();

    void colourItems();
    void moreAccepted();
    void moreCancelled();
    void highlightAndCurrentColour();
};

// Runs once before the cases; settingBase expects a description for the "Watermark" type and
// compares its name.
void TestWmRows::initTestCase()
{
    WmTest::registerDescriptions();
}

// Overrides slotdataReady only to count its calls, so settingBase can see how often setModel
// triggers it.
class CountingBase : public ZoEffectSettingBase
{
public:
    using ZoEffectSettingBase::ZoEffectSettingBase;
    int ready = 0;

protected:
    void slotdataReady() override { ++ready; }
};

void TestWmRows::settingBase()
{
    // An empty type yields no object name, no description and a zero image size.
    CountingBase unnamed(nullptr, nullptr, "");
    QVERIFY(unnamed.objectName().isEmpty());
    QVERIFY(unnamed.type().isEmpty());
    QVERIFY(!unnamed.description());
    QCOMPARE(unnamed.imageSize(), QSize(0, 0));

    CountingBase panel("Watermark", nullptr, "panel");
    QCOMPARE(panel.objectName(), QStringLiteral("panel"));
    QVERIFY(panel.description());
    QCOMPARE(QString::fromLatin1(panel.description()->name), QStringLiteral("Watermark"));
    // The image size is read from the "w" and "h" keys of the info map; a key that is absent, such
    // as "x", gives an invalid QVariant.
    panel.setImageInfo({{"w", 720}, {"h", 540}});
    QCOMPARE(panel.imageSize(), QSize(720, 540));
    QVERIFY(!panel.imageInfoValue("x").isValid());

    ZoEffectModel model;
    QSignalSpy current(&model, &ZoEffectModel::currentItemChanged);
    // on_selectItem is called through the meta-object by name. With no model set, selecting even
    // the panel's own type emits nothing.
    QMetaObject::invokeMethod(&panel, "on_selectItem", Q_ARG(QString, "Watermark"));
    QCOMPARE(current.count(), 0);           // no model yet
    // Setting the same model twice still counts twice, so the count is per call and not per change
    // of model.
    panel.setModel(&model);
    panel.setModel(&model);
    QCOMPARE(panel.ready, 2);               // every call announces the model
    // Only a name equal to the panel's type reaches the model: "Other" emits nothing, "Watermark"
    // emits currentItemChanged once.
    QMetaObject::invokeMethod(&panel, "on_selectItem", Q_ARG(QString, "Other"));
    QCOMPARE(current.count(), 0);
    QMetaObject::invokeMethod(&panel, "on_selectItem", Q_ARG(QString, "Watermark"));
    QCOMPARE(current.count(), 1);
}

void TestWmRows::signalBlockerSkipsNull()
{
    QObject a, b;
    {
        // The null entry in the list is skipped while the other two are blocked. Blocking lasts
        // for the blocker's scope, and both objects are unblocked when it is destroyed.
        const SignalBlocker blocker({&a, nullptr, &b});
        QVERIFY(a.signalsBlocked());
        QVERIFY(b.signalsBlocked());
    }
    QVERIFY(!a.signalsBlocked());
    QVERIFY(!b.signalsBlocked());
}

void TestWmRows::editingReplacesPlaceholder()
{
    QWidget host;
    // The arguments read as: checkable, editable, placeholder, text (empty here), icon. Because
    // the text is empty, the editor opens showing the placeholder.
    auto *row = new ZoListItemWidget(true, true, "Add Text Watermark...", QString(), "textwatermark.ico", &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy texts(row, &ZoListItemWidget::itemTextChanged);
    QSignalSpy finished(row, &ZoListItemWidget::itemEditFinished);
    row->startEdit();
    auto *editor = row->findChild<QLineEdit *>("waterLineEdit");
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("Add Text Watermark..."));
    // The cursor starts at 0, in front of the placeholder, before any key is typed.
    QCOMPARE(editor->cursorPosition(), 0);
    QTest::keyClicks(editor, "ab");
    QCOMPARE(row->text(), QStringLiteral("ab"));
    QCOMPARE(editor->text(), QStringLiteral("ab"));
    QStringList emitted;
    for (const auto &args : texts)
        emitted << args.at(0).toString();
    // Typing replaces the placeholder instead of adding to it. The spy records two empty texts
    // before the typed "a" and "ab".
    QCOMPARE(emitted, (QStringList{"", "", "a", "ab"}));
    // Return ends the edit once, hides the editor, and the last label shows the typed text.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!editor->isVisible());
    QCOMPARE(row->findChildren<QLabel *>().last()->text(), QStringLiteral("ab"));
}

void TestWmRows::clickClearsPlaceholder()
{
    QWidget host;
    // A null icon is accepted here.
    auto *row = new ZoListItemWidget(true, true, "Add Text Watermark...", QString(), nullptr, &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    row->startEdit();
    auto *editor = row->findChild<QLineEdit *>("waterLineEdit");
    // A mouse click in the editor clears the placeholder. Leaving edit focus afterwards leaves the
    // row empty instead of putting the placeholder back.
    QTest::mouseClick(editor, Qt::LeftButton);
    QVERIFY(editor->text().isEmpty());
    row->clearEditFocus();
    QVERIFY(!editor->isVisible());
    QVERIFY(row->text().isEmpty());
}

void TestWmRows::pasteDropsPlaceholder()
{
    // No host and no show: setText on the editor is enough to run the placeholder filter.
    ZoListItemWidget row(true, true, "Add Text Watermark...", "x", nullptr, nullptr);
    auto *editor = row.findChild<QLineEdit *>("waterLineEdit");
    // The placeholder is removed wherever it appears, so "one" + placeholder + "two" becomes
    // "onetwo" in both the row and the editor.
    editor->setText("oneAdd Text Watermark...two");
    QCOMPARE(row.text(), QStringLiteral("onetwo"));
    QCOMPARE(editor->text(), QStringLiteral("onetwo"));
}

void TestWmRows::checkSignals()
{
    QWidget host;
    auto *row = new ZoListItemWidget(true, false, QString(), "logo.png", nullptr, &host);
    host.show();
    QSignalSpy checks(row, &ZoListItemWidget::itemCheckChanged);
    // Setting the check state in code emits nothing. Only a user click emits itemCheckChanged.
    row->setChecked(true);
    row->setChecked(false);
    QCOMPARE(checks.count(), 0);
    auto *box = row->findChild<QCheckBox *>("effectListItemCheckbox");
    // The click lands 4 pixels from the left edge at half height, on the check box itself.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCOMPARE(checks.count(), 1);
    // The second argument of itemCheckChanged carries the new state.
    QCOMPARE(checks.at(0).at(1).toBool(), true);
}

void TestWmRows::rowsWithoutEditorOrIcon()
{
    // A non-editable row has no QLineEdit, and startEdit then leaves the text alone. An icon file
    // that does not exist is accepted.
    ZoListItemWidget picture(true, false, QString(), "logo.png", "no-such-icon.ico", nullptr);
    QVERIFY(!picture.findChild<QLineEdit *>());
    picture.startEdit();                    // nothing to edit
    QCOMPARE(picture.text(), QStringLiteral("logo.png"));
    // Text label plus the hidden icon label; no check box without checkable.
    ZoListItemWidget plain(false, false, QString(), "t", "no-such-icon.ico", nullptr);
    QVERIFY(!plain.findChild<QCheckBox *>());
    const QList<QLabel *> labels = plain.findChildren<QLabel *>();
    // The first label is the icon label, hidden here.
    QCOMPARE(labels.size(), 2);
    QVERIFY(labels.first()->isHidden());

    // Markup and the ampersand stay literal because the label is plain text.
    ZoListItemWidget literal(true, true, "p", "<b>x</b>&", nullptr, nullptr);
    literal.show();
    QLabel *label = literal.findChildren<QLabel *>().last();
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QStringLiteral("<b>x</b>&"));
}

void TestWmRows::listKeysAndRowHeight()
{
    ZoEffectListWidget list(nullptr);
    // The delegate is built with 22, and every row is expected to be exactly 22 pixels high.
    list.setItemDelegate(new ZoListItemDelegate(22, &list));
    for (int i = 0; i < 3; ++i)
        list.addItem(QString::number(i));
    list.resize(200, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list.visualItemRect(list.item(i)).height(), 22);
    QSignalSpy del(&list, &ZoEffectListWidget::delKeyPressed);
    QSignalSpy ins(&list, &ZoEffectListWidget::insertKeyPressed);
    QSignalSpy other(&list, &ZoEffectListWidget::keyPressed);
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Delete);
    QTest::keyClick(&list, Qt::Key_Insert);
    QTest::keyClick(&list, Qt::Key_Down);
    // Delete and Insert each emit only their own signal. keyPressed fires once, for Down alone,
    // and carries the key code.
    QCOMPARE(del.count(), 1);
    QCOMPARE(ins.count(), 1);
    QCOMPARE(other.count(), 1);
    QCOMPARE(other.at(0).at(0).toInt(), int(Qt::Key_Down));
    // Down still moves the current row from 0 to 1, so the key also reaches the list's normal
    // handling.
    QCOMPARE(list.currentRow(), 1);         // arrow keys still move
}

void TestWmRows::colourItems()
{
    QtColorComboBox box;
    box.setStandardColors();
    // The standard set has 17 entries; index 14 is "Gray".
    QCOMPARE(box.count(), 17);
    QCOMPARE(box.itemText(14), QStringLiteral("Gray"));
    QCOMPARE(box.colorAt(14), QColor(0xa0, 0xa0, 0xa4));
    box.setUserColors({QColor(1, 2, 3), QColor(4, 5, 6)});
    box.setColorDialogEnabled(true);
    // Enabling the dialog a second time adds no second "More..." item: count 20 = 17 standard + 2
    // user + 1 "More...". colorCount leaves out that last item, giving 19.
    box.setColorDialogEnabled(true);
    QCOMPARE(box.count(), 20);
    QCOMPARE(box.colorCount(), 19);
    QCOMPARE(box.itemText(17), QStringLiteral("User color 1"));
    QCOMPARE(box.itemText(18), QStringLiteral("User color 2"));
    QCOMPARE(box.itemText(19), QStringLiteral("More..."));
    // The "More..." item carries an invalid colour.
    QVERIFY(!box.colorAt(19).isValid());
    // A later user colour goes in before "More..." and continues the numbering, becoming "User
    // color 3" at index 19.
    box.setUserColors({QColor(7, 8, 9)});   // "More..." stays last and single
    QCOMPARE(box.count(), 21);
    QCOMPARE(box.itemText(19), QStringLiteral("User color 3"));
    QCOMPARE(box.itemText(20), QStringLiteral("More..."));
    // An invalid colour is not added, so the count stays 21.
    box.addUserColor(QColor());
    QCOMPARE(box.count(), 21);
    // The size hint leaves room for a label as wide as "User Color 99".
    QVERIFY(box.sizeHint().width() > QFontMetrics(box.font()).horizontalAdvance("User Color 99"));
}

void TestWmRows::moreAccepted()
{
    QtColorComboBox box;
    box.setStandardColors();
    box.setUserColors({QColor(1, 2, 3), QColor(4, 5, 6)});
    box.setColorDialogEnabled(true);
    QList<ZoFileDialogRequest> asked;
    // Every dialog request is recorded and answered with the colour (10, 20, 30), standing in for
    // a user who picks it.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &r) {
        asked << r;
        ZoFileDialogAnswer a;
        a.color = QColor(10, 20, 30);
        return a;
    });
    QStringList order;
    // Both connections append to one list, so the comparison below also checks the order of the
    // two signals.
    connect(&box, &QtColorComboBox::addUserDefinedColor, this, [&](QColor c) { order << "add " + c.name(); });
    connect(&box, &QtColorComboBox::activated, this, [&](QColor c) { order << "activated " + c.name(); });
    // Emitting the base QComboBox int signal acts like the user choosing index 19, the "More..."
    // entry. The class's own activated carries a QColor instead.
    emit box.QComboBox::activated(19);
    // The script is reset right after the emit so it does not carry into later cases.
    ZoFileDialogs::setScript({});
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).kind, QStringLiteral("color"));
    // The colour dialog opens on white.
    QCOMPARE(asked.at(0).initialColor, QColor(Qt::white));
    // QColor::name gives "#0a141e" for (10, 20, 30). The new colour is added first and activated
    // after.
    QCOMPARE(order, (QStringList{"add #0a141e", "activated #0a141e"}));
    QCOMPARE(box.itemText(19), QStringLiteral("User color 3"));
    QCOMPARE(box.currentIndex(), 19);
    // The picked colour takes index 19 and becomes current, while "More..." moves to 20.
    QCOMPARE(box.itemText(20), QStringLiteral("More..."));
}

void TestWmRows::moreCancelled()
{
    QtColorComboBox box;
    box.setStandardColors();
    box.setColorDialogEnabled(true);
    QSignalSpy activated(&box, &QtColorComboBox::activated);
    // A default answer has no colour, so the dialog counts as cancelled.
    ZoFileDialogs::setScript([](const ZoFileDialogRequest &) { return ZoFileDialogAnswer(); });
    box.setCurrentIndex(2);
    emit box.QComboBox::activated(2);       // red chosen by the user
    box.setCurrentIndex(17);
    emit box.QComboBox::activated(17);      // "More...", then cancelled
    ZoFileDialogs::setScript({});
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.at(1).at(0).value<QColor>(), QColor(Qt::red));
    // After the cancel, activated is emitted again with the previous choice, red. The current
    // index goes back to 2 and nothing is added: 17 colours + "More..." = 18.
    QCOMPARE(box.currentIndex(), 2);
    QCOMPARE(box.count(), 18);
}

void TestWmRows::highlightAndCurrentColour()
{
    QtColorComboBox box;
    box.setStandardColors();
    box.setColorDialogEnabled(true);
    QSignalSpy highlighted(&box, &QtColorComboBox::highlighted);
    // Highlighting "More..." (index 17 with no user colours) emits nothing. Index 6 emits its
    // colour, blue.
    emit box.QComboBox::highlighted(17);
    QCOMPARE(highlighted.count(), 0);
    emit box.QComboBox::highlighted(6);
    QCOMPARE(highlighted.count(), 1);
    QCOMPARE(highlighted.at(0).at(0).value<QColor>(), QColor(Qt::blue));
    // setCurrentColor selects the matching item, index 9; a colour that is not in the list leaves
    // the index as it was.
    box.setCurrentColor(QColor(Qt::darkCyan));
    QCOMPARE(box.currentIndex(), 9);
    box.setCurrentColor(QColor(1, 1, 1));   // not in the list: unchanged
    QCOMPARE(box.currentIndex(), 9);
    box.setCurrentIndex(17);
    // With "More..." current, currentColor is invalid.
    QVERIFY(!box.currentColor().isValid());
}

// Q_OBJECT in a .cpp needs its moc output, which is included on the next line.
ZO_TEST_MAIN(TestWmRows)
#include "tst_wmrows.moc"
