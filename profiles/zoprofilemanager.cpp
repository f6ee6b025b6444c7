/*
 * Keeps parsed profile XML documents keyed by file path and answers questions about them. load
 * reads the program's profiles folder and the user folder, while loadProfile and removeProfile
 * update single files. readDocument checks the root element, makes relative paths absolute and
 * records why a file was skipped. Template files also pass through collectTemplateTags, which
 * gathers tags by dtype and mirrors item lists. The name, description and catalog queries pick
 * text in the set language through localisedText. The manager owns every stored document and
 * deletes it on replacement, on removal and in its destructor.
 */
#include "zoprofilemanager.h"

#include "zo.h"
#include "zolog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QStringList &profileFilePatterns()
{
    static const QStringList patterns{QStringLiteral("*.format.xml"), QStringLiteral("*.codec.xml"),
                                      QStringLiteral("*.tmpl.xml")};
    return patterns;
}

QStringList listProfileFiles(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    // Only files are listed, sorted by name without regard to case.
    const QStringList names = dir.entryList(profileFilePatterns(), QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        paths.append(QFileInfo(dir.filePath(name)).absoluteFilePath());
    return paths;
}

// Profiles and templates have the root "format", presets "preset".
QString expectedRoot(const QString &path)
{
    // Example: "a.codec.xml" expects "preset", while "a.format.xml" and "a.tmpl.xml" expect
    // "format".
    return path.endsWith(QLatin1String(".codec.xml"), Qt::CaseInsensitive) ? QStringLiteral("preset")
                                                                           : QStringLiteral("format");
}

bool isProfileFileName(const QString &path)
{
    return path.endsWith(QLatin1String(".format.xml"), Qt::CaseInsensitive);
}

QString absoluteIn(const QString &folder, const QString &path)
{
    return QDir::isRelativePath(path) ? folder + QLatin1Char('/') + path : path;
}

// Depth first, the element itself first.
template<typename Visit>
void visitElements(QDomElement element, Visit visit)
{
    if (element.isNull())
        return;
    visit(element);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        visitElements(child, visit);
}

bool isEnglish(const QString &lang)
{
    return lang == QLatin1String("en") || lang == QLatin1String("en_US");
}

} // namespace

bool isUserProfileUrl(const QString &url)
{
    if (url.isEmpty())
        return false;
    // Both sides are cleaned and a slash is added after "user", so a sibling folder such as
    // "users" does not match.
    const QString userDir = QDir::cleanPath(Zo::appDataPath() + QStringLiteral("/user")) + QLatin1Char('/');
    return QDir::cleanPath(url).startsWith(userDir);
}

namespace ZoProfileXml {

QStringList splitList(const QString &value, const QString &separator)
{
    // The default separator is a comma or a semicolon with any surrounding whitespace, and empty
    // parts are kept. Example: "a , b;;c" gives a, b, an empty entry, and c.
    static const QRegularExpression defaultSeparator(QStringLiteral("\\s*(,|;)\\s*"));
    // An explicit separator is matched exactly and case-sensitively.
    if (!separator.isEmpty())
        return value.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return value.split(defaultSeparator, Qt::KeepEmptyParts);
}

QString joinList(const QStringList &entries, const QString &separator)
{
    // Without a separator, entries are joined with a comma, which the default split reads back.
    return entries.join(separator.isEmpty() ? QStringLiteral(",") : separator);
}

QDomElement findElement(const QDomElement &element, const QDomDocument &doc)
{
    QStringList chain;
    // The chain runs from the root down to the element. Example: format, video, codec.
    for (QDomNode n = element; n.isElement(); n = n.parentNode())
        chain.prepend(n.toElement().tagName());
    QDomNode current = doc;
    for (const QString &tag : qAsConst(chain)) {
        // Each step takes the first child with the tag in the target document, so the result is
        // the first element on the same tag path, not necessarily the same position.
        current = current.firstChildElement(tag);
        if (current.isNull())
            return QDomElement();
    }
    return current.toElement();
}

void mirrorLists(QDomElement element)
{
    const QString items = QStringLiteral("items");
    const QString itemData = QStringLiteral("item_data");
    if (element.hasAttribute(items) && !element.hasAttribute(itemData))
        element.setAttribute(itemData, element.attribute(items));
    // Each attribute is copied to the other only when it is missing; when both are present,
    // neither changes.
    if (element.hasAttribute(itemData) && !element.hasAttribute(items))
        element.setAttribute(items, element.attribute(itemData));
}

bool takesMirroredItems(const QString &id)
{
    // Example: "bitrate" and "/a/b" take mirrored lists, while "a/b" does not.
    return !id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('/'));
}

} // namespace ZoProfileXml

ZoProfileManager::ZoProfileManager(QObject *parent)
    : QObject(parent)
{
}

ZoProfileManager::~ZoProfileManager()
{
    qDeleteAll(m_documents);
}

void ZoProfileManager::setLanguage(const QString &code)
{
    m_language = code;
}

void ZoProfileManager::load(const QString &folder)
{
    QStringList paths = listProfileFiles(folder);
    // The profiles folder is set before any file is read, because readDocument resolves every href
    // against it.
    m_profilesDir = QFileInfo(folder).absoluteFilePath();
    // User profiles go into the same map after the program's own files.
    paths += listProfileFiles(Zo::appDataPath() + QStringLiteral("/user"));
    for (const QString &path : qAsConst(paths)) {
        QDomDocument *doc = readDocument(path, m_profilesDir);
        if (!doc)
            continue;
        if (path.endsWith(QLatin1String("tmpl.xml")))
            collectTemplateTags(*doc);
        // Reading a path again frees the document it replaces; a failed read leaves any earlier
        // document for that path in place.
        delete m_documents.value(path);
        m_documents.insert(path, doc);
    }
}

void ZoProfileManager::loadProfile(const QString &path)
{
    QDomDocument *doc = readDocument(path, path.left(path.lastIndexOf(QLatin1Char('/'))));
    if (!doc)
        return;
    delete m_documents.value(path);
    m_documents.insert(path, doc);
}

void ZoProfileManager::removeProfile(const QString &path)
{
    // take removes the entry; for an unknown path it yields null, and deleting null does nothing.
    delete m_documents.take(path);
}

// Parses one file and makes its relative paths absolute: "templates" against
// the given folder, every "href" against the program's profiles folder, so a
// profile saved during the run finds its presets as after a restart. A file
// that cannot be used is kept with its reason, for the user to be told.
QDomDocument *ZoProfileManager::readDocument(const QString &path, const QString &templatesFolder)
{
    // An earlier failure for the path is cleared, so only the reason from this read remains.
    m_unreadable.remove(path);
    QFile file(path);
    auto *doc = new QDomDocument;
    QString error;
    int line = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else if (!doc->setContent(&file, true, &error, &line)) {
        error = QStringLiteral("line %1: %2").arg(line).arg(error);
    } else {
        const QString root = doc->documentElement().tagName();
        if (root != expectedRoot(path))
            error = QStringLiteral("unknown root element \"%1\"").arg(root);
    }
    if (!error.isEmpty()) {
        ZO_LOG_POS("ZoProfileManager::load");
        writeLog("%s is skipped: %s", qPrintable(path), qPrintable(error));
        m_unreadable.insert(path, error);
        delete doc;
        return nullptr;
    }
    QDomElement root = doc->documentElement();
    QString templates = root.attribute(QStringLiteral("templates"));
    if (templates.isEmpty())
        templates = QStringLiteral("general.tmpl.xml");
    // Example: "general.tmpl.xml" against "/app/profiles" becomes
    // "/app/profiles/general.tmpl.xml".
    root.setAttribute(QStringLiteral("templates"), absoluteIn(templatesFolder, templates));
    const QString profilesDir = m_profilesDir;
    visitElements(root, [&profilesDir](QDomElement e) {
        const QString href = e.attribute(QStringLiteral("href"));
        if (!href.isEmpty() && QDir::isRelativePath(href))
            e.setAttribute(QStringLiteral("href"), absoluteIn(profilesDir, href));
    });
    return doc;
}

void ZoProfileManager::collectTemplateTags(const QDomDocument &doc)
{
    for (QDomElement child = doc.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // QDomElement copies refer to the same node, so mirrorLists changes the stored template
        // document itself.
        visitElements(child, [this](QDomElement e) {
            const QString dtype = e.attribute(QStringLiteral("dtype"));
            if (dtype == QLatin1String("group_list"))
                m_groupListTags.append(e.tagName());
            else if (dtype == QLatin1String("group"))
                m_groupTags.append(e.tagName());
            if (ZoProfileXml::takesMirroredItems(e.attribute(QStringLiteral("id"))))
                ZoProfileXml::mirrorLists(e);
        });
    }
    m_groupListTags.removeDuplicates();
    m_groupTags.removeDuplicates();
}

const QDomDocument *ZoProfileManager::document(const QString &path) const
{
    return m_documents.value(path);
}

bool ZoProfileManager::hasProfile(const QString &url) const
{
    // Only a loaded ".format.xml" file counts as a profile; presets and templates do not.
    return isProfileFileName(url) && m_documents.contains(url);
}

QString ZoProfileManager::profileInfo(const QString &url, const QString &tag) const
{
    const QDomDocument *doc = document(url);
    if (!doc)
        return QString();
    // Only direct children of the root are searched, and the first one with the tag is used.
    const QDomElement element = doc->documentElement().firstChildElement(tag);
    return element.isNull() ? QString() : localisedText(element);
}

QString ZoProfileManager::profileName(const QString &url) const
{
    return profileInfo(url, QStringLiteral("name"));
}

QString ZoProfileManager::profileFullName(const QString &url) const
{
    return profileInfo(url, QStringLiteral("full_name"));
}

QString ZoProfileManager::profileDescription(const QString &url) const
{
    return profileInfo(url, QStringLiteral("desc"));
}

QString ZoProfileManager::profileIcon(const QString &url) const
{
    return profileInfo(url, QStringLiteral("icon"));
}

QString ZoProfileManager::targetName(const QString &url) const
{
    // Save As copies the short name unchanged and writes the user's name as the full name.
    return isUserProfileUrl(url) ? profileFullName(url) : profileName(url);
}

QList<ZoProfileCatalog> ZoProfileManager::catalogs() const
{
    QList<ZoProfileCatalog> result;
    // Catalogs come from the general template in the program's profiles folder; without it, the
    // list is empty.
    const QDomDocument *doc = document(m_profilesDir + QStringLiteral("/general.tmpl.xml"));
    if (!doc)
        return result;
    const QDomElement catalog = doc->documentElement().firstChildElement(QStringLiteral("catalog"));
    for (QDomElement item = catalog.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        result.append({item.attribute(QStringLiteral("name")), localisedText(item),
                       item.attribute(QStringLiteral("icon"))});
    }
    return result;
}

QStringList ZoProfileManager::profileCatalogs(const QString &url) const
{
    QStringList result;
    const QDomDocument *doc = document(url);
    if (!doc)
        return result;
    const QDomElement catalog = doc->documentElement().firstChildElement(QStringLiteral("catalog"));
    for (QDomElement item = catalog.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item")))
        result.append(elementText(item));
    return result;
}

QString ZoProfileManager::firstCatalog(const QString &url) const
{
    return profileCatalogs(url).value(0);
}

QString ZoProfileManager::profileUrlByName(const QString &name) const
{
    const QString suffix = QStringLiteral(".format.xml");
    if (!name.isEmpty()) {
        // A name is looked up only in the program's profiles folder, so user profiles are not
        // found this way.
        const QString path = m_profilesDir + QLatin1Char('/') + name + suffix;
        return m_documents.contains(path) ? path : QString();
    }
    // With an empty name, the first ".format.xml" key met while iterating the map is returned.
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        if (it.key().endsWith(suffix))
            return it.key();
    }
    return QString();
}

QString ZoProfileManager::localisedText(const QDomElement &element, const QString &tag) const
{
    const QString childTag = tag.isEmpty() ? QStringLiteral("tagvalue") : tag;
    QString result;
    for (QDomElement child = element.firstChildElement(childTag); !child.isNull();
         child = child.nextSiblingElement(childTag)) {
        const QString lang = child.attribute(QStringLiteral("lang"));
        // An exact language match ends the search, while an English child is kept as a fallback
        // and a later one replaces it. Example: set to "de" with en, fr, de gives de; set to "it"
        // with en, de gives en.
        if (lang == m_language) {
            result = elementText(child);
            break;
        }
        if (isEnglish(lang))
            result = elementText(child);
    }
    if (result.isEmpty())
        result = elementText(element);
    return result.trimmed();
}

QString ZoProfileManager::elementText(const QDomElement &element)
{
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        // Only the first direct text node counts; any later text is ignored.
        if (n.isText())
            return n.toText().data().trimmed();
    }
    return QString();
}

void ZoProfileManager::setElementText(QDomElement element, const QString &text)
{
    QDomNode n = element.firstChild();
    while (!n.isNull()) {
        // The next sibling is saved before removal, because a removed node no longer links to its
        // siblings.
        const QDomNode next = n.nextSibling();
        if (n.isText())
            element.removeChild(n);
        n = next;
    }
    // Child elements are kept, and the new text becomes the last child.
    element.appendChild(element.ownerDocument().createTextNode(text));
}
