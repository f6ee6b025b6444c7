/*
 * Checks that ZoPref stores and reads back values of several types, how absent keys, empty values
 * and defaults behave, and that writes from two threads all reach the INI file. It also checks the
 * fixed product strings and the preference and data paths built from them, and how
 * Zo::escapeFileName replaces characters that a file name cannot hold. Each data function feeds
 * rows to the test of the same name, and every row must come back equal to its expected column.
 */
#include "zotestenv.h"
#include "zo.h"
#include "zopref.h"
#include "zoproductinfo.h"

#include <QColor>
#include <QSettings>

#include <thread>

class TestPref : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void absentAndDefaults();
    void concurrentWritersAndReopen();
    void productValues();
    void escapeFileName_data();
    void escapeFileName();
};

void TestPref::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("bool") << QVariant(true) << QVariant(true);
    QTest::newRow("int") << QVariant(42) << QVariant(42);
    // Holds '=', ';', ',' and a space, which INI syntax could otherwise split on or trim, so the
    // text must come back whole.
    QTest::newRow("text") << QVariant(QStringLiteral("a=b;c, d")) << QVariant(QStringLiteral("a=b;c, d"));
    // The explicit length of 3 keeps the leading NUL byte, which would otherwise end the literal
    // at once.
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3)) << QVariant(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("/a"), QStringLiteral("/b c")})
                          << QVariant(QStringList{QStringLiteral("/a"), QStringLiteral("/b c")});
    // A single-element list must still read back as a list and not collapse into one plain string.
    QTest::newRow("one-element list") << QVariant(QStringList{QStringLiteral("/a")})
                                      << QVariant(QStringList{QStringLiteral("/a")});
    QTest::newRow("colours") << QVariant(QVariantList{QColor(Qt::red), QColor(1, 2, 3)})
                             << QVariant(QVariantList{QColor(Qt::red), QColor(1, 2, 3)});
}

void TestPref::roundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QVERIFY(ZoPref::setValue(QStringLiteral("key"), value));
    const QVariant back = ZoPref::value(QStringLiteral("key"));
    // Lists are compared through toStringList and toList, so a list that reads back under another
    // variant type still passes when its elements match.
    if (expected.type() == QVariant::StringList)
        QCOMPARE(back.toStringList(), expected.toStringList());
    else if (expected.type() == QVariant::List)
        QCOMPARE(back.toList(), expected.toList());
    else
        QCOMPARE(back, expected);
}

void TestPref::absentAndDefaults()
{
    QCOMPARE(ZoPref::value(QStringLiteral("never"), 7).toInt(), 7);
    QCOMPARE(ZoPref::value(QStringLiteral("never"), QString()).toString(), QString());
    QVERIFY(!ZoPref::hasKey(QStringLiteral("never")));
    // A stored empty string counts as present, and its empty value wins over the default "def".
    ZoPref::setValue(QStringLiteral("empty_text"), QString());
    QVERIFY(ZoPref::hasKey(QStringLiteral("empty_text")));
    QCOMPARE(ZoPref::value(QStringLiteral("empty_text"), QStringLiteral("def")).toString(), QString());
    // An empty list is stored invalid and reads as absent.
    ZoPref::setValue(QStringLiteral("empty_list"), QStringList());
    QCOMPARE(ZoPref::value(QStringLiteral("empty_list"), QStringList{QStringLiteral("d")}).toStringList(),
             QStringList{QStringLiteral("d")});
    ZoPref::setValue(QStringLiteral("flag"), false);
    // A stored false reads back as the text "false" when it is asked for as a string.
    QCOMPARE(ZoPref::value(QStringLiteral("flag"), QString()).toString(), QStringLiteral("false"));
}

void TestPref::concurrentWritersAndReopen()
{
    // Two threads each write their own key 50 times with no locking in the test, so ZoPref must
    // serialise the writes.
    std::thread a([] {
        for (int i = 0; i < 50; ++i)
            ZoPref::setValue(QStringLiteral("a"), i);
    });
    std::thread b([] {
        for (int i = 0; i < 50; ++i)
            ZoPref::setValue(QStringLiteral("b"), i * 2);
    });
    a.join();
    b.join();
    // A fresh QSettings on the same file proves that the last writes reached the disk: 49 is a's
    // final i, and 98 is b's final i * 2 = 49 * 2.
    QSettings reopened(ZoPref::filePath(), QSettings::IniFormat);
    QCOMPARE(reopened.value(QStringLiteral("a")).toInt(), 49);
    QCOMPARE(reopened.value(QStringLiteral("b")).toInt(), 98);
    QVERIFY(ZoPref::filePath().endsWith(QStringLiteral("/VorpaneProject/vorpane.ini")));
}

void TestPref::productValues()
{
    QCOMPARE(ZoPref::product_name(), QStringLiteral("vorpane"));
    QCOMPARE(ZoPref::company_title(), QStringLiteral("VorpaneProject"));
    QCOMPARE(ZoProductInfo::productInfo(QStringLiteral("SINGLETON_APP_ID")), QStringLiteral("vorpane-instance"));
    // A key that productInfo does not know gives an empty string, not an error.
    QCOMPARE(ZoProductInfo::productInfo(QStringLiteral("unknown")), QString());
    // appDir follows the VORPANE_APP_DIR environment variable, decoded as a file name.
    QCOMPARE(ZoPref::appDir(), QFile::decodeName(qgetenv("VORPANE_APP_DIR")));
    QVERIFY(Zo::appDataPath().endsWith(QStringLiteral("/VorpaneProject/vorpane")));
}

void TestPref::escapeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "q3 talk" << "q3 talk";
    QTest::newRow("forbidden") << "a\"b*c/d:e<f>g?h\\i|j" << "a_b_c_d_e_f_g_h_i_j";
    // QChar(0) is appended separately because a NUL inside the literal would end it; the tab and
    // the NUL each become '_'.
    QTest::newRow("control") << QStringLiteral("a\tb") + QChar(0) << "a_b_";
    // Letters outside ASCII are kept unchanged.
    QTest::newRow("letters") << QString::fromUtf8("Zürich") << QString::fromUtf8("Zürich");
}

void TestPref::escapeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, escaped);
    QCOMPARE(Zo::escapeFileName(name, QLatin1Char('_')), escaped);
}

ZO_TEST_MAIN_CORE(TestPref)
#include "tst_pref.moc"
