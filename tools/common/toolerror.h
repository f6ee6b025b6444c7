#pragma once

#include <QString>

// Exit codes every adapter shares; vorpane only tells zero from non-zero,
// the rest is for the log and for people.
namespace ToolExit {
enum Code {
    Ok = 0,
    Usage = 2,          // command line not understood
    MissingInput = 3,   // an input is missing or unreadable
    NoFfmpeg = 4,       // ffmpeg/ffprobe not found or not startable
    NoOutput = 5,       // ffmpeg said yes but wrote nothing
    Terminated = 255    // SIGTERM, SIGINT or SIGHUP
};
}

// Thrown to leave a run with an exit code; main prints the message.
class ToolError
{
public:
    ToolError(int code, const QString &message) : m_code(code), m_message(message) {}
    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};
