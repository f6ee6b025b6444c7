/*
 * Runs a slide show on a worker thread and samples it, either as a recording with narration
 * (record mode, with a ZoRecordControl) or as plain sampling. It reports progress, errors and the
 * end through signals. Other threads set request fields, which the loop takes with exchange, and
 * wake the loop with wakeShowPoller. run waits for the gate that slotSummaryThreadFinished opens,
 * starts the show with startSample, then polls the shared show block every 300 ms or sooner,
 * applying requests. It ends on a stop, a finished state or an error code. Slide changes reach the
 * thread through a static callback and g_current.
 */
#include "zosamplethread.h"
#include "encoderoptions.h"
#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zoclock.h"
#include "zokarvexinterface.h"
#include "zolog.h"
#include "zomsgbus.h"
#include "zopref.h"
#include "zorecordcontrol.h"
#include "zorecordprotocol.h"
#include "zoregistry.h"
#include "zorenderfailure.h"
#include "zoslideblocks.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Both the gate wait and each nap of the loop last at most this long.
constexpr int kPollMs = 300;
constexpr uint kActivate = 6;          // the nudge: activate, then a right click
constexpr uint kRightButtonDown = 0x0204;

// startSample changes two values under this key for the start and puts the old ones back
// afterwards.
const QString kSecurityKey = QStringLiteral("HKCU\\Software\\Microsoft\\Office\\Common\\Security");

// The most recently constructed sampling thread that still exists.
std::atomic<ZoSampleThread *> g_current{nullptr};

// refused chooses the text for a block held by another user over the text for one that could not
// be made; the product name fills %2.
QString blockFailureText(const char *name, bool refused)
{
    const QString text = refused ? ZoSampleThread::tr("the shared block %1 of %2 is held by another user")
                                 : ZoSampleThread::tr("the shared block %1 of %2 cannot be made");
    return text.arg(QLatin1String(name), ZoPref::product_name());
}

} // namespace

ZoSampleThread::ZoSampleThread(bool record)
    : m_recordMode(record)
    , m_showBlock(QLatin1String(ZoSlideBlocks::ShowBlockKey))
{
    // A newer thread replaces an older one here, so slide callbacks reach the latest thread.
    g_current = this;
    if (m_recordMode) {
        // Only record mode has a recorder; the uses below check m_recordControl or run only in
        // record mode.
        m_recordControl = new ZoRecordControl(this);
        connect(m_recordControl, &ZoRecordControl::recorderEnded, this, &ZoSampleThread::RecorderEnded);
    }
}

ZoSampleThread::~ZoSampleThread()
{
    // run polls the blocks: it must be gone before they are released.
    m_stopRequested = true;
    wait();
    ZoSampleThread *self = this;
    // g_current is cleared only if it still points here, so a newer thread stays reachable by the
    // callback.
    g_current.compare_exchange_strong(self, nullptr);
    if (m_karvex)
        destroyKarvex(&m_karvex);
    m_showBlock.detach();
}

void ZoSampleThread::setPaths(const QString &presentationPath, const QString &recordFolder)
{
    m_presentationPath = presentationPath;
    m_recordFolder = recordFolder;
}

void ZoSampleThread::setSampleSettings(const SampleSettings &settings)
{
    m_settings = settings;
}

void ZoSampleThread::setAudioFile(const QString &wavPath)
{
    if (m_recordControl)
        m_recordControl->setAudioFile(wavPath);
}

void ZoSampleThread::setSlideSize(int width, int height)
{
    m_viewerSlideSize = QSize(width, height);
}

void ZoSampleThread::setSampleRate(int sampleRate)
{
    m_sampleRate = sampleRate;
}

void ZoSampleThread::startRecorder(const RecordAudioFormat &format)
{
    m_sampleRate = format.sampleRate;
    if (m_recordControl)
        m_recordControl->startRecorder(format);
}

QString ZoSampleThread::resultFile() const
{
    // These names are appended without a separator, so they name files inside the folder only when
    // m_recordFolder ends with one.
    return m_recordFolder + QStringLiteral("1.dat");
}

QString ZoSampleThread::cmdFile() const
{
    return m_recordFolder + QStringLiteral("cmd.txt");
}

QStringList ZoSampleThread::recordSegments() const
{
    QStringList segments;
    // Counts up from 1.bzp and stops at the first missing number. Example: with 1, 2 and 4
    // present, only 1 and 2 are listed.
    for (int n = 1;; ++n) {
        const QString path = m_recordFolder + QStringLiteral("%1.bzp").arg(n);
        if (!QFile::exists(path))
            return segments;
        segments << path;
    }
}

double ZoSampleThread::duration() const
{
    // Read from the shared block; 0 until the block exists.
    return m_hasBlock ? m_showBlock.field<float>(offsetof(SlideShowBlock, duration)) : 0;
}

QSize ZoSampleThread::sampleSize() const
{
    // In record mode, once the block exists, its width and height are read back from it; otherwise
    // the size adjustSampleSize computed is used.
    if (m_recordMode && m_hasBlock)
        return QSize(m_showBlock.field<qint32>(offsetof(SlideShowBlock, width)),
                     m_showBlock.field<qint32>(offsetof(SlideShowBlock, height)));
    return m_pictureSize;
}

double ZoSampleThread::recordedSeconds() const
{
    return m_recordControl ? m_recordControl->recordedSeconds() : 0;
}

QString ZoSampleThread::startFailure(const QString &presentationPath, const QString &blockFailure)
{
    // A block failure is named first. Otherwise, whether the file exists tells an unopenable
    // presentation from a missing one.
    if (!blockFailure.isEmpty())
        return tr("The slide show of %1 could not be started: %2.").arg(presentationPath, blockFailure);
    const QString text = QFile::exists(presentationPath)
        ? tr("The slide show of %1 could not be started: the presentation cannot be opened.")
        : tr("The slide show of %1 could not be started: the presentation is not there.");
    return text.arg(presentationPath);
}

QString ZoSampleThread::endFailure(const QString &presentationPath, const QString &recordFolder, int code,
                                  const QString &filesCause)
{
    // ErrorFiles with a cause names both the folder and the cause, ErrorFiles without one names
    // only the folder, and any other code is given by its number.
    if (code == ZoSlideBlocks::ErrorFiles && !filesCause.isEmpty())
        return tr("The recording of %1 ended with an error: its files could not be written to %2: %3.")
            .arg(presentationPath, QDir::toNativeSeparators(recordFolder), filesCause);
    if (code == ZoSlideBlocks::ErrorFiles)
        return tr("The recording of %1 ended with an error: its files could not be written to %2.")
            .arg(presentationPath, QDir::toNativeSeparators(recordFolder));
    return tr("The recording of %1 ended with error %2.").arg(presentationPath).arg(code);
}

// The requests below wake the sampling loop: the show plays, pauses or
// ends when asked, not at the loop's next period, so its recorded time
// follows the presenter's keys.
bool ZoSampleThread::requestStop()
{
    m_stopRequested = true;
    ZoSlideBlocks::wakeShowPoller();
    // Returns whether run has passed the gate and not yet finished, so the caller knows whether
    // the loop will see the stop.
    return m_running;
}

QString ZoSampleThread::narrationFailure() const
{
    return m_recordControl ? m_recordControl->narrationFailure() : QString();
}

RecorderFailure ZoSampleThread::recorderFailure() const
{
    return m_recordControl ? m_recordControl->failure() : RecorderFailure::None;
}

void ZoSampleThread::slotPPTPlay()
{
    // Only the latest request is kept: a pause arriving after a play the loop has not yet taken
    // replaces it.
    m_showRequest = ShowPlay;
    ZoSlideBlocks::wakeShowPoller();
}

void ZoSampleThread::slotPPTPause()
{
    m_showRequest = ShowPause;
    ZoSlideBlocks::wakeShowPoller();
}

void ZoSampleThread::slotActivePPTPlay()
{
    m_activateRequested = true;
    ZoSlideBlocks::wakeShowPoller();
}

void ZoSampleThread::slotSummaryThreadFinished()
{
    // Lets run leave its gate wait and start the show.
    m_gateOpen = true;
}

void ZoSampleThread::on_RehearseResultError(int code)
{
    // Each loop pass overwrites this with its own code, so a value set here lasts only until the
    // next pass.
    m_resultCode = code;
}

void ZoSampleThread::slotRecordStart()
{
    // The recorder changes at once, unless the show's matching request is still waiting for the
    // loop; then followShowWithRecorder applies it just after the show changes.
    if (m_recordControl && !recorderFollowsShow(ShowPlay))
        m_recordControl->slotRecordStart();
}

void ZoSampleThread::slotRecordPause()
{
    if (m_recordControl && !recorderFollowsShow(ShowPause))
        m_recordControl->slotRecordPause();
}

// The panel's Stop and the Cancel of its question change the show and the
// recorder at once. On a busy machine the loop can come late to the show:
// the recorder then waits for it, or the narration would end (or go on)
// before the show's time does.
bool ZoSampleThread::recorderFollowsShow(int request)
{
    // The recorder is held back only while the loop runs in the g_pptUsable path and a show
    // request of the same kind is still pending, that is, before the show itself has changed.
    if (!g_pptUsable || !m_running || m_showRequest.load() != request)
        return false;
    // Example: Stop left a recorder pause waiting, and Cancel now asks for play before the loop
    // ran. The waiting pause is cancelled to NoShowRequest instead of being followed by a resume.
    int opposite = request == ShowPlay ? ShowPause : ShowPlay;
    // A change back before the first was made: the recorder never changed.
    if (!m_recordFollows.compare_exchange_strong(opposite, NoShowRequest))
        m_recordFollows = request;
    ZO_LOG_POS("ZoSampleThread::recorderFollowsShow");
    writeLog("the recorder's %s waits for the show", request == ShowPlay ? "resume" : "pause");
    ZoSlideBlocks::wakeShowPoller();
    return true;
}

void ZoSampleThread::followShowWithRecorder()
{
    // exchange takes each pending change once, so a pass that finds none does nothing. run calls
    // this right after setting the show's state.
    const int change = m_recordFollows.exchange(NoShowRequest);
    if (change == ShowPlay)
        m_recordControl->slotRecordStart();
    else if (change == ShowPause)
        m_recordControl->slotRecordPause();
}

// ---- the show block -------------------------------------------------------

bool ZoSampleThread::createSlideShowBlock()
{
    // With no player or no folder there is nothing to share. That counts as success, with
    // m_hasBlock left false.
    if (!m_karvex || m_recordFolder.isEmpty())
        return true;
    // A folder too long for the block fails the start.
    if (m_recordFolder.size() >= ZoSlideBlocks::RecordFolderChars) {
        writeLog("record folder too long: %s", qPrintable(m_recordFolder));
        return false;
    }
    // If the block cannot be made for a reason other than refusal, the start goes on without it.
    // run then reads code 1 on its first pass and ends with that error.
    if (!m_showBlock.attachOrCreate(ZoSlideBlocks::BlockSize)) {
        if (!m_showBlock.refused())
            return true;
        ZO_LOG_POS("ZoSampleThread::createSlideShowBlock");
        writeLog("%s", m_showBlock.errorString().toUtf8().constData());
        m_blockFailure = blockFailureText(ZoSlideBlocks::ShowBlockKey, true);
        return false;
    }
    SlideShowBlock block;
    // Zero-filling first leaves every field not set below at zero, including the units of
    // recordFolder after the copied characters.
    std::memset(&block, 0, sizeof block);
    block.width = m_pictureSize.width();
    block.height = m_pictureSize.height();
    block.framesPerSecond = 30;
    const QString folder = m_recordFolder;
    // Copies size() UTF-16 units of 2 bytes each, without a terminator.
    std::memcpy(block.recordFolder, folder.utf16(), size_t(folder.size()) * 2);
    block.record = m_recordMode ? 1 : 0;
    block.office2010OrLater = g_office2010OrLater ? 1 : 0;
    // The whole struct is written under the block's lock, so another user of the block never sees
    // it half written.
    m_showBlock.lock();
    std::memcpy(m_showBlock.data(), &block, sizeof block);
    m_showBlock.unlock();
    m_hasBlock = true;
    return true;
}

// ---- sizes ----------------------------------------------------------------

void ZoSampleThread::adjustSampleSize(int a, int b)
{
    // Record mode fits the slide's ratio inside the screen. Example: a 1024 x 768 slide on 1920 x
    // 1080 gives r 1.333 against a screen ratio of 1.778, so the show is 1440 x 1080.
    if (m_recordMode) {
        const QSize screen = Vorpaneunits::GetScreenSize();
        // A zero slide or screen side leaves both sizes at zero.
        if (a > 0 && b > 0 && screen.width() > 0 && screen.height() > 0) {
            const double r = double(a) / b;
            if (double(screen.width()) / screen.height() <= r)
                m_showSize = QSize(screen.width(), int(screen.width() / r));
            else
                m_showSize = QSize(int(screen.height() * r), screen.height());
        } else {
            m_showSize = QSize(0, 0);
            ZO_LOG_POS("ZoSampleThread::adjustSampleSize");
            writeLog("%s", "");
        }
        m_pictureSize = m_showSize;
    } else {
        // Sampling mode fits the slide's ratio to the requested picture. Example: W x H 1280 x 720
        // with a 1024 x 768 slide gives r2 1.778 > r1 1.333, so the picture is 960 x 720 and the
        // show 1024 x 768.
        const int W = m_settings.width, H = m_settings.height;
        const float r1 = b != 0 ? float(a) / float(b) : NAN;
        const float r2 = H != 0 ? float(W) / float(H) : NAN;
        // A zero height gives NaN, which fails every comparison and lands in the last branch with
        // zero sizes. Equal ratios keep the requested picture, with a zero show size outside
        // g_pptUsable.
        if (std::fabs(r1 - r2) < 0.001f) {
            m_showSize = g_pptUsable ? QSize(a, b) : QSize(0, 0);
            m_pictureSize = QSize(W, H);
        } else if (r2 < r1) {
            m_pictureSize = QSize(W, int(W / double(r1)));
            m_showSize = QSize(a, int(a / double(r1)));
        } else if (r2 > r1) {
            m_pictureSize = QSize(int(H * double(r1)), H);
            m_showSize = QSize(int(b * double(r1)), b);
        } else {
            m_pictureSize = m_showSize = QSize(0, 0);
            ZO_LOG_POS("ZoSampleThread::adjustSampleSize");
            writeLog("%s", "");
        }
    }
    // Both sides pass through evenUp after either mode's branch.
    m_pictureSize = QSize(evenUp(m_pictureSize.width()), evenUp(m_pictureSize.height()));
}

// ---- the show -------------------------------------------------------------

void ZoSampleThread::slideChangedCallback(SlideChangeNote *note)
{
    // The player calls this static function without any context, so the thread is found through
    // g_current. Notes arriving when none is current are dropped.
    ZoSampleThread *thread = g_current;
    if (note && thread && g_pptUsable)
        thread->onSlideChanged(*note);
}

void ZoSampleThread::onSlideChanged(const SlideChangeNote &note)
{
    // The flags are tried in order: first slide, last slide, index. Only an index note, and only
    // before a stop, updates the block, reports progress and can end the show.
    if ((note.flags & AtFirstSlide) && note.atFirst) {
        m_currentSlide = 1;
    } else if ((note.flags & AtLastSlide) && note.atLast) {
        m_currentSlide = int(m_slideCount);
    } else if ((note.flags & SlideIndexValid) && !m_stopRequested) {
        m_currentSlide = note.slideIndex;
        if (m_hasBlock)
            m_showBlock.setField<qint32>(offsetof(SlideShowBlock, currentSlide), note.slideIndex);
        emit SampleProgress(note.slideIndex, m_slideCount);
        // Example: with 12 slides, index 12 sends end and close at once.
        if (note.slideIndex == m_slideCount)
            endShow();
    }
}

void ZoSampleThread::nudgePane()
{
    ZoMsgBus::sendMessage(m_paneWindow, kActivate, 1);
    ZoMsgBus::sendMessage(m_paneWindow, kRightButtonDown, 2);
}

void ZoSampleThread::endShow()
{
    ZoMsgBus::sendMessage(m_msgWindow, PlayerEndShowMsg);
    ZoMsgBus::sendMessage(m_msgWindow, PlayerCloseMsg);
    nudgePane();
}


bool ZoSampleThread::startSample()
{
    quint32 activeX = 0, ufiControls = 0;
    // A failure to create the key is only logged, and the start goes on.
    if (!ZoRegistry::createKey(kSecurityKey)) {
        ZO_LOG_POS("ZoSampleThread::startSample");
        writeLog("%s", "");
    }
    // The current values are read first, so the restore after the lambda can put them back.
    ZoRegistry::readDword(kSecurityKey, QStringLiteral("DisableAllActiveX"), &activeX);
    ZoRegistry::readDword(kSecurityKey, QStringLiteral("UFIControls"), &ufiControls);
    if (!ZoRegistry::writeDword(kSecurityKey, QStringLiteral("DisableAllActiveX"), 0)
        || !ZoRegistry::writeDword(kSecurityKey, QStringLiteral("UFIControls"), 2)) {
        ZO_LOG_POS("ZoSampleThread::startSample");
        writeLog("%s", "");
    }

    // Every early return of the lambda still reaches the restore below, so the security values are
    // put back whether the start succeeds or fails.
    const bool result = [this] {
        if (m_recordMode && !m_recordControl->checkAudioFile())
            return false;
        if (m_recordMode && !m_recordControl->isAttached()) {
            // The recorder would never hear Record: the narration would be silent.
            ZO_LOG_POS("ZoSampleThread::startSample");
            writeLog("no control block, the recording does not start");
            m_blockFailure = blockFailureText(RecordControlBlock::key, m_recordControl->refused());
            return false;
        }
        m_karvex = createKarvex();
        if (!m_karvex) {
            ZO_LOG_POS("ZoSampleThread::startSample");
            writeLog("%s", "");
            return false;
        }
        m_karvex->setPowerPointMode(g_pptUsable);
        ZoPlayerHandle player = m_karvex->startPlayer(&ZoSampleThread::slideChangedCallback, m_presentationPath, 0, true);
        SlideShowInfo info;
        std::memset(&info, 0, sizeof info);
        // hasOwnTimings is set true before the call, so it stays true unless openPresentation
        // clears it.
        info.hasOwnTimings = true;
        if (!m_karvex->openPresentation(m_presentationPath, &info)) {
            m_stopRequested = true;
            // 101 becomes the result code when the presentation does not open; the same code is
            // used when it does not play.
            m_resultCode = 101;
            return false;
        }
        emit GetPPTInfoFinished(info.slideCount, info.hasOwnTimings);
        m_slideCount = info.slideCount;
        if (g_pptUsable)
            adjustSampleSize(info.width, info.height);
        else
            adjustSampleSize(m_viewerSlideSize.width(), m_viewerSlideSize.height());
        if (!createSlideShowBlock())
            return false;
        // The per-slide time matters only when the presentation has no timings of its own. A value
        // outside 0..100 seconds, such as -1 or 150, becomes 2.
        if (!info.hasOwnTimings && (m_settings.secondsPerSlide < 0 || m_settings.secondsPerSlide > 100))
            m_settings.secondsPerSlide = 2;
        // playShow takes the height before the width.
        if (!m_karvex->playShow(m_presentationPath, m_showSize.height(), m_showSize.width(),
                                float(m_settings.secondsPerSlide), m_recordMode)) {
            m_stopRequested = true;
            m_resultCode = 101;
            return false;
        }
        // Outside g_pptUsable, the player is resumed and the viewer's windows are found before the
        // loop starts.
        if (!g_pptUsable) {
            resumePlayer(player);
            findViewerWindows();
        }
        return true;
    }();

    if (!ZoRegistry::writeDword(kSecurityKey, QStringLiteral("DisableAllActiveX"), activeX)
        || !ZoRegistry::writeDword(kSecurityKey, QStringLiteral("UFIControls"), ufiControls)) {
        ZO_LOG_POS("ZoSampleThread::startSample");
        writeLog("%s", "");
    }
    return result;
}

void ZoSampleThread::findViewerWindows()
{
    // Up to 20 tries 100 ms apart, about 2 s; the post below goes out whether or not a window was
    // found.
    for (int i = 0; i < 20; ++i) {
        m_msgWindow = ZoMsgBus::findWindow(QStringLiteral("MsgClass"), QStringLiteral("MsgWindow"));
        if (ZoMsgBus::isWindow(m_msgWindow))
            break;
        msleep(100);
    }
    // Record mode starts the viewer paused; sampling starts it playing.
    ZoMsgBus::postMessage(m_msgWindow, m_recordMode ? PlayerPauseMsg : PlayerPlayMsg);
    ZoWinId screen = 0;
    // Up to 150 tries 200 ms apart, about 30 s; a stop request ends the search and skips the pane
    // lookup.
    for (int i = 0; i < 150; ++i) {
        if (m_stopRequested)
            return;
        screen = ZoMsgBus::findWindow(QStringLiteral("screenClass"));
        if (ZoMsgBus::isWindow(screen))
            break;
        msleep(200);
    }
    m_paneWindow = ZoMsgBus::findChild(screen, QStringLiteral("paneClassDC"));
}

void ZoSampleThread::viewerPass()
{
    // Each pass opens and closes with a tick and a nudge; between them the slide timer may advance
    // the show.
    ZoMsgBus::sendMessage(m_msgWindow, PlayerTickMsg);
    nudgePane();
    // This applies only when the block asks for timer advance. Example: with 2 s per slide, a pass
    // 2500 ms after the timer started sends next slide and restarts the timer. Unsigned
    // subtraction keeps the difference right across a wrap of the millisecond clock.
    if (m_hasBlock && m_showBlock.field<quint8>(offsetof(SlideShowBlock, timerAdvance))) {
        const quint32 now = ZoClock::ms();
        // A slide change seen by run sets the reset flag, so the next pass starts timing from now.
        if (m_slideTimerReset) {
            m_slideTimerStart = now;
            m_slideTimerReset = false;
        } else if ((now - m_slideTimerStart) / 1000 >= quint32(m_settings.secondsPerSlide)) {
            m_slideTimerStart = now;
            ZoMsgBus::sendMessage(m_msgWindow, PlayerNextSlideMsg);
            nudgePane();
        }
    }
    ZoMsgBus::sendMessage(m_msgWindow, PlayerTickMsg);
    nudgePane();
}

void ZoSampleThread::run()
{
    emit SampleInit();
    // The renderer is the import's until the task model opens the gate.
    while (!m_gateOpen) {
        if (m_stopRequested)
            return;
        msleep(kPollMs);
    }
    // From here requestStop reports true, and recorderFollowsShow may hold the recorder back for
    // the loop.
    m_running = true;

    // Taken before the show starts: a show that ends at once still wakes the first nap.
    quint64 seenEnds = ZoSlideBlocks::showEnds();
    // On a failed start the player is destroyed here, and run returns without emitting
    // SampleFinished.
    if (!startSample()) {
        emit SampleError(101);
        if (m_karvex)
            destroyKarvex(&m_karvex);
        m_running = false;
        return;
    }
    emit SampleStarted();
    // Outside record mode the watch has no folder, and its check never reports a problem.
    if (m_recordMode)
        m_folderWatch = ZoRecordFolderWatch(m_recordFolder);
    for (;;) {
        // The presenter learns it while still presenting, not after the show.
        if (m_recordMode && m_folderWatch.check()) {
            // check reports a problem only the first time, so this logs and signals once per
            // recording.
            ZO_LOG_POS("ZoSampleThread::run");
            writeLog("%s", m_folderWatch.reason().toUtf8().constData());
            emit RecordFilesFailed(m_folderWatch.reason());
        }
        if (m_stopRequested) {
            if (m_recordMode) {
                // The show's timeline ends where the narration ends, not after
                // the wait for the recorder's answer; a recorder change still
                // waiting for the show is left to Stop.
                if (g_pptUsable)
                    m_karvex->setShowState(2);
                m_recordControl->stopRecord();
            }
            // SlideEnd goes out before the viewer is closed. The end messages are sent only once,
            // guarded by m_endSent, which the viewer branch below shares.
            emit SlideEnd();
            if (!g_pptUsable) {
                if (!m_endSent) {
                    m_endSent = true;
                    endShow();
                }
                m_karvex->close();
            }
            break;
        }
        // Returns after at most 300 ms, sooner on a wake or on a show end counted past seenEnds.
        ZoSlideBlocks::napUntilShowEnds(kPollMs, &seenEnds);
        int code = 0;
        // A finished show stops the panel's timer, and the next pass takes the stop path. Without
        // a block, code 1 ends the loop as an error.
        if (m_hasBlock && m_showBlock.field<qint32>(offsetof(SlideShowBlock, state)) == ZoSlideBlocks::ShowFinished) {
            emit StopTimer();
            m_stopRequested = true;
        } else {
            code = m_hasBlock ? m_showBlock.field<qint32>(offsetof(SlideShowBlock, error)) : 1;
        }
        // Each pass overwrites the result code, including one set by on_RehearseResultError, with
        // this pass's code.
        m_resultCode = code;
        if (code != 0) {
            if (!m_recordMode) {
                // A sampled show that reports an error did start.
                m_notStarted = false;
                // An ErrorPictures caused by stopped drawing keeps that cause's text as the end
                // reason.
                const ZoRenderFailure why = ZoRenderFailure::lastShow();
                if (code == ZoSlideBlocks::ErrorPictures && why.cause == ZoRenderFailure::DrawingStopped)
                    m_endReason = why.drawingStoppedText();
            }
            // The recorder is stopped and the viewer closed as at a normal stop, but SlideEnd is
            // not emitted.
            if (m_recordMode)
                m_recordControl->stopRecord();
            emit SampleError(code);
            if (!g_pptUsable)
                m_karvex->close();
            break;
        }
        // Requests are applied before the recorder follows and before the state is read back, so
        // both the recorder and the reports match the show after this pass. Per the mapping below,
        // 1 plays and 2 pauses.
        if (g_pptUsable) {
            if (m_activateRequested.exchange(false))
                m_karvex->activateShow();
            // Sampling mode only marks the show as started and takes no play or pause requests.
            if (!m_recordMode) {
                m_notStarted = false;
                continue;
            }
            const int request = m_showRequest.exchange(NoShowRequest);
            if (request == ShowPlay)
                m_karvex->setShowState(1);
            else if (request == ShowPause)
                m_karvex->setShowState(2);
            followShowWithRecorder();
            const int state = m_karvex->showState();
            // The state is reported on every pass, not only when it changes.
            if (state == 2) {
                m_recordControl->noteShowPaused();
                emit PPTPause();
            } else if (state == 1) {
                m_recordControl->noteShowPlaying();
                emit PPTPlay();
                m_notStarted = false;
            }
            continue;
        }
        viewerPass();
        // This runs at most once. A zero count stops the show and breaks out; a nonzero count ends
        // the loop by its condition. The count is reported either way.
        while (m_slideCount == 0) {
            m_slideCount = m_showBlock.field<qint32>(offsetof(SlideShowBlock, slideCount));
            if (m_slideCount == 0)
                m_stopRequested = true;
            emit GetPPTInfoFinished(m_slideCount, false);
            if (m_slideCount == 0)
                break;
        }
        // The viewer's finished flag in the block also means stop.
        if (!m_stopRequested)
            m_stopRequested = m_showBlock.field<quint8>(offsetof(SlideShowBlock, finished)) != 0;
        if (m_stopRequested) {
            if (!m_endSent) {
                m_endSent = true;
                m_notStarted = false;
                endShow();
            }
            continue;
        }
        // An unchanged slide sleeps another 200 ms on top of the nap; a change is reported and
        // restarts the slide timer.
        const int current = m_showBlock.field<qint32>(offsetof(SlideShowBlock, currentSlide));
        if (current == m_currentSlide) {
            msleep(200);
        } else {
            m_currentSlide = current;
            emit SampleProgress(current, m_slideCount);
            m_slideTimerReset = true;
            m_slideTimerStart = 0;
        }
    }
    // Reached only through a break, with the player still existing.
    destroyKarvex(&m_karvex);
    // A recording stopped by its owner is ended, and its files written, only
    // as the player goes: that end can fail too.
    if (m_recordMode && !m_notStarted && m_resultCode == 0 && m_hasBlock) {
        // Example: a block error of 0 after the watch saw a full disk becomes ErrorFiles.
        int code = m_showBlock.field<qint32>(offsetof(SlideShowBlock, error));
        // Files written once the disk had room again still lack what could not
        // be written meanwhile (the narration's): the presenter was told it
        // could not be saved, and it is not converted.
        if (code == 0 && !m_folderWatch.cause().isEmpty())
            code = ZoSlideBlocks::ErrorFiles;
        // Only a nonzero code replaces the result and signals SampleError a second time after the
        // loop.
        if (code != 0) {
            m_resultCode = code;
            emit SampleError(code);
        }
    }
    m_running = false;
    // 102 if the show never started, otherwise the last result code, which is 0 on success.
    emit SampleFinished(m_notStarted ? 102 : int(m_resultCode));
}
