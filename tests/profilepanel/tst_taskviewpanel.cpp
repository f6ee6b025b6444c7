/*
 * Qt Test cases that check how a settings panel and two task views, a list and a card view over
 * one model and one selection model, exchange profile data and task names. Before each test, init
 * builds a fresh panel fixture, temporary folder, model and views, and wires their signals as the
 * main window does. cleanup deletes them all again after each test. Tests add tasks as empty .pptx
 * files, select rows through the list's selection model, then either call the views' slots
 * directly or type into real widgets, and check the tasks' data. The name tests show real windows
 * so that focus and clicks behave as for a user, and they save screenshots as artifacts.
 */
#include "panelfixture.h"
#include "tasklistfixture.h"
#include "zoenginefakes.h"
#include "zoitemwidget.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopref.h"
#include "zotestenv.h"
#include "zotexts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <unistd.h>

namespace {

// Expected text of a visible reason label when a name holds a refused character; compared exactly
// in refusedFileNameGoesBackWhole and as a prefix in everyPlaceSaysWhy.
const QString kForbidden = QStringLiteral("A file name cannot contain any of these characters: \" * / : < > ? \\ |");
// Expected start of the reason label when a name plus its extension is over the output folder's
// byte limit.
const QString kTooLong = QStringLiteral("The name is too long for a file in the output folder");

// The longest file name the output folder takes, asked of the system.
int nameMaxOf(const QString &folder)
{
    // _PC_NAME_MAX is the longest file name, in bytes, that the file system under that folder
    // accepts. A result of zero or less, as -1 for an error or no fixed limit, falls back to 255.
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? int(limit) : 255;
}

// A name of exactly that many UTF-8 bytes: the letter repeated, "a" after it.
QString nameOfBytes(const QString &letter, int bytes)
{
    // Bytes are counted in UTF-8, and any remainder is padded with one-byte "a". Example: "é" is 2
    // bytes, so 7 bytes gives "ééé" plus "a". An emoji is 4 bytes, so 255 gives 63 emoji (252
    // bytes) plus "aaa".
    const int size = letter.toUtf8().size();
    return letter.repeated(bytes / size) + QString(bytes % size, QLatin1Char('a'));
}

// The reason shown beside a name field of the views, when one shows.
QString shownReason(QWidget *view)
{
    // Searches every descendant label named nameReason, including those inside editors and cards,
    // and returns the first visible one's text. If none is visible, the result is an empty string,
    // which the tests read as "no reason shown".
    for (QLabel *label : view->findChildren<QLabel *>(QStringLiteral("nameReason")))
        if (label->isVisible())
            return label->text();
    return QString();
}

} // namespace

// The task views' side of the settings panel: what a selection sends, how
// the panel's edits come back into the selected tasks, and a profile chosen
// for them.
class TestTaskViewPanel : public QObject
{
    Q_OBJECT
private slots:
    // Registers the argument types so that QSignalSpy can record putProfileData and the slots'
    // item arguments, and so that value<>() can extract them later.
    void initTestCase();
    void init();
    void cleanup();
    void differentSizesShownAndEditReachesBoth();
    void maskCopiesOnlyItsField();
    void emptySelectionWritesRoot();
    void chosenEntriesNeedASelection();
    void changeMakesDoneTasksConvertible();
    void emptyPanelValueRestoresProfileValue();
    void sameProfileKeepsSettings();
    void outputNameNeedsOneTask();
    void refusedFileNameGoesBackWhole();
    void everyPlaceSaysWhy_data();
    void everyPlaceSaysWhy();
    void nameLengthInBytes_data();
    void nameLengthInBytes();
    void outputSizeOfAnExistingVideo_data();
    void outputSizeOfAnExistingVideo();

private:
    ZomTaskItem *addTask(const QString &name);
    void select(const QList<int> &rows);
    QLineEdit *cardName(int row) const;
    // The output folder is a subfolder of the per-test temporary folder; init creates it before
    // anything reads its name limit.
    QString outputFolder() const { return m_files->path() + QStringLiteral("/out"); }
    QComboBox *sizeList() const { return m_panel->child<QComboBox>(QStringLiteral("sizeCombo")); }

    // All five members are created in init and deleted in cleanup, so every test starts with no
    // tasks and no selection.
    PanelFixture *m_panel = nullptr;
    QTemporaryDir *m_files = nullptr;
    ZomTaskItemModel *m_model = nullptr;
    ZomTaskItemView *m_list = nullptr;
    ZomTaskItemView *m_cards = nullptr;
};

void TestTaskViewPanel::initTestCase()
{
    qRegisterMetaType<ProfileUserItem>();
    qRegisterMetaType<QList<ZomTaskItemData *>>();
}

void TestTaskViewPanel::init()
{
    m_panel = new PanelFixture;
    m_files = new QTemporaryDir;
    // The folder must exist before pathconf is asked about it, or nameMaxOf falls back to 255.
    QDir().mkpath(outputFolder());
    // Points the output history preference at the test folder, which is the same folder whose
    // limit the length tests measure.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), outputFolder());
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
    m_model->setProfileManager(&m_panel->manager);
    // The starting profile is the one the tests expect to give "talk.mp4" as an output name and a
    // "1280x720" default size.
    m_model->setCurrentProfile(m_panel->profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("video"));
    m_list = new ZomTaskItemView(nullptr, false);
    m_list->setModel(m_model);
    m_cards = new ZomTaskItemView(nullptr, true);
    m_cards->setModel(m_model);
    // Sharing the selection model means select() on the list also selects in the cards. The first
    // test relies on this when it checks that one selection change fills the panel only once.
    m_cards->setSelectionModel(m_list->selectionModel());
    ZoProfilePropertyWidget *panel = m_panel->panel.get();
    // The main window's connections.
    for (ZomTaskItemView *view : {m_list, m_cards}) {
        view->setProfileManager(&m_panel->manager);
        connect(view, &ZomTaskItemView::putProfileData, panel, &ZoProfilePropertyWidget::putProfileData);
        // QOverload picks the three-argument slot; the tests also call a two-argument form
        // directly.
        connect(panel, &ZoProfilePropertyWidget::userProfileItemChanged, view,
                QOverload<const ProfileUserItem &, bool, int>::of(&ZomTaskItemView::slotProfileUserItem));
        connect(panel, &ZoProfilePropertyWidget::userProfileItemChangedEx, view,
                &ZomTaskItemView::slotProfileUserItemEx);
        connect(panel, &ZoProfilePropertyWidget::profileFileChanged, view, &ZomTaskItemView::on_FileNameChange);
    }
    // A name change in the model is pushed back into the panel's file name field.
    connect(m_model, &ZomTaskItemModel::nameChanged, panel, &ZoProfilePropertyWidget::setFileName);
}

void TestTaskViewPanel::cleanup()
{
    // Views go first because they hold the model and the fixture's manager. The model goes before
    // the fixture whose manager it was given. The temporary folder, with its task files, is
    // removed before the fixture.
    delete m_cards;
    delete m_list;
    delete m_model;
    delete m_files;
    delete m_panel;
}

ZomTaskItem *TestTaskViewPanel::addTask(const QString &name)
{
    // Creates an empty file at the task's path. The open result is not checked, and the QFile
    // temporary closes the file at the end of the statement.
    const QString path = m_files->path() + QLatin1Char('/') + name + QStringLiteral(".pptx");
    QFile(path).open(QIODevice::WriteOnly);
    m_model->addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
    // Takes the newly added task to be the model's last top-level row.
    return m_model->getItem(m_model->index(m_model->rowCount() - 1, 0));
}

QLineEdit *TestTaskViewPanel::cardName(int row) const
{
    // A card is the index widget on the Summary column. It is null until the card view has made
    // it, which is why callers poll with QTRY_VERIFY.
    const QModelIndex cell = m_model->index(row, m_model->columnOfKey(QStringLiteral("Summary")));
    QWidget *card = m_cards->indexWidget(cell);
    return card ? card->findChild<QLineEdit *>(QStringLiteral("nameDisplay")) : nullptr;
}

void TestTaskViewPanel::select(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(m_model->index(row, 0), m_model->index(row, 0));
    // ClearAndSelect replaces the whole selection, so an empty list deselects everything. Rows
    // widens each column-0 range to the full row.
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TestTaskViewPanel::differentSizesShownAndEditReachesBoth()
{
    ZomTaskItem *a = addTask(QStringLiteral("a"));
    ZomTaskItem *b = addTask(QStringLiteral("b"));
    addTask(QStringLiteral("c"));
    QSignalSpy puts(m_list, &ZomTaskItemView::putProfileData);
    QSignalSpy cardPuts(m_cards, &ZomTaskItemView::putProfileData);
    select({0});
    // Both views follow the shared selection; the panel is filled once.
    QCOMPARE(puts.count() + cardPuts.count(), 1);
    // findData returns -1 when no entry carries that data, and setCurrentIndex(-1) then clears the
    // combo.
    sizeList()->setCurrentIndex(sizeList()->findData(QStringLiteral("640x480")));
    QCOMPARE(a->itemData()->profileData.userItem.videoSize, QStringLiteral("640x480"));
    select({1});
    sizeList()->setCurrentIndex(sizeList()->findData(QStringLiteral("1920x1080")));
    QCOMPARE(b->itemData()->profileData.values.value(QStringLiteral("s")).toString(), QStringLiteral("1920x1080"));

    select({0, 1});
    // With two different sizes selected, the combo shows no entry and the panel's data has no
    // size, so a mixed value is never shown as a common one.
    QCOMPARE(sizeList()->currentIndex(), -1);
    QVERIFY(m_panel->panel->profileData().userItem.videoSize.isEmpty());
    // Three selection changes give three puts in total across both views.
    QCOMPARE(puts.count() + cardPuts.count(), 3);

    sizeList()->setCurrentIndex(sizeList()->findData(QStringLiteral("960x540")));
    for (ZomTaskItem *task : {a, b}) {
        QCOMPARE(task->itemData()->profileData.userItem.videoSize, QStringLiteral("960x540"));
        QCOMPARE(task->itemData()->profileData.values.value(QStringLiteral("s")).toString(), QStringLiteral("960x540"));
    }
    // The unselected third task keeps an empty size.
    QCOMPARE(m_model->getItem(m_model->index(2, 0))->itemData()->profileData.userItem.videoSize, QString());
}

void TestTaskViewPanel::maskCopiesOnlyItsField()
{
    ZomTaskItem *a = addTask(QStringLiteral("a"));
    ZomTaskItem *b = addTask(QStringLiteral("b"));
    a->itemData()->profileData.userItem.duration = 4;
    b->itemData()->profileData.userItem.duration = 9;
    select({0, 1});
    ProfileUserItem item;
    item.LoopPlay = false;
    item.duration = 50;
    item.videoSize = QStringLiteral("640x360");
    // With this mask the panel's duration of 50 is not copied, so each task keeps its own
    // duration, while LoopPlay and the size are written.
    m_list->slotProfileUserItem(item, true, 65);
    QCOMPARE(a->itemData()->profileData.userItem.duration, 4);
    QCOMPARE(b->itemData()->profileData.userItem.duration, 9);
    QVERIFY(!a->itemData()->profileData.userItem.LoopPlay && !b->itemData()->profileData.userItem.LoopPlay);
    QCOMPARE(b->itemData()->profileData.values.value(QStringLiteral("s")).toString(), QStringLiteral("640x360"));
    // An inconsistent mask leaves the user fields alone but still writes the lists.
    item.LoopPlay = true;
    item.videoSize = QStringLiteral("640x480");
    m_list->slotProfileUserItem(item, true, 64);
    QVERIFY(!a->itemData()->profileData.userItem.LoopPlay);
    QCOMPARE(a->itemData()->profileData.userItem.videoSize, QStringLiteral("640x480"));
}

void TestTaskViewPanel::emptySelectionWritesRoot()
{
    addTask(QStringLiteral("a"));
    QSignalSpy puts(m_list, &ZomTaskItemView::putProfileData);
    QSignalSpy synced(m_list, &ZomTaskItemView::syncComboxProfile);
    select({0});
    select({});
    // Selecting one row and then clearing the selection each emit syncComboxProfile once.
    QCOMPARE(synced.count(), 2);
    ZomTaskItemData *root = m_model->getItem(QModelIndex())->itemData();
    // With nothing selected, the panel is filled from the model's root item alone, and later edits
    // land on that root.
    QCOMPARE(puts.last().at(0).value<QList<ZomTaskItemData *>>(), QList<ZomTaskItemData *>{root});
    ProfileUserItem item;
    item.duration = 7;
    m_list->slotProfileUserItem(item, true);
    QCOMPARE(root->profileData.userItem.duration, 7);
}

void TestTaskViewPanel::chosenEntriesNeedASelection()
{
    ZomTaskItem *a = addTask(QStringLiteral("a"));
    a->itemData()->profileData.userItem.usePPTTime = true;
    ProfileUserItem item;
    item.usePPTTime = false;
    item.videoSize = QStringLiteral("640x480");
    // Unlike slotProfileUserItem, the Ex slot writes nothing when nothing is selected, not even to
    // the root.
    m_list->slotProfileUserItemEx(item, false);
    QCOMPARE(a->itemData()->profileData.userItem.videoSize, QString());
    QCOMPARE(m_model->getItem(QModelIndex())->itemData()->profileData.userItem.videoSize, QString());
    select({0});
    m_list->slotProfileUserItemEx(item, false);
    QCOMPARE(a->itemData()->profileData.userItem.videoSize, QStringLiteral("640x480"));
    // The Ex slot copies the size but leaves usePPTTime as the task had it, although the panel's
    // item says false.
    QVERIFY(a->itemData()->profileData.userItem.usePPTTime);
}

void TestTaskViewPanel::changeMakesDoneTasksConvertible()
{
    ZomTaskItem *done = addTask(QStringLiteral("done"));
    ZomTaskItem *failed = addTask(QStringLiteral("failed"));
    done->setStatusData(Zom::TaskDone, ZomTaskItem::StateRole);
    done->setStatusData(ResultDone, ZomTaskItem::ResultRole);
    failed->setStatusData(Zom::TaskFailed, ZomTaskItem::StateRole);
    failed->setStatusData(ResultFailed, ZomTaskItem::ResultRole);
    select({0, 1});
    // A false second argument changes no status. A true one turns the done task back to Idle with
    // no result, while the failed task keeps its failed state and result.
    m_list->slotProfileUserItem(ProfileUserItem(), false, 65);
    QCOMPARE(done->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
    m_list->slotProfileUserItem(ProfileUserItem(), true, 65);
    QCOMPARE(done->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QCOMPARE(done->statusData(ZomTaskItem::ResultRole).toInt(), int(ResultNone));
    QCOMPARE(failed->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    QVERIFY(!failed->lastJobSucceeded());
}

void TestTaskViewPanel::emptyPanelValueRestoresProfileValue()
{
    ZomTaskItem *a = addTask(QStringLiteral("a"));
    select({0});
    ProfileUserItem item;
    item.videoSize = QStringLiteral("640x360");
    // Setting a size and then clearing it brings "s" back to the value kept in "_s", the profile's
    // own default.
    m_list->slotProfileUserItem(item, true);
    item.videoSize.clear();
    m_list->slotProfileUserItem(item, true);
    const QVariantMap &values = a->itemData()->profileData.values;
    QCOMPARE(values.value(QStringLiteral("s")).toString(), values.value(QStringLiteral("_s")).toString());
    QCOMPARE(values.value(QStringLiteral("s")).toString(), QStringLiteral("1280x720"));
}

void TestTaskViewPanel::sameProfileKeepsSettings()
{
    QList<ZomTaskItem *> tasks;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        tasks << addTask(name);
        tasks.last()->itemData()->profileData.userItem.duration = 9;
    }
    select({0, 1, 2});
    const QString avi = m_panel->profileUrl(QStringLiteral("avi"));
    QSignalSpy puts(m_list, &ZomTaskItemView::putProfileData);
    m_list->applyProfileToSelected(avi, QStringLiteral("video"));
    // One put per selected task; the second argument of the last put is true.
    QCOMPARE(puts.count(), 3);
    QVERIFY(puts.last().at(1).toBool());
    // A new profile for several tasks starts only the first afresh.
    QCOMPARE(tasks.at(0)->itemData()->profileData.userItem.duration, 2);
    QCOMPARE(tasks.at(1)->itemData()->profileData.userItem.duration, 9);
    QCOMPARE(tasks.at(2)->itemData()->profileData.userItem.duration, 9);
    for (ZomTaskItem *task : tasks) {
        QCOMPARE(task->itemData()->profileData.url, avi);
        QCOMPARE(task->itemData()->profileData.values.value(QStringLiteral("/ext_name")).toString(), QStringLiteral("avi"));
        QCOMPARE(task->targetName(), m_panel->manager.profileName(avi));
    }
    tasks.at(0)->itemData()->profileData.userItem.duration = 5;
    // Applying the same profile again keeps each task's current settings, so the first task's
    // duration of 5 survives.
    m_list->applyProfileToSelected(avi, QStringLiteral("video"));
    QCOMPARE(tasks.at(0)->itemData()->profileData.userItem.duration, 5);
}

void TestTaskViewPanel::outputNameNeedsOneTask()
{
    ZomTaskItem *a = addTask(QStringLiteral("a"));
    ZomTaskItem *b = addTask(QStringLiteral("b"));
    select({0, 1});
    // With two tasks selected, an output name is applied to neither of them.
    m_list->on_FileNameChange(QStringLiteral("both"));
    QVERIFY(a->itemData()->name() != QLatin1String("both") && b->itemData()->name() != QLatin1String("both"));
    select({1});
    // Typed into the panel's field: it reaches the one selected task.
    auto *edit = m_panel->child<QLineEdit>(QStringLiteral("editFileName"));
    // Replaces all text, then Return commits it. The name reaches both the task name and the
    // "/filename" value.
    edit->selectAll();
    edit->insert(QStringLiteral("final cut"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(b->itemData()->name(), QStringLiteral("final cut"));
    QCOMPARE(b->itemData()->profileData.values.value(QStringLiteral("/filename")).toString(), QStringLiteral("final cut"));
}

// Typed as a user types: a refused name gives the task's own name back to
// the field, so nothing later takes the refused text by surprise.
void TestTaskViewPanel::refusedFileNameGoesBackWhole()
{
    // applySkin sets the look for the screenshot; the window must be active so that clicks and Tab
    // move the real keyboard focus.
    applySkin();
    ZomTaskItem *task = addTask(QStringLiteral("with_japanese"));
    select({0});
    ZoProfilePropertyWidget *panel = m_panel->panel.get();
    panel->resize(220, 520);
    panel->show();
    QVERIFY(QTest::qWaitForWindowActive(panel));
    auto *edit = m_panel->child<QLineEdit>(QStringLiteral("editFileName"));
    QCOMPARE(edit->text(), QStringLiteral("with_japanese"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_End);
    // Typing " v2", then Left, then "?" puts the refused character before the final "2". Tab then
    // leaves the field, and leaving the field is what commits the edit.
    QTest::keyClicks(edit, QStringLiteral(" v2"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, QStringLiteral("?"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(!edit->hasFocus());
    auto *why = m_panel->child<QLabel>(QStringLiteral("fileNameReason"));
    QVERIFY2(why->isVisible() && why->text() == kForbidden, qPrintable(why->text()));
    // The field shows the task's name again, not the refused text.
    QCOMPARE(edit->text(), QStringLiteral("with_japanese"));
    QCOMPARE(task->data(QStringLiteral("name")).toString(), QStringLiteral("with_japanese"));
    QCOMPARE(task->itemData()->outputFileName(), QStringLiteral("with_japanese.mp4"));
    // The screenshot is saved as an artifact; the save must succeed.
    QVERIFY(panel->grab().save(artifactPath(QStringLiteral("names-file-name-refused.png"))));

    // Later, a click into the field and Tab without typing change nothing.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(task->data(QStringLiteral("name")).toString(), QStringLiteral("with_japanese"));
    QCOMPARE(task->itemData()->outputFileName(), QStringLiteral("with_japanese.mp4"));
    QCOMPARE(edit->text(), QStringLiteral("with_japanese"));
    // Clears the application style sheet so that the next test does not inherit the skin.
    qApp->setStyleSheet(QString());
}

void TestTaskViewPanel::everyPlaceSaysWhy_data()
{
    // A key of 0 means the edit ends with a click beside the field, which only the list and card
    // rows use.
    QTest::addColumn<QString>("place");     // "file name", "list" or "card"
    QTest::addColumn<int>("key");           // what ends the edit; 0: a click beside it
    QTest::addColumn<QString>("typed");     // "LONG": one byte too long for the output folder
    QTest::addColumn<QString>("reason");

    const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
    QTest::newRow("file name, Enter, colon") << "file name" << enter << "a:b" << kForbidden;
    QTest::newRow("file name, Tab, too long") << "file name" << tab << "LONG" << kTooLong;
    QTest::newRow("list rename, Enter, colon") << "list" << enter << "a:b" << kForbidden;
    QTest::newRow("list rename, Tab, question mark") << "list" << tab << "HowWeRefactor?" << kForbidden;
    QTest::newRow("list rename, Enter, too long") << "list" << enter << "LONG" << kTooLong;
    QTest::newRow("card name, Tab, question mark") << "card" << tab << "HowWeRefactor?" << kForbidden;
    QTest::newRow("card name, Enter, question mark") << "card" << enter << "HowWeRefactor?" << kForbidden;
    QTest::newRow("card name, Tab, too long") << "card" << tab << "LONG" << kTooLong;
    QTest::newRow("list rename, click beside, colon") << "list" << 0 << "a:b" << kForbidden;
    QTest::newRow("card name, click beside, question mark") << "card" << 0 << "HowWeRefactor?" << kForbidden;
}

// Wherever a name is typed, a refused one leaves the task's name as it was,
// the place shows that name, and the reason is on the screen.
void TestTaskViewPanel::everyPlaceSaysWhy()
{
    QFETCH(QString, place);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    if (typed == QLatin1String("LONG"))
        typed = nameOfBytes(QStringLiteral("x"), nameMaxOf(outputFolder()) - 3);
    applySkin();
    ZomTaskItem *task = addTask(QStringLiteral("talk"));
    addTask(QStringLiteral("other"));
    select({0});
    QWidget *window = nullptr;
    QLineEdit *field = nullptr;
    if (place == QLatin1String("file name")) {
        window = m_panel->panel.get();
        window->resize(220, 520);
        field = m_panel->child<QLineEdit>(QStringLiteral("editFileName"));
    } else {
        // Both views lay out their columns, since they share the model, and only the chosen one is
        // shown.
        window = place == QLatin1String("list") ? m_list : m_cards;
        m_list->initColumns();
        m_cards->initColumns();
        window->resize(800, 420);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (place == QLatin1String("list")) {
        // Renaming opens an editor inside the list's viewport; it is polled for because it may
        // appear after the call returns.
        m_list->setCurrentItem(task);
        m_list->renameCurrentItem();
        QTRY_VERIFY((field = m_list->viewport()->findChild<QLineEdit *>()) != nullptr);
    } else if (place == QLatin1String("card")) {
        QTRY_VERIFY((field = cardName(0)) != nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
    } else {
        QTest::mouseClick(field, Qt::LeftButton);
    }
    QTRY_VERIFY(field->hasFocus());
    // Selects all the old text so that the typed name replaces it.
    field->selectAll();
    QTest::keyClicks(field, typed);
    // The cast is null for the panel. The panel rows always have a key, so clickBeside is never
    // called with a null view.
    auto *view = qobject_cast<QAbstractItemView *>(window);
    const auto clickBeside = [view] {
        // Clicks just inside the bottom-right corner of the viewport, away from the edited first
        // row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5));
    };
    if (key)
        QTest::keyClick(field, Qt::Key(key));
    else
        clickBeside();
    // Lets the end of the edit, and the showing of its reason, run before anything is checked.
    QApplication::processEvents();

    // The panel has its own fileNameReason label; the views use nameReason labels found by
    // shownReason. An empty result means no label was visible.
    const QString shown = place == QLatin1String("file name")
        ? m_panel->child<QLabel>(QStringLiteral("fileNameReason"))->isVisible()
            ? m_panel->child<QLabel>(QStringLiteral("fileNameReason"))->text() : QString()
        : shownReason(window);
    QVERIFY2(shown.startsWith(reason), qPrintable(QStringLiteral("reason shown: \"%1\"").arg(shown)));
    QCOMPARE(task->data(QStringLiteral("name")).toString(), QStringLiteral("talk"));
    QCOMPARE(task->itemData()->outputFileName(), QStringLiteral("talk.mp4"));
    // The list editor has closed by now, so the model's display value is checked there; the panel
    // field and the card field are checked directly.
    if (place == QLatin1String("list")) {
        const QModelIndex cell = m_model->index(0, m_model->columnOfKey(QStringLiteral("name")));
        QCOMPARE(m_model->data(cell, Qt::DisplayRole).toString(), QStringLiteral("talk"));
    } else {
        QCOMPARE(field->text(), QStringLiteral("talk"));
    }
    // Example file names: "list", Enter, "a:b" gives names-refused-list-enter-sign.png. A name of
    // more than 20 characters is marked "long".
    QString shot = QStringLiteral("names-refused-%1-%2-%3.png")
                             .arg(place, key == Qt::Key_Tab ? QStringLiteral("tab")
                                             : key                ? QStringLiteral("enter")
                                                                  : QStringLiteral("click"),
                                  typed.size() > 20 ? QStringLiteral("long") : QStringLiteral("sign"));
    // The spaces in "file name" become hyphens in the file name.
    QVERIFY(window->grab().save(artifactPath(shot.replace(QLatin1Char(' '), QLatin1Char('-')))));
    if (view) {
        // The next click anywhere takes the reason away.
        clickBeside();
        // The reason may go away only after events are handled, so the check polls.
        QTRY_VERIFY2(shownReason(window).isEmpty(), qPrintable(shownReason(window)));
    }
    qApp->setStyleSheet(QString());
}

void TestTaskViewPanel::nameLengthInBytes_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("overLimit");   // bytes of name and ".mp4" beyond the folder's limit
    QTest::addColumn<bool>("taken");

    // These letters take 1, 2, 3 and 4 bytes in UTF-8, so the byte limit is met with different
    // letter counts.
    const QList<QPair<const char *, QString>> letters{{"latin", QStringLiteral("x")},
                                                      {"accented", QString::fromUtf8("\u00e9")},
                                                      {"japanese", QString::fromUtf8("\u65e5")},
                                                      {"emoji", QString::fromUtf8("\U0001F600")}};
    for (const auto &letter : letters) {
        QTest::addRow("%s, at the limit", letter.first) << letter.second << 0 << true;
        QTest::addRow("%s, one byte over", letter.first) << letter.second << 1 << false;
    }
    // The name's bytes come to limit - 4 + overLimit = 260 whatever the limit is. With 255,
    // overLimit is 9 and the name has 260 bytes.
    QTest::newRow("260 letters") << QStringLiteral("x") << 260 + 4 - nameMaxOf(QDir::tempPath()) << false;
}

// The output folder's limit counts bytes of UTF-8 with the extension; the
// list's rename and the panel's field take and refuse the same names.
void TestTaskViewPanel::nameLengthInBytes()
{
    QFETCH(QString, letter);
    QFETCH(int, overLimit);
    QFETCH(bool, taken);
    // The name plus ".mp4" comes to the limit plus overLimit. Example: limit 255, emoji, 0 over
    // gives 251 bytes, which is 62 emoji plus "aaa".
    const QString name = nameOfBytes(letter, nameMaxOf(outputFolder()) - 4 + overLimit);
    ZomTaskItem *task = addTask(QStringLiteral("talk"));
    select({0});
    const QModelIndex cell = m_model->index(0, m_model->columnOfKey(QStringLiteral("name")));
    // Commits through the model as a list rename would; a refused name leaves "talk".
    m_model->setData(cell, name, Qt::EditRole);
    QCOMPARE(task->data(QStringLiteral("name")).toString(), taken ? name : QStringLiteral("talk"));

    // A second task lets the panel path be checked apart from the first task's result.
    ZomTaskItem *other = addTask(QStringLiteral("other"));
    select({1});
    auto *edit = m_panel->child<QLineEdit>(QStringLiteral("editFileName"));
    edit->setFocus();
    edit->selectAll();
    edit->insert(name);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(other->data(QStringLiteral("name")).toString(), taken ? name : QStringLiteral("other"));
    QCOMPARE(edit->text(), taken ? name : QStringLiteral("other"));
    auto *why = m_panel->child<QLabel>(QStringLiteral("fileNameReason"));
    // The reason label is hidden exactly when the name is taken.
    QCOMPARE(why->isHidden(), taken);
    if (!taken)
        QVERIFY2(why->text().startsWith(kTooLong), qPrintable(why->text()));
}

void TestTaskViewPanel::outputSizeOfAnExistingVideo_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("after");     // what the user does once the job has ended
    QTest::addColumn<QString>("shown");     // "video", "estimate" or "nothing"

    // Each row pairs a fake engine script with what the user does after the job ends, and with
    // what Output Size must show.
    QTest::newRow("stopped") << "measured hold" << "stop" << "nothing";
    QTest::newRow("failed") << "measured fail" << "" << "nothing";
    QTest::newRow("done") << "ok" << "" << "video";
    QTest::newRow("done, video deleted") << "ok" << "delete" << "nothing";
    QTest::newRow("done, then renamed") << "ok" << "rename" << "estimate";
    QTest::newRow("done, then another profile") << "ok" << "profile" << "estimate";
}

// Output Size is the size of the task's video while it exists; an Idle
// task shows the estimate of its profile, a stopped or failed one nothing.
void TestTaskViewPanel::outputSizeOfAnExistingVideo()
{
    QFETCH(QString, script);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    ZoFakeEngine engine;
    // The fake engine runs the given script; converters fill once the model starts a job, and the
    // test polls for the first one.
    engine.scripts = QStringList{script};
    ZomTaskItem *task = addTask(QStringLiteral("talk"));
    select({0});
    // The task is marked Waiting before start(false) so that it has a job to run.
    task->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    m_model->start(false);
    QTRY_VERIFY(!engine.converters.isEmpty());
    // The video is there when the job ends, as the engine leaves it.
    QFile file(task->workFolder() + engine.converters.at(0)->target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'v'));
    file.close();
    // Emits the model's signal by hand, since no summary thread runs in the test.
    emit m_model->SummaryThreadFinished();
    const QList<int> ends{Zom::TaskDone, Zom::TaskFailed, Zom::TaskAbort};
    if (after == QLatin1String("stop")) {
        // Stops only once the task can be stopped and already has an outsize value.
        QTRY_VERIFY(task->isJobStoppable() && !task->itemData()->value(QStringLiteral("outsize")).isNull());
        task->stop();
    }
    QTRY_VERIFY2(ends.contains(task->statusData(ZomTaskItem::StateRole).toInt()),
                 qPrintable(QStringLiteral("state %1").arg(task->statusData(ZomTaskItem::StateRole).toInt())));
    if (after == QLatin1String("delete")) {
        // Removing the finished video must turn Output Size to "-".
        QVERIFY(QFile::remove(task->outputFilePath()));
    } else if (after == QLatin1String("rename")) {
        m_model->setData(m_model->index(0, m_model->columnOfKey(QStringLiteral("name"))), QStringLiteral("talk v2"),
                         Qt::EditRole);
        // A rename makes the done task Idle again, so it shows an estimate.
        QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    } else if (after == QLatin1String("profile")) {
        // As the main window does when the selector changes.
        m_list->applyProfileToSelected(m_panel->profileUrl(QStringLiteral("avi")), QStringLiteral("video"));
        // Applying the profile and then resetting done items is the main window's order; the task
        // must end up Idle.
        m_list->resetSelectedDoneItems();
        QCOMPARE(task->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    }
    const QString rate = task->itemData()->profileData.values.value(QStringLiteral("b/")).toString();
    // Takes the leading digits of the "b/" value; indexOf gives -1 when all are digits, and
    // left(-1) keeps the whole string. Example: "512k" gives (512·1024 + 262144)·4/8 = 393216
    // bytes.
    const double estimate = (rate.left(rate.indexOf(QRegExp(QStringLiteral("[^0-9]")))).toDouble() * 1024 + 262144)
        * 4.0 / 8;
    // A stopped or failed task, or one whose video was deleted, shows "-".
    const QString expected = shown == QLatin1String("video") ? formatSizeText(3000, QStringLiteral("B"), 1)
        : shown == QLatin1String("estimate")                 ? formatSizeText(qint64(estimate), QStringLiteral("B"), 1)
                                                             : QStringLiteral("-");
    const QModelIndex cell = m_model->index(0, m_model->columnOfKey(QStringLiteral("outsize")));
    QCOMPARE(m_model->data(cell, Qt::DisplayRole).toString(), expected);
}

ZO_TEST_MAIN_BIN(TestTaskViewPanel)
#include "tst_taskviewpanel.moc"
