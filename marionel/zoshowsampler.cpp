/*
 * Plays a show with no presenter on its own thread. It draws or reuses the frames, passing
 * makeFrames' progress to the callback as slide changes. It then lays the slides end to end with
 * their durations as a single run and writes the show's files. The destructor joins the thread,
 * and run clears the busy flag on every path.
 */
#include "zoshowsampler.h"

#include "zolog.h"
#include "zorenderfailure.h"
#include "zoshowfiles.h"
#include "zoslideblocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


ZoShowSampler::ZoShowSampler(const ZoShowFiles::ShowSetup &setup, float secondsPerSlide,
                             const std::atomic<bool> *cancel)
    : m_setup(setup), m_secondsPerSlide(secondsPerSlide), m_cancel(cancel)
{
}

ZoShowSampler::~ZoShowSampler()
{
    wait();
}

void ZoShowSampler::start(std::atomic<bool> *busyFlag)
{
    m_busy = busyFlag;
    m_thread = std::thread(&ZoShowSampler::run, this);
}

void ZoShowSampler::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ZoShowSampler::report(int slide, int count)
{
    if (!m_setup.callback)
        return;
    SlideChangeNote note{SlideIndexValid, slide, slide == 1, slide == count};
    m_setup.callback(&note);
}

void ZoShowSampler::run()
{
    const ZoRenderEntry &entry = m_setup.entry;
    const int count = entry.package.shownSlides().size();
    const QString folder = m_setup.recordFolder;
    QString error;
    // The show failure is cleared first, so lastShow never reports an earlier show's failure.
    ZoRenderFailure::reportShow(ZoRenderFailure());
    if (!QFileInfo::exists(entry.pdf()) || !QFileInfo::exists(entry.packagePath())) {
        ZO_LOG_POS("ZoShowSampler::run");
        writeLog("presentation entry gone: %s", entry.folder.toUtf8().constData());
        ZoShowFiles::finishBlock(0, ZoSlideBlocks::ErrorPresentation);
    } else if (!ZoShowFiles::makeFrames(entry, folder + QStringLiteral("frames"), m_setup.pictureSize,
                                        [this, count](int n) { report(n, count); }, m_cancel, &error)) {
        // A cancelled drawing leaves both the block and the show failure untouched; run only
        // clears the busy flag.
        if (!(m_cancel && m_cancel->load())) {
            ZO_LOG_POS("ZoShowSampler::run");
            writeLog("frames not drawn: %s", error.toUtf8().constData());
            ZoRenderFailure::reportShow(ZoRenderFailure::last());
            ZoShowFiles::finishBlock(0, ZoSlideBlocks::ErrorPictures);
        }
    } else if (!(m_cancel && m_cancel->load())) {
        const QVector<double> durations = ZoShowFiles::slideDurations(entry.package, m_secondsPerSlide);
        QVector<ZoShowFiles::SegmentEntry> segment;
        QVector<ZoShowFiles::SlideSpan> spans;
        double at = 0;
        // Slides follow with no gap: durations 2, 3 and 2 give spans 0-2, 2-5 and 5-7 and a total
        // of 7.
        for (int i = 0; i < count; ++i) {
            segment.append({i + 1, durations.at(i)});
            spans.append({i + 1, at, at + durations.at(i)});
            at += durations.at(i);
        }
        ZoShowFiles::writeShow(m_setup, {segment}, spans, at, "ZoShowSampler::run");
    }
    if (m_busy)
        m_busy->store(false);
}
