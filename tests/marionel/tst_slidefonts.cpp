// Slides drawn by LibreOffice with the fonts the machine has: text of every
// common script shows its glyphs, and Office's fonts keep their widths, so a
// line breaks where its author's did.

#include "zopresentationfixtures.h"
#include "zorenderertestkit.h"
#include "zotestenv.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace Fx = ZoPresentationFixtures;

namespace {

const QSize kPicture(960, 720);
const double kPixelsPerCm = 960 / 25.4;
const double kPixelsPerPoint = kPixelsPerCm * 2.54 / 72;

struct Line
{
    const char *script;
    const char *first;
    const char *second;   // as many characters as the first, none of them the same
};

// Two lines a script; without a font for the script both are rows of the same
// missing-glyph boxes, drawn alike.
const Line kLines[] = {
    {"Japanese", "パワポ・テスト", "日本語の文章だ"},
    {"Simplified Chinese", "简体中文测试", "你好世界朋友"},
    {"Korean", "한국어시험", "안녕하세요"},
    {"Arabic", "بتثجحخد", "ذرزسشصض"},
    {"Thai", "กขคงจฉช", "ซฌญฎฏฐฑ"},
    {"Devanagari", "कखगघचछज", "झटठडढणत"},
    {"Hebrew", "אבגדהוז", "חטיכלמנ"},
};

// Its widths in Arial's (and the metric-compatible font's) units of 1/1000 em.
const char *const kArialLine = "Sales grew in every region this quarter";
const double kArialLineEms = 17.0636;
const double kArialPoints = 20;
// 7 % wider than the line in Arial, 6 % narrower than in DejaVu Sans.
const double kArialFrameCm = 12.9;

bool isInk(QRgb c)
{
    return qGray(c) < 160;
}

// The text frame's area: from 2 cm left and 12 cm down to the page's end.
QRect textArea()
{
    const int left = int(1.5 * kPixelsPerCm), top = int(11.5 * kPixelsPerCm);
    return QRect(left, top, kPicture.width() - left, kPicture.height() - top);
}

QRect inkBounds(const QImage &picture)
{
    QRect bounds;
    const QRect area = textArea();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(picture.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TestSlideFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScriptDrawsItsGlyphs_data();
    void everyScriptDrawsItsGlyphs();
    void arialKeepsItsWidths();

private:
    QImage slide(int number) const
    {
        return QImage(m_pictures + QStringLiteral("/%1.bmp").arg(number));
    }

    QTemporaryDir m_work;
    QString m_pictures;
    int m_arialSlide = 0;
};

void TestSlideFonts::initTestCase()
{
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
    KarvexGuard k;
    QVERIFY2(k->isAutomationUsable(), "LibreOffice must be installed for the renderer tests");

    // Calibri, as decks of other tools name it: its stand-in has none of these scripts.
    QVector<Fx::Slide> slides;
    for (const Line &line : kLines) {
        for (const char *text : {line.first, line.second}) {
            Fx::Slide s;
            s.text = QString::fromUtf8(text);
            s.font = QStringLiteral("Calibri");
            s.fontPoints = 28;
            slides << s;
        }
    }
    Fx::Slide arial;
    arial.text = QString::fromUtf8(kArialLine);
    arial.font = QStringLiteral("Arial");
    arial.fontPoints = kArialPoints;
    arial.textWidthCm = kArialFrameCm;
    slides << arial;
    m_arialSlide = slides.size();

    const QString deck = Fx::convert(Fx::flatXml(slides, QString()), QStringLiteral("pptx"));
    QVERIFY2(!deck.isEmpty(), "fixture");
    m_pictures = m_work.path() + QStringLiteral("/pictures");
    QDir().mkpath(m_pictures);
    SlideShowInfo info = freshInfo();
    QVERIFY(k->openPresentation(deck, &info));
    QVERIFY(k->exportSlides(deck, m_pictures, QStringLiteral("bmp"), kPicture.width(), kPicture.height()));
    QCOMPARE(slide(m_arialSlide).size(), kPicture);
    for (int i = 1; i <= slides.size(); ++i)
        slide(i).save(ZoTestEnv::artifactPath(QStringLiteral("slidefonts/%1.png").arg(i)));
}

void TestSlideFonts::everyScriptDrawsItsGlyphs_data()
{
    QTest::addColumn<int>("firstSlide");
    int n = 1;
    for (const Line &line : kLines) {
        QTest::newRow(line.script) << n;
        n += 2;
    }
}

void TestSlideFonts::everyScriptDrawsItsGlyphs()
{
    QFETCH(int, firstSlide);
    const QImage a = slide(firstSlide), b = slide(firstSlide + 1);
    QVERIFY(!a.isNull() && !b.isNull());

    // Glyphs of different characters differ in their ink; boxes do not.
    qint64 inkA = 0, inkB = 0, differing = 0;
    const QRect area = textArea();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool ia = isInk(a.pixel(x, y)), ib = isInk(b.pixel(x, y));
            inkA += ia;
            inkB += ib;
            differing += ia != ib;
        }
    }
    QVERIFY2(inkA > 200 && inkB > 200, qPrintable(QStringLiteral("ink %1 and %2").arg(inkA).arg(inkB)));
    QVERIFY2(differing > (inkA + inkB) / 4,
             qPrintable(QStringLiteral("the lines differ in %1 of %2 ink pixels: missing-glyph boxes")
                            .arg(differing)
                            .arg(inkA + inkB)));
}

void TestSlideFonts::arialKeepsItsWidths()
{
    const QRect ink = inkBounds(slide(m_arialSlide));
    QVERIFY(ink.isValid());
    const double em = kArialPoints * kPixelsPerPoint;
    // One line: a second one would double the height.
    QVERIFY2(ink.height() < 1.5 * em, qPrintable(QStringLiteral("text %1 px high").arg(ink.height())));
    const double expected = kArialLineEms * em;
    QVERIFY2(qAbs(ink.width() - expected) < 0.04 * expected,
             qPrintable(QStringLiteral("line %1 px wide, %2 px in Arial's widths").arg(ink.width()).arg(expected)));
}

ZO_TEST_MAIN_BIN(TestSlideFonts)
#include "tst_slidefonts.moc"
