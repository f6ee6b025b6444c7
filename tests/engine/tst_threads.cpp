#include "zotestenv.h"
#include "pptsummarythread.h"
#include "zoclock.h"
#include "zopptconveter.h"
#include "zosamplethread.h"
#include "zoslideblocks.h"

#include <QDir>
#include <QSignalSpy>

#include <atomic>
#include <thread>

class TestThreads : public QObject
{
    Q_OBJECT
private slots:
    void sampleSize_data();
    void sampleSize();
    void stopBeforeTheGate();
    void converterStopDuringSampling();
    void importWithEmptyQueue();
    void balanceSignals();
    void showEndWakesTheNap();
};

void TestThreads::sampleSize_data()
{
    QTest::addColumn<QSize>("slide");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("show");
    QTest::newRow("wider request") << QSize(720, 540) << QSize(640, 360) << QSize(480, 360) << QSize(720, 540);
    QTest::newRow("taller request") << QSize(720, 405) << QSize(640, 480) << QSize(640, 360) << QSize(720, 404);
    QTest::newRow("same ratio") << QSize(720, 540) << QSize(640, 480) << QSize(640, 480) << QSize(720, 540);
    // 321 / 241 is off 4:3 by more than 0.001: 240.75 is cut to 240, 321 raised to 322.
    QTest::newRow("odd sizes made even") << QSize(720, 540) << QSize(321, 241) << QSize(322, 240) << QSize(720, 539);
    QTest::newRow("no slide size") << QSize(0, 0) << QSize(640, 480) << QSize(0, 0) << QSize(0, 0);
}

void TestThreads::sampleSize()
{
    QFETCH(QSize, slide);
    QFETCH(QSize, requested);
    QFETCH(QSize, picture);
    QFETCH(QSize, show);
    ZoSampleThread thread(false);
    SampleSettings settings;
    settings.width = requested.width();
    settings.height = requested.height();
    thread.setSampleSettings(settings);
    thread.adjustSampleSize(slide.width(), slide.height());
    QCOMPARE(thread.pictureSize(), picture);
    QCOMPARE(thread.showSize(), show);
}

void TestThreads::stopBeforeTheGate()
{
    ZoSampleThread thread(false);
    QSignalSpy finished(&thread, &ZoSampleThread::SampleFinished);
    QSignalSpy init(&thread, &ZoSampleThread::SampleInit);
    thread.start();
    QTRY_COMPARE(init.count(), 1);      // waiting at the gate
    QVERIFY(!thread.requestStop());     // never passed the gate
    QVERIFY(thread.wait(kZoWaitMs));
    QCOMPARE(finished.count(), 0);
}

void TestThreads::converterStopDuringSampling()
{
    // A show waiting for the import to finish: stop must not hang or report.
    ZomProfileData profile;
    ZoPPTConveter converter(&profile, QDir::tempPath() + QLatin1Char('/'), 0, 0);
    converter.setSampleTask(QStringLiteral("/nowhere/deck.pptx"), QStringLiteral("t.mp4"), SampleSettings());
    QSignalSpy finished(&converter, &ZoPPTConveter::convertFinished);
    QSignalSpy status(&converter, &ZoPPTConveter::TRANZOStarted);
    converter.start();
    converter.stop();   // returns without waiting for the show
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0).at(0).toInt(), 3);
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
}

void TestThreads::importWithEmptyQueue()
{
    PPTSummaryThread thread;
    QSignalSpy all(&thread, &PPTSummaryThread::AllItemsFinished);
    QSignalSpy drag(&thread, &PPTSummaryThread::DragdropPermission);
    QSignalSpy summary(&thread, &PPTSummaryThread::GetItemSummaryFinished);
    thread.addItems({QStringLiteral("/a.pptx"), QStringLiteral("/b.pptx")}, {QStringLiteral("/a"), QStringLiteral("/b")},
                    {QStringLiteral("k1"), QStringLiteral("k2")}, 0, {QSize(640, 480), QSize(640, 480)});
    thread.dequeueItem(QStringLiteral("k1"));
    thread.dequeueItem(QStringLiteral("k2"));
    QCOMPARE(thread.queuedCount(), 0);
    thread.start();
    QVERIFY(thread.wait(kZoWaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(all.count(), 1);
    QCOMPARE(drag.count(), 0);
    QCOMPARE(summary.count(), 0);
    QCOMPARE(thread.endCode(), -2);
}

void TestThreads::balanceSignals()
{
    ZoBalanceThread balance;
    QSignalSpy exitSpy(&balance, &ZoBalanceThread::SummaryThreadExit);
    QSignalSpy rebegin(&balance, &ZoBalanceThread::SummaryThreadRebegin);
    // Taken on the balance thread: as it tells, right before its nap, and
    // as it ends.
    std::atomic<qint64> napFrom{-1};
    std::atomic<qint64> ended{-1};
    connect(
        &balance, &ZoBalanceThread::SummaryThreadRebegin, &balance, [&napFrom] { napFrom = ZoClock::monotonicMs(); },
        Qt::DirectConnection);
    connect(&balance, &QThread::finished, &balance, [&ended] { ended = ZoClock::monotonicMs(); }, Qt::DirectConnection);
    balance.setSampleState(1);
    balance.setSummaryState(1);
    balance.start();
    QTRY_COMPARE(exitSpy.count(), 1);
    QCOMPARE(rebegin.count(), 0);
    balance.setSampleState(2);
    balance.setSummaryState(2);
    balance.setAllSummarized(false);
    QTRY_COMPARE_WITH_TIMEOUT(rebegin.count(), 1, kZoWaitMs);
    balance.requestStop();
    QVERIFY(balance.wait(kZoWaitMs));
    // Woken from its 3 s nap, not at the nap's end.
    const qint64 napped = ended - napFrom;
    QVERIFY2(napped < 3000, qPrintable(QString::number(napped)));
}

void TestThreads::showEndWakesTheNap()
{
    // A nap far longer than any test: only the noted end can finish it.
    quint64 seen = ZoSlideBlocks::showEnds();
    std::thread ender([] {
        QThread::msleep(50);
        ZoSlideBlocks::noteShowEnded();
    });
    ZoSlideBlocks::napUntilShowEnds(600000, &seen);
    ender.join();
    QCOMPARE(seen, ZoSlideBlocks::showEnds());
    // An end noted before the nap began still cuts it short: the count was taken earlier.
    const quint64 before = seen;
    ZoSlideBlocks::noteShowEnded();
    ZoSlideBlocks::napUntilShowEnds(600000, &seen);
    QCOMPARE(seen, before + 1);
    // Without a new end the nap runs its course.
    ZoSlideBlocks::napUntilShowEnds(20, &seen);
    QCOMPARE(seen, before + 1);
}

ZO_TEST_MAIN_CORE(TestThreads)
#include "tst_threads.moc"
