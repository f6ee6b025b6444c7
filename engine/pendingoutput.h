#pragma once

#include <QString>

// A video is written under a hidden name beside the one it is meant to have,
// and takes a free name only once it is whole: the output folder never shows
// a half-made video that looks like a result, nor loses a file to it.
//
// The hidden name carries the writing machine and process (its id and start
// time), so a later run into the folder can remove what a killed program
// left behind while the files of a program still at work stay, also those
// of another machine writing into the same shared folder.
class PendingOutput
{
public:
    PendingOutput() = default;
    PendingOutput(const PendingOutput &) = delete;
    PendingOutput &operator=(const PendingOutput &) = delete;

    // The path to write; its extension is the final one, so the encoder
    // still picks its container from it, and its name fits wherever the final
    // name fits. Removes the leftovers of gone writers in that folder first.
    QString begin(const QString &finalPath);
    // The written file under the planned name or, when that is taken by now
    // (by anything: a file, a folder, a link), the first free numbered one;
    // never over another file or link. Empty when it cannot be named (it is
    // then removed).
    QString commit();
    // Why the last commit() could not name the file, as the system said it.
    QString errorString() const { return m_error; }
    // Removes what was written, and what killed writers left beside it.
    void discard();

    // Removes the hidden files of this machine's runs whose process is gone,
    // and those of other machines unchanged for a day; nothing else.
    static void removeLeftovers(const QString &folder);

private:
    QString m_final;
    QString m_partial;
    QString m_error;
};
