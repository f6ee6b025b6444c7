/*
 * Starts ffmpeg or ffprobe with fork and execv and streams the child's output back while it runs.
 * locate() picks the program from an environment variable or PATH. run() opens a stdout pipe, a
 * stderr pipe and a status pipe that reports a failed exec, then polls the output pipes and the
 * signal wake descriptor until both pipes close or termination is requested. It reaps the child
 * before returning, and exitCode() turns the two unfinished outcomes into ToolError.
 */
#include "ffmpegrunner.h"

#include "toolerror.h"
#include "toolio.h"
#include "toolsignals.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    // Setting the variable to -1 makes a second call on it do nothing, and the cleanup after the
    // poll loop relies on this.
    fd = -1;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void execChild(const std::vector<char *> &argv, pid_t parent, int outFd, int errFd, int statusFd)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The check comes after prctl so that a parent which exited before the death signal was armed
    // is still noticed.
    if (::getppid() != parent)
        ::_exit(127); // the adapter is already gone
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    // Exec keeps ignored signals ignored and keeps the signal mask, so both are reset here to let
    // ffmpeg react to these signals normally.
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        ::sigaction(sig, &sa, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // dup2 gives the new descriptors no close-on-exec flag, so they survive execv while the
    // original pipe ends close.
    const int nullFd = ::open("/dev/null", O_RDONLY);
    if (nullFd >= 0)
        ::dup2(nullFd, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    // Reached only when execv failed; the errno goes to the status pipe for the parent to read.
    const int err = errno;
    [[maybe_unused]] ssize_t n = ::write(statusFd, &err, sizeof err);
    ::_exit(127);
}

} // namespace

QString FfmpegRunner::locate(const char *envName, const QString &name)
{
    const QByteArray env = qgetenv(envName);
    if (!env.isEmpty()) {
        const QString path = QFile::decodeName(env);
        // A value containing a slash is treated as a path and must be an executable file,
        // otherwise the result is empty; a bare name is looked up on PATH.
        if (path.contains(QLatin1Char('/'))) {
            const QFileInfo fi(path);
            return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
        }
        return QStandardPaths::findExecutable(path);
    }
    return QStandardPaths::findExecutable(name);
}

QString FfmpegRunner::ffmpegProgram()
{
    return locate("VORPANE_FFMPEG", QStringLiteral("ffmpeg"));
}

QString FfmpegRunner::ffprobeProgram()
{
    return locate("VORPANE_FFPROBE", QStringLiteral("ffprobe"));
}

QStringList FfmpegRunner::progressArguments()
{
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
            QStringLiteral("-loglevel"), QStringLiteral("warning"), QStringLiteral("-stats_period"),
            QStringLiteral("0.5"), QStringLiteral("-progress"), QStringLiteral("pipe:1")};
}

FfmpegRunner::Result FfmpegRunner::encode(const QString &program, const QStringList &arguments)
{
    if (qEnvironmentVariableIsSet("VORPANE_TOOLS_TRACE"))
        ToolIo::warn(QStringLiteral("ffmpeg ") + arguments.join(QLatin1Char(' ')));
    return run(program, arguments);
}

int FfmpegRunner::exitCode(const Result &result)
{
    if (result.status == Terminated)
        throw ToolError(ToolExit::Terminated, QString());
    if (result.status == NotStartable)
        throw ToolError(ToolExit::NoFfmpeg, QStringLiteral("ffmpeg could not be started"));
    return result.exitCode;
}

FfmpegRunner::Result FfmpegRunner::run(const QString &program, const QStringList &arguments)
{
    Result result;
    if (ToolSignals::terminating()) {
        result.status = Terminated;
        return result;
    }

    // The byte arrays must outlive argv, whose entries point into them, and must not change after
    // argv is built.
    QList<QByteArray> encoded;
    encoded << QFile::encodeName(program);
    for (const QString &a : arguments)
        encoded << a.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &a : encoded)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int outPipe[2], errPipe[2], statusPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the exec'd program; on the status pipe it also means a
    // successful exec closes the write end. Every early return leaves the status as NotStartable.
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    if (::pipe2(statusPipe, O_CLOEXEC) != 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        return result;
    }

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        execChild(argv, parent, outPipe[1], errPipe[1], statusPipe[1]);

    // The parent drops its write ends so that each read end reports end of file once the child's
    // copies are gone.
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    closeFd(statusPipe[1]);
    if (pid < 0) {
        closeFd(outPipe[0]);
        closeFd(errPipe[0]);
        closeFd(statusPipe[0]);
        return result;
    }

    // The status pipe closes on exec; an errno arrives when exec failed.
    int execErr = 0;
    ssize_t got;
    do {
        got = ::read(statusPipe[0], &execErr, sizeof execErr);
    } while (got < 0 && errno == EINTR);
    closeFd(statusPipe[0]);
    // A whole int means exec failed, so the child is reaped and the result stays NotStartable; a
    // zero-byte read means exec succeeded.
    if (got == ssize_t(sizeof execErr)) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        closeFd(outPipe[0]);
        closeFd(errPipe[0]);
        return result;
    }

    QByteArray lineBuffer;
    bool terminated = false;
    int outFd = outPipe[0];
    int errFd = errPipe[0];
    char buf[16384];
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1;
        if (outFd >= 0) { fds[n] = {outFd, POLLIN, 0}; outIdx = n++; }
        if (errFd >= 0) { fds[n] = {errFd, POLLIN, 0}; errIdx = n++; }
        const int sigIdx = n;
        // The wake descriptor lets a termination signal end a poll that otherwise has no time-out.
        fds[n++] = {ToolSignals::wakeFd(), POLLIN, 0};
        if (::poll(fds, nfds_t(n), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The child is killed and its pipes are read no further; a buffered partial line is then
        // discarded.
        if (fds[sigIdx].revents & POLLIN || ToolSignals::terminating()) {
            terminated = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (outIdx >= 0 && fds[outIdx].revents) {
            const ssize_t r = ::read(outFd, buf, sizeof buf);
            if (r > 0) {
                if (m_onLine) {
                    lineBuffer.append(buf, int(r));
                    int nl;
                    // Each line is cut at a newline, which is not passed on, and any tail waits
                    // for the next read: the chunks "a=1\nb" and "=2\n" give "a=1" and then "b=2".
                    while ((nl = lineBuffer.indexOf('\n')) >= 0) {
                        m_onLine(lineBuffer.left(nl));
                        lineBuffer.remove(0, nl + 1);
                    }
                } else {
                    result.output.append(buf, int(r));
                }
            } else if (r == 0 || errno != EINTR) {
                // End of file, or a read error other than EINTR, stops the watch on this pipe.
                closeFd(outFd);
            }
        }
        if (errIdx >= 0 && fds[errIdx].revents) {
            const ssize_t r = ::read(errFd, buf, sizeof buf);
            if (r > 0) {
                if (m_onErr)
                    m_onErr(QByteArray(buf, int(r)));
            } else if (r == 0 || errno != EINTR) {
                closeFd(errFd);
            }
        }
    }
    closeFd(outFd);
    closeFd(errFd);
    if (m_onLine && !lineBuffer.isEmpty() && !terminated)
        m_onLine(lineBuffer);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (terminated || ToolSignals::terminating()) {
        result.status = Terminated;
        return result;
    }
    result.status = Finished;
    // A child killed by a signal gets exit code 1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return result;
}
