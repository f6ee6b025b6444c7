#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A second user of this machine for tests run as root: a uid that no account
// has, with its own home, XDG folders and temporary folder, and processes
// that switch to it before their program runs.
class ZoOtherUser
{
public:
    ZoOtherUser();

    // Empty when a second user can be had here, else why not.
    static QString unavailable();

    uid_t uid() const { return m_uid; }
    QString home() const { return m_home.path(); }
    bool isValid() const { return m_home.isValid(); }
    // Gives a file or folder to the user.
    bool give(const QString &path) const;
    // The user's desktop session with TMPDIR as given (none: its own) and no
    // runtime folder, plus our test variables.
    QProcessEnvironment environment(const QString &tmpDir = QString()) const;
    // True when the user can run the program (the build folder is readable).
    bool canRun(const QString &program) const;

    class Process : public QProcess
    {
    public:
        explicit Process(const ZoOtherUser &user);

    protected:
        void setupChildProcess() override;

    private:
        uid_t m_uid;
    };

private:
    uid_t m_uid;
    QTemporaryDir m_home;
};
