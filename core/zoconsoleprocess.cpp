/*
 * Runs a child program through QProcess inside a process group of its own, so pausing, resuming
 * and killing act on the whole group through ZoProcessGroup. The constructor connects output
 * reading by channel mode: standard output is read unless channels are forwarded, standard error
 * only with separate channels. In line mode the read slots and the finish handler pass each chunk
 * to splitLines, which keeps the unfinished tail of each channel in its own pending buffer between
 * calls. A suspend count makes nested pauses need as many resumes, and killing or destroying a
 * running process ends the group and waits a bounded time.
 */
#include "zoconsoleprocess.h"
#include "zolog.h"
#include "zoprocessgroup.h"

#include <cerrno>
#include <unistd.h>

namespace {
// Milliseconds killTree waits for the child to end after its group is killed; the destructor waits
// the same through killTree.
constexpr int kKillWaitMs = 5000;
}

// getpid runs here in the parent, so setupChildProcess, which runs in the forked child, gets the
// pid of the program that started it rather than its own.
ZoConsoleProcess::ZoConsoleProcess(QObject *parent, QProcess::ProcessChannelMode mode)
    : QProcess(parent)
    , m_mode(mode)
    , m_parentPid(::getpid())
{
    setProcessChannelMode(mode);
    // With merged channels standard error arrives inside standard output, so only separate
    // channels need the second connection; forwarded output goes to the console and is never read
    // here.
    if (mode != QProcess::ForwardedChannels)
        connect(this, &QProcess::readyReadStandardOutput, this, &ZoConsoleProcess::readStdOut);
    if (mode == QProcess::SeparateChannels)
        connect(this, &QProcess::readyReadStandardError, this, &ZoConsoleProcess::readStdErr);
    connect(this, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ZoConsoleProcess::procFinished);
}

ZoConsoleProcess::~ZoConsoleProcess()
{
    // A running child would otherwise outlive this object; killTree ends its whole group first.
    if (state() != QProcess::NotRunning)
        killTree();
}

void ZoConsoleProcess::setupChildProcess()
{
    ZoProcessGroup::setupChild(m_parentPid);
}

int ZoConsoleProcess::pause()
{
    if (state() != QProcess::Running)
        return 201;
    const pid_t pid = pid_t(processId());
    // A group already gone has ended; its end is on its way: nothing of it runs.
    if (!ZoProcessGroup::suspend(pid) && errno != ESRCH) {
        // errno is saved at once, before the logging calls below can change it.
        const int err = errno;
        ZO_LOG_POS("ZoConsoleProcess::pause");
        writeLog("ZoConsoleProcess::pause() openProcess Failse %d %d", int(pid), err);
        // A failed suspension neither counts nor emits paused, so no resume is owed for it.
        return 0;
    }
    // Two pauses give a count of 2; the first resume lowers it to 1 and emits resumed without
    // waking the group.
    ++m_suspendCount;
    emit paused();
    return 0;
}

bool ZoConsoleProcess::resume()
{
    if (state() != QProcess::Running)
        return false;
    if (m_suspendCount > 0)
        --m_suspendCount;
    // Only the resume that brings the count to zero wakes the group; a resume without an earlier
    // pause also tries to wake it.
    if (m_suspendCount == 0 && !ZoProcessGroup::resume(pid_t(processId())))
        return false;
    emit resumed();
    return true;
}

void ZoConsoleProcess::killTree()
{
    if (state() == QProcess::NotRunning)
        return;
    const pid_t pid = pid_t(processId());
    if (pid > 0)
        ZoProcessGroup::kill(pid);
    // Killing ends any suspension, so pauses still counted no longer need resumes.
    m_suspendCount = 0;
    waitForFinished(kKillWaitMs);
}

void ZoConsoleProcess::setLineMode(bool on)
{
    m_lineMode = on;
}

bool ZoConsoleProcess::lineMode() const
{
    return m_lineMode;
}

// Outside line mode nothing is read here; the output stays in QProcess's buffer for the caller.
void ZoConsoleProcess::readStdOut()
{
    if (m_lineMode)
        splitLines(readAllStandardOutput(), m_outPending, true);
}

void ZoConsoleProcess::readStdErr()
{
    if (m_lineMode)
        splitLines(readAllStandardError(), m_errPending, false);
}

void ZoConsoleProcess::procFinished()
{
    // Bytes that came with the end but were not read yet are split here too; a tail with no line
    // break stays pending and is not emitted.
    if (bytesAvailable() <= 0 || !m_lineMode)
        return;
    if (m_mode != QProcess::ForwardedChannels)
        splitLines(readAllStandardOutput(), m_outPending, true);
    if (m_mode == QProcess::SeparateChannels)
        splitLines(readAllStandardError(), m_errPending, false);
}

void ZoConsoleProcess::splitLines(const QByteArray &chunk, QByteArray &pending, bool standardOutput)
{
    // The pending tail goes first so a line cut across two chunks comes out whole.
    const QByteArray data = pending + chunk;
    int start = 0;
    for (;;) {
        const int lf = data.indexOf('\n', start);
        const int cr = data.indexOf('\r', start);
        // The earlier of '\n' and '\r' ends the line; -1 when neither is left.
        const int end = (lf < 0) ? cr : (cr < 0 ? lf : qMin(lf, cr));
        if (end < 0)
            break;
        const QByteArray line = data.mid(start, end - start);
        start = end + 1;
        // "\r\n" counts as one break: "a\r\nb\n" gives "a" and "b", with no empty line between.
        if (start < data.size() && data.at(start) == '\n')
            ++start;
        if (standardOutput)
            emit outLineAvailable(line);
        else
            emit errLineAvailable(line);
    }
    // What follows the last break waits for the next chunk: "x\ny" emits "x" and keeps "y".
    pending = data.mid(start);
}
