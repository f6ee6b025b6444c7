/*
 * Paints cells through the task status delegate and the task item delegate into fixed 200x20
 * images over a known background, then compares them pixel by pixel with images drawn by hand from
 * the expected pixmaps, text and colours. Each test gets its row from cell(), which appends to one
 * shared QStandardItemModel, so rows pile up over the whole run. initTestCase must load the
 * default skin first, because the expected images and the fill counting both read that skin's
 * progress pixmaps. Grid tests probe the right-most column and the bottom row for the grid colour.
 */
#include "zomtaskitem.h"
#include "zomtaskitemdelegate.h"
#include "zomtaskitemmodel.h"
#include "zomtaskstatus.h"
#include "zomtaskstatusdelegate.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

// The status column's bar and words and the grid lines of both delegates,
// painted into pictures and compared with pictures drawn the expected way.
class TestTaskDelegates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void progressBar_data();
    void progressBar();
    void statusWords_data();
    void statusWords();
    void gridLines_data();
    void gridLines();
    void gridModes_data();
    void gridModes();
    void sizeHints();

private:
    QModelIndex cell(int state, double progress, const QColor &textColor = QColor(), bool lastColumn = false);

    // Owns every row cell() appends; rows are never removed, so indices stay valid for the whole
    // run.
    QStandardItemModel m_model;
};

namespace {

// right() is 199, so the bar spans 199 columns and bottom() is 19.
const QRect kCell(0, 0, 200, 20);
const QColor kBackground(250, 250, 250);

// Selected options add State_Selected; statusWords fills its expected image with this palette's
// Highlight brush.
QStyleOptionViewItem option(bool selected)
{
    QStyleOptionViewItem o;
    o.rect = kCell;
    o.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    o.palette = QPalette(QColor(240, 240, 240));
    o.palette.setColor(QPalette::Highlight, QColor(30, 60, 140));
    o.palette.setColor(QPalette::Text, QColor(10, 10, 10));
    return o;
}

// Every pixel the delegate leaves alone keeps kBackground, so whole images can be compared.
QImage blank()
{
    QImage image(kCell.size(), QImage::Format_ARGB32);
    image.fill(kBackground);
    return image;
}

// A template so one helper serves both delegate classes.
template<typename Delegate>
QImage paintCell(const Delegate &delegate, const QStyleOptionViewItem &o, const QModelIndex &index)
{
    QImage image = blank();
    QPainter painter(&image);
    delegate.paint(&painter, o, index);
    return image;
}

// The fill picture's top row is one colour; the filled columns show it.
int filledColumns(const QImage &image)
{
    // Counts pixels of row 0 equal to the fill pixmap's top-left pixel; initTestCase checks this
    // differs from the background pixmap's, else background columns would be counted too.
    const QRgb fill = ZomTaskStatus::progressPixmap().toImage().pixel(0, 0);
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += image.pixel(x, 0) == fill;
    return count;
}

// Bounds are inclusive, matching QRect's right() and bottom().
bool hasColor(const QImage &image, const QColor &color, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

void TestTaskDelegates::initTestCase()
{
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
    QVERIFY(!ZomTaskStatus::progressPixmap().isNull());
    QVERIFY(!ZomTaskStatus::progressBackgroundPixmap().isNull());
    // The two pixmaps must differ at (0,0) for filledColumns and the background check in
    // progressBar to tell them apart.
    QVERIFY(ZomTaskStatus::progressPixmap().toImage().pixel(0, 0)
            != ZomTaskStatus::progressBackgroundPixmap().toImage().pixel(0, 0));
}

// An invalid textColor leaves ForegroundRole unset, so the delegate falls back to its own colour.
QModelIndex TestTaskDelegates::cell(int state, double progress, const QColor &textColor, bool lastColumn)
{
    auto *item = new QStandardItem;
    ZomTaskStatus status;
    status.state = state;
    status.progress = progress;
    item->setData(status.toVariant(), ZomTaskItem::StatusRole);
    item->setData(lastColumn, ZomTaskItemModel::LastColumnRole);
    if (textColor.isValid())
        item->setData(textColor, Qt::ForegroundRole);
    m_model.appendRow(item);
    return item->index();
}

void TestTaskDelegates::progressBar_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("text");
    // The text has one decimal: 37.46 shows as "37.5%".
    QTest::newRow("working 37.46") << int(Zom::TaskWorking) << 37.46 << "37.5%";
    // int(199 * 0.05 / 100) is 0, so no fill column is drawn, and no text is expected either.
    QTest::newRow("working 0.05: empty bar") << int(Zom::TaskWorking) << 0.05 << "";
    QTest::newRow("working 100") << int(Zom::TaskWorking) << 100.0 << "100.0%";
    // A paused task shows "Pause" over its bar instead of a percentage.
    QTest::newRow("paused 50") << int(Zom::TaskPaused) << 50.0 << "Pause";
    QTest::newRow("paused 0: empty bar") << int(Zom::TaskPaused) << 0.0 << "";
}

void TestTaskDelegates::progressBar()
{
    QFETCH(int, state);
    QFETCH(double, progress);
    QFETCH(QString, text);
    const QColor textColor(0, 90, 0);
    ZomTaskStatusDelegate delegate(nullptr, QColor(), 0, false, false);
    const QImage painted = paintCell(delegate, option(false), cell(state, progress, textColor));

    // The fill covers the progress share of the cell.
    const int filled = int((kCell.right() - kCell.left()) * progress / 100);
    // Example: 37.46% gives int(199 * 37.46 / 100) = int(74.55) = 74 filled columns; 100% gives
    // 199.
    QCOMPARE(filledColumns(painted), filled);
    // The background pixmap covers columns 0 to 198 and column 199 stays kBackground, so its
    // colour shows in row 0 only while filled is below 199.
    QVERIFY(hasColor(painted, ZomTaskStatus::progressBackgroundPixmap().toImage().pixelColor(0, 0),
                     QRect(0, 0, kCell.width(), 1)) == (filled < kCell.width() - 1));

    // The picture is the bar with exactly the expected words on it.
    QImage expected = blank();
    QPainter p(&expected);
    // The background bar stops one column short of the cell's right edge.
    p.drawPixmap(QRect(QPoint(0, 0), QPoint(kCell.right() - 1, kCell.bottom())),
                 ZomTaskStatus::progressBackgroundPixmap());
    // The fill covers columns 0 to filled-1; at 0 nothing is drawn, since the rect would be
    // inverted.
    if (filled > 0)
        p.drawPixmap(QRect(QPoint(0, 0), QPoint(filled - 1, kCell.bottom())), ZomTaskStatus::progressPixmap());
    p.setPen(textColor);
    // Text is centred over the whole cell in the row's own foreground colour.
    p.drawText(kCell, Qt::AlignCenter, text);
    p.end();
    // QImage comparison is exact, so any stray pixel, offset or colour fails the row.
    QCOMPARE(painted, expected);
}

void TestTaskDelegates::statusWords_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    const QColor rowColor(0, 90, 0);
    const QColor red(255, 0, 0);
    const QColor white(255, 255, 255);
    QTest::newRow("importing") << int(Zom::TaskInfo) << -1.0 << false << "Importing" << rowColor;
    QTest::newRow("idle") << int(Zom::TaskIdle) << -1.0 << false << "-" << rowColor;
    QTest::newRow("waiting") << int(Zom::TaskWaiting) << -1.0 << false << "Waiting" << rowColor;
    QTest::newRow("pending") << int(Zom::TaskPending) << 40.0 << false << "Pending" << rowColor;
    QTest::newRow("done") << int(Zom::TaskDone) << 100.0 << false << "Done" << rowColor;
    // Selected rows turn the status text white, except failed and aborted rows, which stay red.
    QTest::newRow("done selected: white") << int(Zom::TaskDone) << 100.0 << true << "Done" << white;
    QTest::newRow("failed: red") << int(Zom::TaskFailed) << -1.0 << false << "Failed" << red;
    QTest::newRow("failed selected: still red") << int(Zom::TaskFailed) << -1.0 << true << "Failed" << red;
    QTest::newRow("abort: red") << int(Zom::TaskAbort) << -1.0 << false << "Abort" << red;
    // Rows with empty text expect the bare background: no bar and no words.
    QTest::newRow("working without progress: nothing") << int(Zom::TaskWorking) << -1.0 << false << "" << rowColor;
    QTest::newRow("paused above 100: nothing") << int(Zom::TaskPaused) << 100.5 << false << "" << rowColor;
    // 12 is outside the states listed above.
    QTest::newRow("unknown state: nothing") << 12 << -1.0 << false << "" << rowColor;
}

void TestTaskDelegates::statusWords()
{
    QFETCH(int, state);
    QFETCH(double, progress);
    QFETCH(bool, selected);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    ZomTaskStatusDelegate delegate(nullptr, QColor(), 0, false, false);
    const QStyleOptionViewItem o = option(selected);
    const QImage painted = paintCell(delegate, o, cell(state, progress, QColor(0, 90, 0)));

    QImage expected = blank();
    QPainter p(&expected);
    // A selected row is first filled with the highlight across the whole cell.
    if (selected)
        p.fillRect(kCell, o.palette.brush(QPalette::Highlight));
    p.setPen(color);
    p.drawText(kCell, Qt::AlignCenter, text);
    p.end();
    QCOMPARE(painted, expected);
    // Empty text has no colour to look for.
    if (!text.isEmpty())
        QVERIFY(hasColor(painted, color, kCell));
}

void TestTaskDelegates::gridLines_data()
{
    QTest::addColumn<bool>("statusDelegate");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("lastColumn");
    QTest::addColumn<bool>("rightLine");
    QTest::addColumn<bool>("bottomLine");
    // The same rows run against both delegates, with names prefixed by the delegate.
    for (bool status : {false, true}) {
        const QByteArray d = status ? "status " : "item ";
        // Mode 0 draws only the right line and omits it in the last column; 1 draws only the
        // bottom line; 2 draws both; 3 draws neither, and width 0 suppresses both.
        QTest::newRow(d + "mode 0") << status << 0 << 1 << false << true << false;
        QTest::newRow(d + "mode 0, right-most column") << status << 0 << 1 << true << false << false;
        QTest::newRow(d + "mode 1") << status << 1 << 1 << false << false << true;
        QTest::newRow(d + "mode 2") << status << 2 << 1 << false << true << true;
        QTest::newRow(d + "mode 2, right-most column") << status << 2 << 1 << true << false << true;
        QTest::newRow(d + "mode 2, width 0") << status << 2 << 0 << false << false << false;
        QTest::newRow(d + "mode 3") << status << 3 << 1 << false << false << false;
    }
}

void TestTaskDelegates::gridLines()
{
    QFETCH(bool, statusDelegate);
    QFETCH(int, mode);
    QFETCH(int, width);
    QFETCH(bool, lastColumn);
    QFETCH(bool, rightLine);
    QFETCH(bool, bottomLine);
    const QColor grid(224, 224, 224);
    const QModelIndex index = cell(Zom::TaskIdle, -1.0, QColor(0, 90, 0), lastColumn);
    QImage painted;
    if (statusDelegate) {
        ZomTaskStatusDelegate delegate(nullptr, grid, width, false, false);
        delegate.setGridMode(mode);
        painted = paintCell(delegate, option(false), index);
    } else {
        ZomTaskItemDelegate delegate(nullptr, grid, width, false, false);
        delegate.setGridMode(mode);
        painted = paintCell(delegate, option(false), index);
    }
    // True only when every pixel in the rect is exactly the grid colour.
    const auto lineOf = [&](const QRect &line) {
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                if (painted.pixelColor(x, y) != grid)
                    return false;
        return true;
    };
    // Column 199, rows 0 to 18, leaving out the corner pixel both lines could share.
    QCOMPARE(lineOf(QRect(kCell.right(), 0, 1, kCell.height() - 1)), rightLine);
    // Row 19, columns 0 to 198.
    QCOMPARE(lineOf(QRect(0, kCell.bottom(), kCell.width() - 1, 1)), bottomLine);
    // With neither line expected, no grid-coloured pixel may appear anywhere in the cell.
    if (!rightLine && !bottomLine)
        QVERIFY(!hasColor(painted, grid, kCell));
}

void TestTaskDelegates::gridModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("3") << 3 << 3;
    // Out-of-range values are ignored; 1 is the mode both delegates report after this
    // construction.
    QTest::newRow("7 keeps the mode") << 7 << 1;
    QTest::newRow("-1 keeps the mode") << -1 << 1;
}

void TestTaskDelegates::gridModes()
{
    QFETCH(int, mode);
    QFETCH(int, expected);
    ZomTaskItemDelegate item(nullptr, QColor(), 1, false, true);
    ZomTaskStatusDelegate status(nullptr, QColor(), 1, false, true);
    item.setGridMode(mode);
    status.setGridMode(mode);
    QCOMPARE(item.gridMode(), expected);
    QCOMPARE(status.gridMode(), expected);
}

void TestTaskDelegates::sizeHints()
{
    const QModelIndex index = cell(Zom::TaskIdle, -1.0);
    ZomTaskStatusDelegate status(nullptr, QColor(), 0, false, false);
    // The status column asks for at least 50 pixels of width.
    QVERIFY(status.sizeHint(option(false), index).width() >= 50);

    // Text is set on the same row so the item delegate has something to measure.
    m_model.itemFromIndex(index)->setText(QStringLiteral("a task name"));
    ZomTaskItemDelegate plain(nullptr, QColor(), 0, false, false);
    ZomTaskItemDelegate lined(nullptr, QColor(), 3, true, true);
    const QSize base = plain.sizeHint(option(false), index);
    // A grid width of 3 with both flags on adds exactly 3 to the width and leaves the height
    // unchanged.
    QCOMPARE(lined.sizeHint(option(false), index), QSize(base.width() + 3, base.height()));
}

ZO_TEST_MAIN_BIN(TestTaskDelegates)

#include "tst_taskdelegates.moc"
