/*
 * Tests ZoWatermarkSettingWidget on its own with Qt Test. The Panel helper owns a model and a
 * panel joined by setModel, with an optional frame size passed as image info. Tests either change
 * the model directly through addText, addPicture or setValue and check that the controls follow,
 * or drive the controls and check what reaches the model. File dialogs and message boxes are
 * answered by ZoFileDialogs::setScript and ZoScriptedAnswers, so no window blocks the run. init
 * empties the remembered user colours before every test, so each test starts without any.
 */
#include "qtcolorcombobox.h"
#include "wmtestsupport.h"
#include "zoeffectmodel.h"
#include "zofiledialogs.h"
#include "zolistitemwidget.h"
#include "zopref.h"
#include "zoguichecks.h"
#include "zoscriptedanswers.h"
#include "zostartfolder.h"
#include "zotestenv.h"
#include "zowatermarksettingwidget.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace {

// Type name under which every watermark value in this file is read and written.
const QString WM = QStringLiteral("Watermark");

// Declared before the panel, the model is destroyed after it, so the panel never outlives the
// model it watches.
struct Panel
{
    std::unique_ptr<ZoEffectModel> model{new ZoEffectModel};
    std::unique_ptr<ZoWatermarkSettingWidget> panel{new ZoWatermarkSettingWidget("Watermark", nullptr, nullptr)};

    // An invalid size such as QSize() sets no image info; the "no frame" rows then expect ranges
    // of 0 and unfitted pictures.
    explicit Panel(const QSize &frame = QSize(720, 540))
    {
        if (frame.isValid())
            panel->setImageInfo({{"w", frame.width()}, {"h", frame.height()}});
        panel->setModel(model.get());
    }
    template <typename T>
    T *child(const char *name) const
    {
        // The assert stops at a misspelled name in debug builds; without asserts a null pointer is
        // returned.
        T *w = panel->findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(w);
        return w;
    }
    ZoEffectListWidget *list() const { return panel->listWidget(); }
    ZoListItemWidget *row(int i) const
    {
        // The widget drawn in row i; qobject_cast gives null if that row holds another kind of
        // widget.
        return qobject_cast<ZoListItemWidget *>(list()->itemWidget(list()->item(i)));
    }
    QVariant value(const char *key, int pos) const { return model->value(QString::fromLatin1(key), WM, pos); }
    void addText(const QString &text)
    {
        // Inserted at position 0, so the newest text is row 0 and earlier ones move down; the text
        // is written after the insert, through the model.
        model->addItem(WM, panel->textWatermarkParams(), 0);
        model->setValue("wm_textcontent", text, WM, 0);
    }
    void addPicture(const QString &path, const QSize &size)
    {
        // Also inserted at position 0, with its size fitted by pictureWatermarkParams.
        model->addItem(WM, panel->pictureWatermarkParams(path, size.width(), size.height()), 0);
    }
    QAction *menuAction(int index) const
    {
        // The tests use entry 0 (restore defaults) and entry 2 (apply to all items).
        return child<QToolButton>("restoreBtn")->menu()->actions().at(index);
    }
};

// Renders tooltip HTML to the text a user sees, so escaped markup can be compared literally.
QString plainText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace

class TestWmPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void positionRanges_data();
    void positionRanges();
    void pictureSizes_data();
    void pictureSizes();
    void naturalSizeZeroLoadsAndRestores();
    void keepRatioRanges_data();
    void keepRatioRanges();
    void keepRatioFollowsOtherSide();
    void fontSizeLimit();
    void controlsWriteOnceAndFollowModel();
    void textControlsFollowModel();
    void addingTextWatermarks();
    void toolTipsShowUserTextLiterally();
    void rowsAreReadAsShown();
    void addingPictures();
    void pictureWithForeignNameIsTold();
    void pictureDialogStartsWherePicturesAre_data();
    void pictureDialogStartsWherePicturesAre();
    void deleting();
    void movingWithRepeat();
    void holdingRepeatsOnItsOwn();
    void checkingRowDisablesControlsOnly();
    void restoring();
    void applyToAll_data();
    void applyToAll();
    void userColours();
    void settingsPanelFollowsRowKind();

private:
    QTemporaryDir m_dir;
};

void TestWmPanel::initTestCase()
{
    WmTest::registerDescriptions();
}

void TestWmPanel::init()
{
    // Runs before each test; an empty list clears the user colours kept in the preferences.
    ZoPref::setValue("wm_userdefinedFontColor", QVariantList());
}

// The minimum is minus the smaller of 400 and the frame side, the maximum is the side: 720 gives
// -400..720, while 300 gives -300..300 and 200 gives -200..200; without a frame every range is
// 0..0.
void TestWmPanel::positionRanges_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("vMin");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<int>("hMin");
    QTest::addColumn<int>("hMax");
    QTest::newRow("720 x 540") << QSize(720, 540) << -400 << 540 << -400 << 720;
    QTest::newRow("300 x 200") << QSize(300, 200) << -200 << 200 << -300 << 300;
    QTest::newRow("no frame") << QSize() << 0 << 0 << 0 << 0;
}

void TestWmPanel::positionRanges()
{
    QFETCH(QSize, frame);
    QFETCH(int, vMin);
    QFETCH(int, vMax);
    QFETCH(int, hMin);
    QFETCH(int, hMax);
    Panel p(frame);
    QCOMPARE(p.child<QSpinBox>("vPosSpinBox")->minimum(), vMin);
    QCOMPARE(p.child<QSpinBox>("vPosSpinBox")->maximum(), vMax);
    QCOMPARE(p.child<QSlider>("vPosSlider")->minimum(), vMin);
    QCOMPARE(p.child<QSlider>("vPosSlider")->maximum(), vMax);
    QCOMPARE(p.child<QSpinBox>("hPosSpinBox")->minimum(), hMin);
    QCOMPARE(p.child<QSpinBox>("hPosSpinBox")->maximum(), hMax);
    QCOMPARE(p.child<QSlider>("hPosSlider")->maximum(), hMax);
    // A watermark outside the range is shown clamped, never written back.
    p.addText("T");
    // The model keeps the default 30 even where the range is 0..0, as in the "no frame" row.
    QCOMPARE(p.value("wm_hposition", 0).toInt(), 30);
}

// Only the width is capped at the frame width, keeping the ratio: 1000 x 500 becomes 720 x 360,
// while 400 x 1000 stays as it is. The minimum puts 16 on the shorter side and scales the longer
// by the ratio, truncated: 100 x 60 gives 26 x 16. A one-pixel side makes the minimum the fitted
// size itself, and a natural side of 0 becomes 1.
void TestWmPanel::pictureSizes_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("wide on 720 x 540") << QSize(720, 540) << QSize(1000, 500) << QSize(720, 360) << QSize(32, 16);
    QTest::newRow("tall on 720 x 540") << QSize(720, 540) << QSize(400, 1000) << QSize(400, 1000) << QSize(16, 40);
    QTest::newRow("small on 720 x 540") << QSize(720, 540) << QSize(100, 60) << QSize(100, 60) << QSize(26, 16);
    QTest::newRow("1000 x 1 on 720 x 540") << QSize(720, 540) << QSize(1000, 1) << QSize(720, 1) << QSize(720, 1);
    QTest::newRow("1 x 1000 on 720 x 540") << QSize(720, 540) << QSize(1, 1000) << QSize(1, 1000) << QSize(1, 1000);
    QTest::newRow("wide without frame") << QSize() << QSize(1000, 500) << QSize(1000, 500) << QSize(32, 16);
    QTest::newRow("1000 x 1 without frame") << QSize() << QSize(1000, 1) << QSize(1000, 1) << QSize(1000, 1);
    QTest::newRow("natural size 0") << QSize(720, 540) << QSize(0, 0) << QSize(1, 1) << QSize(1, 1);
    QTest::newRow("natural width 0") << QSize(720, 540) << QSize(0, 50) << QSize(1, 50) << QSize(1, 50);
}

void TestWmPanel::pictureSizes()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, picture);
    QFETCH(QSize, fitted);
    QFETCH(QSize, minimum);
    Panel p(frame);
    // The path need not exist: the values come from the size passed in.
    const QVariantMap params = p.panel->pictureWatermarkParams("/x/logo.png", picture.width(), picture.height());
    QCOMPARE(QSize(params.value("wm_imagewidth").toInt(), params.value("wm_imageheight").toInt()), fitted);
    QCOMPARE(QSize(params.value("wm_imageminw").toInt(), params.value("wm_imageminh").toInt()), minimum);
    // The natural width is stored unchanged next to the fitted one.
    QCOMPARE(params.value("wm_imageoriw").toInt(), picture.width());

    // The panel shows the new picture with these limits.
    p.model->addItem(WM, params, 0);
    QCOMPARE(p.list()->count(), 1);
    QCOMPARE(p.list()->currentRow(), 0);
    QCOMPARE(p.child<QSpinBox>("widthspinBox")->value(), fitted.width());
    QCOMPARE(p.child<QSpinBox>("heightSpinBox")->value(), fitted.height());
    QCOMPARE(p.child<QSpinBox>("widthspinBox")->minimum(), minimum.width());
    QCOMPARE(p.child<QSpinBox>("heightSpinBox")->minimum(), minimum.height());
    // A picture straight from pictureWatermarkParams counts as default.
    QVERIFY(p.panel->isItemDefault(0));
}

void TestWmPanel::naturalSizeZeroLoadsAndRestores()
{
    Panel p;
    QVariantMap params = p.panel->pictureWatermarkParams("/x/zero.png", 0, 0);
    // A stored width of 0 next to a natural size of 0: the panel must load, resize and restore it
    // without trouble.
    params.insert("wm_imagewidth", 0);     // as a stored model may carry it
    p.model->addItem(WM, params, 0);
    auto *keep = p.child<QCheckBox>("KeepARcheckBox");
    keep->setChecked(false);
    // With the ratio off, this width minimum is 0.
    QCOMPARE(p.child<QSpinBox>("widthspinBox")->minimum(), 0);
    keep->setChecked(true);
    p.child<QSpinBox>("heightSpinBox")->setValue(40);
    QCOMPARE(p.value("wm_imageheight", 0).toInt(), 40);
    p.model->setValue("wm_hposition", 99, WM, 0);
    // Calls the private slot by name through the meta-object; restoring gives back the 1 x 1 that
    // pictureWatermarkParams produced for size 0.
    QMetaObject::invokeMethod(p.panel.get(), "on_restoreBtn_clicked");
    QCOMPARE(p.value("wm_imagewidth", 0).toInt(), 1);
    QCOMPARE(p.value("wm_imageheight", 0).toInt(), 1);
}

// With the ratio off, the expected minimums are 12 x 7 for a 100 x 60 picture and 16 x 16 for 800
// x 600; both maximums are 2000.
void TestWmPanel::keepRatioRanges_data()
{
    QTest::addColumn<QSize>("natural");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("minHeight");
    QTest::newRow("100 x 60") << QSize(100, 60) << 12 << 7;
    QTest::newRow("800 x 600") << QSize(800, 600) << 16 << 16;
}

void TestWmPanel::keepRatioRanges()
{
    QFETCH(QSize, natural);
    QFETCH(int, minWidth);
    QFETCH(int, minHeight);
    Panel p;
    p.addPicture("/x/p.png", natural);
    p.child<QCheckBox>("KeepARcheckBox")->setChecked(false);
    QCOMPARE(p.value("wm_imagekeepratio", 0).toBool(), false);
    QCOMPARE(p.child<QSpinBox>("widthspinBox")->minimum(), minWidth);
    QCOMPARE(p.child<QSpinBox>("heightSpinBox")->minimum(), minHeight);
    QCOMPARE(p.child<QSpinBox>("widthspinBox")->maximum(), 2000);
    QCOMPARE(p.child<QSpinBox>("heightSpinBox")->maximum(), 2000);
    // Switched back on, the minimums of the picture return.
    p.child<QCheckBox>("KeepARcheckBox")->setChecked(true);
    // Switched back on, the height minimum is the one stored with the picture.
    QCOMPARE(p.child<QSpinBox>("heightSpinBox")->minimum(), p.value("wm_imageminh", 0).toInt());
}

// A 400 x 200 picture has a 2:1 ratio, so a width of 300 brings the height to 150.
void TestWmPanel::keepRatioFollowsOtherSide()
{
    Panel p;
    p.addPicture("/x/p.png", QSize(400, 200));
    p.child<QSpinBox>("widthspinBox")->setValue(300);
    QCOMPARE(p.value("wm_imagewidth", 0).toInt(), 300);
    QCOMPARE(p.value("wm_imageheight", 0).toInt(), 150);
    p.child<QCheckBox>("KeepARcheckBox")->setChecked(false);
    // With the ratio off, the height changes alone.
    p.child<QSpinBox>("heightSpinBox")->setValue(40);
    QCOMPARE(p.value("wm_imagewidth", 0).toInt(), 300);
    QCOMPARE(p.value("wm_imageheight", 0).toInt(), 40);
    // Back on: the height follows the width again.
    p.child<QCheckBox>("KeepARcheckBox")->setChecked(true);
    // Switching the ratio back on recomputes the height from the width: 300 / 2 = 150.
    QCOMPARE(p.value("wm_imageheight", 0).toInt(), 150);
}

void TestWmPanel::fontSizeLimit()
{
    Panel p;
    p.addText("T");
    auto *size = p.child<QSpinBox>("sizeSpinBox");
    // 1638 is accepted, 1639 is clamped by the spin box, and the model holds 1638.
    size->setValue(1638);
    QCOMPARE(size->value(), 1638);
    size->setValue(1639);
    QCOMPARE(size->value(), 1638);
    QCOMPARE(p.value("wm_fontsize", 0).toInt(), 1638);
}

void TestWmPanel::controlsWriteOnceAndFollowModel()
{
    Panel p;
    p.addText("T");
    QList<QPair<QString, QVariant>> writes;
    connect(p.model.get(), &ZoEffectModel::effectDataChanged, this,
            [&](const QString &, const QString &key, const QVariant &v, int) { writes << qMakePair(key, v); });
    auto *slider = p.child<QSlider>("transSlider");
    // Setting the 6 again makes the slider emit nothing, so 5, 6, 6, 7 give three writes and the
    // spin box follows to 7.
    for (int v : {5, 6, 6, 7})
        slider->setValue(v);
    QCOMPARE(p.child<QSpinBox>("transSpinBox")->value(), 7);
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes.last(), qMakePair(QStringLiteral("wm_transparency"), QVariant(7)));

    writes.clear();
    p.model->setValue("wm_vposition", 123, WM, 0);
    p.model->setValue("wm_hposition", -50, WM, 0);
    QCOMPARE(p.child<QSpinBox>("vPosSpinBox")->value(), 123);
    QCOMPARE(p.child<QSlider>("vPosSlider")->value(), 123);
    QCOMPARE(p.child<QSlider>("hPosSlider")->value(), -50);
    // Only the two setValue calls are counted: the controls take the new values without writing
    // them back.
    QCOMPARE(writes.size(), 2);             // no write back
    // A change of the type item leaves the controls alone.
    p.model->setValue("wm_vposition", 7, WM, -1);
    QCOMPARE(p.child<QSpinBox>("vPosSpinBox")->value(), 123);
}

void TestWmPanel::textControlsFollowModel()
{
    Panel p;
    p.addText("T");
    auto *style = p.child<QComboBox>("styleComboBox");
    // Four styles; index 3 holds "Bold Italic" as its data, and "Italic" selects index 1.
    QCOMPARE(style->count(), 4);
    QCOMPARE(style->itemData(3).toString(), QStringLiteral("Bold Italic"));
    p.model->setValue("wm_fontstyle", "Italic", WM, 0);
    QCOMPARE(style->currentIndex(), 1);
    auto *colours = p.child<QtColorComboBox>("colorComboBox");
    QCOMPARE(colours->currentColor(), QColor(Qt::white));
    p.model->setValue("wm_fontcolor", QColor(Qt::darkRed), WM, 0);
    QCOMPARE(colours->currentColor(), QColor(Qt::darkRed));
    // A colour the box does not have becomes a user colour when shown.
    p.addText("U");
    p.model->setValue("wm_fontcolor", QColor(1, 2, 3), WM, 0);
    p.list()->setCurrentRow(1);
    p.list()->setCurrentRow(0);
    QCOMPARE(colours->currentColor(), QColor(1, 2, 3));
    QCOMPARE(colours->itemText(colours->currentIndex()), QStringLiteral("User color 1"));
    // The user's choice goes into the model.
    colours->setCurrentIndex(2);
    emit colours->QComboBox::activated(2);
    QCOMPARE(p.value("wm_fontcolor", 0).value<QColor>(), QColor(Qt::red));
    style->setCurrentIndex(2);
    emit style->activated(2);
    QCOMPARE(p.value("wm_fontstyle", 0).toString(), QStringLiteral("Bold"));
}

void TestWmPanel::addingTextWatermarks()
{
    Panel p;
    p.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.panel.get()));
    // The first text lands on the type item's position 72, 54; the second is placed 30 further on
    // each axis, at 102, 84.
    p.model->setValue("wm_hposition", 72, WM, -1);
    p.model->setValue("wm_vposition", 54, WM, -1);
    QTest::mouseClick(p.child<QToolButton>("addTextWmBtn"), Qt::LeftButton);
    QCOMPARE(p.list()->count(), 1);
    // A new text row opens its line edit for the text straight away.
    auto *editor = p.row(0)->findChild<QLineEdit *>("waterLineEdit");
    QVERIFY(editor->isVisible());
    QTest::keyClicks(editor, "First");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(p.value("wm_textcontent", 0).toString(), QStringLiteral("First"));
    QTest::mouseClick(p.child<QToolButton>("addTextWmBtn"), Qt::LeftButton);
    // Typed without Return: the text reaches the model as it is typed.
    QTest::keyClicks(p.row(0)->findChild<QLineEdit *>("waterLineEdit"), "Second");
    QCOMPARE(p.list()->count(), 2);
    QCOMPARE(p.value("wm_textcontent", 0).toString(), QStringLiteral("Second"));
    QCOMPARE(p.value("wm_textcontent", 1).toString(), QStringLiteral("First"));
    QCOMPARE(p.value("wm_hposition", 1).toInt(), 72);
    QCOMPARE(p.value("wm_hposition", 0).toInt(), 102);
    QCOMPARE(p.value("wm_vposition", 0).toInt(), 84);
    QCOMPARE(p.value("wm_fontname", 0).value<QFont>().family(), QStringLiteral("Tahoma"));
    QCOMPARE(p.list()->currentRow(), 0);
    // The row's last label marks the current row through a "selected" property holding "true".
    QCOMPARE(p.row(0)->findChildren<QLabel *>().last()->property("selected").toString(), QStringLiteral("true"));
    // F2 edits the current text; a double click on it too.
    p.list()->setFocus();
    QTest::keyClick(p.list(), Qt::Key_F2);
    QVERIFY(p.row(0)->findChild<QLineEdit *>("waterLineEdit")->isVisible());
    WmTest::saveScreenshot(p.panel.get(), "watermark-panel-text");
}

// The rows paint their texts in widgets of their own; a screen reader
// reads the list's items, which must carry the same texts.
void TestWmPanel::rowsAreReadAsShown()
{
    Panel p;
    p.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.panel.get()));
    const QString logo = WmTest::writePicture(m_dir.path() + "/named", "logo.png", QSize(200, 100), Qt::blue);
    p.addPicture(logo, QSize(200, 100));
    p.addText("CONFIDENTIAL");
    // The list must expose a table interface, whose cells the reader goes through.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(p.list());
    QVERIFY(list && list->tableInterface());
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Watermarks"));
    // Reads the name of the cell in a row; a missing cell gives a message naming the row instead
    // of a crash.
    const auto read = [&](int row) {
        QAccessibleInterface *cell = list->tableInterface()->cellAt(row, 0);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no row %1)").arg(row);
    };
    // The text the row widget itself shows in its last label.
    const auto shown = [&](int row) { return p.row(row)->findChildren<QLabel *>().last()->text(); };
    // The picture went in first, so the text sits at row 0.
    QCOMPARE(read(0), QStringLiteral("CONFIDENTIAL"));
    QCOMPARE(read(1), QStringLiteral("logo.png"));
    QCOMPARE(read(0), shown(0));
    QCOMPARE(read(1), shown(1));
    QCOMPARE(list->tableInterface()->cellAt(1, 0)->text(QAccessible::Description), QStringLiteral("Picture Watermark"));

    // Edited in its row, the text is read as it now shows.
    p.list()->setCurrentRow(0);
    p.list()->setFocus();
    QTest::keyClick(p.list(), Qt::Key_F2);
    auto *editor = p.row(0)->findChild<QLineEdit *>("waterLineEdit");
    // Selecting all makes the typed text replace the old one.
    editor->selectAll();
    QTest::keyClicks(editor, "SECRET");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(shown(0), QStringLiteral("SECRET"));
    QCOMPARE(read(0), QStringLiteral("SECRET"));
    // Changed through the model (undo, restore), too.
    p.model->setValue("wm_textcontent", QStringLiteral("DRAFT"), WM, 0);
    QCOMPARE(read(0), QStringLiteral("DRAFT"));
    // A new text watermark has no text yet; its row is still named. (Without
    // a reader listening, the list's interface does not follow inserted rows.)
    QTest::mouseClick(p.child<QToolButton>("addTextWmBtn"), Qt::LeftButton);
    // Checked on the items' AccessibleTextRole, since the interface does not follow inserted rows
    // here.
    QCOMPARE(p.list()->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Text Watermark"));
    QCOMPARE(p.list()->item(1)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("DRAFT"));
}

void TestWmPanel::toolTipsShowUserTextLiterally()
{
    Panel p;
    // Text that looks like markup must show literally, both in the rendered tooltip and in the
    // row.
    p.addText("<b>x</b>&");
    const QString tip = p.list()->item(0)->toolTip();
    QVERIFY(plainText(tip).contains("<b>x</b>&"));
    QCOMPARE(p.row(0)->text(), QStringLiteral("<b>x</b>&"));

    // A file name cannot hold "/", so the picture carries the rest of the markup.
    const QString folder = m_dir.path() + QStringLiteral("/a<b>&");
    // Both the folder and the file name contain markup characters; a name cannot hold "/", so no
    // closing tag is possible in it.
    const QString picture = WmTest::writePicture(folder, "<b>y&amp;.png", QSize(40, 30), Qt::blue);
    QVERIFY(!picture.isEmpty());
    p.addPicture(picture, QSize(40, 30));
    const QString pictureTip = p.list()->item(0)->toolTip();
    QVERIFY(plainText(pictureTip).contains("File Name: <b>y&amp;.png"));
    QVERIFY(plainText(pictureTip).contains("Original Size: 40 x 30"));
    // In the raw tooltip the folder appears HTML-escaped.
    QVERIFY(pictureTip.contains(folder.toHtmlEscaped()));
    QCOMPARE(p.row(0)->text(), QStringLiteral("<b>y&amp;.png"));

    // The 200-character name is cut to 128 characters followed by "..."; the 900 x 300 picture is
    // shown at 300 x 100, keeping its 3:1 ratio.
    const QString longName = QString(200, QLatin1Char('n')) + QStringLiteral(".png");
    p.addPicture("/x/" + longName, QSize(900, 300));
    const QString longTip = p.list()->item(0)->toolTip();
    QVERIFY(longTip.contains(QString(128, QLatin1Char('n')) + "...</b>"));
    QVERIFY(longTip.contains("width=300 height=100"));
}

void TestWmPanel::addingPictures()
{
    Panel p;
    ZoScriptedAnswers answers;
    const QString good = WmTest::writePicture(m_dir.path() + "/pics", "logo.png", QSize(1000, 500), Qt::red);
    const QString bad = m_dir.path() + "/pics/broken.png";
    // An empty file with a picture extension, which loads as no image.
    QFile(bad).open(QIODevice::WriteOnly);
    QList<ZoFileDialogRequest> asked;
    QString answer = bad;
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &r) {
        asked << r;
        ZoFileDialogAnswer a;
        a.paths << answer;
        return a;
    });
    // The info box must name the broken file in exactly this text.
    answers.expectButton("info", QMessageBox::Ok, QStringLiteral("\"%1\" Invalid image file. Please select other image file.").arg(bad));
    p.list()->setFocus();
    // Insert on the list opens the same picture dialog as the button.
    QTest::keyClick(p.list(), Qt::Key_Insert);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).caption, QStringLiteral("Select Image File for Watermark"));
    QCOMPARE(asked.at(0).filter, QStringLiteral("Image Files (*.bmp *.jpg *.png *.jpeg *.gif *.tiff);;All Files (*)"));
    QCOMPARE(p.list()->count(), 0);
    // A rejected picture does not remember its folder.
    QVERIFY(!ZoPref::hasKey("imagewatermarklastOpenpath"));

    answer = good;
    QTest::mouseClick(p.child<QToolButton>("addImageWmBtn"), Qt::LeftButton);
    ZoFileDialogs::setScript({});
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(p.list()->count(), 1);
    // 1000 x 500 fitted to the 720-wide frame gives 720 x 360, as in pictureSizes.
    QCOMPARE(p.value("wm_imagewidth", 0).toInt(), 720);
    QCOMPARE(p.value("wm_imageheight", 0).toInt(), 360);
    QCOMPARE(p.row(0)->text(), QStringLiteral("logo.png"));
    // The folder of the accepted picture is remembered for the next dialog.
    QCOMPARE(ZoPref::value("imagewatermarklastOpenpath").toString(), m_dir.path() + "/pics");
    QVERIFY(p.child<QWidget>("imageWatermarkSettingPanel")->isVisibleTo(p.panel.get()));
    // A picture row opens no editor.
    emit p.list()->itemDoubleClicked(p.list()->item(0));
    QVERIFY(!p.row(0)->findChild<QLineEdit *>());
}

// A picture whose name is no UTF-8 (a zip from another system) is there,
// but cannot be carried to the encoder: the user is told why, not that the
// picture is broken.
void TestWmPanel::pictureWithForeignNameIsTold()
{
    Panel p;
    ZoScriptedAnswers answers;
    const QString pictures = m_dir.path() + "/foreign";
    QVERIFY(QDir().mkpath(pictures));
    // The name is given as raw bytes, not as a QString.
    const QString shown = ZoTestEnv::writeForeignFile(pictures, QByteArray("log\xF6.png"));
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &) {
        ZoFileDialogAnswer a;
        a.paths << shown;
        return a;
    });
    // The expected alert text comes from the same helper that names such files.
    answers.expectButton("alert", QMessageBox::Ok, ZoTestEnv::foreignNamesText({shown}));
    QTest::mouseClick(p.child<QToolButton>("addImageWmBtn"), Qt::LeftButton);
    ZoFileDialogs::setScript({});
    QCOMPARE(answers.failures(), QStringList());
    QCOMPARE(answers.pending(), 0);
    // Nothing is added when the name cannot be carried.
    QCOMPARE(p.list()->count(), 0);
}

void TestWmPanel::pictureDialogStartsWherePicturesAre_data()
{
    // The rows come from ZoStartFolder and include the realDialog column fetched below.
    ZoStartFolder::addRows();
}

// A start folder that is not there would stand in the dialog's name box,
// where Enter answers "File not found"; and looking makes no folder.
void TestWmPanel::pictureDialogStartsWherePicturesAre()
{
    QFETCH(bool, realDialog);
    // Gives the folder to remember beforehand and the start folder the dialog must then be asked
    // for.
    const ZoStartFolder::Case c = ZoStartFolder::prepare("PICTURES", "Pictures", m_dir.path());
    if (c.remembered.isEmpty())
        QSettings(ZoPref::filePath(), QSettings::IniFormat).remove("imagewatermarklastOpenpath");
    else
        ZoPref::setValue("imagewatermarklastOpenpath", c.remembered);
    // Snapshot of the home folders; comparing it later shows that looking for a start folder
    // created none.
    const QStringList before = ZoStartFolder::homeFolders();
    Panel p;
    QString asked = QStringLiteral("(no dialog)");
    // Records the requested start folder and returns an empty answer, so the dialog counts as
    // cancelled and nothing is added.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &r) {
        asked = r.dir;
        return ZoFileDialogAnswer();
    });
    QTest::mouseClick(p.child<QToolButton>("addImageWmBtn"), Qt::LeftButton);
    ZoFileDialogs::setScript({});
    QCOMPARE(asked, c.expected);
    QCOMPARE(ZoStartFolder::homeFolders(), before);
    // Only realDialog rows go on to open the platform dialog itself.
    if (!realDialog)
        return;

    // The watch observes the dialog the second click opens and must find an empty name box and the
    // expected folder.
    ZoGuiChecks::FileDialogWatch watch(QStringLiteral("watermark/picture-dialog-%1.png").arg(QTest::currentDataTag()));
    QTest::mouseClick(p.child<QToolButton>("addImageWmBtn"), Qt::LeftButton);
    QVERIFY(watch.seen());
    QCOMPARE(watch.nameBox(), QString());
    QCOMPARE(watch.folder(), c.expected);
    QCOMPARE(ZoStartFolder::homeFolders(), before);
    QCOMPARE(p.list()->count(), 0);
}

// Three texts added at 0 give rows c, b, a; deleting row 2 ("a") leaves row 1 current, and Delete
// then removes "b", leaving "c".
void TestWmPanel::deleting()
{
    Panel p;
    p.addText("a");
    p.addText("b");
    p.addText("c");
    p.list()->setCurrentRow(2);
    QTest::mouseClick(p.child<QToolButton>("delWmBtn"), Qt::LeftButton);
    QCOMPARE(p.model->childCount(WM), 2);
    QCOMPARE(p.list()->currentRow(), 1);
    p.list()->setFocus();
    QTest::keyClick(p.list(), Qt::Key_Delete);          // no question
    QCOMPARE(p.model->childCount(WM), 1);
    QCOMPARE(p.value("wm_textcontent", 0).toString(), QStringLiteral("c"));
    QTest::keyClick(p.list(), Qt::Key_Delete);
    QCOMPARE(p.list()->count(), 0);
    // With the list empty nothing is current and every control needing a watermark is disabled.
    QCOMPARE(p.list()->currentRow(), -1);
    QVERIFY(!p.child<QToolButton>("delWmBtn")->isEnabled());
    QVERIFY(!p.child<QToolButton>("moveUpBtn")->isEnabled());
    QVERIFY(!p.child<QToolButton>("moveDownBtn")->isEnabled());
    QVERIFY(!p.child<QSlider>("vPosSlider")->isEnabled());
    QVERIFY(!p.menuAction(2)->isEnabled());              // "Apply to All Items"
}

void TestWmPanel::movingWithRepeat()
{
    Panel p;
    // Rows end up a, b, c, d, e from the top, and row 2 ("c") is made current.
    for (const char *t : {"e", "d", "c", "b", "a"})
        p.addText(t);
    p.list()->setCurrentRow(2);
    auto *up = p.child<QToolButton>("moveUpBtn");
    emit up->pressed();
    // Invoked by name as one timer tick, so each step needs no waiting: the first moves "c" to row
    // 1, the second to row 0.
    QMetaObject::invokeMethod(p.panel.get(), "on_time");
    QCOMPARE(p.value("wm_textcontent", 1).toString(), QStringLiteral("c"));
    QVERIFY(up->isEnabled());                          // the held button stays usable
    QMetaObject::invokeMethod(p.panel.get(), "on_time");
    QCOMPARE(p.value("wm_textcontent", 0).toString(), QStringLiteral("c"));
    // The third tick finds "c" already at the top.
    QMetaObject::invokeMethod(p.panel.get(), "on_time");   // at the top: the timer stops
    QVERIFY(!up->isEnabled());
    emit up->released();                                // repeated: no extra step
    QCOMPARE(p.value("wm_textcontent", 0).toString(), QStringLiteral("c"));
    QCOMPARE(p.list()->currentRow(), 0);

    // A click moves by exactly one row.
    auto *down = p.child<QToolButton>("moveDownBtn");
    // Press and release with no tick in between move one row: "c" goes back to row 1, giving a, c,
    // b, d, e.
    emit down->pressed();
    emit down->released();
    QCOMPARE(p.value("wm_textcontent", 1).toString(), QStringLiteral("c"));
    QCOMPARE(p.list()->currentRow(), 1);
    QStringList order;
    for (int i = 0; i < 5; ++i)
        order << p.row(i)->text();
    QCOMPARE(order, (QStringList{"a", "c", "b", "d", "e"}));
}

void TestWmPanel::holdingRepeatsOnItsOwn()
{
    Panel p;
    for (const char *t : {"c", "b", "a"})
        p.addText(t);
    p.list()->setCurrentRow(2);
    auto *up = p.child<QToolButton>("moveUpBtn");
    emit up->pressed();
    // Here the panel's own timer repeats; QTRY polls for at most kZoWaitMs until "c" reaches the
    // top and the button is disabled.
    QTRY_COMPARE_WITH_TIMEOUT(p.list()->currentRow(), 0, kZoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!up->isEnabled(), kZoWaitMs);   // stopped at the top
    emit up->released();
    QCOMPARE(p.value("wm_textcontent", 0).toString(), QStringLiteral("c"));
}

void TestWmPanel::checkingRowDisablesControlsOnly()
{
    Panel p;
    p.addText("a");
    p.addText("b");
    auto *box = p.row(1)->findChild<QCheckBox *>("effectListItemCheckbox");
    p.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.panel.get()));
    // Unchecking row 1 through its box sets its _checkstate to 0 and makes it current; the value
    // controls are disabled, while list and buttons stay usable.
    box->click();
    QCOMPARE(p.value("_checkstate", 1).toInt(), 0);
    QCOMPARE(p.list()->currentRow(), 1);
    for (const char *name : {"vPosSlider", "hPosSpinBox", "transSlider", "sizeSpinBox", "fontComboBox",
                             "colorComboBox", "styleComboBox"})
        QVERIFY2(!p.panel->findChild<QWidget *>(name)->isEnabled(), name);
    for (const char *name : {"addTextWmBtn", "addImageWmBtn", "delWmBtn", "moveUpBtn", "restoreBtn"})
        QVERIFY2(p.panel->findChild<QWidget *>(name)->isEnabled(), name);
    QVERIFY(p.list()->isEnabled());
    QVERIFY(!p.menuAction(0)->isEnabled());             // unchecked: nothing to restore
    // Checked from the model: the row follows and becomes current.
    p.list()->setCurrentRow(0);
    // Checked through the model, row 1 follows, becomes current and enables the value controls
    // again.
    p.model->setValue("_checkstate", true, WM, 1);
    QVERIFY(box->isChecked());
    QCOMPARE(p.list()->currentRow(), 1);
    QVERIFY(p.child<QSlider>("vPosSlider")->isEnabled());
    // The type unchecked disables the whole panel.
    p.model->setValue("_checkstate", false, WM, -1);
    // setModel is called again before the check, so the panel reads the type item's unchecked
    // state afresh.
    p.panel->setModel(p.model.get());
    QVERIFY(!p.child<QToolButton>("addTextWmBtn")->isEnabled());
    QVERIFY(!p.list()->isEnabled());
}

void TestWmPanel::restoring()
{
    Panel p;
    ZoScriptedAnswers answers;
    // 1000 x 500 is fitted to 720 wide; the untouched picture has nothing to restore.
    p.addPicture("/x/p.png", QSize(1000, 500));
    QVERIFY(!p.menuAction(0)->isEnabled());
    p.model->setValue("wm_hposition", 200, WM, 0);
    p.child<QSpinBox>("widthspinBox")->setValue(100);
    QVERIFY(p.menuAction(0)->isEnabled());
    // A plain click on the button restores without asking: position back to 30, width back to 720.
    QTest::mouseClick(p.child<QToolButton>("restoreBtn"), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(answers.asked().size(), 0);               // the button asks nothing
    QCOMPARE(p.value("wm_hposition", 0).toInt(), 30);
    QCOMPARE(p.value("wm_imagewidth", 0).toInt(), 720);
    QCOMPARE(p.child<QSpinBox>("widthspinBox")->value(), 720);
    QVERIFY(p.panel->isItemDefault(0));

    const QString question = QStringLiteral("Are you sure you want to restore the watermark settings to defaults?");
    p.model->setValue("wm_transparency", 40, WM, 0);
    // The menu entry asks first; Cancel keeps the transparency of 40, Ok resets it to 0.
    answers.expectButton("question", QMessageBox::Cancel, question, ZoPref::product_name());
    p.menuAction(0)->trigger();
    QCOMPARE(p.value("wm_transparency", 0).toInt(), 40);
    answers.expectButton("question", QMessageBox::Ok, question, ZoPref::product_name());
    p.menuAction(0)->trigger();
    QCOMPARE(p.value("wm_transparency", 0).toInt(), 0);
    QCOMPARE(answers.failures(), QStringList());
}

void TestWmPanel::applyToAll_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("events");
    // Ok must emit the panel's applyAll and then the model's signal with index 0; Cancel must emit
    // neither.
    QTest::newRow("confirmed") << int(QMessageBox::Ok) << QStringList{"applyAll", "model 0"};
    QTest::newRow("declined") << int(QMessageBox::Cancel) << QStringList();
}

void TestWmPanel::applyToAll()
{
    QFETCH(int, button);
    QFETCH(QStringList, events);
    Panel p;
    p.addText("a");
    ZoScriptedAnswers answers;
    QStringList seen;
    connect(p.panel.get(), &ZoWatermarkSettingWidget::applyAll, this, [&] { seen << "applyAll"; });
    connect(p.model.get(), &ZoEffectModel::applyEffectToItemData, this,
            [&](ZoEffectModel *, int to) { seen << QStringLiteral("model %1").arg(to); });
    answers.expectButton("question", button,
                         "Are you sure you want to apply watermark settings to all conversion items?");
    // Enabled because a watermark exists; with none, deleting shows it disabled.
    QVERIFY(p.menuAction(2)->isEnabled());
    p.menuAction(2)->trigger();
    QCOMPARE(seen, events);
    QCOMPARE(answers.failures(), QStringList());
}

void TestWmPanel::userColours()
{
    Panel p;
    p.addText("a");
    auto *colours = p.child<QtColorComboBox>("colorComboBox");
    // Each scripted colour dialog returns the next shade: (1,0,0), then (2,0,0) and so on.
    int next = 1;
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &) {
        ZoFileDialogAnswer a;
        a.color = QColor(next, 0, 0);
        ++next;
        return a;
    });
    // The last entry of the box opens the colour dialog; six picks are made.
    for (int i = 0; i < 6; ++i)
        emit colours->QComboBox::activated(colours->count() - 1);
    ZoFileDialogs::setScript({});
    QCOMPARE(p.value("wm_fontcolor", 0).value<QColor>(), QColor(6, 0, 0));
    QList<QColor> stored;
    for (const QVariant &v : ZoPref::value("wm_userdefinedFontColor").toList())
        stored << v.value<QColor>();
    // Five colours are kept, newest first, so the first pick (1,0,0) has dropped out.
    QCOMPARE(stored, (QList<QColor>{QColor(6, 0, 0), QColor(5, 0, 0), QColor(4, 0, 0), QColor(3, 0, 0),
                                    QColor(2, 0, 0)}));
    // A new panel offers the remembered colours.
    Panel again;
    auto *box = again.child<QtColorComboBox>("colorComboBox");
    // A new panel lists 17 entries, then the five remembered colours starting at index 17, then
    // the last entry.
    QCOMPARE(box->count(), 17 + 5 + 1);
    QCOMPARE(box->colorAt(17), QColor(6, 0, 0));
}

void TestWmPanel::settingsPanelFollowsRowKind()
{
    Panel p;
    p.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.panel.get()));
    auto *text = p.child<QWidget>("textWatermarkSettingPanel");
    auto *picture = p.child<QWidget>("imageWatermarkSettingPanel");
    // With no rows the text settings are shown; each added row shows the settings of its kind.
    QVERIFY(text->isVisible() && !picture->isVisible());
    p.addPicture("/x/p.png", QSize(50, 50));
    QVERIFY(!text->isVisible() && picture->isVisible());
    p.addText("a");
    QVERIFY(text->isVisible() && !picture->isVisible());
    // Making position 1 current in the model, as the preview does, selects list row 1 and shows
    // the picture settings.
    p.model->setCurrentSubItem(WM, 1);                 // chosen on the preview
    QCOMPARE(p.list()->currentRow(), 1);
    QVERIFY(!text->isVisible() && picture->isVisible());
    WmTest::saveScreenshot(p.panel.get(), "watermark-panel-picture");
}

ZO_TEST_MAIN(TestWmPanel)
#include "tst_wmpanel.moc"
