/*
 * Serves the presentation player interface from LibreOffice: a presentation is opened into a
 * render entry, whose slides are exported as pictures or played as a show. Every public operation
 * except close runs under m_operation, while m_cancel lets close stop a run or a drawing from
 * another thread. startPlayer stores the slide callback and path, isReady opens that path and
 * serves the viewer's import, and playShow reads its picture size and record folder from a shared
 * named block. A show goes to the viewer player, to a recording window or, in automation mode, to
 * a sampler, and g_showBusy is handed to the recording or sampler so only one show runs at a time.
 */
#include "zokarvex.h"

#include "zolibreoffice.h"
#include "zolog.h"
#include "zorenderfailure.h"
#include "zonamedblock.h"
#include "zoshowfiles.h"
#include "zoshowrecording.h"
#include "zoshowsampler.h"
#include "zoshowwindow.h"
#include "zoslideblocks.h"
#include "zoslidepainter.h"
#include "zoviewerplayer.h"

#include <QApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QFileInfo>

#include <cerrno>
#include <new>

namespace {

// One show at a time in the process.
std::atomic<bool> g_showBusy{false};

// A PowerPoint-mode player needs no thread: its handle only has to exist.
char g_automationPlayer;

// An absolute, cleaned path lets isOpen match two spellings of the same file, such as
// "talks/../deck.odp" and the full path of deck.odp.
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void logFailure(const char *function, const QString &text)
{
    ZO_LOG_POS(function);
    writeLog("%s", text.toUtf8().constData());
}

} // namespace

// The automation handle is the address of g_automationPlayer and needs no resuming; any other
// handle is given to ZoViewerPlayer::resume.
bool resumePlayer(ZoPlayerHandle handle)
{
    return handle == &g_automationPlayer || ZoViewerPlayer::resume(handle);
}

ZoKarvex::ZoKarvex() = default;

ZoKarvex::~ZoKarvex()
{
    close();
}

// The unnamed int and bool are ignored. In automation mode the placeholder handle is returned;
// otherwise any earlier viewer is stopped and replaced, and the new viewer's address is the
// handle.
ZoPlayerHandle ZoKarvex::startPlayer(SlideChangeCallback cb, const QString &path, int, bool)
{
    std::lock_guard<std::mutex> operation(m_operation);
    m_slideCallback = cb;
    m_playerPath = path;
    if (m_automation)
        return &g_automationPlayer;
    // Created here, started by resumePlayer.
    stopViewer();
    m_viewer = std::make_unique<ZoViewerPlayer>();
    return m_viewer.get();
}

// Each string is cut to capacity - 1 characters: with capacity 4 the version reads "12.". A
// capacity of 0 or less fails at once.
bool ZoKarvex::getPowerPointVersion(QString *version, QString *build, int capacity)
{
    const ZoLibreOffice::Probe p = ZoLibreOffice::probe();
    if (!p.usable || capacity <= 0)
        return false;
    if (version)
        *version = QStringLiteral("12.0").left(capacity - 1);
    if (build)
        *build = p.version.left(capacity - 1);
    return true;
}

bool ZoKarvex::isAutomationUsable()
{
    return ZoLibreOffice::probe().usable;
}

bool ZoKarvex::isOpen(const QString &path) const
{
    return m_entry && m_entry->source == cleanAbsolute(path);
}

// The old entry is dropped first, so after a failed open isOpen is false for every path. Callers
// hold m_operation.
bool ZoKarvex::openEntry(const QString &path)
{
    m_entry.reset();
    if (!ZoLibreOffice::probe().usable)
        return false;
    // Its slides are drawn next: the drawing processes start while LibreOffice works.
    ZoSlidePainter::prepare();
    auto entry = std::make_unique<ZoRenderEntry>();
    if (!ZoRenderCache::open(path, &m_cancel, entry.get()))
        return false;
    m_entry = std::move(entry);
    return true;
}

bool ZoKarvex::openPresentation(const QString &path, SlideShowInfo *info)
{
    std::lock_guard<std::mutex> operation(m_operation);
    if (!openEntry(path))
        return false;
    if (info) {
        const QSize points = m_entry->points();
        info->slideCount = m_entry->package.shownSlides().size();
        info->width = points.width();
        info->height = points.height();
        // The viewer's slides are advanced by the program's timer.
        info->hasOwnTimings = m_automation && m_entry->package.hasOwnTimings();
    }
    return true;
}

bool ZoKarvex::exportSlides(const QString &path, const QString &folder, const QString &format, int width, int height)
{
    if (format.compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0) {
        logFailure("ZoKarvex::exportSlides", QStringLiteral("format not supported: %1").arg(format));
        return false;
    }
    std::lock_guard<std::mutex> operation(m_operation);
    // A presentation already open under the same path is reused; another path replaces the entry.
    if (!isOpen(path) && !openEntry(path))
        return false;
    ZoPaintJob job = m_entry->paintJob(folder, QSize(width, height), QStringLiteral("bmp"));
    // The callback is copied now, so a later setProgressCallback does not reach a running export;
    // a null callback is skipped.
    const ExportProgressCallback progress = m_progress;
    job.progress = [progress](int n) {
        if (progress)
            progress(n);
    };
    job.cancel = &m_cancel;
    QString error;
    int systemError = 0;
    if (!ZoSlidePainter::replacePictures(job, &error, &systemError)) {
        logFailure("ZoKarvex::exportSlides", error);
        // A full disk or an exhausted quota is reported as NoSpace with the cleaned target folder,
        // besides the log line.
        if (systemError == ENOSPC || systemError == EDQUOT) {
            ZoRenderFailure full;
            full.cause = ZoRenderFailure::NoSpace;
            full.folder = QDir::cleanPath(folder);
            ZoRenderFailure::report(full);
        }
        return false;
    }
    return true;
}

void ZoKarvex::setProgressCallback(ExportProgressCallback cb)
{
    m_progress = cb;
}

bool ZoKarvex::playShow(const QString &path, int, int, float secondsPerSlide, bool record)
{
    std::lock_guard<std::mutex> operation(m_operation);
    ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
    // The block must hold at least a whole SlideShowBlock before its fields are read; the slide
    // count is written back into it for viewer shows.
    if (!block.attach() || block.size() < int(sizeof(SlideShowBlock))) {
        logFailure("ZoKarvex::playShow", block.refused() ? block.errorString() : QStringLiteral("no show block"));
        return false;
    }
    auto *b = static_cast<SlideShowBlock *>(block.data());
    QSize picture(b->width, b->height);
    QString folder = block.readUtf16(offsetof(SlideShowBlock, recordFolder), ZoSlideBlocks::RecordFolderChars);
    const bool videoSoundToo = b->office2010OrLater != 0;

    if (!isOpen(path)) {
        logFailure("ZoKarvex::playShow", QStringLiteral("not the open presentation: %1").arg(path));
        return false;
    }
    // The trailing slash lets makeShowFrames append "frames" as a subfolder.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The root folder is refused, and the folder must be creatable and writable.
    if (folder == QLatin1String("/") || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        logFailure("ZoKarvex::playShow", QStringLiteral("record folder not usable: %1").arg(folder));
        return false;
    }
    // Only when both sides are 0 does the picture take the entry's pixels96 size; one zero side
    // stays as given.
    if (picture.width() == 0 && picture.height() == 0)
        picture = m_entry->pixels96();
    // exchange returns the old flag, so true means a show already runs. Every failure below sets
    // it back to false; a started show keeps it set.
    if (g_showBusy.exchange(true)) {
        logFailure("ZoKarvex::playShow", QStringLiteral("another show runs"));
        return false;
    }
    stopShow();
    ZoShowFiles::ShowSetup setup;
    setup.entry = *m_entry;
    setup.recordFolder = folder;
    setup.pictureSize = picture;
    setup.videoSoundToo = videoSoundToo;
    setup.callback = m_slideCallback;
    if (!m_automation) {
        if (!record)
            setup.timedSlideSeconds = secondsPerSlide > 0 && secondsPerSlide <= 100 ? secondsPerSlide : 2;
        if (!startViewerShow(setup, record)) {
            g_showBusy.store(false);
            return false;
        }
        b->slideCount = setup.entry.package.shownSlides().size();
        return true;
    }
    if (record) {
        if (startRecording(setup))
            return true;
        g_showBusy.store(false);
        return false;
    }
    // In automation mode an unrecorded show is sampled on its own, with the busy flag and the
    // cancel flag.
    m_sampler = std::make_unique<ZoShowSampler>(setup, secondsPerSlide, &m_cancel);
    m_sampler->start(&g_showBusy);
    return true;
}

bool ZoKarvex::makeShowFrames(const ZoShowFiles::ShowSetup &setup)
{
    QString error;
    if (ZoShowFiles::makeFrames(setup.entry, setup.recordFolder + QStringLiteral("frames"), setup.pictureSize, {},
                                &m_cancel, &error))
        return true;
    logFailure("ZoKarvex::playShow", error);
    return false;
}

// The viewer plays the show the program steers by messages: advanced by
// the program's timer when sampled, by the presenter when recorded.
bool ZoKarvex::startViewerShow(ZoShowFiles::ShowSetup setup, bool record)
{
    if (!m_viewer) {
        logFailure("ZoKarvex::playShow", QStringLiteral("no viewer player"));
        return false;
    }
    // The viewer's slideShown replaces the program's callback in this copy of the setup.
    setup.callback = &ZoViewerPlayer::slideShown;
    if (record) {
        if (!startRecording(setup))
            return false;
    } else {
        if (!makeShowFrames(setup))
            return false;
        // A sampled viewer show gets a recording without a show window.
        m_recording = std::make_shared<ZoShowRecording>(setup, &g_showBusy);
    }
    m_viewer->setShow(m_recording, record);
    return true;
}

bool ZoKarvex::startRecording(const ZoShowFiles::ShowSetup &setup)
{
    if (!makeShowFrames(setup))
        return false;
    // The show window needs a QApplication; a plain core application fails here.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) {
        logFailure("ZoKarvex::playShow", QStringLiteral("no GUI for the show window"));
        return false;
    }
    auto show = std::make_shared<ZoShowRecording>(setup, &g_showBusy);

    // The window is made on the GUI thread; a GUI thread that does not get
    // to it within 5 s finds the request given up.
    struct Request
    {
        QMutex mutex;
        QSemaphore done;
        bool givenUp = false;
        QPointer<ZoShowWindow> window;
    };
    // Shared between this thread and the queued lambda, the request outlives a caller that gave
    // up. Under its mutex either the window is made before the check below, or givenUp is set
    // first and the lambda makes nothing.
    auto request = std::make_shared<Request>();
    auto create = [show, request] {
        QMutexLocker lock(&request->mutex);
        if (request->givenUp)
            return;
        auto *window = new ZoShowWindow(show);
        const QPointer<ZoShowWindow> guarded(window);
        // The listener may fire on any thread: it queues the refresh onto the GUI thread, and the
        // QPointer skips a window already destroyed.
        show->setChangeListener([guarded] {
            QMetaObject::invokeMethod(
                qApp, [guarded] { if (guarded) guarded->refresh(); }, Qt::QueuedConnection);
        });
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window->setGeometry(screen->geometry());
        // A frameless window over the screen, not the full-screen state. Window
        // managers still take it for a full-screen one (openbox puts it, while
        // focused, above every "stays on top" window): the record panel stays
        // above it as its transient (ZoRecordWidget::showEvent).
        window->show();
        request->window = window;
        request->done.release();
    };
    // On the GUI thread the window is made directly; queuing and then waiting would block the
    // event loop that has to run the request.
    if (QThread::currentThread() == app->thread()) {
        create();
    } else {
        QMetaObject::invokeMethod(app, create, Qt::QueuedConnection);
        if (!request->done.tryAcquire(1, 5000)) {
            // The window may have been made just after the wait timed out, so the result is
            // checked again under the mutex.
            QMutexLocker lock(&request->mutex);
            if (!request->window) {
                request->givenUp = true;
                logFailure("ZoKarvex::playShow", QStringLiteral("show window not made within 5 s"));
                return false;
            }
        }
    }
    m_window = request->window;
    m_recording = show;
    show->announce();
    return true;
}

void ZoKarvex::setShowState(int state)
{
    if (!m_recording)
        return;
    // Other state values are ignored.
    if (state == ZoShowRecording::Playing)
        m_recording->play();
    else if (state == ZoShowRecording::Paused)
        m_recording->pause();
}

int ZoKarvex::showState()
{
    return m_recording ? m_recording->state() : ZoShowRecording::NoShow;
}

void ZoKarvex::activateShow()
{
    // The raise and activation are queued to the GUI thread; a window destroyed meanwhile is
    // skipped.
    if (!qApp)
        return;
    const QPointer<ZoShowWindow> window = m_window;
    QMetaObject::invokeMethod(
        qApp,
        [window] {
            if (window) {
                window->raise();
                window->activateWindow();
            }
        },
        Qt::QueuedConnection);
}

void ZoKarvex::setPowerPointMode(bool automation)
{
    m_automation = automation;
}

bool ZoKarvex::isReady()
{
    std::lock_guard<std::mutex> operation(m_operation);
    // Without a player path, or when the path cannot be opened, the player is not ready.
    if (m_playerPath.isEmpty() || !(isOpen(m_playerPath) || openEntry(m_playerPath)))
        return false;
    // The import handshake is served from the deck opened here.
    if (m_viewer)
        m_viewer->setImport(*m_entry, &m_cancel);
    return true;
}

void ZoKarvex::stopViewer()
{
    if (m_viewer) {
        m_viewer->stop();
        m_viewer.reset();
    }
}

void ZoKarvex::stopShow()
{
    if (m_recording) {
        m_recording->end();
        m_recording.reset();
    }
    if (m_sampler) {
        // Waiting for the sampler before dropping it keeps its run from outliving this object.
        m_sampler->wait();
        m_sampler.reset();
    }
}

// May come from another thread while an operation works: the cancel flag
// stops a run or a drawing, and the object is released only after it returned.
void ZoKarvex::close()
{
    // The flag is set before the lock is taken, so an operation holding m_operation stops and
    // releases it; it is cleared afterwards so later operations run.
    m_cancel.store(true);
    std::lock_guard<std::mutex> operation(m_operation);
    // A message the player is answering (an end writing its files) finishes first.
    stopViewer();
    stopShow();
    m_entry.reset();
    m_cancel.store(false);
}

ZoKarvexInterface *createKarvex()
{
    // Allocation failure yields null instead of an exception.
    return new (std::nothrow) ZoKarvex();
}

void destroyKarvex(ZoKarvexInterface **object)
{
    // A null pointer or null object is ignored; the caller's pointer is cleared, so a second
    // destroy does nothing.
    if (!object || !*object)
        return;
    delete *object;
    *object = nullptr;
}
