/*
 * Checks the two name tables of GPUAcceleratorDetector and the rules that match card names against
 * them. matchNvidia tests only the video processor text. matchAti combines a maker prefix, table
 * entries and a Radeon HD number drawn from several controller fields. The table sizes, end
 * entries, duplicates and starred or blank-ended entries are all pinned, so editing a table must
 * update this test. Each data row states one matching rule through a pair of inputs that differ in
 * one respect.
 */
#include "zotestenv.h"
#include "zogpuacceleratormgr.h"
#include "zogpuinfo.h"

class TestGpuTables : public QObject
{
    Q_OBJECT
private slots:
    void tables();
    void nvidiaNames_data();
    void nvidiaNames();
    void atiNames_data();
    void atiNames();
};

// Duplicate entries are kept rather than removed, and 15 NVIDIA entries end with '*', which
// changes how they match.
void TestGpuTables::tables()
{
    const QStringList &nvidia = GPUAcceleratorDetector::nvidiaCardTable();
    QCOMPARE(nvidia.size(), 179);
    QCOMPARE(nvidia.first(), QStringLiteral("GeForce GTX 590"));
    QCOMPARE(nvidia.at(31), QStringLiteral("GeForce GT 420*"));
    QCOMPARE(nvidia.last(), QStringLiteral("Tesla S870"));
    QCOMPARE(nvidia.count(QStringLiteral("GeForce GTS 450")), 2);
    QCOMPARE(nvidia.count(QStringLiteral("GeForce GTS 250")), 2);
    QCOMPARE(nvidia.filter(QRegularExpression(QStringLiteral("\\*$"))).size(), 15);

    const QStringList &ati = GPUAcceleratorDetector::atiCardTable();
    QCOMPARE(ati.size(), 68);
    QCOMPARE(ati.first(), QStringLiteral("Radeon HD 6000 Series"));
    QCOMPARE(ati.last(), QStringLiteral("FireStream 9250"));
    // Exactly three ATI entries end in a blank, and that blank takes part in matching.
    QCOMPARE(ati.filter(QRegularExpression(QStringLiteral(" $"))),
             (QStringList{QStringLiteral("FirePro V9800 "), QStringLiteral("FirePro V8800 "),
                          QStringLiteral("FirePro V8750 ")}));
}

void TestGpuTables::nvidiaNames_data()
{
    QTest::addColumn<QString>("videoProcessor");
    QTest::addColumn<bool>("match");

    // Unstarred entries match when the processor text contains them in any letter case.
    QTest::newRow("exact") << "GeForce GTX 260" << true;
    QTest::newRow("any letter case") << "geFORCE gtx 260" << true;
    QTest::newRow("contained") << "NVIDIA GeForce GTX 260" << true;
    QTest::newRow("mobile") << "GeForce GT 555M" << true;
    QTest::newRow("long entry") << "GeForce GTX 285 for Mac" << true;
    // A starred entry matches only when the whole untrimmed text is the beginning of the entry
    // without its star, in any letter case. So "GeForce 21" matches "GeForce 210*", while "GeForce
    // 2100" and " GeForce 210" do not.
    QTest::newRow("starred, equal") << "GeForce 210" << true;
    QTest::newRow("starred, letter case") << "GEFORCE 210" << true;
    QTest::newRow("starred, a beginning of it") << "GeForce 21" << true;
    QTest::newRow("starred, maker in front") << "NVIDIA GeForce 210" << false;
    QTest::newRow("starred, longer text") << "GeForce 2100" << false;
    QTest::newRow("starred, untrimmed") << " GeForce 210" << false;
    QTest::newRow("starred only") << "NVIDIA Quadro 4000" << false;
    QTest::newRow("starred quadro") << "Quadro 4000" << true;
    QTest::newRow("newer card") << "GeForce GTX 1050 Ti" << false;
    QTest::newRow("other maker") << "HD Graphics 620" << false;
    // Empty and blank text match nothing, even though an empty string is the beginning of every
    // starred entry.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
}

void TestGpuTables::nvidiaNames()
{
    QFETCH(QString, videoProcessor);
    QFETCH(bool, match);
    QCOMPARE(GPUAcceleratorDetector::matchNvidia(videoProcessor), match);
}

void TestGpuTables::atiNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("videoProcessor");
    QTest::addColumn<bool>("match");

    // Puts the same text in all four controller fields, so only the text itself decides the match.
    auto same = [](const char *tag, const QString &text, bool match) {
        QTest::newRow(tag) << text << text << text << text << match;
    };
    // A match needs an ATI or AMD prefix in any case, and then a case-sensitive table entry.
    same("table entry", QStringLiteral("ATI Radeon HD 5450"), true);
    same("table entry, AMD", QStringLiteral("AMD Radeon HD 4850"), true);
    same("HD 3850 below 4000", QStringLiteral("ATI Radeon HD 3850"), false);
    // Beyond the table, "Radeon HD" followed by a number from 4000 up also matches. 4000 matches,
    // while 3999 and the two-digit "78" do not.
    same("HD 4000 by the number", QStringLiteral("ATI Radeon HD 4000"), true);
    same("HD 3999 by the number", QStringLiteral("ATI Radeon HD 3999"), false);
    same("HD 7850 in no table", QStringLiteral("AMD Radeon HD 7850"), true);
    same("series name", QStringLiteral("AMD Radeon HD 5000/6000/7350/8350 Series"), true);
    same("number cut short", QStringLiteral("AMD Radeon HD 78"), false);
    same("surrounding blanks", QStringLiteral("  AMD Radeon HD 7850  "), true);
    same("no maker prefix", QStringLiteral("Sapphire Radeon HD 5450"), false);
    same("entries are case-sensitive", QStringLiteral("ati radeon hd 5450"), false);
    same("maker prefix in any case", QStringLiteral("amd Radeon HD 5450"), true);
    // The entry "FirePro V9800 " includes its trailing blank, so the text must continue after the
    // number.
    same("trailing blank of the entry", QStringLiteral("AMD FirePro V9800"), false);
    same("trailing blank present", QStringLiteral("AMD FirePro V9800 (FireGL)"), true);
    same("FireStream", QStringLiteral("ATI FireStream 9270"), true);
    same("NVIDIA", QStringLiteral("NVIDIA GeForce GTX 260"), false);

    // The fields can be mixed: here the maker prefix is found only in the processor, and the entry
    // only in the name.
    QTest::newRow("prefix only in the processor")
        << "Radeon HD 5450 Graphics" << "" << "" << "ATI display adapter" << true;
    QTest::newRow("entry only in the caption")
        << "AMD graphics" << "AMD graphics" << "Radeon HD 6970" << "" << true;
    // The HD number rule applies only to Name. Here Name lacks the number and 7850 is in no table,
    // so the other fields do not help.
    QTest::newRow("the number counts in the name only")
        << "AMD graphics" << "AMD Radeon HD 7850" << "AMD Radeon HD 7850" << "Radeon HD 7850" << false;
    QTest::newRow("all empty") << "" << "" << "" << "" << false;
}

void TestGpuTables::atiNames()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, caption);
    QFETCH(QString, videoProcessor);
    QFETCH(bool, match);
    ZoVideoController controller;
    controller.Name = name;
    controller.Description = description;
    controller.Caption = caption;
    controller.VideoProcessor = videoProcessor;
    QCOMPARE(GPUAcceleratorDetector::matchAti(controller), match);
}

ZO_TEST_MAIN_CORE(TestGpuTables)
#include "tst_gputables.moc"
