/*
 * Tests LogWidget, a window that shows the log lines of the tasks in a ZomTaskItemModel and lets
 * the user pick a task in a combo box. Each test gets a fresh parent window and model from init(),
 * adds tasks through addTask(), and gives them output in one of three ways: it fills
 * itemData()->logLines directly, it feeds raw output through parseConvertLog(), or it emits the
 * model's logTextReady. Some tests build the widget before the tasks exist and some after, so both
 * the initial fill and the live updates are covered. The checks read the chooser's selection and
 * the plain text of the widget's QTextEdit.
 */
#include "logwidget.h"
#include "tasklistfixture.h"
#include "zoguichecks.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zotestenv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTextEdit>
#include <QTranslator>

// The log widget and the model are both children of m_window, so cleanup() frees everything a test
// created by deleting that one widget.
class TestLogWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTheFirstTask();
    void emptyListThenTheFirstLine();
    void followsTheTaskThatWroteLast();
    void followsTheTaskListAndTheChooser();
    void foreignItemShowsNothing();
    void lastLineOfAJobAppearsLiterally();
    void titleFollowsTheLanguage();

private:
    // Adds one "transcode" task for the file and returns its item, which the tests then fill with
    // log lines or output.
    ZomTaskItem *addTask(const QString &url);
    // findChild returns the first QComboBox found under the log widget; the tests treat that combo
    // box as the task chooser.
    QComboBox *chooser() const { return m_log->findChild<QComboBox *>(); }
    // The text as the user reads it; the last line's break leaves a line end.
    QString shown() const { return m_log->findChild<QTextEdit *>()->toPlainText().trimmed(); }

    ZomTaskItemModel *m_model = nullptr;
    LogWidget *m_log = nullptr;
    QWidget *m_window = nullptr;
};

// Runs before each test. addTaskListColumns gives the model the columns the task list uses,
// including the "name" column that followsTheTaskListAndTheChooser sorts by.
void TestLogWidget::init()
{
    m_window = new QWidget;
    m_model = new ZomTaskItemModel(m_window);
    addTaskListColumns(m_model);
}

void TestLogWidget::cleanup()
{
    // This also deletes m_model and m_log, because both are parented to the window; the pointers
    // are reset so that no test sees the previous test's objects.
    delete m_window;
    m_window = nullptr;
    m_log = nullptr;
}

ZomTaskItem *TestLogWidget::addTask(const QString &url)
{
    m_model->addFileItems({url}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), true);
    // The new task is expected in the last row, so the item is read from row rowCount() - 1,
    // column 0.
    return m_model->getItem(m_model->index(m_model->rowCount() - 1, 0));
}

void TestLogWidget::opensOnTheFirstTask()
{
    ZomTaskItem *first = addTask(QStringLiteral("/decks/first.pptx"));
    addTask(QStringLiteral("/decks/second.pptx"));
    // The line is stored before the widget exists, so the widget must read existing lines when it
    // is built. The markup is rendered, and trimming removes the break, so the text shown is just
    // "started".
    first->itemData()->logLines << QStringLiteral("<b>started</b><br>\n");

    m_log = new LogWidget(m_model, m_window);
    QCOMPARE(chooser()->currentIndex(), 0);
    QCOMPARE(chooser()->currentText(), QStringLiteral("first"));
    QCOMPARE(shown(), QStringLiteral("started"));
    QCOMPARE(m_log->windowTitle(), QStringLiteral("Process log"));
}

void TestLogWidget::emptyListThenTheFirstLine()
{
    // The widget is built on an empty model. It must come up with no entries and no text, and
    // every control must still have an accessible name.
    m_log = new LogWidget(m_model, m_window);
    m_log->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_log));
    QCOMPARE(chooser()->count(), 0);
    QVERIFY(shown().isEmpty());
    QVERIFY(ZoGuiChecks::controlsWithoutAccessibleName(m_log).isEmpty());

    addTask(QStringLiteral("/decks/a.pptx"));
    ZomTaskItem *b = addTask(QStringLiteral("/decks/b.pptx"));
    // Only b produces output. The chooser must move to b even though a was added first.
    b->parseConvertLog("Input #0, image2, from 'frames.txt':\n  Duration: 00:00:04.00\n");
    QCOMPARE(chooser()->currentText(), QStringLiteral("b"));
    QVERIFY2(shown().contains(QLatin1String("Input #0, image2")), qPrintable(shown()));
}

void TestLogWidget::followsTheTaskThatWroteLast()
{
    ZomTaskItem *a = addTask(QStringLiteral("/decks/a.pptx"));
    ZomTaskItem *b = addTask(QStringLiteral("/decks/b.pptx"));
    m_log = new LogWidget(m_model, m_window);
    QCOMPARE(chooser()->currentText(), QStringLiteral("a"));

    // The line is stored first and the signal is emitted afterwards. The widget displays the
    // stored lines of the task, not the emitted piece.
    a->itemData()->logLines << QStringLiteral("a one<br>\n");
    emit m_model->logTextReady(QStringLiteral("a one<br>\n"), a);
    QCOMPARE(shown(), QStringLiteral("a one"));

    b->itemData()->logLines << QStringLiteral("b one<br>\n") << QStringLiteral("b two<br>\n");
    // Only "b two" is emitted, yet both stored lines of b appear. The chooser also switches to the
    // task that wrote last.
    emit m_model->logTextReady(QStringLiteral("b two<br>\n"), b);
    QCOMPARE(chooser()->currentText(), QStringLiteral("b"));
    QCOMPARE(shown(), QStringLiteral("b one\nb two"));
}

void TestLogWidget::followsTheTaskListAndTheChooser()
{
    ZomTaskItem *a = addTask(QStringLiteral("/decks/a.pptx"));
    ZomTaskItem *b = addTask(QStringLiteral("/decks/b.pptx"));
    a->itemData()->logLines << QStringLiteral("from a<br>\n");
    b->itemData()->logLines << QStringLiteral("from b<br>\n");
    m_log = new LogWidget(m_model, m_window);

    // The task list shows the tasks sorted another way: its index names
    // the task by a row of its own.
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(m_model);
    sorted.sort(m_model->columnOfKey(QStringLiteral("name")), Qt::DescendingOrder);
    m_model->setProxyModel(&sorted);
    // Row 0 of the descending proxy is b, while row 0 of the source is a. The widget must map the
    // index through the model's proxy to show b.
    m_log->setCurrentItem(sorted.index(0, 0));   // "b" sorts first
    QCOMPARE(chooser()->currentText(), QStringLiteral("b"));
    QCOMPARE(shown(), QStringLiteral("from b"));
    // Detaches the proxy before `sorted`, a local object, goes out of scope.
    m_model->setProxyModel(nullptr);

    // Moving through the chooser's list shows the log without the window
    // setting the chooser itself; the list sets it when the user picks.
    QSignalSpy chosen(chooser(), qOverload<int>(&QComboBox::currentIndexChanged));
    // The view's current index is set to row 0, which is a, in the chooser's model column. The spy
    // must count no currentIndexChanged signal from this.
    chooser()->view()->setCurrentIndex(m_model->index(0, chooser()->modelColumn()));
    QCOMPARE(shown(), QStringLiteral("from a"));
    QCOMPARE(chosen.size(), 0);
}

void TestLogWidget::foreignItemShowsNothing()
{
    ZomTaskItem *a = addTask(QStringLiteral("/decks/a.pptx"));
    a->itemData()->logLines << QStringLiteral("from a<br>\n");
    m_log = new LogWidget(m_model, m_window);
    QCOMPARE(shown(), QStringLiteral("from a"));

    ZomTaskItemModel other;
    addTaskListColumns(&other);
    other.addFileItems({QStringLiteral("/decks/x.pptx")}, QModelIndex(), QStringLiteral("transcode"), QVariant(),
                       QString(), true);
    ZomTaskItem *stranger = other.getItem(other.index(0, 0));
    // The item comes from another model. The widget must clear the selection to -1 and show no
    // text instead of a's log.
    emit m_model->logTextReady(QStringLiteral("x<br>\n"), stranger);
    QCOMPARE(chooser()->currentIndex(), -1);
    QVERIFY(shown().isEmpty());
}

void TestLogWidget::lastLineOfAJobAppearsLiterally()
{
    ZomTaskItem *a = addTask(QStringLiteral("/decks/a.pptx"));
    ZomTaskItem *b = addTask(QStringLiteral("/decks/b.pptx"));
    m_log = new LogWidget(m_model, m_window);
    m_log->resize(520, 240);
    m_log->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_log));

    // Output arrives in pieces, the two jobs at the same time; a line is
    // written once a different one follows, the last one when the job ends.
    a->parseConvertLog("Input #0, wav, from '<stdin>':\n");
    b->parseConvertLog("Stream #0:0: Video: png <img src=\"/etc/x.png\">\nOutput #0\n");
    a->parseConvertLog("Error while decoding stream #0:0 & more");
    // a's last piece has no line end yet, so it must not be displayed until the job finishes.
    QVERIFY(!shown().contains(QLatin1String("Error while decoding")));
    a->finishWith(1);

    // a finished last, so the chooser stays on a.
    QCOMPARE(chooser()->currentText(), QStringLiteral("a"));
    const QString text = shown();
    // "<stdin>" and "&" must appear as typed, which shows that the raw output is escaped rather
    // than read as HTML.
    QVERIFY2(text.contains(QLatin1String("from '<stdin>':")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Error while decoding stream #0:0 & more")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("Video: png")), qPrintable(text));   // b's job stays in b
    m_log->grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/log-window.png")));

    // An empty piece from b still switches the display to b. b's line containing an img tag must
    // appear as text, not as an image.
    emit m_model->logTextReady(QString(), b);
    QVERIFY2(shown().contains(QLatin1String("<img src=\"/etc/x.png\">")), qPrintable(shown()));
}

void TestLogWidget::titleFollowsTheLanguage()
{
    m_log = new LogWidget(m_model, m_window);
    QTranslator german;
    // LOGWIDGET_DE_QM names the German catalogue. Installing or removing a translator posts a
    // LanguageChange event, and processEvents() delivers it so the title can be re-translated.
    QVERIFY(german.load(QStringLiteral(LOGWIDGET_DE_QM)));
    QCoreApplication::installTranslator(&german);
    QCoreApplication::processEvents();
    QCOMPARE(m_log->windowTitle(), QStringLiteral("Prozessprotokoll"));
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::processEvents();
    QCOMPARE(m_log->windowTitle(), QStringLiteral("Process log"));
}

ZO_TEST_MAIN(TestLogWidget)
#include "tst_logwidget.moc"
