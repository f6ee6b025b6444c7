/*
 * Exercises a combo box that keeps a newest-first history of texts and stores it through ZoPref
 * under a settings key. The data-driven test fills one box, checks its items and the stored
 * values, then builds a second box on the same key to see what loadSettings restores. The list is
 * stored under the key plus "_list" and the current text under the bare key. Two more tests cover
 * an explicit saveSettings and loading a bare key with no list.
 */
#include "zohistorycombobox.h"
#include "zopref.h"
#include "zotestenv.h"

#include <QApplication>

class TestHistoryComboBox : public QObject
{
    Q_OBJECT
private slots:
    void history_data();
    void history();
    void saveWritesBothKeysOnDemand();
    void loadTakesTextWithoutList();
};

namespace {

// Collects every item text in index order, so index 0 is the newest entry.
QStringList items(const QComboBox &box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

} // namespace

void TestHistoryComboBox::history_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("persistent");
    QTest::addColumn<QStringList>("adds");
    QTest::addColumn<QStringList>("expected");   // in the box, newest first
    QTest::addColumn<bool>("stored");            // found again by a new box

    const QStringList none;
    // With a limit of 0 all three entries stay, the last one added on top.
    QTest::newRow("newest first") << 0 << true << QStringList{"/a", "/b", "/c"} << QStringList{"/c", "/b", "/a"}
                                  << true;
    QTest::newRow("duplicate moves to the top")
        << 0 << true << QStringList{"/a", "/b", "/c", "/a"} << QStringList{"/a", "/c", "/b"} << true;
    QTest::newRow("top entry added again") << 0 << true << QStringList{"/a", "/b", "/b"}
                                           << QStringList{"/b", "/a"} << true;
    QTest::newRow("case differs: two entries") << 0 << true << QStringList{"/a", "/A"} << QStringList{"/A", "/a"}
                                               << true;
    QTest::newRow("empty text ignored") << 0 << true << QStringList{"/a", "", "/b"} << QStringList{"/b", "/a"}
                                        << true;
    QTest::newRow("count limit drops the oldest")
        << 2 << true << QStringList{"/a", "/b", "/c"} << QStringList{"/c", "/b"} << true;
    // With limit 2, adding /a, /b, /a gives /a, /b: the duplicate is removed before the limit
    // applies, so /b is not dropped.
    QTest::newRow("duplicate under the limit keeps the rest")
        << 2 << true << QStringList{"/a", "/b", "/a"} << QStringList{"/a", "/b"} << true;
    QTest::newRow("not persistent stores nothing")
        << 0 << false << QStringList{"/a", "/b"} << QStringList{"/b", "/a"} << false;
    QTest::newRow("nothing added, not persistent") << 0 << false << none << none << false;
}

void TestHistoryComboBox::history()
{
    QFETCH(int, limit);
    QFETCH(bool, persistent);
    QFETCH(QStringList, adds);
    QFETCH(QStringList, expected);
    QFETCH(bool, stored);

    // Hashing the data tag gives each row its own key, so one row cannot load another row's stored
    // history.
    const QString key = QStringLiteral("history_") + QString::number(qHash(QTest::currentDataTag()));
    {
        ZoHistoryComboBox box;
        box.setSettingsKey(key);
        box.setHistoryCount(limit);
        box.persistentSettings(persistent);
        // A fresh key has nothing stored, so loadSettings returns false.
        QVERIFY(!box.loadSettings());
        for (const QString &text : adds)
            box.addHistory(text);
        QCOMPARE(items(box), expected);
        // expected.value(0) gives an empty string for an empty list, which covers the row with
        // nothing added.
        QCOMPARE(box.currentText(), expected.value(0));
        if (persistent && !expected.isEmpty()) {
            // Stored at once, not only when the box goes away.
            QCOMPARE(ZoPref::value(key + "_list").toStringList(), expected);
            QCOMPARE(ZoPref::value(key).toString(), expected.first());
        }
    }
    // The first box was destroyed at the end of the block, so this box sees only what was stored.
    ZoHistoryComboBox again;
    again.setSettingsKey(key);
    again.setHistoryCount(limit);
    QCOMPARE(again.loadSettings(), stored);
    QCOMPARE(items(again), stored ? expected : QStringList());
    QCOMPARE(again.currentText(), stored ? expected.value(0) : QString());
}

void TestHistoryComboBox::saveWritesBothKeysOnDemand()
{
    ZoHistoryComboBox box;
    box.setSettingsKey(QStringLiteral("comboBoxTempFolder_history"));
    box.addHistory(QStringLiteral("/tmp/one"));
    // A typed folder that was never added is the current one for readers of
    // the bare key.
    box.setEditText(QStringLiteral("/tmp/typed"));
    // Adding history without persistentSettings does not write the bare key; here only
    // saveSettings writes it.
    QVERIFY(!ZoPref::hasKey(QStringLiteral("comboBoxTempFolder_history")));
    box.saveSettings();
    QCOMPARE(ZoPref::value(QStringLiteral("comboBoxTempFolder_history")).toString(), QStringLiteral("/tmp/typed"));
    QCOMPARE(ZoPref::value(QStringLiteral("comboBoxTempFolder_history_list")).toStringList(),
             QStringList{"/tmp/one"});
}

void TestHistoryComboBox::loadTakesTextWithoutList()
{
    ZoPref::setValue(QStringLiteral("only_text_history"), QStringLiteral("/out"));
    ZoHistoryComboBox box;
    box.setSettingsKey(QStringLiteral("only_text_history"));
    QVERIFY(box.loadSettings());
    // The bare key alone restores the edit text without adding an item, and still counts as
    // loaded.
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.currentText(), QStringLiteral("/out"));
}

ZO_TEST_MAIN(TestHistoryComboBox)
#include "tst_historycombobox.moc"
