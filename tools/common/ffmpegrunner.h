#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>


// Runs ffmpeg or ffprobe as a child in the adapter's own process group, so a
// SIGSTOP/SIGCONT of the group pauses both; the child gets PR_SET_PDEATHSIG
// and dies with the adapter. The loop blocks on the pipes with no time-out.
class FfmpegRunner
{
public:
    enum Status { Finished, NotStartable, Terminated };
    struct Result
    {
        Status status = NotStartable;
        int exitCode = -1;       // ffmpeg's code; 1 when it died of a signal
        QByteArray output;       // standard output when no line handler is set
    };
    using LineHandler = std::function<void(const QByteArray &line)>;
    using ChunkHandler = std::function<void(const QByteArray &chunk)>;   // without one, stderr is dropped

    // VORPANE_FFMPEG / VORPANE_FFPROBE or the name on PATH; empty when absent.
    static QString ffmpegProgram();
    static QString ffprobeProgram();

    // The start of every encode: quiet, progress blocks on stdout twice a second.
    static QStringList progressArguments();

    void setStdoutLineHandler(LineHandler handler) { m_onLine = std::move(handler); }
    void setStderrHandler(ChunkHandler handler) { m_onErr = std::move(handler); }
    Result run(const QString &program, const QStringList &arguments);
    // run() for an encode, shown as a warning when VORPANE_TOOLS_TRACE is set.
    Result encode(const QString &program, const QStringList &arguments);
    // ffmpeg's code of an encode. Throws ToolError when ffmpeg could not
    // start or a signal ended the run.
    static int exitCode(const Result &result);

private:
    static QString locate(const char *envName, const QString &name);

    LineHandler m_onLine;
    ChunkHandler m_onErr;
};
