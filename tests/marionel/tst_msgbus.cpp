// The in-process message bus that stands in for message windows.

#include "zomsgbus.h"
#include "zotestenv.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Records each message it receives and answers msg * 10 + wParam, so a reply shows which message
// and parameter arrived.
class Recorder : public ZoMsgReceiver
{
public:
    using ZoMsgReceiver::ZoMsgReceiver;
    qintptr message(uint msg, quintptr wParam, const QVariant &lParam) override
    {
        lastMsg = msg;
        lastWParam = wParam;
        lastLParam = lParam;
        // Records the thread that ran the handler, which shows whether delivery was direct or
        // moved to the receiver's thread.
        onThread = QThread::currentThread();
        ++calls;
        // When blockFor is set, the handler waits on the semaphore until the test releases it,
        // imitating a receiver that never answers.
        if (blockFor) {
            blocker.acquire();
        }
        return qintptr(msg) * 10 + qintptr(wParam);
    }
    std::atomic<uint> lastMsg{0};
    quintptr lastWParam = 0;
    QVariant lastLParam;
    // Written on the worker thread and read from the test thread, hence atomic.
    std::atomic<QThread *> onThread{nullptr};
    std::atomic<int> calls{0};
    bool blockFor = false;
    // Starts with no permits, so acquire blocks until the test calls release.
    QSemaphore blocker;
};

} // namespace

class TestMsgBus : public QObject
{
    Q_OBJECT

private slots:
    void findByClassAndName()
    {
        Recorder a(QStringLiteral("MsgClass"), QStringLiteral("MsgWindow"));
        Recorder b(QStringLiteral("MsgInfoClass"), QStringLiteral("MsgInfoWindow"));
        QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("MsgClass"), QStringLiteral("MsgWindow")), a.id());
        // Looking up by class alone finds b, the only receiver of that class.
        QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("MsgInfoClass")), b.id());
        // A name that belongs to a receiver of another class matches nothing; 0 is the answer for
        // no window.
        QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("MsgClass"), QStringLiteral("MsgInfoWindow")), ZoWinId(0));
        QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("NoClass")), ZoWinId(0));
        QVERIFY(a.id() != b.id());
    }

    void childWindows()
    {
        Recorder screen(QStringLiteral("screenClass"), QString());
        Recorder pane(QStringLiteral("paneClassDC"), QString());
        // From here on, pane counts as a child of screen.
        pane.setParentWindow(screen.id());
        QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("screenClass")), screen.id());
        // A child is no top-level window.
        QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("paneClassDC")), ZoWinId(0));
        QCOMPARE(ZoMsgBus::findChild(screen.id(), QStringLiteral("paneClassDC")), pane.id());
        // findChild searches only the children, so the parent itself is not found.
        QCOMPARE(ZoMsgBus::findChild(screen.id(), QStringLiteral("screenClass")), ZoWinId(0));
        QCOMPARE(ZoMsgBus::findChild(0, QStringLiteral("paneClassDC")), ZoWinId(0));
    }

    void sendOnSameThread()
    {
        Recorder r(QStringLiteral("C"), QStringLiteral("W"));
        // 2031 * 10 + 2 gives the reply 20312, and the lParam arrives as the same byte array.
        QCOMPARE(ZoMsgBus::sendMessage(r.id(), 2031, 2, QVariant(QByteArray("key"))), qintptr(20312));
        QCOMPARE(r.calls.load(), 1);   // directly, no event loop needed
        QCOMPARE(r.lastLParam.toByteArray(), QByteArray("key"));
        QCOMPARE(r.onThread.load(), QThread::currentThread());
    }

    void sendAcrossThreads()
    {
        QThread worker;
        worker.start();
        auto *r = new Recorder(QStringLiteral("C"), QStringLiteral("Worker"));
        // From here on, the Recorder's handler runs on the worker thread.
        r->moveToThread(&worker);
        // The send blocks until the worker answers: 2035 * 10 + 1 = 20351.
        QCOMPARE(ZoMsgBus::sendMessage(r->id(), 2035, 1), qintptr(20351));
        QCOMPARE(r->onThread.load(), &worker);

        // A receiver that does not answer: the sender gives up after 5 s.
        r->blockFor = true;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ZoMsgBus::sendMessage(r->id(), 2024), qintptr(0));
        // It gave up (it could wait for ever), and not before its limit.
        QVERIFY2(clock.elapsed() >= 4900 && clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        // Releasing first lets the blocked handler return. Otherwise the blocking call below would
        // queue behind it on the worker and wait for ever.
        r->blocker.release();
        r->blockFor = false;

        // The Recorder is deleted on the worker thread, where it now lives. This happens while
        // that thread still runs its event loop, which the queued call needs.
        QMetaObject::invokeMethod(r, [r] { delete r; }, Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
    }

    void postMessages()
    {
        Recorder r(QStringLiteral("SlideMsgClass"), QStringLiteral("SlideMsgWindow"));
        // postMessage returns true once the message is queued for a live receiver.
        QVERIFY(ZoMsgBus::postMessage(r.id(), 1825, 33, QVariant(QByteArray("1212_0"))));
        QCOMPARE(r.calls.load(), 0);   // queued, not called
        // QTRY_COMPARE runs the event loop until the queued message is handled or its wait runs
        // out.
        QTRY_COMPARE(r.calls.load(), 1);
        QCOMPARE(r.lastMsg.load(), 1825u);
        QCOMPARE(r.lastWParam, quintptr(33));
        QCOMPARE(r.lastLParam.toByteArray(), QByteArray("1212_0"));
    }

    void missingWindows()
    {
        ZoWinId gone = 0;
        {
            Recorder r(QStringLiteral("C"), QStringLiteral("Gone"));
            gone = r.id();
            QVERIFY(ZoMsgBus::isWindow(gone));
            // This post is still queued when r is destroyed at the end of the block.
            QVERIFY(ZoMsgBus::postMessage(gone, 2030));   // pending when the receiver goes
        }
        // Once its Recorder is destroyed, the id no longer names a window, and 0 never does.
        QVERIFY(!ZoMsgBus::isWindow(gone));
        QVERIFY(!ZoMsgBus::isWindow(0));
        // Posting to a window that is gone fails, and sending to it returns 0.
        QVERIFY(!ZoMsgBus::postMessage(gone, 2030));
        QCOMPARE(ZoMsgBus::sendMessage(gone, 2030), qintptr(0));
        QCOMPARE(ZoMsgBus::findWindow(QStringLiteral("C"), QStringLiteral("Gone")), ZoWinId(0));
        QCoreApplication::processEvents();   // the pending post goes nowhere
    }
};

ZO_TEST_MAIN_CORE(TestMsgBus)
#include "tst_msgbus.moc"
