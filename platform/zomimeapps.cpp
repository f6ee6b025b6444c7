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

// The program a desktop entry starts is there to start.
bool canRun(const QHash<QString, QString> &entry)
{
    QString program = entry.value(QStringLiteral("TryExec"));
    if (program.isEmpty())
        program = QProcess::splitCommand(entry.value(QStringLiteral("Exec"))).value(0);
    if (program.isEmpty())
        return false;
    if (QDir::isAbsolutePath(program))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

struct Entry
{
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
                const QHash<QString, QString> group = readKeyFile(path).value(QStringLiteral("Desktop Entry"));
                Entry entry;
                entry.mimeTypes = listValue(group.value(QStringLiteral("MimeType")));
                entry.usable = group.value(QStringLiteral("Hidden")) != QLatin1String("true") && canRun(group);
                m_order << id;
                m_entries.insert(id, entry);
            }
        }
    }

    bool usable(const QString &id) const { return m_entries.value(id).usable; }

    QString declaring(const QString &mimeType, const QSet<QString> &removed) const
    {
        for (const QString &id : m_order) {
            const Entry &entry = m_entries[id];
            if (entry.usable && !removed.contains(id) && entry.mimeTypes.contains(mimeType))
                return id;
        }
        return QString();
    }

private:
    QStringList m_order;
    QHash<QString, Entry> m_entries;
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

} // namespace

namespace ZoMimeApps {

QString programFor(const QString &path)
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

    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QStringList types{type.name()};
    types << type.aliases() << type.allAncestors();
    // Every file is a stream of bytes; a program for any file says nothing about this one.
    types.removeAll(QStringLiteral("application/octet-stream"));
    for (const QString &mimeType : qAsConst(types)) {
        const QString id = programForType(mimeType, lists, apps);
        if (!id.isEmpty())
            return id;
    }
    return QString();
}

} // namespace ZoMimeApps
