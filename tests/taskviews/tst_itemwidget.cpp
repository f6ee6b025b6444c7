/*
 * Drives one ZoItemWidget card at a time over a task added to a fresh ZomTaskItemModel, with the
 * default skin set before each test. addTask writes slide pictures into the task's image folder
 * and marks them exported before it builds the card. The slots then call the card's slots or emit
 * the task's signals, and read back the child widgets (found by object name) and the card's
 * accessors. The last test covers the thumbnail view, which makes the cards itself.
 */
#include "qimagelabel.h"
#include "tasklistfixture.h"
#include "zoitemsummarydelegate.h"
#include "zoitemwidget.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zoplatform.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

// The thumbnail card: slide browsing, status and progress, the name line,
// the check box, the colours from the skin, and the cards of the view.
class TestItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void browseSlides_data();
    void browseSlides();
    void noSlides();
    void statusAndProgress_data();
    void statusAndProgress();
    void progressText();
    void textColorValue_data();
    void textColorValue();
    void selectionLook();
    void renameAndCheck();
    void refusedNameSaysWhy();
    void busyTask();
    void recordedMark();
    void cardsOfTheView();

private:
    ZomTaskItem *addTask(int slides);
    // Finds the card's child tool button by its object name; the result is null when no child has
    // that name.
    QToolButton *button(const char *name) { return m_card->findChild<QToolButton *>(QLatin1String(name)); }

    ZomTaskItemModel *m_model = nullptr;
    ZoItemWidget *m_card = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void TestItemWidget::init()
{
    ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default"));
    m_dir = new QTemporaryDir;
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
}

void TestItemWidget::cleanup()
{
    // The card is deleted before the model that holds its task.
    delete m_card;
    m_card = nullptr;
    delete m_model;
    delete m_dir;
}

// A task with this many slide pictures, each of its own colour.
ZomTaskItem *TestItemWidget::addTask(int slides)
{
    const QString path = m_dir->path() + QStringLiteral("/deck.pptx");
    m_model->addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
    ZomTaskItem *task = m_model->getItem(m_model->index(m_model->rowCount() - 1, 0));
    const QString folder = task->imageFolder();
    for (int n = 1; n <= slides; ++n) {
        QImage picture(80, 60, QImage::Format_RGB32);
        // Slide n gets the colour (20n, 255 - 20n, 100): slide 1 is (20, 235, 100) and slide 10 is
        // (200, 55, 100). Comparing pictures therefore tells which slide is shown.
        picture.fill(QColor(20 * n, 255 - 20 * n, 100));
        picture.save(folder + QStringLiteral("%1.bmp").arg(n));
    }
    // The card is made only after the pictures and the exported stamp are in place.
    task->setSlidesExported(ZoPlatform::fileStamp(path));
    m_card = new ZoItemWidget(task);
    return task;
}

// Each row: the slide shown first (counted from 1), the clicks, and then the
// index shown and the enabled state of previous and next.
void TestItemWidget::browseSlides_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("first slide") << 1 << "" << 0 << false << true;
    // The first column counts from 1 while the index counts from 0: showing slide 10 of 10 is
    // index 9, and next from there stays at 9 with next disabled.
    QTest::newRow("next from the last stays") << 10 << "n" << 9 << true << false;
    QTest::newRow("previous from the first stays") << 1 << "p" << 0 << false << true;
    QTest::newRow("next twice") << 1 << "nn" << 2 << true << true;
    // A click on the picture moves on and wraps from the last slide to the first; from slide 4
    // (index 3), two clicks reach index 5.
    QTest::newRow("picture click wraps") << 10 << "c" << 0 << false << true;
    QTest::newRow("picture click steps") << 4 << "cc" << 5 << true << true;
}

void TestItemWidget::browseSlides()
{
    QFETCH(int, shown);
    QFETCH(QString, clicks);
    QFETCH(int, index);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    ZomTaskItem *task = addTask(10);
    m_card->on_ShowSlide(shown);
    QSignalSpy clicked(m_card, &ZoItemWidget::clickBtn);
    for (QChar c : clicks) {
        if (c == 'n')
            m_card->shownext();
        else if (c == 'p')
            m_card->showpre();
        else
            QTest::mouseClick(m_card->picture(), Qt::LeftButton);
    }
    QCOMPARE(m_card->slideIndex(), index);
    QCOMPARE(button("previewPre")->isEnabled(), previous);
    QCOMPARE(button("previewNext")->isEnabled(), next);
    QCOMPARE(m_card->picture()->image(), QImage(task->slideImages().at(index)));
    // clickBtn fires once per previous or next call, even when the slide does not move, and never
    // for a picture click.
    QCOMPARE(clicked.count(), clicks.count('n') + clicks.count('p'));
}

void TestItemWidget::noSlides()
{
    addTask(0);
    QVERIFY(!button("previewPre")->isEnabled());
    QVERIFY(!button("previewNext")->isEnabled());
    // With no slides the card shows the skin's standard picture, which must load for the
    // comparison to mean anything.
    const QImage standard(ZoSkinItemModel::skinRootDir() + QStringLiteral("/ppt_default.png"));
    QVERIFY(!standard.isNull());
    QCOMPARE(m_card->picture()->image(), standard);
    // Stepping on with wrap-around over no slides stays at index 0.
    m_card->shownext_circle();
    QCOMPARE(m_card->slideIndex(), 0);
    for (const char *name : {"previewPre", "previewNext"})
        QVERIFY(!button(name)->accessibleName().isEmpty());
    QVERIFY(!m_card->findChild<QCheckBox *>(QStringLiteral("iconCheck"))->accessibleName().isEmpty());
}

void TestItemWidget::statusAndProgress_data()
{
    // Each row lists the states applied in turn, then the expected status text (rich text for
    // failure and abort) and whether the progress bar and percentage show.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("progressShown");
    QTest::newRow("idle") << QList<int>{Zom::TaskIdle} << "" << false;
    QTest::newRow("importing") << QList<int>{Zom::TaskInfo} << "Importing" << true;
    QTest::newRow("waiting to working") << QList<int>{Zom::TaskWaiting, Zom::TaskWorking} << "Converting" << true;
    QTest::newRow("working to done") << QList<int>{Zom::TaskWorking, Zom::TaskDone} << "Done" << false;
    QTest::newRow("paused") << QList<int>{Zom::TaskWorking, Zom::TaskPaused} << "Pause Converting" << false;
    QTest::newRow("failed") << QList<int>{Zom::TaskFailed} << "<font color=red>Failed</font>" << false;
    QTest::newRow("abort") << QList<int>{Zom::TaskAbort} << "<font color=red>Abort</font>" << false;
    QTest::newRow("pending") << QList<int>{Zom::TaskPending} << "" << false;
}

void TestItemWidget::statusAndProgress()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, text);
    QFETCH(bool, progressShown);
    ZomTaskItem *task = addTask(2);
    // The card is shown because isVisible is false for every child of a hidden widget.
    m_card->show();
    auto *bar = m_card->findChild<QProgressBar *>(QStringLiteral("iconProgressBar"));
    for (int state : states) {
        task->setStatusData(state, ZomTaskItem::StateRole);
        task->emitTaskItemInfoChanged();
        // Progress 0.3 follows each state, so a row whose bar shows ends at 30.
        m_card->on_ConvertingProgress(0.3);
    }
    QCOMPARE(m_card->statusLabel()->text(), text);
    QCOMPARE(bar->isVisible(), progressShown);
    QCOMPARE(m_card->percentLabel()->isVisible(), progressShown);
    // Only the waiting-to-working row meets this condition.
    if (states.size() > 1 && progressShown) {
        // A new state shows the row from nothing again.
        QCOMPARE(bar->value(), 30);
        task->setStatusData(Zom::TaskInfo, ZomTaskItem::StateRole);
        task->emitTaskItemInfoChanged();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(m_card->percentLabel()->text(), QStringLiteral("0.0%"));
        QVERIFY(bar->isVisible());
    }
}

void TestItemWidget::progressText()
{
    addTask(1);
    auto *bar = m_card->findChild<QProgressBar *>(QStringLiteral("iconProgressBar"));
    QCOMPARE(m_card->percentLabel()->text(), QStringLiteral("0.0%"));
    m_card->on_ConvertingProgress(0.4567);
    // The bar takes the whole percent cut down, 45.67 to 45, while the label rounds to one
    // decimal, 45.7%.
    QCOMPARE(bar->value(), 45);
    QCOMPARE(m_card->percentLabel()->text(), QStringLiteral("45.7%"));
    m_card->on_ImportingProgress(1.0);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(m_card->percentLabel()->text(), QStringLiteral("100.0%"));
}

void TestItemWidget::textColorValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QColor>("c0");
    QTest::addColumn<QColor>("c1");
    QTest::addColumn<QColor>("c2");
    const QColor w(255, 255, 255), b(0, 0, 0), blue(104, 181, 253);
    // The value holds colours split by '#', each given as red,green,blue. A part's place picks the
    // colour slot, and the defaults are white, black and (104, 181, 253).
    QTest::newRow("the shipped value") << "#255,255,255#0,0,0#104,181,253" << w << b << blue;
    QTest::newRow("first colour only") << "#10,20,30" << QColor(10, 20, 30) << b << blue;
    // Parts past the third all land on the third, and the last one wins: the fourth part 10,11,12
    // replaces 7,8,9.
    QTest::newRow("later parts set the third") << "#1,2,3#4,5,6#7,8,9#10,11,12" << QColor(1, 2, 3) << QColor(4, 5, 6)
                                               << QColor(10, 11, 12);
    QTest::newRow("not a number reads 0") << "#x,20,30" << QColor(0, 20, 30) << b << blue;
    // A part with fewer than three numbers leaves its slot at the default but still takes its
    // place, so 4,5,6 becomes the second colour.
    QTest::newRow("too few numbers: no colour") << "#1,2#4,5,6" << w << QColor(4, 5, 6) << blue;
    QTest::newRow("empty: logged, kept") << "" << w << b << blue;
}

void TestItemWidget::textColorValue()
{
    QFETCH(QString, value);
    QFETCH(QColor, c0);
    QFETCH(QColor, c1);
    QFETCH(QColor, c2);
    addTask(0);
    // Setting the property is enough to parse it. An empty value is also passed straight to
    // parseTextColor, so the empty case is parsed either way.
    m_card->setProperty("textColor", value);
    if (value.isEmpty())
        m_card->parseTextColor(value);
    QCOMPARE(m_card->color(0), c0);
    QCOMPARE(m_card->color(1), c1);
    QCOMPARE(m_card->color(2), c2);
    // In every row the property is cleared once it has been read.
    QCOMPARE(m_card->property("textColor").toString(), QString());
}

void TestItemWidget::selectionLook()
{
    ZomTaskItem *task = addTask(1);
    auto *name = m_card->findChild<QLineEdit *>(QStringLiteral("nameDisplay"));
    QLabel *caption = nullptr;
    // The caption is the label reading Name:; if several labels match, the last one found is kept.
    for (QLabel *label : m_card->findChildren<QLabel *>())
        if (label->text() == QLatin1String("Name:"))
            caption = label;
    QVERIFY(caption);
    const auto captionText = [caption] { return caption->palette().color(QPalette::Text); };
    // True gives light text and false dark. The name field takes its colour from a style sheet,
    // the caption from its palette.
    emit task->textColors(true);
    QVERIFY(captionText().lightness() > 128);
    QCOMPARE(name->styleSheet(), QStringLiteral("color: #FFFFFF"));
    emit task->textColors(true);   // again: nothing changes
    QCOMPARE(name->styleSheet(), QStringLiteral("color: #FFFFFF"));
    emit task->textColors(false);
    QVERIFY(captionText().lightness() < 128);
    QCOMPARE(name->styleSheet(), QStringLiteral("color: #000000"));
}

void TestItemWidget::renameAndCheck()
{
    ZomTaskItem *task = addTask(1);
    auto *name = m_card->findChild<QLineEdit *>(QStringLiteral("nameDisplay"));
    // The card shows the file's base name, deck from deck.pptx.
    QCOMPARE(name->text(), QStringLiteral("deck"));
    // An empty name is refused and the task keeps deck; editingFinished is emitted by hand because
    // nothing is typed.
    name->setText(QString());
    emit name->editingFinished();
    QCOMPARE(task->data(QStringLiteral("name")).toString(), QStringLiteral("deck"));
    name->setText(QStringLiteral("clip 1"));
    emit name->editingFinished();
    QCOMPARE(task->data(QStringLiteral("name")).toString(), QStringLiteral("clip 1"));

    auto *check = m_card->findChild<QCheckBox *>(QStringLiteral("iconCheck"));
    QVERIFY(check->isChecked());
    // A click on the box reaches the task; applyCheckState goes the other way, setting the task
    // and the box together.
    check->click();
    QCOMPARE(task->checkState(), int(Qt::Unchecked));
    m_card->applyCheckState(Qt::Checked);
    QCOMPARE(task->checkState(), int(Qt::Checked));
    QVERIFY(check->isChecked());
}

// Leaving the card's name with Tab after a bad name takes it back and says why.
void TestItemWidget::refusedNameSaysWhy()
{
    ZomTaskItem *task = addTask(1);
    // The card is shown so the name field can take focus.
    m_card->show();
    auto *name = m_card->findChild<QLineEdit *>(QStringLiteral("nameDisplay"));
    QSignalSpy refused(m_card, &ZoItemWidget::nameRefused);
    name->setFocus();
    // The cursor goes to the end without selecting, so the typing appends and the field reads
    // decka/b.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("a/b"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(name, &out);
    QCOMPARE(name->text(), QStringLiteral("deck"));
    QCOMPARE(task->data(QStringLiteral("name")).toString(), QStringLiteral("deck"));
    // The view shows it under the card's name.
    QCOMPARE(refused.count(), 1);
    const QString reason = refused.first().at(0).toString();
    QVERIFY2(reason.startsWith(QStringLiteral("A file name cannot contain")), qPrintable(reason));
}

void TestItemWidget::busyTask()
{
    ZomTaskItem *task = addTask(3);
    // Slide 2 of 3 is shown so that, once the task finishes, both previous and next are enabled
    // again.
    m_card->on_ShowSlide(2);
    // While the task is busy, the card disables browsing, the name field and the check box.
    emit task->tpStarted(task);
    QVERIFY(m_card->isBusy());
    for (const char *name : {"previewPre", "previewNext"})
        QVERIFY(!button(name)->isEnabled());
    QVERIFY(!m_card->findChild<QLineEdit *>(QStringLiteral("nameDisplay"))->isEnabled());
    QVERIFY(!m_card->findChild<QCheckBox *>(QStringLiteral("iconCheck"))->isEnabled());
    emit task->tpFinished(task);
    QVERIFY(button("previewPre")->isEnabled());
    QVERIFY(button("previewNext")->isEnabled());
}

void TestItemWidget::recordedMark()
{
    ZomTaskItem *task = addTask(1);
    QVERIFY(!m_card->picture()->hasRecordedMark());
    // The mark follows the flag only after the task announces its changed information.
    task->setRecordedTask(true);
    task->emitTaskItemInfoChanged();
    QVERIFY(m_card->picture()->hasRecordedMark());
    task->setRecordedTask(false);
    task->emitTaskItemInfoChanged();
    QVERIFY(!m_card->picture()->hasRecordedMark());
}

// The thumbnail view opens one card per row shortly after the insertion;
// the delegate makes none for another model.
void TestItemWidget::cardsOfTheView()
{
    // The true argument makes the thumbnail view, named iconItemView.
    ZomTaskItemView view(nullptr, true);
    QCOMPARE(view.objectName(), QStringLiteral("iconItemView"));
    view.setModel(m_model);
    view.initColumns();
    view.resize(700, 500);
    view.show();
    const QString path = m_dir->path() + QStringLiteral("/a.pptx");
    // The same path added twice makes two rows, and so two cards.
    m_model->addFileItems({path, path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"),
                          true);
    // The cards appear shortly after the rows, so the count is polled.
    QTRY_COMPARE(view.viewport()->findChildren<ZoItemWidget *>().size(), 2);
    QVERIFY(view.header()->isHidden());
    ZoItemSummaryDelegate *delegate = view.taskSummaryDelegate();
    QVERIFY(delegate);
    // The card size is fixed: the delegate gives 300 by 180 even for an invalid index.
    QCOMPARE(delegate->sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(300, 180));
    QStandardItemModel other(1, 1);
    // An index from another model gets no editor, and so no card.
    QVERIFY(!delegate->createEditor(view.viewport(), QStyleOptionViewItem(), other.index(0, 0)));
    m_model->removeRows(0, 1);
    // Removing a row takes its card away, again after a delay.
    QTRY_COMPARE(view.viewport()->findChildren<ZoItemWidget *>().size(), 1);
}

ZO_TEST_MAIN_BIN(TestItemWidget)

#include "tst_itemwidget.moc"
