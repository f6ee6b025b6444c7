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
};

namespace {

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
    bar.resize(400, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCoreApplication::processEvents();
    auto *label = bar.findChild<QLabel *>(QStringLiteral("progressLabel"));
    QVERIFY(label);
    PaintCounter counter;
    label->installEventFilter(&counter);

    bar.setText(QStringLiteral("<b>Completed 45.7%, Time Left:00:02:22</b>|Current Item:"));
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
    bar.ensurePolished();
    const int height = bar.minimumSizeHint().height();
    if (expected > 0) {
        QCOMPARE(height, expected);
    } else {
        QVERIFY(bar.font().pixelSize() <= 0);
        QCOMPARE(height, bar.layout()->minimumSize().height());
    }

    bar.resize(360, qMax(height, 40));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    if (expected == 12)
        bar.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/status-bar.png")));
}

ZO_TEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
