#include "tasklistfixture.h"
#include "zomtaskitem.h"
#include "zomtaskitemdata.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zomtaskstatus.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QAccessible>
#include <QGuiApplication>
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

private:
    ZomTaskItem *addTask(const QString &name);
    QAccessibleInterface *cell(int row, const QString &key) const;

    QTemporaryDir m_files;
    ZomTaskItemModel *m_model = nullptr;
    ZomTaskItemView *m_view = nullptr;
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
    delete m_view;
    delete m_model;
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
    // The system's Python, which has the screen reader's library.
    reader.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("VORPANE_ATSPI_READER"),
                                             QString::number(QCoreApplication::applicationPid()),
                                             QString::number(checkColumn), QString::number(statusColumn)});
    QVERIFY2(reader.waitForStarted(), "python3 is missing");
    QString heard;
    const auto listen = [&] {
        heard += QString::fromUtf8(reader.readAllStandardOutput());
        return heard;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(listen().contains(QLatin1String("READY")) || reader.state() == QProcess::NotRunning,
                              qPrintable(QStringLiteral("the reader read the list; it said: ") + heard), 120000);
    QVERIFY2(heard.contains(QLatin1String("READY")),
             qPrintable(heard + QString::fromUtf8(reader.readAllStandardError())));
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

ZO_TEST_MAIN_BIN(TestTaskAccess)
#include "tst_taskaccess.moc"
