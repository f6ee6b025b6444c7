/*
 * Qt Test cases for ZoProgressStatusBar. They cover setText repainting before it returns, a
 * progress bar that shows no percentage text, a minimum height taken from a pixel font size in a
 * style sheet, and long lines cut with an ellipsis and tool tip. PaintCounter watches the progress
 * label through an event filter.
 */
#include "zoprogressstatusbar.h"
#include "zotestenv.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>

class TestStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void textIsPaintedBeforeReturning();
    void progressShowsNoPercentage_data();
    void progressShowsNoPercentage();
    void pixelFontSetsTheMinimumHeight_data();
    void pixelFontSetsTheMinimumHeight();
    void longLineIsCutToTheBar();
};

namespace {

// Counts paint events reaching the watched object; returning false lets each paint go on normally.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

void TestStatusBar::textIsPaintedBeforeReturning()
{
    ZoProgressStatusBar bar;
    bar.resize(800, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Flushes the paints from showing first, so the count reflects only setText.
    QCoreApplication::processEvents();
    auto *label = bar.findChild<QLabel *>(QStringLiteral("progressLabel"));
    QVERIFY(label);
    PaintCounter counter;
    label->installEventFilter(&counter);

    bar.setText(QStringLiteral("<b>Completed 45.7%, Time Left:00:02:22</b>|Current Item:"));
    // The count is read right after setText with no event loop in between, so the paint must
    // happen inside setText.
    QVERIFY(counter.count > 0);   // no event loop ran in between
    QCOMPARE(label->text(), QStringLiteral("<b>Completed 45.7%, Time Left:00:02:22</b>|Current Item:"));
    QCOMPARE(bar.objectName(), QStringLiteral("progressStatusBar"));
}

void TestStatusBar::progressShowsNoPercentage_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("default style") << QString();
    QTest::newRow("style sheet") << QStringLiteral("QProgressBar { text-align: center; }");
}

// The row with a style sheet checks that styling does not bring the percentage text back.
void TestStatusBar::progressShowsNoPercentage()
{
    QFETCH(QString, style);

    ZoProgressStatusBar bar;
    bar.setStyleSheet(style);
    bar.setRange(0, 100);
    bar.setValue(45);
    bar.resize(300, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    auto *progress = bar.findChild<QProgressBar *>(QStringLiteral("progressBarStatus"));
    QVERIFY(progress);
    QVERIFY(!progress->isTextVisible());
    QCOMPARE(progress->value(), 45);
    QVERIFY(!progress->accessibleName().isEmpty());
}

void TestStatusBar::pixelFontSetsTheMinimumHeight_data()
{
    QTest::addColumn<QString>("style");
    // -1 marks a point size, where the height falls back to the layout's minimum.
    QTest::addColumn<int>("expected");   // -1: the layout's own minimum

    QTest::newRow("12 px") << "font-size: 12px;" << 12;
    QTest::newRow("30 px") << "font-size: 30px;" << 30;
    QTest::newRow("points") << "font-size: 9pt;" << -1;
}

void TestStatusBar::pixelFontSetsTheMinimumHeight()
{
    QFETCH(QString, style);
    QFETCH(int, expected);

    ZoProgressStatusBar bar;
    bar.setText(QStringLiteral("Total: 3 Items, Checked: 2 Items"));
    bar.setStyleSheet(QStringLiteral("ZoProgressStatusBar { %1 }").arg(style));
    // Applies the style sheet now, so font() and minimumSizeHint reflect it without showing the
    // widget.
    bar.ensurePolished();
    const int height = bar.minimumSizeHint().height();
    if (expected > 0) {
        QCOMPARE(height, expected);
    } else {
        // A point-sized font reports no pixel size.
        QVERIFY(bar.font().pixelSize() <= 0);
        QCOMPARE(height, bar.layout()->minimumSize().height());
    }

    bar.resize(360, qMax(height, 40));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    if (expected == 12)
        bar.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/status-bar.png")));
}

void TestStatusBar::longLineIsCutToTheBar()
{
    const QString line = QStringLiteral("<b>Completed 65.0%, Time Left:00:00:12</b>|Current Item: current slide's "
                                        "pictures are made into a video with a long name.pptx");
    const QString plain = QStringLiteral("Completed 65.0%, Time Left:00:00:12|Current Item: current slide's "
                                         "pictures are made into a video with a long name.pptx");
    ZoProgressStatusBar bar;
    bar.resize(300, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    auto *label = bar.findChild<QLabel *>(QStringLiteral("progressLabel"));
    QVERIFY(label);
    bar.setText(line);
    // The whole line stays readable as the tool tip; the bar shows its start.
    QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
    QVERIFY(plain.startsWith(label->text().chopped(1)));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QCOMPARE(label->toolTip(), plain);
    // It does not push the window wider.
    QVERIFY(bar.minimumSizeHint().width() < 300);

    // Room enough again: the line as it was given, bold and all, and no tool tip.
    bar.resize(1600, 40);
    // The text is redone only once the resize is processed, hence QTRY; the full rich text returns
    // and the tool tip is cleared.
    QTRY_COMPARE(label->text(), line);
    QVERIFY(label->toolTip().isEmpty());
    bar.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/status-bar-long.png")));
    bar.resize(300, 40);
    QTRY_VERIFY(label->text().endsWith(QChar(0x2026)));
    bar.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/status-bar-cut.png")));
}

ZO_TEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
