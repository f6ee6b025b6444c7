#include "zotestwait.h"

#include <QStringList>

// The suite's waits decide once: what held when the wait ended is what is
// asserted, however the expression reads a moment later.
class TestTestWait : public QObject
{
    Q_OBJECT

private slots:
    void verifyHoldsOnTheMomentItHeld();
    void assignmentKeepsWhatWasSeen();
    void compareAssertsOnTheValueSeen();
    void verifyTwoAssertsOnTheMomentItHeld();
    void failsOnceTheLimitHasPassed();
};

namespace {

// True on the third read only, as a program that runs for a moment.
struct Moment
{
    int reads = 0;
    bool read() { return ++reads == 3; }
};

} // namespace

void TestTestWait::verifyHoldsOnTheMomentItHeld()
{
    Moment moment;
    QTRY_VERIFY(moment.read());
    QCOMPARE(moment.reads, 3);
    Moment timed;
    QTRY_VERIFY_WITH_TIMEOUT(timed.read(), 1000);
    QCOMPARE(timed.reads, 3);
}

void TestTestWait::assignmentKeepsWhatWasSeen()
{
    // Each read takes what is there: the running programs of that moment.
    QList<QStringList> waiting{{}, {QStringLiteral("tranzo")}, {}, {}};
    const auto take = [&waiting] { return waiting.isEmpty() ? QStringList() : waiting.takeFirst(); };
    QStringList running;
    QTRY_VERIFY(!(running = take()).isEmpty());
    QCOMPARE(running, QStringList{QStringLiteral("tranzo")});
    QCOMPARE(waiting.size(), 2);
}

void TestTestWait::compareAssertsOnTheValueSeen()
{
    int step = 0;
    QTRY_COMPARE(++step, 3);
    QCOMPARE(step, 3);
    // The expected side is read with it, once a poll.
    int actual = 0, expected = 6;
    QTRY_COMPARE_WITH_TIMEOUT(++actual, --expected, 1000);
    QCOMPARE(actual, 3);
    QCOMPARE(expected, 3);
    // A literal compares with the text it stands for.
    QStringList texts{QStringLiteral("a"), QStringLiteral("done")};
    QTRY_COMPARE(texts.takeFirst(), "done");
    QVERIFY(texts.isEmpty());
}

void TestTestWait::verifyTwoAssertsOnTheMomentItHeld()
{
    Moment moment;
    int messages = 0;
    QTRY_VERIFY2(moment.read(), (++messages, "the moment passed"));
    QCOMPARE(moment.reads, 3);
    QCOMPARE(messages, 1);
}

void TestTestWait::failsOnceTheLimitHasPassed()
{
    int reads = 0;
    QEXPECT_FAIL("", "the condition never holds", Continue);
    QTRY_VERIFY_WITH_TIMEOUT(++reads < 0, 200);
    QVERIFY(reads > 1);
    const int afterVerify = reads;
    QEXPECT_FAIL("", "the value never comes", Continue);
    QTRY_COMPARE_WITH_TIMEOUT(++reads, 0, 200);
    QVERIFY(reads > afterVerify + 1);
}

QTEST_GUILESS_MAIN(TestTestWait)
#include "tst_testwait.moc"
