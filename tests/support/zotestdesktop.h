#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A desktop of the test's own, as the shared MIME associations see it: XDG
// data and config folders with the test's desktop entries and mimeapps.list
// (the system's MIME types stay known beside them), and a PATH of its own
// that holds an xdg-open only when asked. Each program is a script that
// notes the arguments it was started with; the xdg-open notes its call and
// finds nothing, as xdg-open says "no method available".
//
// enter() puts the environment in place, leave() (or the destructor) puts
// the old one back.
class ZoTestDesktop
{
public:
    ZoTestDesktop();
    ~ZoTestDesktop();

    bool isValid() const { return m_valid; }
    QString root() const { return m_dir.path(); }

    // "<name>.desktop" for the MIME types, started as "<script> %U".
    // terminal: an entry with Terminal=true.
    bool addProgram(const QString &name, const QStringList &mimeTypes, bool terminal = false);
    // A desktop entry of the test's own text, "<fileName>" under the
    // system's applications; its path.
    QString addEntry(const QString &fileName, const QByteArray &text);
    bool setMimeApps(const QString &text);
    bool addXdgOpen();

    void enter();
    void leave();

    // The arguments a program was started with, once it has noted them
    // (waits up to timeoutMs); empty when it was not started.
    QStringList startedWith(const QString &name, int timeoutMs = 10000) const;
    bool xdgOpenCalled() const;

private:
    bool write(const QString &path, const QByteArray &text, bool executable = false);

    QTemporaryDir m_dir;
    bool m_valid = false;
    bool m_entered = false;
    QHash<QByteArray, QByteArray> m_kept;
};
