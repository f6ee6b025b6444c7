#pragma once

#include <QString>

// Exit codes and error words of a run; marionel reads them back.
enum HostExit {
    HostDone = 0,
    HostUsage = 2,
    HostInit = 3,
    HostLoad = 4,
    HostPassword = 5,
    HostType = 6,
    HostSave = 7,
    HostTimeout = 10
};

struct HostRequest
{
    QString loFolder;      // LibreOffice's program folder
    QString profile;       // private user profile folder
    QString document;      // absolute
    QString entryFolder;   // absolute, exists
};

// Protocol lines go to a duplicate of the original standard output, one
// write() per line, so nothing LibreOffice prints can mix with them.
void hostSetProtocolFd(int fd);
void hostWriteLine(const QByteArray &line);
int hostFail(HostExit code, const char *word, const QString &text = QString());

// Loads the document once and saves deck.pdf and deck.odp into the entry
// folder; answers the JSON line or an error line; returns the exit code.
int hostRunInfo(const HostRequest &request);
