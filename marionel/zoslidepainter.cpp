#include "zoslidepainter.h"

#include "zochildrun.h"
#include "zolog.h"
#include "zoplatform.h"
#include "zoprocessgroup.h"
#include "zorenderfailure.h"

#include <poppler-qt5.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {

constexpr int MinSide = 16;
constexpr int MaxSide = 8192;
constexpr int MaxProcesses = 8;
// A process's start and its PDF load cost about as much as a few pages: a process
// is started for every PagesPerProcess pages, so small decks use fewer of them.
constexpr int PagesPerProcess = 6;
constexpr int PollMs = 100;
const char *const DrawProgram = "marioneldraw";

// The drawing processes of this process, so that a job's Pause reaches them.
struct Registry
{
    std::mutex mutex;
    std::vector<QString> held;
    std::vector<std::pair<QString, pid_t>> groups;   // drawing folder, process group

    // With the mutex held.
    void forget(pid_t pid)
    {
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [pid](const std::pair<QString, pid_t> &g) { return g.second == pid; }),
                     groups.end());
    }
    bool isHeld(const QString &folder) const
    {
        return std::any_of(held.begin(), held.end(), [&folder](const QString &root) {
            return folder == root || folder.startsWith(root + QLatin1Char('/'));
        });
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// One drawing process and the pages it was given.
struct Share
{
    std::vector<int> pages;          // 1-based
    std::unique_ptr<ZoChildRun> run;
    QByteArray errorLine;            // its "error ..." answer, without the word
    bool retried = false;
};

class Drawing
{
public:
    Drawing(const ZoPaintJob &job, const QSize &size)
        : m_job(job), m_size(size), m_folder(cleanFolder(job.folder)), m_done(size_t(job.count), 0)
    {
    }
    ~Drawing() { stopAll(); }

    bool run(QString *error, int *systemError);

private:
    bool start(Share *share);
    void onLine(Share *share, const QByteArray &line);
    // False when the drawing failed with this end.
    bool ended(Share *share);
    void stopAll();
    void removeUnfinishedParts(const Share &share);
    std::vector<int> unfinished(const Share &share) const;
    void fail(const QString &why, int errorNumber = 0);

    const ZoPaintJob &m_job;
    const QSize m_size;
    const QString m_folder;
    std::vector<char> m_done;
    std::vector<std::unique_ptr<Share>> m_shares;
    bool m_failed = false;
    QString m_error;
    int m_systemError = 0;
};

bool Drawing::start(Share *share)
{
    QStringList pages;
    for (int page : share->pages)
        pages << QString::number(page);
    share->errorLine.clear();
    share->run = std::make_unique<ZoChildRun>([this, share](const QByteArray &line) { onLine(share, line); });
    if (!share->run->start({ZoPlatform::programPath(QLatin1String(DrawProgram)), m_job.pdf, m_folder, m_job.format,
                            QString::number(m_size.width()), QString::number(m_size.height()),
                            pages.join(QLatin1Char(','))})) {
        share->run.reset();
        fail(QStringLiteral("no drawing process could be started"));
        return false;
    }
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.groups.emplace_back(m_folder, share->run->pid());
    if (r.isHeld(m_folder))
        ZoProcessGroup::suspend(share->run->pid());
    return true;
}

void Drawing::onLine(Share *share, const QByteArray &line)
{
    if (line.startsWith("page ")) {
        const int page = line.mid(5).toInt();
        if (page >= 1 && page <= m_job.count)
            m_done[size_t(page - 1)] = 1;
    } else if (line.startsWith("error ")) {
        share->errorLine = line.mid(6);
    }
}

std::vector<int> Drawing::unfinished(const Share &share) const
{
    std::vector<int> left;
    for (int page : share.pages)
        if (!m_done[size_t(page - 1)])
            left.push_back(page);
    return left;
}

// A process killed or fallen while it wrote leaves its temporary file.
void Drawing::removeUnfinishedParts(const Share &share)
{
    for (int page : unfinished(share))
        QFile::remove(QStringLiteral("%1/%2.%3.part").arg(m_folder).arg(page).arg(m_job.format));
}

void Drawing::fail(const QString &why, int errorNumber)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error = why;
    m_systemError = errorNumber;
}

bool Drawing::ended(Share *share)
{
    const ZoPlatform::CaptureResult result = share->run->result();
    removeUnfinishedParts(*share);
    const std::vector<int> left = unfinished(*share);
    if (left.empty())
        return true;
    if (result.signal != 0) {
        ZO_LOG_POS("ZoSlidePainter::paint");
        writeLog("drawing process %d ended with signal %d: %s", int(share->run->pid()), result.signal,
                 result.standardErrorTail.constData());
        if (!share->retried) {
            share->retried = true;
            share->pages = left;
            return start(share);
        }
        ZoRenderFailure stopped;
        stopped.cause = ZoRenderFailure::DrawingStopped;
        stopped.signal = result.signal;
        ZoRenderFailure::report(stopped);
        fail(QStringLiteral("the drawing process ended with signal %1").arg(result.signal));
        return false;
    }
    const QByteArray word = share->errorLine.left(share->errorLine.indexOf(' '));
    if (!result.started) {
        fail(QStringLiteral("%1 could not be started: %2").arg(QLatin1String(DrawProgram),
                                                               ZoPlatform::programPath(QLatin1String(DrawProgram))));
    } else if (word == "load") {
        fail(QStringLiteral("pdf not usable: %1").arg(m_job.pdf));
    } else if (word == "draw") {
        fail(QStringLiteral("page %1 of %2 could not be drawn").arg(QString::fromUtf8(share->errorLine.mid(5)), m_job.pdf));
    } else if (word == "write") {
        const QByteArray rest = share->errorLine.mid(6);
        const int blank = rest.indexOf(' ');
        fail(QStringLiteral("picture not written: %1").arg(QFile::decodeName(rest.mid(blank + 1))), rest.left(blank).toInt());
    } else {
        fail(QStringLiteral("the drawing process ended with code %1: %2")
                 .arg(result.exitCode)
                 .arg(QString::fromLocal8Bit(result.standardErrorTail.right(400)).trimmed()));
    }
    return false;
}

void Drawing::stopAll()
{
    Registry &r = registry();
    for (const std::unique_ptr<Share> &share : m_shares) {
        if (!share->run)
            continue;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (!share->run->ended()) {
                share->run->kill();
                removeUnfinishedParts(*share);
            }
            r.forget(share->run->pid());
        }
        share->run.reset();
    }
}

bool Drawing::run(QString *error, int *systemError)
{
    const int processes = std::max(
        1, std::min({MaxProcesses, QThread::idealThreadCount(), (m_job.count + PagesPerProcess - 1) / PagesPerProcess}));
    for (int p = 0; p < processes && !m_failed; ++p) {
        m_shares.push_back(std::make_unique<Share>());
        for (int page = p + 1; page <= m_job.count; page += processes)
            m_shares.back()->pages.push_back(page);
        start(m_shares.back().get());
    }

    Registry &r = registry();
    int reported = 0;
    bool cancelled = false;
    while (!m_failed) {
        std::vector<pollfd> fds;
        bool running = false;
        for (const std::unique_ptr<Share> &share : m_shares) {
            if (share->run) {
                running = true;
                share->run->addPollFds(&fds);
            }
        }
        if (!running)
            break;
        // A process that closed its output is ending: it is reaped soon.
        if (fds.empty())
            ::usleep(5000);
        else
            ::poll(fds.data(), nfds_t(fds.size()), PollMs);
        for (const std::unique_ptr<Share> &share : m_shares) {
            if (!share->run || m_failed)
                continue;
            {
                // Reaped and forgotten at once: a held group is never one
                // whose number the system gave to another process.
                std::lock_guard<std::mutex> lock(r.mutex);
                if (!share->run->pump())
                    continue;
                r.forget(share->run->pid());
            }
            // A share drawn once more has a new process by now.
            if (ended(share.get()) && share->run->ended())
                share->run.reset();
        }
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
    stopAll();

    if (m_failed) {
        *error = m_error;
        if (systemError)
            *systemError = m_systemError;
        return false;
    }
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
    return doc && !doc->isLocked() ? doc->numPages() : -1;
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
    const QString program = ZoPlatform::programPath(QLatin1String(DrawProgram));
    if (!QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("%1 not found: %2").arg(QLatin1String(DrawProgram), program);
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
    const QRegularExpression picture(QStringLiteral("^\\d+\\.%1$").arg(QRegularExpression::escape(job.format)));
    for (const QString &name : dir.entryList(QDir::Files))
        if (picture.match(name).hasMatch())
            dir.remove(name);
    ZoPaintJob inFolder = job;
    inFolder.folder = dir.absolutePath();
    return paint(inFolder, error, systemError);
}

void holdDrawings(const QString &folder, bool held)
{
    if (folder.isEmpty())
        return;
    const QString root = cleanFolder(folder);
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto at = std::find(r.held.begin(), r.held.end(), root);
    if (held == (at != r.held.end()))
        return;
    if (held)
        r.held.push_back(root);
    else
        r.held.erase(at);
    for (const std::pair<QString, pid_t> &group : r.groups) {
        if (group.first != root && !group.first.startsWith(root + QLatin1Char('/')))
            continue;
        if (held)
            ZoProcessGroup::suspend(group.second);
        else if (!r.isHeld(group.first))
            ZoProcessGroup::resume(group.second);
    }
}

} // namespace ZoSlidePainter
