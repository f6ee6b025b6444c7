// Value texts and previews of colours and fonts, and the cursor table.
#include <QtTest>

#include "zocursordatabase.h"
#include "zocursorpropertymanager.h"
#include "zogrouppropertymanager.h"
#include "zopropertybrowserutils.h"
#include "zosignallog.h"
#include "zotestenv.h"

// Needed so Qt::CursorShape can be used as a QTest data column.
Q_DECLARE_METATYPE(Qt::CursorShape)

class TestValueTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorText_data();
    void colorText();
    void fontText_data();
    void fontText();
    void brushPreview_data();
    void brushPreview();
    void fontPreview();

    void cursorTable_data();
    void cursorTable();
    void cursorLookups_data();
    void cursorLookups();
    void cursorManager();
};

void TestValueTexts::colorText_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");

    // Components are printed without padding as "[red, green, blue] (alpha)"; an invalid colour
    // reads as opaque black, and an HSV colour is shown in RGB, so hue 0 at full saturation and
    // value reads as pure red.
    QTest::newRow("no padding") << QColor(5, 10, 200, 128) << "[5, 10, 200] (128)";
    QTest::newRow("opaque white") << QColor(Qt::white) << "[255, 255, 255] (255)";
    QTest::newRow("transparent") << QColor(0, 0, 0, 0) << "[0, 0, 0] (0)";
    QTest::newRow("invalid") << QColor() << "[0, 0, 0] (255)";
    QTest::newRow("hsv shown as rgb") << QColor::fromHsv(0, 255, 255) << "[255, 0, 0] (255)";
}

void TestValueTexts::colorText()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(ZoPropertyBrowserUtils::colorValueText(color), text);
}

void TestValueTexts::fontText_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");

    QTest::newRow("point size") << QFont(QStringLiteral("DejaVu Sans"), 12) << "[DejaVu Sans, 12]";
    QFont pixels(QStringLiteral("DejaVu Serif"));
    pixels.setPixelSize(20);
    // QFont::pointSize returns -1 for a pixel-sized font, and the text shows that value as it is.
    QTest::newRow("pixel size reads -1") << pixels << "[DejaVu Serif, -1]";
}

void TestValueTexts::fontText()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QCOMPARE(ZoPropertyBrowserUtils::fontValueText(font), text);
}

void TestValueTexts::brushPreview_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("corner");
    QTest::addColumn<QColor>("centre");

    // An opaque colour fills the whole preview; below full alpha, the centre shows an opaque inset
    // of the same RGB while the corners keep the colour as given.
    QTest::newRow("opaque is plain") << QColor(10, 20, 30) << QColor(10, 20, 30) << QColor(10, 20, 30);
    QTest::newRow("transparent has opaque inset") << QColor(0, 0, 255, 0) << QColor(0, 0, 0, 0)
                                                  << QColor(0, 0, 255);
    QTest::newRow("translucent has opaque inset") << QColor(255, 0, 0, 128) << QColor(255, 0, 0, 128)
                                                  << QColor(255, 0, 0);
}

void TestValueTexts::brushPreview()
{
    QFETCH(QColor, color);
    QFETCH(QColor, corner);
    QFETCH(QColor, centre);

    const QImage image = ZoPropertyBrowserUtils::brushValuePixmap(QBrush(color)).toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    // Small differences are allowed: up to 2 in each colour channel and 1 in alpha.
    auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2
               && qAbs(a.alpha() - b.alpha()) <= 1;
    };
    const QColor atCorner = image.pixelColor(0, 0);
    const QColor atCentre = image.pixelColor(8, 8);
    // Where the expected corner is fully transparent, only the pixel's alpha is checked.
    QVERIFY2(corner.alpha() == 0 ? atCorner.alpha() == 0 : near(atCorner, corner), qPrintable(atCorner.name(QColor::HexArgb)));
    QVERIFY2(near(atCentre, centre), qPrintable(atCentre.name(QColor::HexArgb)));
    // The inset spans (4, 4) to (11, 11).
    QCOMPARE(image.pixelColor(11, 11), atCentre);
    // The pixels just outside the inset, on both sides, must match the corner.
    QCOMPARE(image.pixelColor(3, 3), atCorner);
    QCOMPARE(image.pixelColor(12, 12), atCorner);
    QVERIFY(!ZoPropertyBrowserUtils::brushValueIcon(QBrush(color)).isNull());
}

void TestValueTexts::fontPreview()
{
    const QImage image = ZoPropertyBrowserUtils::fontValuePixmap(QFont(QStringLiteral("DejaVu Sans"), 40)).toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    // Counts the pixels with non-zero alpha out of the 256 in the 16 by 16 image.
    int inked = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    }
    // A letter at 13 points: some pixels drawn, most of the square left clear.
    QVERIFY(inked > 5);
    QVERIFY(inked < 200);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestValueTexts::cursorTable_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<Qt::CursorShape>("shape");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasIcon");

    // Each entry's position in the table is the integer value the database uses for that shape.
    const struct
    {
        Qt::CursorShape shape;
        const char *name;
    } table[] = {
        {Qt::ArrowCursor, "Arrow"}, {Qt::UpArrowCursor, "Up Arrow"}, {Qt::CrossCursor, "Cross"},
        {Qt::WaitCursor, "Wait"}, {Qt::IBeamCursor, "IBeam"}, {Qt::SizeVerCursor, "Size Vertical"},
        {Qt::SizeHorCursor, "Size Horizontal"}, {Qt::SizeFDiagCursor, "Size Backslash"},
        {Qt::SizeBDiagCursor, "Size Slash"}, {Qt::SizeAllCursor, "Size All"}, {Qt::BlankCursor, "Blank"},
        {Qt::SplitVCursor, "Split Vertical"}, {Qt::SplitHCursor, "Split Horizontal"},
        {Qt::PointingHandCursor, "Pointing Hand"}, {Qt::ForbiddenCursor, "Forbidden"},
        {Qt::OpenHandCursor, "Open Hand"}, {Qt::ClosedHandCursor, "Closed Hand"},
        {Qt::WhatsThisCursor, "What's This"}, {Qt::BusyCursor, "Busy"},
    };
    int value = 0;
    for (const auto &row : table) {
        QTest::newRow(row.name) << value << row.shape << QString::fromLatin1(row.name)
                                << (row.shape != Qt::BlankCursor);
        ++value;
    }
}

void TestValueTexts::cursorTable()
{
    QFETCH(int, value);
    QFETCH(Qt::CursorShape, shape);
    QFETCH(QString, name);
    QFETCH(bool, hasIcon);

    const ZoCursorDatabase table;
    // The database lists 19 shape names, one for each table row.
    QCOMPARE(table.cursorShapeNames().size(), 19);
    QCOMPARE(table.cursorShapeNames().at(value), name);
    QCOMPARE(table.cursorToValue(QCursor(shape)), value);
    QCOMPARE(table.valueToCursor(value).shape(), shape);
    QCOMPARE(table.cursorShapeName(QCursor(shape)), name);
    const QIcon icon = table.cursorShapeIcons().value(value);
    QCOMPARE(!icon.isNull(), hasIcon);
    if (hasIcon) {
        // Drawn into the resource bundle of the library.
        const QImage image = icon.pixmap(25, 25).toImage();
        QVERIFY(!image.isNull());
        // Either the centre or the pixel at (4, 4) must be drawn on, since shapes differ in where
        // their ink falls.
        QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2).alpha() > 0
                || image.pixelColor(4, 4).alpha() > 0);
    }
    QCOMPARE(table.cursorShapeIcon(QCursor(shape)).isNull(), !hasIcon);
}

void TestValueTexts::cursorLookups_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<Qt::CursorShape>("shape");

    // Values outside 0 to 18 fall back to Arrow.
    QTest::newRow("past the end") << 19 << Qt::ArrowCursor;
    QTest::newRow("negative") << -1 << Qt::ArrowCursor;
    QTest::newRow("open hand") << 15 << Qt::OpenHandCursor;
    // Value 7 is Size Backslash, which sits before Size Slash at 8.
    QTest::newRow("backslash before slash") << 7 << Qt::SizeFDiagCursor;
}

void TestValueTexts::cursorLookups()
{
    QFETCH(int, value);
    QFETCH(Qt::CursorShape, shape);
    const ZoCursorDatabase table;
    QCOMPARE(table.valueToCursor(value).shape(), shape);
    // A cursor made from a pixmap has no entry, so the lookups give -1 and an empty name.
    QCOMPARE(table.cursorToValue(QCursor(QPixmap(8, 8))), -1);
    QCOMPARE(table.cursorShapeName(QCursor(QPixmap(8, 8))), QString());
}

void TestValueTexts::cursorManager()
{
    ZoCursorPropertyManager m;
    const ZoCursorDatabase table;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // A new property holds the arrow cursor and shows the icon stored at value 0.
    QCOMPARE(p->valueText(), QStringLiteral("Arrow"));
    QCOMPARE(p->valueIcon().pixmap(25).toImage(), table.cursorShapeIcons().value(0).pixmap(25).toImage());

    ZoSignalLog log;
    log.watch(&m);
    // The arrow cursor is already the value, so nothing is logged.
    m.setValue(p, QCursor(Qt::ArrowCursor));
    QCOMPARE(log.take(), QStringList());

    // A bitmap cursor is taken every time, also onto a bitmap cursor.
    QPixmap bitmap(8, 8);
    bitmap.fill(Qt::black);
    m.setValue(p, QCursor(bitmap, 1, 1));
    m.setValue(p, QCursor(bitmap, 1, 1));
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,shape24)", "propertyChanged(p)",
                                      "valueChanged(p,shape24)"}));
    // A bitmap cursor has no table entry, so its text is empty.
    QCOMPARE(p->valueText(), QString());

    m.setValue(p, QCursor(Qt::BlankCursor));
    QCOMPARE(p->valueText(), QStringLiteral("Blank"));
    // Blank has a name but no icon.
    QVERIFY(p->valueIcon().isNull());

    ZoGroupPropertyManager other;
    ZoProperty *stranger = other.addProperty();
    // A property from another manager reads as the arrow cursor with no icon.
    QCOMPARE(m.value(stranger).shape(), Qt::ArrowCursor);
    QVERIFY(m.valueIcon(stranger).isNull());
}

ZO_TEST_MAIN(TestValueTexts)
#include "tst_valuetexts.moc"
