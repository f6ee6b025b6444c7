// Completing a profile: chosen presets in place of its group lists, then its
// templates for ids, kinds, labels, choice texts and the order of elements.

#include "zoprofilemanager.h"

#include "zo.h"
#include "zolog.h"
#include "zopref.h"

#include <QDebug>

using namespace ZoProfileXml;

namespace {

// Copies every attribute of from onto to; with keepExisting, an attribute already on to keeps its
// value. The target is taken by value because a QDomElement is a handle to a shared node, so the
// writes reach the element in its document.
void copyAttributes(const QDomElement &from, QDomElement to, bool keepExisting)
{
    const QDomNamedNodeMap attributes = from.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        if (!keepExisting || !to.hasAttribute(a.name()))
            to.setAttribute(a.name(), a.value());
    }
}

} // namespace

// Returns an empty document when the url is not loaded. The stored root is deep-imported into a
// new document, so resolving presets changes only the copy and never the loaded profile.
QDomDocument ZoProfileManager::createProfileDocument(const QString &url, const QStringList &choices) const
{
    const QDomDocument *stored = document(url);
    if (!stored)
        return QDomDocument();
    QDomDocument doc(QStringLiteral("template"));
    doc.appendChild(doc.importNode(stored->documentElement(), true));
    const QDomElement root = doc.documentElement();
    // Group-list tags and choices pair by index. With tags {"a","b"} and choices {"x"}, a resolves
    // "x" and b gets an empty name, which falls back to its default attribute. Empty tags are
    // skipped.
    for (int i = 0; i < m_groupListTags.size(); ++i) {
        const QString &tag = m_groupListTags.at(i);
        if (!tag.isEmpty())
            resolvePreset(root.firstChildElement(tag), choices.value(i));
    }
    return doc;
}

// Puts the chosen preset's content in place of a group list. The list is then marked with dtype
// "group_list", items holding every preset name and item_data every href, in document order.
// Presets A→a.xml and B→b.xml give items "A,B" and item_data "a.xml,b.xml".
void ZoProfileManager::resolvePreset(QDomElement groupList, const QString &name) const
{
    if (groupList.isNull())
        return;
    const QString presetTag = QStringLiteral("preset");
    QStringList names;
    QStringList hrefs;
    QDomElement chosen;
    // An empty name means the group list's own default attribute. The first preset whose name
    // matches is chosen, and every preset is still collected.
    const QString chosenName = name.isEmpty() ? groupList.attribute(QStringLiteral("default")) : name;
    for (QDomElement p = groupList.firstChildElement(presetTag); !p.isNull(); p = p.nextSiblingElement(presetTag)) {
        names.append(p.attribute(QStringLiteral("name")));
        hrefs.append(p.attribute(QStringLiteral("href")));
        if (chosen.isNull() && p.attribute(QStringLiteral("name")) == chosenName)
            chosen = p;
    }
    // g is rebound to the copy once the copy replaces the list, so the text and attribute steps
    // below act on the element that is now in the tree.
    QDomElement g = groupList;
    if (!chosen.isNull()) {
        const QString href = chosen.attribute(QStringLiteral("href"));
        if (const QDomDocument *preset = document(href)) {
            const QDomElement content = preset->documentElement().firstChildElement();
            // A preset document without a child element leaves the group list untouched: its
            // presets stay and it gets no attributes.
            if (content.isNull())
                return;
            // The preset's first element takes the group list's tag and all of its attributes.
            // Each child of the chosen preset then overrides the same-tagged child of the copy:
            // its attributes overwrite, and its text replaces only when non-empty. A child the
            // copy lacks is appended whole.
            QDomElement copy = g.ownerDocument().importNode(content, true).toElement();
            copy.setTagName(g.tagName());
            copyAttributes(g, copy, false);
            for (QDomElement over = chosen.firstChildElement(); !over.isNull(); over = over.nextSiblingElement()) {
                QDomElement target = copy.firstChildElement(over.tagName());
                if (target.isNull()) {
                    copy.appendChild(over.cloneNode(true));
                    continue;
                }
                mirrorLists(over);
                copyAttributes(over, target, false);
                const QString text = elementText(over);
                if (!text.isEmpty())
                    setElementText(target, text);
            }
            // replaceChild puts the copy at the original's position among its siblings.
            g.parentNode().replaceChild(copy, g);
            g = copy;
        } else {
            ZO_LOG_POS("ZoProfileManager::resolvePreset");
            writeLog("%s names the preset %s, which is not loaded", qPrintable(chosenName), qPrintable(href));
        }
        // The element's text is set to the href even when the preset is not loaded.
        setElementText(g, href);
    }
    // The next preset is taken before the removal, because a removed node has no siblings to step
    // to.
    for (QDomElement p = g.firstChildElement(presetTag); !p.isNull();) {
        const QDomElement next = p.nextSiblingElement(presetTag);
        g.removeChild(p);
        p = next;
    }
    g.setAttribute(QStringLiteral("dtype"), QStringLiteral("group_list"));
    g.setAttribute(QStringLiteral("items"), names.join(QLatin1Char(',')));
    g.setAttribute(QStringLiteral("item_data"), hrefs.join(QLatin1Char(',')));
}

// The templates a profile names, as loaded paths: a user profile draws on
// the program's templates.
QStringList ZoProfileManager::templatePaths(const QDomDocument &doc) const
{
    // Backslashes become forward slashes, so the user folder can be matched against paths
    // normalised the same way below.
    const QString userDir = QString(Zo::appDataPath() + QStringLiteral("/user")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString programDir = ZoPref::appDir() + QStringLiteral("/profiles");
    QStringList paths;
    for (QString part : splitList(doc.documentElement().attribute(QStringLiteral("templates")), QString())) {
        part.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The user folder is replaced wherever it occurs. For example, "<appdata>/user/base.xml"
        // becomes "<appDir>/profiles/base.xml".
        part.replace(userDir, programDir);
        paths << part;
    }
    return paths;
}

// Templates that are not loaded are reported to debug output and skipped. Any count other than
// exactly one, including zero, is logged before the merge goes ahead with what was found.
void ZoProfileManager::applyTemplates(QDomDocument &doc) const
{
    QList<const QDomDocument *> templates;
    for (const QString &path : templatePaths(doc)) {
        if (const QDomDocument *t = document(path))
            templates.append(t);
        else
            qDebug().noquote() << path + QStringLiteral(" is not in the templates.");
    }
    if (templates.size() != 1) {
        ZO_LOG_POS("ZoProfileManager::applyTemplates");
        writeLog("applyTemplates");
    }
    mergeTemplateList(doc, templates);
}

// Returns the first of the profile's template paths listed in m_unreadable. It returns empty when
// there is none or when the profile itself is not loaded.
QString ZoProfileManager::unreadableTemplate(const QString &url) const
{
    const QDomDocument *doc = document(url);
    if (!doc)
        return QString();
    for (const QString &path : templatePaths(*doc)) {
        if (m_unreadable.contains(path))
            return path;
    }
    return QString();
}

// Templates are walked from last to first, and each match is moved to the end of its siblings. The
// first template's order is therefore applied last and prevails. Elements that no template names
// stay in front, in their original order.
void ZoProfileManager::mergeTemplateList(QDomDocument &doc, const QList<const QDomDocument *> &templates) const
{
    for (int i = templates.size() - 1; i >= 0; --i) {
        for (QDomElement t = templates.at(i)->documentElement().firstChildElement(); !t.isNull();
             t = t.nextSiblingElement())
            mergeTemplateElement(doc, t, templates);
    }
}

// Group and group_list templates recurse first, so the children are ordered inside their parent
// before the parent itself is moved and filled in.
void ZoProfileManager::mergeTemplateElement(QDomDocument &doc, const QDomElement &tmpl,
                                            const QList<const QDomDocument *> &templates) const
{
    if (tmpl.isNull())
        return;
    const QString dtype = tmpl.attribute(QStringLiteral("dtype"));
    if (dtype == QLatin1String("group") || dtype == QLatin1String("group_list")) {
        for (QDomElement child = tmpl.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            mergeTemplateElement(doc, child, templates);
    }
    QDomElement element = findElement(tmpl, doc);
    if (element.isNull())
        return;
    // Appending a node that is already a child moves it. Doing this in template order rebuilds the
    // template's order of elements.
    element.parentNode().appendChild(element);     // moves it behind its siblings
    applyTemplateToElement(element, templates);
}

// The text of the child in the current language, else of the last English
// one; false when neither exists.
bool ZoProfileManager::localisedChild(const QDomElement &tmpl, const QString &tag, QString &text) const
{
    bool found = false;
    for (QDomElement child = tmpl.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag)) {
        const QString lang = child.attribute(QStringLiteral("lang"));
        // An exact language match returns at once, even after an English one was seen. English
        // matches keep overwriting, so the last one wins.
        if (lang == m_language) {
            text = elementText(child);
            return true;
        }
        if (lang == QLatin1String("en") || lang == QLatin1String("en_US")) {
            text = elementText(child);
            found = true;
        }
    }
    return found;
}

// The element is completed from the first template in the list that has a matching element; with
// none, it is left as it is. Template attributes only fill in what is missing, and text is filled
// only when the element has none. The label and desc attributes come from localised children, and
// the entries of items are translated to display labels.
void ZoProfileManager::applyTemplateToElement(QDomElement element,
                                              const QList<const QDomDocument *> &templates) const
{
    QDomElement tmpl;
    for (const QDomDocument *t : templates) {
        tmpl = findElement(element, *t);
        if (!tmpl.isNull())
            break;
    }
    if (tmpl.isNull())
        return;
    const QString items = QStringLiteral("items");
    // item_data is copied from items before the template attributes are merged, so a template's
    // item_data cannot replace the element's own values.
    if (element.hasAttribute(items) && !element.hasAttribute(QStringLiteral("item_data")))
        element.setAttribute(QStringLiteral("item_data"), element.attribute(items));
    copyAttributes(tmpl, element, true);
    if (takesMirroredItems(element.attribute(QStringLiteral("id"))))
        mirrorLists(element);
    if (elementText(element).isEmpty() && !elementText(tmpl).isEmpty())
        setElementText(element, elementText(tmpl));

    for (const QString &tag : {QStringLiteral("label"), QStringLiteral("desc")}) {
        QString text;
        if (localisedChild(tmpl, tag, text))
            element.setAttribute(tag, text);
    }

    if (!element.hasAttribute(items))
        return;
    // The template list and the element list are split by their own separators. If the element had
    // no list_sep, it has just received the template's through copyAttributes.
    const QString sep = tmpl.attribute(QStringLiteral("list_sep"));
    const QStringList tmplEntries = splitList(tmpl.attribute(items), sep);
    QString displayText;
    const QStringList display = localisedChild(tmpl, QStringLiteral("label_items"), displayText)
                                    ? splitList(displayText, sep) : QStringList();
    const QString sep2 = element.attribute(QStringLiteral("list_sep"));
    QStringList entries = splitList(element.attribute(items), sep2);
    // An entry found in the template's items takes the display label at the same position. With
    // template items "lo,hi", label_items "Low,High" and element items "hi", the result is "High".
    // Entries not found, or past the end of the labels, stay raw. item_data keeps the raw values.
    for (QString &entry : entries) {
        const int j = tmplEntries.indexOf(entry);
        if (j >= 0 && j < display.size())
            entry = display.at(j);
    }
    element.setAttribute(items, joinList(entries, sep2));
}
