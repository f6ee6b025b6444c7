/*
 * Starts a child with fork and exec. It gets pipes for standard output and standard error and, for
 * a Fed run, one end of a socket pair as its input. The parent's read ends are non-blocking, so
 * pump can run after poll reports them ready: it drains both, hands on whole lines and reaps the
 * child without waiting. wrapUp, reached from pump or kill, collects the last output, kills what
 * is left of the group and fills in the result.
 */
#include "zochildrun.h"

#include "zoprocessgroup.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only the last 4096 bytes of standard error are kept, and they are trimmed on every pump.
constexpr int kStderrTail = 4096;

void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Reads what is there; false at end of file or on error.
bool drain(int fd, QByteArray &into)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, int(n));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        // EAGAIN means the pipe is empty for now, so the caller keeps the fd open; any other error
        // is treated like end of file.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

} // namespace

ZoChildRun::ZoChildRun(LineHandler onLine)
    : m_onLine(std::move(onLine))
{
}

ZoChildRun::~ZoChildRun()
{
    if (m_pid > 0 && !m_ended)
        kill();
    closeFd(m_inFd);
    closeFd(m_outFd);
    closeFd(m_errFd);
}

bool ZoChildRun::start(const QStringList &argv, Input input)
{
    if (argv.isEmpty() || m_pid > 0)
        return false;
    std::vector<QByteArray> args;
    for (const QString &a : argv)
        args.push_back(QFile::encodeName(a));
    std::vector<char *> cargs;
    for (QByteArray &a : args)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // A name without a slash is looked up on PATH; a name with a slash is run as given.
    const bool searchPath = !argv.first().contains(QLatin1Char('/'));

    int outPipe[2], errPipe[2], execPipe[2];
    // CLOEXEC keeps these fds out of the executed program. dup2 clears the flag on the copies it
    // makes as 0, 1 and 2.
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return false;
    }
    // execPipe carries exec's errno back to the parent. A successful exec closes the write end, so
    // the parent reads end of file.
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        return false;
    }

    // A socket rather than a pipe: a write to a child that is gone fails
    // without raising SIGPIPE here.
    int inPair[2] = {-1, -1};
    if (input == Input::Fed && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) != 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], execPipe[0], execPipe[1]})
            ::close(fd);
        return false;
    }

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ZoProcessGroup::setupChild(parent);
        // Without Fed input, standard input is /dev/null, so the child never reads the parent's
        // input.
        const int in = input == Input::Fed ? inPair[1] : ::open("/dev/null", O_RDONLY);
        if (in >= 0)
            ::dup2(in, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        if (searchPath)
            ::execvp(cargs[0], cargs.data());
        else
            ::execv(cargs[0], cargs.data());
        // Reached only when exec failed; 127 is the exit code shells use for a command that cannot
        // be run.
        const int err = errno;
        (void)!::write(execPipe[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(execPipe[1]);
    if (inPair[1] >= 0)
        ::close(inPair[1]);
    if (pid < 0) {
        if (inPair[0] >= 0)
            ::close(inPair[0]);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(execPipe[0]);
        return false;
    }
    // Both ends know the group before anybody signals it.
    ::setpgid(pid, pid);
    m_pid = pid;

    int execErr = 0;
    // Blocks until the child has either exec'd or failed. A full int means failure and zero bytes
    // mean success. m_pid is set in both cases, so pump reaps a failed child like any other.
    const bool execFailed = ::read(execPipe[0], &execErr, sizeof execErr) == ssize_t(sizeof execErr);
    ::close(execPipe[0]);
    m_result.started = !execFailed;

    m_inFd = inPair[0];
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
    ::fcntl(m_outFd, F_SETFL, O_NONBLOCK);
    ::fcntl(m_errFd, F_SETFL, O_NONBLOCK);
    return true;
}

bool ZoChildRun::send(const QByteArray &bytes)
{
    // Loops over short sends. MSG_NOSIGNAL turns a closed peer into an error return instead of
    // SIGPIPE.
    for (qint64 done = 0; m_inFd >= 0 && done < bytes.size();) {
        const ssize_t n = ::send(m_inFd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // False after wrapUp has closed the socket, even for an empty send.
    return m_inFd >= 0;
}

void ZoChildRun::addPollFds(std::vector<pollfd> *fds) const
{
    for (int fd : {m_outFd, m_errFd})
        if (fd >= 0)
            fds->push_back({fd, POLLIN, 0});
}

void ZoChildRun::deliverLines(bool all)
{
    if (!m_onLine)
        return;
    int start = 0;
    for (;;) {
        // For example, "a\r\nb" hands on "a" and keeps "b" until a newline or the end arrives.
        const int nl = m_out.indexOf('\n', start);
        if (nl < 0)
            break;
        QByteArray line = m_out.mid(start, nl - start);
        if (line.endsWith('\r'))
            line.chop(1);
        m_onLine(line);
        start = nl + 1;
    }
    m_out.remove(0, start);
    // At the end, a last line without a newline is handed on as well.
    if (all && !m_out.isEmpty()) {
        m_onLine(m_out);
        m_out.clear();
    }
}

bool ZoChildRun::pump()
{
    // After the end, pump keeps returning true without touching the closed fds.
    if (m_ended || m_pid <= 0)
        return m_ended;
    // An fd at end of file is closed, so addPollFds stops offering it.
    if (m_outFd >= 0 && !drain(m_outFd, m_out))
        closeFd(m_outFd);
    if (m_errFd >= 0 && !drain(m_errFd, m_err))
        closeFd(m_errFd);
    if (m_err.size() > kStderrTail)
        m_err.remove(0, m_err.size() - kStderrTail);
    deliverLines(false);
    int status = 0;
    // Output is read before the reap, so lines come in order; wrapUp drains again for whatever
    // arrived in between.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        wrapUp(status);
    return m_ended;
}

void ZoChildRun::kill()
{
    if (m_ended || m_pid <= 0)
        return;
    ZoProcessGroup::kill(m_pid);
    int status = 0;
    // Retries the blocking wait for as long as a signal interrupts it.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    wrapUp(status);
}

void ZoChildRun::wrapUp(int status)
{
    m_ended = true;
    closeFd(m_inFd);
    // What the program wrote just before it ended.
    if (m_outFd >= 0)
        drain(m_outFd, m_out);
    if (m_errFd >= 0)
        drain(m_errFd, m_err);
    closeFd(m_outFd);
    closeFd(m_errFd);
    deliverLines(true);
    // Helpers the program left behind go with it.
    ::kill(-m_pid, SIGKILL);

    // The status gives an exit code for a normal exit and the signal number for a killed child.
    if (WIFEXITED(status))
        m_result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_result.signal = WTERMSIG(status);
    // With a line handler, the output has already been handed on and m_out is empty here, so
    // nothing is kept.
    if (!m_onLine)
        m_result.standardOutput = m_out;
    m_result.standardErrorTail = m_err.right(kStderrTail);
}
