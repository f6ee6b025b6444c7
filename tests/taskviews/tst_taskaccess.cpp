#include "tasklistfixture.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zomtaskitemmodel.h"
#include "zoitemwidget.h"
#include "zomtaskitemview.h"
#include "zomtaskstatus.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProcess>
#include <QRegularExpression>
#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

// What a screen reader is told of the task list: each cell's name is the
// text painted in it, and a task's check box carries the task's name and
// whether it is checked.
class TestTaskAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cellsReadWhatTheyShow_data();
    void cellsReadWhatTheyShow();
    void checkBoxCarriesNameAndState();
    void screenReaderHearsTheList();
    void cardsReadWhatTheyShow_data();
    void cardsReadWhatTheyShow();
    void screenReaderHearsTheCards();

private:
    ZomTaskItem *addTask(const QString &name);
    QAccessibleInterface *cell(int row, const QString &key) const;
    void showCards();
    void startReader(QProcess &reader, QString &heard, const QStringList &arguments);
    ZoItemWidget *card(int row) const;

    QTemporaryDir m_files;
    ZomTaskItemModel *m_model = nullptr;
    ZomTaskItemView *m_view = nullptr;
    ZomTaskItemView *m_cards = nullptr;
};

namespace {

// A paint device that keeps the texts drawn on it and nothing else.
class TextCatcher : public QPaintDevice
{
public:
    QString texts() const { return m_engine.texts.join(QString()); }

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 2000;
        case PdmHeight: return 200;
        case PdmWidthMM: return 529;
        case PdmHeightMM: return 53;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
    };
    mutable Engine m_engine;
};

// The text the view's delegate paints in the cell, as the view paints it.
QString paintedText(ZomTaskItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.rect.moveTopLeft(QPoint(0, 0));
    option.state |= QStyle::State_Enabled;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.features = QStyleOptionViewItem::HasDisplay;
    TextCatcher catcher;
    QPainter painter(&catcher);
    static_cast<QAbstractItemView *>(view)->itemDelegate(index)->paint(&painter, option, index);
    painter.end();
    return catcher.texts();
}

// Everything a screen reader reaches from an interface, the interface first.
QList<QAccessibleInterface *> reachable(QAccessibleInterface *from, int depth = 0)
{
    QList<QAccessibleInterface *> all;
    if (!from || depth > 14)
        return all;
    all << from;
    for (int i = 0; i < from->childCount(); ++i)
        all += reachable(from->child(i), depth + 1);
    return all;
}

QAccessibleInterface *reachableOf(const QList<QAccessibleInterface *> &all, QObject *object)
{
    for (QAccessibleInterface *iface : all) {
        if (iface->object() == object)
            return iface;
    }
    return nullptr;
}

// Warnings of Qt's accessibility, such as an event naming a child a view does
// not have.
QStringList g_accessWarnings;
QtMessageHandler g_previousHandler = nullptr;

void keepAccessWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && message.contains(QLatin1String("accessible"), Qt::CaseInsensitive))
        g_accessWarnings << message;
    g_previousHandler(type, context, message);
}

} // namespace

void TestTaskAccess::initTestCase()
{
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
}

void TestTaskAccess::init()
{
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
    m_view = new ZomTaskItemView(nullptr, false);
    m_view->setModel(m_model);
    m_view->initColumns();
    m_view->resize(1400, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestTaskAccess::cleanup()
{
    delete m_cards;
    m_cards = nullptr;
    delete m_view;
    delete m_model;
}

// The thumbnail view over the same tasks, shown alone as on a fresh start;
// it makes the cards of the tasks added afterwards.
void TestTaskAccess::showCards()
{
    m_view->hide();
    m_cards = new ZomTaskItemView(nullptr, true);
    m_cards->setModel(m_model);
    m_cards->initColumns();
    m_cards->resize(900, 500);
    m_cards->show();
    m_cards->resizeColumns(false);
    QVERIFY(QTest::qWaitForWindowExposed(m_cards));
}

// The card of a row: the persistent editor of the row's last cell.
ZoItemWidget *TestTaskAccess::card(int row) const
{
    return qobject_cast<ZoItemWidget *>(m_cards->indexWidget(m_model->index(row, m_model->columnCount() - 1)));
}

ZomTaskItem *TestTaskAccess::addTask(const QString &name)
{
    const QString path = m_files.path() + QLatin1Char('/') + name + QStringLiteral(".pptx");
    QFile(path).open(QIODevice::WriteOnly);
    m_model->addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
    return m_model->getItem(m_model->index(m_model->rowCount() - 1, 0));
}

QAccessibleInterface *TestTaskAccess::cell(int row, const QString &key) const
{
    const QModelIndex index = m_model->index(row, m_model->columnOfKey(key));
    m_view->scrollTo(index);   // the rows are laid out as a reader finds them
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(m_view);
    if (!view || !view->tableInterface())
        return nullptr;
    return view->tableInterface()->cellAt(row, index.column());
}

void TestTaskAccess::cellsReadWhatTheyShow_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("status");   // the word the status cell shows

    QTest::newRow("done") << int(Zom::TaskDone) << int(ResultDone) << -1.0 << "Done";
    QTest::newRow("failed") << int(Zom::TaskFailed) << int(ResultFailed) << -1.0 << "Failed";
    QTest::newRow("stopped") << int(Zom::TaskAbort) << int(ResultAbort) << -1.0 << "Abort";
    QTest::newRow("idle") << int(Zom::TaskIdle) << int(ResultNone) << -1.0 << "-";
    QTest::newRow("idle after a failure") << int(Zom::TaskIdle) << int(ResultFailed) << -1.0 << "-";
    QTest::newRow("importing") << int(Zom::TaskInfo) << int(ResultNone) << -1.0 << "Importing";
    QTest::newRow("waiting") << int(Zom::TaskWaiting) << int(ResultNone) << -1.0 << "Waiting";
    QTest::newRow("pending") << int(Zom::TaskPending) << int(ResultNone) << -1.0 << "Pending";
    QTest::newRow("converting") << int(Zom::TaskWorking) << int(ResultNone) << 37.46 << "37.5%";
    QTest::newRow("paused") << int(Zom::TaskPaused) << int(ResultNone) << 50.0 << "Pause";
}

void TestTaskAccess::cellsReadWhatTheyShow()
{
    QFETCH(int, state);
    QFETCH(int, result);
    QFETCH(double, progress);
    QFETCH(QString, status);
    ZomTaskItem *task = addTask(QStringLiteral("quarterly report"));
    task->itemData()->setValue(QStringLiteral("duration"), QStringLiteral("00:01:05.20"));
    task->itemData()->setValue(QStringLiteral("outsize"), qlonglong(201326));
    task->itemData()->setValue(QStringLiteral("slider_count"), 12);
    task->itemData()->profileData.url = QStringLiteral("MP4 - H.264 Video");   // shown as is without profiles
    task->setStatusData(result, ZomTaskItem::ResultRole);
    task->setStatusData(state, ZomTaskItem::StateRole);
    task->setStatusData(progress, ZomTaskItem::ProgressRole);

    m_view->resizeColumns(false);   // room for whole texts: a reader hears them whole anyway
    const QModelIndex statusIndex = m_model->index(0, m_model->columnOfKey(QStringLiteral("status")));
    QCOMPARE(paintedText(m_view, statusIndex), status);
    for (const char *key : {"name", "target", "slider_count", "duration", "outsize", "status"}) {
        QAccessibleInterface *iface = cell(0, QString::fromLatin1(key));
        QVERIFY2(iface, key);
        const QString painted = paintedText(m_view, m_model->index(0, m_model->columnOfKey(QString::fromLatin1(key))));
        QVERIFY2(!painted.isEmpty(), key);
        QCOMPARE(iface->text(QAccessible::Name), painted);
    }
}

void TestTaskAccess::checkBoxCarriesNameAndState()
{
    addTask(QStringLiteral("first talk"));
    ZomTaskItem *second = addTask(QStringLiteral("second talk"));
    QCOMPARE(second->checkState(), int(Qt::Checked));   // a new task is checked
    QAccessibleInterface *box = cell(1, QStringLiteral("_checkbox"));
    QVERIFY(box);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("second talk"));
    QCOMPARE(cell(0, QStringLiteral("_checkbox"))->text(QAccessible::Name), QStringLiteral("first talk"));
    QVERIFY(box->state().checkable);
    QVERIFY(box->state().checked);

    // The user unchecks the task with the keyboard.
    m_view->setFocus();
    m_view->setCurrentIndex(m_model->index(1, m_model->columnOfKey(QStringLiteral("_checkbox"))));
    QTest::keyClick(m_view, Qt::Key_Space);
    QCOMPARE(second->checkState(), int(Qt::Unchecked));
    box = cell(1, QStringLiteral("_checkbox"));
    QVERIFY(box->state().checkable);
    QVERIFY(!box->state().checked);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("second talk"));
}

// Starts the screen reader's script on this program and waits until it has
// read what it reads and listens for changes; what it says goes to heard.
void TestTaskAccess::startReader(QProcess &reader, QString &heard, const QStringList &arguments)
{
    // The system's Python, which has the screen reader's library.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{qEnvironmentVariable("VORPANE_ATSPI_READER"),
                             QString::number(QCoreApplication::applicationPid())}
                     + arguments);
    QVERIFY2(reader.waitForStarted(), "python3 is missing");
    const auto listen = [&] {
        heard += QString::fromUtf8(reader.readAllStandardOutput());
        return heard;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(listen().contains(QLatin1String("READY")) || reader.state() == QProcess::NotRunning,
                              qPrintable(QStringLiteral("the reader read the program; it said: ") + heard), 120000);
    QVERIFY2(heard.contains(QLatin1String("READY")),
             qPrintable(heard + QString::fromUtf8(reader.readAllStandardError())));
}

// Through the real accessibility bus, as a screen reader meets the list:
// run by tst_taskaccess_atspi on an X display with its own session bus.
void TestTaskAccess::screenReaderHearsTheList()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display and the accessibility bus (tst_taskaccess_atspi)");
    ZomTaskItem *done = addTask(QStringLiteral("finished talk"));
    done->setStatusData(int(ResultDone), ZomTaskItem::ResultRole);
    done->setStatusData(int(Zom::TaskDone), ZomTaskItem::StateRole);
    addTask(QStringLiteral("second talk"));
    const int checkColumn = m_model->columnOfKey(QStringLiteral("_checkbox"));
    const int statusColumn = m_model->columnOfKey(QStringLiteral("status"));
    m_view->resizeColumns(false);

    QProcess reader;
    QString heard;
    const auto listen = [&] {
        heard += QString::fromUtf8(reader.readAllStandardOutput());
        return heard;
    };
    startReader(reader, heard, {QString::number(checkColumn), QString::number(statusColumn)});
    if (QTest::currentTestFailed())
        return;
    const auto line = [](int row, int column, const QString &name) {
        return QStringLiteral("CELL %1 %2 %3\n").arg(row).arg(column).arg(name);
    };
    QVERIFY2(heard.contains(line(0, statusColumn, QStringLiteral("Done"))), qPrintable(heard));
    QVERIFY2(heard.contains(line(1, statusColumn, QStringLiteral("-"))), qPrintable(heard));
    QVERIFY2(heard.contains(line(0, checkColumn, QStringLiteral("finished talk"))), qPrintable(heard));
    QVERIFY2(heard.contains(line(1, checkColumn, QStringLiteral("second talk"))), qPrintable(heard));
    // Checked; Qt 5's bridge does not pass "checkable" on (the cell has it, see above).
    QVERIFY2(heard.contains(QRegularExpression(QStringLiteral("STATE 1 [01] 1\n"))), qPrintable(heard));

    // The reader hears the check box change; until its listener is known to
    // the program the change is told to nobody, so it is made again.
    const QModelIndex box = m_model->index(1, checkColumn);
    for (int attempt = 0; attempt < 20 && !listen().contains(QLatin1String("CHANGED")); ++attempt) {
        const bool checked = m_model->data(box, Qt::CheckStateRole).toInt() == Qt::Checked;
        m_model->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        QTest::qWait(3000);
    }
    const bool checked = m_model->data(box, Qt::CheckStateRole).toInt() == Qt::Checked;
    QVERIFY2(heard.contains(QStringLiteral("CHANGED second talk %1").arg(int(checked))), qPrintable(heard));
    // The program keeps answering the bus while the reader ends.
    QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, kZoWaitMs);
}

void TestTaskAccess::cardsReadWhatTheyShow_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("progress");    // the converter's last report, -1 none
    QTest::addColumn<QString>("status");      // the card's status line
    QTest::addColumn<QString>("percent");     // the percentage shown, empty when hidden

    QTest::newRow("done") << int(Zom::TaskDone) << int(ResultDone) << -1.0 << "Done" << "";
    QTest::newRow("failed") << int(Zom::TaskFailed) << int(ResultFailed) << -1.0 << "Failed" << "";
    QTest::newRow("stopped") << int(Zom::TaskAbort) << int(ResultAbort) << -1.0 << "Abort" << "";
    QTest::newRow("idle") << int(Zom::TaskIdle) << int(ResultNone) << -1.0 << "" << "";
    QTest::newRow("waiting") << int(Zom::TaskWaiting) << int(ResultNone) << -1.0 << "Waiting" << "";
    QTest::newRow("converting") << int(Zom::TaskWorking) << int(ResultNone) << 0.3746 << "Converting" << "37.5%";
    QTest::newRow("paused") << int(Zom::TaskPaused) << int(ResultNone) << 0.5 << "Pause Converting" << "";
}

// Each card of the thumbnail view is an item named by its task, with its
// check box, Name field, status and progress reachable as they are painted.
void TestTaskAccess::cardsReadWhatTheyShow()
{
    QFETCH(int, state);
    QFETCH(int, result);
    QFETCH(double, progress);
    QFETCH(QString, status);
    QFETCH(QString, percent);
    showCards();
    ZomTaskItem *task = addTask(QStringLiteral("quarterly report"));
    ZomTaskItem *other = addTask(QStringLiteral("second talk"));
    m_model->setData(m_model->index(1, m_model->columnOfKey(QStringLiteral("_checkbox"))), Qt::Unchecked,
                     Qt::CheckStateRole);
    QTRY_VERIFY(card(0) && card(1));
    task->setStatusData(result, ZomTaskItem::ResultRole);
    task->setStatusData(state, ZomTaskItem::StateRole);
    if (progress >= 0)
        emit task->ConvertingProgress(progress);

    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(m_cards);
    const QList<QAccessibleInterface *> all = reachable(view);
    for (ZomTaskItem *each : {task, other}) {
        ZoItemWidget *itsCard = card(each->row());
        QVERIFY(itsCard);
        const QString name = each->data(QStringLiteral("name")).toString();
        QAccessibleInterface *item = reachableOf(all, itsCard);
        QVERIFY2(item, qPrintable(name));
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), name);

        QAccessibleInterface *box = reachableOf(all, itsCard->findChild<QCheckBox *>(QStringLiteral("iconCheck")));
        QVERIFY2(box, qPrintable(name));
        QCOMPARE(box->role(), QAccessible::CheckBox);
        QCOMPARE(box->text(QAccessible::Name), name);
        QCOMPARE(bool(box->state().checked), each->checkState() == Qt::Checked);

        QAccessibleInterface *field = reachableOf(all, itsCard->nameField());
        QVERIFY2(field, qPrintable(name));
        QCOMPARE(field->role(), QAccessible::EditableText);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Name"));
        QCOMPARE(field->text(QAccessible::Value), name);
        QVERIFY(field->textInterface() && field->editableTextInterface() && !field->state().readOnly);
    }
    QCOMPARE(view->role(), QAccessible::List);

    ZoItemWidget *first = card(0);
    QAccessibleInterface *statusLine = reachableOf(all, first->statusLabel());
    QVERIFY(statusLine);
    QCOMPARE(statusLine->text(QAccessible::Name), status);
    QAccessibleInterface *percentage = reachableOf(all, first->percentLabel());
    QAccessibleInterface *bar = reachableOf(all, first->findChild<QProgressBar *>(QStringLiteral("iconProgressBar")));
    QVERIFY(percentage && bar);
    QCOMPARE(!percentage->state().invisible, !percent.isEmpty());
    QCOMPARE(!bar->state().invisible, !percent.isEmpty());
    if (!percent.isEmpty()) {
        QCOMPARE(percentage->text(QAccessible::Name), percent);
        QCOMPARE(bar->valueInterface()->currentValue().toInt(), int(progress * 100));
        QVERIFY(!bar->text(QAccessible::Name).isEmpty());
    }

    // The view's focus and selection events name a cell by its place in the
    // tree; such a place stands for the card of its row.
    const int columns = m_model->columnCount();
    for (int column = 0; column < columns; ++column)
        QCOMPARE(view->child(2 * columns + column), reachableOf(all, card(1)));

    // The user checks the second task on its card: the reader hears it.
    ZoItemWidget *second = card(1);
    QTest::mouseClick(second->findChild<QCheckBox *>(QStringLiteral("iconCheck")), Qt::LeftButton);
    QCOMPARE(other->checkState(), int(Qt::Checked));
    QVERIFY(QAccessible::queryAccessibleInterface(second->findChild<QCheckBox *>(QStringLiteral("iconCheck")))
                ->state()
                .checked);
}

// Through the real accessibility bus, as a screen reader meets the cards of a
// fresh start: run by tst_taskaccess_atspi.
void TestTaskAccess::screenReaderHearsTheCards()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display and the accessibility bus (tst_taskaccess_atspi)");
    g_accessWarnings.clear();
    g_previousHandler = qInstallMessageHandler(keepAccessWarnings);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
    showCards();
    ZomTaskItem *done = addTask(QStringLiteral("finished talk"));
    ZomTaskItem *working = addTask(QStringLiteral("second talk"));
    const QModelIndex box = m_model->index(1, m_model->columnOfKey(QStringLiteral("_checkbox")));
    m_model->setData(box, Qt::Unchecked, Qt::CheckStateRole);
    QTRY_VERIFY(card(0) && card(1));
    done->setStatusData(int(ResultDone), ZomTaskItem::ResultRole);
    done->setStatusData(int(Zom::TaskDone), ZomTaskItem::StateRole);
    working->setStatusData(int(Zom::TaskWorking), ZomTaskItem::StateRole);
    emit working->ConvertingProgress(0.3746);

    QProcess reader;
    QString heard;
    const auto listen = [&] {
        heard += QString::fromUtf8(reader.readAllStandardOutput());
        return heard;
    };
    startReader(reader, heard, {QStringLiteral("cards")});
    if (QTest::currentTestFailed())
        return;
    for (const char *line : {"CARD finished talk\n", "CARD second talk\n", "CHECK 1 1 finished talk\n",
                             "CHECK 1 0 second talk\n", "TEXT 1 Name = finished talk\n",
                             "TEXT 1 Name = second talk\n", "LABEL 1 Done\n", "LABEL 1 Converting\n",
                             "LABEL 1 37.5%\n", "PROGRESS 1 37\n", "PROGRESS 0 0\n"})
        QVERIFY2(heard.contains(QLatin1String(line)), qPrintable(QLatin1String(line) + heard));

    // The views' own focus and selection events reach the cards.
    m_cards->setFocus();
    m_cards->selectionModel()->setCurrentIndex(m_model->index(1, 0), QItemSelectionModel::ClearAndSelect
                                                                       | QItemSelectionModel::Rows);
    m_cards->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect
                                                                       | QItemSelectionModel::Rows);

    // A click on the second card's check box is heard; until the reader's
    // listener is known to the program the change is told to nobody, so the
    // box is clicked again.
    ZoItemWidget *second = card(1);
    auto *check = second->findChild<QCheckBox *>(QStringLiteral("iconCheck"));
    for (int attempt = 0; attempt < 20 && !listen().contains(QLatin1String("CHANGED")); ++attempt) {
        QTest::mouseClick(check, Qt::LeftButton);
        QTest::qWait(3000);
    }
    QCOMPARE(working->checkState(), check->isChecked() ? int(Qt::Checked) : int(Qt::Unchecked));
    QVERIFY2(heard.contains(QStringLiteral("CHANGED second talk %1").arg(int(check->isChecked()))), qPrintable(heard));
    QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, kZoWaitMs);
    QVERIFY2(g_accessWarnings.isEmpty(), qPrintable(g_accessWarnings.join(QLatin1Char('\n'))));
}

ZO_TEST_MAIN_BIN(TestTaskAccess)
#include "tst_taskaccess.moc"
