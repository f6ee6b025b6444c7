/*
 * Turns each queued presentation into BMP slide pictures on a worker thread through the Karvex
 * interface. It reports each result through signals. In PowerPoint mode Karvex exports directly.
 * Otherwise the picture folder is written into a shared size block and a viewer process is driven
 * by window messages until it flags the export as done, and the sizes are then read back from that
 * block. Progress goes to one static ExportProgress that the export callback reads under its
 * mutex. ZoBalanceThread polls two state values and signals when the summary thread should exit or
 * begin again.
 */
#include "pptsummarythread.h"
#include "zorendercache.h"
#include "zorenderfailure.h"
#include "vorpaneflags.h"
#include "zokarvexinterface.h"
#include "zolog.h"
#include "zomsgbus.h"
#include "zoslideblocks.h"

#include <QMutexLocker>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// The balance loop checks every 3000 ms but sleeps in 100 ms steps, so a stop request is noticed
// within about 100 ms.
constexpr int kBalancePeriodMs = 3000;
constexpr int kStopCheckMs = 100;

// The presentation being exported, for the progress callback.
struct ExportProgress
{
    QMutex mutex;
    // A slideCount of 0 means no export is under way, and the callback then posts nothing.
    int slideCount = 0;
    QByteArray key;
    quint64 window = 0;
};

ExportProgress &exportProgress()
{
    // A function-local static, shared by every PPTSummaryThread, because the progress callback is
    // a plain function with no object to hold it.
    static ExportProgress progress;
    return progress;
}

// The requested size fitted to the slide's ratio.
QSize fitToSlide(const QSize &requested, int slideWidth, int slideHeight)
{
    const int W = requested.width(), H = requested.height();
    // Example: a 1920x1080 request on a 1024x768 slide has r2 above r1 and gives 1440x1080. A zero
    // height makes a ratio NaN, so every comparison fails and the result is 0x0.
    const float r1 = slideHeight != 0 ? float(slideWidth) / float(slideHeight) : NAN;
    const float r2 = H != 0 ? float(W) / float(H) : NAN;
    if (std::fabs(r1 - r2) < 0.001f)
        return QSize(W, H);
    if (r2 < r1)
        return QSize(W, int(W / double(r1)));
    if (r2 > r1)
        return QSize(int(H * double(r1)), H);
    return QSize(0, 0);
}


} // namespace

PPTSummaryThread::PPTSummaryThread()
    : m_sizeBlock(QLatin1String(ZoSlideBlocks::SizeBlockKey))
{
    qRegisterMetaType<ZoRenderFailure>();
    if (!g_pptUsable) {
        // Only viewer mode needs the size block. When it cannot be had, m_hasSizeBlock stays false
        // and every item of this thread fails in run.
        m_hasSizeBlock = m_sizeBlock.attachOrCreate(ZoSlideBlocks::BlockSize);
        if (!m_hasSizeBlock) {
            ZO_LOG_POS("PPTSummaryThread::PPTSummaryThread");
            writeLog("%s", "");
            if (m_sizeBlock.refused())
                writeLog("%s", m_sizeBlock.errorString().toUtf8().constData());
        }
    }
}

PPTSummaryThread::~PPTSummaryThread()
{
    // The thread has to end before the block is detached, because run and viewerHandshake read it.
    m_stopRequested = true;
    wait();
    m_sizeBlock.detach();
}

void PPTSummaryThread::addItems(const QStringList &sources, const QStringList &pictureFolders,
                                const QStringList &taskKeys, quint64 progressWindow, const QVector<QSize> &sizes)
{
    QMutexLocker lock(&m_queueMutex);
    // Adding items clears a stop still pending. Items past the shortest of the four lists are
    // dropped.
    m_stopRequested = false;
    const int n = qMin(qMin(sources.size(), pictureFolders.size()), qMin(taskKeys.size(), sizes.size()));
    for (int i = 0; i < n; ++i)
        m_queue.append({sources.at(i), pictureFolders.at(i), taskKeys.at(i), sizes.at(i)});
    QMutexLocker progressLock(&exportProgress().mutex);
    exportProgress().window = progressWindow;
}

void PPTSummaryThread::dequeueItem(const QString &taskKey)
{
    QMutexLocker lock(&m_queueMutex);
    // Every entry with the key is removed. Going back to front keeps the remaining indexes valid.
    for (int i = m_queue.size() - 1; i >= 0; --i)
        if (m_queue.at(i).key == taskKey)
            m_queue.remove(i);
}

int PPTSummaryThread::queuedCount() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_queue.size();
}

void PPTSummaryThread::stop()
{
    m_stopRequested = true;
}

bool PPTSummaryThread::takeFirst(Entry *entry)
{
    QMutexLocker lock(&m_queueMutex);
    if (m_queue.isEmpty())
        return false;
    *entry = m_queue.takeFirst();
    return true;
}

void PPTSummaryThread::exportProgressCallback(int exported)
{
    ExportProgress &p = exportProgress();
    QMutexLocker lock(&p.mutex);
    if (p.slideCount == 0)
        return;
    // Example: 7 of 20 slides exported gives 35 percent, truncated.
    const quintptr percent = quintptr(std::trunc(double(exported) / p.slideCount * 100));
    ZoMsgBus::postMessage(p.window, SlideExportProgressMsg, percent, p.key);
}

void PPTSummaryThread::run()
{
    // A stop asked for before this run began still counts; the next run
    // starts clear.
    struct Rearm
    {
        std::atomic<bool> &flag;
        ~Rearm() { flag = false; }
    } rearm{m_stopRequested};
    ZoKarvexInterface *karvex = createKarvex();
    m_endCode = 0;
    if (!karvex) {
        m_endCode = -1;
        return;
    }
    karvex->setPowerPointMode(g_pptUsable);
    if (g_pptUsable)
        karvex->startPlayer(nullptr, QString(), 0, true);
    // The count is taken once. Items added later wait for the next run, and items removed
    // meanwhile make takeFirst fail, so that turn is skipped.
    const int n = queuedCount();
    if (n == 0) {
        emit AllItemsFinished();
        // End codes: -1 without Karvex, -2 for an empty queue, 1 when stopped between items, 0
        // otherwise.
        m_endCode = -2;
        destroyKarvex(&karvex);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (m_stopRequested) {
            m_endCode = 1;
            emit DragdropPermission(true);
            destroyKarvex(&karvex);
            return;
        }
        Entry entry;
        if (!takeFirst(&entry))
            continue;
        emit DragdropPermission(false);
        SlideShowInfo info;
        // The info is zeroed before openPresentation fills it, and it starts out assuming the
        // presentation has its own timings.
        std::memset(&info, 0, sizeof info);
        info.hasOwnTimings = true;

        bool failed = false;
        ZoRenderFailure::clear();
        if (!g_pptUsable) {
            const QByteArray folder = entry.folder.toUtf8();
            if (!m_hasSizeBlock
                || !m_sizeBlock.write8Bit(offsetof(SlideSizeBlock, pictureFolder), ZoSlideBlocks::PictureFolderBytes, folder)) {
                failed = true;
            } else {
                viewerHandshake(karvex, entry);
            }
        }
        int width = 0, height = 0;
        if (!failed) {
            karvex->setProgressCallback(&PPTSummaryThread::exportProgressCallback);
            failed = !karvex->openPresentation(entry.source, &info);
            if (!failed) {
                const QSize fitted = fitToSlide(entry.size, info.width, info.height);
                width = fitted.width();
                height = fitted.height();
                {
                    // The slide count and key are published before the export so the callback can
                    // report progress. Setting the count back to 0 afterwards silences any late
                    // callback.
                    QMutexLocker lock(&exportProgress().mutex);
                    exportProgress().slideCount = info.slideCount;
                    exportProgress().key = entry.key.toLatin1();
                }
                failed = !karvex->exportSlides(entry.source, entry.folder, QStringLiteral("bmp"), width, height);
                QMutexLocker lock(&exportProgress().mutex);
                exportProgress().slideCount = 0;
            }
        }
        if (failed) {
            ZO_LOG_POS("PPTSummaryThread::run");
            writeLog("Parse ppt error:%s", entry.source.toUtf8().constData());
            // A failed item is reported with the last recorded render failure and is then removed
            // from the list.
            emit importFailed(entry.key, ZoRenderFailure::last());
            emit removeItem(entry.key);
        } else if (g_pptUsable) {
            emit deckRead(entry.key, ZoRenderCache::lastReadStamp());
            emit GetItemSummaryFinished(entry.source, entry.folder, width, height, info.slideCount, info.hasOwnTimings);
        } else if (m_hasSizeBlock) {
            emit deckRead(entry.key, ZoRenderCache::lastReadStamp());
            // In viewer mode the size and slide count come from what the viewer wrote into the
            // block, and own timings are reported as false.
            emit GetItemSummaryFinished(entry.source, entry.folder,
                                        m_sizeBlock.field<qint32>(offsetof(SlideSizeBlock, width)),
                                        m_sizeBlock.field<qint32>(offsetof(SlideSizeBlock, height)),
                                        m_sizeBlock.field<qint32>(offsetof(SlideSizeBlock, slideCount)), false);
        } else {
            ZO_LOG_POS("PPTSummaryThread::run");
            writeLog("%s", "");
        }
    }
    emit DragdropPermission(true);
    destroyKarvex(&karvex);
}

void PPTSummaryThread::viewerHandshake(ZoKarvexInterface *karvex, const Entry &entry)
{
    ZoPlayerHandle player = karvex->startPlayer(nullptr, entry.source, 0, true);
    if (!karvex->isReady()) {
        ZO_LOG_POS("PPTSummaryThread::run");
        writeLog("%s", "");
        karvex->close();
        return;
    }
    resumePlayer(player);
    // Waits up to about 2 s, in 20 tries of 100 ms, for the message window to appear.
    for (int i = 0; i < 20; ++i) {
        m_msgInfoWindow = ZoMsgBus::findWindow(QStringLiteral("MsgInfoClass"), QStringLiteral("MsgInfoWindow"));
        if (ZoMsgBus::isWindow(m_msgInfoWindow))
            break;
        msleep(100);
    }
    auto *block = static_cast<SlideSizeBlock *>(m_sizeBlock.data());
    for (int tries = 1;; ++tries) {
        const ZoWinId screen = ZoMsgBus::findWindow(QStringLiteral("screenClass"));
        if (ZoMsgBus::isWindow(screen)) {
            const ZoWinId pane = ZoMsgBus::findChild(screen, QStringLiteral("paneClassDC"));
            // The viewer counts as ready only once its pane child exists and it has set
            // windowReady in the block.
            if (!ZoMsgBus::isWindow(pane) || !block->windowReady) {
                ZO_LOG_POS("PPTSummaryThread::run");
                writeLog("%s", "");
            } else {
                // The start messages go out once per item, and m_exportMessagesSent is cleared
                // again when the item ends either way.
                if (!m_exportMessagesSent) {
                    ZoMsgBus::sendMessage(m_msgInfoWindow, PlayerStartExportMsg);
                    m_exportMessagesSent = true;
                    msleep(100);
                    ZoMsgBus::sendMessage(m_msgInfoWindow, PlayerEndShowMsg);
                    ZoMsgBus::sendMessage(m_msgInfoWindow, PlayerStartExportMsg);
                    if (block->exportHint)
                        ZoMsgBus::sendMessage(m_msgInfoWindow, PlayerExportMsg);
                }
                // The viewer's done flag ends the item. Both block flags are cleared so the next
                // item waits for fresh ones.
                if (block->exportDone) {
                    block->exportDone = 0;
                    block->windowReady = 0;
                    ZoMsgBus::sendMessage(m_msgInfoWindow, PlayerFinishExportMsg);
                    m_exportMessagesSent = false;
                    karvex->close();
                    return;
                }
            }
        }
        // After more than 100 tries of 200 ms each, the shared stop flag is set. This ends this
        // item, and run then stops before the next one with end code 1.
        if (tries > 100)
            m_stopRequested = true;
        msleep(200);
        if (m_stopRequested) {
            m_exportMessagesSent = false;
            block->exportDone = 0;
            block->windowReady = 0;
            finishViewerExport(karvex);
            return;
        }
    }
}

void PPTSummaryThread::finishViewerExport(ZoKarvexInterface *karvex)
{
    ZoMsgBus::sendMessage(m_msgInfoWindow, PlayerFinishExportMsg);
    karvex->close();
}

// ---- balance --------------------------------------------------------------

ZoBalanceThread::ZoBalanceThread(QObject *parent)
    : QThread(parent)
{
}

ZoBalanceThread::~ZoBalanceThread()
{
    requestStop();
    wait();
}

void ZoBalanceThread::setSampleState(int state)
{
    m_sampleState = state;
}

void ZoBalanceThread::setSummaryState(int state)
{
    m_summaryState = state;
}

void ZoBalanceThread::setAllSummarized(bool all)
{
    m_allSummarized = all;
}

void ZoBalanceThread::requestStop()
{
    m_stopRequested = true;
}

void ZoBalanceThread::run()
{
    while (!m_stopRequested) {
        const int sample = m_sampleState, summary = m_summaryState;
        if (sample == 1 && summary == 1)
            emit SummaryThreadExit();
        // Sample state 1 with summary state 1 asks the summary thread to exit. Sample state 0 or 2
        // with summary state 2 and work still left asks it to begin again. Both values are read
        // once per cycle.
        if ((sample == 0 || sample == 2) && summary == 2 && !m_allSummarized)
            emit SummaryThreadRebegin();
        for (int waited = 0; waited < kBalancePeriodMs && !m_stopRequested; waited += kStopCheckMs)
            msleep(kStopCheckMs);
    }
}
