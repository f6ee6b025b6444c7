#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

class ZoConsoleProcess;

// File, folder and name utilities shared by every layer.
namespace Vorpaneunits {

// Names and paths
QString GetUniqueString();
QString GetUniqueFilePath(const QString &folder, const QString &extension);
QString MakeUniqueFileName(const QString &path);
// The first free name from number on (-1: the name itself, then "_0", "_1"
// ...); number is left at the one returned, so a caller that finds it taken
// after all goes on past it.
QString MakeUniqueFileName(const QString &path, qint64 &number);
QString GetDefaultOutputFolder();
QString GetDefaultTempFolder();
// The default is stored as no path and found anew at each start; a private
// folder's work folder, of this start or one with another TMPDIR, counts as
// the default.
bool IsDefaultTempFolder(const QString &folder);
void SetTempFolder(const QString &folder);
// The stored temporary folder, or the default. One not made yet is made. One
// that belongs to another user, or would be made in a folder of another user,
// is not used, nor one that cannot be used (not a folder, on a read-only
// mount, closed to the user): the default is, and *refusal says so, naming
// both and the reason. The log has each refusal once a start.
QString GetTempFolder(QString *refusal = nullptr);
// A stored temporary folder equal to the former default, shared by every
// user of the machine, becomes the user's own default; the user's task
// folders left in the former one go.
void MoveOldDefaultTempFolder();
// The marked task folders of this user directly in root; never a link, a
// folder of another user or one without the mark.
void RemoveTaskFolders(const QString &root);
bool CreateFolder(const QString &path);
bool IsFileExist(const QString &path);

// The folder the videos go to: the stored one, else the default.
QString GetOutputFolder();

// Validation
bool IsFileNameValid(const QString &name);
// Why the text cannot be a file name, in words for the user; empty for a
// valid name.
QString FileNameProblem(const QString &name);
// The same for the name of a video: also whether the name, "." and the
// extension fit, in UTF-8 bytes, the file system of the output folder.
QString OutputNameProblem(const QString &name, const QString &extension);
bool IsDirNameValid(const QString &name);
bool IsFolderNameValid(const QString &path);
bool IsBitrateValid(const QString &text);
bool HasEnoughDiskSpace();
// What the user is told when the output folder or the temporary files
// folder lacks the room a job needs there: each short folder, by name, with
// what it has. Empty when both have room.
QString DiskSpaceProblem();
bool IsFolderWritable(const QString &folder);

// Sizes
QString FormatFileSize(qint64 bytes);
QSize AdjustSizeToRatio(int width, int height, double ratio);
QSize GetScreenSize();

// System chores
void KillProcessByName(const QString &exeName);
// True when a program of that executable name shows a document window; it
// has then told the user that it must be closed first.
bool CheckPowerPointRunning(const QString &exeName, QWidget *parent);
bool SetOfficeRegDword(quint32 value, const QString &subKey, const QString &valueName);
bool RestoreOfficeRegDword(const QString &subKey, const QString &valueName);

// Folder operations and parsers
void CopyBmpFiles(const QString &source, const QString &target, bool move);
bool DeleteFolder(const QString &path, bool withImageFolder);
bool IsAllFilesExist(const QStringList &paths);
QSize ParseSize(const QString &text);
double ParseRatio(const QString &text);

// The media probe: duration in milliseconds, 0 when it cannot be measured.
qint64 GetMediaDuration(const QString &file);
QString GetMediaXml(ZoConsoleProcess *probe);
qint64 MediaTimeToMs(const QString &text);

} // namespace Vorpaneunits

// The duration text of the first audio stream of a probe report.
QString parseInfo(const QString &xml);
