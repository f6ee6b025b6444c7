/*
 * Saves, renames and deletes user profiles kept in the "user" folder under the application data
 * path. Saving as copies the source XML to a temporary file under a numbered name, rewrites its
 * full_name text and first catalog item, and then writes the result to the target. runNameDialog
 * and checkName choose the name and leave their result in done and sameFile, which callers read
 * after each operation. A profile being replaced is removed only after the new one has been
 * written. The folder path and the new-profile paths are set once and kept for later calls.
 */
#include "zoprofilesave.h"

#include "zo.h"
#include "zoinputdialog.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zoprofilemanager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Splits "avi_101.format.xml" into the base name "avi" and its number 101.
void splitFileName(const QString &path, QString *baseName, int *number)
{
    // Everything before the first dot is the base; a name without the three-digit suffix keeps
    // number 0.
    QString base = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    *number = 0;
    static const QRegularExpression numbered(QStringLiteral("_\\d{3}"));
    if (base.contains(numbered)) {
        *number = base.right(3).toInt();
        base.chop(4);
    }
    *baseName = base;
}

QByteArray escapedName(const QString &name)
{
    // The result is UTF-8 bytes; rewriteProfile carries them as Latin-1 characters, so toLatin1
    // later gives back the same bytes.
    return name.toHtmlEscaped().toUtf8();
}

} // namespace

ZoProfileSave::ZoProfileSave(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    hide();
    setUserDir(Zo::appDataPath());
}

QString ZoProfileSave::companionPath(const QString &profilePath)
{
    // Example: "a.format.xml" becomes "a.format.ini"; the path is taken to end in a three-letter
    // extension.
    return profilePath.left(profilePath.size() - 3) + QStringLiteral("ini");
}

void ZoProfileSave::setUserDir(const QString &folder)
{
    // Only the first non-empty folder is used; later calls do nothing until deleteProfile clears
    // m_userDir. A failed mkdir is only logged, and the path is kept anyway.
    if (folder.isEmpty() || !m_userDir.isEmpty())
        return;
    const QString candidate = folder + QStringLiteral("/user");
    if (!QFileInfo(candidate).isDir())
        qDebug() << (QDir().mkdir(QDir::toNativeSeparators(candidate)) ? "Create file sucessful" : "Create file false");
    m_userDir = candidate;
}

void ZoProfileSave::setProfileFileName(const QString &path)
{
    // An empty path is logged and ignored, so the earlier source stays in place.
    if (path.isEmpty()) {
        ZO_LOG_POS("ZoProfileSave::setProfileFileName");
        writeLog("%s", "");
        return;
    }
    m_sourcePath = path;
}

void ZoProfileSave::setProfileFile(const QString &path)
{
    setProfileFileName(path);
    m_iniPath = companionPath(path);
}

void ZoProfileSave::makeNewProfileFile(const QString &source)
{
    // Once a new path exists, later sources keep the earlier paths.
    if (source.isEmpty() || !m_newProfilePath.isEmpty())
        return;
    int ownNumber = 0;
    splitFileName(source, &m_baseName, &ownNumber);
    const int n = nextFileNumber();
    // Example: source "avi_101.format.xml" with next number 103 gives "avi_103.format.xml" and
    // "avi_103.format.ini" in the user folder, and "avi_101.format.ini" as the source's companion;
    // an unnumbered source gives "avi_0.format.ini".
    m_newProfilePath = QStringLiteral("%1/%2_%3.format.xml").arg(m_userDir, m_baseName).arg(n);
    m_iniPath = QStringLiteral("%1/%2_%3.format.ini").arg(m_userDir, m_baseName).arg(n);
    m_sourceIniPath = QStringLiteral("%1/%2_%3.format.ini").arg(m_userDir, m_baseName).arg(ownNumber);
}

// Starts at 100, and for each file starting with the base name it takes the larger of n and the
// file's number, then adds one. Example: avi_101 and avi_102 give 101, then 102, then 102, then
// 103. With no such files the result is 100.
int ZoProfileSave::nextFileNumber() const
{
    static const QRegularExpression numbered(QStringLiteral("_(\\d{3})\\."));
    int n = 100;
    const QStringList files = QDir(m_userDir).entryList({QStringLiteral("*.format.xml")}, QDir::Files,
                                                        QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        // Any file whose name begins with the base counts, so "avix_…" counts for "avi".
        if (!file.startsWith(m_baseName))
            continue;
        const QRegularExpressionMatch match = numbered.match(file);
        if (match.hasMatch()) {
            n = qMax(n, match.captured(1).toInt());
            qDebug() << n;
        }
        ++n;
    }
    return n;
}

// Example: existing names "Foo-2" and "Foo-5" give 6; with no numbered name containing "Foo" the
// result is 1.
int ZoProfileSave::nextNameNumber(const QString &name) const
{
    static const QRegularExpression numbered(QStringLiteral("\\-(\\d+)$"));
    int highest = 0;
    for (const QString &existing : profileNames) {
        const QRegularExpressionMatch match = numbered.match(existing);
        if (existing.contains(name) && match.hasMatch())
            highest = qMax(highest, match.captured(1).toInt());
    }
    return highest + 1;
}

ZoProfileSave::NameCheck ZoProfileSave::checkName(const QString &name)
{
    // profileNames maps urls to names; a name that is not found gives an empty url.
    const QString url = profileNames.key(name);
    if (url.isEmpty())
        return NameCheck::New;
    if (!isUserProfileUrl(url)) {
        ZoMessageBox::info(tr("Default profile can not be overwritten, please use other name."), QString(),
                           m_parent);
        return NameCheck::Refused;
    }
    if (ZoMessageBox::question(tr("The profile already exists. Do you want to replace it?"), QString(),
                               QMessageBox::Yes | QMessageBox::No, m_parent, QMessageBox::Yes)
        != QMessageBox::Yes)
        return NameCheck::Refused;
    // The name belongs to the profile being edited itself.
    if (url == m_sourcePath)
        return NameCheck::SameFile;
    // Deleted only once the new profile exists.
    m_replacedUrl = url;
    return NameCheck::Replaced;
}

void ZoProfileSave::runNameDialog(const QString &title, const QString &proposed, bool saveAs)
{
    // Every dialog starts from a clean result, so a cancel or refusal leaves done false.
    m_baseName.clear();
    m_replacedUrl.clear();
    done = false;
    sameFile = false;
    bool ok = false;
    const QString text = ZoInputDialog::getText(title, tr("Please enter profile name:"), proposed, &ok, m_parent);
    if (!ok || text.isEmpty())
        return;
    switch (checkName(text)) {
    case NameCheck::New:
    case NameCheck::Replaced:
        m_newName = text;
        done = true;
        break;
    case NameCheck::SameFile:
        done = true;
        sameFile = true;
        // Saving as under the profile's own name points the targets back at the source and its
        // companion file, and no copy is written.
        if (saveAs) {
            m_newProfilePath = m_sourcePath;
            m_iniPath = m_sourceIniPath;
        }
        break;
    case NameCheck::Refused:
        break;
    }
}

void ZoProfileSave::saveProfileAs(const QString &source, const QString &displayName)
{
    setProfileFileName(source);
    makeNewProfileFile(source);
    // A user profile offers its own name; any other profile gets a numbered suffix, for example
    // "Default-2" when "Default-1" exists.
    const QString proposed = isUserProfileUrl(source)
                                 ? displayName
                                 : QStringLiteral("%1-%2").arg(displayName).arg(nextNameNumber(displayName));
    runNameDialog(tr("Save Profile As"), proposed, true);
    if (done && !sameFile)
        writeProfile();
}

void ZoProfileSave::renameProfile(const QString &path, const QString &displayName)
{
    setProfileFileName(path);
    runNameDialog(tr("Rename Profile"), displayName, false);
    if (!done)
        return;
    // The target is the source itself, so writeProfile copies the file onto itself through the
    // temporary file and rewrites only the name.
    m_newProfilePath = path;
    if (!sameFile)
        writeProfile();
}

void ZoProfileSave::deleteProfile(const QString &path, const QString &displayName)
{
    if (ZoMessageBox::question(tr("Are you sure to delete profile \"%1\"?").arg(displayName), QString(),
                               QMessageBox::Ok | QMessageBox::Cancel, m_parent, QMessageBox::Ok)
        != QMessageBox::Ok) {
        done = false;
        return;
    }
    // Only takes effect when the folder was cleared by an earlier delete.
    setUserDir(Zo::appDataPath());
    setProfileFileName(path);
    m_iniPath = companionPath(path);
    // The profile and its companion are removed, and every path is cleared, so the next operation
    // starts over.
    QFile::remove(path);
    QFile::remove(m_iniPath);
    m_sourcePath.clear();
    m_iniPath.clear();
    m_userDir.clear();
    done = true;
}

// A failed copy keeps everything as it was, the profile to be replaced too.
void ZoProfileSave::writeProfile()
{
    // The replaced profile is removed only when both the copy and the rewrite succeeded.
    if (copyToTemp() && rewriteProfile()) {
        removeReplacedProfile();
        return;
    }
    done = false;
    ZoMessageBox::info(tr("The profile could not be saved to %1.").arg(QDir::toNativeSeparators(m_newProfilePath)),
                       QString(), m_parent);
}

void ZoProfileSave::removeReplacedProfile()
{
    if (m_replacedUrl.isEmpty())
        return;
    // Sent before the files are removed.
    emit overProfile(m_replacedUrl);
    QFile::remove(m_replacedUrl);
    QFile::remove(companionPath(m_replacedUrl));
    m_replacedUrl.clear();
}

bool ZoProfileSave::copyToTemp()
{
    const QString temp = m_newProfilePath + QStringLiteral("_tmp");
    // A copy left by an earlier run would make QFile::copy fail.
    QFile::remove(temp);
    if (QFile::copy(m_sourcePath, temp))
        return true;
    qDebug().noquote() << m_newProfilePath + QStringLiteral("Copy False!");
    return false;
}

bool ZoProfileSave::rewriteProfile()
{
    const QString tempPath = m_newProfilePath + QStringLiteral("_tmp");
    QFile temp(tempPath);
    // The temporary file is removed on every failure path and after every completed rewrite.
    if (!temp.open(QIODevice::ReadOnly)) {
        QFile::remove(tempPath);
        return false;
    }
    const QString name = QString::fromLatin1(escapedName(m_newName));
    // Captures the text of a tagvalue whose attributes use only letters, spaces, underscores, "="
    // and quotes.
    static const QRegularExpression tagValue(QStringLiteral("<tagvalue[\\sa-zA-Z_=\"]*>(.*?)</tagvalue>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression catalogItem(QStringLiteral(">([a-zA-Z ]+)<"));
    enum class Section { None, FullName, Catalog };
    bool searching = true;
    Section section = Section::None;
    QByteArray output;
    while (!temp.atEnd()) {
        // Read through Latin-1 so that every byte survives toLatin1 unchanged; a line longer than
        // the limit arrives in pieces, and each piece is handled as its own line.
        QString line = QString::fromLatin1(temp.readLine(1024));
        // Lines are rewritten only until the first catalog item is changed or the catalog ends;
        // everything after that is copied as is.
        if (searching) {
            if (line.contains(QLatin1String("</full_name>"))) {
                section = Section::None;
            } else if (line.contains(QLatin1String("<full_name")) || section == Section::FullName) {
                // Example: `<full_name><tagvalue lang="en">Old</tagvalue>` becomes
                // `<full_name><tagvalue lang="en">New</tagvalue>`, and anything after the closing
                // tag is dropped.
                if (line.contains(QLatin1String("<tagvalue"))) {
                    const QRegularExpressionMatch match = tagValue.match(line);
                    if (match.hasMatch())
                        line = line.left(match.capturedStart(1)) + name + QStringLiteral("</tagvalue>");
                } else {
                    // Without a tagvalue, text after the line's last ">" is replaced by the name.
                    line = line.left(line.lastIndexOf(QLatin1Char('>')) + 1) + name;
                }
                // The rewritten line has lost its line break, so one is added back.
                line += QLatin1Char('\n');
                section = Section::FullName;
            } else if (line.contains(QLatin1String("<catalog"))) {
                section = Section::Catalog;
            } else if (line.contains(QLatin1String("</catalog>"))) {
                searching = false;
                section = Section::None;
            } else if (section == Section::Catalog && line.indexOf(QLatin1String("item")) > 0) {
                const QRegularExpressionMatch match = catalogItem.match(line);
                if (match.hasMatch()) {
                    qDebug().noquote() << match.captured(1);
                    line.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("User Defined"));
                }
                searching = false;
                section = Section::None;
            }
        }
        output += line.toLatin1();
    }
    temp.close();
    QSaveFile target(m_newProfilePath);
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    const bool written = target.open(QIODevice::WriteOnly) && target.write(output) == output.size() && target.commit();
    QFile::remove(tempPath);
    return written;
}

// Writes all nine keys as "key=value" lines, with flags as 1 or 0 to match readIniFile; a null
// item or a file that cannot be opened writes nothing.
void ZoProfileSave::writeIniFile(const ProfileUserItem *item)
{
    if (!item)
        return;
    QSaveFile file(m_iniPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString text = QStringLiteral("backGroundFileName=%1\n").arg(item->backGroundFileName)
                         + QStringLiteral("LoopPlay=%1\n").arg(flag(item->LoopPlay))
                         + QStringLiteral("mute=%1\n").arg(flag(item->mute))
                         + QStringLiteral("soundEffect=%1\n").arg(flag(item->soundEffect))
                         + QStringLiteral("duration=%1\n").arg(item->duration)
                         + QStringLiteral("fileName=%1\n").arg(item->fileName)
                         + QStringLiteral("frameRate=%1\n").arg(item->frameRate)
                         + QStringLiteral("videoQuality=%1\n").arg(item->videoQuality)
                         + QStringLiteral("videoSize=%1\n").arg(item->videoSize);
    file.write(text.toUtf8());
    file.commit();
}
