/*
 * The fake conversion job builds its run as a list of closures, each emitting one converter
 * signal, and runFrom plays them one at a time on the event loop, kStepMs apart, keeping the next
 * index in m_next so that pause, resume and the import gate can continue where the run left off.
 * start() plays the show path, whose second step waits until SummaryThreadFinished opens the gate;
 * convertSlideImages() plays the path without the show. The fake import runs on its own thread,
 * takes queued items under a mutex, writes numbered BMP pictures and reports each item.
 * ZoFakeEngine registers itself as the current factory while it exists and keeps every converter
 * and import it creates.
 */
#include "zoenginefakes.h"

#include "zoplatform.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

namespace {
constexpr int kStepMs = 5;
}

ZoFakeConverter::ZoFakeConverter(const QString &script, const QString &workFolder)
    : script(script), m_workFolder(workFolder)
{
    // The gate opens once and stays open. If runFrom already stopped at it, the run continues from
    // the step it kept; if the signal comes earlier, runFrom passes step 1 without stopping.
    connect(this, &ZoPPTConveter::SummaryThreadFinished, this, [this] {
        m_gateOpen = true;
        if (m_waitingAtGate) {
            m_waitingAtGate = false;
            QTimer::singleShot(kStepMs, this, [this] { runFrom(m_next); });
        }
    });
}

void ZoFakeConverter::setSampleTask(const QString &presentationPath, const QString &targetName,
                                    const SampleSettings &s)
{
    presentation = presentationPath;
    target = targetName;
    settings = s;
}

void ZoFakeConverter::setSampleSize(int width, int height)
{
    sampleSize = QSize(width, height);
}

// Only the segment list and target name are kept; the other arguments do not change what the fake
// plays.
void ZoFakeConverter::setRecordResult(const QStringList &segs, const QString &, const QString &, const QSize &,
                                      const BackgroundSoundSettings &, const QString &targetName)
{
    segments = segs;
    target = targetName;
}

void ZoFakeConverter::setSlideImages(const QStringList &pictures, int, int, const QString &targetName)
{
    slides = pictures;
    target = targetName;
}

void ZoFakeConverter::convertSlideImages()
{
    oneStep = true;
    // This path sets the output before any step runs, while the show path sets it only in its last
    // successful step.
    m_output = m_workFolder + target;
    QTimer::singleShot(kStepMs, this, [this] { runFrom(0); });
}

// The list is rebuilt on every call from script and m_playsShow, and runFrom indexes into it, so
// both must stay the same during a run. Example: start() with "ok" gives ten steps (show start,
// convertStarted, GetItemInfoFinished, progress 0.2, a log line, progress 0.5, duration, a log
// line, progress 1.0, end), and convertSlideImages() with "ok" gives eight.
QList<std::function<void()>> ZoFakeConverter::steps()
{
    // progress and log return closures, so each value is bound when the list is built and emitted
    // only when its step runs.
    const auto progress = [this](double x) { return [this, x] { emit convertProgress(x); }; };
    const auto log = [this](const char *text) { return [this, text] { emit logAdvise(QByteArray(text), true); }; };
    QList<std::function<void()>> s;
    if (m_playsShow) {
        s << [this] { emit ConvertsampleThreadStart(); };
        if (script == QLatin1String("nostart")) {
            s << [this] {
                emit SampleError(101);
                emit logAdvise("The slide show of " + presentation.toUtf8() + " could not be started.\n", true);
                emit convertFinished(101, QProcess::NormalExit);
            };
            return s;
        }
        s << [this] { emit convertStarted(); } << [this] { emit GetItemInfoFinished(3, true); };
    } else {
        s << [this] { emit convertStarted(); };
    }
    if (script == QLatin1String("giveup")) {
        s << [this] { emit convertFinished(102, QProcess::NormalExit); };
        return s;
    }
    s << progress(0.2) << log("frame=  10 fps=5 q=2.0 size=  1kB time=00:00:01.00 bitrate= 8.0kbits/s\r");
    // The length is known once the show is sampled, before any failure.
    const QLatin1String measured("measured ");
    // "measured fail" plays "fail" with durationTime(4.0) right after the first log line. Any
    // script without the prefix leaves plot equal to script and adds no duration step here.
    const QString plot = script.startsWith(measured) ? script.mid(measured.size()) : script;
    if (plot != script)
        s << [this] { emit durationTime(4.0, true); };
    if (plot == QLatin1String("hold"))
        return s << [] {};
    if (plot == QLatin1String("crash"))
        return s << progress(0.3) << [this] { emit convertFinished(-1, QProcess::CrashExit); };
    if (plot == QLatin1String("fail")) {
        return s << progress(0.4) << log("Unknown encoder 'nosuchcodec'\n") << log("Unknown encoder 'nosuchcodec'\n")
                 << [this] { emit convertFinished(1, QProcess::NormalExit); };
    }
    return s << progress(0.5) << [this] { emit durationTime(4.0, true); } << log("merge keeps the video stream\n")
             << progress(1.0) << [this] {
                    // On the show path outputFile() stays empty until this step, so only a run
                    // that ends with 0 names an output.
                    if (m_output.isEmpty())
                        m_output = m_workFolder + target;
                    emit convertFinished(0, QProcess::NormalExit);
                };
}

void ZoFakeConverter::runFrom(int step)
{
    // A stopped or paused run schedules nothing; m_next keeps the step to continue from, which
    // resume() uses.
    if (m_stopped || m_paused)
        return;
    // Step 0 of the show path has run, and step 1 (convertStarted) waits for the gate; m_next
    // keeps 1 for the gate's slot.
    if (m_playsShow && step == 1 && !m_gateOpen) {
        m_next = step;
        m_waitingAtGate = true;
        return;
    }
    const auto all = steps();
    if (step >= all.size())
        return;
    // m_next moves on before the step runs, so a slot that pauses the job from inside the step's
    // signal leaves the following step to resume from, and the step is not repeated.
    m_next = step + 1;
    all.at(step)();
    if (script.endsWith(QLatin1String("hold")) && m_next >= all.size())
        return;
    QTimer::singleShot(kStepMs, this, [this] { runFrom(m_next); });
}

void ZoFakeConverter::start()
{
    ++starts;
    m_playsShow = true;
    QTimer::singleShot(kStepMs, this, [this] { runFrom(0); });
}

void ZoFakeConverter::stop()
{
    // Nothing clears m_stopped, so a stopped job never plays again; a timer already pending finds
    // the flag and returns.
    ++stops;
    m_stopped = true;
    emit TRANZOStarted(3);
}

void ZoFakeConverter::pause()
{
    ++pauses;
    m_paused = true;
    emit TRANZOStarted(2);
}

void ZoFakeConverter::resume()
{
    ++resumes;
    // Every call is counted, but only a paused job schedules a step, so a resume without a pause
    // does not start a second chain of timers.
    if (!m_paused)
        return;
    m_paused = false;
    emit TRANZOStarted(1);
    QTimer::singleShot(kStepMs, this, [this] { runFrom(m_next); });
}

// ---- import ---------------------------------------------------------------

std::atomic<int> ZoFakeImport::delayMs{0};
// The statics are shared by every import and read on the import thread, hence atomic.
std::atomic<int> ZoFakeImport::slideCount{3};

ZoFakeImport::ZoFakeImport() = default;

ZoFakeImport::~ZoFakeImport()
{
    // The thread is stopped and joined before the queue and mutex it uses are destroyed.
    stop();
    wait();
}

void ZoFakeImport::addItems(const QStringList &sources, const QStringList &folders, const QStringList &keys,
                            quint64, const QVector<QSize> &sizes)
{
    // Counted outside the lock, as addCalls is touched only on the GUI thread. A missing folder,
    // key or size at an index becomes an empty string or an invalid QSize through value().
    ++addCalls;
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < sources.size(); ++i)
        m_queue.append({sources.at(i), folders.value(i), keys.value(i), sizes.value(i)});
}

void ZoFakeImport::dequeueItem(const QString &taskKey)
{
    QMutexLocker lock(&m_mutex);
    // Walking back from the end keeps the indices still to visit valid after a removal; every item
    // with the key is removed.
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        if (m_queue.at(i).key == taskKey)
            m_queue.remove(i);
    }
}

void ZoFakeImport::stop()
{
    // Only a flag; run() notices it during an item's delay, within 10 ms.
    m_stop = true;
}

void ZoFakeImport::run()
{
    emit DragdropPermission(false);
    for (;;) {
        Item item;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.isEmpty())
                break;
            // The lock is dropped before the delay, so addItems and dequeueItem on the GUI thread
            // do not wait for it.
            item = m_queue.takeFirst();
        }
        for (int waited = 0; waited < delayMs && !m_stop; waited += 10)
            msleep(10);
        if (m_stop) {
            QMutexLocker lock(&m_mutex);
            // The item goes back to the front and the flag is cleared, so a later start takes up
            // this item first and is not stopped at once. No AllItemsFinished is emitted on a
            // stop.
            m_queue.prepend(item);
            emit DragdropPermission(true);
            m_stop = false;
            return;
        }
        const QFileInfo source(item.source);
        // A failing source is reported only by removeItem; it gets no pictures and no summary
        // signal.
        if (!source.exists() || source.size() == 0 || source.fileName().contains(QLatin1String("broken"))) {
            emit removeItem(item.key);
            continue;
        }
        QDir().mkpath(item.folder);
        const int count = slideCount;
        for (int n = 1; n <= count; ++n) {
            QImage picture(item.size, QImage::Format_RGB32);
            // Hues step by 40 degrees (slide 1 at 40, slide 2 at 80, slide 3 at 120), so
            // neighbouring slides differ in colour.
            picture.fill(QColor::fromHsv(n * 40 % 360, 200, 200));
            picture.save(QDir(item.folder).filePath(QStringLiteral("%1.bmp").arg(n)), "BMP");
        }
        emit deckRead(item.key, ZoPlatform::fileStamp(item.source));
        emit GetItemSummaryFinished(item.source, item.folder, item.size.width(), item.size.height(), count, true);
    }
    emit AllItemsFinished();
    emit DragdropPermission(true);
}

// ---- factory --------------------------------------------------------------

ZoFakeEngine::ZoFakeEngine()
{
    // The factory's current engine is this object until the destructor sets it to nullptr.
    ZoEngineFactory::setCurrent(this);
}

ZoFakeEngine::~ZoFakeEngine()
{
    ZoEngineFactory::setCurrent(nullptr);
}

ZoPPTConveter *ZoFakeEngine::createConverter(ZomProfileData *, const QString &workFolder, double, double)
{
    // Scripts are used front first: with scripts {"fail"} the first converter plays "fail" and
    // every later one "ok". The QPointer entries turn null once a converter is deleted.
    auto *converter = new ZoFakeConverter(scripts.isEmpty() ? QStringLiteral("ok") : scripts.takeFirst(), workFolder);
    converters.append(converter);
    return converter;
}

PPTSummaryThread *ZoFakeEngine::createSummaryThread()
{
    auto *import = new ZoFakeImport;
    imports.append(import);
    return import;
}
