/*
 * Tests how a task item finishes a rehearsal recording, driving its slots directly instead of
 * running a real show. Each case builds a model holding one presentation task, seeds its work and
 * picture folders with empty files, and turns the afterdone_bool preference on. The case then
 * reports slide progress, optionally gives a panel answer, and ends the recording with a thread
 * code. It checks the signal code, the preference, and which files remain. The second test deletes
 * a recording and checks that its result columns go back to "-".
 */
#include "tasklistfixture.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

// What a task does when its recording ends: the question after a show left
// early, the codes it hands on, what stays of its working folder, and the
// deletion of a recording.
class TestTaskRecording : public QObject
{
    Q_OBJECT

private slots:
    void recordingEnds_data();
    void recordingEnds();
    void deleteRecording();
};

void TestTaskRecording::recordingEnds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("panelAnswer");   // -1 none, 0 not convert, 1 convert
    QTest::addColumn<int>("slide");         // of 10
    QTest::addColumn<int>("question");      // the answer, NoButton: not asked
    // The single int argument that Rehearsefinished is expected to carry.
    QTest::addColumn<int>("emitted");
    // True when the afterdone_bool preference should be turned off after the run.
    QTest::addColumn<bool>("afterDoneOff");
    // True when take.wav should be gone from the work folder.
    QTest::addColumn<bool>("folderEmptied");
    const int none = QMessageBox::NoButton;
    // Code 0 at slide 3 of 10 is an early stop, but the panel already said convert, so no question
    // is asked and 0 is emitted.
    QTest::newRow("stopped early, panel said convert") << 0 << 1 << 3 << none << 0 << false << false;
    QTest::newRow("stopped early, panel said no") << 0 << 0 << 3 << none << 103 << false << true;
    QTest::newRow("stopped early, no answer, convert") << 0 << -1 << 3 << int(QMessageBox::Save) << 0 << false << false;
    // No panel answer, so the question is asked; Abort turns into code 103, clears afterdone_bool
    // and empties the work folder.
    QTest::newRow("stopped early, no answer, not convert")
        << 0 << -1 << 3 << int(QMessageBox::Abort) << 103 << true << true;
    // Closing the question with Cancel is expected to behave like choosing to convert.
    QTest::newRow("stopped early, question closed: convert") << 0 << -1 << 3 << int(QMessageBox::Cancel) << 0 << false
                                                             << false;
    // Slide 10 of 10 counts as a full run, so no question is asked.
    QTest::newRow("ran to the end") << 0 << -1 << 10 << none << 0 << false << false;
    // A thread code of 102 is expected to be emitted unchanged.
    QTest::newRow("show aborted") << 102 << -1 << 3 << none << 102 << true << true;
    QTest::newRow("declined") << 103 << 0 << 3 << none << 103 << false << true;
}

void TestTaskRecording::recordingEnds()
{
    QFETCH(int, code);
    QFETCH(int, panelAnswer);
    QFETCH(int, slide);
    QFETCH(int, question);
    QFETCH(int, emitted);
    QFETCH(bool, afterDoneOff);
    QFETCH(bool, folderEmptied);
    QTemporaryDir dir;
    ZomTaskItemModel model;
    addTaskListColumns(&model);
    model.addFileItems({dir.path() + QStringLiteral("/talk.pptx")}, QModelIndex(), QStringLiteral("transcode"),
                       QVariant(), QStringLiteral("ppt"), true);
    ZomTaskItem *task = model.getItem(model.index(0, 0));
    const QString work = task->workFolder();
    const QString picture = task->imageFolder() + QStringLiteral("1.bmp");
    // Creates an empty slide picture so the test can check that it survives the cleanup.
    QFile(picture).open(QIODevice::WriteOnly);
    QFile wav(work + QStringLiteral("take.wav"));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.close();
    // Starts from true so that any clearing by the task can be seen.
    ZoPref::setValue(QStringLiteral("afterdone_bool"), true);

    ZoScriptedAnswers answers;
    // Rows that expect the question script the answer here; the pending() check below requires it
    // to be used.
    if (question != QMessageBox::NoButton)
        answers.expectButton(QStringLiteral("ZoMsgRehearse"), question, QString(), ZoPref::product_name());
    QSignalSpy finished(task, &ZomTaskItem::Rehearsefinished);
    QSignalSpy declined(task, &ZomTaskItem::RehearseResultError);
    // Reports the last slide reached out of 10, which decides whether the show counts as ended
    // early.
    task->on_ItemConvertSlidesIndex(slide, 10);
    if (panelAnswer >= 0)
        task->on_RehearseResult(panelAnswer == 1);
    // RehearseResultError fires only when the panel answer was not to convert.
    QCOMPARE(declined.count(), panelAnswer == 0 ? 1 : 0);
    // Ends the recording last, after the progress and any panel answer are already set.
    task->on_RehearseThreadFinish(code);

    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), emitted);
    QCOMPARE(ZoPref::value(QStringLiteral("afterdone_bool")).toBool(), !afterDoneOff);
    QCOMPARE(QFile::exists(work + QStringLiteral("take.wav")), !folderEmptied);
    QVERIFY(QFile::exists(picture));   // the exported slide pictures always stay
}

void TestTaskRecording::deleteRecording()
{
    QTemporaryDir dir;
    ZomTaskItemModel model;
    addTaskListColumns(&model);
    model.addFileItems({dir.path() + QStringLiteral("/talk.pptx")}, QModelIndex(), QStringLiteral("transcode"),
                       QVariant(), QStringLiteral("ppt"), true);
    ZomTaskItem *task = model.getItem(model.index(0, 0));
    // Fills both result columns so the "-" checks below show they were reset.
    task->itemData()->setValue(QStringLiteral("duration"), QStringLiteral("00:00:12.00"));
    task->itemData()->setValue(QStringLiteral("outsize"), 1234);
    const QString work = task->workFolder();
    QFile(work + QStringLiteral("1.bzp")).open(QIODevice::WriteOnly);
    const QString picture = task->imageFolder() + QStringLiteral("1.bmp");
    QFile(picture).open(QIODevice::WriteOnly);
    // Should remove the recording file but keep the picture folder's contents.
    task->on_DelRehearseResult();
    QVERIFY(!QFile::exists(work + QStringLiteral("1.bzp")));
    QVERIFY(QFile::exists(picture));
    QCOMPARE(model.data(model.index(0, model.columnOfKey(QStringLiteral("duration"))), Qt::DisplayRole).toString(),
             QStringLiteral("-"));
    QCOMPARE(model.data(model.index(0, model.columnOfKey(QStringLiteral("outsize"))), Qt::DisplayRole).toString(),
             QStringLiteral("-"));
}

ZO_TEST_MAIN(TestTaskRecording)

#include "tst_taskrecording.moc"
