/*
 * Records a live show on a clock that counts only while playing. Each slide shown while playing
 * closes into an entry of the current run and a span on the joined timeline; pause closes the run,
 * and end passes runs, spans and total to ZoShowFiles::writeShow once. A mutex guards this state,
 * which the GUI and sampling threads share.
 */
#include "zoshowrecording.h"

#include <QFile>
#include <QMutexLocker>

namespace {
// A slide left within a millisecond adds neither an entry nor a span.
constexpr double ShortestEntry = 0.001;   // seconds

// Every frame is read once at construction; a missing file leaves an empty array, which frame
// turns into a null image.
QVector<QByteArray> readFrames(const ZoShowRecording::Setup &setup)
{
    QVector<QByteArray> frames;
    const int count = setup.entry.package.shownSlides().size();
    for (int slide = 1; slide <= count; ++slide) {
        QFile file(setup.recordFolder + QStringLiteral("frames/%1.png").arg(slide));
        frames << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return frames;
}
} // namespace

ZoShowRecording::ZoShowRecording(const Setup &setup, std::atomic<bool> *busyFlag)
    : m_setup(setup), m_frames(readFrames(setup)), m_busy(busyFlag)
{
    m_clock.start();
}

int ZoShowRecording::slideCount() const
{
    return m_setup.entry.package.shownSlides().size();
}

int ZoShowRecording::currentSlide() const
{
    QMutexLocker lock(&m_mutex);
    return m_current;
}

QImage ZoShowRecording::frame(int slide) const
{
    return QImage::fromData(m_frames.value(slide - 1), "PNG");
}

void ZoShowRecording::setChangeListener(std::function<void()> listener)
{
    QMutexLocker lock(&m_mutex);
    m_listener = std::move(listener);
}

void ZoShowRecording::closeEntry(qint64 now)
{
    // With timed slides a late advance is cut to the timer: 5.3 s measured at 5 s per slide
    // records 5 s.
    double seconds = (now - m_entryStart) / 1000.0;
    if (m_setup.timedSlideSeconds > 0)
        seconds = qMin(seconds, m_setup.timedSlideSeconds);
    m_entryStart = now;
    if (seconds < ShortestEntry)
        return;
    // Spans sit on the joined timeline of all closed runs: after 12 s already recorded, the next
    // run's first entry starts at 12 s.
    const double start = m_runOffset + m_runLength;
    // The recorded timeline leaves the pause out: a slide resumed after a
    // pause goes on in its span, so its sounds are placed once.
    if (m_spanContinues && !m_spans.isEmpty() && m_spans.last().slide == m_current)
        m_spans.last().end = start + seconds;
    else
        m_spans.append({m_current, start, start + seconds});
    m_spanContinues = false;
    m_run.append({m_current, seconds});
    m_runLength += seconds;
}

void ZoShowRecording::closeRun()
{
    if (!m_run.isEmpty())
        m_runs.append(m_run);
    m_runOffset += m_runLength;
    m_run.clear();
    m_runLength = 0;
}

void ZoShowRecording::play()
{
    QMutexLocker lock(&m_mutex);
    if (m_ended || m_state.load() == Playing)
        return;
    m_entryStart = m_clock.elapsed();
    // Set when play resumes on the slide of the last span, so closeEntry extends that span instead
    // of adding a new one.
    m_spanContinues = !m_spans.isEmpty() && m_spans.last().slide == m_current;
    m_state.store(Playing);
}

void ZoShowRecording::pause()
{
    QMutexLocker lock(&m_mutex);
    if (m_ended || m_state.load() != Playing)
        return;
    const qint64 now = m_clock.elapsed();
    closeEntry(now);
    closeRun();
    m_state.store(Paused);
}

void ZoShowRecording::togglePlay()
{
    if (m_state.load() == Playing)
        pause();
    else
        play();
}

void ZoShowRecording::next()
{
    // The target is read under the lock, which is released before end or goTo runs because both
    // take the lock themselves.
    int target = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_ended)
            return;
        target = m_current + 1;
    }
    if (target > slideCount())
        end();
    else
        goTo(target);
}

void ZoShowRecording::previous()
{
    int target = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_ended || m_current <= 1)
            return;
        target = m_current - 1;
    }
    goTo(target);
}

void ZoShowRecording::announce()
{
    goTo(currentSlide());
}

void ZoShowRecording::goTo(int slide)
{
    std::function<void()> listener;
    {
        QMutexLocker lock(&m_mutex);
        if (m_ended)
            return;
        // Leaving a slide while playing closes its entry; while paused, pause has already closed
        // it.
        if (m_state.load() == Playing)
            closeEntry(m_clock.elapsed());
        m_spanContinues = false;
        m_current = slide;
        listener = m_listener;
    }
    // The callback and listener run without the lock held, so they can call back into this object.
    if (m_setup.callback) {
        SlideChangeNote note{SlideIndexValid, slide, slide == 1, slide == slideCount()};
        m_setup.callback(&note);
    }
    if (listener)
        listener();
}

void ZoShowRecording::end()
{
    QVector<QVector<ZoShowFiles::SegmentEntry>> runs;
    QVector<ZoShowFiles::SlideSpan> spans;
    double total = 0;
    std::function<void()> listener;
    {
        QMutexLocker lock(&m_mutex);
        if (m_ended)
            return;
        m_ended = true;
        if (m_state.load() == Playing) {
            const qint64 now = m_clock.elapsed();
            closeEntry(now);
            closeRun();
        }
        runs = m_runs;
        spans = m_spans;
        // After closeRun the offset holds every recorded second, which makes it the show's total.
        total = m_runOffset;
        listener = m_listener;
    }
    ZoShowFiles::writeShow(m_setup, runs, spans, total, "ZoShowRecording::end");
    m_state.store(NoShow);
    if (listener)
        listener();
    if (m_busy)
        m_busy->store(false);
}
