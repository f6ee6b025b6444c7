/*
 * Runs a conversion over the model's checked tasks one at a time. A start walks the rows once. A
 * fresh start begins the first checked Waiting task, and a resume wakes the first Pending or
 * Paused one. When a task's process exits normally, on_ConvertsampleFinished uses m_runPhase to
 * call startNext or startNextQuick, whose walk starts the next unstarted checked task or calls
 * endRun. The output and temporary folders are rechecked before every start, and task signals keep
 * the counters, m_runStatus and the per-task m_runEntries from which overallProgress and
 * tpProgressText build the fraction, time left and status text.
 */
#include "zomtaskitemmodel.h"

#include "pptsummarythread.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zopref.h"
#include "zotexts.h"
#include "vorpaneunits.h"

// ---- folder checks --------------------------------------------------------

QString ZomTaskItemModel::outputFoldersProblem(bool *alert, QString *note) const
{
    // The lambda fills both out-parameters and returns the message, so each refusal reports its
    // text, whether it is shown as an alert or as plain information, and the short status-bar note
    // together. Both pointers must be valid; on success neither is written, so callers initialise
    // them.
    const auto refuse = [alert, note](bool isAlert, const QString &text, const QString &what) {
        *alert = isAlert;
        *note = what;
        return text;
    };
    // The folder last chosen in the destination box is checked, falling back to the default output
    // folder when no history is saved.
    const QString output = ZoPref::value(QStringLiteral("comboBoxDestOutput_history"),
                                         Vorpaneunits::GetDefaultOutputFolder())
                               .toString();
    // The name is checked before anything is created on disk from it.
    if (!Vorpaneunits::IsFolderNameValid(output))
        return refuse(true, tr("Your selected path is incorrect, please select again."),
                      tr("Stopped: the output folder is incorrect."));
    // A folder typed but not there yet is made, as the default one is.
    Vorpaneunits::CreateFolder(output);
    // Writability is tested only after the folder has been made: one that did not exist yet would
    // fail this test.
    if (!Vorpaneunits::IsFolderWritable(output))
        return refuse(true, tr("Your selected path is not writable, please select again."),
                      tr("Stopped: the output folder is not writable."));
    // Only the temporary folder's name is tested here; startWalk asks GetTempFolder again for its
    // own message.
    const QString temp = Vorpaneunits::GetTempFolder();
    if (!Vorpaneunits::IsFolderNameValid(temp))
        return refuse(true, tr("Your selected path is incorrect, please select again."),
                      tr("Stopped: the temporary folder is incorrect."));
    // Lack of space is told as information, not as an alert; an empty string from DiskSpaceProblem
    // means there is room.
    const QString noRoom = Vorpaneunits::DiskSpaceProblem();
    if (!noRoom.isEmpty())
        return refuse(false, noRoom, tr("Stopped: not enough free space."));
    return QString();
}

// Returns true when every folder is usable; otherwise shows the problem and returns false,
// dropping the status-bar note.
bool ZomTaskItemModel::checkOutputFolders()
{
    bool alert = false;
    QString note;
    const QString problem = outputFoldersProblem(&alert, &note);
    if (problem.isEmpty())
        return true;
    tellFolderProblem(problem, alert);
    return false;
}

// An alert box for a bad or unwritable folder, an information box for lack of space, as
// outputFoldersProblem chose.
void ZomTaskItemModel::tellFolderProblem(const QString &problem, bool alert)
{
    if (alert)
        ZoMessageBox::alert(problem, ZoPref::product_name(), m_parentWidget, true);
    else
        ZoMessageBox::info(problem, ZoPref::product_name(), m_parentWidget, true);
}

// The checked tasks that have not started yet leave the run.
void ZomTaskItemModel::unqueueWaitingTasks(const QModelIndex &parent)
{
    for (int r = 0; r < rowCount(parent); ++r) {
        ZomTaskItem *item = getItem(index(r, 0, parent));
        const int state = item->statusData(ZomTaskItem::StateRole).toInt();
        if (item->checkState() == Qt::Checked && (state == Zom::TaskWaiting || state == Zom::TaskPending)) {
            // Queued but never run: it leaves without counting as finished.
            m_runEntries.remove(item);
            // Done after the removal: should on_statusChanged see this Idle change, the entry is
            // already gone, so its 100% branch does not fire. Only direct children of parent are
            // visited, with rowCount read anew each turn.
            item->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
        }
    }
}

// ---- starting -------------------------------------------------------------

template <typename Start>
void ZomTaskItemModel::startWalk(bool resume, const QModelIndex &parent, bool quick, Start startTask)
{
    if (resume) {
        bool alert = false;
        QString note;
        const QString problem = outputFoldersProblem(&alert, &note);
        if (!problem.isEmpty()) {
            // The paused job is whole: the run stays paused, to be resumed once
            // the folder is usable again, or stopped.
            for (int r = 0; r < rowCount(parent); ++r) {
                ZomTaskItem *item = getItem(index(r, 0, parent));
                // Pending rows the view queued for resuming go back to Paused; m_runStatus and
                // m_runPhase are left untouched.
                if (item->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskPending)
                    item->setStatusData(Zom::TaskPaused, ZomTaskItem::StateRole);
            }
            tellFolderProblem(problem, alert);
            return;
        }
    } else if (!checkOutputFolders()) {
        // A refused fresh start queues nothing: its Waiting rows go back to Idle, m_runStatus 1
        // makes tpProgressText show the item totals, and the phase returns to 0.
        unqueueWaitingTasks(parent);
        m_runStatus = 1;
        m_runPhase = 0;
        m_balanceThread->setSampleState(2);
        return;
    }
    // Only a fresh start forgets the previous run's end note; a resume keeps it for runEndText.
    if (!resume)
        m_runEndNote.clear();
    // Said once a run, not before each task; the run goes on in the default folder.
    QString refusal;
    // GetTempFolder fills refusal when it has something to report; the message is shown only on a
    // fresh start.
    Vorpaneunits::GetTempFolder(&refusal);
    if (!resume && !refusal.isEmpty())
        ZoMessageBox::info(refusal, ZoPref::product_name(), m_parentWidget, true);
    for (int r = 0; r < rowCount(parent); ++r) {
        ZomTaskItem *item = getItem(index(r, 0, parent));
        const int state = item->statusData(ZomTaskItem::StateRole).toInt();
        const bool checked = item->checkState() == Qt::Checked;
        if (!resume) {
            // A fresh start takes the first checked Waiting row and returns after it. With A
            // unchecked and B and C checked and Waiting, B starts and m_runList holds only B; when
            // B's process ends, nextWalk skips B's key and starts C.
            if (!checked || state != Zom::TaskWaiting)
                continue;
            m_runPhase = quick ? 3 : 2;
            m_runList = QStringList{item->key()};
            // Entries are cleared and progress is emitted before the task starts, so the bar
            // restarts from the tasks now checked.
            m_runEntries.clear();
            emit tpInfoChanged(overallProgress());
            startTask(item);
            return;
        }
        // A resume wakes the first Pending or Paused row. Unchecked rows are skipped except in a
        // normal resume during phase 4, which on_RehearseThreadFinish set; phase 4 is then kept,
        // so the finish still goes through its own branch of on_ConvertsampleFinished.
        if (state != Zom::TaskPending && state != Zom::TaskPaused)
            continue;
        if (!checked && (quick || m_runPhase != 4))
            continue;
        if (quick)
            m_runPhase = 3;
        else if (m_runPhase != 4)
            m_runPhase = 2;
        // Written directly, not through changeConvertBtnStatus, so no setConvertBtnStatus signal
        // is emitted here, and a later changeConvertBtnStatus(1) emits nothing either.
        m_convertButtonState = 1;
        item->setStatusData(Zom::TaskWorking, ZomTaskItem::StateRole);
        item->resume();
        return;
    }
}

void ZomTaskItemModel::start(bool resume, const QModelIndex &parent)
{
    // Normal conversion; startQuick below differs only in the quick flag and in calling
    // startQuickConvert.
    startWalk(resume, parent, false, [](ZomTaskItem *item) { item->startPPTConvert(); });
}

void ZomTaskItemModel::startQuick(bool resume, const QModelIndex &parent)
{
    startWalk(resume, parent, true, [](ZomTaskItem *item) { item->startQuickConvert(); });
}

// The first checked Waiting task not yet run starts; a walk that finds none
// ends the run, whatever the last row holds.
template <typename Start>
void ZomTaskItemModel::nextWalk(const QModelIndex &parent, Start startTask)
{
    bool alert = false;
    QString note;
    // Checked again before every next task, since a folder can become unusable or full while the
    // run goes on.
    const QString problem = outputFoldersProblem(&alert, &note);
    if (!problem.isEmpty()) {
        // The run ends here as a finished one does, without the after-done
        // action; the status bar and the message tell why.
        unqueueWaitingTasks(parent);
        // The note becomes the first part of runEndText; the message box comes last, after endRun
        // has made the run's state final.
        ZoPref::setValue(QStringLiteral("afterdone_bool"), 0);
        m_runEndNote = note;
        ZO_LOG_POS("ZomTaskItemModel::nextWalk");
        writeLog("%s", problem.toUtf8().constData());
        endRun();
        tellFolderProblem(problem, alert);
        return;
    }
    for (int r = 0; r < rowCount(parent); ++r) {
        ZomTaskItem *item = getItem(index(r, 0, parent));
        // Keys already in m_runList were started in this run and are skipped, so a task set back
        // to Waiting is not started twice. A checked Waiting row starts and joins the list; a
        // checked Pending row is resumed without joining it.
        if (m_runList.contains(item->key()) || item->checkState() != Qt::Checked)
            continue;
        const int state = item->statusData(ZomTaskItem::StateRole).toInt();
        if (state == Zom::TaskWaiting) {
            m_runList.append(item->key());
            m_convertButtonState = 0;
            startTask(item);
            return;
        }
        if (state == Zom::TaskPending) {
            m_convertButtonState = 1;
            item->resume();
            return;
        }
    }
    endRun();
}

void ZomTaskItemModel::startNext(const QModelIndex &parent)
{
    nextWalk(parent, [](ZomTaskItem *item) { item->startPPTConvert(); });
}

void ZomTaskItemModel::startNextQuick(const QModelIndex &parent)
{
    nextWalk(parent, [](ZomTaskItem *item) { item->startQuickConvert(); });
}

void ZomTaskItemModel::endRun()
{
    // Progress is forced to 1.0 whatever overallProgress would give. m_runStatus is not changed
    // here; on_AllItemsFinished sets it to 4.
    emit tpInfoChanged(1.0);
    emit tpFinished();
    m_startedCount = 0;
    m_runPhase = 0;
    m_balanceThread->setSampleState(2);
    changeConvertBtnStatus(4);
    m_runList.clear();
}

void ZomTaskItemModel::changeConvertBtnStatus(int status)
{
    // Emits only on a real change compared with m_convertButtonState, which other methods also
    // write directly.
    if (status == m_convertButtonState)
        return;
    m_convertButtonState = status;
    emit setConvertBtnStatus(status);
}

void ZomTaskItemModel::clearRunProgress()
{
    // Unlike endRun, it emits neither tpFinished nor progress, and sets sample state 0 rather than
    // 2.
    m_runEntries.clear();
    m_runPhase = 0;
    m_startedCount = 0;
    m_balanceThread->setSampleState(0);
}

void ZomTaskItemModel::onQuickSampleStarted()
{
    // Unlike on_ConvertsampleThreadStart, which emits SummaryThreadFinished only for import state
    // 2, this also emits it for state 0.
    m_runPhase = 3;
    if (m_importState == 2 || m_importState == 0)
        emit SummaryThreadFinished();
    m_balanceThread->setSampleState(1);
}

// ---- task signals ---------------------------------------------------------

void ZomTaskItemModel::on_ConvertsampleFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (exitStatus == QProcess::NormalExit && exitCode == 0) {
        // A clean exit continues according to the phase. Phases 2 and 3 walk on to the next task.
        // Phase 4 closes the single conversion started after a recording without endRun's clearing
        // of the run list. Phase 0 only sets the sample state, and phase 1 does nothing.
        switch (m_runPhase) {
        case 2:
            startNext(QModelIndex());
            break;
        case 3:
            startNextQuick(QModelIndex());
            break;
        case 4:
            emit tpFinished();
            m_runPhase = 0;
            changeConvertBtnStatus(4);
            m_balanceThread->setSampleState(2);
            break;
        case 0:
            m_balanceThread->setSampleState(2);
            break;
        default:
            break;
        }
        return;
    }
    // A crashed conversion stops the run.
    if (exitCode != 0)
        m_runStatus = 1;
    // In both abnormal cases the phase and started count are reset, so on_tpStarted treats the
    // next start as a new run; m_runStatus becomes 1 only when the exit code is nonzero.
    m_runPhase = 0;
    m_startedCount = 0;
    m_balanceThread->setSampleState(2);
}

void ZomTaskItemModel::on_tpStarted(ZomTaskItem *)
{
    m_runStatus = 2;
    // Only the first task of a run (started count zero or below) resets the counts, restarts the
    // clock and emits tpStarted. Outside phase 4 the count is not lowered per finished task, so
    // later tasks of the same run pass over this block.
    if (m_startedCount <= 0) {
        m_doneCount = m_failedCount = m_failedTasks = 0;
        m_runStartMs = m_runClock();
        m_progressBase = 0;
        emit tpStarted();
    }
    ++m_startedCount;
    ++m_runningCount;
}

void ZomTaskItemModel::on_tpFinished(ZomTaskItem *ti)
{
    const int state = ti->statusData(ZomTaskItem::StateRole).toInt();
    if (state == Zom::TaskFailed || state == Zom::TaskAbort)
        ++m_failedTasks;
    if (ti->statusData(ZomTaskItem::ResultRole).toInt() == ResultDone) {
        ++m_doneCount;
    } else {
        ++m_failedCount;
        // The estimate starts again from what the run has done by now.
        m_runStartMs = m_runClock();
        // Example: a failure at 0.40 makes 0.40 the base, so timeLeftText later rates only the
        // progress since then against the time since then.
        m_progressBase = overallProgress();
    }
    // Only a phase-4 task lowers the started count; in other phases it stays up until endRun,
    // clearRunProgress or on_tpStop clears it.
    if (m_runPhase == 4)
        --m_startedCount;
    --m_runningCount;
    emit tpItemFinished();
}

void ZomTaskItemModel::on_tpPaused()
{
    --m_runningCount;
    ++m_pausedCount;
    // When several tasks pause, only the first pause of the run records the time, so the pause
    // span starts at the earliest one.
    if (m_runStatus != 3)
        m_pauseStartMs = m_runClock();
    m_runStatus = 3;
}

void ZomTaskItemModel::on_tpResumed()
{
    // Only a resume out of status 3 shifts the clock. Example: started at 1000, paused at 5000,
    // resumed at 8000; the start moves to 4000, so elapsed time leaves out the 3000 paused. -1
    // marks an unset time.
    if (m_runStatus == 3) {
        m_runStatus = 2;
        // The time left is reckoned from working time: the pause is no part of it.
        if (m_runStartMs >= 0 && m_pauseStartMs >= 0)
            m_runStartMs += m_runClock() - m_pauseStartMs;
        m_pauseStartMs = -1;
    }
    ++m_runningCount;
    --m_pausedCount;
}

void ZomTaskItemModel::on_tpStop()
{
    // Nothing starts the next task after a stop: the next start begins a run.
    m_startedCount = 0;
    m_runStatus = 1;
    // With the entries cleared, overallProgress counts only checked, not-Done tasks, all at zero.
    m_runEntries.clear();
    emit tpInfoChanged(overallProgress());
}

void ZomTaskItemModel::on_tpInfoClear()
{
    m_runEntries.clear();
    emit tpInfoChanged(overallProgress());
}

void ZomTaskItemModel::on_tpInfoChanged(ZomTaskItem *ti)
{
    // Progress reported while not running is ignored; a task's entry is created on its first
    // report through operator[].
    if (m_runStatus != 2)
        return;
    const double percent = ti->progressFraction() * 100;
    m_runEntries[ti].percent = percent;
    emit tpInfoChanged(overallProgress());
    emit dataChanged(QModelIndex(), QModelIndex());
}

void ZomTaskItemModel::on_statusChanged(ZomTaskItem *ti, Zom::TaskFile newState, Zom::TaskFile)
{
    // Entering Waiting creates or resets the task's entry, so a queued task counts at zero from
    // the start; only Waiting and Idle changes emit progress.
    if (newState == Zom::TaskWaiting) {
        RunEntry &e = m_runEntries[ti];
        e.percent = 0;
        e.duration = ti->itemData()->clippedDuration();
    } else if (newState == Zom::TaskIdle) {
        // A task that leaves the run counts as finished with it.
        if (m_runEntries.contains(ti))
            m_runEntries[ti].percent = 100;
    } else {
        return;
    }
    emit tpInfoChanged(overallProgress());
}

void ZomTaskItemModel::on_PPTConvertErrorProcess(int error)
{
    auto *ti = qobject_cast<ZomTaskItem *>(sender());
    // Error 0 is no error; the signal must come from a task during a running run. A failed entry
    // counts as 100 in overallProgress, so the bar still reaches its end.
    if (error == 0 || !ti || m_runStatus != 2)
        return;
    RunEntry &e = m_runEntries[ti];
    e.percent = ti->progressFraction() * 100;
    e.failed = true;
    emit tpInfoChanged(overallProgress());
}

void ZomTaskItemModel::on_statusTextReady(const QString &text, ZomTaskItem *mi)
{
    emit statusTextReady(text, mi);
    // The text becomes the Current Item part of the running status line.
    m_currentStatusText = text;
    tpProgressText();
}

void ZomTaskItemModel::on_logTextReady(const QString &text, ZomTaskItem *mi)
{
    emit logTextReady(text, mi);
}

void ZomTaskItemModel::on_ciaStaticticCovert(bool b)
{
    emit ciaStaticticCovert(b);
}

void ZomTaskItemModel::on_CiaItemConvertProfile(int n)
{
    emit CiaModelConvertProfile(n);
}

void ZomTaskItemModel::on_ConvertsampleThreadStart()
{
    // Phase 2 makes on_ConvertsampleFinished continue with startNext.
    m_runPhase = 2;
    if (m_importState == 2)
        emit SummaryThreadFinished();
    m_balanceThread->setSampleState(1);
}

void ZomTaskItemModel::on_RehearseThreadStart()
{
    // In phase 1 on_ConvertsampleFinished does nothing, and the cleared entries restart the bar
    // empty.
    m_runPhase = 1;
    m_runEntries.clear();
    emit tpInfoChanged(overallProgress());
    if (m_importState == 2)
        emit SummaryThreadFinished();
    m_balanceThread->setSampleState(1);
}

void ZomTaskItemModel::on_RehearseThreadFinish(int code)
{
    auto *task = qobject_cast<ZomTaskItem *>(sender());
    if (!task)
        return;
    // Phase 4 makes the following conversion a run of its own, ended by on_ConvertsampleFinished.
    // A nonzero code finishes the task with that code and leaves it unrecorded; zero marks it
    // recorded and converts it at once.
    --m_startedCount;
    emit RehearseEndShowWindow();
    m_runPhase = 4;
    if (code != 0) {
        task->finishWith(code);
        task->setRecordedTask(false);
        task->emitTaskItemInfoChanged();
    } else {
        task->setRecordedTask(true);
        task->startPPTConvert();
    }
}

void ZomTaskItemModel::on_AllItemsFinished()
{
    // Status 4 makes tpProgressText show runEndText.
    m_runStatus = 4;
}

void ZomTaskItemModel::on_ShowMainWindow()
{
    emit RehearseEndShowWindow();
}

void ZomTaskItemModel::on_HideMainWindow()
{
    emit RehearseStartHideWindow();
}

// ---- progress -------------------------------------------------------------

// A failed task counts as finished, so the progress stays within 0..1.
double ZomTaskItemModel::overallProgress()
{
    // Each entry adds its clamped percent, a failed one 100. Phase 4 has one conversion, so its
    // sum alone gives the fraction. Otherwise checked, not-Done children of the root without an
    // entry also count, at zero. Example: entries at 50 and failed plus one unstarted checked task
    // give 150 / 300 = 0.5.
    double sum = 0;
    int n = 0;
    for (auto it = m_runEntries.constBegin(); it != m_runEntries.constEnd(); ++it) {
        sum += it->failed ? 100.0 : qBound(0.0, it->percent, 100.0);
        ++n;
    }
    double value;
    if (m_runPhase == 4) {
        value = sum / 100.0;
    } else {
        for (int r = 0; r < m_rootItem->childCount(); ++r) {
            ZomTaskItem *item = m_rootItem->child(r);
            if (item->checkState() == Qt::Checked
                && item->statusData(ZomTaskItem::StateRole).toInt() != Zom::TaskDone && !m_runEntries.contains(item))
                ++n;
        }
        value = n == 0 ? 0.0 : sum / (n * 100.0);
    }
    value = qBound(0.0, value, 1.0);
    // In phase 0 any value short of 1 is replaced by the last one returned, so a query after
    // endRun keeps the figure the run reached.
    if (m_runPhase == 0 && value != 1.0)
        return m_lastOverallProgress;
    m_lastOverallProgress = value;
    return value;
}

QString ZomTaskItemModel::timeLeftText(qint64 elapsed, double progress, double base)
{
    // The rate is progress made since base over elapsed. Example: elapsed 600, progress 0.6, base
    // 0.2 give done 0.4 and left 600 × 0.4 / 0.4 = 600, in elapsed's units. No progress since
    // base, a NaN or a negative elapsed gives the dashed placeholder.
    const double done = progress - base;
    if (!(done > 0) || elapsed < 0)
        return QStringLiteral("--:--:--");
    return formatTimeText(qint64(elapsed * (1.0 - progress) / done), true);
}

// How the last run ended: a run that had to stop says why, and failed tasks
// are counted with where their reason is.
QString ZomTaskItemModel::runEndText() const
{
    QString failed;
    // Example: two failed tasks and no note give "Conversion ended." followed by the two-task
    // sentence; a folder note comes first and the failure sentence is appended to it.
    if (m_failedTasks == 1)
        failed = tr("1 task failed; its Log tells why.");
    else if (m_failedTasks > 1)
        failed = tr("%1 tasks failed; their Log tells why.").arg(m_failedTasks);
    if (!m_runEndNote.isEmpty())
        return failed.isEmpty() ? m_runEndNote : m_runEndNote + QLatin1Char(' ') + failed;
    if (!failed.isEmpty())
        return tr("Conversion ended.") + QLatin1Char(' ') + failed;
    return tr("Conversion Completed");
}

QString ZomTaskItemModel::tpProgressText()
{
    const auto items = [](int n) { return n > 1 ? tr("Items") : tr("Item"); };
    switch (m_runStatus) {
    case 0:
        return tr("Please add file(s)");
    case 1: {
        // Stopped or idle: totals of all rows and of checked rows.
        const int total = rowCount(), checked = checkedCount();
        return tr("Total: %1 %2, Checked: %3 %4").arg(total).arg(items(total)).arg(checked).arg(items(checked));
    }
    case 2: {
        const double g = overallProgress();
        // Repeated calls at the same progress of at least 1% reuse the last text.
        if (g == m_lastTextProgress && g >= 0.01)
            return m_lastText;
        QString text;
        if (g < 0.01) {
            text = tr("Start Converting");
        } else if (g > 0.01) {
            // The clock difference is divided by 10 before it goes to timeLeftText and
            // formatTimeText.
            const qint64 elapsed = m_runStartMs >= 0 ? (m_runClock() - m_runStartMs) / 10 : 0;
            const QString left = timeLeftText(elapsed, g, m_progressBase);
            text = QStringLiteral("<b>")
                + tr("Completed %1%, Time Left:%2%3|Current Item:")
                      .arg(QString::number(g * 100, 'f', 1), left, QStringLiteral("</b>"))
                + m_currentStatusText;
            // Reaching 1.0 switches to status 4, so the next call shows runEndText.
            if (g >= 1.0)
                m_runStatus = 4;
        }
        m_lastTextProgress = g;
        m_lastText = text;
        return text;
    }
    case 3:
        return tr("Paused");
    case 4:
        return runEndText();
    default:
        ZO_LOG_POS("ZomTaskItemModel::tpProgressText");
        writeLog("%s", "");
        return QString();
    }
}
