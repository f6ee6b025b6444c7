/*
 * Builds a throwaway desktop environment in a temporary folder. The constructor makes the folder
 * layout. addProgram, addEntry, setMimeApps and addXdgOpen write desktop entries and scripts into
 * it. enter points the XDG variables and PATH at those folders and keeps the old values, and leave
 * restores them. Each program script writes its arguments to a note file, which startedWith and
 * xdgOpenCalled read.
 */
#include "zotestdesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

// Paired by index with the values list in enter(): user data, system data, user config, system
// config, then PATH.
const char *const kVariables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "PATH"};

// A program started with its arguments writes them, one a line, to a file
// named after it; the file is moved into place whole.
QByteArray noteScript(const QString &noteFile)
{
    // The script sets its own PATH because enter() points PATH only at the desktop's bin folder,
    // where mv would not be found.
    const QByteArray note = QFile::encodeName(noteFile);
    // Writing to a .part file and then moving it means startedWith, which waits only for the file
    // to exist, never reads a partial list.
    return "#!/bin/sh\n"
           "PATH=/usr/bin:/bin\n"
           ": > '" + note + ".part'\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + note + ".part'; done\n"
           "mv '" + note + ".part' '" + note + "'\n";
}

// The system's MIME types, known beside the test's applications through a
// folder that stays for the whole test program: Qt's MIME database notes
// the folders it read and looks again only seconds later, so a folder of
// one desktop's own would still be asked for after that desktop is gone.
QString mimeFolder()
{
    // Both statics are set up once per test program, so every desktop shares the same folder and
    // link.
    static QTemporaryDir folder;
    static const bool linked = [] {
        const QString mime = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                    QStandardPaths::LocateDirectory);
        // Fails, leaving the desktop invalid, when the system has no mime folder or the link
        // cannot be made.
        return folder.isValid() && !mime.isEmpty() && QFile::link(mime, folder.filePath(QStringLiteral("mime")));
    }();
    return linked ? folder.path() : QString();
}

} // namespace

ZoTestDesktop::ZoTestDesktop()
{
    const QString r = m_dir.path();
    m_valid = m_dir.isValid() && !mimeFolder().isEmpty();
    // The chained && stops making folders after the first failure. The config and noconfig folders
    // stand for XDG_CONFIG_HOME and XDG_CONFIG_DIRS; noconfig stays empty, so no system config
    // takes part.
    for (const char *sub : {"user/applications", "system/applications", "config", "noconfig", "bin", "notes"})
        m_valid = m_valid && QDir().mkpath(r + QLatin1Char('/') + QLatin1String(sub));
}

ZoTestDesktop::~ZoTestDesktop()
{
    leave();
}

bool ZoTestDesktop::write(const QString &path, const QByteArray &text, bool executable)
{
    QFile file(path);
    // A short write counts as failure as well as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return !executable
        || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool ZoTestDesktop::addProgram(const QString &name, const QStringList &mimeTypes, bool terminal)
{
    const QString script = root() + QStringLiteral("/programs/") + name;
    QDir().mkpath(QFileInfo(script).path());
    // For mimeTypes {"text/plain", "image/png"}, the entry gets "MimeType=text/plain;image/png;".
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec="
        + QFile::encodeName(script) + " %U\nMimeType=" + mimeTypes.join(QLatin1Char(';')).toUtf8() + ";\n";
    if (terminal)
        entry += "Terminal=true\n";
    // The script notes into notes/<name>, the file startedWith reads.
    return write(script, noteScript(root() + QStringLiteral("/notes/") + name), true)
        && write(root() + QStringLiteral("/system/applications/") + name + QStringLiteral(".desktop"), entry);
}

QString ZoTestDesktop::addEntry(const QString &fileName, const QByteArray &text)
{
    const QString path = root() + QStringLiteral("/system/applications/") + fileName;
    return write(path, text) ? path : QString();
}

bool ZoTestDesktop::setMimeApps(const QString &text)
{
    return write(root() + QStringLiteral("/config/mimeapps.list"), text.toUtf8());
}

bool ZoTestDesktop::addXdgOpen()
{
    const QByteArray note = QFile::encodeName(root() + QStringLiteral("/notes/xdg-open"));
    return write(root() + QStringLiteral("/bin/xdg-open"),
                 "#!/bin/sh\n: > '" + note + "'\necho 'xdg-open: no method available for opening '\"$1\" >&2\nexit 3\n",
                 true);
}

void ZoTestDesktop::enter()
{
    // A second enter() without leave() would overwrite the kept values with the desktop's own.
    if (m_entered)
        return;
    m_entered = true;
    const QStringList values{root() + QStringLiteral("/user"), root() + QStringLiteral("/system:") + mimeFolder(),
                             root() + QStringLiteral("/config"), root() + QStringLiteral("/noconfig"),
                             root() + QStringLiteral("/bin")};
    for (int i = 0; i < values.size(); ++i) {
        m_kept.insert(kVariables[i], qgetenv(kVariables[i]));
        qputenv(kVariables[i], QFile::encodeName(values.at(i)));
    }
}

void ZoTestDesktop::leave()
{
    if (!m_entered)
        return;
    m_entered = false;
    for (const char *variable : kVariables) {
        const QByteArray kept = m_kept.value(variable);
        // A variable that was unset, or set to empty, before enter() is unset again.
        if (kept.isEmpty())
            qunsetenv(variable);
        else
            qputenv(variable, kept);
    }
}

QStringList ZoTestDesktop::startedWith(const QString &name, int timeoutMs) const
{
    QFile note(root() + QStringLiteral("/notes/") + name);
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms until the note appears or the timeout passes; a missing note then fails to
    // open and gives an empty list.
    while (!note.exists() && clock.elapsed() < timeoutMs)
        QThread::msleep(20);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    // Lines that are empty are skipped, so an empty argument does not show in the list.
    return QFile::decodeName(note.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool ZoTestDesktop::xdgOpenCalled() const
{
    return QFileInfo::exists(root() + QStringLiteral("/notes/xdg-open"));
}
