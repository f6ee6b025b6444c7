// marioneldraw: a drawing process. It stays up and draws what it is asked,
// one request a line on its standard input:
//
//   draw <bmp|png> <width> <height> <threads> <page>[,<page>...] <pdf> <folder>
//
// with both paths percent-encoded. It draws the listed pages (1-based) of the
// PDF at exactly width x height into <folder>/<page>.<format>, about in the
// order listed, on up to <threads> threads, each with a document of its own;
// answers "page <n>" for each picture written and "done" at the end. A request
// it refuses ends with one line instead: "error usage", "error load <pdf>",
// "error draw <page>" or "error write <errno> <path>"; the process goes on.
// It ends at the end of its input. A fault in the PDF library or in the image
// code ends this process only: the program that asked draws the rest again.
//
// VORPANE_DRAW_CRASH="<signal>[:<marker file>]" (tests): the process ends
// itself by the signal just before it draws the last page of a request; with
// a marker file, only the process that creates the file does.

#include <poppler-qt5.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int MinSide = 16;
constexpr int MaxSide = 8192;
constexpr int MaxThreads = 8;

// One line, one write: the reader never sees half of it, also when threads
// answer at once.
void answer(const QByteArray &line)
{
    const QByteArray whole = line + '\n';
    for (qint64 done = 0; done < whole.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, whole.constData() + done, size_t(whole.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(5);
        done += n;
    }
}

// The next request line without its end, false at the end of the input.
bool nextLine(QByteArray *line)
{
    static QByteArray pending;
    for (;;) {
        const int end = pending.indexOf('\n');
        if (end >= 0) {
            *line = pending.left(end);
            pending.remove(0, end + 1);
            return true;
        }
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pending.append(buffer, int(n));
    }
}

// Through the system's calls, so a full disk is told apart by its errno.
bool writeFile(const QByteArray &path, const QByteArray &bytes, int *errorNumber)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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

// The signal of VORPANE_DRAW_CRASH when this process is the one to end by it.
int crashSignal()
{
    const QList<QByteArray> parts = qgetenv("VORPANE_DRAW_CRASH").split(':');
    const int signal = parts.value(0).toInt();
    if (signal <= 0 || parts.size() < 2)
        return signal;
    const int fd = ::open(parts.at(1).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return 0;
    ::close(fd);
    return signal;
}

void crash(int signal)
{
    // The default action, also where a sanitizer catches the signal; no core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

struct Request
{
    QByteArray format;
    QSize size;
    int threads = 1;
    std::vector<int> pages;
    QByteArray pdf;      // encoded file names
    QByteArray folder;
};

bool parse(const QByteArray &line, Request *request)
{
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 8 || fields.at(0) != "draw")
        return false;
    request->format = fields.at(1);
    bool okW = false, okH = false;
    request->size = QSize(fields.at(2).toInt(&okW), fields.at(3).toInt(&okH));
    request->threads = fields.at(4).toInt();
    for (const QByteArray &p : fields.at(5).split(',')) {
        bool ok = false;
        const int page = p.toInt(&ok);
        if (!ok || page < 1)
            return false;
        request->pages.push_back(page);
    }
    request->pdf = QByteArray::fromPercentEncoding(fields.at(6));
    request->folder = QByteArray::fromPercentEncoding(fields.at(7));
    const QSize &size = request->size;
    return (request->format == "bmp" || request->format == "png") && okW && okH && request->threads >= 1
        && request->threads <= MaxThreads && size.width() >= MinSide
        && size.height() >= MinSide && size.width() <= MaxSide && size.height() <= MaxSide
        && !request->pdf.isEmpty() && !request->folder.isEmpty();
}

std::unique_ptr<Poppler::Document> load(const QByteArray &pdf)
{
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(QFile::decodeName(pdf)));
    if (!doc || doc->isLocked())
        return nullptr;
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return doc;
}

// One page into its picture; an error line, or empty when written.
QByteArray drawPage(Poppler::Document *doc, int number, const Request &request)
{
    std::unique_ptr<Poppler::Page> page(doc->page(number - 1));
    const QSizeF points = page ? page->pageSizeF() : QSizeF();
    const int w = request.size.width(), h = request.size.height();
    QImage image = page ? page->renderToImage(72.0 * w / points.width(), 72.0 * h / points.height(), 0, 0, w, h)
                        : QImage();
    if (image.isNull())
        return "error draw " + QByteArray::number(number);
    if (image.size() != request.size)
        image = image.scaled(request.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Poppler's opaque RGB32 is saved as it is: both writers store it as 24-bit RGB,
    // the bytes a conversion to RGB888 gave. Qt 5.15 splits that conversion over its
    // thread pool, and a pool thread's last semaphore write could land on the
    // caller's stack after the conversion had returned (the stack smash once seen).
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB888);

    const bool png = request.format == "png";
    const QByteArray target = request.folder + '/' + QByteArray::number(number) + '.' + request.format;
    const QByteArray part = target + ".part";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    int errorNumber = 0;
    bool written = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, png ? "PNG" : "BMP", png ? 80 : -1)
        && writeFile(part, bytes, &errorNumber);
    if (written && std::rename(part.constData(), target.constData()) != 0) {
        errorNumber = errno;
        written = false;
    }
    if (!written) {
        ::unlink(part.constData());
        return "error write " + QByteArray::number(errorNumber) + ' ' + target;
    }
    return {};
}

// The request's last line.
QByteArray draw(const Request &request)
{
    std::unique_ptr<Poppler::Document> first = load(request.pdf);
    const int highest = *std::max_element(request.pages.begin(), request.pages.end());
    if (!first || first->numPages() < highest)
        return "error load " + request.pdf;
    // Poppler sets up its shared colour profiles on the first page it draws,
    // without a lock: threads drawing their first pages at once freed them
    // twice. One tiny drawing on this thread sets them up for good.
    static bool profilesReady = false;
    if (!profilesReady) {
        if (std::unique_ptr<Poppler::Page> page{first->page(0)})
            page->renderToImage(72.0, 72.0, 0, 0, 1, 1);
        profilesReady = true;
    }

    const int crashWith = crashSignal();
    const size_t count = request.pages.size();
    std::atomic<size_t> next{0};
    std::mutex failure;
    QByteArray error;
    auto work = [&](std::unique_ptr<Poppler::Document> doc) {
        if (!doc) {
            std::lock_guard<std::mutex> lock(failure);
            if (error.isEmpty())
                error = "error load " + request.pdf;
            next = count;
            return;
        }
        for (size_t k = next++; k < count; k = next++) {
            if (crashWith > 0 && k + 1 == count)
                crash(crashWith);
            const int number = request.pages[k];
            const QByteArray problem = drawPage(doc.get(), number, request);
            if (!problem.isEmpty()) {
                std::lock_guard<std::mutex> lock(failure);
                if (error.isEmpty())
                    error = problem;
                next = count;
                return;
            }
            answer("page " + QByteArray::number(number));
        }
    };
    const int threads = int(std::min<size_t>(size_t(request.threads), count));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&] { work(load(request.pdf)); });
    work(std::move(first));
    for (std::thread &helper : helpers)
        helper.join();
    return error.isEmpty() ? QByteArray("done") : error;
}

} // namespace

int main()
{
    // The asking program may be gone by the time an answer is written.
    std::signal(SIGPIPE, SIG_IGN);
    QByteArray line;
    while (nextLine(&line)) {
        Request request;
        answer(parse(line, &request) ? draw(request) : QByteArray("error usage"));
    }
    return 0;
}
