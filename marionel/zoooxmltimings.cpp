/*
 * Reads each slide's hidden flag and automatic advance straight from an OOXML zip, in the order of
 * the slide list in ppt/presentation.xml, and uses the advances to overwrite a ZoDeckPackage's own
 * timings. read maps the relationship ids of presentation.xml.rels to part names and follows each
 * sldId to its slide part. refine changes nothing unless the package's page count and shown pages
 * match the source. toJson and fromJson keep the list in a cache entry.
 */
#include "zoooxmltimings.h"

#include "zodeckpackage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QHash>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <cmath>

namespace {

const QString PresentationPart = QStringLiteral("ppt/presentation.xml");

// Transitional and strict forms of the two namespaces read here.
bool isPresentationNs(const QStringRef &ns)
{
    return ns == QLatin1String("http://schemas.openxmlformats.org/presentationml/2006/main")
        || ns == QLatin1String("http://purl.oclc.org/ooxml/presentationml/main");
}

QString relationshipId(const QXmlStreamReader &xml)
{
    // Returns the first id attribute in either relationships namespace, or empty; an empty id then
    // fails the lookup in read.
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == QLatin1String("id")
            && (a.namespaceUri() == QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships")
                || a.namespaceUri() == QLatin1String("http://purl.oclc.org/ooxml/officeDocument/relationships")))
            return a.value().toString();
    return QString();
}

bool isFalse(const QStringRef &value)
{
    // Only "0" and "false" count as false; an absent attribute is empty, so show stays visible and
    // advClick stays true.
    return value == QLatin1String("0") || value == QLatin1String("false");
}

bool member(QuaZip &zip, const QString &name, QByteArray *bytes)
{
    // Part names of a package are case-insensitive.
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return false;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

QStringList slideIds(const QByteArray &presentation)
{
    QStringList ids;
    QXmlStreamReader xml(presentation);
    // Malformed XML ends the loop early, keeping the ids read so far.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && isPresentationNs(xml.namespaceUri())
            && xml.name() == QLatin1String("sldId"))
            ids << relationshipId(xml);
    return ids;
}

// Relationship id -> part name, resolved against the presentation's folder.
QHash<QString, QString> relationships(const QByteArray &rels)
{
    QHash<QString, QString> targets;
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QString target = xml.attributes().value(QLatin1String("Target")).toString();
        if (xml.attributes().value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        // Targets resolve against "ppt/": "slides/slide1.xml" becomes "ppt/slides/slide1.xml",
        // "../media/a.png" becomes "media/a.png", and "/ppt/slides/slide2.xml" loses its slash.
        const QString part = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                                  : QDir::cleanPath(QStringLiteral("ppt/") + target);
        // A repeated Id keeps the last target.
        targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), part);
    }
    return targets;
}

bool readSlide(const QByteArray &bytes, ZoOoxmlSlide *slide)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !isPresentationNs(xml.namespaceUri()))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("sld")) {
            slide->hidden = isFalse(attributes.value(QLatin1String("show")));
        } else if (xml.name() == QLatin1String("transition")) {
            // The first one: PowerPoint writes the same advance into the
            // newer transition and its fallback.
            bool ok = false;
            // A missing, non-numeric or negative advTm leaves advanceMs at -1.
            const int ms = attributes.value(QLatin1String("advTm")).toInt(&ok);
            if (ok && ms >= 0)
                slide->advanceMs = ms;
            slide->advanceOnClick = !isFalse(attributes.value(QLatin1String("advClick")));
            // Stops at the first transition, so a later fallback copy is never read.
            return true;
        }
    }
    // A slide without a transition succeeds with no advance unless its XML is broken.
    return !xml.hasError();
}

} // namespace

namespace ZoOoxmlTimings {

bool read(const QString &path, QVector<ZoOoxmlSlide> *slides, QString *error)
{
    slides->clear();
    QuaZip zip(path);
    QByteArray presentation;
    // No zip or no presentation.xml means no OOXML presentation: success with an empty list.
    if (!zip.open(QuaZip::mdUnzip) || !member(zip, PresentationPart, &presentation))
        return true;
    QByteArray rels;
    if (!member(zip, QStringLiteral("ppt/_rels/presentation.xml.rels"), &rels)) {
        *error = QStringLiteral("no relationships of %1 in %2").arg(PresentationPart, path);
        return false;
    }
    const QHash<QString, QString> targets = relationships(rels);
    for (const QString &id : slideIds(presentation)) {
        QByteArray bytes;
        ZoOoxmlSlide slide;
        // One unreadable slide clears the whole list, so callers never get a partial one.
        if (!targets.contains(id) || !member(zip, targets.value(id), &bytes) || !readSlide(bytes, &slide)) {
            *error = QStringLiteral("slide %1 of %2 not readable").arg(id, path);
            slides->clear();
            return false;
        }
        slides->append(slide);
    }
    return true;
}

int refine(ZoDeckPackage *package, const QVector<ZoOoxmlSlide> &slides)
{
    if (slides.isEmpty())
        return 0;
    QVector<int> sourceShown, packageShown;
    for (int i = 0; i < slides.size(); ++i)
        if (!slides.at(i).hidden)
            sourceShown << i + 1;
    for (const ZoDeckSlide &s : package->shownSlides())
        packageShown << s.page;
    if (slides.size() != package->pageCount() || sourceShown != packageShown)
        return -1;
    int changed = 0;
    for (int i = 0; i < package->shownSlides().size(); ++i) {
        const ZoDeckSlide &shown = package->shownSlides().at(i);
        // Always in range, because the shown pages equal sourceShown, all between 1 and the slide
        // count.
        const ZoOoxmlSlide &source = slides.at(shown.page - 1);
        if (source.advanceMs < 0)
            continue;
        // An advTm of 2500 gives 2.5 s in place of LibreOffice's 2.
        const double exact = source.advanceMs / 1000.0;
        // An equal timing is neither set nor counted as changed.
        if (std::abs(exact - shown.ownTiming) < 1e-9)
            continue;
        package->setOwnTiming(i, exact);
        ++changed;
    }
    return changed;
}

QJsonArray toJson(const QVector<ZoOoxmlSlide> &slides)
{
    QJsonArray array;
    for (const ZoOoxmlSlide &s : slides)
        array.append(QJsonObject{{QStringLiteral("hidden"), s.hidden},
                                 {QStringLiteral("advTm"), s.advanceMs},
                                 {QStringLiteral("advClick"), s.advanceOnClick}});
    return array;
}

QVector<ZoOoxmlSlide> fromJson(const QJsonArray &array)
{
    QVector<ZoOoxmlSlide> slides;
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        ZoOoxmlSlide s;
        s.hidden = o.value(QStringLiteral("hidden")).toBool();
        // Missing keys give the struct's defaults (-1, true, false), so what toJson wrote reads
        // back unchanged.
        s.advanceMs = o.value(QStringLiteral("advTm")).toInt(-1);
        s.advanceOnClick = o.value(QStringLiteral("advClick")).toBool(true);
        slides << s;
    }
    return slides;
}

} // namespace ZoOoxmlTimings
