// Slide advances read from an OOXML source package, and the refinement of
// the whole seconds LibreOffice keeps; packages written here, no LibreOffice.

#include "zodeckpackage.h"
#include "zoooxmltimings.h"
#include "zopresentationfixtures.h"
#include "zotestenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using ZoPresentationFixtures::writeZip;

namespace {

// Namespace of PresentationML elements. presentation() and slide() both use it, so the p: prefix
// names the same namespace in every part written here.
const char *const PresentationNs = "http://schemas.openxmlformats.org/presentationml/2006/main";

// Builds ppt/presentation.xml with one p:sldId per entry of ids, kept in the given order. Each
// entry gets id 256 plus its index and, as r:id, the relationship id as given. For example,
// {"rId7", "rId3"} yields ids 256 and 257. The master entry refers to rId1, which relationships()
// always writes.
QByteArray presentation(const QStringList &ids)
{
    // Collects the p:sldId elements that become the %2 of the document below.
    QString list;
    for (int i = 0; i < ids.size(); ++i)
        list += QStringLiteral("<p:sldId id=\"%1\" r:id=\"%2\"/>").arg(256 + i).arg(ids.at(i));
    return QStringLiteral("<?xml version=\"1.0\"?><p:presentation xmlns:p=\"%1\""
                          " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                          "<p:sldIdLst>%2</p:sldIdLst></p:presentation>")
        .arg(QLatin1String(PresentationNs), list)
        .toUtf8();
}

// Builds the presentation's relationships part. rId1 (slide master) and rIdX (an external
// hyperlink) always come first, so the reader meets entries that are not slides. Each pair in
// targets becomes a slide relationship with its id and target exactly as given, relative or
// absolute.
QByteArray relationships(const QList<QPair<QString, QString>> &targets)
{
    QString rels = QStringLiteral(
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster\""
        " Target=\"slideMasters/slideMaster1.xml\"/>"
        "<Relationship Id=\"rIdX\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\""
        " Target=\"https://example.org/\" TargetMode=\"External\"/>");
    // Targets are appended in the order passed, which need not match the order of the slide id
    // list.
    for (const auto &t : targets)
        rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/slide\" Target=\"%2\"/>")
                    .arg(t.first, t.second);
    return (rels + QStringLiteral("</Relationships>")).toUtf8();
}

// Builds a slide with an empty shape tree. sldAttributes goes into the p:sld start tag (such as
// show="0"), and transitions goes after p:clrMapOvr. The mc and p14 prefixes are declared so that
// an AlternateContent block with a p14 choice parses.
QByteArray slide(const QString &sldAttributes, const QString &transitions)
{
    return QStringLiteral("<?xml version=\"1.0\"?><p:sld xmlns:p=\"%1\""
                          " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
                          " xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" %2>"
                          "<p:cSld><p:spTree/></p:cSld><p:clrMapOvr/>%3</p:sld>")
        .arg(QLatin1String(PresentationNs), sldAttributes, transitions)
        .toUtf8();
}

// Pages of content.xml: "2" automatic after PT2S, "0" automatic after P0D,
// "-" on click; a leading "h" hides the page.
QByteArray contentXml(const QStringList &pages)
{
    // The two strings grow in step: page i refers to the automatic style "dp<i>" written for it.
    QString styles, body;
    for (int i = 0; i < pages.size(); ++i) {
        QString slideCode = pages.at(i);
        QString props;
        // The hidden marker is stripped before the advance is read, so "h9" becomes a hidden page
        // with code "9".
        if (slideCode.startsWith(QLatin1Char('h'))) {
            props += QStringLiteral(" p:visibility=\"hidden\"");
            slideCode = slideCode.mid(1);
        }
        // "-" writes no transition properties, which leaves the page on click. "0" writes P0D, and
        // any other code writes PT<code>S, so "2" gives PT2S.
        if (slideCode != QLatin1String("-"))
            props += QStringLiteral(" p:transition-type=\"automatic\" p:duration=\"%1\"")
                         .arg(slideCode == QLatin1String("0") ? QStringLiteral("P0D") : QStringLiteral("PT%1S").arg(slideCode));
        styles += QStringLiteral("<st:style st:name=\"dp%1\" st:family=\"drawing-page\">"
                                 "<st:drawing-page-properties%2/></st:style>")
                      .arg(i)
                      .arg(props);
        body += QStringLiteral("<d:page d:style-name=\"dp%1\"/>").arg(i);
    }
    return QStringLiteral("<?xml version=\"1.0\"?>"
                          "<o:document-content xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                          " xmlns:st=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                          " xmlns:d=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
                          " xmlns:p=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\">"
                          "<o:automatic-styles>%1</o:automatic-styles>"
                          "<o:body><o:presentation>%2</o:presentation></o:body></o:document-content>")
        .arg(styles, body)
        .toUtf8();
}

// Source slides: "2500" an advance in ms, "-" none; a leading "h" hides it.
QVector<ZoOoxmlSlide> sourceSlides(const QStringList &slideCodes)
{
    // One ZoOoxmlSlide per code, in order. "-" leaves advanceMs at the struct's default, and
    // "h9900" gives a hidden slide with 9900 ms.
    QVector<ZoOoxmlSlide> slides;
    for (QString slideCode : slideCodes) {
        ZoOoxmlSlide s;
        s.hidden = slideCode.startsWith(QLatin1Char('h'));
        if (s.hidden)
            slideCode = slideCode.mid(1);
        // A code that is not a number would give 0 from toInt, the same as "0".
        if (slideCode != QLatin1String("-"))
            s.advanceMs = slideCode.toInt();
        slides << s;
    }
    return slides;
}

// Compares the three fields the tests check, so QVERIFY can compare whole slides. It sits in the
// anonymous namespace and so serves only this file.
bool operator==(const ZoOoxmlSlide &a, const ZoOoxmlSlide &b)
{
    return a.hidden == b.hidden && a.advanceMs == b.advanceMs && a.advanceOnClick == b.advanceOnClick;
}

} // namespace

class TestOoxmlTimings : public QObject
{
    Q_OBJECT

private:
    // One temporary folder per test object. The packages written into it go away with it when the
    // object is destroyed.
    QTemporaryDir m_dir;

private slots:
    // The presentation lists rId7, rId3 and rId4, in that order. These point to slide2, slide1
    // (given as the absolute "/ppt/slides/slide1.xml") and slide3. So read must follow the id list
    // rather than the part names or the relationship order.
    void readsSlidesInListOrder()
    {
        // The list names the slides out of file order, one by an absolute
        // part name; the newer transition and its fallback carry one advance.
        const QString path = m_dir.filePath(QStringLiteral("deck.pptx"));
        // Only the members the reader needs are written. [Content_Types].xml is a bare <Types/>,
        // and no slide master part exists although rId1 refers to one.
        QVERIFY(writeZip(path, {
            {QStringLiteral("[Content_Types].xml"), "<Types/>"},
            {QStringLiteral("ppt/presentation.xml"), presentation({"rId7", "rId3", "rId4"})},
            {QStringLiteral("ppt/_rels/presentation.xml.rels"),
             relationships({{"rId3", "/ppt/slides/slide1.xml"}, {"rId4", "slides/slide3.xml"}, {"rId7", "slides/slide2.xml"}})},
            {QStringLiteral("ppt/slides/slide1.xml"), slide(QString(), QString())},
            {QStringLiteral("ppt/slides/slide2.xml"),
             slide(QStringLiteral("show=\"0\""),
                   QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"slow\" advTm=\"2500\""
                                  " advClick=\"0\" p14:dur=\"2000\"/></mc:Choice><mc:Fallback><p:transition spd=\"slow\""
                                  " advTm=\"2500\" advClick=\"0\"/></mc:Fallback></mc:AlternateContent>"))},
            {QStringLiteral("ppt/slides/slide3.xml"), slide(QStringLiteral("show=\"1\""), QStringLiteral("<p:transition advTm=\"1200\"/>"))},
        }));
        QVector<ZoOoxmlSlide> slides;
        QString error;
        // read fills both the slide vector and the error text; success is required here.
        QVERIFY(ZoOoxmlTimings::read(path, &slides, &error));
        QCOMPARE(slides.size(), 3);
        // In list order, slide2 comes first: hidden by show="0", 2500 ms, with advClick="0"
        // turning off click advance. slide1 has no transition, so it gets no advance and advances
        // on click. slide3 has show="1" and 1200 ms, with click advance left on.
        QVERIFY((slides.at(0) == ZoOoxmlSlide{true, 2500, false}));
        QVERIFY((slides.at(1) == ZoOoxmlSlide{false, -1, true}));
        QVERIFY((slides.at(2) == ZoOoxmlSlide{false, 1200, true}));
        // As a cache entry keeps them.
        const QVector<ZoOoxmlSlide> back = ZoOoxmlTimings::fromJson(ZoOoxmlTimings::toJson(slides));
        // The JSON round trip must keep every field that operator== compares, for each slide.
        QCOMPARE(back.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(back.at(i) == slides.at(i));
    }

    // kind chooses what gets written. readable is the expected result of read. Files that are not
    // OOXML at all are read without error but give no slides. Damaged OOXML fails with a message.
    void otherFilesAndDamage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable");
        QTest::newRow("an ODF package is no OOXML") << "odp" << true;
        QTest::newRow("a binary .ppt is no OOXML") << "binary" << true;
        QTest::newRow("slide part missing") << "missing slide" << false;
        QTest::newRow("no relationships") << "no rels" << false;
    }
    void otherFilesAndDamage()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        const QString path = m_dir.filePath(kind + QStringLiteral(".file"));
        if (kind == QLatin1String("binary")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A fixed eight-byte header followed by 4000 filler bytes stands in for a binary .ppt;
            // it is not a zip.
            f.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(4000, '\1'));
        } else if (kind == QLatin1String("odp")) {
            QVERIFY(writeZip(path, {{QStringLiteral("content.xml"), contentXml({"2"})}}));
        } else {
            // Both damaged kinds have a presentation naming rId2. "missing slide" adds
            // relationships pointing rId2 at slide9.xml, which is never written. "no rels" leaves
            // the relationships part out.
            QVector<QPair<QString, QByteArray>> members{{QStringLiteral("ppt/presentation.xml"), presentation({"rId2"})}};
            if (kind == QLatin1String("missing slide"))
                members.append({QStringLiteral("ppt/_rels/presentation.xml.rels"), relationships({{"rId2", "slides/slide9.xml"}})});
            QVERIFY(writeZip(path, members));
        }
        // slides starts with one element, so the isEmpty check below shows that read clears the
        // output on success and on failure alike.
        QVector<ZoOoxmlSlide> slides{ZoOoxmlSlide()};
        QString error;
        QCOMPARE(ZoOoxmlTimings::read(path, &slides, &error), readable);
        QVERIFY(slides.isEmpty());
        // The error text is empty exactly when read reports success.
        QCOMPARE(error.isEmpty(), readable);
    }

    // pages are content.xml codes as the converted package holds them, and source the codes of the
    // OOXML slides. changed is what refine returns: the count of slides given a new timing, or -1
    // where the lists do not pair up. timings are the ownTiming seconds of the shown slides.
    void refine_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QVector<double>>("timings");   // shown slides; -1 none
        // The package keeps 2 s and the source says 2500 ms, so the slide becomes 2.5 s and one
        // slide changes.
        QTest::newRow("fraction restored") << QStringList{"2"} << QStringList{"2500"} << 1 << QVector<double>{2.5};
        // P0D in the package against 400 ms in the source gives 0.4 s.
        QTest::newRow("under a second") << QStringList{"0"} << QStringList{"400"} << 1 << QVector<double>{0.4};
        // 0 against 0 ms is already equal, so nothing is counted.
        QTest::newRow("zero stays zero") << QStringList{"0"} << QStringList{"0"} << 0 << QVector<double>{0};
        // 3 s against 3000 ms is equal, so the package value stays and refine returns 0.
        QTest::newRow("whole seconds kept") << QStringList{"3"} << QStringList{"3000"} << 0 << QVector<double>{3};
        // LibreOffice drops an advance without a transition effect and may
        // keep a whole second that is not the source's.
        QTest::newRow("more than the fraction apart") << QStringList{"3"} << QStringList{"2500"} << 1 << QVector<double>{2.5};
        // The package has no advance, but the source advances after 2500 ms, so 2.5 s is written
        // and counted.
        QTest::newRow("on click in the package") << QStringList{"-"} << QStringList{"2500"} << 1 << QVector<double>{2.5};
        // A source advance of 0 ms counts as an advance, so the on-click page gets timing 0 and
        // one change.
        QTest::newRow("dropped zero restored") << QStringList{"-"} << QStringList{"0"} << 1 << QVector<double>{0};
        // With no source advance, the package's 2 s is left alone.
        QTest::newRow("no advance in the source") << QStringList{"2"} << QStringList{"-"} << 0 << QVector<double>{2};
        // The hidden slide is paired but neither shown nor counted, despite 9 against 9.9 s. 2
        // becomes 2.5 and 1 becomes 1.75, for two changes. The last page stays on click (-1).
        QTest::newRow("hidden slide between") << QStringList{"2", "h9", "1", "-"} << QStringList{"2500", "h9900", "1750", "-"}
                                              << 2 << QVector<double>{2.5, 1.75, -1};
        // Both package advances that became on click are restored from the source: 1.5 s and 2.25
        // s.
        QTest::newRow("hidden slide between, advances dropped")
            << QStringList{"-", "h-", "1", "-"} << QStringList{"1500", "h9000", "2250", "-"} << 2
            << QVector<double>{1.5, 2.25, -1};
        // The package hides its second page but the source hides none. refine returns -1 and the
        // shown timings stay 2 and 1.
        QTest::newRow("hidden slides differ") << QStringList{"2", "h9", "1"} << QStringList{"2500", "9900", "1750"} << -1
                                              << QVector<double>{2, 1};
        // Two pages against three source slides cannot be paired, so -1 and nothing changes.
        QTest::newRow("slide counts differ") << QStringList{"2", "1"} << QStringList{"2500", "1750", "1000"} << -1
                                             << QVector<double>{2, 1};
        // An empty source list, as for a file that is not OOXML, leaves the package untouched and
        // returns 0.
        QTest::newRow("not OOXML") << QStringList{"2"} << QStringList{} << 0 << QVector<double>{2};
    }
    void refine()
    {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, source);
        QFETCH(int, changed);
        QFETCH(QVector<double>, timings);
        ZoDeckPackage package;
        QString error;
        // The package comes from the content.xml built for the row, with no zip around it.
        QVERIFY(package.parseContent(contentXml(pages), &error));
        QCOMPARE(ZoOoxmlTimings::refine(&package, sourceSlides(source)), changed);
        QVector<double> seen;
        // shownSlides leaves hidden pages out, which is why the timings column lists only shown
        // slides.
        for (const ZoDeckSlide &s : package.shownSlides())
            seen << s.ownTiming;
        QCOMPARE(seen.size(), timings.size());
        // Timings such as 1.75 are doubles, so they are compared within 1e-9. On failure the seen
        // value is printed.
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(qAbs(seen.at(i) - timings.at(i)) < 1e-9, qPrintable(QString::number(seen.at(i))));
    }
};

ZO_TEST_MAIN_CORE(TestOoxmlTimings)
#include "tst_ooxmltimings.moc"
