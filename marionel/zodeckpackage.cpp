#include "zodeckpackage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

const QString NsOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString NsStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString NsDraw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString NsPresentation = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:presentation:1.0");
const QString NsSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString NsXlink = QStringLiteral("http://www.w3.org/1999/xlink");
const QString NsSmil = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0");
const QString NsAnim = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:animation:1.0");
const QString NsXml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
const QString MediaMime = QStringLiteral("application/vnd.sun.star.media");

struct PageStyle
{
    bool hidden = false;
    QString transitionType;
    QString duration;
    QString sound;
};

struct MediaShape
{
    QString href;
    bool hasRect = false;
    QRect rectTwips;
};

struct Effect
{
    QString target;   // a media shape's id
    QString href;     // or a sound of its own
    double start = 0;
};

struct Page
{
    QString style;
    QHash<QString, MediaShape> shapes;
    QVector<Effect> effects;
};

struct Frame
{
    QString id;
    QString x, y, width, height, transform;
};

// One entry per open anim:par / anim:seq.
struct AnimNode
{
    bool isPar = false;
    bool mainSequence = false;
    bool indefinite = false;
    bool onClick = false;
    double begin = 0;
};

QString attr(const QXmlStreamReader &xml, const QString &ns, const QString &name)
{
    return xml.attributes().value(ns, name).toString();
}

double beginOffset(const QString &text, bool *indefinite)
{
    *indefinite = text.trimmed() == QLatin1String("indefinite");
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('s')))
        t.chop(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// "... translate (2cm 3cm)" of a draw:transform.
bool translation(const QString &transform, double *x, double *y)
{
    static const QRegularExpression re(QStringLiteral("translate\\s*\\(\\s*([^\\s,)]+)[\\s,]+([^\\s)]+)\\s*\\)"));
    const QRegularExpressionMatch m = re.match(transform);
    return m.hasMatch() && ZoDeckPackage::parseLengthTwips(m.captured(1), x)
        && ZoDeckPackage::parseLengthTwips(m.captured(2), y);
}

MediaShape shapeOf(const Frame &f, const QString &href)
{
    MediaShape s;
    s.href = href;
    double x = 0, y = 0, w = 0, h = 0;
    const bool sized = ZoDeckPackage::parseLengthTwips(f.width, &w) && ZoDeckPackage::parseLengthTwips(f.height, &h);
    bool placed = ZoDeckPackage::parseLengthTwips(f.x, &x) && ZoDeckPackage::parseLengthTwips(f.y, &y);
    if (!placed)
        placed = translation(f.transform, &x, &y);
    if (!placed)
        x = y = 0;
    if (sized) {
        s.hasRect = true;
        s.rectTwips = QRect(qRound(x), qRound(y), qRound(w), qRound(h));
    }
    return s;
}

} // namespace

bool ZoDeckPackage::parseDuration(const QString &text, double *seconds)
{
    static const QRegularExpression re(QStringLiteral(
        "^P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:\\.(\\d+))?S)?)?$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch() || t == QLatin1String("P") || t.endsWith(QLatin1Char('T')))
        return false;
    double s = m.captured(1).toDouble() * 86400 + m.captured(2).toDouble() * 3600
        + m.captured(3).toDouble() * 60 + m.captured(4).toDouble();
    const QString fraction = m.captured(5);
    if (!fraction.isEmpty())
        s += fraction.toDouble() / std::pow(10.0, fraction.size());
    *seconds = s;
    return true;
}

bool ZoDeckPackage::parseLengthTwips(const QString &text, double *twips)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(-?\\d*\\.?\\d+)\\s*(cm|mm|in|pt|pc|px)\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    double factor = 1;
    if (unit == QLatin1String("cm"))
        factor = 1440 / 2.54;
    else if (unit == QLatin1String("mm"))
        factor = 144 / 2.54;
    else if (unit == QLatin1String("in"))
        factor = 1440;
    else if (unit == QLatin1String("pt"))
        factor = 20;
    else if (unit == QLatin1String("pc"))
        factor = 240;
    else
        factor = 15;
    *twips = v * factor;
    return true;
}

bool ZoDeckPackage::isVideoName(const QString &href)
{
    static const QStringList videos = {
        QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"), QStringLiteral("avi"),
        QStringLiteral("wmv"), QStringLiteral("asf"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
        QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("ogv"), QStringLiteral("flv"),
        QStringLiteral("3gp")};
    QString path = href;
    const int q = path.indexOf(QLatin1Char('?'));
    if (q >= 0)
        path.truncate(q);
    return videos.contains(QFileInfo(path).suffix().toLower());
}

bool ZoDeckPackage::hasOwnTimings() const
{
    if (m_forceManual)
        return false;
    return std::any_of(m_shown.begin(), m_shown.end(), [](const ZoDeckSlide &s) { return s.ownTiming > 0; });
}

void ZoDeckPackage::setOwnTiming(int index, double seconds)
{
    if (index >= 0 && index < m_shown.size())
        m_shown[index].ownTiming = seconds;
}

bool ZoDeckPackage::read(const QString &packagePath, QString *error)
{
    QuaZip zip(packagePath);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QStringLiteral("cannot open package %1").arg(packagePath);
        return false;
    }
    if (!zip.setCurrentFile(QStringLiteral("content.xml"))) {
        *error = QStringLiteral("no content.xml in %1").arg(packagePath);
        return false;
    }
    QuaZipFile member(&zip);
    if (!member.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read content.xml of %1").arg(packagePath);
        return false;
    }
    const QByteArray content = member.readAll();
    member.close();
    return parseContent(content, error);
}

bool ZoDeckPackage::parseContent(const QByteArray &contentXml, QString *error)
{
    m_pageCount = 0;
    m_forceManual = false;
    m_shown.clear();

    QHash<QString, PageStyle> styles;
    QVector<Page> pages;
    QString currentStyle;          // inside a drawing-page style
    bool inPage = false;
    int timingDepth = 0;           // > 0 inside the page's timing root
    QVector<Frame> frames;
    QVector<AnimNode> anims;

    QXmlStreamReader xml(contentXml);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringRef ns = xml.namespaceUri();
            const QStringRef name = xml.name();
            if (ns == NsStyle && name == QLatin1String("style")) {
                if (attr(xml, NsStyle, QStringLiteral("family")) == QLatin1String("drawing-page"))
                    currentStyle = attr(xml, NsStyle, QStringLiteral("name"));
            } else if (ns == NsStyle && name == QLatin1String("drawing-page-properties") && !currentStyle.isEmpty()) {
                PageStyle &s = styles[currentStyle];
                s.hidden = attr(xml, NsPresentation, QStringLiteral("visibility")) == QLatin1String("hidden");
                s.transitionType = attr(xml, NsPresentation, QStringLiteral("transition-type"));
                s.duration = attr(xml, NsPresentation, QStringLiteral("duration"));
            } else if (ns == NsPresentation && name == QLatin1String("sound") && !currentStyle.isEmpty()) {
                styles[currentStyle].sound = attr(xml, NsXlink, QStringLiteral("href"));
            } else if (ns == NsPresentation && name == QLatin1String("settings")) {
                m_forceManual = attr(xml, NsPresentation, QStringLiteral("force-manual")) == QLatin1String("true");
            } else if (ns == NsDraw && name == QLatin1String("page")) {
                inPage = true;
                pages.append(Page());
                pages.last().style = attr(xml, NsDraw, QStringLiteral("style-name"));
            } else if (inPage && ns == NsDraw && name == QLatin1String("frame")) {
                Frame f;
                f.id = attr(xml, NsXml, QStringLiteral("id"));
                if (f.id.isEmpty())
                    f.id = attr(xml, NsDraw, QStringLiteral("id"));
                f.x = attr(xml, NsSvg, QStringLiteral("x"));
                f.y = attr(xml, NsSvg, QStringLiteral("y"));
                f.width = attr(xml, NsSvg, QStringLiteral("width"));
                f.height = attr(xml, NsSvg, QStringLiteral("height"));
                f.transform = attr(xml, NsDraw, QStringLiteral("transform"));
                frames.append(f);
            } else if (inPage && ns == NsDraw && name == QLatin1String("plugin") && !frames.isEmpty()
                       && attr(xml, NsDraw, QStringLiteral("mime-type")) == MediaMime) {
                const Frame &f = frames.last();
                if (!f.id.isEmpty())
                    pages.last().shapes.insert(f.id, shapeOf(f, attr(xml, NsXlink, QStringLiteral("href"))));
            } else if (inPage && ns == NsAnim && (name == QLatin1String("par") || name == QLatin1String("seq"))) {
                const QString nodeType = attr(xml, NsPresentation, QStringLiteral("node-type"));
                if (timingDepth == 0 && nodeType == QLatin1String("timing-root"))
                    timingDepth = 1;
                else if (timingDepth > 0)
                    ++timingDepth;
                AnimNode node;
                node.isPar = name == QLatin1String("par");
                node.mainSequence = !node.isPar && nodeType == QLatin1String("main-sequence");
                node.onClick = nodeType == QLatin1String("on-click");
                if (node.isPar)
                    node.begin = beginOffset(attr(xml, NsSmil, QStringLiteral("begin")), &node.indefinite);
                anims.append(node);
            } else if (timingDepth > 0 && ns == NsAnim
                       && (name == QLatin1String("command") || name == QLatin1String("audio"))) {
                const bool play = name == QLatin1String("audio")
                    || attr(xml, NsAnim, QStringLiteral("command")) == QLatin1String("play");
                // Only effects of the main sequence that need no click.
                int seqAt = -1;
                for (int i = 0; i < anims.size(); ++i)
                    if (anims.at(i).mainSequence)
                        seqAt = i;
                bool automatic = play && seqAt >= 0 && seqAt + 1 < anims.size();
                double start = 0;
                for (int i = 0; automatic && i < anims.size(); ++i) {
                    const AnimNode &n = anims.at(i);
                    if (!n.isPar)
                        continue;
                    if (i > seqAt && (n.onClick || (i == seqAt + 1 && n.indefinite)))
                        automatic = false;
                    start += n.begin;
                }
                if (automatic) {
                    Effect e;
                    e.start = start;
                    if (name == QLatin1String("audio"))
                        e.href = attr(xml, NsXlink, QStringLiteral("href"));
                    else
                        e.target = attr(xml, NsSmil, QStringLiteral("targetElement"));
                    if (!e.href.isEmpty() || !e.target.isEmpty())
                        pages.last().effects.append(e);
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringRef ns = xml.namespaceUri();
            const QStringRef name = xml.name();
            if (ns == NsStyle && name == QLatin1String("style")) {
                currentStyle.clear();
            } else if (ns == NsDraw && name == QLatin1String("page")) {
                inPage = false;
                frames.clear();
                anims.clear();
                timingDepth = 0;
            } else if (inPage && ns == NsDraw && name == QLatin1String("frame") && !frames.isEmpty()) {
                frames.removeLast();
            } else if (inPage && ns == NsAnim && (name == QLatin1String("par") || name == QLatin1String("seq"))
                       && !anims.isEmpty()) {
                anims.removeLast();
                if (timingDepth > 0)
                    --timingDepth;
            }
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("content.xml: %1").arg(xml.errorString());
        return false;
    }

    m_pageCount = pages.size();
    for (int p = 0; p < pages.size(); ++p) {
        const Page &page = pages.at(p);
        const PageStyle style = styles.value(page.style);
        if (style.hidden)
            continue;
        ZoDeckSlide slide;
        slide.page = p + 1;
        double seconds = 0;
        if (style.transitionType == QLatin1String("automatic") && parseDuration(style.duration, &seconds))
            slide.ownTiming = seconds;
        if (!style.sound.isEmpty()) {
            ZoDeckMedia m;
            m.href = style.sound;
            m.transitionSound = true;
            slide.media.append(m);
        }
        QVector<ZoDeckMedia> started;
        for (const Effect &e : page.effects) {
            ZoDeckMedia m;
            m.start = e.start;
            if (!e.target.isEmpty()) {
                if (!page.shapes.contains(e.target))
                    continue;
                const MediaShape &shape = page.shapes.value(e.target);
                m.href = shape.href;
                m.hasRect = shape.hasRect;
                m.rectTwips = shape.rectTwips;
            } else {
                m.href = e.href;
            }
            m.video = isVideoName(m.href);
            started.append(m);
        }
        std::stable_sort(started.begin(), started.end(),
                         [](const ZoDeckMedia &a, const ZoDeckMedia &b) { return a.start < b.start; });
        slide.media += started;
        m_shown.append(slide);
    }
    return true;
}

ZoDeckPackage::Location ZoDeckPackage::locate(const QString &href, const QString &packagePath,
                                              const QString &sourcePath, QString *where)
{
    static const QString packagePrefix = QStringLiteral("vnd.sun.star.Package:");
    if (href.startsWith(packagePrefix)) {
        *where = href.mid(packagePrefix.size());
        return where->isEmpty() ? NotPlayable : PackageMember;
    }
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(href).hasMatch()) {
        const QUrl url(href);
        if (url.isLocalFile()) {
            *where = url.toLocalFile();
            return ExternalFile;
        }
        *where = href;
        return NotPlayable;
    }
    const QString relative = QUrl::fromPercentEncoding(href.toUtf8());
    if (relative.isEmpty())
        return NotPlayable;
    if (!relative.startsWith(QLatin1String("../"))) {
        *where = relative.startsWith(QLatin1String("./")) ? relative.mid(2) : relative;
        return PackageMember;
    }
    const QString entry = QDir::cleanPath(QFileInfo(packagePath).absolutePath());
    const QString seen = QDir::cleanPath(QFileInfo(packagePath).absoluteFilePath() + QLatin1Char('/') + relative);
    const QFileInfo source(sourcePath);
    if (seen.startsWith(entry + QLatin1Char('/'))) {
        *where = QDir::cleanPath(source.absolutePath() + QLatin1Char('/') + seen.mid(entry.size() + 1));
        return ExternalFile;
    }
    *where = seen;
    // A package as source keeps its own relative links: they start from
    // the presentation, not from our copy of it.
    const QString fromSource = QDir::cleanPath(source.absoluteFilePath() + QLatin1Char('/') + relative);
    if (!QFileInfo::exists(seen) && QFileInfo::exists(fromSource))
        *where = fromSource;
    return ExternalFile;
}

bool ZoDeckPackage::extractMember(const QString &packagePath, const QString &member, const QString &target)
{
    QuaZip zip(packagePath);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(member))
        return false;
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buf[65536];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buf, n) != n)
            return false;
    }
    return out.commit();
}
