/*
 * Builds presentation fixtures for the tests. flatXml writes flat ODF from Slide descriptions, and
 * convert turns that into a deck through soffice, caching it in a folder named by a hash of
 * content, format and FixtureVersion. The pptx variants unpack that package into an ordered member
 * list, edit member text in place and write the result beside the base deck. makeAtOnce runs its
 * callback twice: first with g_noting set so convert only records what is wanted, then after one
 * soffice run per format so each request hits the cache. Shared files are written to a part named
 * by the process id and then renamed, and the first rename wins.
 */
#include "zopresentationfixtures.h"

#include "zokarvexinterface.h"
#include "zomediafixtures.h"
#include "zotestenv.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtGlobal>

#include <functional>


namespace ZoPresentationFixtures {

namespace {

// Bump when the decks or their patches change.
constexpr int FixtureVersion = 3;

// Creates the folder on each call, so any caller may write into it at once; decks, variants, media
// and work folders all sit under it.
QString cacheRoot()
{
    const QString dir = ZoTestEnv::fixtureCacheDir() + QStringLiteral("/presentations");
    QDir().mkpath(dir);
    return dir;
}

// Escapes &, <, > and quotes, so the result fits both element text and a double-quoted attribute.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// QSaveFile only replaces path on commit, so a failed open or short write leaves no partial file
// there; true only when all three steps succeed.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

QString mediaFolder()
{
    const QString dir = cacheRoot() + QStringLiteral("/media");
    QDir().mkpath(dir);
    return dir;
}

// All members of a zip package, in order.
bool readZip(const QString &path, QVector<QPair<QString, QByteArray>> *members)
{
    // Names and bytes are appended in the archive's own order, which writeZip keeps when the
    // package is written again.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        members->append({zip.getCurrentFileName(), f.readAll()});
    }
    return true;
}

// Finds a member by exact name, or appends an empty one with that name for the caller to fill. The
// reference points into the vector and stays usable only until the next append, so each caller
// finishes with one member before asking for the next.
QByteArray &member(QVector<QPair<QString, QByteArray>> &members, const QString &name)
{
    for (auto &m : members)
        if (m.first == name)
            return m.second;
    members.append({name, QByteArray()});
    return members.last().second;
}

// A 160×90 mid-grey PNG, the same size as the clip ffmpeg makes, used as the picture the slide
// shows for the video.
QByteArray posterPng()
{
    QImage poster(160, 90, QImage::Format_RGB888);
    poster.fill(QColor(128, 128, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    poster.save(&buffer, "PNG");
    return bytes;
}

// Embeds the video into the third slide of the package with an automatic
// start after 0.5 s; LibreOffice's own export keeps media as links.
bool embedVideo(QVector<QPair<QString, QByteArray>> &members)
{
    // Without ffmpeg, videoFile returns an empty path, opening it fails and the patch writes
    // nothing.
    QFile video(videoFile());
    if (!video.open(QIODevice::ReadOnly))
        return false;
    members.append({QStringLiteral("ppt/media/clip.mp4"), video.readAll()});
    members.append({QStringLiteral("ppt/media/clipposter.png"), posterPng()});

    // Example: for the first entry, d.left(...) is <Default Extension="mp4" followed by a space,
    // so an existing mp4 default of any content type stops a duplicate; otherwise the entry goes
    // in just before </Types>.
    QByteArray &types = member(members, QStringLiteral("[Content_Types].xml"));
    for (const char *def : {"<Default Extension=\"mp4\" ContentType=\"video/mp4\"/>",
                            "<Default Extension=\"png\" ContentType=\"image/png\"/>"}) {
        const QByteArray d(def);
        if (!types.contains(d.left(d.indexOf("ContentType"))))
            types.replace("</Types>", d + "</Types>");
    }
    // Three relationships to the two new members: rIdV1 is named by the videoFile link, rIdV2 by
    // p14:media and rIdV3 by the poster blip below, so these ids must match those references.
    QByteArray &rels = member(members, QStringLiteral("ppt/slides/_rels/slide3.xml.rels"));
    rels.replace("</Relationships>",
                 "<Relationship Id=\"rIdV1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/video\" Target=\"../media/clip.mp4\"/>"
                 "<Relationship Id=\"rIdV2\" Type=\"http://schemas.microsoft.com/office/2007/relationships/media\" Target=\"../media/clip.mp4\"/>"
                 "<Relationship Id=\"rIdV3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"../media/clipposter.png\"/>"
                 "</Relationships>");
    // The slide must still have its shape tree and no timing of its own, because a whole timing
    // block is added below; otherwise patched writes nothing.
    QByteArray &slide = member(members, QStringLiteral("ppt/slides/slide3.xml"));
    if (!slide.contains("</p:spTree>") || slide.contains("<p:timing>"))
        return false;
    // The picture's cNvPr id 90 is what the timing's spTgt spid targets. Offsets and sizes are in
    // EMU (360000 per cm): the frame is 8 × 4.5 cm at 14 cm, 10 cm, the 16:9 shape of the 160×90
    // clip.
    slide.replace("</p:spTree>",
                  "<p:pic><p:nvPicPr><p:cNvPr id=\"90\" name=\"clip\"><a:hlinkClick r:id=\"\" action=\"ppaction://media\"/></p:cNvPr>"
                  "<p:cNvPicPr/><p:nvPr><a:videoFile r:link=\"rIdV1\"/><p:extLst><p:ext uri=\"{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}\">"
                  "<p14:media r:embed=\"rIdV2\"/></p:ext></p:extLst></p:nvPr></p:nvPicPr>"
                  "<p:blipFill><a:blip r:embed=\"rIdV3\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>"
                  "<p:spPr><a:xfrm><a:off x=\"5040000\" y=\"3600000\"/><a:ext cx=\"2880000\" cy=\"1620000\"/></a:xfrm>"
                  "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic></p:spTree>");
    // A call command plays shape 90. Its start condition waits 500 ms inside parents that start at
    // 0, which gives the start after 0.5 s.
    slide.replace("</p:sld>",
                  "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\"><p:childTnLst>"
                  "<p:seq><p:cTn id=\"2\" dur=\"indefinite\" nodeType=\"mainSeq\"><p:childTnLst>"
                  "<p:par><p:cTn id=\"3\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst>"
                  "<p:par><p:cTn id=\"4\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst>"
                  "<p:par><p:cTn id=\"5\" nodeType=\"withEffect\" fill=\"hold\" presetClass=\"mediacall\" presetID=\"0\">"
                  "<p:stCondLst><p:cond delay=\"500\"/></p:stCondLst><p:childTnLst>"
                  "<p:cmd type=\"call\" cmd=\"play\"><p:cBhvr><p:cTn id=\"6\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst></p:cTn>"
                  "<p:tgtEl><p:spTgt spid=\"90\"/></p:tgtEl></p:cBhvr></p:cmd>"
                  "</p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par>"
                  "</p:childTnLst></p:cTn><p:prevCondLst><p:cond evt=\"onPrev\"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond></p:prevCondLst>"
                  "<p:nextCondLst><p:cond evt=\"onNext\"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond></p:nextCondLst></p:seq>"
                  "</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing></p:sld>");
    return true;
}

bool switchTimingsOff(QVector<QPair<QString, QByteArray>> &members)
{
    // Fails when presProps.xml has no p:showPr element, so no untimed variant is written.
    QByteArray &props = member(members, QStringLiteral("ppt/presProps.xml"));
    if (!props.contains("<p:showPr"))
        return false;
    props.replace("<p:showPr", "<p:showPr useTimings=\"0\"");
    return true;
}

// Advances with fractions, which LibreOffice's own export cannot write:
// the slides of the package in order (the hidden one too), in ms.
bool setAdvances(QVector<QPair<QString, QByteArray>> &members)
{
    // Removes every advTm that LibreOffice wrote, empty ones included, before the new one is put
    // first, so no transition element carries two.
    static const QRegularExpression advance(QStringLiteral(" advTm=\"\\d*\""));
    // One value per slide in package order, in ms: 2500 for slide1.xml, 9900 for the hidden
    // slide2.xml, then 1750 and 400. All four slides must exist with a p:transition.
    const char *const advances[] = {"2500", "9900", "1750", "400"};
    for (int i = 0; i < 4; ++i) {
        QByteArray &slide = member(members, QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1));
        // Edited as QString because QRegularExpression works on text; turned back into UTF-8
        // below.
        QString text = QString::fromUtf8(slide);
        if (!text.contains(QLatin1String("<p:transition ")))
            return false;
        text.remove(advance);
        // Both the transition and its fallback carry the advance.
        text.replace(QLatin1String("<p:transition "),
                     QStringLiteral("<p:transition advTm=\"%1\" advClick=\"0\" ").arg(QLatin1String(advances[i])));
        slide = text.toUtf8();
    }
    return true;
}

// Each slide's transition as given (empty: none) in place of the one
// LibreOffice wrote, in the slides of the package in order.
bool setTransitions(QVector<QPair<QString, QByteArray>> &members, const QStringList &transitions)
{
    // Matches one mc:AlternateContent block that holds a p:transition. The tempered part stops a
    // match that began in an earlier block from running past that block's end. The lazy tail stops
    // at the first closing tag after the transition, and DotMatchesEverything lets the match cross
    // line breaks.
    static const QRegularExpression written(QStringLiteral("<mc:AlternateContent>(?:(?!</mc:AlternateContent>).)*"
                                                           "<p:transition.*?</mc:AlternateContent>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Slide i + 1 gets the string at i; each slide needs a matching block. Only its first match is
    // replaced, and an empty string removes it.
    for (int i = 0; i < transitions.size(); ++i) {
        QByteArray &slide = member(members, QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1));
        QString text = QString::fromUtf8(slide);
        const QRegularExpressionMatch m = written.match(text);
        if (!m.hasMatch())
            return false;
        slide = text.replace(m.capturedStart(), m.capturedLength(), transitions.at(i)).toUtf8();
    }
    return true;
}

using Patch = std::function<bool(QVector<QPair<QString, QByteArray>> &)>;

QString patched(const QString &pptx, const QString &variant, const Patch &patch)
{
    // deck-<variant>.pptx lies in the base deck's hash folder, so a changed base deck gets a new
    // folder and a fresh variant, while an existing variant is reused as it is.
    const QString target = QFileInfo(pptx).absolutePath() + QStringLiteral("/deck-%1.pptx").arg(variant);
    if (QFileInfo::exists(target))
        return target;
    QVector<QPair<QString, QByteArray>> members;
    if (!readZip(pptx, &members))
        return QString();
    // A patch edits members in place and returns false when the package lacks what it expects;
    // nothing is written then.
    const bool ok = patch(members);
    // Test programs run in parallel: each writes its own part, the first rename wins.
    const QString part = target + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    // The rename fails when another program renamed first, and the target being there then counts
    // as success; the part is removed in either case.
    const bool written = ok && writeZip(part, members) && (QFile::rename(part, target) || QFileInfo::exists(target));
    QFile::remove(part);
    if (!written) {
        qWarning("fixture patch %s failed", qPrintable(variant));
        return QString();
    }
    return target;
}

} // namespace

namespace {

// method: Z_DEFLATED, or 0 to store the members as they are.
bool writeMembers(QuaZip &zip, const QVector<QPair<QString, QByteArray>> &members, int method)
{
    // The caller picks the backing: a file path for writeZip, a QBuffer for storedPackage.
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &m : members) {
        QuaZipFile f(&zip);
        // Each entry is named by QuaZipNewInfo and opened with no password; method 0 stores the
        // bytes as they are, Z_DEFLATED compresses them. A short write stops at once with false.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(m.first), nullptr, 0, method)
            || f.write(m.second) != m.second.size())
            return false;
        f.close();
    }
    // close finishes the archive, and its error code decides the result.
    zip.close();
    return zip.getZipError() == 0;
}

} // namespace

bool writeZip(const QString &path, const QVector<QPair<QString, QByteArray>> &members)
{
    QuaZip zip(path);
    // Used by patched for the pptx variants; every member is deflated.
    return writeMembers(zip, members, Z_DEFLATED);
}

// The edited package is built in memory through a QBuffer over bytes and never touches disk. A
// missing member is created empty by member(), so the contains check fails and the result is
// empty.
QByteArray storedPackage(const QString &package, const QString &memberName, const QByteArray &from, const QByteArray &to)
{
    QVector<QPair<QString, QByteArray>> members;
    if (!readZip(package, &members))
        return QByteArray();
    QByteArray &text = member(members, memberName);
    if (!text.contains(from))
        return QByteArray();
    // Every occurrence of from is replaced, not only the first.
    text.replace(from, to);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    return writeMembers(zip, members, 0) ? bytes : QByteArray();
}


QString soundFile()
{
    // Made once per cache folder; later calls return the cached path at once.
    const QString path = mediaFolder() + QStringLiteral("/ding.wav");
    if (QFileInfo::exists(path))
        return path;
    // Test programs run in parallel: each writes its own part, the first rename wins.
    const QString part = mediaFolder() + QStringLiteral("/ding.%1.part.wav").arg(QCoreApplication::applicationPid());
    ZoMediaFixtures::writeWav(part, 0.3, 880, 22050);
    // If another program renamed its part first, this rename fails and this program's part is
    // discarded; path is returned either way.
    if (!QFile::rename(part, path))
        QFile::remove(part);
    return path;
}

bool canMakeVideo()
{
    // Only looks for ffmpeg on PATH; it does not run it.
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QString videoFile()
{
    const QString path = mediaFolder() + QStringLiteral("/clip.mp4");
    if (QFileInfo::exists(path))
        return path;
    if (!canMakeVideo())
        return QString();
    const QString part = mediaFolder() + QStringLiteral("/clip.%1.part.mp4").arg(QCoreApplication::applicationPid());
    QProcess ffmpeg;
    // A lavfi test source of 160×90 at 15 frames per second for one second, in yuv420p; -y lets
    // ffmpeg overwrite a part left behind by an earlier run with the same pid.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=160x90:rate=15:duration=1"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), part});
    // Waits up to 60 s. A timeout, a non-zero exit, or a failed rename with no file in place gives
    // an empty path.
    const bool made = ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0
        && (QFile::rename(part, path) || QFileInfo::exists(path));
    QFile::remove(part);
    return made ? path : QString();
}

bool useRealRenderer()
{
    // The variable is set for this process and the programs it starts before the interface is
    // created. The answer is whether that instance reports automation as usable, and it is
    // destroyed before returning.
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
    ZoKarvexInterface *karvex = createKarvex();
    const bool usable = karvex && karvex->isAutomationUsable();
    destroyKarvex(&karvex);
    return usable;
}

QVector<Slide> standardSlides()
{
    // Slide four gets no marker and no text, so flatXml writes only its title placeholder; only
    // one and three advance automatically, and two is hidden.
    Slide one;
    one.marker = QColor(255, 0, 0);
    one.text = QStringLiteral("Slide one");
    one.duration = QStringLiteral("PT3S");
    one.transitionSound = true;
    Slide two;
    two.marker = QColor(0, 255, 0);
    two.text = QStringLiteral("Hidden slide");
    two.hidden = true;
    Slide three;
    three.marker = QColor(0, 0, 255);
    three.text = QStringLiteral("Slide three");
    three.duration = QStringLiteral("PT2.5S");
    Slide four;
    four.emptyTitle = true;
    return {one, two, three, four};
}

QByteArray flatXml(const QVector<Slide> &slides, const QString &soundFile)
{
    // Per-slide styles are appended to x while the pages collect in pages; the two are joined at
    // the end because every automatic style must come before the body. Styles use the 1-based
    // slide number: slide 3 uses dp3, gr3, txt3 and T3.
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
        " xmlns:smil=\"urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0\""
        " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.presentation\">\n"
        "<office:styles><style:default-style style:family=\"graphic\"/></office:styles>\n"
        "<office:automatic-styles>\n"
        "<style:page-layout style:name=\"PM1\"><style:page-layout-properties fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\""
        " fo:margin-left=\"0cm\" fo:margin-right=\"0cm\" fo:page-width=\"25.4cm\" fo:page-height=\"19.05cm\""
        " style:print-orientation=\"landscape\"/></style:page-layout>\n"
        "<style:style style:name=\"txt\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"none\" draw:stroke=\"none\"/></style:style>\n");
    QString pages;
    for (int i = 0; i < slides.size(); ++i) {
        const Slide &s = slides.at(i);
        QString props;
        if (s.hidden)
            props += QStringLiteral(" presentation:visibility=\"hidden\"");
        // An ISO 8601 duration such as PT2.5S makes the slide's transition automatic after that
        // time.
        if (!s.duration.isEmpty())
            props += QStringLiteral(" presentation:transition-type=\"automatic\" presentation:duration=\"%1\"").arg(s.duration);
        QString sound;
        if (s.transitionSound)
            sound = QStringLiteral("<presentation:sound xlink:href=\"%1\" xlink:type=\"simple\" xlink:show=\"new\""
                                   " xlink:actuate=\"onRequest\"/>")
                        .arg(escaped(QUrl::fromLocalFile(soundFile).toString(QUrl::FullyEncoded)));
        // arg(props, sound) fills %2 and %3 in one pass, so text in props or sound that looks like
        // a placeholder is not replaced again.
        x += QStringLiteral("<style:style style:name=\"dp%1\" style:family=\"drawing-page\"><style:drawing-page-properties%2>%3"
                            "</style:drawing-page-properties></style:style>\n")
                 .arg(i + 1)
                 .arg(props, sound);
        QString body;
        // An invalid colour, Slide's default, means no rectangle; name() gives the #rrggbb form.
        if (s.marker.isValid()) {
            x += QStringLiteral("<style:style style:name=\"gr%1\" style:family=\"graphic\"><style:graphic-properties"
                                " draw:fill=\"solid\" draw:fill-color=\"%2\" draw:stroke=\"none\"/></style:style>\n")
                     .arg(i + 1)
                     .arg(s.marker.name());
            body += QStringLiteral("<draw:rect draw:style-name=\"gr%1\" svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"10cm\""
                                   " svg:height=\"8cm\"/>")
                        .arg(i + 1);
        }
        if (!s.text.isEmpty()) {
            QString frameStyle = QStringLiteral("txt");
            QString width = QStringLiteral("20cm");
            // A positive width gets its own style with no padding, no auto-grow and wrapping, so
            // text wraps at exactly that width; otherwise the shared txt style and 20 cm apply.
            if (s.textWidthCm > 0) {
                frameStyle = QStringLiteral("txt%1").arg(i + 1);
                width = QStringLiteral("%1cm").arg(s.textWidthCm);
                x += QStringLiteral("<style:style style:name=\"%1\" style:family=\"graphic\"><style:graphic-properties"
                                    " draw:fill=\"none\" draw:stroke=\"none\" fo:padding=\"0cm\""
                                    " draw:auto-grow-width=\"false\" fo:wrap-option=\"wrap\"/></style:style>\n")
                         .arg(frameStyle);
            }
            QString text = escaped(s.text);
            // Font and size share one text style, put on the whole paragraph through a span; each
            // is written for the Western, Asian and complex scripts alike.
            if (!s.font.isEmpty() || s.fontPoints > 0) {
                QString props;
                if (!s.font.isEmpty())
                    props += QStringLiteral(" fo:font-family=\"'%1'\" style:font-family-asian=\"'%1'\""
                                            " style:font-family-complex=\"'%1'\"")
                                 .arg(escaped(s.font));
                if (s.fontPoints > 0)
                    props += QStringLiteral(" fo:font-size=\"%1pt\" style:font-size-asian=\"%1pt\""
                                            " style:font-size-complex=\"%1pt\"")
                                 .arg(s.fontPoints);
                x += QStringLiteral("<style:style style:name=\"T%1\" style:family=\"text\"><style:text-properties%2/>"
                                    "</style:style>\n")
                         .arg(i + 1)
                         .arg(props);
                text = QStringLiteral("<text:span text:style-name=\"T%1\">%2</text:span>").arg(i + 1).arg(text);
            }
            body += QStringLiteral("<draw:frame draw:style-name=\"%1\" svg:x=\"2cm\" svg:y=\"12cm\" svg:width=\"%2\""
                                   " svg:height=\"3cm\"><draw:text-box><text:p>%3</text:p></draw:text-box></draw:frame>")
                        .arg(frameStyle, width, text);
        }
        if (s.emptyTitle)
            body += QStringLiteral("<draw:frame presentation:class=\"title\" presentation:placeholder=\"true\" svg:x=\"1.27cm\""
                                   " svg:y=\"0.76cm\" svg:width=\"22.86cm\" svg:height=\"3.18cm\"><draw:text-box/></draw:frame>");
        // Each page refers to its own dp style; only pages with an empty title also get the AL1T0
        // layout name.
        pages += QStringLiteral("<draw:page draw:name=\"s%1\" draw:style-name=\"dp%1\" draw:master-page-name=\"Default\"%2>%3</draw:page>\n")
                     .arg(i + 1)
                     .arg(s.emptyTitle ? QStringLiteral(" presentation:presentation-page-layout-name=\"AL1T0\"") : QString(),
                          body);
    }
    x += QStringLiteral("</office:automatic-styles>\n"
                        "<office:master-styles><style:master-page style:name=\"Default\" style:page-layout-name=\"PM1\"/></office:master-styles>\n"
                        "<office:body><office:presentation>\n");
    x += pages;
    x += QStringLiteral("</office:presentation></office:body></office:document>\n");
    return x.toUtf8();
}

namespace {

// One deck that convert() was asked for while noting: the flat XML and its target format.
struct Wanted
{
    QByteArray flat;
    QString format;
};

// While set, convert() notes what it is asked for instead of converting.
QVector<Wanted> *g_noting = nullptr;

QString cachedPath(const QByteArray &flat, const QString &format)
{
    // Example: the SHA-1 over flat, format and "3" is hex-encoded and cut to 16 characters, giving
    // <cacheRoot>/<16 hex>/deck.pptx; bumping FixtureVersion moves every deck to a new folder.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(flat);
    hash.addData(format.toUtf8());
    hash.addData(QByteArray::number(FixtureVersion));
    return cacheRoot() + QLatin1Char('/') + QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral("/deck.")
        + format;
}

// One soffice run per format for all the decks, on a profile of the run's
// own: test programs converting at the same time never wait for each other.
// Two that make the same deck both convert it; the first rename wins. The
// decks are written as deep in the cache as where they go, which keeps the
// links to the sound beside them.
bool convertNow(const QVector<Wanted> &decks)
{
    // The work folder, with its sources, outputs and profile, is deleted when work goes out of
    // scope, after the outputs have been renamed into the cache.
    QTemporaryDir work(cacheRoot() + QStringLiteral("/work-XXXXXX"));
    const QString profile = QUrl::fromLocalFile(work.path() + QStringLiteral("/profile")).toString();
    QMap<QString, QStringList> sources;
    QMap<QString, QString> targets;
    for (const Wanted &deck : decks) {
        const QString target = cachedPath(deck.flat, deck.format);
        if (QFileInfo::exists(target))
            continue;
        // name is the deck's hash folder, and soffice names its output after the source, so
        // <name>.<format> lands where targets expects it.
        const QString name = QFileInfo(target).dir().dirName();
        const QString converted = work.path() + QLatin1Char('/') + name + QLatin1Char('.') + deck.format;
        // A deck asked for twice in one batch is converted only once.
        if (targets.contains(converted))
            continue;
        const QString source = work.path() + QLatin1Char('/') + name + QStringLiteral(".fodp");
        if (!writeFile(source, deck.flat))
            return false;
        // Sources are grouped by format because one soffice run takes a single --convert-to
        // target.
        sources[deck.format] << source;
        targets.insert(converted, target);
    }
    bool made = true;
    for (auto format = sources.cbegin(); format != sources.cend(); ++format) {
        QProcess soffice;
        soffice.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The profile URL keeps this run's user installation apart from any other soffice; the
        // remaining arguments are this format's sources.
        soffice.start(QStringLiteral("soffice"), QStringList {QStringLiteral("-env:UserInstallation=%1").arg(profile),
                                                              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                                              format.key(), QStringLiteral("--outdir"), work.path()}
                          + format.value());
        // Allows 60 s per deck and at least 180 s: 2 decks get 180 s, 5 get 300 s. A timeout kills
        // soffice and marks the batch failed, but the outputs that exist are still moved.
        if (!soffice.waitForFinished(qMax(180000, 60000 * format.value().size()))) {
            qWarning("soffice did not finish converting %d fixtures to %s", format.value().size(),
                     qPrintable(format.key()));
            soffice.kill();
            soffice.waitForFinished(5000);
            made = false;
        }
    }
    for (auto converted = targets.cbegin(); converted != targets.cend(); ++converted) {
        QDir().mkpath(QFileInfo(converted.value()).path());
        // A missing output makes the rename fail; a target that another program put there still
        // counts as made.
        if (!QFile::rename(converted.key(), converted.value()) && !QFileInfo::exists(converted.value())) {
            qWarning("soffice could not convert the fixture %s", qPrintable(converted.value()));
            made = false;
        }
    }
    return made;
}

} // namespace

QString convert(const QByteArray &flat, const QString &format)
{
    const QString target = cachedPath(flat, format);
    if (QFileInfo::exists(target))
        return target;
    // While makeAtOnce notes, an uncached deck is only recorded and an empty path returned, so
    // callers stop before patching or using it.
    if (g_noting) {
        g_noting->append({flat, format});
        return QString();
    }
    return convertNow({{flat, format}}) ? target : QString();
}

// The first asking's answer is ignored because it sees empty paths for decks not yet cached; the
// second asking patches and returns them from the cache.
bool makeAtOnce(const std::function<bool()> &askForEvery)
{
    QVector<Wanted> wanted;
    g_noting = &wanted;
    askForEvery();
    // Cleared before converting, so a deck the first asking could not reach (one requested only
    // once another was found) is converted during the second asking, on its own.
    g_noting = nullptr;
    const bool converted = convertNow(wanted);
    return askForEvery() && converted;
}

QString standardDeck(const QString &format)
{
    // Every pptx form starts from the same converted pptx: pptx-untimed and pptx-fractional patch
    // it without a video, and any other pptx form gets the video when ffmpeg is found.
    const bool variant = format.startsWith(QLatin1String("pptx"));
    const QString converted = convert(flatXml(standardSlides(), soundFile()), variant ? QStringLiteral("pptx") : format);
    if (converted.isEmpty() || !variant)
        return converted;
    if (format == QLatin1String("pptx-untimed"))
        return patched(converted, QStringLiteral("untimed"), switchTimingsOff);
    if (format == QLatin1String("pptx-fractional"))
        return patched(converted, QStringLiteral("fractional"), setAdvances);
    if (!canMakeVideo())
        return converted;
    return patched(converted, QStringLiteral("video"), embedVideo);
}

QString timedDeck(const QList<double> &seconds, const QList<int> &hidden, const QString &format)
{
    QVector<Slide> slides;
    for (int i = 0; i < seconds.size(); ++i) {
        Slide s;
        // The hue steps by 45°, so the ninth marker (i = 8) repeats hue 0. A value of 2.5 gives
        // PT2.5S, and 0 or less leaves the slide on click; no sound file is passed.
        s.marker = QColor::fromHsv((i * 45) % 360, 200, 220);
        s.text = QStringLiteral("Slide %1").arg(i + 1);
        s.hidden = hidden.contains(i);
        if (seconds.at(i) > 0)
            s.duration = QStringLiteral("PT%1S").arg(seconds.at(i));
        slides << s;
    }
    return convert(flatXml(slides, QString()), format);
}

QString transitionsDeck(const QStringList &transitions, const QList<int> &hidden)
{
    // All durations are 0, so the base is the on-click timedDeck of that many slides; hidden
    // changes that base deck and so its folder.
    const QString converted = timedDeck(QList<double>::fromVector(QVector<double>(transitions.size(), 0)), hidden,
                                        QStringLiteral("pptx"));
    if (converted.isEmpty())
        return converted;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(transitions.join(QLatin1Char('\n')).toUtf8());
    // The first 12 hex characters of a SHA-1 over the transitions joined by newlines name the
    // variant, so each distinct list gets its own deck-transitions-<hex>.pptx.
    const QString variant = QStringLiteral("transitions-") + QString::fromLatin1(hash.result().toHex().left(12));
    // The lambda captures transitions by reference, which holds because patched calls it before
    // returning.
    return patched(converted, variant, [&](QVector<QPair<QString, QByteArray>> &members) {
        return setTransitions(members, transitions);
    });
}

QString plainDeck(int slides, const QString &format)
{
    QVector<Slide> list;
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 40, 200), QColor(200, 160, 0)};
    for (int i = 0; i < slides; ++i) {
        Slide s;
        // Colours cycle every four slides; a count of 0 or less gives a deck with no pages.
        s.marker = colours[i % 4];
        s.text = QStringLiteral("Slide %1: a few words of text in the default font").arg(i + 1);
        list << s;
    }
    return convert(flatXml(list, QString()), format);
}

namespace {

// Python run through -c with four arguments: profile URL, source, output path and pipe name. It
// starts soffice listening on that pipe and tries to connect 600 times, 0.1 s apart, exiting with
// 2 if it never connects. It then loads the deck hidden and stores it through the impress8 filter
// with a password.
const char *PasswordScript = R"PY(
import sys, time, subprocess, uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p

profile, source, target, pipe = sys.argv[1:5]
office = subprocess.Popen(["soffice", "-env:UserInstallation=" + profile, "--headless", "--invisible",
                           "--norestore", "--accept=pipe,name=%s;urp;" % pipe],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
    "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
ctx = None
for _ in range(600):
    try:
        ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        break
    except Exception:
        time.sleep(0.1)
if ctx is None:
    office.kill()
    sys.exit(2)
desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, (prop("Hidden", True),))
doc.storeToURL(uno.systemPathToFileUrl(target), (prop("FilterName", "impress8"), prop("Password", "secret")))
doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass
office.wait(30)
)PY";

} // namespace

QString passwordDeck()
{
    // The folder is named by FixtureVersion rather than by content, so the deck is made again only
    // when that number changes.
    const QString folder = cacheRoot() + QStringLiteral("/password-%1").arg(FixtureVersion);
    const QString target = folder + QStringLiteral("/locked.odp");
    if (QFileInfo::exists(target))
        return target;
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable())
        return QString();
    // The probe imports uno; a timeout or non-zero exit means the bridge is unusable and no deck
    // is made.
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import uno")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return QString();
    // Built from the cached standard .odp, so during makeAtOnce's first asking this returns empty
    // before starting Python.
    const QString source = standardDeck(QStringLiteral("odp"));
    if (source.isEmpty())
        return QString();
    // A profile of its own, as convert() has.
    QTemporaryDir work(cacheRoot() + QStringLiteral("/work-XXXXXX"));
    QDir().mkpath(folder);
    const QString part = folder + QStringLiteral("/locked.%1.part.odp").arg(QCoreApplication::applicationPid());
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The pipe name carries the process id, so parallel test programs each talk to their own
    // soffice.
    script.start(python, {QStringLiteral("-c"), QString::fromUtf8(PasswordScript),
                          QUrl::fromLocalFile(work.path() + QStringLiteral("/profile")).toString(), source, part,
                          QStringLiteral("vorpanefixture%1").arg(QCoreApplication::applicationPid())});
    // Waits up to 180 s; on any failure the script is killed in case it is still running, and its
    // part is removed.
    if (!script.waitForFinished(180000) || script.exitCode() != 0
        || !(QFile::rename(part, target) || QFileInfo::exists(target))) {
        qWarning("the password fixture could not be made");
        script.kill();
        script.waitForFinished(5000);
        QFile::remove(part);
        return QString();
    }
    QFile::remove(part);
    return target;
}

QString drawingFile()
{
    // A drawing document, not a presentation, holding one 5 cm square; it goes through convert and
    // its cache like the decks.
    const QByteArray flat =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.graphics\">"
        "<office:body><office:drawing><draw:page draw:name=\"p1\">"
        "<draw:rect svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"5cm\" svg:height=\"5cm\"/>"
        "</draw:page></office:drawing></office:body></office:document>\n";
    return convert(flat, QStringLiteral("odg"));
}

} // namespace ZoPresentationFixtures
