/*
 * Exercises WatermarkSettingDlg end to end with Qt Test: each test builds a dialog over three
 * generated slide pictures, gives it a ZoEffectModel through setData or replaceData, then drives
 * it with simulated clicks and keys, watching its signals with spies or lambdas. Results are
 * checked in the model, in the button states and in the layout. initTestCase must run first, since
 * it writes the slides into the temporary directory and selects the skin every test relies on.
 * showWithDraft is the shared setup for tests that need an exposed dialog holding one text
 * watermark. Model values are addressed by the "Watermark" type name and a position, where -1 is
 * the type item itself and 0 and up are its watermarks.
 */
#include "imageplayer.h"
#include "watermarksettingdlg.h"
#include "wmtestsupport.h"
#include "zoeffectmodel.h"
#include "zofiledialogs.h"
#include "zolistitemwidget.h"
#include "zomwatermarkassistant.h"
#include "zoscriptedanswers.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"
#include "zowatermarksettingwidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Type name under which every watermark value in this file is read and written.
const QString WM = QStringLiteral("Watermark");

} // namespace

// Each private slot is one test case that QTest runs in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name.
class TestWmDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void construction();
    void openingPlacesNewWatermarks_data();
    void openingPlacesNewWatermarks();
    void okWithoutChanges();
    void applyThenCancel();
    void escapeCloses();
    void replaceDiscardsUnapplied();
    void setDataHandsOutUnapplied();
    void applyAllRelayedFirst();
    void retranslateRebuildsTitle();
    void modelWithAnOwnerGoingFirst();
    void bothWatermarksOnScreen();
    void inPlaceEditWhileListChanges();
    void textAfterPictureStaysOnScreen();

private:
    // Looks a button up by object name; findChild gives null for an unknown name, so callers pass
    // only names the dialog is expected to have.
    QPushButton *button(WatermarkSettingDlg &dlg, const char *name) const
    {
        return dlg.findChild<QPushButton *>(name);
    }
    // The dialog on the slides with a new model, shown at a size that fits
    // both sides; the text watermark "Draft" in 36 pt added with the panel.
    void showWithDraft(WatermarkSettingDlg &dlg)
    {
        // The fresh model becomes the dialog's; the tests using this helper read it back through
        // dlg.model().
        dlg.setData(m_slides, new ZoEffectModel);
        dlg.resize(900, 560);
        dlg.show();
        // A failing QVERIFY here returns only from this helper, so each caller checks
        // QTest::currentTestFailed right after calling it.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        WmTest::addTextWatermark(&dlg, "Draft");
        // Set through the panel's spin box so the size reaches the model the way a user edit
        // would.
        dlg.panel()->findChild<QSpinBox *>("sizeSpinBox")->setValue(36);
    }

    // Holds the generated slides and pictures for the whole run; QTemporaryDir removes it when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    // Paths of three 720 x 540 bitmaps written once by initTestCase and shared by every test.
    QStringList m_slides;
};

void TestWmDialog::initTestCase()
{
    // Descriptions and the metatype must be registered before a QSignalSpy can carry ZoEffectModel
    // pointers.
    WmTest::registerDescriptions();
    qRegisterMetaType<ZoEffectModel *>();
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin("default"));
    // Three slides 1.bmp to 3.bmp in an "image" subfolder, told apart by their red component: 40,
    // 100 and 160 for i = 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        m_slides << WmTest::writePicture(m_dir.path() + "/image", QStringLiteral("%1.bmp").arg(i + 1),
                                         QSize(720, 540), QColor(40 + 60 * i, 90, 160));
}

// Checks the title, the button setup and that the settings panel keeps its width while the dialog
// shrinks.
void TestWmDialog::construction()
{
    // The second argument is the name shown after "Watermark - " in the title.
    WatermarkSettingDlg dlg(nullptr, "q3.review");
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Watermark - q3.review"));
    // With no model set yet there is nothing to apply.
    QVERIFY(!button(dlg, "buttonApply")->isEnabled());
    for (const char *name : {"buttonOK", "buttonCancel", "buttonApply"}) {
        QVERIFY(!button(dlg, name)->autoDefault());
        // Each button's tooltip repeats its text, and none of them takes Enter as an auto-default.
        QCOMPARE(button(dlg, name)->toolTip(), button(dlg, name)->text());
    }
    QVERIFY(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    dlg.setData(m_slides, new ZoEffectModel);
    dlg.resize(1000, 600);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // 220, or what the labels need in the fonts of this machine.
    const int panelWidth = qMax(220, dlg.panel()->minimumSizeHint().width());
    // Laid out once the scroll bar the first layout needed has gone.
    QTRY_COMPARE(dlg.findChild<QFrame *>("effectControlPanel")->width(), panelWidth);
    // Shrunk to 520 x 480, the panel must keep the same width and the preview must keep at least
    // 300 px; qWait(1) lets the resize be laid out first.
    dlg.resize(520, 480);
    QTest::qWait(1);
    QCOMPARE(dlg.findChild<QFrame *>("effectControlPanel")->width(), panelWidth);
    QVERIFY(dlg.player()->width() >= 300);
}

// Columns: whether slides are given, the position stored on the type item, the horizontal position
// expected after opening, and whether Apply is enabled. 72 is a tenth of the 720-wide slide, so a
// stored 30 is rewritten to 72 and marks the dialog dirty, while a stored 72 is left alone.
void TestWmDialog::openingPlacesNewWatermarks_data()
{
    QTest::addColumn<bool>("withSlides");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("h");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("first opening") << true << 30.0 << 72.0 << true;
    QTest::newRow("already a tenth") << true << 72.0 << 72.0 << false;
    QTest::newRow("no slides") << false << 30.0 << -0.1 << true;
}

void TestWmDialog::openingPlacesNewWatermarks()
{
    QFETCH(bool, withSlides);
    QFETCH(double, stored);
    QFETCH(double, h);
    QFETCH(bool, dirty);
    auto *model = new ZoEffectModel;
    model->setValue("wm_hposition", stored, WM, -1);
    // For the "already a tenth" row the vertical value is 54, a tenth of 540, so both axes already
    // match; the other rows store the same value on both axes.
    model->setValue("wm_vposition", stored == 72.0 ? 54.0 : stored, WM, -1);
    WatermarkSettingDlg dlg(nullptr, "deck");
    dlg.setData(withSlides ? m_slides : QStringList(), model);
    // An exact double compare: opening must write exactly the expected value.
    QCOMPARE(model->value("wm_hposition", WM, -1).toDouble(), h);
    QCOMPARE(button(dlg, "buttonApply")->isEnabled(), dirty);
    // A new watermark lands there.
    QTest::mouseClick(dlg.findChild<QToolButton *>("addTextWmBtn"), Qt::LeftButton);
    // The new watermark at position 0 takes the type item's horizontal position; compared as int,
    // so the "no slides" row expects int(-0.1), which is 0.
    QCOMPARE(model->value("wm_hposition", WM, 0).toInt(), int(h));
    QVERIFY(button(dlg, "buttonApply")->isEnabled());
}

// The model already holds the tenths of 720 x 540, so opening changes nothing and OK only closes:
// waterDlgClose fires once and apply not at all.
void TestWmDialog::okWithoutChanges()
{
    auto *model = new ZoEffectModel;
    model->setValue("wm_hposition", 72.0, WM, -1);
    model->setValue("wm_vposition", 54.0, WM, -1);
    WatermarkSettingDlg dlg(nullptr, "deck");
    dlg.setData(m_slides, model);
    dlg.show();
    QSignalSpy applied(&dlg, &WatermarkSettingDlg::apply);
    QSignalSpy closed(&dlg, &WatermarkSettingDlg::waterDlgClose);
    QTest::mouseClick(button(dlg, "buttonOK"), Qt::LeftButton);
    QCOMPARE(applied.count(), 0);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dlg.isVisible());
}

// Apply hands out the dialog's own model; a change made after it and then cancelled reaches
// nobody.
void TestWmDialog::applyThenCancel()
{
    auto *model = new ZoEffectModel;
    WatermarkSettingDlg dlg(nullptr, "deck");
    dlg.setData(m_slides, model);
    dlg.show();
    ZoEffectModel task;
    // Records the model's content at the moment apply fires, for comparison after Cancel.
    connect(&dlg, &WatermarkSettingDlg::apply, this, [&](ZoEffectModel *m) { task = *m; });
    QSignalSpy applied(&dlg, &WatermarkSettingDlg::apply);
    QSignalSpy closed(&dlg, &WatermarkSettingDlg::waterDlgClose);
    QTest::mouseClick(dlg.findChild<QToolButton *>("addTextWmBtn"), Qt::LeftButton);
    QTest::keyClicks(dlg.panel()->findChild<QLineEdit *>("waterLineEdit"), "Kept");
    QTest::mouseClick(button(dlg, "buttonApply"), Qt::LeftButton);
    QCOMPARE(applied.count(), 1);
    // The apply signal carries the very model pointer given to setData.
    QCOMPARE(applied.at(0).at(0).value<ZoEffectModel *>(), model);
    QVERIFY(!button(dlg, "buttonApply")->isEnabled());
    // A change made straight on the model re-enables Apply, so the dialog follows model changes,
    // not only panel edits.
    model->setValue("wm_textcontent", "Dropped", WM, 0);
    QVERIFY(button(dlg, "buttonApply")->isEnabled());
    // Cancel closes without emitting apply for the pending change, so the recorded content still
    // holds "Kept".
    QTest::mouseClick(button(dlg, "buttonCancel"), Qt::LeftButton);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(task.value("wm_textcontent", WM, 0).toString(), QStringLiteral("Kept"));
}

void TestWmDialog::escapeCloses()
{
    WatermarkSettingDlg dlg(nullptr, "deck");
    dlg.setData(m_slides, new ZoEffectModel);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QSignalSpy applied(&dlg, &WatermarkSettingDlg::apply);
    QSignalSpy closed(&dlg, &WatermarkSettingDlg::waterDlgClose);
    // Escape counts as closing: waterDlgClose fires and apply does not.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(applied.count(), 0);
}

// Unlike setData, replaceData emits no apply for pending changes, deletes the old model and leaves
// the new one exactly as given.
void TestWmDialog::replaceDiscardsUnapplied()
{
    WatermarkSettingDlg dlg(nullptr, "deck");
    dlg.setData(m_slides, new ZoEffectModel);
    QSignalSpy applied(&dlg, &WatermarkSettingDlg::apply);
    // Dirty straight after opening, as in the "first opening" row, because the default position
    // was rewritten.
    QVERIFY(button(dlg, "buttonApply")->isEnabled());
    QPointer<ZoEffectModel> old = dlg.model();
    auto *pushed = new ZoEffectModel;
    pushed->addItem(WM, {{"wm_istextwatermark", true}, {"wm_textcontent", "one"}});
    pushed->addItem(WM, {{"wm_istextwatermark", true}, {"wm_textcontent", "two"}});
    pushed->getWatermarkImage(720, 540);        // as shown before: the text sizes are known
    dlg.replaceData(m_slides, pushed);
    // The QPointer turns null once the dialog has deleted the model it replaced.
    QVERIFY(old.isNull());
    QCOMPARE(applied.count(), 0);
    QVERIFY(!button(dlg, "buttonApply")->isEnabled());
    // After the replacement the first watermark is current both in the panel's list and on the
    // preview.
    QCOMPARE(dlg.panel()->listWidget()->currentRow(), 0);
    QCOMPARE(dlg.player()->assistant()->currentItem(), 0);
    // setData on the same slides would have moved a stored 30 to 72; replaceData does not.
    QCOMPARE(pushed->value("wm_hposition", WM, -1).toInt(), 30);   // not rewritten
}

// A second setData first emits apply once with the model it replaces, then takes the new one.
void TestWmDialog::setDataHandsOutUnapplied()
{
    WatermarkSettingDlg dlg(nullptr, "deck");
    auto *first = new ZoEffectModel;
    dlg.setData(m_slides, first);
    QList<void *> applied;          // the old model is gone afterwards: compare addresses only
    connect(&dlg, &WatermarkSettingDlg::apply, this, [&](ZoEffectModel *m) { applied << m; });
    dlg.setData(m_slides, new ZoEffectModel);
    // Exactly one apply, and it carries the first model's address.
    QCOMPARE(applied, (QList<void *>{first}));
}

// Apply-to-all emits the dialog's applyAll before the model's applyEffectToItemData, which reports
// index 0.
void TestWmDialog::applyAllRelayedFirst()
{
    WatermarkSettingDlg dlg(nullptr, "deck");
    auto *model = new ZoEffectModel;
    dlg.setData(m_slides, model);
    QTest::mouseClick(dlg.findChild<QToolButton *>("addTextWmBtn"), Qt::LeftButton);
    QStringList order;
    connect(&dlg, &WatermarkSettingDlg::applyAll, this, [&] { order << "dialog"; });
    connect(model, &ZoEffectModel::applyEffectToItemData, this, [&](ZoEffectModel *, int to) {
        order << QStringLiteral("model %1").arg(to);
    });
    ZoScriptedAnswers answers;
    // The confirmation question is answered Ok, so the action goes ahead without a real message
    // box.
    answers.expectButton("question", QMessageBox::Ok);
    // The last entry of the restore button's menu is the apply-to-all action.
    dlg.findChild<QToolButton *>("restoreBtn")->menu()->actions().last()->trigger();
    QCOMPARE(order, (QStringList{"dialog", "model 0"}));
}

void TestWmDialog::retranslateRebuildsTitle()
{
    WatermarkSettingDlg dlg(nullptr, "deck");
    dlg.setWindowTitle("changed");
    // retranslate builds the title again from the name given at construction, overwriting a title
    // set in between.
    dlg.retranslate();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Watermark - deck"));
    QCOMPARE(button(dlg, "buttonApply")->text(), QStringLiteral("Apply"));
}

void TestWmDialog::modelWithAnOwnerGoingFirst()
{
    // The window may give the copy a QObject parent of its own; whichever goes
    // first, the model is deleted once.
    auto *owner = new QObject;
    // Created on the heap so the test decides the order in which owner, model and dialog go.
    auto *dlg = new WatermarkSettingDlg(nullptr, "deck");
    dlg->setData(m_slides, new ZoEffectModel(owner));
    delete owner;
    // Once its owner has deleted the model, the dialog reports none, so deleting the dialog does
    // not delete the model a second time.
    QVERIFY(!dlg->model());
    delete dlg;
}

// A text and a picture watermark on the preview: clicking selects the picture, dragging moves it,
// the panel follows, and every visible control carries a readable name.
void TestWmDialog::bothWatermarksOnScreen()
{
    const QString logo = WmTest::writePicture(m_dir.path(), "logo.png", QSize(160, 100), QColor(230, 40, 40));
    WatermarkSettingDlg dlg(nullptr, "quarterly review");
    showWithDraft(dlg);
    if (QTest::currentTestFailed())
        return;
    ZoEffectModel *model = dlg.model();
    // The scripted file dialog answers with the logo path, so the add-picture button adds it
    // without opening a window; the script is cleared right after so no later dialog gets this
    // answer.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &) {
        ZoFileDialogAnswer a;
        a.paths << logo;
        return a;
    });
    QTest::mouseClick(dlg.findChild<QToolButton *>("addImageWmBtn"), Qt::LeftButton);
    ZoFileDialogs::setScript({});
    // The Draft text and the new picture.
    QCOMPARE(model->childCount(WM), 2);
    ImagePresenter *view = dlg.player()->editView();
    // Has the view paint once before its picture rectangle is read.
    view->grab();
    const QRect area = view->pictureRect();
    // Click the picture: it becomes current and framed.
    const QPoint onPicture = ZomEffectEditAssistant::mapFromFrame(QSize(720, 540), area, QPoint(150, 120));
    QTest::mouseClick(view, Qt::LeftButton, {}, onPicture);
    QCOMPARE(dlg.player()->assistant()->currentItem(), 0);
    QCOMPARE(dlg.panel()->listWidget()->currentRow(), 0);
    // Dragged down and right with the button held: the panel follows the model.
    const int x0 = model->value("wm_hposition", WM, 0).toInt();
    QPoint p = onPicture;
    QTest::mousePress(view, Qt::LeftButton, {}, p);
    for (int i = 0; i < 10; ++i) {
        p += QPoint(25, 15);
        QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, p);
    const int x1 = model->value("wm_hposition", WM, 0).toInt();
    // Each 25 px step is scaled to frame units on its own, so the expected move is ten times one
    // scaled step, rounding included.
    QCOMPARE(x1, x0 + 10 * ZomEffectEditAssistant::scaleDx(QSize(720, 540), area, 25));
    QCOMPARE(dlg.panel()->findChild<QSpinBox *>("hPosSpinBox")->value(), x1);
    // Every visible button, combo box, spin box or slider needs an accessible name or a text; a
    // failure prints the object name.
    for (QWidget *w : dlg.findChildren<QWidget *>()) {
        if (w->isVisible() && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                               || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w)))
            QVERIFY2(!w->accessibleName().isEmpty() || !w->property("text").toString().isEmpty(),
                     qPrintable(w->objectName()));
    }
    WmTest::saveScreenshot(&dlg, "watermark-dialog");
    // The compare view is switched on and captured after a short wait so it has been drawn.
    QTest::mouseClick(dlg.findChild<QToolButton *>("compareShowBtn"), Qt::LeftButton);
    QTest::qWait(1);
    WmTest::saveScreenshot(&dlg, "watermark-dialog-compare");
}

// In-place editing on the preview must end cleanly when a watermark is added in front of the
// edited one or when the edited one is deleted.
void TestWmDialog::inPlaceEditWhileListChanges()
{
    WatermarkSettingDlg dlg(nullptr, "deck");
    showWithDraft(dlg);
    if (QTest::currentTestFailed())
        return;
    ZoEffectModel *model = dlg.model();
    ImagePresenter *view = dlg.player()->editView();
    view->grab();
    // Top-left corner of Draft in frame coordinates; 4 px in from it lands on its text.
    const QPoint corner(model->value("wm_hposition", WM, 0).toInt(), model->value("wm_vposition", WM, 0).toInt());
    const QPoint onDraft = ZomEffectEditAssistant::mapFromFrame(QSize(720, 540), view->pictureRect(),
                                                                corner + QPoint(4, 4));
    ZomWatermarkAssistant *assistant = dlg.player()->assistant();
    // The single line edit the assistant shows over the preview for in-place editing.
    QLineEdit *editor = assistant->editor();

    // A new text watermark comes in front of the one edited in place: the
    // edit ends on it, the new row is current in the list and on the preview.
    QTest::mouseDClick(view, Qt::LeftButton, {}, onDraft);
    QVERIFY(editor->isVisible());
    QTest::keyClicks(editor, " copy");
    WmTest::addTextWatermark(&dlg, "New");
    QCOMPARE(model->childCount(WM), 2);
    QCOMPARE(model->value("wm_textcontent", WM, 0).toString(), QStringLiteral("New"));
    QCOMPARE(model->value("wm_textcontent", WM, 1).toString(), QStringLiteral("Draft copy"));
    QVERIFY(!editor->isVisible());
    // The wm_ingnore flag, set on a watermark while its editor is open, is clear on both once the
    // edit has ended.
    QVERIFY(!model->value("wm_ingnore", WM, 0).toBool());
    QVERIFY(!model->value("wm_ingnore", WM, 1).toBool());
    QCOMPARE(assistant->currentItem(), 0);
    QCOMPARE(dlg.panel()->listWidget()->currentRow(), 0);

    // Deleted while edited: the edit ends and what is typed after reaches no
    // other watermark.
    QTest::mouseDClick(view, Qt::LeftButton, {}, onDraft);
    // Draft has moved to position 1 since "New" went in front of it, so the second double click
    // makes 1 current.
    QCOMPARE(assistant->currentItem(), 1);
    QVERIFY(editor->isVisible());
    QVERIFY(model->value("wm_ingnore", WM, 1).toBool());
    QTest::mouseClick(dlg.findChild<QToolButton *>("delWmBtn"), Qt::LeftButton);
    QCOMPARE(model->childCount(WM), 1);
    QVERIFY(!editor->isVisible());
    // Typed into the hidden editor after the deletion, this must change no watermark.
    QTest::keyClicks(editor, "lost");
    QCOMPARE(model->value("wm_textcontent", WM, 0).toString(), QStringLiteral("New"));
    QVERIFY(!model->value("wm_ingnore", WM, 0).toBool());
    // Preview and list agree on the current watermark after the deletion.
    QCOMPARE(assistant->currentItem(), dlg.panel()->listWidget()->currentRow());
}


namespace {

// Formats a rectangle as "x,y wxh" for failure messages, for example "0,0 800x600".
QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Opened on a task with a picture watermark, the dialog is as tall as the
// picture's settings need; a text watermark then, whose settings need more,
// leaves the dialog within the free area of the screen (800 x 600 headless),
// and each of its settings can be brought into view.
void TestWmDialog::textAfterPictureStaysOnScreen()
{
    const QString logo = WmTest::writePicture(m_dir.path(), "logo.png", QSize(160, 100), QColor(230, 40, 40));
    WatermarkSettingDlg dlg(nullptr, "quarterly review");
    auto *model = new ZoEffectModel;
    // The picture goes in before setData, so the dialog opens sized for the picture's settings.
    model->addItem(WM, dlg.panel()->pictureWatermarkParams(logo, 160, 100), 0);
    dlg.setData(m_slides, model);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Available geometry excludes the screen's reserved areas; the whole frame, title bar
    // included, must fit inside it.
    const QRect area = dlg.screen()->availableGeometry();
    QVERIFY2(area.contains(dlg.frameGeometry()),
             qPrintable(describe(dlg.frameGeometry()) + QStringLiteral(" within ") + describe(area)));
    // Kept only for the log line further down.
    const int pictureHeight = dlg.height();
    WmTest::saveScreenshot(&dlg, "watermark-dialog-picture-then-text-1");

    WmTest::addTextWatermark(&dlg, "Draft");
    QWidget *settings = dlg.panel();
    QVERIFY(settings->findChild<QWidget *>("textWatermarkSettingPanel")->isVisible());
    // The settings sit in a scroll area; it is checked for null only after the second screenshot,
    // so that one is still taken.
    auto *scroll = dlg.findChild<QScrollArea *>();
    if (scroll) {
        // Where the screen has room, the dialog grows to show them whole.
        const int decoration = dlg.frameGeometry().height() - dlg.height();
        // How far the viewport falls short of the settings; for example a 520 px minimum in a 450
        // px viewport gives 70, and growth is expected only if the client height plus 70 plus the
        // frame fits the available height.
        const int missing = settings->minimumSizeHint().height() - scroll->viewport()->height();
        if (missing > 0 && dlg.height() + missing + decoration <= area.height())
            QTRY_VERIFY(scroll->viewport()->height() >= settings->minimumSizeHint().height());
    }
    QTest::qWait(1);   // nothing moves it later
    qInfo("height with the picture's settings %d, with the text's %d", pictureHeight, dlg.height());
    QVERIFY2(area.contains(dlg.frameGeometry()),
             qPrintable(describe(dlg.frameGeometry()) + QStringLiteral(" within ") + describe(area)));
    WmTest::saveScreenshot(&dlg, "watermark-dialog-picture-then-text-2");
    QVERIFY(scroll);

    // Made shorter than they need, the settings scroll, each whole when in view.
    dlg.resize(dlg.width(), dlg.minimumHeight());
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    // Each named control, scrolled into view, must lie wholly inside the viewport.
    for (const char *name : {"addTextWmBtn", "transSpinBox", "hPosSpinBox", "fontComboBox", "colorComboBox",
                             "sizeSpinBox", "styleComboBox", "restoreBtn"}) {
        QWidget *control = settings->findChild<QWidget *>(name);
        QVERIFY2(control && control->isVisible(), name);
        scroll->ensureWidgetVisible(control);
        // Lets the scroll take effect before the control's position is mapped.
        QApplication::processEvents();
        // The control's rectangle in viewport coordinates.
        const QRect shown(control->mapTo(scroll->viewport(), QPoint()), control->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("%1 at %2 in %3").arg(name, describe(shown),
                                                                 describe(scroll->viewport()->rect()))));
    }
    WmTest::saveScreenshot(&dlg, "watermark-dialog-picture-then-text-3");
}

ZO_TEST_MAIN_BIN(TestWmDialog)
#include "tst_wmdialog.moc"
