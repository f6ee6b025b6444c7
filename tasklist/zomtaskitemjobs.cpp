/*
 * Runs a task's conversion job. It creates a converter from the current engine factory, wires the
 * converter's signals to the task's handlers, and feeds it recorded segments, a presentation to
 * sample, or already exported slide pictures. The converter's progress, timing, log and exit
 * reports then become task state, results and signals for the model. Each start first releases any
 * earlier converter and resets the log parser, and prepareTarget must run before the converter is
 * made so the bit rate, size and output name are ready. The finish, error and stop handlers
 * release the converter and restore the Office graphics settings changed at a presentation start.
 */
#include "zomtaskitem.h"

#include "pptsummarythread.h"
#include "zoeffectmodel.h"
#include "zoenginefactory.h"
#include "zolog.h"
#include "zomtaskitemmodel.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zosamplethread.h"
#include "zotexts.h"
#include "vorpaneunits.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// Counts the digits at the front and converts them: "800k" gives 800, while empty text or text
// starting with a non-digit gives 0.
int leadingNumber(const QString &text)
{
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    return text.left(digits).toInt();
}

// Gives the position of the size in the fixed list, so 1280x720 gives 1; any size not in the list
// gives -1.
int sizeCounter(const QSize &size)
{
    const QList<QSize> sizes{{960, 540}, {1280, 720}, {1440, 1080}, {1920, 1080}};
    return sizes.indexOf(size);
}

} // namespace

int ZomTaskItem::profileBitrate() const
{
    // Multiplies the profile's leading number by 1024, so "800k" yields 819200 and a missing value
    // yields 0.
    return leadingNumber(taskData->profileData.values.value(QStringLiteral("b/")).toString()) * 1024;
}

// Takes the bit rate, the target size and the output name of a new job.
void ZomTaskItem::prepareTarget()
{
    m_videoBitrate = profileBitrate();
    jobSize = videoSize();
    m_sampleSettings.width = jobSize.width();
    m_sampleSettings.height = jobSize.height();
    const int counter = sizeCounter(jobSize);
    // A size outside the list sends no profile signal.
    if (counter >= 0)
        emit CiaItemConvertProfile(counter);
    jobTarget = taskData->outputFileName();
}

void ZomTaskItem::connectJob(bool sampled)
{
    // The signals connected before the early return serve every job. Sample errors, sample-thread
    // start, item info and the model links are wired only for a sampled job: startPPTConvert
    // passes true and startQuickConvert passes false.
    connect(converter, &ZoPPTConveter::convertStarted, this, &ZomTaskItem::on_PPTConvertStarted);
    connect(converter, &ZoPPTConveter::convertFinished, this, &ZomTaskItem::on_PPTConvertFinished);
    connect(converter, &ZoPPTConveter::logAdvise, this, &ZomTaskItem::on_PPTConvertLog);
    connect(converter, &ZoPPTConveter::TRANZOStarted, this, &ZomTaskItem::on_TRANZOConvertStatus);
    connect(converter, &ZoPPTConveter::convertProgress, this, &ZomTaskItem::on_ItemConvertProgress);
    connect(converter, &ZoPPTConveter::convertSlidesIndex, this, &ZomTaskItem::on_ItemConvertSlidesIndex);
    connect(converter, &ZoPPTConveter::durationTime, this, &ZomTaskItem::on_DurationTime);
    connect(converter, &ZoPPTConveter::ExportPicturePause, this, &ZomTaskItem::on_ExportPicturePause);
    if (!sampled)
        return;
    connect(converter, &ZoPPTConveter::SampleError, this, &ZomTaskItem::on_SampleError);
    connect(converter, &ZoPPTConveter::ConvertsampleThreadStart, this, &ZomTaskItem::on_ItemSimpleThreadStart);
    connect(converter, &ZoPPTConveter::GetItemInfoFinished, this, &ZomTaskItem::on_GetItemInfoFinished);
    if (model) {
        connect(converter, &ZoPPTConveter::ConvertsampleThreadStart, model,
                &ZomTaskItemModel::on_ConvertsampleThreadStart);
        // In turn, the model tells the converter when its summary thread finishes.
        connect(model, &ZomTaskItemModel::SummaryThreadFinished, converter, &ZoPPTConveter::on_SummaryThreadFinished);
    }
}

QString ZomTaskItem::refuseUnusableProfile(const QString &unreadableTemplate)
{
    // A profile is usable when it names an extension and gives a non-empty video size; in that
    // case the empty string means there is no refusal.
    if (!taskData->extName().isEmpty() && !videoSize().isEmpty())
        return QString();
    const QString profile = taskData->profileData.url;
    const QString name = QFileInfo(m_url).fileName();
    // Every profile draws on the program's template: no other choice helps.
    const QString reason =
        unreadableTemplate.isEmpty()
            ? tr("%1 cannot be converted: its profile %2 gives no video format. Choose another profile.")
                  .arg(name, profile.isEmpty() ? tr("(none)") : QDir::toNativeSeparators(profile))
            : tr("%1 cannot be converted: the profile template %2 of %3 cannot be read. "
                 "The program's files are damaged; install %3 again.")
                  .arg(name, QDir::toNativeSeparators(unreadableTemplate), ZoPref::product_name());
    ZO_LOG_POS("ZomTaskItem::refuseUnusableProfile");
    writeLog("%s", qPrintable(reason));
    // The reason goes to the program log, to the task's own log and back to the caller.
    appendLogLine(reason);
    return reason;
}

void ZomTaskItem::startPPTConvert()
{
    if (!taskData) {
        ZO_LOG_POS("ZomTaskItem::startPPTConvert");
        writeLog("No simple data");
        return;
    }
    taskData->status.progress = 0;
    // Releasing first drops the previous job's converter and its connections, so that converter's
    // late signals cannot reach this job.
    releaseConverter();
    logParser = ZoConvertLogParser();
    prepareTarget();
    converter = ZoEngineFactory::current()->createConverter(&taskData->profileData, workFolder(), recordedSeconds,
                                                            showDuration);
    // Must follow the converter's creation, because the watermark copy is constructed with the
    // converter.
    takeJobWatermark();
    connectJob(true);
    // The Office graphics values are changed before the presentation runs; the end handlers call
    // RestorePPTSetting.
    ModifyPPTSetting();
    const ProfileUserItem &user = taskData->profileData.userItem;
    // A recording is replayed only if every segment file still exists; otherwise the presentation
    // is sampled afresh.
    if (!recordSegments.isEmpty() && Vorpaneunits::IsAllFilesExist(recordSegments)) {
        jobStoppable = true;
        emit tpStarted(this);
        converter->setRecordResult(recordSegments, recordResultFile, recordAudioFile,
                                   QSize(m_slideWidth, m_slideHeight), recordBackgroundSound, jobTarget);
    } else {
        // -1 asks for the presentation's own timings. A user duration outside 1 to 100, such as 0
        // or 150, falls back to 2 seconds per slide.
        if (user.usePPTTime)
            m_sampleSettings.secondsPerSlide = -1;
        else if (user.duration >= 1 && user.duration <= 100)
            m_sampleSettings.secondsPerSlide = user.duration;
        else
            m_sampleSettings.secondsPerSlide = 2;
        emit tpStarted(this);
        converter->setSampleTask(m_url, jobTarget, m_sampleSettings);
        converter->setSampleSize(m_slideWidth, m_slideHeight);
    }
    if (m_jobWatermark)
        converter->setWatermarkModel(m_jobWatermark);
    converter->start();
    setState(Zom::TaskWorking);
    // Cleared here and set only when on_PPTConvertFinished sees a zero exit.
    m_lastJobSucceeded = false;
}

// Converts from slide pictures that were already exported. When they are close enough to the
// target size it converts at once; otherwise it waits for the model's summary thread and continues
// in on_SummaryThreadFinished.
void ZomTaskItem::startQuickConvert()
{
    releaseConverter();
    logParser = ZoConvertLogParser();
    prepareTarget();
    emit tpStarted(this);
    taskData->status.progress = 0;
    converter = ZoEngineFactory::current()->createConverter(&taskData->profileData, workFolder(), 0, 0);
    takeJobWatermark();
    jobStoppable = true;
    connectJob(false);
    if (canQuickConvert()) {
        // Close enough means within 100 pixels in each dimension. Pictures of 1280x720 for a
        // 1920x1080 target differ by 640, so they are dropped and made again at the target size.
        if (qAbs(jobSize.width() - m_slideWidth) > 100 || qAbs(jobSize.height() - m_slideHeight) > 100) {
            // The exported pictures are too far from the target size.
            m_slideImages.clear();
            slidesExported = false;
            // UniqueConnection keeps repeated starts from connecting the handler twice.
            if (model)
                connect(model, &ZomTaskItemModel::SummaryThreadFinished, this, &ZomTaskItem::on_SummaryThreadFinished,
                        Qt::UniqueConnection);
        } else {
            convertExportedSlides();
            makeThumbnailIfNeeded();
        }
    } else if (model) {
        connect(model, &ZomTaskItemModel::SummaryThreadFinished, this, &ZomTaskItem::on_SummaryThreadFinished,
                Qt::UniqueConnection);
    }
    // The model is told that a quick job started on every path, including the paths that wait.
    if (model)
        model->onQuickSampleStarted();
}

void ZomTaskItem::convertExportedSlides()
{
    // Hands the pictures, their size and the output name to the converter, which then encodes
    // them; outputFile is read right after the call.
    converter->setSlideImages(m_slideImages, m_slideWidth, m_slideHeight, jobTarget);
    if (m_jobWatermark)
        converter->setWatermarkModel(m_jobWatermark);
    converter->convertSlideImages();
    outputFile = converter->outputFile();
}

void ZomTaskItem::on_SummaryThreadFinished()
{
    // Disconnecting first makes the handler run once per wait, even though the model signals each
    // summary end.
    if (model)
        disconnect(model, &ZomTaskItemModel::SummaryThreadFinished, this, &ZomTaskItem::on_SummaryThreadFinished);
    // A job stopped while waiting has released its converter, so there is nothing to continue.
    if (!converter)
        return;
    if (canQuickConvert()) {
        convertExportedSlides();
        return;
    }
    // Import the presentation at the target size first.
    PPTSummaryThread *import = ZoEngineFactory::current()->createSummaryThread();
    if (model) {
        connect(import, &PPTSummaryThread::GetItemSummaryFinished, model, &ZomTaskItemModel::on_itemGetSummaryFinished);
        connect(import, &PPTSummaryThread::importFailed, model, &ZomTaskItemModel::on_importFailed);
        connect(import, &PPTSummaryThread::deckRead, model, &ZomTaskItemModel::on_deckRead);
        connect(import, &PPTSummaryThread::removeItem, model, &ZomTaskItemModel::on_removeItem);
        connect(import, &PPTSummaryThread::DragdropPermission, model, &ZomTaskItemModel::dragDropState);
    }
    connect(import, &QThread::finished, this, &ZomTaskItem::slotQuickConvert);
    connect(import, &QThread::finished, import, &QObject::deleteLater);
    import->addItems({m_url}, {imageFolder()}, {uniqueId}, 0, {jobSize});
    import->start(QThread::InheritPriority);
    setState(Zom::TaskWorking);
}

void ZomTaskItem::slotQuickConvert()
{
    // jobTarget is taken again from the task data as it stands after the import.
    jobTarget = taskData->outputFileName();
    if (converter && canQuickConvert()) {
        convertExportedSlides();
        makeThumbnailIfNeeded();
    }
}

void ZomTaskItem::makeThumbnailIfNeeded()
{
    // Only a profile whose /name value is PSP asks the converter for a thumbnail.
    if (converter && taskData->profileData.values.value(QStringLiteral("/name")).toString() == QLatin1String("PSP"))
        converter->makeThumbnail(true);
}

void ZomTaskItem::pause()
{
    // Without a converter only the signal goes out, so the model still hears of the pause.
    if (converter)
        converter->pause();
    emit tpPaused();
}

void ZomTaskItem::resume()
{
    if (converter)
        converter->resume();
    emit tpResumed();
}

void ZomTaskItem::stop()
{
    // Every busy state ends here, also before the job became stoppable.
    if (converter) {
        converter->stop();
        releaseConverter();
        RestorePPTSetting();
    } else if (!ZomTaskStatus::isBusyState(taskData->status.state)) {
        return;
    }
    jobStoppable = false;
    flushLog();
    setState(Zom::TaskAbort);
    setResult(ResultAbort);
    emit ConvertingProgress(0.0);
    emit taskItemInfoChanged();
    // Progress is reset to zero for the view and for the next start.
    m_progressFraction = 0;
    emit tpStop();
}

void ZomTaskItem::finishWith(int code)
{
    // Treats the code as a normal process exit: 0 completes the task, and 102 to 104 return it to
    // idle.
    on_PPTConvertFinished(code, QProcess::NormalExit);
}

// The job works on a copy: a watermark applied while it runs waits for the
// next job instead of changing this one halfway.
void ZomTaskItem::takeJobWatermark()
{
    // Reset first, so a job without a watermark never reuses the previous job's copy.
    m_jobWatermark = nullptr;
    if (!watermarkApplied)
        return;
    m_jobWatermark = new ZoEffectModel(converter);
    *m_jobWatermark = *m_effectModel;
}

void ZomTaskItem::releaseConverter()
{
    if (!converter)
        return;
    // The converter may be inside its own signal: it goes later.
    converter->disconnect(this);
    // Both directions are cut: the converter's signals to the task, and the model's links to the
    // converter.
    if (model)
        model->disconnect(converter);
    converter->deleteLater();
    // Null marks that no job holds a converter; stop, pause, resume and the finish handlers test
    // for it.
    converter = nullptr;
}

// ---- running job ----------------------------------------------------------

void ZomTaskItem::on_PPTConvertStarted()
{
    statusLine.clear();
    setState(Zom::TaskWorking);
}

void ZomTaskItem::on_ItemSimpleThreadStart()
{
    jobStoppable = true;
}

void ZomTaskItem::on_ItemConvertProgress(double x)
{
    m_progressFraction = x;
    emit tpInfoChanged(this);
    // The fraction is stored as is and shown as a percentage, so 0.42 becomes 42 in the progress
    // role.
    setStatusData(x * 100.0, ProgressRole);
    emit ConvertingProgress(x);
}

void ZomTaskItem::on_ItemConvertSlidesIndex(int current, int total)
{
    currentSlide = current;
    slideTotal = total;
    emit currentSilde(current);
}

void ZomTaskItem::on_DurationTime(double seconds, bool audio)
{
    taskData->setValue(QStringLiteral("duration"), formatTimeText(qint64(seconds * 100), true));
    // Output size is the bit rate, plus 262144 when there is audio, times the seconds, times
    // 0.125. For example, 819200 with audio over 10 seconds gives 1351680.
    taskData->setValue(QStringLiteral("outsize"), (m_videoBitrate + (audio ? 262144.0 : 0.0)) * seconds * 0.125);
    m_measuredSeconds = seconds;
    m_measuredAudio = audio;
}

void ZomTaskItem::on_GetItemInfoFinished(int count, bool ownTimings)
{
    taskData->setValue(QStringLiteral("slider_count"), count);
    // Stored in the profile's user item next to usePPTTime.
    taskData->profileData.userItem.pptTimeAvailable = ownTimings;
}

void ZomTaskItem::on_ExportPicturePause()
{
    setState(Zom::TaskPaused);
}

void ZomTaskItem::on_TRANZOConvertStatus(int status)
{
    // Status 2 pauses and 1 resumes; any other value changes no state but is still passed to the
    // model's button.
    if (status == 2) {
        setState(Zom::TaskPaused);
        emit PPTConvertPaused(this);
    } else if (status == 1) {
        setState(Zom::TaskWorking);
        emit PPTConvertResumed(this);
    } else {
        qDebug() << "other status not been done with";
    }
    if (model)
        model->changeConvertBtnStatus(status);
}

void ZomTaskItem::on_PPTConvertPaused()
{
    setState(Zom::TaskPaused);
    emit PPTConvertPaused(this);
}

void ZomTaskItem::on_PPTConvertResumed()
{
    setState(Zom::TaskWorking);
    emit PPTConvertResumed(this);
}

void ZomTaskItem::on_PPTConvertError(QProcess::ProcessError)
{
    RestorePPTSetting();
    setState(Zom::TaskAbort);
    setResult(ResultAbort);
}

void ZomTaskItem::updateRunningStatus()
{
    // A progress other than -1 sets the role to -1.0; a progress of exactly -1 sets it to 0.0.
    setStatusData(int(taskData->status.progress) != -1 ? -1.0 : 0.0, ProgressRole);
}

void ZomTaskItem::on_SampleError(int code)
{
    // Only code 101 is acted on; every other code is ignored here.
    if (code != 101)
        return;
    RestorePPTSetting();
    // A converter ends its job itself (convertFinished with the code); a
    // recording's show that never started sends no end at all.
    if (sampleThread && sender() == sampleThread)
        endUnstartedRecording();
}

void ZomTaskItem::on_PPTConvertFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    RestorePPTSetting();
    // A crash aborts the task. A non-zero exit fails it, except 102 to 104, which put it back to
    // idle. Zero completes it.
    if (exitStatus == QProcess::CrashExit) {
        setState(Zom::TaskAbort);
        setResult(ResultAbort);
        emit ciaStaticticCovert(false);
    } else if (exitCode != 0) {
        m_progressFraction = 0;
        emit ciaStaticticCovert(false);
        // A quick job can fail before its encoder starts, while its task still waits.
        const int state = taskData->status.state;
        // A waiting task counts as running only while it holds a converter, as a started quick job
        // does.
        const bool jobRunning = state == Zom::TaskWorking || (state == Zom::TaskWaiting && converter);
        if (exitCode >= 102 && exitCode <= 104) {
            setState(Zom::TaskIdle);
        } else if (jobRunning) {
            setState(Zom::TaskFailed);
            setResult(ResultFailed);
        }
    } else {
        if (converter) {
            // Output Size shows what this video weighs while it is there.
            outputFile = converter->outputFile();
        } else {
            ZO_LOG_POS("ZomTaskItem::on_PPTConvertFinished");
            writeLog("%s", "");
        }
        uncheck();
        setState(Zom::TaskDone);
        setResult(ResultDone);
        m_lastJobSucceeded = true;
        emit ciaStaticticCovert(true);
    }
    jobStoppable = false;
    // Released after the outcome is set, so outputFile has already been read from it.
    releaseConverter();
    flushLog();
    // For example, exit code 5 appends "ended with code 5" to the log, while 103 or a crash
    // appends nothing.
    if (exitCode != 0 && exitStatus == QProcess::NormalExit && (exitCode < 102 || exitCode > 104)) {
        appendLogLine(tr("The conversion ended with code %1.").arg(exitCode));
    }
    emit PPTConvertErrorProcess(exitCode);
    emit tpFinished(this);
    emit statusTextReady(QString(), this);
    emit PPTConvertInfoChanged(this);
    emit PPTConvertFinished(0, exitStatus);
}

// ---- log ------------------------------------------------------------------

void ZomTaskItem::on_PPTConvertLog(const QByteArray &chunk, bool)
{
    parseConvertLog(chunk);
}

void ZomTaskItem::parseConvertLog(const QByteArray &chunk)
{
    // The parser gets the task's log lines along with the chunk, and emitLogEvents sends on the
    // events it returns.
    emitLogEvents(logParser.parse(chunk, taskData->logLines));
}

void ZomTaskItem::flushLog()
{
    // Sends out what the parser still holds after the last chunk; the finish and stop paths call
    // this.
    emitLogEvents(logParser.flush(taskData->logLines));
}

void ZomTaskItem::appendLogLine(const QString &line)
{
    // Each stored line ends in an HTML break followed by a newline.
    const QString entry = line + QStringLiteral("<br>\n");
    taskData->logLines.append(entry);
    emit logTextReady(entry, this);
}

void ZomTaskItem::emitLogEvents(const QList<ZoConvertLogParser::Event> &events)
{
    for (const ZoConvertLogParser::Event &e : events) {
        // A status event also becomes the task's statusLine, which on_PPTConvertStarted clears.
        if (e.status) {
            statusLine = e.text;
            emit statusTextReady(e.text, this);
        } else {
            emit logTextReady(e.text, this);
        }
    }
}

// ---- Office settings ------------------------------------------------------

void ZomTaskItem::ModifyPPTSetting()
{
    for (const char *name : {"DisableHardware", "DisableDirectDraw"}) {
        // Both Gfx values are set to 1; a failure is only logged, and the job still goes on.
        if (!Vorpaneunits::SetOfficeRegDword(1, QStringLiteral("Gfx"), QLatin1String(name))) {
            ZO_LOG_POS("ZomTaskItem::ModifyPPTSetting");
            writeLog("%s", "");
        }
    }
}

void ZomTaskItem::RestorePPTSetting()
{
    for (const char *name : {"DisableHardware", "DisableDirectDraw"}) {
        // Restoring may run more than once per job, from the error, sample error, finish and stop
        // paths.
        if (!Vorpaneunits::RestoreOfficeRegDword(QStringLiteral("Gfx"), QLatin1String(name))) {
            ZO_LOG_POS("ZomTaskItem::RestorePPTSetting");
            writeLog("%s", "");
        }
    }
}
