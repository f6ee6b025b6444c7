/*
 * Runs the viewer-mode player on its own thread and event loop. A registry of live players lets
 * resume() reject handles of destroyed players. For an import it fills the size block, then draws
 * pictures after the second start-export message and flags the block done. For a show it turns
 * play, pause, next and end messages into calls on the recording and writes the current slide and
 * finished flag into the show block. Every block access attaches by name anew, and a missing or
 * undersized block is logged and skipped.
 */
#include "zoviewerplayer.h"

#include "zolog.h"
#include "zonamedblock.h"
#include "zoshowrecording.h"
#include "zoslideblocks.h"
#include "zoviewerwindow.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cmath>
#include <cstddef>

namespace {

// The size the import asks for its pictures.
const QSize ImportRequest(640, 480);

// Guarded by its mutex, so a player cannot be started while it is being destroyed.
struct Players
{
    QMutex mutex;
    QSet<ZoViewerPlayer *> live;
};

Players &players()
{
    static Players p;
    return p;
}

// The request fitted to the slide's ratio, computed as the import does.
QSize fitted(const QSize &request, const QSize &slide)
{
    // A zero slide height makes r1 NaN; every comparison below is then false and the result is 0 x
    // 0.
    const float r1 = slide.height() != 0 ? float(slide.width()) / float(slide.height()) : NAN;
    const float r2 = float(request.width()) / float(request.height());
    if (std::fabs(r1 - r2) < 0.001f)
        return request;
    if (r2 < r1)
        return QSize(request.width(), int(request.width() / double(r1)));
    if (r2 > r1)
        return QSize(int(request.height() * double(r1)), request.height());
    return QSize(0, 0);
}

void logFailure(const char *function, const char *text)
{
    ZO_LOG_POS(function);
    writeLog("%s", text);
}

} // namespace

ZoViewerPlayer::ZoViewerPlayer()
{
    // The context lives on the player thread, so work queued to it runs inside run()'s exec()
    // loop.
    m_context.moveToThread(this);
    QMutexLocker lock(&players().mutex);
    players().live.insert(this);
}

ZoViewerPlayer::~ZoViewerPlayer()
{
    {
        QMutexLocker lock(&players().mutex);
        // Removed before stop(), so a resume() racing with the destructor finds the player gone
        // rather than restarting it.
        players().live.remove(this);
    }
    stop();
}

void ZoViewerPlayer::setImport(const ZoRenderEntry &entry, const std::atomic<bool> *cancel)
{
    m_importEntry = std::make_unique<ZoRenderEntry>(entry);
    m_cancel = cancel;
}

void ZoViewerPlayer::setShow(std::shared_ptr<ZoShowRecording> show, bool record)
{
    m_show = std::move(show);
    m_record = record;
}

bool ZoViewerPlayer::resume(ZoPlayerHandle handle)
{
    QMutexLocker lock(&players().mutex);
    auto *player = static_cast<ZoViewerPlayer *>(handle);
    if (!players().live.contains(player))
        return false;
    player->start();
    return true;
}

void ZoViewerPlayer::stop()
{
    // Queued, so a stop that comes before the loop runs is not lost.
    QMetaObject::invokeMethod(&m_context, [this] { exit(); }, Qt::QueuedConnection);
    wait();
}

void ZoViewerPlayer::run()
{
    if (m_importEntry)
        announceImport();
    // The pane is below its screen before the program can find either, and
    // the message windows, which the program looks for first, come last.
    ZoViewerWindow pane(QStringLiteral("paneClassDC"), QString());
    ZoViewerWindow screen(QStringLiteral("screenClass"), QString());
    pane.setParentWindow(screen.id());
    ZoViewerWindow info(QStringLiteral("MsgInfoClass"), QStringLiteral("MsgInfoWindow"),
                        [this](uint msg) { importMessage(msg); });
    ZoViewerWindow show(QStringLiteral("MsgClass"), QStringLiteral("MsgWindow"), [this](uint msg) { showMessage(msg); });
    // The four windows live on this stack frame and are destroyed when the event loop ends.
    exec();
}

// ---- import ---------------------------------------------------------------

void ZoViewerPlayer::announceImport()
{
    ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::SizeBlockKey));
    if (!block.attach() || block.size() < int(sizeof(SlideSizeBlock))) {
        logFailure("ZoViewerPlayer::announceImport", "import block missing");
        return;
    }
    m_pictureSize = fitted(ImportRequest, m_importEntry->points());
    auto *b = static_cast<SlideSizeBlock *>(block.data());
    b->width = m_pictureSize.width();
    b->height = m_pictureSize.height();
    b->slideCount = m_importEntry->package.shownSlides().size();
    b->exportHint = 0;
    b->exportDone = 0;
    // The release fence orders the size and count writes before windowReady, which the other side
    // reads as the signal that they are valid.
    std::atomic_thread_fence(std::memory_order_release);
    b->windowReady = 1;
}

void ZoViewerPlayer::importMessage(uint msg)
{
    switch (msg) {
    case PlayerStartExportMsg:
        // The second one starts the export; the sender is not kept waiting.
        if (++m_startExports == 2)
            QMetaObject::invokeMethod(&m_context, [this] { drawPictures(); }, Qt::QueuedConnection);
        break;
    case PlayerFinishExportMsg:
        m_importOver = true;
        break;
    default:   // the end-show between the two start messages; no export hint is given
        break;
    }
}

void ZoViewerPlayer::drawPictures()
{
    // A finish-export already received means the import no longer waits, so nothing is drawn.
    if (!m_importEntry || m_importOver)
        return;
    ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::SizeBlockKey));
    if (!block.attach() || block.size() < int(sizeof(SlideSizeBlock))) {
        logFailure("ZoViewerPlayer::drawPictures", "import block missing");
        return;
    }
    const QString folder = QString::fromUtf8(
        block.read8Bit(offsetof(SlideSizeBlock, pictureFolder), ZoSlideBlocks::PictureFolderBytes));
    ZoPaintJob job = m_importEntry->paintJob(folder, m_pictureSize, QStringLiteral("bmp"));
    job.cancel = m_cancel;
    QString error;
    // An empty folder from the block counts as a failure and is only logged.
    if (folder.isEmpty() || !ZoSlidePainter::replacePictures(job, &error)) {
        ZO_LOG_POS("ZoViewerPlayer::drawPictures");
        writeLog("pictures not drawn into %s: %s", folder.toUtf8().constData(), error.toUtf8().constData());
    }
    // Over either way: the import's own drawing that follows reports a failure.
    std::atomic_thread_fence(std::memory_order_release);
    static_cast<SlideSizeBlock *>(block.data())->exportDone = 1;
}

// ---- show -----------------------------------------------------------------

bool ZoViewerPlayer::updateShowBlock(const std::function<void(SlideShowBlock *)> &change)
{
    ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
    if (!block.attach() || block.size() < int(sizeof(SlideShowBlock))) {
        logFailure("ZoViewerPlayer::updateShowBlock", "show block gone");
        return false;
    }
    change(static_cast<SlideShowBlock *>(block.data()));
    return true;
}

void ZoViewerPlayer::slideShown(SlideChangeNote *note)
{
    if (note && (note->flags & SlideIndexValid)) {
        const int slide = note->slideIndex;
        updateShowBlock([slide](SlideShowBlock *b) { b->currentSlide = slide; });
    }
}

void ZoViewerPlayer::showMessage(uint msg)
{
    if (!m_show)
        return;
    switch (msg) {
    case PlayerPlayMsg:
        if (m_finished)
            break;
        // Outside recording, the recording is announced once, on the first play.
        if (!m_record && !m_started) {
            m_started = true;
            m_show->announce();
        }
        m_show->play();
        if (!m_record)
            updateShowBlock([](SlideShowBlock *b) { b->timerAdvance = 1; });
        break;
    case PlayerPauseMsg:
        m_show->pause();
        break;
    case PlayerNextSlideMsg:
        if (m_finished)
            break;
        // With slideCount 5, a next on slide 4 advances and a next on slide 5 finishes the show.
        // Later plays and nexts are ignored once m_finished is set.
        if (m_show->currentSlide() < m_show->slideCount()) {
            m_show->next();
            break;
        }
        // The last slide is over: its time stops here, the files come with the end.
        m_show->pause();
        m_finished = true;
        updateShowBlock([](SlideShowBlock *b) { b->finished = 1; });
        break;
    case PlayerEndShowMsg:
        m_show->end();
        break;
    default:   // the close that follows the end, and the ticks, need nothing more
        break;
    }
}
