/*
 * Turns a paint job into numbered pictures by handing it to a pooled drawing process. paint()
 * checks the size, the folder and the program first, then a Drawing sends one "draw" request. A
 * poll loop reads the process's "page", "done" and "error" lines until it answers or dies. A
 * process killed by a signal is replaced once and asked only for the pages still missing. Progress
 * is reported in page order, and cancellation or failure returns the process and removes leftover
 * ".part" files.
 */
#include "zoslidepainter.h"

#include "zodrawpool.h"
#include "zolog.h"
#include "zoplatform.h"
#include "zorenderfailure.h"

#include <poppler-qt5.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int MinSide = 16;
constexpr int MaxSide = 8192;
constexpr int MaxThreads = 8;
constexpr int PollMs = 100;

// One drawing, by one drawing process at a time.
class Drawing
{
public:
    // m_done holds one flag per page, indexed page - 1, and all flags start at zero.
    Drawing(const ZoPaintJob &job, const QSize &size)
        : m_job(job), m_size(size), m_folder(QDir::cleanPath(QDir(job.folder).absolutePath())),
          m_done(size_t(job.count), 0)
    {
    }
    ~Drawing() { stop(); }

    bool run(QString *error, int *systemError);

private:
    void ask(std::unique_ptr<ZoDrawProcess> process);
    void onLine(const QByteArray &line);
    void answered();
    void ended();
    void stop();
    void removeUnfinishedParts();
    std::vector<int> unfinished() const;
    void fail(const QString &why, int errorNumber = 0);

    // A reference: the job must outlive the Drawing, which paint() guarantees by keeping both on
    // its stack.
    const ZoPaintJob &m_job;
    const QSize m_size;
    const QString m_folder;
    std::vector<char> m_done;
    std::unique_ptr<ZoDrawProcess> m_process;
    QByteArray m_errorLine;   // its "error ..." answer, without the word
    bool m_answered = false;  // "done" or "error ..." came
    bool m_retried = false;
    bool m_failed = false;
    QString m_error;
    int m_systemError = 0;
};

void Drawing::ask(std::unique_ptr<ZoDrawProcess> process)
{
    QByteArrayList pages;
    for (int page : unfinished())
        pages << QByteArray::number(page);
    // Threads are capped by MaxThreads, by the core count and by the pages left. For example, 3
    // pages left on 16 cores gives 3, and the outer max keeps the value at least 1 when no pages
    // are left.
    const int threads = std::max(1, std::min({MaxThreads, QThread::idealThreadCount(), int(pages.size())}));
    // The PDF path and folder are percent-encoded, so spaces in them cannot split the
    // space-separated request.
    const QByteArray request = "draw " + m_job.format.toLatin1() + ' ' + QByteArray::number(m_size.width()) + ' '
        + QByteArray::number(m_size.height()) + ' ' + QByteArray::number(threads) + ' ' + pages.join(',') + ' '
        + QFile::encodeName(m_job.pdf).toPercentEncoding() + ' ' + QFile::encodeName(m_folder).toPercentEncoding();
    // Reset before each request, so a retry does not inherit the error line or answered state of
    // the process it replaces.
    m_errorLine.clear();
    m_answered = false;
    m_process = std::move(process);
    // A process that cannot take it is ending: its end tells why.
    m_process->ask(request, [this](const QByteArray &line) { onLine(line); });
}

void Drawing::onLine(const QByteArray &line)
{
    if (line.startsWith("page ")) {
        const int page = line.mid(5).toInt();
        // Page numbers outside 1..count are ignored, so a stray line cannot index past m_done.
        if (page >= 1 && page <= m_job.count)
            m_done[size_t(page - 1)] = 1;
    } else if (line == "done") {
        m_answered = true;
    } else if (line.startsWith("error ")) {
        m_errorLine = line.mid(6);
        m_answered = true;
    }
}

std::vector<int> Drawing::unfinished() const
{
    std::vector<int> left;
    for (int page = 1; page <= m_job.count; ++page)
        if (!m_done[size_t(page - 1)])
            left.push_back(page);
    return left;
}

// A process killed or fallen while it wrote leaves its temporary files.
void Drawing::removeUnfinishedParts()
{
    for (int page : unfinished())
        QFile::remove(QStringLiteral("%1/%2.%3.part").arg(m_folder).arg(page).arg(m_job.format));
}

void Drawing::fail(const QString &why, int errorNumber)
{
    // Only the first failure is kept; later causes do not overwrite its message or errno.
    if (m_failed)
        return;
    m_failed = true;
    m_error = why;
    m_systemError = errorNumber;
}

// The request is over: drawn, or refused with a reason.
void Drawing::answered()
{
    // The answering process went back to the pool as reusable, so m_process is empty afterwards
    // and run()'s loop ends.
    ZoDrawPool::instance().giveBack(std::move(m_process), true);
    const QByteArray word = m_errorLine.left(m_errorLine.indexOf(' '));
    if (m_errorLine.isEmpty()) {
        if (!unfinished().empty())
            fail(QStringLiteral("the drawing process left pages undrawn"));
    } else if (word == "load") {
        fail(QStringLiteral("pdf not usable: %1").arg(m_job.pdf));
    } else if (word == "draw") {
        // For "draw <page>", mid(5) skips "draw " and leaves the page text.
        fail(QStringLiteral("page %1 of %2 could not be drawn").arg(QString::fromUtf8(m_errorLine.mid(5)), m_job.pdf));
    } else if (word == "write") {
        // A write error is "write <errno> <path>": the number before the first blank becomes the
        // system error and the rest is the path.
        const QByteArray rest = m_errorLine.mid(6);
        const int blank = rest.indexOf(' ');
        fail(QStringLiteral("picture not written: %1").arg(QFile::decodeName(rest.mid(blank + 1))), rest.left(blank).toInt());
    } else {
        fail(QStringLiteral("the drawing process refused: %1").arg(QString::fromUtf8(m_errorLine)));
    }
}

// The process ended before it answered.
void Drawing::ended()
{
    const ZoPlatform::CaptureResult result = m_process->run().result();
    const pid_t pid = m_process->pid();
    ZoDrawPool::instance().giveBack(std::move(m_process), false);
    removeUnfinishedParts();
    // A death after every page was marked done is not a failure; the loop still reports the last
    // pages as progress.
    if (unfinished().empty())
        return;
    if (result.signal == 0) {
        fail(result.started ? QStringLiteral("the drawing process ended with code %1: %2")
                                  .arg(result.exitCode)
                                  .arg(QString::fromLocal8Bit(result.standardErrorTail.right(400)).trimmed())
                            : QStringLiteral("%1 could not be started: %2")
                                  .arg(QFileInfo(ZoDrawPool::program()).fileName(), ZoDrawPool::program()));
        return;
    }
    ZO_LOG_POS("ZoSlidePainter::paint");
    writeLog("drawing process %d ended with signal %d: %s", int(pid), result.signal,
             result.standardErrorTail.constData());
    // Only one replacement per drawing: the new process gets just the unfinished pages, because
    // ask() rebuilds the list from m_done.
    if (!m_retried) {
        m_retried = true;
        if (std::unique_ptr<ZoDrawProcess> again = ZoDrawPool::instance().take(m_folder))
            ask(std::move(again));
        else
            fail(QStringLiteral("no drawing process could be started"));
        return;
    }
    ZoRenderFailure stopped;
    stopped.cause = ZoRenderFailure::DrawingStopped;
    stopped.signal = result.signal;
    ZoRenderFailure::report(stopped);
    fail(QStringLiteral("the drawing process ended with signal %1").arg(result.signal));
}

void Drawing::stop()
{
    if (!m_process)
        return;
    // Returned as not reusable, and only reached when the drawing is cancelled, has failed without
    // an answer, or is being destroyed.
    ZoDrawPool::instance().giveBack(std::move(m_process), false);
    removeUnfinishedParts();
}

bool Drawing::run(QString *error, int *systemError)
{
    ZoDrawPool &pool = ZoDrawPool::instance();
    if (std::unique_ptr<ZoDrawProcess> process = pool.take(m_folder))
        ask(std::move(process));
    else
        fail(QStringLiteral("no drawing process could be started"));

    int reported = 0;
    bool cancelled = false;
    while (!m_failed && m_process) {
        std::vector<pollfd> fds;
        m_process->addPollFds(&fds);
        // A process that closed its output is ending: it is reaped soon.
        if (fds.empty())
            ::usleep(5000);
        else
            ::poll(fds.data(), nfds_t(fds.size()), PollMs);
        // pump() reads the available output, which calls onLine, and tells whether the process has
        // ended. An answer is handled before a death, so a process that said "done" and exited is
        // not treated as fallen.
        const bool gone = pool.pump(*m_process);
        if (m_answered)
            answered();
        else if (gone)
            ended();
        // Progress moves only through finished pages in order. For example, with pages 1 and 3
        // done it reports 1, and once page 2 arrives it reports 2 and 3 together.
        int ready = reported;
        while (ready < m_job.count && m_done[size_t(ready)])
            ++ready;
        for (int n = reported + 1; n <= ready; ++n)
            if (m_job.progress)
                m_job.progress(n);
        reported = ready;
        if (m_job.cancel && m_job.cancel->load()) {
            cancelled = true;
            break;
        }
    }
    // Run on every exit from the loop, including a cancel, so a process still drawing is given
    // back and its parts removed.
    stop();

    if (m_failed) {
        *error = m_error;
        if (systemError)
            *systemError = m_systemError;
        return false;
    }
    // A loop that ended without failure but with pages not yet reported counts as cancelled.
    if (cancelled || reported < m_job.count) {
        *error = QStringLiteral("drawing cancelled");
        return false;
    }
    return true;
}

} // namespace

namespace ZoSlidePainter {

int pageCount(const QString &pdf)
{
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(pdf));
    // A locked PDF counts as not loadable, just like one that fails to load.
    return doc && !doc->isLocked() ? doc->numPages() : -1;
}

bool paint(const ZoPaintJob &job, QString *error, int *systemError)
{
    if (systemError)
        *systemError = 0;
    QSize size = job.size;
    // Only 0 x 0 picks the default; one zero side alone fails the range check below.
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
    const QString program = ZoDrawPool::program();
    if (!QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("%1 not found: %2").arg(QFileInfo(program).fileName(), program);
        return false;
    }
    Drawing drawing(job, size);
    return drawing.run(error, systemError);
}

bool replacePictures(const ZoPaintJob &job, QString *error, int *systemError)
{
    QDir dir(job.folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create %1").arg(job.folder);
        return false;
    }
    // Matches only plain numbered names such as "12.bmp", so "12.bmp.part" and files of other
    // formats stay.
    const QRegularExpression picture(QStringLiteral("^\\d+\\.%1$").arg(QRegularExpression::escape(job.format)));
    for (const QString &name : dir.entryList(QDir::Files))
        if (picture.match(name).hasMatch())
            dir.remove(name);
    ZoPaintJob inFolder = job;
    // The folder is made absolute here; Drawing itself still cleans the path again.
    inFolder.folder = dir.absolutePath();
    return paint(inFolder, error, systemError);
}

void holdDrawings(const QString &folder, bool held)
{
    ZoDrawPool::instance().hold(folder, held);
}

void prepare()
{
    ZoDrawPool::instance().warmUp();
}

} // namespace ZoSlidePainter
