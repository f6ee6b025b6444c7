#include "zoslidepainter.h"

#include <poppler-qt5.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int MinSide = 16;
constexpr int MaxSide = 8192;
constexpr int MaxWorkers = 8;

std::unique_ptr<Poppler::Document> loadPdf(const QString &pdf)
{
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(pdf));
    if (!doc || doc->isLocked())
        return nullptr;
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return doc;
}

// Shared state of one drawing.
struct Drawing
{
    const ZoPaintJob *job = nullptr;
    QSize size;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> done;        // per page
    bool failed = false;
    QString error;
    int systemError = 0;           // errno of the write that failed
    int running = 0;
    bool inlineProgress = false;   // one worker: the calling thread reports itself

    bool stopping()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return failed || (job->cancel && job->cancel->load());
    }
    void finishPage(int index)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done[size_t(index)] = 1;
        changed.notify_all();
    }
    void fail(const QString &why, int errorNumber = 0)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failed) {
            error = why;
            systemError = errorNumber;
        }
        failed = true;
        changed.notify_all();
    }
};

// Written through the system's calls, so a full disk is told apart by its errno.
bool writeFile(const QString &path, const QByteArray &bytes, int *errorNumber)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *errorNumber = errno;
        return false;
    }
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *errorNumber = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return false;
        }
        done += n;
    }
    if (::close(fd) != 0) {
        *errorNumber = errno;
        return false;
    }
    return true;
}

bool drawPage(Poppler::Document *doc, int index, Drawing *d)
{
    const ZoPaintJob &job = *d->job;
    std::unique_ptr<Poppler::Page> page(doc->page(index));
    if (!page) {
        d->fail(QStringLiteral("no page %1 in %2").arg(index + 1).arg(job.pdf));
        return false;
    }
    const QSizeF points = page->pageSizeF();
    const int w = d->size.width(), h = d->size.height();
    QImage image = page->renderToImage(72.0 * w / points.width(), 72.0 * h / points.height(), 0, 0, w, h);
    if (image.isNull()) {
        d->fail(QStringLiteral("page %1 of %2 could not be drawn").arg(index + 1).arg(job.pdf));
        return false;
    }
    if (image.size() != d->size)
        image = image.scaled(d->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGB888);

    const QString target = QDir(job.folder).filePath(QStringLiteral("%1.%2").arg(index + 1).arg(job.format));
    const QString part = target + QStringLiteral(".part");
    const bool png = job.format == QLatin1String("png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    int errorNumber = 0;
    bool written = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, png ? "PNG" : "BMP", png ? 80 : -1)
        && writeFile(part, bytes, &errorNumber);
    if (written && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        errorNumber = errno;
        written = false;
    }
    if (!written) {
        QFile::remove(part);
        d->fail(QStringLiteral("picture not written: %1").arg(target), errorNumber);
        return false;
    }
    d->finishPage(index);
    if (d->inlineProgress && job.progress)
        job.progress(index + 1);
    return true;
}

void worker(Drawing *d, int first, int step)
{
    std::unique_ptr<Poppler::Document> doc = loadPdf(d->job->pdf);
    if (!doc) {
        d->fail(QStringLiteral("pdf not loaded: %1").arg(d->job->pdf));
    } else {
        for (int i = first; i < d->job->count; i += step) {
            if (d->stopping() || !drawPage(doc.get(), i, d))
                break;
        }
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    --d->running;
    d->changed.notify_all();
}

} // namespace

namespace ZoSlidePainter {

int pageCount(const QString &pdf)
{
    std::unique_ptr<Poppler::Document> doc = loadPdf(pdf);
    return doc ? doc->numPages() : -1;
}

bool paint(const ZoPaintJob &job, QString *error, int *systemError)
{
    if (systemError)
        *systemError = 0;
    QSize size = job.size;
    if (size.width() == 0 && size.height() == 0)
        size = job.defaultSize;
    if (size.width() < MinSide || size.height() < MinSide || size.width() > MaxSide || size.height() > MaxSide) {
        *error = QStringLiteral("picture size %1 x %2 out of range").arg(size.width()).arg(size.height());
        return false;
    }
    if (job.count <= 0 || !QDir().mkpath(job.folder)) {
        *error = QStringLiteral("cannot draw into %1").arg(job.folder);
        return false;
    }
    {
        // A PDF with fewer pages than shown slides is refused before drawing.
        std::unique_ptr<Poppler::Document> doc = loadPdf(job.pdf);
        if (!doc || doc->numPages() < job.count) {
            *error = QStringLiteral("pdf not usable: %1").arg(job.pdf);
            return false;
        }
        // Poppler sets up its shared colour profiles on the first page it draws, without a
        // lock: workers drawing their first pages at once freed them twice. One small
        // drawing here, before any worker starts, sets them up once.
        static std::once_flag colourProfiles;
        std::call_once(colourProfiles, [&doc] {
            if (std::unique_ptr<Poppler::Page> page{doc->page(0)})
                page->renderToImage(72.0, 72.0, 0, 0, 1, 1);
        });
    }

    Drawing d;
    d.job = &job;
    d.size = size;
    d.done.assign(size_t(job.count), 0);
    const int workers = std::max(1, std::min({MaxWorkers, QThread::idealThreadCount(), job.count}));

    std::vector<std::thread> threads;
    int reported = 0;
    if (workers == 1) {
        d.running = 1;
        d.inlineProgress = true;
        worker(&d, 0, 1);
        reported = int(std::count(d.done.begin(), d.done.end(), 1));
    } else {
        d.running = workers;
        for (int t = 0; t < workers; ++t)
            threads.emplace_back(worker, &d, t, workers);
    }

    // Progress on the calling thread, in order, as soon as pictures finish.
    while (workers > 1) {
        int ready = reported;
        bool over = false;
        {
            std::unique_lock<std::mutex> lock(d.mutex);
            d.changed.wait(lock, [&] {
                return d.running == 0 || (reported < job.count && d.done[size_t(reported)]);
            });
            while (ready < job.count && d.done[size_t(ready)])
                ++ready;
            over = d.running == 0;
        }
        for (int n = reported + 1; n <= ready; ++n)
            if (job.progress)
                job.progress(n);
        reported = ready;
        if (over)
            break;
    }
    for (std::thread &t : threads)
        t.join();

    if (d.failed) {
        *error = d.error;
        if (systemError)
            *systemError = d.systemError;
        return false;
    }
    if (reported < job.count) {
        *error = QStringLiteral("drawing cancelled");
        return false;
    }
    return true;
}

bool replacePictures(const ZoPaintJob &job, QString *error, int *systemError)
{
    QDir dir(job.folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create %1").arg(job.folder);
        return false;
    }
    const QRegularExpression picture(QStringLiteral("^\\d+\\.%1$").arg(QRegularExpression::escape(job.format)));
    for (const QString &name : dir.entryList(QDir::Files))
        if (picture.match(name).hasMatch())
            dir.remove(name);
    ZoPaintJob inFolder = job;
    inFolder.folder = dir.absolutePath();
    return paint(inFolder, error, systemError);
}

} // namespace ZoSlidePainter
