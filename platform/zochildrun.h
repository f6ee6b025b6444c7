#pragma once

#include "zoplatform.h"

#include <functional>
#include <vector>

#include <poll.h>
#include <sys/types.h>

// One run of a child program in a process group of its own, killed with its
// parent, its output read without an event loop. Its standard input is
// /dev/null, or a socket the parent writes to. Several runs can wait in one
// poll.
class ZoChildRun
{
public:
    using LineHandler = std::function<void(const QByteArray &)>;

    // onLine receives each complete standard-output line; without it the
    // output is kept in the result.
    explicit ZoChildRun(LineHandler onLine = {});
    ~ZoChildRun();
    ZoChildRun(const ZoChildRun &) = delete;
    ZoChildRun &operator=(const ZoChildRun &) = delete;

    enum class Input { None, Fed };

    // False when no process could be made; a program that could not be
    // executed still runs to its end, with result().started false.
    bool start(const QStringList &argv, Input input = Input::None);
    // To the standard input of a Fed run; false once the child cannot read it.
    bool send(const QByteArray &bytes);
    pid_t pid() const { return m_pid; }
    bool ended() const { return m_ended; }

    void addPollFds(std::vector<pollfd> *fds) const;
    // Reads what arrived, hands on the complete lines and notes whether the
    // child ended; true once it has.
    bool pump();
    // Kills the group and waits for the child.
    void kill();

    // Complete once ended.
    const ZoPlatform::CaptureResult &result() const { return m_result; }

private:
    void deliverLines(bool all);
    void wrapUp(int status);

    LineHandler m_onLine;
    pid_t m_pid = -1;
    int m_inFd = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    bool m_ended = false;
    QByteArray m_out;
    QByteArray m_err;
    ZoPlatform::CaptureResult m_result;
};
