#include "zoshowsampler.h"

#include "zolog.h"
#include "zonamedblock.h"
#include "zoshowfiles.h"
#include "zoslideblocks.h"
#include "zoslidepainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>
#include <numeric>

ZoShowSampler::ZoShowSampler(const Setup &setup, const std::atomic<bool> *cancel)
    : m_setup(setup), m_cancel(cancel)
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

bool ZoShowSampler::makeFrames(const QString &framesFolder, int count, QString *error)
{
    bool present = true;
    for (int i = 1; present && i <= count; ++i)
        present = QImageReader(QStringLiteral("%1/%2.png").arg(framesFolder).arg(i)).size() == m_setup.pictureSize;
    if (present) {
        for (int i = 1; i <= count; ++i)
            report(i, count);
        return true;
    }
    ZoPaintJob job;
    job.pdf = m_setup.entry.pdf();
    job.count = count;
    job.size = m_setup.pictureSize;
    job.defaultSize = m_setup.entry.pixels96();
    job.folder = framesFolder;
    job.format = QStringLiteral("png");
    job.progress = [this, count](int n) { report(n, count); };
    job.cancel = m_cancel;
    return ZoSlidePainter::paint(job, error);
}

void ZoShowSampler::finish(float duration, int state, int error)
{
    ZoNamedBlock block(QString::fromLatin1(ZoSlideBlocks::ShowBlockKey));
    if (!block.attach() || block.size() < int(sizeof(SlideShowBlock))) {
        ZO_LOG_POS("ZoShowSampler::finish");
        writeLog("show block gone");
        return;
    }
    auto *b = static_cast<SlideShowBlock *>(block.data());
    if (error != 0) {
        b->error = error;
        return;
    }
    b->duration = duration;
    // The program reads state 3 as "duration is there".
    std::atomic_thread_fence(std::memory_order_release);
    b->state = state;
}

void ZoShowSampler::run()
{
    const ZoRenderEntry &entry = m_setup.entry;
    const int count = entry.package.shownSlides().size();
    const QString folder = m_setup.recordFolder;
    QString error;
    if (!QFileInfo::exists(entry.pdf()) || !QFileInfo::exists(entry.packagePath())) {
        ZO_LOG_POS("ZoShowSampler::run");
        writeLog("presentation entry gone: %s", entry.folder.toUtf8().constData());
        finish(0, 0, ZoSlideBlocks::ErrorPresentation);
    } else if (!makeFrames(folder + QStringLiteral("frames"), count, &error)) {
        if (!(m_cancel && m_cancel->load())) {
            ZO_LOG_POS("ZoShowSampler::run");
            writeLog("frames not drawn: %s", error.toUtf8().constData());
            finish(0, 0, ZoSlideBlocks::ErrorPictures);
        }
    } else if (!(m_cancel && m_cancel->load())) {
        const QVector<double> durations = ZoShowFiles::slideDurations(entry.package, m_setup.secondsPerSlide);
        QVector<ZoShowFiles::SegmentEntry> segment;
        ZoShowFiles::MediaJob media;
        double at = 0;
        for (int i = 0; i < count; ++i) {
            segment.append({i + 1, durations.at(i)});
            media.spans.append({i + 1, at, at + durations.at(i)});
            at += durations.at(i);
        }
        // Segments of an earlier run must not join this one.
        for (int n = 2; QFile::remove(QStringLiteral("%1%2.bzp").arg(folder).arg(n)); ++n) {
        }
        const QString segmentPath = folder + QStringLiteral("1.bzp");
        media.recordFolder = folder;
        media.entry = &entry;
        media.sourcePath = entry.source;
        media.pictureSize = m_setup.pictureSize;
        media.videoSoundToo = m_setup.videoSoundToo;
        media.segments = QStringList{segmentPath};
        if (!ZoShowFiles::writeSegment(segmentPath, folder + QStringLiteral("frames"), segment))
            error = segmentPath;
        if (error.isEmpty() && !ZoShowFiles::writeMediaFiles(media, &error) && error.isEmpty())
            error = folder;
        if (!error.isEmpty()) {
            ZO_LOG_POS("ZoShowSampler::run");
            writeLog("show file not written: %s", error.toUtf8().constData());
            finish(0, 0, ZoSlideBlocks::ErrorFiles);
        } else {
            finish(float(at), ZoSlideBlocks::ShowFinished, 0);
        }
    }
    if (m_busy)
        m_busy->store(false);
}
