/*
 * Implements one task-list row: it keeps the task's values in its ZomTaskItemData record and turns
 * them into column text by key. It manages the task's marked temporary working folder, where
 * numbered slide pictures are found. It keeps the parent/child links the tree model walks. Status
 * writes notify the model and, on a real state change, emit statusChanged. A live recording runs
 * as a ZoSampleThread with a record panel wired to it. startRecord sets this up,
 * on_RehearseThreadFinish settles the outcome, endRecording resets the per-recording flags, and
 * on_RehearseThreadEnd deletes the thread.
 */
#include "zomtaskitem.h"

#include "zoeffectmodel.h"
#include "zoenginefactory.h"
#include "zolog.h"
#include "zoplatform.h"
#include "zomtaskitemmodel.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zomessagebox.h"
#include "zomsgrehearse.h"
#include "zorecordwidget.h"
#include "zosamplethread.h"
#include "zotexts.h"
#include "vorpaneflags.h"
#include "vorpaneunits.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include <sys/stat.h>

// The unique key, the watermark model and the data record are created here and deleted in the
// destructor.
ZomTaskItem::ZomTaskItem(const QString &url, ZomTaskItemModel *model, ZomTaskItem *parent)
    : uniqueId(Vorpaneunits::GetUniqueString()),
      m_effectModel(new ZoEffectModel()),
      model(model),
      parentItem(parent),
      taskData(new ZomTaskItemData),
      m_url(url)
{
    // The profile's frame rate starts as the text "30", not a number.
    taskData->profileData.userItem.frameRate = QStringLiteral("30");
    m_sampleSettings.secondsPerSlide = 5;
    m_sampleSettings.width = 0;
    m_sampleSettings.height = 0;
    // The root item may have no model, so the name signals are relayed only when there is one.
    if (model) {
        connect(this, &ZomTaskItem::nameChanged, model, &ZomTaskItemModel::nameChanged);
        connect(this, &ZomTaskItem::nameRefused, model, &ZomTaskItemModel::nameRefused);
    }
}

ZomTaskItem::~ZomTaskItem()
{
    // A recording of a task that goes ends with it.
    delete recordPanel;
    // on_RehearseThreadEnd nulls sampleThread after deleting it, so a thread that already ended is
    // not deleted twice here.
    delete sampleThread;
    delete converter;
    delete taskData;
    // Each child's destructor deletes its own children, so the whole subtree goes with this item.
    qDeleteAll(childItems);
    delete m_effectModel;
}

void ZomTaskItem::setUrl(const QString &url)
{
    m_url = url;
    // The url is kept both as a member and in the record under "url", so column lookups by key see
    // it too.
    taskData->setValue(QStringLiteral("url"), url);
}

void ZomTaskItem::setTaskType(const QString &type)
{
    taskData->setValue(QStringLiteral("task_type"), type);
}

void ZomTaskItem::setTaskData(const QVariant &data)
{
    taskData->setValue(QStringLiteral("task_data"), data);
}

void ZomTaskItem::setMediaType(const QString &type)
{
    taskData->setValue(QStringLiteral("media_type"), type);
}

bool ZomTaskItem::canQuickConvert() const
{
    // Without a usable presentation engine there are no pictures to check, so quick conversion is
    // always allowed.
    if (!g_pptUsable)
        return true;
    // Both the exported flag and at least one found picture are needed.
    if (!slidesExported || m_slideImages.isEmpty())
        return false;
    // Pictures of a deck edited since are drawn again; those of a deck gone stay usable.
    const QString deck = ZoPlatform::fileStamp(m_url);
    // An empty stamp (deck no longer readable) keeps the old pictures usable; otherwise the deck's
    // current stamp must equal the one recorded at export.
    return deck.isEmpty() || deck == m_deckOfSlideImages;
}

QSize ZomTaskItem::videoSize() const
{
    return Vorpaneunits::ParseSize(taskData->profileData.values.value(QStringLiteral("s")).toString());
}

// ---- working folder -------------------------------------------------------

QString ZomTaskItem::workFolderMark()
{
    return QStringLiteral(".vorpane-task");
}

QString ZomTaskItem::workFolder()
{
    // The folder is rebuilt when none was made yet or when it was deleted from outside, so callers
    // always get an existing path.
    if (workFolderPath.isEmpty() || !QDir(workFolderPath).exists()) {
        QString folder = Vorpaneunits::GetTempFolder();
        Vorpaneunits::CreateFolder(folder);
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // A fresh unique name under the temporary folder keeps tasks from sharing a folder.
        folder += Vorpaneunits::GetUniqueString();
        // The slide pictures and recordings in it are the user's alone.
        ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
        // Clean-ups delete only folders that carry this mark.
        QFile(folder + QLatin1Char('/') + workFolderMark()).open(QIODevice::WriteOnly);
        // The stored path ends in '/', so callers append file names directly.
        workFolderPath = folder + QLatin1Char('/');
        // The old image path pointed into the previous folder; collectSlideImages reads
        // imageFolderPath directly, so it has to follow an imageFolder() call.
        imageFolderPath.clear();
    }
    return workFolderPath;
}

QString ZomTaskItem::imageFolder()
{
    // Going through workFolder() recreates the working folder first if it has vanished.
    const QString folder = workFolder() + QStringLiteral("image/");
    Vorpaneunits::CreateFolder(folder);
    imageFolderPath = folder;
    return imageFolderPath;
}

bool ZomTaskItem::removeWorkFolder(bool withImages)
{
    // Nothing is deleted and false is returned when there is no path or the mark file is missing.
    if (workFolderPath.isEmpty() || !QFile::exists(workFolderPath + workFolderMark()))
        return false;
    const bool removed = Vorpaneunits::DeleteFolder(workFolderPath, withImages);
    // When the folder survives (pictures kept or a partial delete), the mark is written again,
    // because the delete may have removed it and later clean-ups need it.
    if (QDir(workFolderPath).exists())
        QFile(workFolderPath + workFolderMark()).open(QIODevice::WriteOnly);
    return removed;
}

void ZomTaskItem::setSlideInfo(int width, int height, int count)
{
    m_slideWidth = width;
    m_slideHeight = height;
    // Width and height stay members, while the count is stored as text under "slider_count" for
    // the columns.
    taskData->setValue(QStringLiteral("slider_count"), QString::number(count));
    emit taskItemInfoChanged();
}

void ZomTaskItem::setSlidesExported(const QString &deckStamp)
{
    // The flag and stamp are set before collecting, and canQuickConvert needs the flag, a matching
    // stamp and at least one picture.
    slidesExported = true;
    m_deckOfSlideImages = deckStamp;
    collectSlideImages();
}

QStringList ZomTaskItem::collectSlideImages()
{
    m_slideImages.clear();
    // Pictures are numbered from 1 and the scan stops at the first gap: with 1.bmp, 2.bmp and
    // 4.bmp only the first two are listed.
    for (int n = 1;; ++n) {
        const QString picture = QStringLiteral("%1%2.%3").arg(imageFolderPath).arg(n).arg(QStringLiteral("bmp"));
        if (!Vorpaneunits::IsFileExist(picture))
            break;
        m_slideImages.append(picture);
    }
    return m_slideImages;
}

void ZomTaskItem::setRecordedInput(const QStringList &segments, const QString &resultFile, const QString &audioFile,
                                   double showSeconds, double recorded)
{
    recordSegments = segments;
    recordResultFile = resultFile;
    recordAudioFile = audioFile;
    showDuration = showSeconds;
    recordedSeconds = recorded;
}

// ---- column data ----------------------------------------------------------

QString ZomTaskItem::nameProblem(const QString &name) const
{
    // The extension of the task's output is passed along so the check covers the full file name.
    return Vorpaneunits::OutputNameProblem(name, taskData->extName());
}

// The size of the task's video while it is there; before a run the estimate;
// nothing for a run that was stopped or failed.
QVariant ZomTaskItem::outputSize() const
{
    switch (taskData->status.state) {
    case Zom::TaskDone: {
        const QFileInfo video(outputFile);
        return !outputFile.isEmpty() && video.isFile() ? QVariant(video.size()) : QVariant();
    }
    case Zom::TaskFailed:
    case Zom::TaskAbort:
        return QVariant();
    default:
        break;
    }
    // At the bit rate the task's profile now asks for.
    if (m_measuredSeconds >= 0)
        return (profileBitrate() + (m_measuredAudio ? 262144.0 : 0.0)) * m_measuredSeconds * 0.125;
    // With no measurement (m_measuredSeconds is -1), the stored "outsize" value is used as it is.
    return taskData->value(QStringLiteral("outsize"));
}

QVariant ZomTaskItem::data(const QString &key) const
{
    // Only "outsize" is computed; every other key is read from the record, and name, target and
    // status then ignore this value.
    const QVariant v = key == QLatin1String("outsize") ? outputSize() : taskData->value(key);
    if (key == QLatin1String("name"))
        return taskData->name();
    if (key == QLatin1String("target"))
        return m_targetName;
    if (key == QLatin1String("status"))
        return statusData(StatusTextRole);
    if (key == QLatin1String("file_size") || key == QLatin1String("outsize"))
        return v.isValid() ? QVariant(formatSizeText(v.toLongLong(), QStringLiteral("B"), 1)) : QVariant();
    if (key == QLatin1String("bitrate"))
        return v.isValid() ? QVariant(formatSizeText(v.toLongLong(), QStringLiteral("b"), 0)) : QVariant();
    // Text after the last dot is cut off, so "00:01:23.456" shows as "00:01:23"; text with no dot
    // comes back unchanged.
    if (key == QLatin1String("duration") || key == QLatin1String("start_time")) {
        const QString text = v.toString();
        const int dot = text.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? v : QVariant(text.left(dot));
    }
    return v;
}

QVariant ZomTaskItem::data(int column) const
{
    // Columns are resolved to keys by the model, so the column order can change without touching
    // this item.
    return model ? data(model->keyOfColumn(column)) : QVariant();
}

bool ZomTaskItem::setData(int column, const QVariant &value)
{
    // Only the name, status and target columns are writable; any other key is logged and false is
    // returned.
    if (!model || column < 0 || column >= model->columnCount())
        return false;
    const QString key = model->keyOfColumn(column);
    if (key == QLatin1String("name")) {
        const QString text = value.toString();
        // An unchanged name returns true without writing anything or emitting a signal.
        if (text == taskData->name())
            return true;
        const QString problem = nameProblem(text);
        // A refused name still returns true, leaving the record untouched; nameRefused carries the
        // reason to the model.
        if (!problem.isEmpty()) {
            emit nameRefused(this, problem);
            return true;
        }
        // The name is written in three places, the record, the profile's user item and the
        // profile's "/filename" value, and all three must agree.
        taskData->setValue(QStringLiteral("name"), text);
        taskData->profileData.userItem.fileName = text;
        taskData->profileData.values.insert(QStringLiteral("/filename"), text);
        // The video made under the old name is no longer this task's.
        if (taskData->status.result == ResultDone) {
            setState(Zom::TaskIdle);
            setResult(ResultNone);
            m_lastJobSucceeded = false;
            // The model's run state is reset too, so the renamed task can be converted again.
            model->setRunStateReady();
        }
        emit nameChanged(QStringLiteral("name"), value);
        return true;
    }
    if (key == QLatin1String("status")) {
        // Editing the status column sets only the task's state.
        setStatusData(value.toInt(), StateRole);
        return true;
    }
    if (key == QLatin1String("target")) {
        m_targetName = value.toString();
        return true;
    }
    qDebug() << "setData to " << key;
    return false;
}

QVariant ZomTaskItem::statusData(int role) const
{
    const ZomTaskStatus &status = taskData->status;
    switch (role) {
    case StatusRole:
        // StatusRole carries the whole status as one variant, which setStatusData compares and
        // restores with fromVariant.
        return status.toVariant();
    case ResultRole:
        return status.result;
    case ProgressRole:
        return status.progress;
    case StatusTextRole:
        return status.text();
    case StatusIconRole:
        return status.statusIcon();
    case StateRole:
        return status.state;
    default:
        return QVariant();
    }
}

void ZomTaskItem::setStatusData(const QVariant &value, int role)
{
    ZomTaskStatus &status = taskData->status;
    const int oldState = status.state;
    switch (role) {
    // Status, result and progress writes that change nothing return early without any signal.
    case StatusRole:
        if (value == status.toVariant())
            return;
        status.fromVariant(value);
        break;
    case ResultRole:
        if (value.toInt() == status.result)
            return;
        status.result = value.toInt();
        break;
    case ProgressRole:
        if (value.toDouble() == status.progress)
            return;
        status.progress = value.toDouble();
        break;
    case StateRole:
        // A state write is never skipped: even an equal state refreshes the status cell, though
        // statusChanged then stays quiet.
        status.state = value.toInt();
        break;
    default:
        break;
    }
    // The root has no parent, so it never asks the model for a dataChanged.
    if (model && parentItem)
        model->emitDataChanged(model->index(row(), model->columnOfKey(QStringLiteral("status"))));
    // The comparison uses the state captured before the write, so a StatusRole write that changes
    // the state is also reported.
    if (status.state != oldState)
        emit statusChanged(this, Zom::TaskFile(status.state), Zom::TaskFile(oldState));
}

// ---- tree -----------------------------------------------------------------

ZomTaskItem *ZomTaskItem::child(int row) const
{
    // An out-of-range row gives null instead of failing.
    return childItems.value(row, nullptr);
}

int ZomTaskItem::row() const
{
    // The root reports row 0, and other items search their parent's list, so the cost grows with
    // the number of siblings.
    return parentItem ? parentItem->childItems.indexOf(const_cast<ZomTaskItem *>(this)) : 0;
}

int ZomTaskItem::columnCount() const
{
    return model ? model->columnCount() : 0;
}

QModelIndex ZomTaskItem::modelIndex(int column, const QModelIndex &parent) const
{
    if (!model)
        return QModelIndex();
    // The scan covers only direct children of parent and matches by internal pointer; an item
    // under another parent gives an invalid index.
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex index = model->index(r, column, parent);
        if (index.internalPointer() == this)
            return index;
    }
    return QModelIndex();
}

bool ZomTaskItem::insertChildren(int position, int count, const QList<ZomTaskItem *> &items)
{
    // position may equal the child count, which appends.
    if (position < 0 || position > childItems.size())
        return false;
    if (items.isEmpty()) {
        // With no items given, count new empty-url items are made, each owned by this item.
        for (int i = 0; i < count; ++i)
            childItems.insert(position, new ZomTaskItem(QString(), model, this));
    } else {
        // count is ignored when items are given. Each item is inserted at the same position, so
        // [A, B] at 0 ends up as B, A.
        for (ZomTaskItem *item : items) {
            item->parentItem = this;
            childItems.insert(position, item);
        }
    }
    return true;
}

bool ZomTaskItem::removeChildren(int position, int count, bool deleteItems)
{
    if (position < 0 || position + count > childItems.size())
        return false;
    for (int i = 0; i < count; ++i) {
        // Taking from the same position count times removes a run of consecutive rows. Without
        // deleteItems the caller owns the removed items.
        ZomTaskItem *item = childItems.takeAt(position);
        if (deleteItems)
            delete item;
    }
    return true;
}

bool ZomTaskItem::insertColumns(int position, int columns)
{
    // The bound is the model's column count, not this item's own vector.
    if (position < 0 || position >= columnCount())
        return false;
    for (int i = 0; i < columns; ++i)
        itemDataColumns.insert(qMin(position, itemDataColumns.size()), QVariant());
    for (ZomTaskItem *child : qAsConst(childItems))
        child->insertColumns(position, columns);
    return true;
}

bool ZomTaskItem::removeColumns(int position, int columns)
{
    // The bound here is this item's own vector, unlike insertColumns.
    if (position < 0 || position + columns > itemDataColumns.size())
        return false;
    itemDataColumns.remove(position, columns);
    for (ZomTaskItem *child : qAsConst(childItems))
        child->removeColumns(position, columns);
    return true;
}

void ZomTaskItem::uncheck()
{
    m_checkState = Qt::Unchecked;
    // The root has no row in the model, so only the member changes for it.
    if (model && parentItem)
        model->setData(model->index(row(), model->columnOfKey(QStringLiteral("_checkbox"))), 0, Qt::CheckStateRole);
}

void ZomTaskItem::on_checked(bool checked)
{
    if (!model || !parentItem)
        return;
    // The check state is set on column 0 here, while uncheck uses the "_checkbox" column.
    const QModelIndex cell = model->index(row(), 0);
    // The model is only called when the state really changes, avoiding repeated check-state
    // writes.
    if (checked && m_checkState != Qt::Checked) {
        model->setData(cell, int(Qt::Checked), Qt::CheckStateRole);
        m_checkState = Qt::Checked;
    } else if (!checked && m_checkState != Qt::Unchecked) {
        model->setData(cell, int(Qt::Unchecked), Qt::CheckStateRole);
        m_checkState = Qt::Unchecked;
    }
}

void ZomTaskItem::changeItemStatus()
{
    if (model)
        model->emitChangedSelectItemStatus(this);
}

void ZomTaskItem::callback_ExportPicture(double value)
{
    emit ImportingProgress(value);
}

void ZomTaskItem::setModelWaterMark(ZoEffectModel *edited)
{
    // Without a watermark only the applied flag is cleared; the previous effect model is left as
    // it was.
    if (!edited || !edited->hasWatermark) {
        watermarkApplied = false;
        return;
    }
    *m_effectModel = *edited;
    // The edited model's render size becomes the reference that later fitting scales from.
    m_effectModel->referenceWidth = edited->renderWidth;
    m_effectModel->referenceHeight = edited->renderHeight;
    // Made on slides of another size: kept in this deck's slide pixels, so
    // that its editor and its video show the same.
    if (!m_slideImages.isEmpty()) {
        // QImageReader reads the picture's size without decoding the whole image.
        const QSize frame = QImageReader(m_slideImages.first()).size();
        m_effectModel->fitToFrame(frame.width(), frame.height());
    }
    watermarkApplied = true;
    // The last result no longer matches the task's settings, so its success flag is cleared.
    m_lastJobSucceeded = false;
    const int state = statusData(StateRole).toInt();
    // A running conversion is left alone and told via the log. Idle is set only for states that
    // are neither busy, waiting nor info.
    if (ZomTaskStatus::isBusyState(state)) {
        appendLogLine(tr("The new watermark is used from the next conversion; this conversion goes on as it "
                         "started."));
    } else if (state != Zom::TaskWaiting && state != Zom::TaskInfo) {
        // A waiting task stays in its run and gets the watermark when the run starts it.
        setState(Zom::TaskIdle);
    }
}

// edited is dereferenced without a check, so callers must pass a model.
void ZomTaskItem::copyWatermark(const ZoEffectModel *edited)
{
    *m_effectModel = *edited;
    watermarkApplied = true;
}

// ---- presentation recording -------------------------------------------------

namespace {
// One show at a time in the process: the slide player runs one show.
QPointer<ZoSampleThread> g_recordingThread;
}

// QPointer becomes null when the thread object is deleted, so this is true until
// on_RehearseThreadEnd or a destructor deletes the thread, even after it stops running.
bool ZomTaskItem::isRecordingRunning()
{
    return !g_recordingThread.isNull();
}

bool ZomTaskItem::startRecord()
{
    // A recording still running is never torn down under its show.
    if (isRecordingRunning()) {
        ZO_LOG_POS("ZomTaskItem::startRecord");
        writeLog("%s", "a recording is running");
        return false;
    }
    // This item's previous, already-finished thread is deleted before a new one takes its place.
    delete sampleThread;
    sampleThread = ZoEngineFactory::current()->createSampleThread(true);
    // The global pointer is what blocks a second recording anywhere in the process.
    g_recordingThread = sampleThread;
    connect(sampleThread, &QThread::started, model, &ZomTaskItemModel::on_RehearseThreadStart);
    connect(sampleThread, &QThread::finished, this, &ZomTaskItem::on_RehearseThreadEnd);
    connect(sampleThread, &ZoSampleThread::SampleStarted, this, &ZomTaskItem::on_SampleStarted);
    connect(sampleThread, &ZoSampleThread::SampleProgress, this, &ZomTaskItem::on_ItemConvertSlidesIndex);
    connect(sampleThread, &ZoSampleThread::SampleError, this, &ZomTaskItem::on_SampleError);
    connect(sampleThread, &ZoSampleThread::SampleFinished, this, &ZomTaskItem::on_RehearseThreadFinish);
    connect(model, &ZomTaskItemModel::SummaryThreadFinished, sampleThread,
            &ZoSampleThread::slotSummaryThreadFinished);
    // UniqueConnection keeps repeated recordings from stacking duplicate connections; endRecording
    // removes this one again.
    connect(this, &ZomTaskItem::Rehearsefinished, model, &ZomTaskItemModel::on_RehearseThreadFinish,
            Qt::UniqueConnection);
    // workFolder() makes the folder if needed, so the thread always gets an existing path.
    sampleThread->setPaths(m_url, workFolder());
    // Each recording gets a new uniquely named .wav inside the working folder, which is also kept
    // for setRecordedInput.
    recordAudioFile = workFolder() + Vorpaneunits::GetUniqueString() + QStringLiteral(".wav");
    sampleThread->setAudioFile(recordAudioFile);
    // The stored settings are zeroed for the recording, replacing the constructor's five seconds
    // per slide.
    m_sampleSettings.secondsPerSlide = 0;
    m_sampleSettings.width = 0;
    m_sampleSettings.height = 0;
    sampleThread->setSampleSettings(m_sampleSettings);
    sampleThread->startRecorder(recordAudioFormat);

    recordPanel = ZoEngineFactory::current()->createRecordWidget();
    connect(recordPanel, &ZoRecordWidget::RehearseResult, this, &ZomTaskItem::on_RehearseResult);
    // These string-based connections are only checked at run time, so the model must keep slots
    // with exactly these names.
    connect(recordPanel, SIGNAL(ShowMainWindow()), model, SLOT(on_ShowMainWindow()));
    connect(recordPanel, SIGNAL(HideMainWindow()), model, SLOT(on_HideMainWindow()));
    connect(sampleThread, &ZoSampleThread::StopTimer, recordPanel, &ZoRecordWidget::on_StopTimer);
    connect(sampleThread, &ZoSampleThread::SlideEnd, recordPanel, &ZoRecordWidget::on_SlideEnd);
    connect(sampleThread, &ZoSampleThread::RecorderEnded, recordPanel, &ZoRecordWidget::on_RecorderEnded);
    connect(sampleThread, &ZoSampleThread::RecordFilesFailed, recordPanel, &ZoRecordWidget::on_RecordFilesFailed);
    connect(this, &ZomTaskItem::RehearseResultError, sampleThread, &ZoSampleThread::on_RehearseResultError);
    // connectRecordPanel needs both sampleThread and recordPanel to exist, so it comes after both
    // are made.
    connectRecordPanel();

    ModifyPPTSetting();
    emit tpStarted(this);
    // Everything is wired before the thread starts, so none of its signals can be missed.
    sampleThread->start(QThread::InheritPriority);
    return true;
}

void ZomTaskItem::connectRecordPanel()
{
    connect(recordPanel, &ZoRecordWidget::StatusPlay, sampleThread, &ZoSampleThread::slotRecordStart);
    connect(recordPanel, &ZoRecordWidget::StatusPause, sampleThread, &ZoSampleThread::slotRecordPause);
    connect(recordPanel, &ZoRecordWidget::Active, sampleThread, &ZoSampleThread::slotActivePPTPlay);
    connect(recordPanel, &ZoRecordWidget::ClickStop, this, &ZomTaskItem::on_StopRecord);
    connect(recordPanel, &ZoRecordWidget::ClickPlay, sampleThread, &ZoSampleThread::slotPPTPlay);
    connect(recordPanel, &ZoRecordWidget::ClickPause, sampleThread, &ZoSampleThread::slotPPTPause);
    connect(sampleThread, &ZoSampleThread::PPTPause, recordPanel, &ZoRecordWidget::slotPPTStatusPause);
    connect(sampleThread, &ZoSampleThread::PPTPlay, recordPanel, &ZoRecordWidget::slotPPTStatusPlay);
}

void ZomTaskItem::on_SampleStarted()
{
    // The slot is looked up by name at run time, so the model must keep it invokable as
    // on_HideMainWindow.
    if (model)
        QMetaObject::invokeMethod(model, "on_HideMainWindow");
    if (recordPanel)
        recordPanel->show();
}

void ZomTaskItem::on_StopRecord()
{
    if (sampleThread)
        sampleThread->requestStop();
}

void ZomTaskItem::on_RehearseResult(bool keep)
{
    // Code 103 goes to the thread as the discard choice.
    if (!keep)
        emit RehearseResultError(103);
    convertRecording = keep;
    // Marking the choice made stops on_RehearseThreadFinish from asking the presenter again.
    recordChoiceMade = true;
}

void ZomTaskItem::on_RehearseThreadFinish(int code)
{
    QString failure;
    QString silence;
    // Any non-zero code removes the folder but keeps the pictures. 102 also clears the after-done
    // preference, 102 and 103 are passed on as they are, 101 emits nothing, and other codes fail
    // the task.
    if (code != 0) {
        removeWorkFolder(false);
        if (code == 102) {
            ZoPref::setValue(QStringLiteral("afterdone_bool"), 0);
            emit Rehearsefinished(102);
        } else if (code == 103) {
            emit Rehearsefinished(103);
        } else if (code != 101) {
            failure = endFailedShow(code);
        }
    } else {
        // The thread's measurements become the input of the next conversion before the thread is
        // deleted.
        if (sampleThread) {
            const QSize size = sampleThread->sampleSize();
            m_slideWidth = size.width();
            m_slideHeight = size.height();
            setRecordedInput(sampleThread->recordSegments(), sampleThread->resultFile(), recordAudioFile,
                             sampleThread->duration(), sampleThread->recordedSeconds());
        }
        // The presenter is asked only when they made no choice and the show stopped before its
        // last slide. The counters are reset so the question is not repeated.
        if (!recordChoiceMade && currentSlide < slideTotal) {
            if (model)
                QMetaObject::invokeMethod(model, "on_ShowMainWindow");
            currentSlide = slideTotal = 0;
            ZoMsgRehearse question(ZoPref::product_name(), true);
            question.exec();
            // A dialog closed with neither answer leaves convertRecording at its current value,
            // which defaults to true.
            if (question.result() == ZoMsgRehearse::Convert) {
                convertRecording = true;
            } else if (question.result() == ZoMsgRehearse::NotConvert) {
                ZoPref::setValue(QStringLiteral("afterdone_bool"), 0);
                convertRecording = false;
            }
        }
        if (convertRecording) {
            silence = narrationFailure();
            emit Rehearsefinished(0);
        } else {
            removeWorkFolder(false);
            emit Rehearsefinished(103);
        }
    }
    // endRecording runs before any message box, so the panel is released and the flags reset while
    // the modal alert is open.
    endRecording();
    if (!silence.isEmpty()) {
        // The recording is converted without narration; the presenter learns why.
        parseConvertLog(silence.toUtf8() + '\n');
        flushLog();
        ZoMessageBox::alert(silence, ZoPref::product_name(), model ? model->parentWidget() : nullptr);
    }
    if (!failure.isEmpty())
        ZoMessageBox::alert(failure, ZoPref::product_name(), model ? model->parentWidget() : nullptr);
}

// Why the recording that ended has no narration, unless the presenter chose
// to record without a microphone; empty when it has one.
QString ZomTaskItem::narrationFailure() const
{
    if (!sampleThread)
        return QString();
    // Only the no-input-device case is waived; any other recorder failure is still reported.
    if (narrationWaived && sampleThread->recorderFailure() == RecorderFailure::NoInputDevice)
        return QString();
    return sampleThread->narrationFailure();
}

// The show broke off with an error: the task fails, which brings the window
// back and ends the run, with the reason in its log and no after-done action.
// The recording was the task's job, though its state stayed while the show ran.
QString ZomTaskItem::endFailedShow(int code)
{
    // The folder the show wrote to, which may be gone by now: asking for the
    // task's folder would make a new one and name that instead.
    const QString folder = sampleThread ? sampleThread->recordFolder() : workFolderPath;
    // recordFilesCause adds the thread's own account of the failed record files when a thread
    // exists.
    QString reason =
        ZoSampleThread::endFailure(m_url, folder, code, sampleThread ? sampleThread->recordFilesCause() : QString());
    const QString silence = narrationFailure();
    if (!silence.isEmpty())
        reason += QLatin1Char(' ') + silence;
    // The reason goes into the log before the state becomes Failed, so it is already there when
    // statusChanged fires.
    parseConvertLog(reason.toUtf8() + '\n');
    flushLog();
    ZoPref::setValue(QStringLiteral("afterdone_bool"), 0);
    setState(Zom::TaskFailed);
    setResult(ResultFailed);
    emit Rehearsefinished(code);
    // The reason is returned so the caller can show it after endRecording.
    return reason;
}

void ZomTaskItem::endRecording()
{
    if (model)
        disconnect(this, &ZomTaskItem::Rehearsefinished, model, &ZomTaskItemModel::on_RehearseThreadFinish);
    // The per-recording flags go back to their defaults so the next recording starts clean.
    recordChoiceMade = false;
    convertRecording = true;
    narrationWaived = false;
    // The panel may still be inside its own question.
    if (recordPanel)
        recordPanel->deleteLater();
    // The pointer is cleared at once, so the destructor and the next recording never touch the
    // panel that is being deleted.
    recordPanel = nullptr;
}

// The task goes back to Idle and the model ends the run, as for any job
// whose show could not start; the user learns why.
void ZomTaskItem::endUnstartedRecording()
{
    // The reason uses the thread's block failure when a thread exists, and an empty one otherwise.
    const QString reason = ZoSampleThread::startFailure(m_url, sampleThread ? sampleThread->blockFailure() : QString());
    parseConvertLog(reason.toUtf8() + '\n');
    flushLog();
    removeWorkFolder(false);
    endRecording();
    setState(Zom::TaskIdle);
    // tpFinished and PPTConvertFinished with 101 let listeners end the run; the alert comes last
    // because it blocks.
    emit tpFinished(this);
    emit PPTConvertFinished(101, QProcess::NormalExit);
    ZoMessageBox::alert(reason, ZoPref::product_name(), model ? model->parentWidget() : nullptr);
}

void ZomTaskItem::on_RehearseThreadEnd()
{
    if (!sampleThread)
        return;
    // This slot is connected to QThread::finished; waiting makes sure run() has returned before
    // the object is deleted.
    sampleThread->wait();
    delete sampleThread;
    // Deleting the thread also nulls the global QPointer, which lets the next startRecord go
    // ahead.
    sampleThread = nullptr;
}

void ZomTaskItem::on_DelRehearseResult()
{
    // The pictures stay; only the recording's files are removed.
    removeWorkFolder(false);
    taskData->setValue(QStringLiteral("duration"), QVariant());
    taskData->setValue(QStringLiteral("outsize"), QVariant());
    // With the measurement cleared and "outsize" emptied, outputSize has no estimate left to
    // return.
    m_measuredSeconds = -1;
}
