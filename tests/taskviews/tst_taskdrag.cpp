/*
 * Drives a real drag of two task rows with xdotool, run detached so this test's event loop keeps
 * handling the pointer events it sends. An event filter on the view's viewport copies the model's
 * drop payload, which is then decoded as key and row pairs and checked against the dragged rows.
 * Rows b and c are selected, pressed on b and dropped at the top edge of row a, and the list must
 * end as c, b, a, d.
 */
#include "tasklistfixture.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QtTest>

// Task rows moved by a real mouse drag on an X display (xdotool moves the
// pointer while the test's event loop runs): the payload carries the tasks'
// keys, and several rows land in reverse order where they were dropped.
class TestTaskDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dragTwoRowsToTheTop();
};

namespace {

// Keeps what a drop on the list carried.
class DropWatcher : public QObject
{
public:
    // Empty until a drop arrives; the test polls it to know the drop happened.
    QByteArray payload;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Drop) {
            const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData();
            payload = data->data(QLatin1String(ZomTaskItemModel::dropMimeType()));
        }
        // Returning false lets the drop still reach the view, so the model really moves the rows.
        return false;
    }
};

QStringList names(const ZomTaskItemModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.getItem(model.index(row, 0))->data(QStringLiteral("name")).toString();
    return list;
}

} // namespace

void TestTaskDrag::initTestCase()
{
    // xdotool moves the X pointer, so only the xcb platform receives its events.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0, "xdotool is needed");
}

void TestTaskDrag::dragTwoRowsToTheTop()
{
    QTemporaryDir dir;
    ZomTaskItemModel model;
    addTaskListColumns(&model);
    QStringList files;
    for (const char *name : {"a", "b", "c", "d"})
        files << dir.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pptx");
    model.addFileItems(files, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
    // Keys are read before the drag, while b and c are still in rows 1 and 2.
    const QString keyB = model.getItem(model.index(1, 0))->key();
    const QString keyC = model.getItem(model.index(2, 0))->key();

    ZomTaskItemView view(nullptr, false);
    view.setModel(&model);
    view.initColumns();
    view.setGeometry(100, 100, 600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.resizeColumns(true);
    DropWatcher watcher;
    // Drops are delivered to the viewport, not to the view itself.
    view.viewport()->installEventFilter(&watcher);

    const int nameColumn = model.columnOfKey(QStringLiteral("name"));
    // Centre of a row's name cell shifted down by dy, mapped to screen coordinates for xdotool.
    const auto screenPoint = [&](int row, int dy) {
        const QRect cell = view.visualRect(model.index(row, nameColumn));
        return view.viewport()->mapToGlobal(QPoint(cell.center().x(), cell.center().y() + dy));
    };
    const QPoint from = screenPoint(1, 0);
    // One pixel below the top edge of row 0, so the drop lands above a rather than on it.
    const QPoint to = screenPoint(0, -view.visualRect(model.index(0, 0)).height() / 2 + 1);
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())}) == 0);
    // Lets the pointer settle on b before the press.
    QTest::qWait(300);
    // Selects rows 1 and 2 (b and c) so both are dragged.
    view.selectionModel()->select(QItemSelection(model.index(1, 0), model.index(2, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Press on b, move up in steps past the drag distance, release at the
    // top edge of the first row.
    QStringList script{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                       QStringLiteral("0.3")};
    for (int step = 1; step <= 6; ++step) {
        // Six equal steps; step 6 lands exactly on to, and the steps together pass the drag start
        // distance.
        const QPoint p = from + (to - from) * step / 6;
        script << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y())
               << QStringLiteral("sleep") << QStringLiteral("0.15");
    }
    script << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    // Detached, because a blocking call would stop the event loop that must process the drag.
    QVERIFY(QProcess::startDetached(QStringLiteral("xdotool"), script));

    QTRY_VERIFY_WITH_TIMEOUT(!watcher.payload.isEmpty(), kZoWaitMs);
    QTRY_COMPARE(model.rowCount(), 4);
    // The dropped rows land in reverse order above a.
    QTRY_COMPARE(names(model), (QStringList{"c", "b", "a", "d"}));

    // The payload: one record per dragged row, each a task key and its row.
    QDataStream stream(watcher.payload);
    QStringList keys;
    QList<qint32> rows;
    // Reads records until the stream is exhausted; a short or corrupt record turns the status from
    // Ok.
    while (!stream.atEnd()) {
        QString key;
        qint32 row = -1;
        stream >> key >> row;
        QCOMPARE(stream.status(), QDataStream::Ok);
        keys << key;
        rows << row;
    }
    QCOMPARE(keys, (QStringList{keyB, keyC}));
    // Rows are where b and c stood before the move.
    QCOMPARE(rows, (QList<qint32>{1, 2}));
    QCOMPARE(model.getItem(model.index(0, 0))->key(), keyC);
}

ZO_TEST_MAIN(TestTaskDrag)

#include "tst_taskdrag.moc"
