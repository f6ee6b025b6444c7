// Reading the saved package and writing a show's files, without LibreOffice.

#include "zodeckpackage.h"
#include "zoshowfiles.h"
#include "zoslideblocks.h"
#include "zotestenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Builds a whole content document with the office, style, drawing, presentation, svg, xlink, smil
// and animation namespaces under short prefixes. The parser must therefore match on namespace URIs
// rather than on prefixes. styles go into automatic-styles; pages and then the optional settings
// element go into the presentation body.
QByteArray content(const QString &styles, const QString &pages, const QString &settings = QString())
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>"
               "<o:document-content xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:st=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
               " xmlns:d=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
               " xmlns:p=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
               " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
               " xmlns:xl=\"http://www.w3.org/1999/xlink\""
               " xmlns:smil=\"urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0\""
               " xmlns:anim=\"urn:oasis:names:tc:opendocument:xmlns:animation:1.0\">"
               "<o:automatic-styles>%1</o:automatic-styles>"
               "<o:body><o:presentation>%2%3</o:presentation></o:body></o:document-content>")
        .arg(styles, pages, settings)
        .toUtf8();
}

// A drawing-page style. props are raw attributes pasted into drawing-page-properties, and inner is
// its child content, such as a transition sound.
QString style(const QString &name, const QString &props, const QString &inner = QString())
{
    return QStringLiteral("<st:style st:name=\"%1\" st:family=\"drawing-page\"><st:drawing-page-properties %2>%3"
                          "</st:drawing-page-properties></st:style>")
        .arg(name, props, inner);
}

QString page(const QString &styleName, const QString &inner = QString())
{
    // A page that refers to its style by name; inner holds frames, groups and timing.
    return QStringLiteral("<d:page d:style-name=\"%1\">%2</d:page>").arg(styleName, inner);
}

// A media frame: a plugin with the media mime type, found by its xml:id. geometry is raw attribute
// text and may be empty, which gives a frame with no rectangle.
QString video(const QString &id, const QString &href, const QString &geometry)
{
    return QStringLiteral("<d:frame xml:id=\"%1\" %3><d:plugin xl:href=\"%2\""
                          " d:mime-type=\"application/vnd.sun.star.media\"/></d:frame>")
        .arg(id, href, geometry);
}

// A timing root with one main-sequence group holding the given effects.
QString timing(const QString &groupBegin, const QString &effects)
{
    // groupBegin is the main-sequence group's smil:begin. "indefinite" makes the group wait for a
    // click; a time starts it automatically.
    return QStringLiteral("<anim:par p:node-type=\"timing-root\"><anim:seq p:node-type=\"main-sequence\">"
                          "<anim:par smil:begin=\"%1\">%2</anim:par></anim:seq></anim:par>")
        .arg(groupBegin, effects);
}

QString play(const QString &begin, const QString &target, const QString &nodeType = QStringLiteral("with-previous"))
{
    // One effect that plays the element whose xml:id is target. begin is added to the group's
    // begin, and nodeType "on-click" marks an effect that needs a click.
    return QStringLiteral("<anim:par smil:begin=\"0s\"><anim:par smil:begin=\"%1\" p:node-type=\"%3\">"
                          "<anim:command anim:command=\"play\" smil:targetElement=\"%2\"/></anim:par></anim:par>")
        .arg(begin, target, nodeType);
}

} // namespace

// Tests the package parser and the show file writer on hand-built XML and small files, with no
// LibreOffice running.
class TestDeckPackage : public QObject
{
    Q_OBJECT

private slots:
    void durations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("seconds");
        // Each row is a duration text, whether it parses, and the seconds expected when it does.
        QTest::newRow("PT3S") << "PT3S" << true << 3.0;
        QTest::newRow("PT2.5S") << "PT2.5S" << true << 2.5;
        QTest::newRow("PT3.072000000S") << "PT3.072000000S" << true << 3.072;
        // Fraction digits are read as written, so 05 is five hundredths and not one half.
        QTest::newRow("PT0.05S digits count") << "PT0.05S" << true << 0.05;
        QTest::newRow("PT00H00M03S") << "PT00H00M03S" << true << 3.0;
        QTest::newRow("PT1M30S") << "PT1M30S" << true << 90.0;
        // One day of 86400 s plus one hour of 3600 s gives 90000 s.
        QTest::newRow("P1DT1H") << "P1DT1H" << true << 90000.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("no P") << "T3S" << false << 0.0;
        // A P and a T with no number after them is rejected, just like an empty text or one
        // without the leading P.
        QTest::newRow("bare PT") << "PT" << false << 0.0;
        QTest::newRow("letters") << "PT3X" << false << 0.0;
        QTest::newRow("seconds only") << "3" << false << 0.0;
    }
    void durations()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, seconds);
        // got starts at -1 and is only checked on valid rows.
        double got = -1;
        QCOMPARE(ZoDeckPackage::parseDuration(text, &got), valid);
        if (valid)
            QVERIFY(qAbs(got - seconds) < 1e-9);
    }

    void hiddenPagesAndTimings()
    {
        // One style serves two pages; page 2 is hidden.
        const QByteArray xml = content(
            style(QStringLiteral("a"), QStringLiteral("p:transition-type=\"automatic\" p:duration=\"PT2.5S\""))
                + style(QStringLiteral("h"), QStringLiteral("p:visibility=\"hidden\""))
                + style(QStringLiteral("m"), QStringLiteral("p:transition-type=\"semi-automatic\" p:duration=\"PT4S\""))
                + style(QStringLiteral("z"), QStringLiteral("p:transition-type=\"automatic\" p:duration=\"PT0S\"")),
            page(QStringLiteral("a")) + page(QStringLiteral("h")) + page(QStringLiteral("m")) + page(QStringLiteral("a"))
                + page(QStringLiteral("z")));
        ZoDeckPackage pkg;
        QString error;
        QVERIFY(pkg.parseContent(xml, &error));
        // pageCount counts every page, the hidden one included.
        QCOMPARE(pkg.pageCount(), 5);
        QCOMPARE(pkg.shownSlides().size(), 4);
        // Slides keep their 1-based page number among all pages: hiding page 2 makes the shown
        // slides pages 1, 3, 4 and 5.
        QCOMPARE(pkg.shownSlides().at(0).page, 1);
        QCOMPARE(pkg.shownSlides().at(1).page, 3);
        QCOMPARE(pkg.shownSlides().at(2).page, 4);
        QCOMPARE(pkg.shownSlides().at(0).ownTiming, 2.5);
        // A semi-automatic transition has no timing of its own and gives -1; an automatic one with
        // PT0S keeps 0.
        QCOMPARE(pkg.shownSlides().at(1).ownTiming, -1.0);   // not automatic
        QCOMPARE(pkg.shownSlides().at(3).ownTiming, 0.0);
        QVERIFY(pkg.hasOwnTimings());
        // With -1, each slide keeps its own timing and a slide without one gets 2 s: {2.5, 2, 2.5,
        // 0}. Passing 5 replaces every timing with 5. Passing 0 or 101 gives every slide 2 s, and
        // own timings are ignored then too.
        QCOMPARE(ZoShowFiles::slideDurations(pkg, -1), QVector<double>({2.5, 2, 2.5, 0}));
        QCOMPARE(ZoShowFiles::slideDurations(pkg, 5), QVector<double>({5, 5, 5, 5}));
        QCOMPARE(ZoShowFiles::slideDurations(pkg, 0), QVector<double>({2, 2, 2, 2}));
        QCOMPARE(ZoShowFiles::slideDurations(pkg, 101), QVector<double>({2, 2, 2, 2}));

        ZoDeckPackage manual;
        // force-manual in the settings makes the parser drop own timings even though the style
        // says automatic PT3S, so this single slide falls back to 2 s.
        QVERIFY(manual.parseContent(content(style(QStringLiteral("a"), QStringLiteral("p:transition-type=\"automatic\" p:duration=\"PT3S\"")),
                                            page(QStringLiteral("a")),
                                            QStringLiteral("<p:settings p:force-manual=\"true\"/>")),
                                    &error));
        QVERIFY(!manual.hasOwnTimings());
        QCOMPARE(ZoShowFiles::slideDurations(manual, -1), QVector<double>({2}));

        // Malformed XML must fail and leave an error message.
        QVERIFY(!pkg.parseContent("<broken", &error));
        QVERIFY(!error.isEmpty());
    }

    void automaticStarts()
    {
        // Each side is in a different unit: 2cm gives about 1133.9 twips, rounded to 1134; 1in is
        // 1440; 72pt is 1440; 10mm gives about 566.9, rounded to 567.
        const QString geometry = QStringLiteral("svg:x=\"2cm\" svg:y=\"1in\" svg:width=\"72pt\" svg:height=\"10mm\"");
        const QString media = video(QStringLiteral("v1"), QStringLiteral("Media/a.mp4"), geometry)
            + video(QStringLiteral("s1"), QStringLiteral("Media/b.wav"), geometry)
            + video(QStringLiteral("never"), QStringLiteral("Media/c.mp4"), geometry);
        // This group waits for a click, so the video on slide 1 is not an automatic start.
        const QString clicked = timing(QStringLiteral("indefinite"), play(QStringLiteral("0s"), QStringLiteral("v1")));
        // The group starts at 1 s and each effect adds its own begin: s1 at 1+0 = 1.0, v1 at 1+0.5
        // = 1.5, the audio element at 1+2 = 3.0. The on-click effect on "never" is left out.
        const QString automatic = timing(QStringLiteral("1s"),
                                         play(QStringLiteral("0.5s"), QStringLiteral("v1"))
                                             + play(QStringLiteral("0s"), QStringLiteral("s1"))
                                             + play(QStringLiteral("0s"), QStringLiteral("never"), QStringLiteral("on-click"))
                                             + QStringLiteral("<anim:par smil:begin=\"2s\"><anim:audio xl:href=\"Media/d.wav\"/></anim:par>"));
        const QByteArray xml = content(
            style(QStringLiteral("a"), QString(),
                  QStringLiteral("<p:sound xl:href=\"vnd.sun.star.Package:Media/t.wav\"/>"))
                + style(QStringLiteral("b"), QString()),
            page(QStringLiteral("a"), media + clicked)
                // a group inside a group frame: coordinates are the page's
                + page(QStringLiteral("b"), QStringLiteral("<d:g>") + media + QStringLiteral("</d:g>") + automatic));
        ZoDeckPackage pkg;
        QString error;
        QVERIFY2(pkg.parseContent(xml, &error), qPrintable(error));
        QCOMPARE(pkg.shownSlides().size(), 2);

        const QVector<ZoDeckMedia> first = pkg.shownSlides().at(0).media;
        // Only the style's transition sound is left, and its href is kept exactly as written.
        QCOMPARE(first.size(), 1);   // the click group never plays
        QVERIFY(first.at(0).transitionSound);
        QCOMPARE(first.at(0).href, QStringLiteral("vnd.sun.star.Package:Media/t.wav"));

        const QVector<ZoDeckMedia> second = pkg.shownSlides().at(1).media;
        // The three automatic starts come back in order of start time, not in the order they were
        // written.
        QCOMPARE(second.size(), 3);
        QCOMPARE(second.at(0).href, QStringLiteral("Media/b.wav"));
        QCOMPARE(second.at(0).start, 1.0);
        QVERIFY(!second.at(0).video);
        QCOMPARE(second.at(1).href, QStringLiteral("Media/a.mp4"));
        QCOMPARE(second.at(1).start, 1.5);
        QVERIFY(second.at(1).video);
        QVERIFY(second.at(1).hasRect);
        // The mixed-unit geometry above, as (x, y, width, height) in twips.
        QCOMPARE(second.at(1).rectTwips, QRect(1134, 1440, 1440, 567));
        QCOMPARE(second.at(2).href, QStringLiteral("Media/d.wav"));
        QCOMPARE(second.at(2).start, 3.0);
    }

    void frameTranslation()
    {
        const QByteArray xml = content(
            style(QStringLiteral("a"), QString()),
            page(QStringLiteral("a"),
                 video(QStringLiteral("v"), QStringLiteral("x.mp4"),
                       QStringLiteral("svg:width=\"1in\" svg:height=\"1in\" d:transform=\"rotate (0) translate (2in 1in)\""))
                     + video(QStringLiteral("w"), QStringLiteral("y.mp4"), QString())
                     + timing(QStringLiteral("0s"), play(QStringLiteral("0s"), QStringLiteral("v"))
                                                        + play(QStringLiteral("0s"), QStringLiteral("w")))));
        ZoDeckPackage pkg;
        QString error;
        QVERIFY(pkg.parseContent(xml, &error));
        const QVector<ZoDeckMedia> media = pkg.shownSlides().at(0).media;
        QCOMPARE(media.size(), 2);
        QCOMPARE(media.at(0).rectTwips, QRect(2880, 1440, 1440, 1440));
        // A frame with no geometry at all still plays, but has no rectangle.
        QVERIFY(!media.at(1).hasRect);
    }

    void lengths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("twips");
        // 1440 twips per inch: 2.54cm, 25.4mm and 96px (15 twips each) are all one inch. 12pt is
        // 240 twips, like 1pc, which is 12 points. A number with no unit is rejected.
        QTest::newRow("cm") << "2.54cm" << 1440.0;
        QTest::newRow("mm") << "25.4mm" << 1440.0;
        QTest::newRow("in") << "0.5in" << 720.0;
        QTest::newRow("pt") << "12pt" << 240.0;
        QTest::newRow("pc") << "1pc" << 240.0;
        QTest::newRow("px") << "96px" << 1440.0;
        QTest::newRow("no unit") << "12" << -1.0;
    }
    void lengths()
    {
        QFETCH(QString, text);
        QFETCH(double, twips);
        double got = 0;
        // The parse result is checked against the row's twips value: a negative value means the
        // text must be rejected.
        QCOMPARE(ZoDeckPackage::parseLengthTwips(text, &got), twips >= 0);
        if (twips >= 0)
            QVERIFY(qAbs(got - twips) < 1e-6);
    }

    void mediaLocations_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<int>("location");
        QTest::addColumn<QString>("where");
        // The package URL prefix is dropped and the rest is a path inside the package.
        QTest::newRow("package url") << "vnd.sun.star.Package:Media/ding.wav" << int(ZoDeckPackage::PackageMember) << "Media/ding.wav";
        QTest::newRow("member") << "ppt/media/media1.mp4" << int(ZoDeckPackage::PackageMember) << "ppt/media/media1.mp4";
        // A leading ./ is removed and %20 is decoded, giving a package member.
        QTest::newRow("member ./") << "./Media/a%20b.wav" << int(ZoDeckPackage::PackageMember) << "Media/a b.wav";
        // A ../ link resolves against the folder of the source deck (the fourth argument), not
        // against the cache entry's copy.
        QTest::newRow("../ inside the entry") << "../clips/x.mp4" << int(ZoDeckPackage::ExternalFile) << "/home/ann/talks/clips/x.mp4";
        // Going up past the root stops at the root.
        QTest::newRow("../ outside") << "../../../../Music/x.mp3" << int(ZoDeckPackage::ExternalFile) << "/Music/x.mp3";
        QTest::newRow("file url") << "file:///home/ann/My%20Music/x.mp3" << int(ZoDeckPackage::ExternalFile) << "/home/ann/My Music/x.mp3";
        // A web link cannot be played; it comes back unchanged.
        QTest::newRow("http") << "http://example.org/x.mp3" << int(ZoDeckPackage::NotPlayable) << "http://example.org/x.mp3";
    }
    void mediaLocations()
    {
        QFETCH(QString, href);
        QFETCH(int, location);
        QFETCH(QString, where);
        QString got;
        QCOMPARE(int(ZoDeckPackage::locate(href, QStringLiteral("/c/entries/k/deck.odp"),
                                           QStringLiteral("/home/ann/talks/deck.pptx"), &got)),
                 location);
        QCOMPARE(got, where);
    }

    void showFiles()
    {
        QTemporaryDir dir;
        // The apostrophe in the folder name tests the quoting of the written files.
        const QString folder = dir.path() + QStringLiteral("/it's/");
        QDir().mkpath(folder + QStringLiteral("frames"));
        const QString sound = dir.path() + QStringLiteral("/ding.wav");
        const QString clip = dir.path() + QStringLiteral("/clip.mp4");
        for (const QString &f : {sound, clip}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("data");
        }
        // Each pair is (frame number, seconds). The ffconcat file lists every frame with its
        // duration and then names the last frame once more without one, so the last duration is
        // honoured.
        QVERIFY(ZoShowFiles::writeSegment(folder + QStringLiteral("1.bzp"), folder + QStringLiteral("frames"),
                                          {{1, 3}, {2, 2.5}}));
        QFile bzp(folder + QStringLiteral("1.bzp"));
        QVERIFY(bzp.open(QIODevice::ReadOnly));
        // Inside single quotes an apostrophe is written as '\'' : close the quote, add an escaped
        // quote, open the quote again.
        const QString frames = dir.path() + QStringLiteral("/it'\\''s/frames/");
        QCOMPARE(QString::fromUtf8(bzp.readAll()),
                 QStringLiteral("ffconcat version 1.0\nfile '{F}1.png'\nduration 3\nfile '{F}2.png'\nduration 2.5\nfile '{F}2.png'\n")
                     .replace(QStringLiteral("{F}"), frames));

        // Media written by hand into the package's content: the entry
        // folder holds no package, so every link here is external.
        ZoRenderEntry entry;
        entry.folder = dir.path() + QStringLiteral("/entry");
        // The page is 14400 by 10800 twips. Against the 640 by 480 picture size below, that is
        // 22.5 twips per pixel.
        entry.twips = QSize(14400, 10800);
        const QString twoSlides = QString::fromUtf8(content(
            style(QStringLiteral("a"), QString(),
                  QStringLiteral("<p:sound xl:href=\"%1\"/>").arg(QUrl::fromLocalFile(sound).toString())),
            page(QStringLiteral("a"))
                + page(QStringLiteral("a"),
                       video(QStringLiteral("v"), QUrl::fromLocalFile(clip).toString(),
                             QStringLiteral("svg:x=\"1in\" svg:y=\"1in\" svg:width=\"2in\" svg:height=\"1in\""))
                           + video(QStringLiteral("gone"), QStringLiteral("file:///nowhere/x.wav"),
                                   QStringLiteral("svg:width=\"1in\" svg:height=\"1in\""))
                           + timing(QStringLiteral("0s"), play(QStringLiteral("0.5s"), QStringLiteral("v"))
                                                              + play(QStringLiteral("0s"), QStringLiteral("gone"))))));
        QString error;
        QVERIFY(entry.package.parseContent(twoSlides.toUtf8(), &error));
        ZoShowFiles::MediaJob job;
        job.recordFolder = folder;
        job.entry = &entry;
        job.sourcePath = dir.path() + QStringLiteral("/deck.pptx");
        job.pictureSize = QSize(640, 480);
        job.segments = QStringList{folder + QStringLiteral("1.bzp")};
        // Each span is (slide, start, end) in show seconds. Slide 2 runs from 3 to 5.5, so the
        // video starts at 3+0.5 = 3.50 and lasts 5.5-3.5 = 2.00.
        job.spans = {{1, 0, 3}, {2, 3, 5.5}};
        QVERIFY(ZoShowFiles::writeMediaFiles(job, &error));

        QFile dat(folder + QStringLiteral("1.dat"));
        QVERIFY(dat.open(QIODevice::ReadOnly));
        const QByteArray records = dat.readAll();
        // Each record is 528 bytes: an int32 slide at offset 0, a float start at offset 4 and the
        // UTF-8 path from offset 8. Both slides use style a, so each has the transition sound. The
        // video's own sound is not written by default, and the missing file is skipped without
        // failing.
        QCOMPARE(records.size(), 2 * 528);   // the two transition sounds; no video sound, the missing one skipped
        float start = 0;
        qint32 slide = 0;
        std::memcpy(&slide, records.constData() + 528, 4);
        std::memcpy(&start, records.constData() + 528 + 4, 4);
        QCOMPARE(slide, 2);
        QCOMPARE(start, 3.0f);
        // Media are copied into the record folder's media/ folder under names built from the slide
        // and a running number.
        QCOMPARE(QString::fromUtf8(records.constData() + 528 + 8), folder + QStringLiteral("media/s2_a1.wav"));

        QFile cmd(folder + QStringLiteral("cmd.txt"));
        QVERIFY(cmd.open(QIODevice::ReadOnly));
        // One -i line for each segment, then one -ifo line for each video with its start, duration
        // and rectangle in pixels, then -options.
        QCOMPARE(QString::fromUtf8(cmd.readAll()),
                 QStringLiteral("-i \"{F}1.bzp\"\n-ifo \"{F}media/s2_v1.mp4\" -starttimeinbzp 3.50 -durationinbzp 2.00"
                                " -rect 64,64,128,64\n-options\n")
                     .replace(QStringLiteral("{F}"), folder));
        QVERIFY(QFile::exists(folder + QStringLiteral("media/s2_v1.mp4")));

        // With the video's sound also in 1.dat and no videos: no cmd.txt.
        job.videoSoundToo = true;
        job.spans = {{1, 0, 3}};
        QVERIFY(ZoShowFiles::writeMediaFiles(job, &error));
        QVERIFY(!QFile::exists(folder + QStringLiteral("cmd.txt")));
        QCOMPARE(QFileInfo(folder + QStringLiteral("1.dat")).size(), qint64(528));
    }

    // Pins the byte offset of every field of the two blocks and their 4096-byte size, so any
    // struct change that moves a field fails here. recordFolder spans 12 to 524, which is 512
    // bytes.
    void blockLayout_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        QTest::newRow("show width") << int(offsetof(SlideShowBlock, width)) << 0;
        QTest::newRow("show height") << int(offsetof(SlideShowBlock, height)) << 4;
        QTest::newRow("fps") << int(offsetof(SlideShowBlock, framesPerSecond)) << 8;
        QTest::newRow("recordFolder") << int(offsetof(SlideShowBlock, recordFolder)) << 12;
        QTest::newRow("duration") << int(offsetof(SlideShowBlock, duration)) << 524;
        QTest::newRow("state") << int(offsetof(SlideShowBlock, state)) << 532;
        QTest::newRow("error") << int(offsetof(SlideShowBlock, error)) << 536;
        QTest::newRow("record") << int(offsetof(SlideShowBlock, record)) << 540;
        QTest::newRow("finished") << int(offsetof(SlideShowBlock, finished)) << 544;
        QTest::newRow("currentSlide") << int(offsetof(SlideShowBlock, currentSlide)) << 548;
        QTest::newRow("timerAdvance") << int(offsetof(SlideShowBlock, timerAdvance)) << 552;
        QTest::newRow("slideCount") << int(offsetof(SlideShowBlock, slideCount)) << 556;
        QTest::newRow("office2010OrLater") << int(offsetof(SlideShowBlock, office2010OrLater)) << 560;
        QTest::newRow("show size") << int(sizeof(SlideShowBlock)) << 4096;
        QTest::newRow("exportDone") << int(offsetof(SlideSizeBlock, exportDone)) << 8;
        QTest::newRow("size slideCount") << int(offsetof(SlideSizeBlock, slideCount)) << 12;
        QTest::newRow("windowReady") << int(offsetof(SlideSizeBlock, windowReady)) << 16;
        QTest::newRow("exportHint") << int(offsetof(SlideSizeBlock, exportHint)) << 20;
        QTest::newRow("pictureFolder") << int(offsetof(SlideSizeBlock, pictureFolder)) << 24;
        QTest::newRow("size size") << int(sizeof(SlideSizeBlock)) << 4096;
    }
    void blockLayout()
    {
        QFETCH(int, offset);
        QFETCH(int, expected);
        QCOMPARE(offset, expected);
    }
};

// Q_OBJECT is declared in this .cpp, so its moc output is included at the end of the file.
ZO_TEST_MAIN_CORE(TestDeckPackage)
#include "tst_deckpackage.moc"
