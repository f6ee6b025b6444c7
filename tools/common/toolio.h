#pragma once

#include <QByteArray>
#include <QString>

// Every text an adapter writes leaves in one write() on the raw descriptor,
// so vorpane never reads half a line and a block written together stays
// together.
class ToolIo
{
public:
    static void writeOut(const QByteArray &text);
    static void writeErr(const QByteArray &text);

    // "<program>: <text>\n" on the warning channel: stderr, or stdout in the
    // one-step run, whose stderr is reserved for picture lines.
    static void warn(const QString &text);
    static void setWarningsToStdout(bool toStdout);
    static QByteArray prefix();

private:
    static void writeAll(int fd, const QByteArray &text);
};
