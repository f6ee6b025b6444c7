#include "panelfixture.h"
#include "tasklistfixture.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zotestenv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

// The task views' side of the settings panel: what a selection sends, how
// the panel's edits come back into the selected tasks, and a profile chosen
// for them.
class TestTaskViewPanel : public QObject
{
    Q_OBJECT
private slots:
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

private:
    ZomTaskItem *addTask(const QString &name);
    void select(const QList<int> &rows);
    QComboBox *sizeList() const { return m_panel->child<QComboBox>(QStringLiteral("sizeCombo")); }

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
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
    m_model->setProfileManager(&m_panel->manager);
    m_model->setCurrentProfile(m_panel->profileUrl(QStringLiteral("mpeg4h264")), QStringLiteral("video"));
    m_list = new ZomTaskItemView(nullptr, false);
    m_list->setModel(m_model);
    m_cards = new ZomTaskItemView(nullptr, true);
    m_cards->setModel(m_model);
    m_cards->setSelectionModel(m_list->selectionModel());
    ZoProfilePropertyWidget *panel = m_panel->panel.get();
    // The main window's connections.
    for (ZomTaskItemView *view : {m_list, m_cards}) {
        view->setProfileManager(&m_panel->manager);
        connect(view, &ZomTaskItemView::putProfileData, panel, &ZoProfilePropertyWidget::putProfileData);
        connect(panel, &ZoProfilePropertyWidget::userProfileItemChanged, view,
                QOverload<const ProfileUserItem &, bool, int>::of(&ZomTaskItemView::slotProfileUserItem));
        connect(panel, &ZoProfilePropertyWidget::userProfileItemChangedEx, view,
                &ZomTaskItemView::slotProfileUserItemEx);
        connect(panel, &ZoProfilePropertyWidget::profileFileChanged, view, &ZomTaskItemView::on_FileNameChange);
    }
}

void TestTaskViewPanel::cleanup()
{
    delete m_cards;
    delete m_list;
    delete m_model;
    delete m_files;
    delete m_panel;
}

ZomTaskItem *TestTaskViewPanel::addTask(const QString &name)
{
    const QString path = m_files->path() + QLatin1Char('/') + name + QStringLiteral(".pptx");
    QFile(path).open(QIODevice::WriteOnly);
    m_model->addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
    return m_model->getItem(m_model->index(m_model->rowCount() - 1, 0));
}

void TestTaskViewPanel::select(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(m_model->index(row, 0), m_model->index(row, 0));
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
    sizeList()->setCurrentIndex(sizeList()->findData(QStringLiteral("640x480")));
    QCOMPARE(a->itemData()->profileData.userItem.videoSize, QStringLiteral("640x480"));
    select({1});
    sizeList()->setCurrentIndex(sizeList()->findData(QStringLiteral("1920x1080")));
    QCOMPARE(b->itemData()->profileData.values.value(QStringLiteral("s")).toString(), QStringLiteral("1920x1080"));

    select({0, 1});
    QCOMPARE(sizeList()->currentIndex(), -1);
    QVERIFY(m_panel->panel->profileData().userItem.videoSize.isEmpty());
    QCOMPARE(puts.count() + cardPuts.count(), 3);

    sizeList()->setCurrentIndex(sizeList()->findData(QStringLiteral("960x540")));
    for (ZomTaskItem *task : {a, b}) {
        QCOMPARE(task->itemData()->profileData.userItem.videoSize, QStringLiteral("960x540"));
        QCOMPARE(task->itemData()->profileData.values.value(QStringLiteral("s")).toString(), QStringLiteral("960x540"));
    }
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
    QCOMPARE(synced.count(), 2);
    ZomTaskItemData *root = m_model->getItem(QModelIndex())->itemData();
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
    m_list->slotProfileUserItemEx(item, false);
    QCOMPARE(a->itemData()->profileData.userItem.videoSize, QString());
    QCOMPARE(m_model->getItem(QModelIndex())->itemData()->profileData.userItem.videoSize, QString());
    select({0});
    m_list->slotProfileUserItemEx(item, false);
    QCOMPARE(a->itemData()->profileData.userItem.videoSize, QStringLiteral("640x480"));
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
    m_list->applyProfileToSelected(avi, QStringLiteral("video"));
    QCOMPARE(tasks.at(0)->itemData()->profileData.userItem.duration, 5);
}

void TestTaskViewPanel::outputNameNeedsOneTask()
{
    ZomTaskItem *a = addTask(QStringLiteral("a"));
    ZomTaskItem *b = addTask(QStringLiteral("b"));
    select({0, 1});
    m_list->on_FileNameChange(QStringLiteral("both"));
    QVERIFY(a->itemData()->name() != QLatin1String("both") && b->itemData()->name() != QLatin1String("both"));
    select({1});
    // Typed into the panel's field: it reaches the one selected task.
    auto *edit = m_panel->child<QLineEdit>(QStringLiteral("editFileName"));
    edit->selectAll();
    edit->insert(QStringLiteral("final cut"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(b->itemData()->name(), QStringLiteral("final cut"));
    QCOMPARE(b->itemData()->profileData.values.value(QStringLiteral("/filename")).toString(), QStringLiteral("final cut"));
}

ZO_TEST_MAIN_BIN(TestTaskViewPanel)
#include "tst_taskviewpanel.moc"
