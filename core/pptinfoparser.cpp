/*
 * Answers questions about the slide renderer. Each question creates a ZoKarvexInterface and
 * destroys it afterwards. The application class is read through a virtual registry key whose value
 * comes from a callback. registerProgId installs that callback once per process; it supplies a
 * fixed class name only while the renderer reports automation usable. The version calls cache
 * version and build in ZoPref under office_version and office_build, where the text "default"
 * means not known yet. getPPTVersionVarRegister answers from that cache instead of asking the
 * renderer again.
 */
#include "pptinfoparser.h"

#include "zokarvexinterface.h"
#include "zolog.h"
#include "zopref.h"
#include "zoregistry.h"

#include <QFileInfo>

#include <mutex>

namespace {

const QString ProgIdKey = QStringLiteral("HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID");
// Sentinel stored in ZoPref for a value that is not known yet.
const QString Default = QStringLiteral("default");
constexpr int VersionCapacity = 128;

// The registered application class exists while the renderer is usable.
void registerProgId()
{
    // call_once registers the callback a single time even when several threads reach this point
    // first.
    static std::once_flag once;
    std::call_once(once, [] {
        ZoRegistry::setVirtualValue(ProgIdKey, QString(), [](QString *value) {
            // The callback creates its own renderer object on every read, so the key's presence
            // follows the renderer's state at that moment.
            ZoKarvexInterface *karvex = createKarvex();
            const bool usable = karvex && karvex->isAutomationUsable();
            destroyKarvex(&karvex);
            if (usable && value)
                *value = QStringLiteral("PowerPoint.Application.12");
            return usable;
        });
    });
}

bool readProgId(const char *function, QString *progId)
{
    // Runs before every key lookup; only the first call does any work.
    registerProgId();
    if (!ZoRegistry::openKey(ProgIdKey)) {
        ZO_LOG_POS(function);
        writeLog("%s", "");
        return false;
    }
    if (!ZoRegistry::readString(ProgIdKey, QString(), progId)) {
        ZO_LOG_POS(function);
        writeLog("%s", "");
        return false;
    }
    return true;
}

// Asks the renderer for its version; a failure is logged (not a missing object).
bool askVersion(QString *version, QString *build)
{
    ZoKarvexInterface *karvex = createKarvex();
    if (!karvex)
        return false;
    // VersionCapacity is passed through as the size limit for the returned texts.
    const bool ok = karvex->getPowerPointVersion(version, build, VersionCapacity);
    if (!ok) {
        ZO_LOG_POS("PPTInfoParser::getPowerpointVersion");
        writeLog("%s", "");
    }
    destroyKarvex(&karvex);
    return ok;
}

bool viewerForced()
{
    return qgetenv("VORPANE_FORCE_VIEWER") == "1" || ZoPref::value(QStringLiteral("force_viewer_mode"), false).toBool();
}

} // namespace

PPTInfoParser::PPTInfoParser() = default;
PPTInfoParser::~PPTInfoParser() = default;

bool PPTInfoParser::isPPTAutomationUsable()
{
    // VORPANE_FORCE_VIEWER=1 or the force_viewer_mode preference reports the renderer unusable
    // without creating it.
    if (viewerForced())
        return false;
    ZoKarvexInterface *karvex = createKarvex();
    if (!karvex)
        return false;
    const bool usable = karvex->isAutomationUsable();
    destroyKarvex(&karvex);
    return usable;
}

bool PPTInfoParser::needRefreshVersion()
{
    // An unknown version always asks for a refresh. An unknown build asks for one only while the
    // service-pack warning has not been turned off.
    if (ZoPref::value(QStringLiteral("office_version"), Default).toString() == Default)
        return true;
    return ZoPref::value(QStringLiteral("office_build"), Default).toString() == Default
        && ZoPref::value(QStringLiteral("show_warning_for_sp1"), QStringLiteral("true")).toString() != QLatin1String("false");
}

bool PPTInfoParser::getPowerpointVersion(QString &build)
{
    QString version, reported;
    if (!askVersion(&version, &reported))
        return false;
    ZoPref::setValue(QStringLiteral("office_version"), version);
    // Build 6211 is stored as "default", so needRefreshVersion keeps asking while that build is
    // reported and the warning is on; the caller still receives "6211".
    ZoPref::setValue(QStringLiteral("office_build"), reported == QLatin1String("6211") ? Default : reported);
    build = reported;
    return true;
}

bool PPTInfoParser::getPPTVersionVarRegister(QString &build)
{
    QString progId;
    const bool read = readProgId("PPTInfoParser::getPPTVersionVarRegister", &progId);
    const QString stored = ZoPref::value(QStringLiteral("office_build"), Default).toString();
    // With no cached build, the result is only whether the class name could be read, and build is
    // left unchanged.
    if (stored == Default) {
        ZO_LOG_POS("PPTInfoParser::getPPTVersionVarRegister");
        writeLog("%s", "");
        return read;
    }
    build = stored;
    return true;
}

bool PPTInfoParser::PowerpointVersionMatching()
{
    QString progId;
    if (!readProgId("PPTInfoParser::PowerpointVersionMatching", &progId))
        return false;
    // Exact, case-sensitive comparison with four class names; the callback above supplies the
    // ".12" one.
    for (const char *known : {"PowerPoint.Application.12", "PowerPoint.Application.11", "PowerPoint.Application.10",
                              "PowerPoint.Application.14"})
        if (progId == QLatin1String(known))
            return true;
    return false;
}

QStringList PPTInfoParser::getPowerpointVersionList()
{
    QString version, build;
    // Caches the version as a side effect. An empty list means the renderer could not be created
    // or asked.
    if (!askVersion(&version, &build))
        return {};
    ZoPref::setValue(QStringLiteral("office_version"), version);
    return {version};
}

QStringList PPTInfoParser::getVBEVersions()
{
    // Both "6" and "7" are returned every time, so the shared-features check at start-up finds
    // either one it looks for.
    return {QStringLiteral("6"), QStringLiteral("7")};
}

PPTFileInfo PPTInfoParser::getFileInfo(const QString &path)
{
    PPTFileInfo info;
    info.path = path;
    const QFileInfo fi(path);
    // A missing file keeps the defaults: size -1, reserved -1 and null dates, with only path set.
    if (fi.exists()) {
        info.size = fi.size();
        // Falls back to the metadata change time when the file system gives no birth time.
        info.created = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
        info.lastModified = fi.lastModified();
        info.reserved = 0;
        info.number = 0;
    }
    return info;
}
