#pragma once

#include <QString>

// A video is written under a hidden name beside the one it is meant to have,
// and takes a free name only once it is whole: the output folder never shows
// a half-made video that looks like a result, nor loses a file to it.
class PendingOutput
{
public:
    PendingOutput() = default;
    PendingOutput(const PendingOutput &) = delete;
    PendingOutput &operator=(const PendingOutput &) = delete;

    // The path to write; its extension is the final one, so the encoder
    // still picks its container from it.
    QString begin(const QString &finalPath);
    // The written file under the planned name or, when that is taken by now,
    // the first free numbered one; empty when it cannot be named (it is then
    // removed).
    QString commit();
    // Removes what was written.
    void discard();

private:
    QString m_final;
    QString m_partial;
};
