/*
 * Qt Test cases that drive ZomTaskItemModel against ZoFakeEngine through imports, conversion runs,
 * log parsing, drag and drop, and temporary-folder checks. init() builds a fresh engine and model
 * for each test, and cleanup() deletes them. addDecks() writes small .pptx files into the shared
 * temporary directory, waits until the model's import has ended, and gives every row the same
 * output profile. prepareRun() then marks checked rows as waiting, and start() launches the run.
 * Results are read back through row states, QSignalSpy counts, status-bar text from
 * tpProgressText(), and the engine's list of created converters and imports.
 */
#include "tasklistfixture.h"
#include "zoconvertlogparser.h"
#include "zoenginefakes.h"
#include "zoguichecks.h"
#include "zopref.h"
#include "zomtaskitemview.h"
#include "zomessagebox.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"
#include "zotestmounts.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <unistd.h>

namespace {

// Filled by collectWarnings while it is the installed message handler, and read by
// closingDuringImport. It is shared by every test, so a test clears it before use.
QStringList g_warnings;

// Keeps every message except debug output, so warnings, critical and fatal texts can be searched
// afterwards.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg)
        g_warnings << text;
}

// Serialises each record as a QString followed by a qint32, back to back with no count or header.
// This matches the layout dragPayloadOfKeys reads from the model's own drag data, so a test can
// forge payloads the model must reject.
QByteArray payload(const QList<QPair<QString, qint32>> &records)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const auto &r : records)
        stream << r.first << r.second;
    return bytes;
}

// One moment of a run on the test's clock: what the user or the running job
// does then.
enum class RunAct { Start, Progress, Done, Fail, Stop, Pause, Resume };
// One scripted event for timeLeftFollowsTheRun, applied in list order.
struct RunStep
{
    // Time on the run clock installed with setRunClock, in milliseconds. For example, 60000 is one
    // minute after the run started.
    qint64 ms;
    RunAct act;
    // Fraction of the current job, in the range 0 to 1. It is read only by the Progress and Fail
    // acts; the other acts ignore it.
    double progress;
};
using RunSteps = QList<RunStep>;

// "hh:mm:ss" in seconds; -1 for anything else.
int clockSeconds(const QString &text)
{
    // Parses the text as hours, minutes and seconds. Example: "00:02:22" gives 0, then 0*60+2 = 2,
    // then 2*60+22 = 142. The placeholder "--:--:--" fails toInt on its first part and returns -1.
    // So does any text that does not have exactly three parts.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    int seconds = 0;
    for (const QString &p : parts) {
        bool ok = false;
        seconds = seconds * 60 + p.toInt(&ok);
        if (!ok)
            return -1;
    }
    return seconds;
}

} // namespace

// Registers RunSteps with the meta-type system so QTest::addColumn<RunSteps> and QFETCH can carry
// the scripted steps as test data.
Q_DECLARE_METATYPE(RunSteps)

class TestTaskModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runOfCheckedTasks_data();
    void runOfCheckedTasks();
    void runEndsWhenNoTaskIsLeft();
    void refusedCheckEndsTheRun();
    void pauseResumeStop();
    void checkingDuringRun();
    void progressTexts();
    void timeLeft_data();
    void timeLeft();
    void timeLeftFollowsTheRun_data();
    void timeLeftFollowsTheRun();
    void logFolding_data();
    void logFolding();
    void lastLogLineOfJobIsWritten();
    void dragPayloadOfKeys();
    void foreignPayloadsRefused_data();
    void foreignPayloadsRefused();
    void foreignIndexes();
    void busyTaskFlags();
    void importQueue();
    void failedImportRemoved();
    void closingDuringImport();
    void runStartedWhileImportEnds();
    void quickConvertFromPictures();
    void unusableTempFolderNamedAtConvert_data();
    void unusableTempFolderNamedAtConvert();

private:
    void addDecks(int n, const QString &prefix = QStringLiteral("deck"));
    void prepareRun();
    QList<int> states() const;

    // Holds the deck files and the output folder for the whole test case. Every test's files share
    // it, which is why addDecks numbers names from the current row count.
    QTemporaryDir m_dir;
    // Recreated in init() and deleted in cleanup() after the model, so the model never outlives
    // the engine whose jobs it holds.
    ZoFakeEngine *m_engine = nullptr;
    ZomTaskItemModel *m_model = nullptr;
};

// Points the stored output-folder and temporary-folder preferences into the test directory. Only
// the output folder is created here; the temporary folder is left for the model to make when a
// task needs it.
void TestTaskModel::initTestCase()
{
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
    QDir().mkpath(m_dir.path() + QStringLiteral("/out"));
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), m_dir.path() + QStringLiteral("/temp"));
}

// The ZoFakeImport settings are static and importQueue and closingDuringImport change them, so
// each test resets them. The zero delay lets addDecks finish quickly, and slideCount 3 is what
// importQueue and quickConvertFromPictures expect per deck.
void TestTaskModel::init()
{
    ZoFakeImport::delayMs = 0;
    ZoFakeImport::slideCount = 3;
    m_engine = new ZoFakeEngine;
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
}

void TestTaskModel::cleanup()
{
    delete m_model;
    m_model = nullptr;
    delete m_engine;
    m_engine = nullptr;
}

// Names continue from the current row count, so repeated calls never reuse a file. For example,
// addDecks(1) followed by addDecks(2) yields "deck 0", "deck 1" and "deck 2".
void TestTaskModel::addDecks(int n, const QString &prefix)
{
    QStringList files;
    for (int i = 0; i < n; ++i) {
        const QString file = m_dir.filePath(QStringLiteral("%1 %2.pptx").arg(prefix).arg(m_model->rowCount() + i));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("deck");
        files << file;
    }
    // Blocks until importState() reaches 2, the value importQueue shows once an import has ended.
    // The profile is then set on every row, including rows added by earlier calls.
    m_model->addFileItems(files, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    QTRY_COMPARE(m_model->importState(), 2);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        ZomProfileData &p = m_model->getItem(m_model->index(r, 0))->itemData()->profileData;
        // The 1500k rate is what runOfCheckedTasks uses to predict each output's size, and mp4
        // gives the output file its extension.
        p.values.insert({{"s", "1280x720"}, {"b/", "1500k"}, {"/ext_name", "mp4"}});
    }
}

// What the task view does before it starts the list.
void TestTaskModel::prepareRun()
{
    // Only checked rows become TaskWaiting. Unchecked rows keep their state, so start() leaves
    // them out of the run.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        ZomTaskItem *item = m_model->getItem(m_model->index(r, 0));
        if (item->checkState() == Qt::Checked)
            item->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    }
}

// Returns the StateRole value of every top-level row, in row order. Tests compare this list
// against expected numbers.
QList<int> TestTaskModel::states() const
{
    QList<int> s;
    for (int r = 0; r < m_model->rowCount(); ++r)
        s << m_model->getItem(m_model->index(r, 0))->statusData(ZomTaskItem::StateRole).toInt();
    return s;
}

// Each script in the list drives one converter, in the order the jobs are created. endStates gives
// the state each row must end in. In the checks that follow, a row ending in 6 is converted: it
// must be unchecked, have ResultDone, and have an output file. Every other row stays checked.
void TestTaskModel::runOfCheckedTasks_data()
{
    QTest::addColumn<QStringList>("scripts");
    QTest::addColumn<QList<int>>("endStates");
    QTest::addColumn<int>("runEnds");
    QTest::addColumn<int>("doneCount");
    QTest::addColumn<QString>("endText");   // the status bar's once the run has ended
    const QString completed = QStringLiteral("Conversion Completed");
    const QString oneFailed = QStringLiteral("Conversion ended. 1 task failed; its Log tells why.");
    QTest::newRow("all converted") << QStringList{"ok", "ok", "ok"} << QList<int>{6, 6, 6} << 1 << 3 << completed;
    QTest::newRow("failure goes on") << QStringList{"ok", "fail", "ok"} << QList<int>{6, 7, 6} << 1 << 2 << oneFailed;
    QTest::newRow("show cannot start")
        << QStringList{"nostart", "ok", "ok"} << QList<int>{7, 6, 6} << 1 << 2 << oneFailed;
    QTest::newRow("two failures")
        << QStringList{"fail", "fail", "ok"} << QList<int>{7, 7, 6} << 1 << 1
        << QStringLiteral("Conversion ended. 2 tasks failed; their Log tells why.");
    // A task given up by its user is no failure.
    QTest::newRow("given up") << QStringList{"ok", "giveup", "ok"} << QList<int>{6, 1, 6} << 1 << 2 << completed;
    // A crashed conversion stops the run without its end.
    QTest::newRow("crash stops") << QStringList{"ok", "crash", "ok"} << QList<int>{6, 8, 4} << 0 << 1 << QString();
}

// Each row runs the same three decks under different fake-engine scripts. It then checks the end
// states, the signal counts, that progress stays between 0 and 1, the status-bar text, and the
// output data of each converted row.
void TestTaskModel::runOfCheckedTasks()
{
    QFETCH(QStringList, scripts);
    QFETCH(QList<int>, endStates);
    QFETCH(int, runEnds);
    QFETCH(int, doneCount);
    QFETCH(QString, endText);
    addDecks(3);
    m_engine->scripts = scripts;
    QSignalSpy progress(m_model, &ZomTaskItemModel::tpInfoChanged);
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    QSignalSpy started(m_model, &ZomTaskItemModel::tpStarted);
    prepareRun();
    m_model->start(false);
    // Only the first job exists right after start(); the others are created as earlier jobs end.
    QCOMPARE(m_engine->converters.size(), 1);
    QTRY_VERIFY(m_model->runPhase() == 0);
    // Leaves time for late queued signals, so a second tpFinished or a stray progress value would
    // still be counted.
    QTest::qWait(50);
    QCOMPARE(states(), endStates);
    QCOMPARE(finished.size(), runEnds);
    QCOMPARE(started.size(), 1);
    QCOMPARE(m_model->doneCount(), doneCount);
    double last = 0;
    for (const auto &args : qAsConst(progress)) {
        const double p = args.at(0).toDouble();
        QVERIFY2(p >= 0 && p <= 1.0, qPrintable(QString::number(p)));
        last = p;
    }
    // When the run ends, the last reported progress must be exactly 1.0. The end text appears only
    // after the window's on_AllItemsFinished call.
    if (runEnds) {
        QCOMPARE(last, 1.0);
        m_model->on_AllItemsFinished();    // what the main window answers
        QCOMPARE(m_model->tpProgressText(), endText);
    }
    for (int r = 0; r < 3; ++r) {
        ZomTaskItem *item = m_model->getItem(m_model->index(r, 0));
        QCOMPARE(item->checkState(), endStates.at(r) == 6 ? int(Qt::Unchecked) : int(Qt::Checked));
        if (endStates.at(r) == 6) {
            QCOMPARE(item->statusData(ZomTaskItem::ResultRole).toInt(), int(ResultDone));
            QVERIFY(item->outputFilePath().endsWith(QStringLiteral("deck %1.mp4").arg(r)));
            QCOMPARE(item->itemData()->value(QStringLiteral("duration")).toString(), QStringLiteral("00:00:04"));
            // The expected size is the bit rate times the 4 s duration, divided by 8 bits per
            // byte: (1500*1024 + 262144) * 4 / 8 = 899072 bytes.
            QCOMPARE(item->itemData()->value(QStringLiteral("outsize")).toDouble(),
                     (1500 * 1024 + 262144) * 4.0 / 8);
        }
    }
}

// Only two jobs are created because the third row is already converted. The run still ends
// normally: the phase returns to 0, the run list empties, and the convert button reaches state 4.
void TestTaskModel::runEndsWhenNoTaskIsLeft()
{
    addDecks(3);
    prepareRun();
    // The last row is checked but already converted: it takes no part.
    m_model->getItem(m_model->index(2, 0))->setStatusData(Zom::TaskDone, ZomTaskItem::StateRole);
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    m_model->start(false);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(states(), (QList<int>{6, 6, 6}));
    QCOMPARE(m_engine->converters.size(), 2);
    QCOMPARE(m_model->runPhase(), 0);
    QVERIFY(m_model->runList().isEmpty());
    QCOMPARE(m_model->convertButtonState(), 4);
}

// The output folder cannot be written any more when the next task would
// start: the run ends there as a finished run does, with the reason in a
// message and the status bar, the rest back to Idle and no after-done action.
void TestTaskModel::refusedCheckEndsTheRun()
{
    // The output folder is made under the test directory, and the preference is pointed at it for
    // this test only.
    const QString output = m_dir.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(output));
    const QString key = QStringLiteral("comboBoxDestOutput_history");
    const QString kept = ZoPref::value(key).toString();
    ZoPref::setValue(key, output);
    // Restores the stored preference and deletes the blocking file even when a QCOMPARE returns
    // early, so later tests see the original output folder.
    auto restore = qScopeGuard([&] {
        ZoPref::setValue(key, kept);
        QFile::remove(output);
    });
    addDecks(3);
    m_engine->scripts = QStringList{"fail", "ok", "ok"};
    // The first task ends; before the next one starts, a file takes the
    // folder's name (a drive unplugged and something else under its name).
    connect(m_model, &ZomTaskItemModel::tpItemFinished, this, [&output] {
        // Only the first finished task swaps the folder for a plain file. Later signals find no
        // directory and do nothing.
        if (QFileInfo(output).isDir()) {
            QDir(output).removeRecursively();
            QFile file(output);
            file.open(QIODevice::WriteOnly);
        }
    });
    // Set so the test can show that the refusal clears the after-done setting, checked below as 0.
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 1);
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok,
                         QStringLiteral("Your selected path is not writable, please select again."));
    prepareRun();
    m_model->start(false);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(m_model->runPhase(), 0);
    QCOMPARE(m_model->convertButtonState(), 4);
    // The failed first task keeps its failed state, and the two tasks never started go back to 1.
    // One converter proves no second job began.
    QCOMPARE(states(), (QList<int>{7, 1, 1}));
    QCOMPARE(m_engine->converters.size(), 1);
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toInt(), 0);
    m_model->on_AllItemsFinished();    // what the main window answers
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Stopped: the output folder is not writable. 1 task failed; its Log "
                                                       "tells why."));
    // Waits for any late signal, to show the refused check ends the run once and not again.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
}

// Uses a "hold" script so the first job stays alive at 20 % while it is paused, resumed and
// stopped. The check runStatus() moves 2 to 3 to 2 to 1 with the task's state, and the button
// shows 2 while paused.
void TestTaskModel::pauseResumeStop()
{
    addDecks(2);
    m_engine->scripts = QStringList{"hold"};
    prepareRun();
    m_model->start(false);
    ZomTaskItem *item = m_model->getItem(m_model->index(0, 0));
    QTRY_VERIFY(item->isJobStoppable());
    QTRY_COMPARE(item->statusData(ZomTaskItem::ProgressRole).toDouble(), 20.0);
    item->pause();
    QCOMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskPaused));
    QCOMPARE(m_model->runStatus(), 3);
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Paused"));
    QCOMPARE(m_model->convertButtonState(), 2);
    item->resume();
    QCOMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskWorking));
    QCOMPARE(m_model->runStatus(), 2);
    // Spies are attached only now, so the counts cover the stop alone. A stop emits tpStop but not
    // tpFinished, and calls the converter's stop once.
    QSignalSpy stopped(item, &ZomTaskItem::tpStop);
    QSignalSpy finished(item, &ZomTaskItem::tpFinished);
    ZoFakeConverter *converter = m_engine->converters.at(0);
    item->stop();
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(converter->stops, 1);
    QCOMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskAbort));
    QCOMPARE(item->statusData(ZomTaskItem::ResultRole).toInt(), int(ResultAbort));
    QCOMPARE(item->statusData(ZomTaskItem::StatusTextRole).toString(), QStringLiteral("Unknown"));
    QCOMPARE(m_model->runStatus(), 1);
    // The engine keeps a guarded pointer, which becomes null once the stopped job is deleted.
    QTRY_VERIFY(m_engine->converters.at(0).isNull());    // released after the stop
    // A second stop has nothing left to end.
    item->stop();
    QCOMPARE(stopped.size(), 1);
}

// Changes check boxes through setData on the _checkbox column while the first job holds. This
// shows how checking and unchecking change membership of the running run.
void TestTaskModel::checkingDuringRun()
{
    addDecks(3);
    m_engine->scripts = QStringList{"hold"};
    // Row 2 is unchecked before prepareRun, so it starts outside the run and can be added later.
    m_model->getItem(m_model->index(2, 0))->setCheckState(Qt::Unchecked);
    prepareRun();
    m_model->start(false);
    const QModelIndex third = m_model->index(2, m_model->columnOfKey(QStringLiteral("_checkbox")));
    const QModelIndex second = m_model->index(1, m_model->columnOfKey(QStringLiteral("_checkbox")));
    QVERIFY(m_model->setData(third, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(states().at(2), int(Zom::TaskWaiting));
    QVERIFY(m_model->setData(second, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(states().at(1), int(Zom::TaskIdle));
    // With setCheckStateOnly on, setData changes only the check mark. The row's state stays Idle,
    // so it does not join the run.
    m_model->setCheckStateOnly(true);
    QVERIFY(m_model->setData(second, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(states().at(1), int(Zom::TaskIdle));
    m_model->setCheckStateOnly(false);
    // The running task took part already: checking it again changes nothing.
    const QModelIndex first = m_model->index(0, m_model->columnOfKey(QStringLiteral("_checkbox")));
    QVERIFY(m_model->setData(first, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(states().at(0), int(Zom::TaskWorking));
    QVERIFY(!(m_model->flags(first) & Qt::ItemIsUserCheckable));
    // Ends the held job so it does not outlive the test.
    m_model->getItem(first)->stop();
}

// Covers the three kinds of status-bar text: the empty list, the checked summary, and the running
// text. Each count picks singular or plural on its own.
void TestTaskModel::progressTexts()
{
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Please add file(s)"));
    addDecks(1);
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Total: 1 Item, Checked: 1 Item"));
    addDecks(2);
    m_model->getItem(m_model->index(0, 0))->setCheckState(Qt::Unchecked);
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Total: 3 Items, Checked: 2 Items"));
    // Each count takes its own word.
    m_model->getItem(m_model->index(1, 0))->setCheckState(Qt::Unchecked);
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Total: 3 Items, Checked: 1 Item"));
    m_model->getItem(m_model->index(1, 0))->setCheckState(Qt::Checked);
    QStringList texts;
    // Collects the text after each info change and at the start, so the first entry is the summary
    // shown before the run began.
    connect(m_model, &ZomTaskItemModel::tpInfoChanged, this, [&] { texts << m_model->tpProgressText(); });
    connect(m_model, &ZomTaskItemModel::tpStarted, this, [&] { texts << m_model->tpProgressText(); });
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    prepareRun();
    m_model->start(false);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(texts.first(), QStringLiteral("Total: 3 Items, Checked: 2 Items"));
    QVERIFY(texts.contains(QStringLiteral("Start Converting")));
    const QRegularExpression running(
        QStringLiteral("^<b>Completed (\\d+\\.\\d)%, Time Left:(\\d\\d:\\d\\d:\\d\\d|--:--:--)</b>\\|Current Item:"));
    int runningTexts = 0;
    for (const QString &t : qAsConst(texts)) {
        const auto match = running.match(t);
        if (!match.hasMatch())
            continue;
        ++runningTexts;
        QVERIFY(match.captured(1).toDouble() <= 100.0);
    }
    QVERIFY(runningTexts > 0);
    m_model->on_AllItemsFinished();
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Conversion Completed"));
}

// Here elapsed is in hundredths of a second, as the row names show: 12000 is 120 s. The time left
// is the elapsed time scaled by the share still to do over the share done since base, truncated to
// whole seconds. Example: 120 * (1 - 0.4567) / 0.4567 = 142.75, shown as 00:02:22. Since a base of
// 0.5, 0.25 done in 60 s leaves 0.25, which is 60 s. No progress past the base gives dashes.
void TestTaskModel::timeLeft_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("base");
    QTest::addColumn<QString>("text");
    QTest::newRow("45.7 % after 120 s") << qint64(12000) << 0.4567 << 0.0 << "00:02:22";
    QTest::newRow("half after a minute") << qint64(6000) << 0.5 << 0.0 << "00:01:00";
    QTest::newRow("finished") << qint64(6000) << 1.0 << 0.0 << "00:00:00";
    QTest::newRow("a quarter since the base at a half") << qint64(6000) << 0.75 << 0.5 << "00:01:00";
    QTest::newRow("nothing since the base") << qint64(6000) << 0.3 << 0.3 << "--:--:--";
    QTest::newRow("behind the base") << qint64(6000) << 0.3 << 0.5 << "--:--:--";
}

void TestTaskModel::timeLeft()
{
    QFETCH(qint64, elapsed);
    QFETCH(double, progress);
    QFETCH(double, base);
    QFETCH(QString, text);
    QCOMPARE(ZomTaskItemModel::timeLeftText(elapsed, progress, base), text);
}

void TestTaskModel::timeLeftFollowsTheRun_data()
{
    // Three checked tasks; every job holds at 20 % until the step says.
    // The time left is what the run's share done since the clock was last
    // reset (the run's start, a failure) takes for the share still to do;
    // a failed task counts as finished.
    QTest::addColumn<RunSteps>("steps");
    // The expected completed percentage, as shown, with one decimal.
    QTest::addColumn<QString>("completed");
    // Expected seconds left. The test allows 1 s either way because the text shows whole seconds.
    QTest::addColumn<double>("secondsLeft");
    using A = RunAct;
    QTest::newRow("done, pending") << RunSteps{{0, A::Start, 0}, {60000, A::Done, 0}, {90000, A::Progress, 0.5}}
                                   << "50.0" << 90.0;
    // From 100 s: 2/3 done; at 160.1 s: 2.25/3, so 0.25/3 in 60.1 s for 0.75/3.
    QTest::newRow("done, failed at 20 %, pending")
        << RunSteps{{0, A::Start, 0}, {60000, A::Done, 0}, {100000, A::Fail, 0.2}, {160100, A::Progress, 0.25}}
        << "75.0" << 180.3;
    QTest::newRow("done, failed at 90 %, pending")
        << RunSteps{{0, A::Start, 0}, {60000, A::Done, 0}, {100000, A::Fail, 0.9}, {160100, A::Progress, 0.25}}
        << "75.0" << 180.3;
    // From 40 s: 1/3 done; at 112.3 s: 2.25/3, so 1.25/3 in 72.3 s for 0.75/3.
    QTest::newRow("failed at 50 %, done, pending")
        << RunSteps{{0, A::Start, 0}, {40000, A::Fail, 0.5}, {100000, A::Done, 0}, {112300, A::Progress, 0.25}}
        << "75.0" << 43.4;
    // The new run has two tasks left and starts its own clock: 0.15 in 30.2 s
    // for 0.85; the hour in between is no part of it.
    QTest::newRow("stopped, then a new run")
        << RunSteps{{0, A::Start, 0}, {60000, A::Done, 0}, {90000, A::Stop, 0}, {3690000, A::Start, 0},
                    {3720200, A::Progress, 0.3}}
        << "15.0" << 171.1;
    // 50 % after 10 min, an hour's pause: the 10 min still due, not 70.
    QTest::newRow("paused for an hour")
        << RunSteps{{0, A::Start, 0}, {300000, A::Done, 0}, {600000, A::Progress, 0.5}, {600000, A::Pause, 0},
                    {4200000, A::Resume, 0}, {4200000, A::Progress, 0.503}}
        << "50.1" << 597.6;
}

// Replays the steps on a fake clock through a real ZomTaskItemView. Between steps it waits until
// the running job has reached its hold, so each signal lands on a settled job.
void TestTaskModel::timeLeftFollowsTheRun()
{
    QFETCH(RunSteps, steps);
    QFETCH(QString, completed);
    QFETCH(double, secondsLeft);
    addDecks(3);
    ZomTaskItemView view(nullptr, false);
    view.setModel(m_model);
    qint64 now = 0;
    // Every time the model reads comes from now, which only the steps move. So real test time adds
    // nothing to the estimates.
    m_model->setRunClock([&now] { return now; });
    m_engine->scripts = QStringList{"hold", "hold", "hold", "hold"};
    // Finds the first row in TaskWorking, or returns null when no job is running.
    const auto working = [this]() -> ZomTaskItem * {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            ZomTaskItem *item = m_model->getItem(m_model->index(r, 0));
            if (item->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskWorking)
                return item;
        }
        return nullptr;
    };
    // The running job has played its script up to its hold.
    const auto held = [&] {
        ZomTaskItem *item = working();
        return item && item->progressFraction() >= 0.2 && !item->statusText().isEmpty();
    };
    for (const RunStep &step : qAsConst(steps)) {
        if (step.act != RunAct::Start && step.act != RunAct::Resume)
            QTRY_VERIFY(held());
        now = step.ms;
        // Steps act on the newest converter, the job of the task now running. It is null only
        // before the first start.
        ZoFakeConverter *job = m_engine->converters.isEmpty() ? nullptr : m_engine->converters.last().data();
        switch (step.act) {
        case RunAct::Start:
            prepareRun();
            m_model->start(false);
            break;
        case RunAct::Progress:
            emit job->convertProgress(step.progress);
            break;
        case RunAct::Done:
            emit job->convertProgress(1.0);
            // Progress is reported first at 1.0, then the job ends with exit code 0. The Fail act
            // ends with code 1 instead.
            emit job->convertFinished(0, QProcess::NormalExit);
            break;
        case RunAct::Fail:
            emit job->convertProgress(step.progress);
            emit job->convertFinished(1, QProcess::NormalExit);
            break;
        case RunAct::Stop:
            // What the window's Stop does.
            m_model->changeConvertBtnStatus(3);
            m_model->setRunPhase(0);
            view.stopTp();
            break;
        case RunAct::Pause:
            view.pauseTp();
            break;
        case RunAct::Resume:
            view.startTp(true);
            break;
        }
    }
    const QRegularExpression shown(QStringLiteral("^<b>Completed (\\d+\\.\\d)%, Time Left:([^<]*)</b>"));
    const QRegularExpressionMatch match = shown.match(m_model->tpProgressText());
    QVERIFY2(match.hasMatch(), qPrintable(m_model->tpProgressText()));
    QCOMPARE(match.captured(1), completed);
    const int left = clockSeconds(match.captured(2));
    QVERIFY2(left >= 0 && qAbs(left - secondsLeft) <= 1.0,
             qPrintable(QStringLiteral("%1 left, %2 s expected").arg(match.captured(2)).arg(secondsLeft)));
    // Stops the job that is still held so the test ends without a running converter.
    working()->stop();
}

// Chunks are fed in order. log lists the lines the parser writes, and status lists the texts it
// marks as status events. A line is written only after a different line follows it, because
// repeats are folded first. So a final B stays unwritten, and three A's become one red line
// "repeat for 2 times". Text ending in \r, and |ppt>>> messages with the prefix removed, go to the
// status list only.
void TestTaskModel::logFolding_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("status");
    QTest::newRow("encoder progress") << QList<QByteArray>{"frame= 5 time=00:00:01.00 bitrate= 9.0kbits/s  \r"}
                                      << QStringList{} << QStringList{"frame= 5 time=00:00:01.00 bitrate= 9.0kbits/s"};
    QTest::newRow("engine message and noise")
        << QList<QByteArray>{"|ppt>>> slide 2 of 3\n|Time>>>12\nPress [q] to stop\n"} << QStringList{}
        << QStringList{" slide 2 of 3"};
    QTest::newRow("line over two chunks") << QList<QByteArray>{"Input #0, ima", "ge2\nB\n"}
                                          << QStringList{"Input #0, image2<br>\n"} << QStringList{};
    QTest::newRow("three times A then B")
        << QList<QByteArray>{"A\nA\nA\nB\n"}
        << QStringList{"<font color=\"#FF0000\">A</font> <b>(repeat for 2 times)</b><br>\n"} << QStringList{};
    QTest::newRow("A then B") << QList<QByteArray>{"A\nB\n"} << QStringList{"A<br>\n"} << QStringList{};
    QTest::newRow("markup escaped") << QList<QByteArray>{"<stdin>: & done\nnext\n"}
                                    << QStringList{"&lt;stdin&gt;: &amp; done<br>\n"} << QStringList{};
}

void TestTaskModel::logFolding()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, log);
    QFETCH(QStringList, status);
    ZoConvertLogParser parser;
    QStringList written, statusLines;
    // written gathers across calls, so a line split over two chunks is joined, as the "Input #0,
    // image2" row shows.
    for (const QByteArray &chunk : chunks) {
        for (const auto &e : parser.parse(chunk, written)) {
            if (e.status)
                statusLines << e.text;
        }
    }
    QCOMPARE(written, log);
    QCOMPARE(statusLines, status);
}

// The failing job's held-back last line is still written when it ends, followed by a line with its
// exit code. The second job's log must not contain any of it.
void TestTaskModel::lastLogLineOfJobIsWritten()
{
    addDecks(2);
    m_engine->scripts = QStringList{"fail", "ok"};
    QStringList relayed;
    connect(m_model, &ZomTaskItemModel::logTextReady, this, [&](const QString &t, ZomTaskItem *) { relayed << t; });
    prepareRun();
    m_model->start(false);
    QTRY_COMPARE(m_model->runPhase(), 0);
    const QStringList first = m_model->getItem(m_model->index(0, 0))->itemData()->logLines;
    QCOMPARE(first, (QStringList{
                        "<font color=\"#FF0000\">Unknown encoder 'nosuchcodec'</font> <b>(repeat for 1 times)</b><br>\n",
                        "The conversion ended with code 1.<br>\n"}));
    // The next job's log starts clean.
    const QStringList second = m_model->getItem(m_model->index(1, 0))->itemData()->logLines;
    QCOMPARE(second, (QStringList{"merge keeps the video stream<br>\n"}));
    // logTextReady must have passed the first job's folded line on to listeners.
    QVERIFY(relayed.contains(first.at(0)));
    QCOMPARE(m_model->getItem(m_model->index(1, 0))->statusText(),
             QStringLiteral("frame=  10 fps=5 q=2.0 size=  1kB time=00:00:01.00 bitrate= 8.0kbits/s"));
}

// Drags rows 1 to 3 across all their columns. The payload holds one key and row per dragged row,
// not per cell, and the row numbers run 1, 2, 3.
void TestTaskModel::dragPayloadOfKeys()
{
    addDecks(4);
    QList<ZomTaskItem *> before;
    for (int r = 0; r < 4; ++r)
        before << m_model->getItem(m_model->index(r, 0));
    QModelIndexList dragged;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            dragged << m_model->index(r, c);
    }
    std::unique_ptr<QMimeData> mime(m_model->mimeData(dragged));
    QCOMPARE(mime->formats(), QStringList{QStringLiteral("application/vorpane-item-drop")});
    QByteArray bytes = mime->data(QStringLiteral("application/vorpane-item-drop"));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QStringList keys;
    while (!stream.atEnd()) {
        QString key;
        qint32 row;
        stream >> key >> row;
        keys << key;
        QCOMPARE(row, keys.size());
    }
    QCOMPARE(keys, (QStringList{before[1]->key(), before[2]->key(), before[3]->key()}));
    // Dropping at row 0 inserts the three rows there, which pushes the sources down to rows 4 to
    // 6. The check below expects them in reverse order before the untouched first row.
    QVERIFY(m_model->dropMimeData(mime.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    // The view then removes the source rows, now at 4 to 6.
    QVERIFY(m_model->removeRows(4, 3));
    QList<ZomTaskItem *> after;
    for (int r = 0; r < m_model->rowCount(); ++r)
        after << m_model->getItem(m_model->index(r, 0));
    // Pointer equality shows the same items were moved, not copied.
    QCOMPARE(after, (QList<ZomTaskItem *>{before[3], before[2], before[1], before[0]}));
    QCOMPARE(after[0]->url(), before[3]->url());    // moved, not deleted
    QVERIFY(m_model->removeRows(0, 1));
    QCOMPARE(m_model->rowCount(), 3);
}

// Each payload must be refused: the wrong MIME type, bytes that are not the key/row records, a key
// not in the list, empty data, or one key listed twice.
void TestTaskModel::foreignPayloadsRefused_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("other type") << "text/plain" << QByteArray("0");
    QTest::newRow("raw address") << "application/vorpane-item-drop" << QByteArray::fromHex("0000000012345678");
    QTest::newRow("unknown key") << "application/vorpane-item-drop" << payload({{"0101010101010_99999", 0}});
    QTest::newRow("empty") << "application/vorpane-item-drop" << QByteArray();
    QTest::newRow("twice the same") << "application/vorpane-item-drop" << QByteArray("twice");
}

void TestTaskModel::foreignPayloadsRefused()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    addDecks(2);
    const QString first = m_model->getItem(m_model->index(0, 0))->key();
    // The duplicate-key payload needs a real key, which exists only after addDecks, so it is built
    // here in place of the "twice" marker.
    if (bytes == "twice")
        bytes = payload({{first, 0}, {first, 0}});
    QMimeData mime;
    mime.setData(format, bytes);
    // A refused drop must leave both the row count and the first row unchanged.
    QVERIFY(!m_model->dropMimeData(&mime, Qt::MoveAction, 0, 0, QModelIndex()));
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->getItem(m_model->index(0, 0))->key(), first);
    // Ordinary removals still delete.
    QVERIFY(m_model->removeRows(1, 1));
    QCOMPARE(m_model->rowCount(), 1);
}

// An index from another model resolves to the root item, and data() for it is empty. A task item
// never inserted has no valid index.
void TestTaskModel::foreignIndexes()
{
    addDecks(2);
    QStandardItemModel other(3, 3);
    QCOMPARE(m_model->getItem(other.index(1, 1)), m_model->rootItem());
    QCOMPARE(m_model->getItem(QModelIndex()), m_model->rootItem());
    QCOMPARE(m_model->rowCount(QModelIndex()), 2);
    QCOMPARE(m_model->data(other.index(0, 0), Qt::DisplayRole), QVariant());
    auto *stray = new ZomTaskItem(QStringLiteral("/elsewhere.pptx"), m_model, nullptr);
    QVERIFY(!m_model->indexOfItem(stray).isValid());
    delete stray;
    ZomTaskItem *second = m_model->getItem(m_model->index(1, 0));
    QCOMPARE(m_model->indexOfItem(second).row(), 1);
}

// While a row is in state 2, 3 or 5, its name column loses ItemIsEditable. The root index accepts
// drops. The first two columns have no header text.
void TestTaskModel::busyTaskFlags()
{
    addDecks(1);
    ZomTaskItem *item = m_model->getItem(m_model->index(0, 0));
    const QModelIndex name = m_model->index(0, m_model->columnOfKey(QStringLiteral("name")));
    QVERIFY(m_model->flags(name) & Qt::ItemIsEditable);
    for (int busy : {2, 3, 5}) {
        item->setStatusData(busy, ZomTaskItem::StateRole);
        QVERIFY(!(m_model->flags(name) & Qt::ItemIsEditable));
    }
    QVERIFY(m_model->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    QCOMPARE(m_model->headerData(m_model->columnOfKey(QStringLiteral("Summary")), Qt::Horizontal).toString(),
             QStringLiteral("Summary"));
    QCOMPARE(m_model->headerData(0, Qt::Horizontal), QVariant());
    QCOMPARE(m_model->headerData(1, Qt::Horizontal), QVariant());
    QCOMPARE(m_model->headerData(m_model->columnOfKey(QStringLiteral("slider_count")), Qt::Horizontal).toString(),
             QStringLiteral("Slide Count"));
}

// With the 100 ms delay the import is still running when checked. All three files go through one
// add call, and rows stay in state 0 until the import finishes, then move to 1.
void TestTaskModel::importQueue()
{
    QSignalSpy added(m_model, &ZomTaskItemModel::itemsAdded);
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpItemFinished);
    ZoFakeImport::delayMs = 100;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << m_dir.filePath(QStringLiteral("import %1.pptx").arg(i));
        QFile f(files.last());
        f.open(QIODevice::WriteOnly);
        f.write("deck");
    }
    m_model->addFileItems(files, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    QCOMPARE(added.size(), 1);
    QCOMPARE(states(), (QList<int>{0, 0, 0}));
    QCOMPARE(m_engine->imports.size(), 1);
    QCOMPARE(m_engine->imports.at(0)->addCalls, 1);
    QCOMPARE(m_model->importState(), 1);
    // Asking for summaries with nothing new must not queue another add call on the running import.
    m_model->slotGetItemsSummary();    // nothing new: nothing queued
    QCOMPARE(m_engine->imports.at(0)->addCalls, 1);
    QTRY_COMPARE(m_model->importState(), 2);
    QCOMPARE(finished.size(), 3);
    QCOMPARE(states(), (QList<int>{1, 1, 1}));
    for (int r = 0; r < 3; ++r) {
        ZomTaskItem *item = m_model->getItem(m_model->index(r, 0));
        QCOMPARE(item->slideImages().size(), 3);
        // Each deck gets slideCount images stored under its work folder's image/ folder, and the
        // slide-count column shows "3".
        QVERIFY(item->slideImages().first().startsWith(item->workFolder() + QStringLiteral("image/")));
        QCOMPARE(item->slideWidth(), 640);
        QCOMPARE(item->itemData()->profileData.values.value(QStringLiteral("_ppt_time")), QVariant(true));
        QCOMPARE(m_model->data(m_model->index(r, m_model->columnOfKey(QStringLiteral("slider_count"))),
                               Qt::DisplayRole),
                 QVariant(QStringLiteral("3")));
    }
    QCOMPARE(m_engine->imports.size(), 1);    // the thread is reused
}

// The broken deck is created empty, unlike addDecks files, and is queued between two healthy
// batches. After the expected alert only the four healthy rows remain.
void TestTaskModel::failedImportRemoved()
{
    ZoScriptedAnswers answers;
    const QString broken = m_dir.filePath(QStringLiteral("broken deck.pptx"));
    QFile(broken).open(QIODevice::WriteOnly);
    answers.expectButton(QStringLiteral("box"), QMessageBox::Ok,
                         QStringLiteral("Error occurred when importing\"%1\"!\nThe file cannot be converted, and will be "
                                        "deleted from the list.\nPlease check the file format or content.")
                             .arg(broken));
    addDecks(2);
    m_model->addFileItems({broken}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    addDecks(2);
    QTRY_COMPARE(m_model->rowCount(), 4);
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    for (int r = 0; r < 4; ++r)
        QVERIFY(!m_model->getItem(m_model->index(r, 0))->url().contains(QLatin1String("broken")));
}

// Deletes the model while a 5-second import is still running. The import's guarded pointer must
// then be null, and no "Destroyed while thread" warning may be logged, which would mean a QThread
// was deleted while still running.
void TestTaskModel::closingDuringImport()
{
    ZoFakeImport::delayMs = 5000;
    const QString file = m_dir.filePath(QStringLiteral("slow.pptx"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("deck");
    m_model->addFileItems({file}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QString(), false);
    QTRY_VERIFY(m_engine->imports.at(0)->isRunning());
    g_warnings.clear();
    // The previous handler is put back right after the delete, so only warnings from the teardown
    // are collected.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QElapsedTimer clock;
    clock.start();
    delete m_model;
    m_model = nullptr;
    qInstallMessageHandler(previous);
    QVERIFY(m_engine->imports.at(0).isNull());
    for (const QString &w : qAsConst(g_warnings))
        QVERIFY2(!w.contains(QLatin1String("Destroyed while thread")), qPrintable(w));
}

void TestTaskModel::runStartedWhileImportEnds()
{
    ZoFakeImport::delayMs = 50;
    const QString file = m_dir.filePath(QStringLiteral("eager.pptx"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("deck");
    f.close();
    // The user starts the list as soon as the presentation shows its slides.
    connect(m_model, &ZomTaskItemModel::tpItemFinished, this, [this] {
        if (m_model->runPhase() != 0)
            return;
        prepareRun();
        m_model->start(false);
    });
    m_model->addFileItems({file});
    QTRY_COMPARE(states(), QList<int>{int(Zom::TaskDone)});
}

// The stored temporary folder belongs to someone else, would be made in a
// folder of someone else, or cannot be used: the run says so once and works
// in the user's own default folder. "<theirs>" is a folder of another user,
// open to all; the reason is what the message says of the stored folder.
void TestTaskModel::unusableTempFolderNamedAtConvert_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder of another user") << "<theirs>" << "is not used: it belongs to another user";
    QTest::newRow("not made yet in a folder of another user")
        << "<theirs>/work" << "is not used: it would be made in <theirs>, a folder of another user";
    QTest::newRow("a file at its name") << "<file>" << "cannot be used: it is not a folder";
    QTest::newRow("not made yet below a file") << "<file>/work" << "cannot be used: Not a directory";
}

void TestTaskModel::unusableTempFolderNamedAtConvert()
{
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString foreign = ZoTestEnv::othersFolder(dir.path());
    QVERIFY(!foreign.isEmpty());
    const QString file = ZoTestMounts::regularFile(dir.filePath(QStringLiteral("work.txt")));
    QVERIFY(!file.isEmpty());
    const auto placed = [&](QString text) {
        return text.replace(QStringLiteral("<theirs>"), foreign).replace(QStringLiteral("<file>"), file);
    };
    const QString key = QStringLiteral("comboBoxTempFolder_history");
    const QString kept = ZoPref::value(key).toString();
    // The stored folder is replaced for this test only, and the old value is restored once the run
    // has ended.
    ZoPref::setValue(key, placed(stored));
    addDecks(2);
    const QString ownDefault = QDir::tempPath() + QStringLiteral("/vorpane-%1/work").arg(::getuid());
    const QString text = QStringLiteral("The temporary folder %1 %2. The default folder %3 is used instead.")
                             .arg(placed(stored), placed(reason), ownDefault);
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("info"), QMessageBox::Ok, text);
    prepareRun();
    m_model->start(false);
    QTRY_VERIFY(m_model->runPhase() == 0);
    ZoPref::setValue(key, kept);
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    // Once for the run, not again before the second task.
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(states(), (QList<int>{6, 6}));
    for (int r = 0; r < 2; ++r) {
        const QString work = m_model->getItem(m_model->index(r, 0))->workFolder();
        QVERIFY2(work.startsWith(ownDefault + QLatin1Char('/')), qPrintable(work));
    }
    // Nothing was made in the other user's folder, and the program's log has
    // the refusal once, however often the folder was looked up.
    if (::getuid() == 0)
        QVERIFY(QDir(foreign).isEmpty());
    QFile log(ZoTestEnv::logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The message text must appear exactly once in the program's log file.
    QCOMPARE(log.readAll().count(text.toUtf8()), 1);
    // The message as the user meets it.
    ZoMessageBox box(ZoMessageBox::Plain, answers.asked().first().text, ZoPref::product_name(), QMessageBox::Ok,
                     nullptr, QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QString shot = stored.startsWith(QLatin1String("<theirs>")) ? QStringLiteral("of-another-user")
                                                                       : QStringLiteral("unusable");
    QVERIFY(box.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/temporary-folder-%1.png").arg(shot))));
    QCOMPARE(ZoGuiChecks::controlsWithoutAccessibleName(&box), QStringList());
}

// startQuick creates one converter right away and hands it the three imported images in one step.
// The show-start and profile signals must never fire, and the output lands directly in the item's
// work folder.
void TestTaskModel::quickConvertFromPictures()
{
    addDecks(1);
    ZomTaskItem *item = m_model->getItem(m_model->index(0, 0));
    item->itemData()->profileData.values.insert(QStringLiteral("s"), QStringLiteral("640x480"));
    QVERIFY(item->canQuickConvert());
    QSignalSpy counter(item, &ZomTaskItem::CiaItemConvertProfile);
    prepareRun();
    m_model->startQuick(false);
    QCOMPARE(m_engine->converters.size(), 1);
    ZoFakeConverter *converter = m_engine->converters.at(0);
    QVERIFY(converter);
    // The job's signals come from later turns of the event loop: the spy sees
    // a show the job plays at any time of its life.
    QSignalSpy showStarted(converter, &ZoPPTConveter::ConvertsampleThreadStart);
    // The job is handed the imported pictures at once, while it still lives.
    QVERIFY(converter->oneStep);
    QCOMPARE(converter->slides.size(), 3);
    QTRY_COMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
    QCOMPARE(showStarted.size(), 0);
    QCOMPARE(counter.size(), 0);
    QCOMPARE(item->outputFilePath(), item->workFolder() + QStringLiteral("deck 0.mp4"));
}

ZO_TEST_MAIN(TestTaskModel)
#include "tst_taskmodel.moc"
