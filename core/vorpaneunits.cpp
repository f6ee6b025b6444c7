/*
 * Shared utilities for names, folders and settings: unique names, name and path checks with
 * readable problems, choice and checks of the output and temporary folders, disk-space checks,
 * size and ratio arithmetic, killing recorder processes, and saving and restoring Office registry
 * values. GetTempFolder uses a stored temporary folder only when that folder belongs to the
 * current user. If the folder does not exist yet, the nearest existing folder above it must belong
 * to the user instead. Otherwise the private default is used, and each refusal is logged once.
 * Clean-ups check every folder with lstat and the task-folder mark, so only this user's own marked
 * task folders are removed and links are never followed.
 */
#include "vorpaneunits.h"
#include "zolog.h"
#include "zoplatform.h"
#include "zopref.h"
#include "zoprivatefolder.h"
#include "zoprocessgroup.h"
#include "zoregistry.h"
#include "zoscreen.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegExp>
#include <QRegExpValidator>
#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorpaneunits {

namespace {

// Anything under the name takes it: a file, a folder, a link, and a link
// that leads nowhere (a video kept on a disk that is not plugged in).
bool nameTaken(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A folder, not a link to one, and this user's: no one else can swap what lies in it.
bool isOwnFolder(const QString &path)
{
    struct stat st;
    // lstat describes a link itself, so a link to a folder fails S_ISDIR.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// fetch_add gives every call in one run a different suffix, even across threads.
std::atomic<qint32> g_uniqueCounter{0};

// Any of these characters anywhere in a name rejects it.
const QString kForbidden = QStringLiteral("\"*/:<>?\\|");
// Compared as whole names and case-sensitively: "CON" is refused, while "con" and "CON.txt" are
// not.
const QStringList kReservedNames = {
    QStringLiteral("AUX"), QStringLiteral("CON"), QStringLiteral("NUL"), QStringLiteral("PRN"),
    QStringLiteral("COM0"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
    QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"),
    QStringLiteral("COM8"), QStringLiteral("COM9"), QStringLiteral("LPT0"), QStringLiteral("LPT1"),
    QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"),
    QStringLiteral("LPT6"), QStringLiteral("LPT7"), QStringLiteral("LPT8"), QStringLiteral("LPT9")};
// The registry helpers visit every version in this order, each under its own key.
const QStringList kOfficeVersions = {QStringLiteral("14.0"), QStringLiteral("12.0"), QStringLiteral("11.0"),
                                     QStringLiteral("10.0"), QStringLiteral("9.0")};

const QString kTempKey = QStringLiteral("comboBoxTempFolder_history");
// Clean-ups remove only the task folders that carry it.
const QString kTaskFolderMark = QStringLiteral(".vorpane-task");

// 100 MiB must be free in the output folder, shown by FormatFileSize as "100.00 MB".
constexpr qint64 kOutputMinimum = 104857600;
// 300 MiB must be free in the temporary folder, shown as "300.00 MB".
constexpr qint64 kTempMinimum = 314572800;
// Longest folder path accepted, counted in UTF-8 bytes.
constexpr int kMaxPathBytes = 4095;

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A leading space or tab and a trailing tab are refused in every mode. checkLastChar also refuses
// a trailing space or dot, and allowLeadingDot lets hidden names through.
bool nameValid(const QString &name, bool checkLastChar, bool allowLeadingDot)
{
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0);
    if (isBlankOrTab(first) || (first == QLatin1Char('.') && !allowLeadingDot))
        return false;
    const QChar last = name.at(name.size() - 1);
    if (last == QLatin1Char('\t'))
        return false;
    if (checkLastChar && (last == QLatin1Char(' ') || last == QLatin1Char('.')))
        return false;
    for (const QChar c : name)
        if (kForbidden.contains(c))
            return false;
    return !kReservedNames.contains(name);
}

QString officeKey(const QString &version, const QString &subKey)
{
    // The key uses forward slashes; for example, version "14.0" and subKey "Common" give
    // HKCU/Software/Microsoft/Office/14.0/Common.
    return QStringLiteral("HKCU/Software/Microsoft/Office/%1/%2").arg(version, subKey);
}

} // namespace

QString GetUniqueString()
{
    const qint32 n = g_uniqueCounter.fetch_add(1);
    // MMddhhmmsszzz text, then "_" and the counter, so two calls in the same millisecond still
    // differ.
    return QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmsszzz")) + QStringLiteral("_%1").arg(n);
}

QString GetUniqueFilePath(const QString &folder, const QString &extension)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += GetUniqueString();
    // An extension given with or without its dot gets exactly one: "mp4" and ".mp4" both end the
    // path in ".mp4".
    if (!extension.isEmpty()) {
        if (!extension.startsWith(QLatin1Char('.')))
            path += QLatin1Char('.');
        path += extension;
    }
    return path;
}

QString MakeUniqueFileName(const QString &path)
{
    // -1 makes the bare path the first candidate.
    qint64 number = -1;
    return MakeUniqueFileName(path, number);
}

QString MakeUniqueFileName(const QString &path, qint64 &number)
{
    // Split inside the file name only, so a dotted folder name is never cut.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // /a.b/clip has no extension, while /a.b/clip.mp4 splits into /a.b/clip and .mp4. The
    // candidates are then /a.b/clip.mp4, /a.b/clip_0.mp4, /a.b/clip_1.mp4 and so on. number is
    // in-out: a caller passing 3 starts at clip_3 and gets back the number used, and anything
    // below -1 starts at -1.
    const bool hasExtension = dot > slash;
    const QString base = hasExtension ? path.left(dot) : path;
    const QString extension = hasExtension ? path.mid(dot) : QString();
    // Keep counting past 99: an existing file is never handed out.
    for (number = qMax<qint64>(number, -1);; ++number) {
        const QString candidate =
            number < 0 ? path : base + QLatin1Char('_') + QString::number(number) + extension;
        if (!nameTaken(candidate))
            return candidate;
    }
}

QString GetDefaultOutputFolder()
{
    // Empty when the platform reports no videos location; otherwise the folder is created if it is
    // missing.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        return QString();
    QDir().mkpath(videos);
    return videos;
}

QString GetOutputFolder()
{
    // A stored folder wins. The default is still computed on every call, so the videos folder is
    // created each time as a side effect.
    return ZoPref::value(QStringLiteral("comboBoxDestOutput_history"), GetDefaultOutputFolder()).toString();
}

QString GetDefaultTempFolder()
{
    // Made here: task folders created below it would otherwise leave it open.
    ZoPrivateFolder::ensure();
    return ZoPrivateFolder::path() + QStringLiteral("/work");
}

bool IsDefaultTempFolder(const QString &folder)
{
    // Matched by the tail /vorpane-<uid>/work after cleaning, so ".../vorpane-1000/work/" matches
    // for uid 1000. An empty value also counts as the default.
    const QString form = QStringLiteral("/vorpane-%1/work").arg(::getuid());
    return folder.isEmpty() || QDir::cleanPath(QDir::fromNativeSeparators(folder)).endsWith(form);
}

void SetTempFolder(const QString &folder)
{
    // The default is stored as an empty setting, so GetTempFolder works out the private folder's
    // path again on each call.
    ZoPref::setValue(kTempKey, IsDefaultTempFolder(folder) ? QVariant() : QVariant(folder));
}

namespace {

// Why the stored temporary folder is not used, or empty when it is usable;
// *foreign tells a folder of another user from one that cannot be used. A
// folder not made yet is made here, where only the user can reach it.
QString tempFolderProblem(const QString &folder, bool *foreign)
{
    *foreign = false;
    const QByteArray path = QFile::encodeName(folder);
    struct stat info;
    // stat follows links, so an existing link is judged by the owner and type of what it leads to.
    if (::stat(path.constData(), &info) == 0) {
        // Ownership is checked before type, so another user's plain file is reported as foreign.
        if (info.st_uid != ::getuid()) {
            *foreign = true;
            return QCoreApplication::translate("Vorpaneunits", "it belongs to another user");
        }
        if (!S_ISDIR(info.st_mode))
            return QCoreApplication::translate("Vorpaneunits", "it is not a folder");
        // A read-only mount says so here, for root as well.
        if (::access(path.constData(), W_OK | X_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // Any error other than "does not exist", such as no permission on a folder above, is reported
    // with its system text.
    if (errno != ENOENT)
        return QString::fromLocal8Bit(std::strerror(errno));
    // Not made yet: the folder it would be made in must be the user's own, or
    // its owner, and anyone else who may write there, could put a link under
    // the name first.
    QStringList missing{QDir::cleanPath(QDir(folder).absolutePath())};
    // Climbs until an existing folder is found, collecting each missing level. For /home/u/a/b
    // with only /home/u present, missing ends as [/home/u/a/b, /home/u/a] and info describes
    // /home/u.
    for (;;) {
        const QString up = QFileInfo(missing.last()).path();
        // Reaching the top without finding anything that exists reports "no such file".
        if (up == missing.last())
            return QString::fromLocal8Bit(std::strerror(ENOENT));
        if (::stat(QFile::encodeName(up).constData(), &info) == 0)
            break;
        if (errno != ENOENT)
            return QString::fromLocal8Bit(std::strerror(errno));
        missing << up;
    }
    const QString parent = QFileInfo(missing.last()).path();
    if (!S_ISDIR(info.st_mode))
        return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    if (info.st_uid != ::getuid()) {
        *foreign = true;
        return QCoreApplication::translate("Vorpaneunits", "it would be made in %1, a folder of another user")
            .arg(QDir::toNativeSeparators(parent));
    }
    // Creates the levels from the top down, with 0777 narrowed by the umask. EEXIST is accepted
    // when a level appeared in the meantime.
    for (int i = missing.size() - 1; i >= 0; --i) {
        if (::mkdir(QFile::encodeName(missing.at(i)).constData(), 0777) != 0 && errno != EEXIST)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    // Checked again after creation, so anything other than a folder under the name is still
    // refused.
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QCoreApplication::translate("Vorpaneunits", "it is not a folder");
    return {};
}

// Each refusal goes to the log once a start, however often the folder is looked up.
void logRefusalOnce(const QString &text)
{
    // The mutex serialises concurrent callers around the set of texts already logged.
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker lock(&mutex);
    if (logged.contains(text))
        return;
    logged.insert(text);
    ZO_LOG_POS("Vorpaneunits::GetTempFolder");
    writeLog("%s", text.toUtf8().constData());
}

} // namespace

QString GetTempFolder(QString *refusal)
{
    // An empty or default-shaped setting returns the private default without any checks. Otherwise
    // tempFolderProblem may create the folder, and any problem leads to the default, with *refusal
    // set when it is given.
    const QString stored = ZoPref::value(kTempKey).toString();
    if (IsDefaultTempFolder(stored))
        return GetDefaultTempFolder();
    bool foreign = false;
    const QString problem = tempFolderProblem(stored, &foreign);
    if (problem.isEmpty())
        return stored;
    // foreign picks the "is not used" wording over "cannot be used"; both name the default folder
    // used instead.
    const QString text = foreign ? QCoreApplication::translate("Vorpaneunits",
                                                               "The temporary folder %1 is not used: %2. The default "
                                                               "folder %3 is used instead.")
                                       .arg(QDir::toNativeSeparators(stored), problem, GetDefaultTempFolder())
                                 : QCoreApplication::translate("Vorpaneunits",
                                                               "The temporary folder %1 cannot be used: %2. The "
                                                               "default folder %3 is used instead.")
                                       .arg(QDir::toNativeSeparators(stored), problem, GetDefaultTempFolder());
    logRefusalOnce(text);
    if (refusal)
        *refusal = text;
    return GetDefaultTempFolder();
}

void MoveOldDefaultTempFolder()
{
    // The earlier default was tempPath/<company>/<application>. Its marked task folders are
    // removed, and settings that point there are cleared.
    const QString company = QDir::cleanPath(QDir::tempPath() + QLatin1Char('/') + ZoPref::company_title());
    const QString old = company + QLatin1Char('/') + QCoreApplication::applicationName();
    // Anyone may have put a link or a folder under these shared names: clean only through our own.
    if (isOwnFolder(company) && isOwnFolder(old))
        RemoveTaskFolders(old);
    const auto isOld = [&old](const QString &folder) {
        return !folder.isEmpty() && QDir::cleanPath(QDir::fromNativeSeparators(folder)) == old;
    };
    const QString stored = ZoPref::value(kTempKey).toString();
    // A stored default-shaped path is cleared as well, so the default is kept as an empty setting,
    // as SetTempFolder stores it.
    if (isOld(stored) || (!stored.isEmpty() && IsDefaultTempFolder(stored)))
        SetTempFolder(QString());
    // The history list is rewritten only when an old entry was dropped from it.
    const QString listKey = kTempKey + QStringLiteral("_list");
    const QStringList list = ZoPref::value(listKey).toStringList();
    QStringList kept;
    for (const QString &folder : list) {
        if (!isOld(folder))
            kept << folder;
    }
    if (kept != list)
        ZoPref::setValue(listKey, kept);
}

void RemoveTaskFolders(const QString &root)
{
    if (root.isEmpty())
        return;
    // Every entry must again pass lstat as a real folder owned by this user and must hold the mark
    // file; the mark decides, not the name.
    const QFileInfoList folders =
        QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        struct stat info;
        if (::lstat(QFile::encodeName(folder.filePath()).constData(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == ::getuid() && QFileInfo::exists(folder.filePath() + QLatin1Char('/') + kTaskFolderMark))
            DeleteFolder(folder.filePath(), true);
    }
}

bool CreateFolder(const QString &path)
{
    QDir dir(path);
    // mkpath(".") on the QDir creates the whole path, including missing parents.
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

bool IsFileExist(const QString &path)
{
    return QFileInfo(path).exists();
}

bool IsFileNameValid(const QString &name)
{
    return nameValid(name, false, false);
}

QString FileNameProblem(const QString &name)
{
    // Checks in the order nameValid uses for file names, so the first rule broken is the one
    // reported; a reserved name is the only case left at the end.
    if (IsFileNameValid(name))
        return QString();
    if (name.isEmpty())
        return QCoreApplication::translate("Vorpaneunits", "A file name cannot be empty.");
    if (isBlankOrTab(name.at(0)))
        return QCoreApplication::translate("Vorpaneunits", "A file name cannot begin with a space or a tab.");
    if (name.startsWith(QLatin1Char('.')))
        return QCoreApplication::translate("Vorpaneunits", "A file name cannot begin with \".\".");
    if (name.endsWith(QLatin1Char('\t')))
        return QCoreApplication::translate("Vorpaneunits", "A file name cannot end with a tab.");
    for (const QChar c : name)
        if (kForbidden.contains(c))
            return QCoreApplication::translate("Vorpaneunits",
                                               "A file name cannot contain any of these characters: \" * / : < > ? \\ |");
    return QCoreApplication::translate("Vorpaneunits", "%1 is a reserved name and cannot be a file name.").arg(name);
}

QString OutputNameProblem(const QString &name, const QString &extension)
{
    const QString problem = FileNameProblem(name);
    if (!problem.isEmpty())
        return problem;
    // Counted in UTF-8 bytes of name, dot and extension, so "clip" and "mp4" make 8 bytes. The
    // limit comes from the output folder's file system.
    const QString fileName = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    const int bytes = fileName.toUtf8().size();
    const int limit = ZoPlatform::fileNameMaxBytes(GetOutputFolder());
    if (bytes <= limit)
        return QString();
    return QCoreApplication::translate("Vorpaneunits",
                                       "The name is too long for a file in the output folder: the video's file name "
                                       "would take %1 bytes, and that folder takes at most %2. Accented and "
                                       "non-Latin letters take 2 to 4 bytes each.")
        .arg(bytes)
        .arg(limit);
}

bool IsDirNameValid(const QString &name)
{
    return nameValid(name, true, false);
}

bool IsFolderNameValid(const QString &path)
{
    // Only absolute paths of at most 4095 UTF-8 bytes pass; anything else is logged and refused.
    if (path.isEmpty() || path.toUtf8().size() > kMaxPathBytes || !path.startsWith(QLatin1Char('/'))) {
        ZO_LOG_POS("Vorpaneunits::IsFolderNameValid");
        writeLog("%s", "");
        return false;
    }
    if (path == QLatin1String("/"))
        return true;
    // Hidden folders are fine; "." and ".." still fail by their trailing dot.
    const QStringList components = path.mid(1).split(QLatin1Char('/'));
    // /home/u/.cache passes. /home/u/a./b fails by its trailing dot, and /home/u//b or a trailing
    // slash fails because the empty part is not a valid name.
    for (const QString &component : components)
        if (!nameValid(component, true, true))
            return false;
    return true;
}

bool IsBitrateValid(const QString &text)
{
    // The whole text must match: "128k" and "128K" are acceptable, while "128" and "k" are not.
    QRegExpValidator validator(QRegExp(QStringLiteral("^[0-9]+[K|k]$"), Qt::CaseSensitive));
    QString copy = text;
    int pos = 0;
    return validator.validate(copy, pos) == QValidator::Acceptable;
}

bool HasEnoughDiskSpace()
{
    return DiskSpaceProblem().isEmpty();
}

QString DiskSpaceProblem()
{
    // One paragraph for each short folder.
    QStringList paragraphs;
    const QString output = GetOutputFolder();
    // A negative value means the free space could not be read.
    const qint64 outputFree = ZoPlatform::bytesAvailable(output);
    // An output folder whose file system cannot be asked counts as short.
    if (outputFree < kOutputMinimum) {
        const QString has =
            outputFree < 0
                ? QCoreApplication::translate("Vorpaneunits", "The free space of the output folder %1 cannot be read.")
                      .arg(QDir::toNativeSeparators(output))
                : QCoreApplication::translate("Vorpaneunits",
                                              "The output folder %1 has %2 free, less than the %3 needed.")
                      .arg(QDir::toNativeSeparators(output), FormatFileSize(outputFree),
                           FormatFileSize(kOutputMinimum));
        paragraphs << QCoreApplication::translate("Vorpaneunits", "No enough free space in the output folder, please "
                                                                  "clear up enough space at first.")
                          + QLatin1Char('\n') + has;
    }
    const QString temp = GetTempFolder();
    const qint64 tempFree = ZoPlatform::bytesAvailable(temp);
    // An unreadable free space for the temporary folder is not counted as short, unlike for the
    // output folder.
    if (tempFree >= 0 && tempFree < kTempMinimum) {
        paragraphs << QCoreApplication::translate("Vorpaneunits", "Not enough free space in the temporary files "
                                                                  "folder, please clear up enough space at first.")
                          + QLatin1Char('\n')
                          + QCoreApplication::translate(
                                "Vorpaneunits", "The temporary files folder %1 has %2 free, less than the %3 needed.")
                                .arg(QDir::toNativeSeparators(temp), FormatFileSize(tempFree),
                                     FormatFileSize(kTempMinimum));
    }
    // Empty when both folders have enough space, which is what HasEnoughDiskSpace tests.
    return paragraphs.join(QStringLiteral("\n\n"));
}

bool IsFolderWritable(const QString &folder)
{
    QString path = folder;
    // Backslashes become slashes before the probe name is appended.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // A unique .dat file is created and removed again; success means it really appeared on disk.
    path += GetUniqueString() + QStringLiteral(".dat");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool exists = file.exists();
    file.close();
    file.remove();
    return exists;
}

QString FormatFileSize(qint64 bytes)
{
    // Below 1024 the plain count is shown, e.g. "512B" with no space. Larger sizes get two
    // decimals in binary steps: 1536 gives "1.50 KB" and 104857600 gives "100.00 MB". The TB step
    // starts at 1000 GiB and divides by that, so 1000 GiB shows as "1.00 TB".
    if (bytes < 1024)
        return QString::number(bytes) + QLatin1Char('B');
    double value = double(bytes) / 1024.0;
    const char *unit = " KB";
    if (bytes >= 1000LL * (1LL << 30)) {
        value = double(bytes) / (1000.0 * double(1LL << 30));
        unit = " TB";
    } else if (bytes >= (1LL << 30)) {
        value = double(bytes) / double(1LL << 30);
        unit = " GB";
    } else if (bytes >= (1LL << 20)) {
        value = double(bytes) / double(1LL << 20);
        unit = " MB";
    }
    return QString::number(value, 'f', 2) + QLatin1String(unit);
}

QSize AdjustSizeToRatio(int width, int height, double ratio)
{
    // A ratio below 0.01, a zero height, or a ratio within 0.001 of the current one leaves the
    // size unchanged.
    if (ratio < 0.01 || height == 0)
        return QSize(width, height);
    const double current = double(width) / double(height);
    if (qAbs(current - ratio) <= 0.001)
        return QSize(width, height);
    // A wider target keeps the height and sets the width; otherwise the width is kept and the
    // height set. The new side is truncated and made even: 800x600 at 16/9 gives 1066x600, and
    // 1000x1000 at 1.6 gives height 625, made 624.
    if (ratio > current) {
        int w = int(ratio * height);
        if (w % 2)
            --w;
        return QSize(w, height);
    }
    int h = int(width / ratio);
    if (h % 2)
        --h;
    return QSize(width, h);
}

QSize GetScreenSize()
{
    return ZoScreen::primarySize();
}

void KillProcessByName(const QString &exeName)
{
    // A recorder of another private folder or test run holds none of our blocks.
    for (const pid_t pid : ZoProcessGroup::findByNameSharingBlocks(exeName))
        ::kill(pid, SIGKILL);
}

// For each version whose key can be created, the current value (0 if it cannot be read) is copied
// to <name>_orgbak before the new value is written. The result is true when any write succeeded,
// and a second call backs up the value written by the first.
bool SetOfficeRegDword(quint32 value, const QString &subKey, const QString &valueName)
{
    bool result = false;
    for (const QString &version : kOfficeVersions) {
        const QString key = officeKey(version, subKey);
        if (!ZoRegistry::createKey(key))
            continue;
        quint32 current = 0;
        if (!ZoRegistry::readDword(key, valueName, &current))
            current = 0;
        ZoRegistry::writeDword(key, QStringLiteral("%1_%2").arg(valueName, QStringLiteral("orgbak")), current);
        if (ZoRegistry::writeDword(key, valueName, value))
            result = true;
    }
    return result;
}

// Only versions whose key opens and that hold an _orgbak value are restored; the backup value
// itself is left in place.
bool RestoreOfficeRegDword(const QString &subKey, const QString &valueName)
{
    bool result = false;
    for (const QString &version : kOfficeVersions) {
        const QString key = officeKey(version, subKey);
        if (!ZoRegistry::openKey(key))
            continue;
        quint32 saved = 0;
        if (ZoRegistry::readDword(key, QStringLiteral("%1_%2").arg(valueName, QStringLiteral("orgbak")), &saved)
            && ZoRegistry::writeDword(key, valueName, saved))
            result = true;
    }
    return result;
}

} // namespace Vorpaneunits
