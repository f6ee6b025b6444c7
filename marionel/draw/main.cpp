// marioneldraw <pdf> <folder> <bmp|png> <width> <height> <page>[,<page>...]
//
// Draws the listed pages (1-based) of the PDF at exactly width x height into
// <folder>/<page>.<format>, on one thread, and answers "page <n>" for each
// picture written. A fault in the PDF library or in the image code ends this
// process only: the program that started it draws the rest again.
//
// Exit codes: 0 done; 2 usage; 3 "error load": the PDF cannot be loaded or has
// too few pages; 4 "error draw <page>"; 5 "error write <errno> <path>".
//
// VORPANE_DRAW_CRASH="<signal>[:<marker file>]" (tests): the process ends
// itself by the signal just before it draws the last page of its list; with a
// marker file, only the process that creates the file does.

#include <poppler-qt5.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int MinSide = 16;
constexpr int MaxSide = 8192;

// One line, one write: the reader never sees half of it.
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

int fail(const QByteArray &line, int code)
{
    answer("error " + line);
    return code;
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7)
        return fail("usage", 2);
    const QString pdf = QFile::decodeName(argv[1]);
    const QString folder = QFile::decodeName(argv[2]);
    const QByteArray format = argv[3];
    bool okW = false, okH = false;
    const QSize size(QByteArray(argv[4]).toInt(&okW), QByteArray(argv[5]).toInt(&okH));
    std::vector<int> pages;
    for (const QByteArray &p : QByteArray(argv[6]).split(',')) {
        bool ok = false;
        const int page = p.toInt(&ok);
        if (!ok || page < 1)
            return fail("usage", 2);
        pages.push_back(page);
    }
    if ((format != "bmp" && format != "png") || !okW || !okH || size.width() < MinSide || size.height() < MinSide
        || size.width() > MaxSide || size.height() > MaxSide || pages.empty())
        return fail("usage", 2);

    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(pdf));
    int highest = 0;
    for (int page : pages)
        highest = std::max(highest, page);
    if (!doc || doc->isLocked() || doc->numPages() < highest)
        return fail("load " + QFile::encodeName(pdf), 3);
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);

    const int crashWith = crashSignal();
    const bool png = format == "png";
    for (size_t k = 0; k < pages.size(); ++k) {
        const int number = pages[k];
        if (crashWith > 0 && k + 1 == pages.size())
            crash(crashWith);
        std::unique_ptr<Poppler::Page> page(doc->page(number - 1));
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        const int w = size.width(), h = size.height();
        QImage image = page ? page->renderToImage(72.0 * w / points.width(), 72.0 * h / points.height(), 0, 0, w, h)
                            : QImage();
        if (image.isNull())
            return fail("draw " + QByteArray::number(number), 4);
        if (image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Poppler's opaque RGB32 is saved as it is: both writers store it as 24-bit RGB,
        // the bytes a conversion to RGB888 gave. Qt 5.15 splits that conversion over its
        // thread pool, and a pool thread's last semaphore write could land on this
        // thread's stack after the conversion had returned (the stack smash once seen).
        if (image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB888);

        const QByteArray target = QFile::encodeName(folder) + '/' + QByteArray::number(number) + '.' + format;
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
            return fail("write " + QByteArray::number(errorNumber) + ' ' + target, 5);
        }
        answer("page " + QByteArray::number(number));
    }
    return 0;
}
