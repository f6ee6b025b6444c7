/*
 * Tests the task list model's items without LibreOffice, apart from the last case. init gives each
 * case a fresh model with the nine columns, and addTask adds rows. The cases check cell texts and
 * alignment, status records and the signals they send, renaming, inserting and removing children,
 * work folders, and the slide pictures that decide canQuickConvert. cleanup only deletes the
 * model, so a case that changes the temp folder preference or g_pptUsable sets it back itself, and
 * only when its checks pass.
 */
#include "tasklistfixture.h"
#include "zomediafixtures.h"
#include "zoplatform.h"
#include "zostandinhost.h"
#include "zotestenv.h"
#include "zopref.h"
#include "vorpaneflags.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Truncates the file. True when it opens and at least one byte is written.
bool writeFirstVersion(const QString &deck)
{
    QFile f(deck);
    return f.open(QIODevice::WriteOnly) && f.write("first version") > 0;
}

} // namespace

class TestTaskItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysAreUnique();
    void cellsByColumn_data();
    void cellsByColumn();
    void statusTexts_data();
    void statusTexts();
    void statusWrites_data();
    void statusWrites();
    void rename_data();
    void rename();
    void treeOperations();
    void workFolder();
    void workFolderClosedAndTheUsersOwn_data();
    void workFolderClosedAndTheUsersOwn();
    void workFolderRemoval_data();
    void workFolderRemoval();
    void slidePictures();
    void picturesOfAnEditedDeck_data();
    void picturesOfAnEditedDeck();
    void picturesOfADeckSavedWhileImporting();

private:
    // The default path need not exist; its base name "q3 review" is what the name cell shows.
    ZomTaskItem *addTask(const QString &url = QStringLiteral("/decks/q3 review.pptx"));
    ZomTaskItemModel *m_model = nullptr;
};

void TestTaskItem::init()
{
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
}

void TestTaskItem::cleanup()
{
    delete m_model;
    m_model = nullptr;
}

ZomTaskItem *TestTaskItem::addTask(const QString &url)
{
    m_model->addFileItems({url}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), true);
    // The last row is the one just added, since each case starts from an empty model.
    return m_model->getItem(m_model->index(m_model->rowCount() - 1, 0));
}

void TestTaskItem::keysAreUnique()
{
    QSet<QString> keys;
    // Thirteen digits, an underscore, then one or more digits.
    const QRegularExpression form(QStringLiteral("^\\d{13}_\\d+$"));
    for (int i = 0; i < 200; ++i) {
        ZomTaskItem *item = addTask();
        QVERIFY2(form.match(item->key()).hasMatch(), qPrintable(item->key()));
        keys.insert(item->key());
    }
    // 200 distinct keys in the set means no two tasks share one, and none may equal the root's
    // key.
    QCOMPARE(keys.size(), 200);
    QVERIFY(!keys.contains(m_model->rootItem()->key()));
}

void TestTaskItem::cellsByColumn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("shown");
    // The raw Qt::TextAlignmentRole value: 1 is AlignLeft, 2 is AlignRight, and 132 is
    // AlignVCenter (128) plus AlignHCenter (4), the same numbers addTaskListColumns gives the
    // columns.
    QTest::addColumn<int>("alignment");
    // An invalid stored value leaves the cell as addTask made it.
    QTest::newRow("name from the file") << "name" << QVariant() << QVariant("q3 review") << 1;
    // Display drops the fraction: "00:03:07.25" shows as "00:03:07".
    QTest::newRow("duration cut at its fraction") << "duration" << QVariant("00:03:07.25") << QVariant("00:03:07") << 2;
    QTest::newRow("duration whole") << "duration" << QVariant("00:00:09") << QVariant("00:00:09") << 2;
    QTest::newRow("no duration") << "duration" << QVariant() << QVariant("-") << 2;
    QTest::newRow("no output size") << "outsize" << QVariant() << QVariant("-") << 2;
    // 1536 bytes / 1024 = 1.5, so "1.5 KB".
    QTest::newRow("output size") << "outsize" << QVariant(1536.0) << QVariant("1.5 KB") << 2;
    // A stored "0" shows as "-", like a missing value.
    QTest::newRow("no slides yet") << "slider_count" << QVariant("0") << QVariant("-") << 2;
    QTest::newRow("slides") << "slider_count" << QVariant("7") << QVariant("7") << 2;
    QTest::newRow("task type") << "task_type" << QVariant() << QVariant("-") << 132;
    QTest::newRow("status") << "status" << QVariant() << QVariant("Idle") << 132;
    QTest::newRow("check box") << "_checkbox" << QVariant() << QVariant() << 132;
}

void TestTaskItem::cellsByColumn()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, shown);
    QFETCH(int, alignment);
    ZomTaskItem *item = addTask();
    if (stored.isValid())
        item->itemData()->setValue(key, stored);
    // Row 0 is the only task in this case's model.
    const QModelIndex cell = m_model->index(0, m_model->columnOfKey(key));
    QCOMPARE(m_model->data(cell, Qt::DisplayRole), shown);
    QCOMPARE(m_model->data(cell, Qt::TextAlignmentRole).toInt(), alignment);
    // Only Summary, the ninth and last column, answers true.
    QCOMPARE(m_model->data(cell, ZomTaskItemModel::LastColumnRole).toBool(), key == QLatin1String("Summary"));
    QCOMPARE(m_model->data(cell, Qt::CheckStateRole),
             key == QLatin1String("_checkbox") ? QVariant(int(Qt::Checked)) : QVariant());
    // A fresh task's record: state 1, result -1, progress -1.0.
    QCOMPARE(m_model->data(cell, ZomTaskItem::StatusRole), QVariant(QVariantList{1, -1, -1.0}));
}

void TestTaskItem::statusTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    // The result picks the text only for state 1; states 6, 7 and 8 show "Unknown" whatever the
    // result.
    QTest::newRow("new") << 1 << -1 << "Idle";
    QTest::newRow("importing") << 0 << -1 << "Info";
    QTest::newRow("working") << 2 << 4 << "Working";
    QTest::newRow("paused") << 3 << -1 << "Paused";
    QTest::newRow("waiting") << 4 << 1 << "Waiting";
    QTest::newRow("pending") << 5 << -1 << "Pending";
    QTest::newRow("done state") << 6 << 4 << "Unknown";
    QTest::newRow("failed state") << 7 << 1 << "Unknown";
    QTest::newRow("abort state") << 8 << 0 << "Unknown";
    QTest::newRow("idle after abort") << 1 << 0 << "<font color=red>Abort</font>";
    QTest::newRow("idle after failure") << 1 << 1 << "<font color=red>Failed</font>";
    QTest::newRow("idle, info failed") << 1 << 2 << "Info failed";
    QTest::newRow("idle, info done") << 1 << 3 << "Info done";
    QTest::newRow("idle after success") << 1 << 4 << "Done";
    // A result outside the known ones gives an empty text.
    QTest::newRow("idle, unknown result") << 1 << 9 << "";
}

void TestTaskItem::statusTexts()
{
    QFETCH(int, state);
    QFETCH(int, result);
    QFETCH(QString, text);
    ZomTaskItem *item = addTask();
    // Sets the whole record, in the order state, result, progress.
    item->setStatusData(QVariantList{state, result, 12.5}, ZomTaskItem::StatusRole);
    QCOMPARE(item->statusData(ZomTaskItem::StatusTextRole).toString(), text);
    QCOMPARE(item->data(QStringLiteral("status")).toString(), text);
    QCOMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), state);
    QCOMPARE(item->statusData(ZomTaskItem::ResultRole).toInt(), result);
    QCOMPARE(item->statusData(ZomTaskItem::ProgressRole).toDouble(), 12.5);
    QVERIFY(item->statusData(ZomTaskItem::StatusIconRole).value<QIcon>().isNull());
    // Of the states tried, only 2, 3 and 5 count as busy.
    QCOMPARE(ZomTaskStatus::isBusyState(state), state == 2 || state == 3 || state == 5);
}

void TestTaskItem::statusWrites_data()
{
    // Raw role numbers, used as the rows name them: 33 the whole record, 34 result, 35 progress,
    // 41 state (read back as such below), and 36 some other role.
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("cellChanges");
    QTest::addColumn<int>("stateChanges");
    QTest::newRow("same progress") << 35 << QVariant(-1.0) << 0 << 0;
    QTest::newRow("new progress") << 35 << QVariant(40.0) << 1 << 0;
    QTest::newRow("same result") << 34 << QVariant(-1) << 0 << 0;
    // Writing the same state still marks the cell changed, but sends no statusChanged.
    QTest::newRow("same state") << 41 << QVariant(1) << 1 << 0;
    QTest::newRow("new state") << 41 << QVariant(4) << 1 << 1;
    // A two-element list changes the cell but sends no statusChanged.
    QTest::newRow("two-element list") << 33 << QVariant(QVariantList{4, 1}) << 1 << 0;
    QTest::newRow("same record") << 33 << QVariant(QVariantList{1, -1, -1.0}) << 0 << 0;
    QTest::newRow("whole record") << 33 << QVariant(QVariantList{2, 4, 3.0}) << 1 << 1;
    QTest::newRow("other role") << 36 << QVariant(QStringLiteral("x")) << 1 << 0;
}

void TestTaskItem::statusWrites()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(int, cellChanges);
    QFETCH(int, stateChanges);
    ZomTaskItem *item = addTask();
    // A second row, so a change reported on the wrong row would show up as row 1.
    addTask();
    QSignalSpy cells(m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy states(item, &ZomTaskItem::statusChanged);
    item->setStatusData(value, role);
    QCOMPARE(cells.size(), cellChanges);
    // Every dataChanged must name row 0's status column.
    for (const auto &args : qAsConst(cells)) {
        const QModelIndex cell = args.at(0).toModelIndex();
        QCOMPARE(cell.row(), 0);
        QCOMPARE(cell.column(), m_model->columnOfKey(QStringLiteral("status")));
    }
    QCOMPARE(states.size(), stateChanges);
    if (stateChanges) {
        // Argument 1 is the state after the write, and argument 2 the state before it, TaskIdle
        // for a fresh task.
        QCOMPARE(states.at(0).at(1).value<Zom::TaskFile>(), Zom::TaskFile(item->statusData(41).toInt()));
        QCOMPARE(states.at(0).at(2).value<Zom::TaskFile>(), Zom::TaskIdle);
    }
}

void TestTaskItem::rename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    // The first four names are refused and the name stays "q3 review".
    QTest::newRow("blanks") << "  " << false;
    QTest::newRow("device name") << "CON" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("leading dot") << ".hidden" << false;
    QTest::newRow("plain") << "clip 1" << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Präsentation l'été") << true;
}

void TestTaskItem::rename()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    ZomTaskItem *item = addTask();
    QSignalSpy renamed(m_model, &ZomTaskItemModel::nameChanged);
    const QModelIndex cell = m_model->index(0, m_model->columnOfKey(QStringLiteral("name")));
    // setData returns true even when the name is refused.
    QVERIFY(m_model->setData(cell, name, Qt::EditRole));
    const QString expected = taken ? name : QStringLiteral("q3 review");
    QCOMPARE(m_model->data(cell, Qt::DisplayRole).toString(), expected);
    QCOMPARE(item->itemData()->profileData.userItem.fileName, expected);
    QCOMPARE(item->itemData()->profileData.values.value(QStringLiteral("/filename")).toString(), expected);
    // nameChanged is sent only for an accepted name, with that name as argument 1.
    QCOMPARE(renamed.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(renamed.at(0).at(1).toString(), name);
    // Other columns are not editable through the item.
    QVERIFY(!item->setData(m_model->columnOfKey(QStringLiteral("duration")), QStringLiteral("1")));
    // Column 9 is one past the last column, and it is refused as well.
    QVERIFY(!item->setData(9, QStringLiteral("1")));
}

void TestTaskItem::treeOperations()
{
    ZomTaskItem *root = m_model->rootItem();
    for (int i = 0; i < 3; ++i)
        addTask(QStringLiteral("/decks/%1.pptx").arg(i));
    auto *a = new ZomTaskItem(QStringLiteral("A"), m_model, nullptr);
    auto *b = new ZomTaskItem(QStringLiteral("B"), m_model, nullptr);
    // The order read back puts b at row 2 and a at row 3.
    QVERIFY(root->insertChildren(2, 2, {a, b}));
    QStringList order;
    for (int r = 0; r < root->childCount(); ++r)
        order << root->child(r)->url();
    QCOMPARE(order, (QStringList{"/decks/0.pptx", "/decks/1.pptx", "B", "A", "/decks/2.pptx"}));
    QCOMPARE(b->row(), 2);
    // Position 6 is past the five children, and removing 2 from row 4 would run past the end; both
    // are refused and change nothing.
    QVERIFY(!root->insertChildren(6, 1, {}));
    QVERIFY(!root->removeChildren(4, 2, true));
    QVERIFY(root->removeChildren(2, 2, true));
    QCOMPARE(root->childCount(), 3);
    // Adding a column at the end is refused, so the count stays at 9.
    QVERIFY(!root->insertColumns(m_model->columnCount(), 1));
    QCOMPARE(m_model->columnOfKey(QStringLiteral("status")), 7);
    QCOMPARE(m_model->columnOfKey(QStringLiteral("pages")), -1);
    QCOMPARE(m_model->keyOfColumn(8), QStringLiteral("Summary"));
    QCOMPARE(m_model->keyOfColumn(9), QString());
    QCOMPARE(m_model->columnCount(), 9);
}

void TestTaskItem::workFolder()
{
    // The name holds a space, so the path must survive it.
    const QString temp = QDir::tempPath() + QStringLiteral("/chosen temp");
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), temp);
    ZomTaskItem *item = addTask();
    ZomTaskItem *other = addTask();
    const QString folder = item->workFolder();
    QVERIFY2(folder.startsWith(temp + QLatin1Char('/')), qPrintable(folder));
    QVERIFY(folder.endsWith(QLatin1Char('/')));
    // Every work folder made gets the mark file. A second call returns the same folder, and each
    // task has a folder of its own.
    QVERIFY(QFile::exists(folder + ZomTaskItem::workFolderMark()));
    QCOMPARE(item->workFolder(), folder);
    QVERIFY(other->workFolder() != folder);
    QCOMPARE(item->imageFolder(), folder + QStringLiteral("image/"));
    QVERIFY(QDir(folder + QStringLiteral("image")).exists());
    // Once the folder is gone, the next call makes a new, different one.
    QVERIFY(QDir(folder).removeRecursively());
    const QString again = item->workFolder();
    QVERIFY(again != folder);
    QVERIFY(QDir(again).exists());
    // Reached only when every check above passes.
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), QVariant());
}

// "<default>" is this start's default folder; "<chosen>" a folder the user
// chose; "<elsewhere>" the default of a start with another TMPDIR;
// "<other user's>" a folder that belongs to someone else.
void TestTaskItem::workFolderClosedAndTheUsersOwn_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expectedRoot");
    QTest::newRow("the default") << QString() << "<default>";
    QTest::newRow("a folder of the user's choice") << "<chosen>" << "<chosen>";
    QTest::newRow("the default of another TMPDIR") << "<elsewhere>" << "<default>";
    QTest::newRow("a folder of another user") << "<other user's>" << "<default>";
}

void TestTaskItem::workFolderClosedAndTheUsersOwn()
{
    QFETCH(QString, stored);
    QFETCH(QString, expectedRoot);
    QTemporaryDir dir;
    // Shaped like the default folder, but under dir, as a start with another TMPDIR would make it.
    const QString elsewhere = dir.filePath(QStringLiteral("vorpane-%1/work").arg(::getuid()));
    const QString foreign = ZoTestEnv::othersFolder(dir.path());
    QVERIFY(!foreign.isEmpty());
    // Turns the markers into paths. The default is QDir::tempPath()/vorpane-<uid>/work.
    const auto placed = [&](QString text) {
        return text.replace(QStringLiteral("<default>"), QDir::tempPath() + QStringLiteral("/vorpane-%1/work").arg(::getuid()))
            .replace(QStringLiteral("<chosen>"), dir.filePath(QStringLiteral("chosen")))
            .replace(QStringLiteral("<elsewhere>"), elsewhere)
            .replace(QStringLiteral("<other user's>"), foreign);
    };
    // An empty stored value clears the preference.
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), stored.isEmpty() ? QVariant() : placed(stored));
    const QString folder = addTask()->workFolder();
    // Cleared at once, before any check below can end the case early.
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), QVariant());
    // The parent of the folder is the root used. A chosen folder is kept, while another TMPDIR's
    // default and another user's folder fall back to the default.
    QCOMPARE(QFileInfo(QDir::cleanPath(folder)).path(), placed(expectedRoot));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(folder).constData(), &info) == 0);
    // Only the owner may enter or read the work folder: mode 0700.
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    // The stored folder from the other TMPDIR must not have been created.
    QVERIFY(!QFileInfo::exists(elsewhere));
    QVERIFY(QDir(folder).removeRecursively());
}

void TestTaskItem::workFolderRemoval_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("withImages");
    QTest::addColumn<bool>("folderStays");
    QTest::addColumn<bool>("picturesStay");
    QTest::newRow("marked, all") << true << true << false << false;
    QTest::newRow("marked, pictures kept") << true << false << true << true;
    QTest::newRow("not ours") << false << true << true << true;
}

void TestTaskItem::workFolderRemoval()
{
    QFETCH(bool, marked);
    QFETCH(bool, withImages);
    QFETCH(bool, folderStays);
    QFETCH(bool, picturesStay);
    ZomTaskItem *item = addTask();
    const QString folder = item->workFolder();
    // One picture in the image folder and one loose file in the work folder itself.
    QFile(item->imageFolder() + QStringLiteral("1.bmp")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("1.bzp")).open(QIODevice::WriteOnly);
    // Without the mark file, the folder is not treated as this task's, and nothing in it is
    // removed.
    if (!marked)
        QFile::remove(folder + ZomTaskItem::workFolderMark());
    item->removeWorkFolder(withImages);
    QCOMPARE(QDir(folder).exists(), folderStays);
    QCOMPARE(QFile::exists(folder + QStringLiteral("image/1.bmp")), picturesStay);
    // When the folder is marked, the loose file goes even if the pictures keep the folder.
    QCOMPARE(QFile::exists(folder + QStringLiteral("1.bzp")), !marked);
    // A folder that stays for its pictures is still ours to remove later.
    if (marked && folderStays) {
        QVERIFY(item->removeWorkFolder(true));
        QVERIFY(!QDir(folder).exists());
    }
}

void TestTaskItem::slidePictures()
{
    ZomTaskItem *item = addTask();
    const QString pictures = item->imageFolder();
    // Pictures 1, 2 and 4, with 3 missing.
    for (int n : {1, 2, 4})
        QFile(pictures + QStringLiteral("%1.bmp").arg(n)).open(QIODevice::WriteOnly);
    // While g_pptUsable is set, quick conversion must be refused before the slides are marked
    // exported.
    QVERIFY(!item->canQuickConvert() || !g_pptUsable);
    item->setSlidesExported(QString());
    // Only 1 and 2 are listed: the list stops at the first missing number.
    QCOMPARE(item->slideImages(), (QStringList{pictures + "1.bmp", pictures + "2.bmp"}));
    QVERIFY(item->canQuickConvert());
    QSignalSpy info(item, &ZomTaskItem::taskItemInfoChanged);
    // A single taskItemInfoChanged, and the slide count cell shows the new count of 3.
    item->setSlideInfo(640, 480, 3);
    QCOMPARE(info.size(), 1);
    QCOMPARE(m_model->data(m_model->index(0, m_model->columnOfKey(QStringLiteral("slider_count"))), Qt::DisplayRole),
             QVariant(QStringLiteral("3")));
}

void TestTaskItem::picturesOfAnEditedDeck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("picturesUsable");
    QTest::newRow("unchanged") << "none" << true;
    QTest::newRow("rewritten, size and time kept") << "in place" << false;
    QTest::newRow("removed") << "remove" << true;
}

void TestTaskItem::picturesOfAnEditedDeck()
{
    QFETCH(QString, change);
    QFETCH(bool, picturesUsable);
    // Forced on, so canQuickConvert turns on the deck's stamp alone. It is set back at the end.
    const bool pptUsable = g_pptUsable;
    g_pptUsable = true;
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("edited.pptx"));
    QVERIFY(writeFirstVersion(deck));
    ZomTaskItem *item = addTask(deck);
    QFile(item->imageFolder() + QStringLiteral("1.bmp")).open(QIODevice::WriteOnly);
    // The stamp of the deck as it was when the pictures were made.
    item->setSlidesExported(ZoPlatform::fileStamp(deck));
    QVERIFY(item->canQuickConvert());
    // Change times move in clock ticks of a few milliseconds.
    QTest::qSleep(25);
    if (change == QLatin1String("in place"))
        QVERIFY(ZoMediaFixtures::overwriteKeepingTimes(deck, "other version"));
    else if (change == QLatin1String("remove"))
        QVERIFY(QFile::remove(deck));
    QCOMPARE(item->canQuickConvert(), picturesUsable);
    g_pptUsable = pptUsable;
}

// The user saves the deck after LibreOffice read it and before the import
// ends: its pictures show the version before the save.
void TestTaskItem::picturesOfADeckSavedWhileImporting()
{
    const bool pptUsable = g_pptUsable;
    g_pptUsable = true;
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("saved.pptx"));
    QVERIFY(writeFirstVersion(deck));
    // One version string for both the script's answer and the installed host.
    const QString lo = QStringLiteral("7.4.7.2");
    const QString soffice = dir.filePath(QStringLiteral("soffice"));
    // A script at the soffice path that prints the version line.
    QVERIFY(ZoStandInHost::writeScript(soffice, QStringLiteral("echo 'LibreOffice %1 40(Build:2)'").arg(lo).toUtf8()));
    qputenv("VORPANE_SOFFICE", QFile::encodeName(soffice));
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    const QString prepared = dir.filePath(QStringLiteral("prepared"));
    QVERIFY(QDir().mkpath(prepared));
    // The extra script text writes "saved meanwhile" into the deck while the host runs, after the
    // deck was read.
    QVERIFY(ZoStandInHost::install(qEnvironmentVariable("VORPANE_APP_DIR"), prepared, 2, 2, lo,
                                   QStringLiteral("printf 'saved meanwhile' > '%1'\n").arg(deck).toUtf8()));
    ZomTaskItem *item = addTask(deck);
    // The wait below expects this call to lead to the slides being exported.
    m_model->slotGetItemsSummary();
    QTRY_VERIFY_WITH_TIMEOUT(item->isSlidesExported(), kZoWaitMs);
    QCOMPARE(item->slideImages().size(), 2);
    // Two pictures were made, yet quick conversion is refused, because the deck changed after it
    // was read.
    QVERIFY(!item->canQuickConvert());
    g_pptUsable = pptUsable;
}

ZO_TEST_MAIN(TestTaskItem)
#include "tst_taskitem.moc"
