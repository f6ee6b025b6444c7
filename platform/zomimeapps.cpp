#include "zomimeapps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

namespace {

using Groups = QHash<QString, QHash<QString, QString>>;

// The key files of desktop entries and association lists; localized keys
// and comments are of no use here.
Groups readKeyFile(const QString &path)
{
    Groups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !group.isEmpty())
            groups[group].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList listValue(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList searchPath(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString homeFolder(const char *variable, const QString &underHome)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::homePath() + underHome : value;
}

// The Exec value of a desktop entry as its arguments, the field codes still
// in them: the key file's escapes (\s \n \t \r \\) are undone, arguments are
// parted by spaces, and a double-quoted argument keeps its spaces and its
// escaped " ` $ \ literally. A field code ('%' and a letter) counts only
// outside quotes, where desktop entries allow it: a quoted '%' is held
// as kQuotedPercent, which fillIn gives back as a plain '%'.
constexpr QChar kQuotedPercent(0x01);

QStringList execArguments(const QString &exec)
{
    QString value;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c != QLatin1Char('\\') || i + 1 == exec.size()) {
            value += c;
            continue;
        }
        const QChar next = exec.at(++i);
        switch (next.unicode()) {
        case 's': value += QLatin1Char(' '); break;
        case 'n': value += QLatin1Char('\n'); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case '\\': value += QLatin1Char('\\'); break;
        default: value += c; value += next; break;
        }
    }
    QStringList arguments;
    QString argument;
    bool inArgument = false, quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < value.size()
                       && QStringLiteral("\"`$\\").contains(value.at(i + 1))) {
                argument += value.at(++i);
            } else {
                argument += c == QLatin1Char('%') ? kQuotedPercent : c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument)
                arguments << argument;
            argument.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == QLatin1Char('"'))
                quoted = true;
            else
                argument += c;
        }
    }
    if (inArgument)
        arguments << argument;
    return arguments;
}

using Entry = QHash<QString, QString>;

// The program a desktop entry starts is there to start, in a window of its
// own: an application (not a link or a menu folder), not hidden and not
// one that needs a terminal around it.
bool canRun(const Entry &entry)
{
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application")
        || entry.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || entry.value(QStringLiteral("Terminal")) == QLatin1String("true"))
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    const QString program = execArguments(entry.value(QStringLiteral("Exec"))).value(0);
    if (program.isEmpty())
        return false;
    for (const QString &name : {tryExec, program}) {
        if (name.isEmpty())
            continue;
        const bool found = QDir::isAbsolutePath(name) ? QFileInfo(name).isExecutable()
                                                      : !QStandardPaths::findExecutable(name).isEmpty();
        if (!found)
            return false;
    }
    return true;
}

struct Application
{
    QString file;   // the desktop entry's path
    Entry entry;
    QStringList mimeTypes;
    bool usable = false;
};

// Desktop entries by id, the folder of higher precedence first; a hidden
// entry hides the same id in folders after it.
class Applications
{
public:
    explicit Applications(const QStringList &folders)
    {
        for (const QString &folder : folders) {
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString id = QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
                if (m_entries.contains(id))
                    continue;
                Application app;
                app.file = path;
                app.entry = readKeyFile(path).value(QStringLiteral("Desktop Entry"));
                app.mimeTypes = listValue(app.entry.value(QStringLiteral("MimeType")));
                app.usable = canRun(app.entry);
                m_order << id;
                m_entries.insert(id, app);
            }
        }
    }

    bool usable(const QString &id) const { return m_entries.value(id).usable; }
    Application application(const QString &id) const { return m_entries.value(id); }

    QString declaring(const QString &mimeType, const QSet<QString> &removed) const
    {
        for (const QString &id : m_order) {
            const Application &app = m_entries[id];
            if (app.usable && !removed.contains(id) && app.mimeTypes.contains(mimeType))
                return id;
        }
        return QString();
    }

private:
    QStringList m_order;
    QHash<QString, Application> m_entries;
};

QString programForType(const QString &mimeType, const QList<Groups> &lists, const Applications &apps)
{
    for (const Groups &list : lists) {
        for (const QString &id : listValue(list.value(QStringLiteral("Default Applications")).value(mimeType)))
            if (apps.usable(id))
                return id;
    }
    // A removal in a list of higher precedence also holds for those after it.
    QSet<QString> removed;
    for (const Groups &list : lists) {
        for (const QString &id : listValue(list.value(QStringLiteral("Removed Associations")).value(mimeType)))
            removed.insert(id);
        for (const QString &id : listValue(list.value(QStringLiteral("Added Associations")).value(mimeType)))
            if (!removed.contains(id) && apps.usable(id))
                return id;
    }
    return apps.declaring(mimeType, removed);
}

// The types a file or link counts by, in order.
QStringList typesOf(const QUrl &url)
{
    if (!url.isLocalFile())
        return {QStringLiteral("x-scheme-handler/") + url.scheme().toLower()};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.toLocalFile());
    QStringList types{type.name()};
    types << type.aliases() << type.allAncestors();
    // Every file is a stream of bytes and every text format is text: a
    // program for any file or any text says nothing about showing this one.
    types.removeAll(QStringLiteral("application/octet-stream"));
    if (type.name() != QLatin1String("text/plain"))
        types.removeAll(QStringLiteral("text/plain"));
    return types;
}

struct Found
{
    QString id;
    Application app;
};

Found lookUp(const QUrl &url)
{
    const QString dataHome = homeFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    QStringList applicationFolders{dataHome + QStringLiteral("/applications")};
    for (const QString &folder : searchPath("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        applicationFolders << folder + QStringLiteral("/applications");
    QStringList listFolders{homeFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
    listFolders << searchPath("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")) << applicationFolders;
    QList<Groups> lists;
    for (const QString &folder : qAsConst(listFolders))
        lists << readKeyFile(folder + QStringLiteral("/mimeapps.list"));
    const Applications apps(applicationFolders);

    for (const QString &mimeType : typesOf(url)) {
        const QString id = programForType(mimeType, lists, apps);
        if (!id.isEmpty())
            return {id, apps.application(id)};
    }
    return {};
}

// The arguments with the field codes filled in for one file or link:
// %f %F %u %U become it (a local file as its path), %i the entry's icon,
// %c its name, %k its file, %% a '%'; the deprecated codes go. Without a
// code for the file it comes last.
QStringList fillIn(const QStringList &arguments, const QUrl &url, const Application &app)
{
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    const QString icon = app.entry.value(QStringLiteral("Icon"));
    QStringList command;
    bool targetGiven = false;
    for (const QString &argument : arguments) {
        static const QStringList wholeTarget{QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"),
                                             QStringLiteral("%U")};
        if (wholeTarget.contains(argument)) {
            if (!targetGiven)
                command << target;
            targetGiven = true;
            continue;
        }
        if (argument == QLatin1String("%i")) {
            if (!icon.isEmpty())
                command << QStringLiteral("--icon") << icon;
            continue;
        }
        QString filled;
        bool codesOnly = !argument.isEmpty();
        for (int i = 0; i < argument.size(); ++i) {
            const QChar c = argument.at(i);
            if (c == kQuotedPercent) {
                filled += QLatin1Char('%');
                codesOnly = false;
                continue;
            }
            if (c != QLatin1Char('%') || i + 1 == argument.size()) {
                filled += c;
                codesOnly = false;
                continue;
            }
            switch (argument.at(++i).unicode()) {
            case '%': filled += QLatin1Char('%'); codesOnly = false; break;
            case 'f': case 'F': case 'u': case 'U':
                filled += target;
                targetGiven = true;
                codesOnly = false;
                break;
            case 'c': filled += app.entry.value(QStringLiteral("Name")); codesOnly = false; break;
            case 'k': filled += app.file; codesOnly = false; break;
            case 'i': filled += icon; codesOnly = false; break;
            default: break;   // %d %D %n %N %v %m and unknown codes
            }
        }
        if (!codesOnly)
            command << filled;
    }
    if (!command.isEmpty() && !targetGiven)
        command << target;
    return command;
}

QStringList commandOf(const Found &found, const QUrl &url)
{
    if (found.id.isEmpty())
        return {};
    return fillIn(execArguments(found.app.entry.value(QStringLiteral("Exec"))), url, found.app);
}

} // namespace

namespace ZoMimeApps {

QString programFor(const QString &path)
{
    return lookUp(QUrl::fromLocalFile(path)).id;
}

QStringList commandFor(const QUrl &url)
{
    return commandOf(lookUp(url), url);
}

bool open(const QUrl &url)
{
    const Found found = lookUp(url);
    QStringList command = commandOf(found, url);
    if (command.isEmpty())
        return false;
    QProcess process;
    process.setProgram(command.takeFirst());
    process.setArguments(command);
    process.setWorkingDirectory(found.app.entry.value(QStringLiteral("Path")));
    if (process.startDetached())
        return true;
    qWarning("%s could not start %s: %s", qPrintable(found.id), qPrintable(process.program()),
             qPrintable(process.errorString()));
    return false;
}

} // namespace ZoMimeApps
