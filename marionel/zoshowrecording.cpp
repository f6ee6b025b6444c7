#include "zoshowrecording.h"

#include "zolog.h"
#include "zoslideblocks.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {
constexpr double ShortestEntry = 0.001;   // seconds
}

ZoShowRecording::ZoShowRecording(const Setup &setup, std::atomic<bool> *busyFlag)
    : m_setup(setup), m_busy(busyFlag)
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

QString ZoShowRecording::framePath(int slide) const
{
    return m_setup.recordFolder + QStringLiteral("frames/%1.png").arg(slide);
}

void ZoShowRecording::setChangeListener(std::function<void()> listener)
{
    QMutexLocker lock(&m_mutex);
    m_listener = std::move(listener);
}

void ZoShowRecording::closeEntry(qint64 now)
{
    double seconds = (now - m_entryStart) / 1000.0;
    if (m_setup.timedSlideSeconds > 0)
        seconds = qMin(seconds, m_setup.timedSlideSeconds);
    m_entryStart = now;
    if (seconds < ShortestEntry)
        return;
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
        if (m_state.load() == Playing)
            closeEntry(m_clock.elapsed());
        m_spanContinues = false;
        m_current = slide;
        listener = m_listener;
    }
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
        total = m_runOffset;
        listener = m_listener;
    }
    writeFiles(runs, spans, total);
    m_state.store(NoShow);
    if (listener)
        listener();
    if (m_busy)
        m_busy->store(false);
}

void ZoShowRecording::writeFiles(QVector<QVector<ZoShowFiles::SegmentEntry>> runs,
                                 QVector<ZoShowFiles::SlideSpan> spans, double total)
{
    const QString folder = m_setup.recordFolder;
    QString error;
    ZoShowFiles::removeSegments(folder);
    ZoShowFiles::MediaJob media;
    media.recordFolder = folder;
    media.entry = &m_setup.entry;
    media.sourcePath = m_setup.entry.source;
    media.pictureSize = m_setup.pictureSize;
    media.videoSoundToo = m_setup.videoSoundToo;
    media.spans = spans;
    for (int k = 0; k < runs.size() && error.isEmpty(); ++k) {
        const QString segment = folder + QStringLiteral("%1.bzp").arg(k + 1);
        media.segments << segment;
        if (!ZoShowFiles::writeSegment(segment, folder + QStringLiteral("frames"), runs.at(k)))
            error = segment;
    }
    if (error.isEmpty() && !ZoShowFiles::writeMediaFiles(media, &error) && error.isEmpty())
        error = folder;
    if (!error.isEmpty()) {
        ZO_LOG_POS("ZoShowRecording::end");
        writeLog("show file not written: %s", error.toUtf8().constData());
        ZoShowFiles::finishBlock(0, ZoSlideBlocks::ErrorFiles);
        return;
    }
    ZoShowFiles::finishBlock(float(total), 0);
}
