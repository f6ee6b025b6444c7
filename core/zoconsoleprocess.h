#pragma once

#include <QByteArray>
#include <QProcess>

#include <sys/types.h>

// A child program that runs in a process group of its own, so pausing,
// resuming and killing reach the helpers it starts (an encoder's ffmpeg).
// Optionally cuts its output into lines.
class ZoConsoleProcess : public QProcess
{
    Q_OBJECT
public:
    explicit ZoConsoleProcess(QObject *parent = nullptr,
                              QProcess::ProcessChannelMode mode = QProcess::SeparateChannels);
    ~ZoConsoleProcess() override;

    // 201 when nothing runs, else 0 (a failed suspension is only logged).
    int pause();
    // Each pause needs its own resume; the group continues at the last one.
    bool resume();
    // Kills the whole group and waits (bounded) for the child to end.
    void killTree();

    void setLineMode(bool on);
    bool lineMode() const;

signals:
    void paused();
    void resumed();
    void outLineAvailable(QByteArray line);
    void errLineAvailable(QByteArray line);

protected slots:
    void readStdOut();
    void readStdErr();
    void procFinished();

protected:
    void setupChildProcess() override;

private:
    void splitLines(const QByteArray &chunk, QByteArray &pending, bool standardOutput);

    QProcess::ProcessChannelMode m_mode;
    bool m_lineMode = false;
    QByteArray m_outPending;
    QByteArray m_errPending;
    int m_suspendCount = 0;
    pid_t m_parentPid;
};
